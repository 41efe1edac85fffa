/*
 * Tests TextureMesh, a grid of columns × rows cells over part of a texture, whose nodes can be
 * moved and given an alpha. RecordingTexture records each four-corner draw and counts AddReference
 * and RemoveReference calls. This lets the tests check the texture ranges, corners and colours the
 * mesh hands it, and how the mesh holds the texture. The draw tests instead load a white PNG into
 * the device and read pixels back, to see alpha fading and DrawAt's offset.
 */
#include "Utilites/Assert.h"
#include "render/AlwaysLoadedTexture.h"
#include "render/NativeTexture.h"
#include "render/NativeTextureLoader.h"
#include "render/TextureMesh.h"
#include "xml/XmlElement.h"

#include "ImageTestFiles.h"
#include "TextureTestDevice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Render;

namespace {

// A texture of a given size that records the four-corner draws it is asked
// for and counts its users.
class RecordingTexture : public Texture {
public:
    // One recorded draw holds the four corners in the order drawn, their colours, and the cell's
    // texture coordinate range.
    struct Quad {
        float x[4], y[4];
        Color colors[4];
        float xStart, xEnd, yStart, yEnd;
    };

    RecordingTexture(int width, int height) : _width(width), _height(height) {}

    // users rises and falls with the mesh's hold, so a test can see when the mesh takes and
    // releases the texture.
    void AddReference() override { ++users; }
    void RemoveReference() override { --users; }
    void Load() override {}
    void Unload() override {}
    // The mesh takes the picture's size from here: 64 × 32 gives rest nodes from (0, 0) to (64,
    // 32) when the whole range is used.
    Rect GetRectangle() const override { return Rect(0, 0, _width, _height); }

    void DrawColoredQuad(float x1, float y1, const Color& c1, float x2, float y2, const Color& c2, float x3, float y3,
        const Color& c3, float x4, float y4, const Color& c4, float xStart, float xEnd, float yStart,
        float yEnd) override
    {
        quads.push_back(Quad{{x1, x2, x3, x4}, {y1, y2, y3, y4}, {c1, c2, c3, c4}, xStart, xEnd, yStart, yEnd});
    }

    void DrawTriangle(float, float, float, float, float, float, float, float, float, float, float, float) override {}
    void DrawQuad(float, float, float, float, float, float, float, float, float, float, float, float) override {}
    void DrawRect(float, float, float, float, float, float, float, float) override {}
    void DrawRect(const Rect&, float, float, float, float) override {}
    void Draw(float, float) override {}
    void Draw(int, int) override {}
    void DrawSilhouette(const Rect&, float, float, float, float) override {}
    void DrawSilhouette(int, int) override {}
    void BeginBatch() override {}
    void BeginSilhouetteBatch() override {}
    void EndBatch() override {}
    bool IsPointOpaque(const Point&) const override { return false; }
    bool IsTransparentAt(const Point&) const override { return false; }

    std::vector<Quad> quads;
    int users = 0;

private:
    int _width;
    int _height;
};

// Exact float comparison holds because the ranges tested are multiples of 1/8, which binary floats
// store exactly.
void ExpectRange(const RecordingTexture::Quad& quad, float xStart, float xEnd, float yStart, float yEnd)
{
    EXPECT_EQ(quad.xStart, xStart);
    EXPECT_EQ(quad.xEnd, xEnd);
    EXPECT_EQ(quad.yStart, yStart);
    EXPECT_EQ(quad.yEnd, yEnd);
}

class TextureMeshTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ClearLog(); }

    testing_support::NoObjectsLeftCheck _noLeaks;
};

TEST_F(TextureMeshTest, WholePictureOnOneCell)
{
    HardPointer<RecordingTexture> texture(new RecordingTexture(64, 32));
    // One cell covers the whole u and v range, so its four nodes rest on the picture's corners at
    // full alpha.
    TextureMesh mesh(texture, 1, 1, 1.0f, 1.0f);
    EXPECT_EQ(texture->users, 1);
    const struct {
        int i, j;
        float x, y;
    } rest[] = {{0, 0, 0, 0}, {1, 0, 64, 0}, {0, 1, 0, 32}, {1, 1, 64, 32}};
    for (const auto& node : rest) {
        EXPECT_EQ(mesh.GetVertex(node.i, node.j).x, node.x);
        EXPECT_EQ(mesh.GetVertex(node.i, node.j).y, node.y);
        EXPECT_EQ(mesh.GetAlpha(node.i, node.j), 255);
    }
    EXPECT_EQ(mesh.GetBounds().width, 64);
    EXPECT_EQ(mesh.GetBounds().height, 32);
    mesh.Draw();
    ASSERT_EQ(texture->quads.size(), 1u);
    const RecordingTexture::Quad& quad = texture->quads[0];
    ExpectRange(quad, 0.0f, 1.0f, 0.0f, 1.0f);
    // Corners in strip order: (0, 0), (1, 0), (0, 1), (1, 1).
    EXPECT_EQ(quad.x[1], 64.0f);
    EXPECT_EQ(quad.y[2], 32.0f);
    EXPECT_EQ(quad.colors[3], Color(255, 255, 255, 255));
}

