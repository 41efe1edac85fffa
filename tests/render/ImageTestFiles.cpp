/*
 * Builds pictures in memory and turns them into the bytes of PNG files through libpng, JPEG files
 * through libjpeg, TGA files and tar archives. Helpers patch a new size into existing PNG and JPEG
 * headers and write bytes to disk. A Picture from QuadrantPicture is the usual input; row y = 0 is
 * the top, and each encoder walks the rows itself, EncodeTga in reverse to store them bottom-up.
 * Every encoder returns the whole file as a std::string, so tests can cut, patch or wrap the bytes
 * before Write stores them.
 */
#include "ImageTestFiles.h"

#include "render/ImageBuffer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace image_test_files {

// Fills everything with rest, then colours the bottom-left and top-right quadrants; with width 33
// and height 17, x < 16 counts as left and y >= 8 as bottom, so the odd middle column and row go
// to the right and bottom.
Picture QuadrantPicture(int width, int height, Rgba bottomLeft, Rgba topRight, Rgba rest)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, rest);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool left = x < width / 2;
            bool bottom = y >= height / 2;
            if (left && bottom) {
                picture.At(x, y) = bottomLeft;
            } else if (!left && !bottom) {
                picture.At(x, y) = topRight;
            }
        }
    }
    return picture;
}

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length)
{
    // libpng write callback: the io pointer is the std::string handed to png_set_write_fn, and
    // each block is appended to it.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Output goes to memory, so there is nothing to flush.
void NoFlush(png_structp) {}

// Returns the index of the first entry equal in all four channels, appending the colour as a new
// entry when none matches.
int PaletteIndex(std::vector<Rgba>& palette, const Rgba& colour)
{
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgba& p = palette[i];
        if (p.r == colour.r && p.g == colour.g && p.b == colour.b && p.a == colour.a) {
            return static_cast<int>(i);
        }
    }
    palette.push_back(colour);
    return static_cast<int>(palette.size() - 1);
}

} // namespace

