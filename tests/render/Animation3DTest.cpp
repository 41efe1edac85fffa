/*
 * Checks Animation3D end to end. Each test writes an ASE file into a fresh temporary folder
 * through the model_files helpers and builds the animation with Create or CreateFromElement. It
 * then calls Blend(t) and reads the vertex buffer, frames, rotation track or log. Reading a source
 * also writes a binary cache named by ModelCache::GetCacheName, and later creations can read that
 * cache instead. The fixture clears the log before every test, so each log check sees only that
 * test's reports, and the last test draws through a test device and samples pixels.
 */
#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "render/Animation3D.h"
#include "render/ModelCache.h"
#include "xml/XmlElement.h"

#include "GeneratedModels.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"
#include "TextureTestDevice.h"

#include <gtest/gtest.h>

using namespace Render;
using model_files::AseMesh;

namespace {

namespace gfx = platform::gfx;

// One triangle moved k x 10 along x in frame k, u running with it; the
// corners lit by the normal (0, 0, 1) in even frames and (0, 0, 0.5) in odd.
AseMesh Frame(int k)
{
    AseMesh mesh;
    // Vertex 0 sits at x = 10 k, so frame 3 starts at x 30, and a blend half way between frames 1
    // and 2 puts it at 15.
    float x = 10.0f * k;
    mesh.vertices = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
    mesh.faces = {{0, 1, 2}};
    // Only vertex 0's u moves, 0.1 per frame, which lets the tests check that texture coordinates
    // are blended like positions.
    mesh.textureVertices = {{0.1f * k, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.textureFaces = {{0, 1, 2}};
    model_files::Vector normal = k % 2 == 0 ? model_files::Vector{0, 0, 1} : model_files::Vector{0, 0, 0.5f};
    mesh.normals = {normal, normal, normal};
    return mesh;
}

class Animation3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _folder = testing_support::MakeTempFolder("animations");
        testing_support::ClearLog();
    }

    // Returns the folder-qualified path, which the tests pass both to Create and to
    // ModelCache::GetCacheName.
    std::string Write(const std::string& name, const std::string& objects)
    {
        testing_support::WriteFile(_folder + name, model_files::AseFile(objects));
        return _folder + name;
    }

    std::string FourFrames()
    {
        // The object's own mesh is Frame(9) while its frames are Frame(0) to Frame(3). The blend
        // test sees x 0 at t = 0, not 90, so when frames exist the object's own mesh is not among
        // them.
        return Write("four.ase", model_files::AseObject(Frame(9), {Frame(0), Frame(1), Frame(2), Frame(3)}));
    }

    std::string _folder;
    testing_support::NoObjectsLeftCheck _noLeaks;
};

// Opaque grey in the ARGB packing that the vertex colours are compared in.
std::uint32_t Grey(int level) { return gfx::MakeArgb(255, level, level, level); }

// f = 3 t: t = 0.5 blends frames 1 and 2 half and half, t = 1 is frame 3.
TEST_F(Animation3DTest, FramesAroundTheTimeAreBlended)
{
    HardPointer<Animation3D> animation = Animation3D::Create(FourFrames());
    ASSERT_EQ(animation->GetFrames().size(), 4u);
    // Expected values at each time. At t = 0.5, f = 1.5, so x = (10 + 20) / 2 = 15 and u = 0.15.
    // The grey is (187 + 255) / 2 = 221, from odd frame 1's 187 and even frame 2's 255.
    const struct {
        float t;
        float x, u;
        std::uint32_t color;
    } cases[] = {{0.0f, 0, 0, Grey(255)}, {1.0f / 3, 10, 0.1f, Grey(187)}, {0.5f, 15, 0.15f, Grey(221)},
        {1.0f, 30, 0.3f, Grey(187)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        animation->Blend(c.t);
        const std::vector<gfx::Vertex>& vertices = animation->GetVertexBuffer()._vertices;
        ASSERT_EQ(vertices.size(), 3u);
        EXPECT_FLOAT_EQ(vertices[0].x, c.x);
        EXPECT_FLOAT_EQ(vertices[1].x, c.x + 1);
        EXPECT_FLOAT_EQ(vertices[0].u, c.u);
        // Vertices 0 and 2 share the frame's single normal, so both corners carry the same colour.
        EXPECT_EQ(vertices[0].color, c.color);
        EXPECT_EQ(vertices[2].color, c.color);
    }
    EXPECT_FALSE(checks::Logged("ERROR"));
    // Blend requires 0 <= t <= 1, so t = 1.5 must trip exactly this assertion.
    EXPECT_EQ(checks::FirstFailure([&] { animation->Blend(1.5f); }), "Assertion failed: 0.0f <= t && t <= 1.0f");
}

TEST_F(Animation3DTest, CornersAreLitByTheirNormals)
{
    const Vec3 light(0, 0, 1);
    // The levels pin down LightCorner's results. A unit normal along the light gives 255, and a
    // half-length one gives 187, the same 187 that Frame gives odd frames. A normal pointing away,
    // one at right angles and one of length 2 all give 255, yet a right angle tilted by 0.0001
    // toward the light gives 120.
    const struct {
        Vec3 normal;
        int level;
    } cases[] = {{Vec3(0, 0, 1), 255}, {Vec3(0, 0, 0.5f), 187}, {Vec3(0, 0, -1), 255}, {Vec3(1, 0, 0), 255},
        {Vec3(1, 0, 0.0001f), 120}, {Vec3(0, 0, 2), 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.normal.z);
        Color color = Animation3D::LightCorner(c.normal, light);
        EXPECT_EQ(color, Color(c.level, c.level, c.level, 255));
    }
}

// Only the object's own mesh: it is the one frame, whatever the time.
TEST_F(Animation3DTest, ObjectWithoutFramesHasItsOwnMesh)
{
    // The upper-case extension .ASE is read too. Frame(2) puts vertex 0 at x 20, and with no
    // frames that mesh is returned for every t.
    HardPointer<Animation3D> animation = Animation3D::Create(Write("still.ASE", model_files::AseObject(Frame(2))));
    ASSERT_EQ(animation->GetFrames().size(), 1u);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        animation->Blend(t);
        EXPECT_FLOAT_EQ(animation->GetVertexBuffer()._vertices[0].x, 20.0f);
    }
}

// Samples read before the frames turn each frame's normals back: frame k by
// samples 1 to k. The normal (0, -0.5, 0) turned by -pi/2 about x is
// (0, 0, 0.5), lit to 187; the first frame is turned by no sample.
TEST_F(Animation3DTest, RotationSamplesTurnTheNormalsBack)
{
    AseMesh first = Frame(0), second = Frame(0);
    // Both frames carry the same normals, so any difference between their colours comes from the
    // rotation applied.
    first.normals = second.normals = {{0, -0.5f, 0}, {0, -0.5f, 0}, {0, -0.5f, 0}};
    std::string path = Write("turned.ase",
        model_files::AseObject(Frame(0), {first, second}, {{{1, 0, 0}, Math::HALF_PI}}, true));
    HardPointer<Animation3D> animation = Animation3D::Create(path);
    // One sample written gives two track entries, flagged 0 and then 1. The cache test likewise
    // reads three entries from two samples.
    ASSERT_EQ(animation->GetRotationTrack().size(), 2u);
    EXPECT_EQ(animation->GetRotationTrack()[0].flag, 0);
    EXPECT_EQ(animation->GetRotationTrack()[1].flag, 1);
    ASSERT_EQ(animation->GetFrames().size(), 2u);
    // Frame 0 keeps (0, -0.5, 0), at right angles to the light, which lights to 255 just as (1, 0,
    // 0) does in the lighting test.
    EXPECT_EQ(animation->GetFrames()[0].faces[0].colors[0], Color(255, 255, 255, 255));
    EXPECT_EQ(animation->GetFrames()[1].faces[0].colors[0], Color(187, 187, 187, 255));
}

TEST_F(Animation3DTest, FramesOfAnotherSizeAreRefused)
{
    AseMesh bigger = Frame(1);
    // A fourth vertex makes frame 1 differ in vertex count from the first frame, which has 3
    // vertices and 1 face.
    bigger.vertices.push_back({7, 7, 7});
    AseMesh broken = Frame(2);
    // Index 3 is past the last of the 3 positions (0 to 2), so frame 2 names a vertex it lacks.
    broken.faces[0][2] = 3;
    std::string path = Write("mixed.ase", model_files::AseObject(Frame(0), {Frame(0), bigger, broken, Frame(3)}));
    HardPointer<Animation3D> animation = Animation3D::Create(path);
    // Only frames 0 and 3 remain.
    EXPECT_EQ(animation->GetFrames().size(), 2u);
    EXPECT_TRUE(checks::LoggedReport(
        "Error: " + path + " - frame 1 has 4 vertices and 1 faces, the first frame 3 and 1"));
    EXPECT_TRUE(checks::LoggedReport("Error: " + path + " - face 0 names position 3 of 3"));
    // At t = 1 the last kept frame, Frame(3), gives x 30, so refused frames leave no gaps in the
    // blend.
    animation->Blend(1.0f);
    EXPECT_FLOAT_EQ(animation->GetVertexBuffer()._vertices[0].x, 30.0f);
}

// The cache holds the frames, the rotation track and the light direction;
// what is read from it equals what was read from the text.
TEST_F(Animation3DTest, CacheRoundTripIsEqual)
{
    // Two rotation samples, 0.5 about y and then 1.0 about z, alongside three frames.
    std::string path = Write("cached.ase",
        model_files::AseObject(Frame(0), {Frame(0), Frame(1), Frame(2)}, {{{0, 1, 0}, 0.5f}, {{0, 0, 1}, 1.0f}}));
    HardPointer<Animation3D> fromText = Animation3D::Create(path);
    // Create(path) above has already written the cache, and its bytes are kept to compare with a
    // second save.
    const std::string cache = ModelCache::GetCacheName(path);
    const std::string bytes = testing_support::ReadFile(cache);
    ASSERT_FALSE(bytes.empty());
    // With the source emptied, the element-based creation can only get its frames from the cache.
    testing_support::WriteFile(path, "");

    HardPointer<XmlElement> element(new XmlElement("animation3d"));
    element->SetAttribute("path", path);
    HardPointer<Animation3D> fromCache = Animation3D::CreateFromElement(element);
    ASSERT_EQ(fromCache->GetFrames().size(), fromText->GetFrames().size());
    // Saving what was read from the cache reproduces the cache byte for byte, so every field the
    // cache holds survives a round trip.
    ASSERT_TRUE(fromCache->SaveBinary(_folder + "again.bin"));
    EXPECT_EQ(testing_support::ReadFile(_folder + "again.bin"), bytes);
    EXPECT_EQ(fromCache->GetRotationTrack().size(), 3u);
    // The last entry carries the second sample's angle.
    EXPECT_FLOAT_EQ(fromCache->GetRotationTrack()[2].angle, 1.0f);
    EXPECT_EQ(fromCache->GetLightDirection().z, 1.0f);
    for (float t : {0.0f, 0.25f, 0.75f, 1.0f}) {
        fromText->Blend(t);
        fromCache->Blend(t);
        const auto& a = fromText->GetVertexBuffer()._vertices;
        const auto& b = fromCache->GetVertexBuffer()._vertices;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            // These are exact comparisons, not float tolerances: text and cache must give
            // bit-identical vertices.
            EXPECT_EQ(a[i].x, b[i].x);
            EXPECT_EQ(a[i].u, b[i].u);
            EXPECT_EQ(a[i].color, b[i].color);
        }
    }

