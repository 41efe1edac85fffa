/*
 * Decodes PNG and JPEG files with libpng and libjpeg into a byte buffer the caller owns, and sorts
 * files into the two formats by their leading bytes. Each decoder opens, decodes and closes its
 * file within one call. Both decoders only ever grow the buffer, so one buffer reused over many
 * files stops reallocating once it fits the largest picture. On a library error, control jumps
 * back into the decoder, which frees its state, closes the file and returns false.
 */
#pragma once

// Reading and decoding a picture file with the bare libraries, as the
// reference the game's own loading is measured against: libpng to 8-bit
// R, G, B, A rows, libjpeg to its default colour rows. Any size; the rows go
// into a buffer the caller keeps between pictures.

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace bench {

inline bool BarePngFile(const std::string& name, std::vector<unsigned char>& buffer)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // libpng longjmps back here on any read or format error raised after this point, so decoding
    // ends with false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // These transforms bring every colour type and depth to 8-bit RGBA. Palette and low-depth grey
    // are expanded, 16-bit samples are cut to 8, grey is copied to RGB, and an opaque 0xff alpha
    // is appended where none exists. Row bytes then equal width times 4, for example 400 for a
    // width of 100.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (buffer.size() < rowBytes * height) {
        buffer.resize(rowBytes * height);
    }
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = buffer.data() + y * rowBytes;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

// manager must stay the first member, because the error handler casts the err pointer, which
// points at manager, back to this struct.
struct BareJpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

inline void BareJpegFail(j_common_ptr decoder)
{
    std::longjmp(reinterpret_cast<BareJpegErrors*>(decoder->err)->jump, 1);
}

inline bool BareJpegFile(const std::string& name, std::vector<unsigned char>& buffer)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        return false;
    }
    jpeg_decompress_struct decoder;
    BareJpegErrors errors;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &BareJpegFail;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&decoder);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);
    const std::size_t rowBytes = static_cast<std::size_t>(decoder.output_width) * decoder.output_components;
    if (buffer.size() < rowBytes * decoder.output_height) {
        buffer.resize(rowBytes * decoder.output_height);
    }
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = buffer.data() + static_cast<std::size_t>(decoder.output_scanline) * rowBytes;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    std::fclose(file);
    return true;
}

enum class PictureKind { Other, Png, Jpeg };

// By the file's first bytes.
inline PictureKind KindOfPicture(const std::string& name)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        return PictureKind::Other;
    }
    unsigned char head[4] = {0, 0, 0, 0};
    const bool read = std::fread(head, 1, 4, file) == 4;
    std::fclose(file);
    // A file shorter than four bytes is Other, even if it begins with a JPEG marker.
    if (read && head[0] == 0xFF && head[1] == 0xD8) {
        return PictureKind::Jpeg;
    }
    if (read && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
        return PictureKind::Png;
    }
    return PictureKind::Other;
}

} // namespace bench