std::string EncodePng(const Picture& picture, PngForm form)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error; the structures are freed and the failure becomes an
    // exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encoding failed");
    }
    png_set_write_fn(png, &out, &AppendToString, &NoFlush);
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int depth = 8;
    int samples = 4;
    switch (form) {
    case PngForm::Rgba: break;
    case PngForm::Rgb: colourType = PNG_COLOR_TYPE_RGB; samples = 3; break;
    case PngForm::Grey: colourType = PNG_COLOR_TYPE_GRAY; samples = 1; break;
    case PngForm::GreyAlpha: colourType = PNG_COLOR_TYPE_GRAY_ALPHA; samples = 2; break;
    case PngForm::Palette:
    case PngForm::PaletteAlpha: colourType = PNG_COLOR_TYPE_PALETTE; samples = 1; break;
    case PngForm::Rgba16: depth = 16; break;
    case PngForm::Grey4: colourType = PNG_COLOR_TYPE_GRAY; depth = 4; samples = 1; break;
    }
    png_set_IHDR(png, info, picture.width, picture.height, depth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    std::vector<Rgba> palette;
    std::vector<std::vector<png_byte>> rows(picture.height);
    for (int y = 0; y < picture.height; ++y) {
        std::vector<png_byte>& row = rows[y];
        // The extra byte makes room for the last half-filled byte at 4-bit depth: width 3 needs 3
        // * 4 / 8 = 1 byte plus one more.
        row.assign(static_cast<std::size_t>(picture.width) * samples * depth / 8 + 1, 0);
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            switch (form) {
            case PngForm::Rgba: std::memcpy(&row[x * 4], &p, 4); break;
            case PngForm::Rgb: row[x * 3] = p.r; row[x * 3 + 1] = p.g; row[x * 3 + 2] = p.b; break;
            case PngForm::Grey: row[x] = p.r; break;
            case PngForm::GreyAlpha: row[x * 2] = p.r; row[x * 2 + 1] = p.a; break;
            // Alpha is forced to 255, so colours that differ only in alpha share one entry and no
            // transparency is written.
            case PngForm::Palette: row[x] = static_cast<png_byte>(PaletteIndex(palette, {p.r, p.g, p.b, 255})); break;
            case PngForm::PaletteAlpha: row[x] = static_cast<png_byte>(PaletteIndex(palette, p)); break;
            case PngForm::Rgba16: {
                const std::uint8_t samples16[4] = {p.r, p.g, p.b, p.a};
                for (int s = 0; s < 4; ++s) {
                    row[x * 8 + s * 2] = samples16[s];
                    // PNG samples are big-endian, so each 16-bit sample is the 8-bit value times
                    // 256 plus 0x7F.
                    row[x * 8 + s * 2 + 1] = 0x7F;
                }
                break;
            }
            case PngForm::Grey4:
                // The top four bits of red; even x fills the high nibble and odd x the low one, so
                // reds 0x5A and 0x3C at x = 0 and 1 give the byte 0x53.
                row[x / 2] |= static_cast<png_byte>((p.r >> 4) << (x % 2 ? 0 : 4));
                break;
            }
        }
    }
    if (form == PngForm::Palette || form == PngForm::PaletteAlpha) {
        std::vector<png_color> colours;
        std::vector<png_byte> alphas;
        for (const Rgba& p : palette) {
            colours.push_back({p.r, p.g, p.b});
            alphas.push_back(p.a);
        }
        // The palette must be in info before png_write_info writes the header chunks.
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        if (form == PngForm::PaletteAlpha) {
            // One alpha per palette entry, in palette order.
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
    }
    png_write_info(png, info);
    for (auto& row : rows) {
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string EncodeJpeg(const Picture& picture, bool grey, int quality)
{
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size once compression finishes; the buffer is
    // copied, then freed below.
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = picture.width;
    encoder.image_height = picture.height;
    encoder.input_components = grey ? 1 : 3;
    encoder.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Defaults are chosen from in_color_space, so the colour space must be set first.
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    // Sized for RGB; greyscale rows use only the first width bytes.
    std::vector<unsigned char> row(static_cast<std::size_t>(picture.width) * 3);
    while (encoder.next_scanline < encoder.image_height) {
        for (int x = 0; x < picture.width; ++x) {
            // next_scanline is the row being written, starting at 0, the top of the picture.
            const Rgba& p = picture.At(x, encoder.next_scanline);
            if (grey) {
                row[x] = p.r;
            } else {
                row[x * 3] = p.r;
                row[x * 3 + 1] = p.g;
                row[x * 3 + 2] = p.b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&encoder);
    std::free(buffer);
    return out;
}

namespace {

// Writes count bytes at offset at, most significant first: 0x0102 with count 2 gives 0x01 then
// 0x02; the string must already be long enough.
void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * (count - 1 - i))) & 0xFF);
    }
}

std::uint32_t Crc32(const std::string& bytes, std::size_t at, std::size_t length)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = at; i < at + length; ++i) {
        crc ^= static_cast<std::uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) {
            // Bitwise reflected CRC-32, as PNG chunks use; 0u - (crc & 1u) is all ones when the
            // low bit is set and zero otherwise.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

} // namespace

std::string WithPngSize(const std::string& png, std::uint32_t width, std::uint32_t height)
{
    // The signature, then the header chunk: length, "IHDR", width, height,
    // five bytes more and the checksum of type and data.
    std::string out = png;
    PutBigEndian(out, 16, width, 4);
    PutBigEndian(out, 20, height, 4);
    // The checksum covers 17 bytes from offset 12: the four-byte type and 13 data bytes, ending at
    // offset 28.
    PutBigEndian(out, 29, Crc32(out, 12, 17), 4);
    return out;
}

std::string WithJpegSize(const std::string& jpeg, int width, int height)
{
    // The frame header: the marker, its length, the precision, then height
    // and width.
    std::string out = jpeg;
    // Only a baseline frame header is found; other frame kinds raise the exception below.
    const std::size_t frame = out.find("\xFF\xC0");
    if (frame == std::string::npos) {
        throw std::runtime_error("no baseline frame header");
    }
    // After the two marker bytes come a two-byte length and one precision byte, so height starts
    // at frame + 5 and width at frame + 7.
    PutBigEndian(out, frame + 5, static_cast<std::uint32_t>(height), 2);
    PutBigEndian(out, frame + 7, static_cast<std::uint32_t>(width), 2);
    return out;
}

