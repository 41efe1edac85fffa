/*
 * Checks how models become vertex buffers: ASE text, through the .bin cache that ModelCache names
 * and writes, and binary .dat files. It also covers Mesh's binary round trip and drawing a loaded
 * model. The fixture points XDG_CACHE_HOME at a fresh folder so user cache names land there, and
 * keeps HOME so the test that changes it can be undone. ExpectVertices states what a loaded buffer
 * should hold: one vertex per face corner, in face order, each white. Broken input should leave an
 * empty buffer, write no cache, and log a report naming the file.
 */
#include "Utilites/Assert.h"
#include "Utilites/BinaryData.h"
#include "platform/UserFolders.h"
#include "render/LoadedVertexBuffer.h"
#include "render/Mesh.h"
#include "render/ModelCache.h"
#include "xml/XmlElement.h"

#include "GeneratedModels.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"
#include "TextureTestDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace Render;
using model_files::AseMesh;

namespace {

namespace gfx = platform::gfx;

struct ExpectedVertex {
    float x, y, z, u, v;
};

// A triangle with texture vertices; a second one whose indices count from
// the start of its own lists.
AseMesh FirstTriangle()
{
    AseMesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.faces = {{0, 1, 2}};
    mesh.textureVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.textureFaces = {{0, 1, 2}};
    return mesh;
}

AseMesh SecondTriangle()
{
    AseMesh mesh;
    // The fourth position is never named by a face. Being in the file still makes the second
    // mesh's positions start after the first's three.
    mesh.vertices = {{5, 5, 1}, {6, 5, 1}, {5, 6, 1}, {9, 9, 9}};
    mesh.faces = {{2, 1, 0}};
    mesh.textureVertices = {{0.25f, 0.5f, 0}, {0.75f, 0.5f, 0}, {0.5f, 1, 0}};
    mesh.textureFaces = {{1, 2, 0}};
    return mesh;
}

// Traced from the second mesh: face {2, 1, 0} gives positions (5,6,1), (6,5,1), (5,5,1), and
// texture face {1, 2, 0} gives uv (0.75,0.5), (0.5,1), (0.25,0.5).
const std::vector<ExpectedVertex> TWO_TRIANGLES = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1},
    {5, 6, 1, 0.75f, 0.5f}, {6, 5, 1, 0.5f, 1}, {5, 5, 1, 0.25f, 0.5f}};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _folder = testing_support::MakeTempFolder("models");
        _userCache = testing_support::MakeTempFolder("cache");
        ::setenv("XDG_CACHE_HOME", _userCache.c_str(), 1);
        const char* home = std::getenv("HOME");
        // HOME may be unset; an empty string keeps TearDown's setenv well-defined.
        _home = home ? home : "";
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        ::unsetenv("XDG_CACHE_HOME");
        ::setenv("HOME", _home.c_str(), 1);
    }

    std::string Write(const std::string& name, const std::string& content)
    {
        testing_support::WriteFile(_folder + name, content);
        return _folder + name;
    }

    static void ExpectVertices(const VertexBuffer& buffer, const std::vector<ExpectedVertex>& expected)
    {
        // The count and the vector size are checked separately, because a mismatch between them is
        // a fault of its own. Each is an ASSERT so the loop never indexes past the end.
        ASSERT_EQ(buffer._vertexCount, static_cast<int>(expected.size()));
        ASSERT_EQ(buffer._vertices.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const gfx::Vertex& v = buffer._vertices[i];
            EXPECT_EQ(v.x, expected[i].x);
            EXPECT_EQ(v.y, expected[i].y);
            EXPECT_EQ(v.z, expected[i].z);
            EXPECT_EQ(v.u, expected[i].u);
            EXPECT_EQ(v.v, expected[i].v);
            // No model here carries colours, so each vertex must come out opaque white.
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
        }
    }

    static bool Exists(const std::string& path)
    {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0;
    }

    std::string _folder;
    std::string _userCache;
    std::string _home;
    testing_support::NoObjectsLeftCheck _noLeaks;
};

