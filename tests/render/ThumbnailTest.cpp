// The album's thumbnails: their size for a picture's, the weight of every
// pixel of a 6 x 6 block, and the file written whole or not at all.
#include "ImageTestFiles.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/FileUtils.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/Thumbnail.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Render::Thumbnail;

namespace {

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _folder = testing_support::MakeTempFolder("thumbnails");
        testing_support::ClearLog();
    }

    std::string _folder;
};

// B, G, R, A pixels, the bottom row first, all black but one white pixel.
std::vector<unsigned char> OneWhitePixel(int width, int height, int x, int y)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    unsigned char* pixel = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    std::memset(pixel, 255, 4);
    return pixels;
}

TEST_F(ThumbnailTest, ABlockStartsLeftOfTheLastSixColumnsAndEndsWithinThePicture)
{
    struct Case {
        int width, height, columns, rows;
    };
    const Case cases[] = {{800, 600, 133, 100}, {12, 12, 1, 2}, {13, 5, 2, 0}, {6, 6, 0, 1}, {7, 601, 1, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(Thumbnail::Columns(c.width), c.columns) << c.width;
        EXPECT_EQ(Thumbnail::Rows(c.height), c.rows) << c.height;
    }
}

// One white pixel at (a, b) of a block weighs w(a) + w(b) of 144, w = 1 2 3
// 3 2 1; the block's other pixels are black.
TEST_F(ThumbnailTest, EveryPixelOfABlockWeighsByItsPlace)
{
    struct Case {
        int a, b, value;
    };
    const Case cases[] = {{0, 0, 255 * 2 / 144}, {2, 3, 255 * 6 / 144}, {5, 1, 255 * 3 / 144}, {1, 4, 255 * 4 / 144}};
    for (const Case& c : cases) {
        // Two blocks side by side: the pixel lies in the second.
        const std::vector<unsigned char> picture = OneWhitePixel(13, 6, 6 + c.a, c.b);
        const std::vector<unsigned char> thumbnail = Thumbnail::Reduce(picture.data(), 13, 6);
        ASSERT_EQ(thumbnail.size(), 2u * 4u);
        EXPECT_EQ(thumbnail[0], 0) << "the first block is black";
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(thumbnail[4 + k], c.value) << c.a << ", " << c.b;
        }
        EXPECT_EQ(thumbnail[7], 255);
    }
    // A flat picture stays its colour (weights summing to exactly 144).
    std::vector<unsigned char> grey(7 * 6 * 4, 77);
    const std::vector<unsigned char> flat = Thumbnail::Reduce(grey.data(), 7, 6);
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_EQ(flat[0], 77);
}

TEST_F(ThumbnailTest, TheThumbnailFileIsWrittenWholeOrNotAtAll)
{
    // A picture whose colour changes along both axes.
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            unsigned char* pixel = SharedPixelBuffer + (static_cast<std::size_t>(y) * 800 + x) * 4;
            pixel[0] = static_cast<unsigned char>(x * 255 / 799);
            pixel[1] = static_cast<unsigned char>(y * 255 / 599);
            pixel[2] = 128;
            pixel[3] = 255;
        }
    }
    ASSERT_TRUE(ImageLoader::WriteJpeg(_folder + "photo.jpg", 800, 600, 100));
    ASSERT_TRUE(Thumbnail::Write(_folder + "photo.jpg", _folder + "photo_small.jpg"));
    ImageBuffer picture;
    ASSERT_TRUE(picture.Load(_folder + "photo.jpg"));
    const std::vector<unsigned char> expected = Thumbnail::Reduce(SharedPixelBuffer, 800, 600);
    ImageBuffer small;
    ASSERT_TRUE(small.Load(_folder + "photo_small.jpg"));
    EXPECT_EQ(small.width, 133);
    EXPECT_EQ(small.height, 100);
    for (std::size_t i = 0; i < expected.size(); i += 4 * 97) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(SharedPixelBuffer[i + k], expected[i + k], 6) << i;
        }
    }
    EXPECT_EQ(testing_support::ReadLog(), "");

    // No folder to write into, and no picture to read: false, logged, and
    // nothing written.
    EXPECT_FALSE(Thumbnail::Write(_folder + "photo.jpg", _folder + "missing/photo_small.jpg"));
    EXPECT_TRUE(checks::Logged("Can not write to file " + _folder + "missing/photo_small.jpg"));
    EXPECT_FALSE(utils::FileExists(_folder + "missing/photo_small.jpg.new"));
    testing_support::ClearLog();
    EXPECT_FALSE(Thumbnail::Write(_folder + "none.jpg", _folder + "none_small.jpg"));
    EXPECT_TRUE(checks::Logged("none.jpg"));
    EXPECT_FALSE(utils::FileExists(_folder + "none_small.jpg"));
}

} // namespace
