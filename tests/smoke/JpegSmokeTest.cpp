// libjpeg: a generated picture compressed in memory and decoded again, equal
// within the loss of the format; bad data ends in an error, not an exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// base must be the first member, so that the jpeg_error_mgr pointer libjpeg holds can be cast back
// to the whole struct in ErrorExit. message is sized for format_message.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's default ends the process on an error; return to the caller instead.
void ErrorExit(j_common_ptr info)
{
    // This holds because info->err was set to the address of errors.base, which sits at the start
    // of ErrorManager.
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->base.format_message(info, manager->message);
    // Jumps back to the setjmp in Compress or Decompress, which then takes its error branch.
    std::longjmp(manager->jump, 1);
}

const int width = 48;
const int height = 32;

// Row-major RGB, 48 x 32 x 3 = 4608 bytes. Red ramps across x (x = 1 gives 5, x = 47 gives 255),
// green ramps down y, and blue stays 128. This smooth picture keeps JPEG loss small.
std::vector<std::uint8_t> Generate()
{
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
            rgb.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
            rgb.push_back(128);
        }
    }
    return rgb;
}

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& rgb)
{
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> result;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_compress(&info);
        // libjpeg allocates the output buffer and sets size; the buffer is released with free
        // after the struct is destroyed.
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = width;
        info.image_height = height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // jpeg_set_defaults picks settings from in_color_space, so the colour space must be set
        // before this call.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 95, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // Row offset is next_scanline * 48 * 3. The const_cast is only because libjpeg's row
            // type is non-const; the rows are only read.
            JSAMPROW row = const_cast<JSAMPROW>(&rgb[info.next_scanline * width * 3]);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        // The bytes are copied out while the buffer still holds the finished stream.
        result.assign(buffer, buffer + size);
    } else {
        ADD_FAILURE() << errors.message;
    }
    // Destruction runs on both the success and the error path.
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return result;
}

bool Decompress(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& rgb, std::string& error)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    bool ok = false;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data.data(), data.size());
        jpeg_read_header(&info, TRUE);
        // The output colour space has to be chosen after the header is read and before
        // decompression starts.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        // Sized from the decoder's output dimensions, so the rows always fit even for an
        // unexpected image size.
        rgb.assign(static_cast<std::size_t>(info.output_width) * info.output_height * 3, 0);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = &rgb[info.output_scanline * info.output_width * 3];
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        // Success also requires the decoded size to be exactly 48 x 32.
        ok = info.output_width == static_cast<JDIMENSION>(width) && info.output_height == static_cast<JDIMENSION>(height);
    } else {
        error = errors.message;
    }
    jpeg_destroy_decompress(&info);
    return ok;
}

TEST(JpegSmokeTest, CompressedPictureDecodesWithinTolerance)
{
    const std::vector<std::uint8_t> original = Generate();
    const std::vector<std::uint8_t> data = Compress(original);
    ASSERT_FALSE(data.empty());
    // The stream must be smaller than the 4608 raw bytes.
    EXPECT_LT(data.size(), original.size());

    std::vector<std::uint8_t> decoded;
    std::string error;
    ASSERT_TRUE(Decompress(data, decoded, error)) << error;
    ASSERT_EQ(decoded.size(), original.size());
    int worst = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        worst = std::max(worst, std::abs(int(decoded[i]) - int(original[i])));
    }
    // worst is the largest difference in any single channel of any pixel.
    EXPECT_LE(worst, 12) << "a smooth gradient at quality 95";
}

TEST(JpegSmokeTest, BadDataIsAnError)
{
    // 200 bytes of 0x42 with no JPEG start marker, so jpeg_read_header fails and the formatted
    // message is expected to mention JPEG.
    std::vector<std::uint8_t> junk(200, 0x42);
    std::vector<std::uint8_t> decoded;
    std::string error;
    EXPECT_FALSE(Decompress(junk, decoded, error));
    EXPECT_NE(error.find("JPEG"), std::string::npos) << error;
}

} // namespace