TEST_F(ModelTest, AseWithTwoMeshesWritesItsCacheAndReadsItBackIdentically)
{
    std::string path = Write("two.ase",
        model_files::AseFile(model_files::AseObject(FirstTriangle()) + model_files::AseObject(SecondTriangle())));
    HardPointer<LoadedVertexBuffer> buffer = LoadedVertexBuffer::Create(path);
    ExpectVertices(*buffer, TWO_TRIANGLES);
    // Positions, texture vertices and faces of both meshes.
    EXPECT_EQ(testing_support::ReadFile(_folder + "two.bin").size(), 3 * 4 + 7 * 12 + 6 * 12 + 2 * 36u);

    // The text no longer matters once the cache exists.
    Write("two.ase", "*GEOMOBJECT {\n}\n");
    ExpectVertices(*LoadedVertexBuffer::Create(path), TWO_TRIANGLES);
    ExpectVertices(*LoadedVertexBuffer::Create(_folder + "two.bin"), TWO_TRIANGLES);

    Mesh mesh;
    ASSERT_TRUE(Mesh::LoadBinary(mesh, _folder + "two.bin"));
    EXPECT_EQ(mesh.positions.size(), 7u);
    // The second mesh's first corner, index 2, becomes 3 + 2 = 5 once both meshes share one
    // position list.
    EXPECT_EQ(mesh.faces[1].a, 5);
    ASSERT_TRUE(Mesh::SaveBinary(mesh, _folder + "copy.bin"));
    // Saving what was loaded gives back the same bytes, so the format loses nothing.
    EXPECT_EQ(testing_support::ReadFile(_folder + "copy.bin"), testing_support::ReadFile(_folder + "two.bin"));
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(ModelTest, CacheNamesAndExtensions)
{
    // The extension is replaced whatever its case, and a name that already ends in .bin stays as
    // it is.
    EXPECT_EQ(ModelCache::GetCacheName("models/fish.ASE"), "models/fish.bin");
    EXPECT_EQ(ModelCache::GetCacheName("models\\x.bin"), "models\\x.bin");
    EXPECT_EQ(ModelCache::GetUserCacheName("..\\models/./fish.ase"),
        _userCache + platform::PROGRAM_FOLDER + "models/fish.bin");

    // A cache name alone reads the cache or finds nothing.
    HardPointer<LoadedVertexBuffer> missing = LoadedVertexBuffer::Create(_folder + "x.bin");
    EXPECT_EQ(missing->_vertexCount, 0);
    EXPECT_TRUE(checks::Logged("Can not read model " + _folder + "x.bin"));

    for (const char* name : {"model.png", "model.Ase", "at"}) {
        SCOPED_TRACE(name);
        // Each of these names, a different extension, another case of .ase, or no extension at
        // all, is turned away by an assertion with the text false.
        EXPECT_EQ(checks::FirstFailure([&] { LoadedVertexBuffer::Create(_folder + name); }), "Assertion failed: false");
    }

    std::string path = Write("one.ASE", model_files::AseFile(model_files::AseObject(FirstTriangle())));
    HardPointer<XmlElement> element(new XmlElement("model"));
    element->SetAttribute("path", path);
    ExpectVertices(*LoadedVertexBuffer::CreateFromElement(element), {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}});
    // Loading through an XML element's path writes the cache beside the model just as a direct
    // load does.
    EXPECT_TRUE(Exists(_folder + "one.bin"));
    HardPointer<XmlElement> noPath(new XmlElement("model"));
    EXPECT_NE(checks::FirstFailure([&] { LoadedVertexBuffer::CreateFromElement(noPath); }), "");
}

TEST_F(ModelTest, WithoutTextureVerticesCornersGetZero)
{
    AseMesh mesh = SecondTriangle();
    mesh.textureVertices.clear();
    mesh.textureFaces.clear();
    std::string path = Write("plain.ase", model_files::AseFile(model_files::AseObject(mesh)));
    // Without texture vertices every corner gets u = v = 0, while positions still follow face {2,
    // 1, 0}.
    ExpectVertices(*LoadedVertexBuffer::Create(path), {{5, 6, 1, 0, 0}, {6, 5, 1, 0, 0}, {5, 5, 1, 0, 0}});
}

// Indices outside their lists refuse the model: nothing is built, no cache
// is written, and the report names the file and the index.
TEST_F(ModelTest, IndicesOutsideTheirListsAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(AseMesh&);
        const char* problem;
    } cases[] = {
        {"position", [](AseMesh& m) { m.faces[0][1] = 7; }, "face 0 names position 7 of 3"},
        {"negative", [](AseMesh& m) { m.faces[0][2] = -1; }, "face 0 names position -1 of 3"},
        {"texture vertex", [](AseMesh& m) { m.textureFaces[0][0] = 3; }, "face 0 names texture vertex 3 of 3"},
        {"texture face", [](AseMesh& m) { m.textureFaces.push_back({0, 1, 2}); }, "texture face 1 names no face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AseMesh mesh = FirstTriangle();
        c.spoil(mesh);
        std::string path = Write(std::string(c.name) + ".ase", model_files::AseFile(model_files::AseObject(mesh)));
        // The log is cleared after writing, so the report checked below can only come from this
        // load.
        testing_support::ClearLog();
        HardPointer<LoadedVertexBuffer> buffer = LoadedVertexBuffer::Create(path);
        EXPECT_EQ(buffer->_vertexCount, 0);
        EXPECT_TRUE(buffer->_vertices.empty());
        EXPECT_TRUE(checks::LoggedReport("Error: " + path + " - " + c.problem));
        // A refused model leaves no cache behind, so a later load reads the text again instead of
        // a bad cache.
        EXPECT_FALSE(Exists(ModelCache::GetCacheName(path)));
    }
}

