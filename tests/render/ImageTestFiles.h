#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writers of test pictures in every form the image readers take: PNG and
// JPEG through the libraries, TGA and tar archives by hand.
namespace image_test_files {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// The plain colours the test pictures are made of.
const Rgba CLEAR_RGBA{0, 0, 0, 0};
const Rgba WHITE_RGBA{255, 255, 255, 255};
const Rgba RED_RGBA{255, 0, 0, 255};
const Rgba GREEN_RGBA{0, 255, 0, 255};
const Rgba BLUE_RGBA{0, 0, 255, 255};

// One pixel of SharedPixelBuffer, in its byte order.
struct Bgra {
    std::uint8_t b, g, r, a;
    bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

// A picture, rows top first, as PNG and JPEG store them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Rgba& At(int x, int yFromTop) { return pixels[static_cast<std::size_t>(yFromTop) * width + x]; }
    const Rgba& At(int x, int yFromTop) const { return pixels[static_cast<std::size_t>(yFromTop) * width + x]; }
};

// Quadrants: the lower-left one bottomLeft, the upper-right one topRight,
// the two others rest.
Picture QuadrantPicture(int width, int height, Rgba bottomLeft, Rgba topRight, Rgba rest);

enum class PngForm { Rgba, Rgb, Grey, GreyAlpha, Palette, PaletteAlpha, Rgba16, Grey4 };

// Grey forms take the red sample; Grey4 keeps its top four bits; Rgba16
// writes each sample v as (v << 8) | 0x7F.
std::string EncodePng(const Picture& picture, PngForm form);
// Colour (3 components) or grey (the red sample, 1 component).
std::string EncodeJpeg(const Picture& picture, bool grey, int quality = 95);
// Uncompressed (type 2) or run-length (type 10) with 24- or 32-bit pixels,
// rows bottom first.
std::string EncodeTga(const Picture& picture, int depth, bool runLength);
// The same file with the size its header states changed (the PNG header's
// checksum made again): the pixels stay those of the picture encoded.
std::string WithPngSize(const std::string& png, std::uint32_t width, std::uint32_t height);
std::string WithJpegSize(const std::string& jpeg, int width, int height);
// An 18-byte TGA header alone.
std::string TgaHeader(int imageType, int width, int height, int depth, int colourMapType = 0,
                      int colourMapLength = 0, int colourMapDepth = 0);

// A POSIX tar archive of the named files.
std::string MakeTar(const std::vector<std::pair<std::string, std::string>>& files);

void Write(const std::string& path, const std::string& bytes);

// Pixel (x, row) of SharedPixelBuffer, rows counted from the bottom.
Bgra SharedBgraAt(int width, int x, int rowFromBottom);

} // namespace image_test_files