std::string TgaHeader(int imageType, int width, int height, int depth, int colourMapType, int colourMapLength,
                      int colourMapDepth)
{
    // Fields in the 18-byte header are little-endian; byte 17 holds 8 alpha bits for 32-bit pixels
    // and leaves the origin bottom-left.
    std::string header(18, '\0');
    header[1] = static_cast<char>(colourMapType);
    header[2] = static_cast<char>(imageType);
    header[5] = static_cast<char>(colourMapLength & 0xFF);
    header[6] = static_cast<char>(colourMapLength >> 8);
    header[7] = static_cast<char>(colourMapDepth);
    header[12] = static_cast<char>(width & 0xFF);
    header[13] = static_cast<char>(width >> 8);
    header[14] = static_cast<char>(height & 0xFF);
    header[15] = static_cast<char>(height >> 8);
    header[16] = static_cast<char>(depth);
    header[17] = static_cast<char>(depth == 32 ? 8 : 0);
    return header;
}

std::string EncodeTga(const Picture& picture, int depth, bool runLength)
{
    // Image type 10 is run-length encoded true colour and 2 is uncompressed true colour.
    std::string out = TgaHeader(runLength ? 10 : 2, picture.width, picture.height, depth);
    std::vector<std::string> pixels;
    // Rows are collected from the bottom up to match the bottom-left origin, each pixel as blue,
    // green, red and, at depth 32, alpha.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            std::string bytes{static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r)};
            if (depth == 32) {
                bytes += static_cast<char>(p.a);
            }
            pixels.push_back(bytes);
        }
    }
    if (!runLength) {
        for (const std::string& p : pixels) {
            out += p;
        }
        return out;
    }
    // Runs of equal pixels become repeat packets, everything else literal
    // packets; both at most 128 pixels.
    std::size_t i = 0;
    while (i < pixels.size()) {
        std::size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) {
            ++run;
        }
        if (run > 1) {
            // Repeat packet: high bit set, low bits run - 1, then the pixel once; a run of 3 gives
            // 0x82.
            out += static_cast<char>(0x80 | (run - 1));
            out += pixels[i];
            i += run;
            continue;
        }
        std::size_t literal = 1;
        while (i + literal < pixels.size() && literal < 128
               && !(i + literal + 1 < pixels.size() && pixels[i + literal] == pixels[i + literal + 1])) {
            ++literal;
        }
        out += static_cast<char>(literal - 1);
        for (std::size_t k = 0; k < literal; ++k) {
            out += pixels[i + k];
        }
        i += literal;
    }
    return out;
}

std::string MakeTar(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string out;
    for (const auto& [name, content] : files) {
        std::string header(512, '\0');
        // A ustar header: the name is cut to 99 bytes so a NUL always ends it; mode, owner, group
        // and mtime are octal strings, and type '0' marks a regular file.
        std::memcpy(&header[0], name.data(), std::min<std::size_t>(name.size(), 99));
        std::memcpy(&header[100], "0000644", 7);
        std::memcpy(&header[108], "0000000", 7);
        std::memcpy(&header[116], "0000000", 7);
        char size[12];
        std::snprintf(size, sizeof(size), "%011o", static_cast<unsigned>(content.size()));
        std::memcpy(&header[124], size, 11);
        std::memcpy(&header[136], "00000000000", 11);
        header[156] = '0';
        std::memcpy(&header[257], "ustar", 5);
        std::memcpy(&header[263], "00", 2);
        // The checksum is summed with its own field filled with spaces, then stored as six octal
        // digits and a NUL, leaving the last byte a space.
        std::memset(&header[148], ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : header) {
            sum += c;
        }
        char checksum[8];
        std::snprintf(checksum, sizeof(checksum), "%06o", sum);
        std::memcpy(&header[148], checksum, 7);
        out += header;
        out += content;
        // Content is padded to a 512-byte boundary: 700 bytes get (512 - 188) % 512 = 324 zero
        // bytes.
        out.append((512 - content.size() % 512) % 512, '\0');
    }
    // Two empty 512-byte blocks mark the end of the archive.
    out.append(1024, '\0');
    return out;
}

void Write(const std::string& path, const std::string& bytes)
{
    // Binary mode and truncation make the file hold exactly these bytes.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Bgra SharedBgraAt(int width, int x, int rowFromBottom)
{
    // Four bytes per pixel with rows counted from the bottom: width 10, x 2 and row 1 read from
    // offset (1 * 10 + 2) * 4 = 48.
    const unsigned char* p = SharedPixelBuffer + (static_cast<std::size_t>(rowFromBottom) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace image_test_files