// A cache that does not hold a whole model is logged and the model is read
// from its text again, which writes a good cache.
TEST_F(ModelTest, DamagedCacheIsReadFromTheTextAgain)
{
    std::string path = Write("damaged.ase",
        model_files::AseFile(model_files::AseObject(FirstTriangle()) + model_files::AseObject(SecondTriangle())));
    LoadedVertexBuffer::Create(path);
    const std::string cache = _folder + "damaged.bin";
    const std::string good = testing_support::ReadFile(cache);
    std::string hugeCount = good;
    // The first four bytes, read little-endian, become 0x7FFFFFFF, a count far past the 240-byte
    // file.
    hugeCount[0] = hugeCount[1] = hugeCount[2] = '\xFF';
    hugeCount[3] = '\x7F';
    std::string badIndex = good;
    // The faces are the last 72 bytes, so offset 240 - 72 + 4 = 172 is byte 4 of the first face,
    // and 100 there names an entry outside its list.
    badIndex[good.size() - 36 - 36 + 4] = 100;
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {{"truncated", good.substr(0, good.size() - 5)}, {"longer", good + "x"},
        {"count past the end", hugeCount}, {"index outside", badIndex}, {"empty", ""}};
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        testing_support::WriteFile(cache, d.bytes);
        testing_support::ClearLog();
        ExpectVertices(*LoadedVertexBuffer::Create(path), TWO_TRIANGLES);
        EXPECT_TRUE(checks::Logged(cache + " - model cache damaged, the model is read from its source"));
        // After each damaged form the cache is rewritten from the text, byte for byte the same as
        // the first good one.
        EXPECT_EQ(testing_support::ReadFile(cache), good);
    }
}

// Where the model's folder cannot take the cache, the user's cache folder
// does; the next load reads it from there.
TEST_F(ModelTest, CacheGoesToTheUserCacheWhenTheModelsFolderIsNotWritable)
{
    std::string path = Write("ro.ase", model_files::AseFile(model_files::AseObject(SecondTriangle())));
    // A folder in the way of the temporary file stands for a folder that
    // cannot be written (the tests may run with every right).
    ::mkdir((_folder + "ro.bin.new").c_str(), 0755);
    LoadedVertexBuffer::Create(path);
    // The blocked temporary file keeps the cache out of the model's folder.
    EXPECT_FALSE(Exists(_folder + "ro.bin"));
    const std::string userCache = ModelCache::GetUserCacheName(path);
    // rfind with position 0 checks that the user cache name starts with the user cache folder.
    EXPECT_EQ(userCache.rfind(_userCache + platform::PROGRAM_FOLDER, 0), 0u);
    EXPECT_TRUE(Exists(userCache));
    Write("ro.ase", "");
    // The text is now empty, so these vertices can only have come from the user cache.
    ExpectVertices(*LoadedVertexBuffer::Create(path), {{5, 6, 1, 0.75f, 0.5f}, {6, 5, 1, 0.5f, 1}, {5, 5, 1, 0.25f, 0.5f}});

    // Nowhere to write: logged, the model is built all the same.
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", "relative", 1);
    std::string other = Write("nowhere.ase", model_files::AseFile(model_files::AseObject(SecondTriangle())));
    ::mkdir((_folder + "nowhere.bin.new").c_str(), 0755);
    // Without XDG_CACHE_HOME and with a relative HOME there is no user cache to write to either,
    // yet the model is still built.
    EXPECT_EQ(LoadedVertexBuffer::Create(other)->_vertexCount, 3);
    EXPECT_TRUE(checks::Logged("Can not write model cache " + _folder + "nowhere.bin"));
}

model_files::DatModel Square()
{
    model_files::DatModel dat;
    dat.positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    // Two triangles that share corners 1 and 2 become six vertices with no sharing.
    dat.faces = {{0, 1, 2}, {1, 3, 2}};
    return dat;
}