TEST_F(TextureMeshTest, PartOfThePictureOverAFinerGrid)
{
    HardPointer<RecordingTexture> texture(new RecordingTexture(64, 32));
    // Four columns by two rows over half the width give cells 8 units wide and 16 high, each
    // spanning 0.125 in u and 0.5 in v. The far node (4, 2) rests at (32, 32).
    TextureMesh mesh(texture, 4, 2, 0.5f, 1.0f);
    EXPECT_EQ(mesh.GetPoint(4, 2).x, 32.0f);
    EXPECT_EQ(mesh.GetPoint(4, 2).y, 32.0f);
    EXPECT_EQ(mesh.GetVertex(4, 2).x, 32.0f);
    EXPECT_EQ(mesh.GetBounds().width, 32);

    // Moving node (4, 2) and setting its alpha affects only the cell that has it as a corner, (3,
    // 1).
    mesh.GetVertex(4, 2) = FPoint(40.0f, 35.0f);
    mesh.GetAlpha(4, 2) = 7;
    mesh.Draw();
    // Columns outside, rows inside: cell (3, 1) is the last one drawn.
    ASSERT_EQ(texture->quads.size(), 8u);
    // With columns outer and rows inner, the draw index is i × 2 + j, so cell (3, 1) is index 7
    // and cell (0, 0) is index 0.
    const RecordingTexture::Quad& cell = texture->quads[7];
    ExpectRange(cell, 0.375f, 0.5f, 0.5f, 1.0f);
    ExpectRange(texture->quads[0], 0.0f, 0.125f, 0.0f, 0.5f);
    // Corner 3 of cell (3, 1) is node (4, 2), so the moved position and alpha 7 show there, while
    // corner 0, node (3, 1), keeps 255.
    EXPECT_EQ(cell.x[3], 40.0f);
    EXPECT_EQ(cell.y[3], 35.0f);
    EXPECT_EQ(cell.colors[3].a, 7);
    EXPECT_EQ(cell.colors[0].a, 255);

    // ResetGrid puts every vertex back at its rest point, which GetPoint reported before the move.
    mesh.ResetGrid();
    EXPECT_EQ(mesh.GetVertex(4, 2).x, 32.0f);
}

// Outside the grid the access is reported and goes to a scratch node: the
// grid keeps every node as it was.
TEST_F(TextureMeshTest, IndicesOutsideTheGridAreReportedAndChangeNothing)
{
    HardPointer<RecordingTexture> texture(new RecordingTexture(64, 32));
    TextureMesh mesh(texture, 4, 2, 0.5f, 1.0f);
    std::vector<float> before;
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 2; ++j) {
            before.push_back(mesh.GetVertex(i, j).x);
            before.push_back(mesh.GetVertex(i, j).y);
        }
    }
    const struct {
        int i, j;
    } outside[] = {{5, 0}, {-1, 0}, {0, 3}, {0, -1}};
    for (const auto& index : outside) {
        testing_support::ClearLog();
        mesh.GetVertex(index.i, index.j) = FPoint(-100.0f, -100.0f);
        mesh.GetAlpha(index.i, index.j) = 0;
        // Negative indices are reported with the same message as indices past the grid.
        EXPECT_TRUE(checks::LoggedReport("Assertion failed: i <= _columns && j <= _rows"));
        // GetPoint has the same check; under FirstFailure only its report text is compared.
        EXPECT_EQ(checks::FirstFailure([&] { mesh.GetPoint(index.i, index.j); }),
            "Assertion failed: i <= _columns && j <= _rows");
    }
    std::size_t at = 0;
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 2; ++j) {
            // The writes of −100 and alpha 0 reached no node: every position and alpha matches the
            // values taken before.
            EXPECT_EQ(mesh.GetVertex(i, j).x, before[at++]);
            EXPECT_EQ(mesh.GetVertex(i, j).y, before[at++]);
            EXPECT_EQ(mesh.GetAlpha(i, j), 255);
        }
    }
}

TEST_F(TextureMeshTest, TextureIsReplacedOnlyBySameSize)
{
    HardPointer<RecordingTexture> first(new RecordingTexture(64, 32));
    HardPointer<RecordingTexture> same(new RecordingTexture(64, 32));
    HardPointer<RecordingTexture> other(new RecordingTexture(32, 32));
    {
        TextureMesh mesh(first, 2, 2, 1.0f, 1.0f);
        // Replacing moves the reference: the old texture drops to 0 users and the new one gains 1.
        mesh.SetTexture(same);
        EXPECT_EQ(first->users, 0);
        EXPECT_EQ(same->users, 1);
        // A texture of another size is refused, and the mesh keeps the one it had.
        EXPECT_EQ(checks::FirstFailure([&] { mesh.SetTexture(other); }),
            "Assertion failed: _texture->GetRectangle().IsEqualToHW(texture->GetRectangle())");
        EXPECT_EQ(mesh.GetTexture().Get().Get(), static_cast<Texture*>(same.Get()));
    }
    // Destroying the mesh releases its texture.
    EXPECT_EQ(same->users, 0);
    // A grid with no columns is refused in the constructor, and the texture passed to it is left
    // with no user.
    EXPECT_EQ(checks::FirstFailure([&] { TextureMesh(first, 0, 2, 1.0f, 1.0f); }),
        "Assertion failed: _columns > 0 && _rows > 0");
    EXPECT_EQ(first->users, 0);
}

