// libpng: a generated RGBA picture written to a file and read back pixel for
// pixel; a damaged file ends in an error the caller gets back, not a crash.
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// rgba is row-major at 4 bytes per pixel and holds width * height * 4 bytes.
struct Picture {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<std::uint8_t> rgba;
};

// A worked pixel at x = 36, y = 18: red 255, green 255, blue 648 & 0xFF = 136, alpha 255 - 252 =
// 3. The casts keep only the low 8 bits.
Picture Generate(png_uint_32 width, png_uint_32 height)
{
    Picture picture{width, height, {}};
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_uint_32 x = 0; x < width; ++x) {
            picture.rgba.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
            picture.rgba.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
            picture.rgba.push_back(static_cast<std::uint8_t>((x * y) & 0xFF));
            picture.rgba.push_back(static_cast<std::uint8_t>(255 - x * 7));
        }
    }
    return picture;
}

// Used as the warning handler, so libpng warnings are discarded.
void Quiet(png_structp, png_const_charp) {}

bool Write(const std::string& path, const Picture& picture)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
    // No info struct is made without a png struct; the setjmp below is skipped when either is
    // missing, and ok stays false.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The row pointers point into picture.rgba, so nothing is copied before writing.
    std::vector<png_bytep> rows(picture.height);
    for (png_uint_32 y = 0; y < picture.height; ++y) {
        rows[y] = const_cast<png_bytep>(&picture.rgba[y * picture.width * 4]);
    }
    bool ok = false;
    // A libpng error longjmps back here with a nonzero value, skipping the block.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        ok = true;
    }
    // Both structs are released on the success and the error path.
    png_destroy_write_struct(&png, &info);
    // The result of fclose counts too, so a failed final flush also makes Write return false.
    return std::fclose(file) == 0 && ok;
}

// Reads any PNG as 8-bit RGBA; false on a damaged file.
bool Read(const std::string& path, Picture& picture, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, nullptr, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    bool ok = false;
    // The handler stores libpng's message in the string registered as the error pointer, then
    // longjmps to the setjmp below.
    png_set_error_fn(png, &error,
                     [](png_structp p, png_const_charp message) {
                         *static_cast<std::string*>(png_get_error_ptr(p)) = message;
                         png_longjmp(p, 1);
                     },
                     Quiet);
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        picture.width = png_get_image_width(png, info);
        picture.height = png_get_image_height(png, info);
        // These transforms give 4 bytes per pixel for any input: palette and low-bit grey are
        // expanded, 16-bit samples cut to 8, grey copied to RGB, and an opaque alpha added where
        // none exists.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // Applies the transforms above to info before the image rows are read.
        png_read_update_info(png, info);
        // Allocated only after the header gives the size, e.g. 37 * 19 * 4 = 2812 bytes.
        picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);
        rows.resize(picture.height);
        for (png_uint_32 y = 0; y < picture.height; ++y) {
            rows[y] = &picture.rgba[y * picture.width * 4];
        }
        png_read_image(png, rows.data());
        // Reads the trailing chunks; a file cut short fails here or in png_read_image.
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

// PNG is lossless, so every RGBA byte must come back equal.
TEST(PngSmokeTest, WrittenPictureReadsBackExactly)
{
    const std::string path = testing_support::MakeTempFolder("png") + "gradient.png";
    const Picture original = Generate(37, 19);
    ASSERT_TRUE(Write(path, original));

    Picture read;
    std::string error;
    ASSERT_TRUE(Read(path, read, error)) << error;
    EXPECT_EQ(read.width, 37u);
    EXPECT_EQ(read.height, 19u);
    EXPECT_EQ(read.rgba, original.rgba);
}

TEST(PngSmokeTest, TruncatedFileIsAnError)
{
    const std::string folder = testing_support::MakeTempFolder("png-bad");
    ASSERT_TRUE(Write(folder + "whole.png", Generate(64, 64)));
    std::string bytes = testing_support::ReadFile(folder + "whole.png");
    // Only the first half of the file is kept, so its header parses but the image data ends early.
    testing_support::WriteFile(folder + "cut.png", bytes.substr(0, bytes.size() / 2));

    Picture read;
    std::string error;
    EXPECT_FALSE(Read(folder + "cut.png", read, error));
    EXPECT_FALSE(error.empty());

    // Text without the PNG signature fails in png_read_info.
    testing_support::WriteFile(folder + "text.png", "not a picture at all");
    error.clear();
    EXPECT_FALSE(Read(folder + "text.png", read, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