TEST_F(ModelTest, DatModelsWithAndWithoutTheirOptionalSections)
{
    const std::vector<ExpectedVertex> plain = {
        {0, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {0, 2, 0, 0, 0}, {2, 0, 0, 0, 0}, {2, 2, 0, 0, 0}, {0, 2, 0, 0, 0}};
    HardPointer<LoadedVertexBuffer> bare = LoadedVertexBuffer::Create(Write("bare.dat", Square().Encode()));
    ExpectVertices(*bare, plain);
    EXPECT_EQ(bare->_primitiveCount, 2);
    EXPECT_FALSE(bare->_hasFaceRecords);

    model_files::DatModel full = Square();
    full.textureCoordinates = {{0, 0}, {1, 1}};
    // Per corner: face 0 takes coordinates 0, 1, 0, that is (0,0), (1,1), (0,0), and face 1 takes
    // 1, 1, 0, that is (1,1), (1,1), (0,0), as traced in the expectation below.
    full.textureFaces = {{0, 1, 0}, {1, 1, 0}};
    full.faceRecords = true;
    HardPointer<LoadedVertexBuffer> textured = LoadedVertexBuffer::Create(Write("full.dat", full.Encode()));
    ExpectVertices(*textured,
        {{0, 0, 0, 0, 0}, {2, 0, 0, 1, 1}, {0, 2, 0, 0, 0}, {2, 0, 0, 1, 1}, {2, 2, 0, 1, 1}, {0, 2, 0, 0, 0}});
    EXPECT_TRUE(textured->_hasFaceRecords);
    ASSERT_EQ(textured->_faceRecords.size(), 2u);
    EXPECT_EQ(textured->_faceRecords[1][35], 0x7F);
    // Two-component texture coordinates are stored with z set to 0.
    EXPECT_EQ(textured->_textureCoordinates[1].z, 0.0f);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

// Counts are held against the file's size before anything is sized by them;
// indices against their lists.
TEST_F(ModelTest, DatModelsThatLieAreRefused)
{
    struct Case {
        const char* name;
        model_files::DatModel dat;
        const char* problem;
    };
    std::vector<Case> cases;
    cases.push_back({"2^31 positions", Square(), "file corrupted"});
    // INT32_MIN, -2^31, is one of the counts checked against the file's size before anything is
    // sized by them.
    cases.back().dat.positionCount = INT32_MIN;
    cases.push_back({"2^31 - 1 faces", Square(), "file corrupted"});
    cases.back().dat.faceCount = INT32_MAX;
    cases.push_back({"one face too many", Square(), "file corrupted"});
    // Three faces for a file that holds two is caught by that same size check.
    cases.back().dat.faceCount = 3;
    cases.push_back({"position outside", Square(), "triangle 1 names position 4 of 4"});
    cases.back().dat.faces[1][1] = 4;
    model_files::DatModel textured = Square();
    textured.textureCoordinates = {{0, 0}};
    textured.textureFaces = {{0, 0, 0}, {0, 1, 0}};
    cases.push_back({"texture coordinate outside", textured, "triangle 1 names texture coordinate 1 of 1"});
    model_files::DatModel records = Square();
    records.faceRecords = true;
    std::string cut = records.Encode();
    // One byte short of a file with face records, so the last record is incomplete.
    cut.resize(cut.size() - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write("lie.dat", c.dat.Encode());
        testing_support::ClearLog();
        HardPointer<LoadedVertexBuffer> buffer = LoadedVertexBuffer::Create(path);
        EXPECT_TRUE(checks::LoggedReport("Error: " + path + " - " + c.problem));
        EXPECT_EQ(buffer->_vertexCount, 0);
        EXPECT_TRUE(buffer->_positions.empty());
    }
    for (const std::string& bytes : {cut, std::string("short")}) {
        std::string path = Write("cut.dat", bytes);
        testing_support::ClearLog();
        EXPECT_EQ(LoadedVertexBuffer::Create(path)->_vertexCount, 0);
        EXPECT_TRUE(checks::LoggedReport("Error: " + path + " - file corrupted"));
    }
}

class ModelDrawTest : public texture_test::GlobalDeviceTest {};

TEST_F(ModelDrawTest, LoadedModelDrawsItsTriangles)
{
    CreateDevice(false);
    model_files::AseMesh mesh;
    mesh.vertices = {{10, 10, 0}, {110, 10, 0}, {10, 110, 0}};
    mesh.faces = {{0, 1, 2}};
    std::string path = testing_support::MakeTempFolder("drawn") + "triangle.ase";
    testing_support::WriteFile(path, model_files::AseFile(model_files::AseObject(mesh)));
    HardPointer<LoadedVertexBuffer> buffer = LoadedVertexBuffer::Create(path);
    BeginFrame();
    buffer->Draw();
    // The triangle's hypotenuse runs along x + y = 120. (20, 20) lies inside it and shows the
    // white vertex colour; (100, 100) lies outside and stays black.
    EXPECT_EQ(PixelAt(20, 20), (texture_test::Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(100, 100), (texture_test::Rgb{0, 0, 0}));
    EndFrame();
}

} // namespace
