#include "ImageTestFiles.h"
#include "TestEnvironment.h"

#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

using namespace image_test_files;

namespace {

// Grainy colour, so that every block and the chroma upsampling at the
// picture's edges carry detail.
Picture Grain(int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    unsigned state = 12345u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            auto v = static_cast<std::uint8_t>(state >> 24);
            auto ramp = static_cast<std::uint8_t>(x * 5 + y);
            picture.pixels.push_back(Rgba{v, ramp, static_cast<std::uint8_t>(255 - v), 255});
        }
    }
    return picture;
}

// A colour JPEG becomes exactly the library's R, G, B samples turned into
// B, G, R, 255, bottom row first: whichever way the loader has the library
// write them.
TEST(JpegColourTest, PictureIsTheLibrarysSamplesAsBgraBottomUp)
{
    std::string folder = testing_support::MakeTempFolder("jpeg-colour");
    for (auto size : {std::make_pair(37, 23), std::make_pair(64, 48), std::make_pair(1, 1)}) {
        const int width = size.first;
        const int height = size.second;
        std::string file = folder + "grain" + std::to_string(width) + ".jpg";
        Write(file, EncodeJpeg(Grain(width, height), false, 90));

        ImageBuffer image;
        ASSERT_TRUE(image.Load(file)) << file;
        ASSERT_EQ(width, image.width);
        ASSERT_EQ(height, image.height);
        EXPECT_EQ(4, image.components);
        EXPECT_TRUE(image.alphaChannel);

        int w = 0;
        int h = 0;
        int components = 0;
        ASSERT_TRUE(ImageLoader::ReadJpeg(file, ScratchPixelBuffer, PIXEL_BUFFER_SIZE, w, h, components, false));
        ASSERT_EQ(3, components);
        int mismatches = 0;
        const std::size_t count = static_cast<std::size_t>(width) * height;
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* rgb = ScratchPixelBuffer + i * 3;
            const unsigned char* bgra = SharedPixelBuffer + i * 4;
            if (bgra[0] != rgb[2] || bgra[1] != rgb[1] || bgra[2] != rgb[0] || bgra[3] != 255) {
                ++mismatches;
            }
        }
        EXPECT_EQ(0, mismatches) << width << " x " << height;
    }
}

} // namespace