    // A cache that stops short is logged and left alone when there is no
    // text to read again.
    Animation3D damaged(_folder + "again.bin");
    // Dropping a single byte is enough for LoadBinary to fail.
    testing_support::WriteFile(_folder + "again.bin", bytes.substr(0, bytes.size() - 1));
    EXPECT_FALSE(damaged.LoadBinary(_folder + "again.bin"));
    // The failed load leaves three frames in place.
    EXPECT_EQ(damaged.GetFrames().size(), 3u);
    EXPECT_TRUE(checks::Logged(_folder + "again.bin - model cache damaged, the model is read from its source"));
}

TEST_F(Animation3DTest, NamesTheAnimationCannotRead)
{
    // An extension other than .ase fails an assertion rather than returning an empty animation.
    EXPECT_EQ(checks::FirstFailure([&] { Animation3D::Create(_folder + "walk.png"); }), "Assertion failed: false");
    // A missing .ase file still yields an object, with no frames and a logged report.
    HardPointer<Animation3D> missing = Animation3D::Create(_folder + "missing.ase");
    EXPECT_TRUE(missing->GetFrames().empty());
    EXPECT_TRUE(checks::Logged("Can not read animation " + _folder + "missing.ase"));
    // Load returns false even with a reader callback that always succeeds, so no cache exists for
    // the file that could not be read.
    EXPECT_FALSE(ModelCache::Load(_folder + "missing.ase", [](BinaryData&) { return true; }));
    // Blending an animation with no frames is allowed; the test only requires that the call
    // returns.
    missing->Blend(0.5f);
}

class Animation3DDrawTest : public texture_test::GlobalDeviceTest {};

TEST_F(Animation3DDrawTest, DrawsTheBlendedFrame)
{
    CreateDevice(false);
    AseMesh first, last;
    first.vertices = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
    // The two frames are 200 apart in x, so t = 0.5 draws the triangle with corners (100, 0),
    // (200, 0) and (100, 100).
    last.vertices = {{200, 0, 0}, {300, 0, 0}, {200, 100, 0}};
    first.faces = last.faces = {{0, 1, 2}};
    std::string path = testing_support::MakeTempFolder("drawn3d") + "moving.ase";
    testing_support::WriteFile(path, model_files::AseFile(model_files::AseObject(first, {first, last})));
    HardPointer<Animation3D> animation = Animation3D::Create(path);
    BeginFrame();
    animation->Draw(0.5f);
    // (110, 10) lies inside the blended triangle. (10, 10) lies inside frame 0's triangle but
    // outside the blended one, so it stays black.
    EXPECT_EQ(PixelAt(110, 10), (texture_test::Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(10, 10), (texture_test::Rgb{0, 0, 0}));
    EndFrame();
}

} // namespace