// Drawn headless over a white picture on black: the node at alpha 0 darkens
// the four cells around it towards itself, and only those.
class TextureMeshDrawTest : public texture_test::GlobalDeviceTest {};

TEST_F(TextureMeshDrawTest, TransparentNodeFadesItsFourCells)
{
    CreateDevice(false);
    // A 64 × 32 white picture is written as a PNG and loaded from disk with point filtering, so
    // cell edges are not blurred into each other.
    std::string path = testing_support::MakeTempFolder("mesh") + "white.png";
    image_test_files::Picture white;
    white.width = 64;
    white.height = 32;
    white.pixels.assign(64 * 32, image_test_files::Rgba{255, 255, 255, 255});
    image_test_files::Write(path, image_test_files::EncodePng(white, image_test_files::PngForm::Rgba));
    HardPointer<XmlElement> element(new XmlElement("texture"));
    element->SetAttribute("path", path);
    element->SetAttribute("storage", "disk-preload");
    element->SetAttribute("filter", "point");
    {
        HardPointer<Texture> texture(new AlwaysLoadedTexture<AsIsNativeTexture>(element));
        // Four by two cells over the whole picture are 16 units square.
        TextureMesh mesh(texture, 4, 2, 1.0f, 1.0f);
        mesh.GetAlpha(1, 1) = 0;
        BeginFrame();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
        mesh.Draw();
        // Node (1, 1) rests at (16, 16); the cells around it span 0 .. 32.
        // Each cell is two triangles split from its (i + 1, j) corner to its
        // (i, j + 1) corner; the alpha falls towards the node in the
        // triangles that have it as a corner.
        // (The device scales every corner alpha by the current alpha: 255
        // draws as 254.)
        auto brightness = [this](int x, int y) { return PixelAt(x, y).r; };
        EXPECT_GE(brightness(4, 4), 254);
        // Brightness falls steadily along the diagonal towards the node.
        EXPECT_GT(brightness(10, 10), brightness(12, 12));
        EXPECT_GT(brightness(12, 12), brightness(14, 14));
        EXPECT_LT(brightness(15, 15), 40);
        EXPECT_LT(brightness(17, 17), 64);
        EXPECT_LT(brightness(18, 18), brightness(20, 20));
        EXPECT_LT(brightness(17, 14), 80);
        EXPECT_LT(brightness(14, 17), 80);
        // Cells without the node keep the picture.
        EXPECT_GE(brightness(40, 8), 254);
        EXPECT_GE(brightness(63, 31), 254);
        EndFrame();
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));
    // After the scope ends the texture is freed, so no native texture remains loaded.
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
}

// The whole grid moves with DrawAt, and the transform is the caller's again
// afterwards: a plain draw next lands at the origin.
TEST_F(TextureMeshDrawTest, DrawAtMovesTheGridAndKeepsTheTransform)
{
    CreateDevice(false);
    std::string path = testing_support::MakeTempFolder("mesh") + "white.png";
    image_test_files::Picture white;
    white.width = 16;
    white.height = 8;
    white.pixels.assign(16 * 8, image_test_files::Rgba{255, 255, 255, 255});
    image_test_files::Write(path, image_test_files::EncodePng(white, image_test_files::PngForm::Rgba));
    HardPointer<XmlElement> element(new XmlElement("texture"));
    element->SetAttribute("path", path);
    element->SetAttribute("storage", "disk-preload");
    element->SetAttribute("filter", "point");
    {
        HardPointer<Texture> texture(new AlwaysLoadedTexture<AsIsNativeTexture>(element));
        // Two by two cells over a 16 × 8 picture: drawn at (100, 50), the grid covers x 100 to 116
        // and y 50 to 58.
        TextureMesh mesh(texture, 2, 2, 1.0f, 1.0f);
        BeginFrame();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
        mesh.DrawAt(100.0f, 50.0f);
        auto brightness = [this](int x, int y) { return PixelAt(x, y).r; };
        EXPECT_GE(brightness(101, 51), 254);
        EXPECT_GE(brightness(115, 57), 254);
        // Just right of the grid, and at the origin where nothing has been drawn yet, the frame is
        // still black.
        EXPECT_LT(brightness(117, 51), 10);
        EXPECT_LT(brightness(4, 4), 10);
        // A plain Draw after DrawAt lands at the origin, so DrawAt restored the transform it
        // changed.
        mesh.Draw();
        EXPECT_GE(brightness(4, 4), 254);
        EndFrame();
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

} // namespace
