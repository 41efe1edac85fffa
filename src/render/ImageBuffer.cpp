/*
 * Defines the two process-wide pixel buffers and the record operations on them: size checks,
 * copying the current picture out and back, and padding it in place to power-of-two sizes. Padding
 * uses the scratch buffer as its copy source, so it overwrites whatever a decoder left there.
 */
#include "render/ImageBuffer.h"

#include "render/ImageLoader.h"
#include "Utilites/Assert.h"

#include <cstring>

alignas(16) unsigned char SharedPixelBuffer[PIXEL_BUFFER_SIZE];
alignas(16) unsigned char ScratchPixelBuffer[PIXEL_BUFFER_SIZE];

bool FitsPixelBuffer(int width, int height)
{
    // Dividing instead of multiplying checks the area without int overflow: a height of 2048
    // allows widths up to 1024.
    return 1 <= height && height <= MAX_ROWS && 1 <= width && width <= MAX_SQUARE / height;
}

std::size_t ImageBuffer::ByteSize() const
{
    if (!FitsPixelBuffer(width, height) || components < 1 || components > 4) {
        return 0;
    }
    return static_cast<std::size_t>(width) * height * components;
}

bool ImageBuffer::Load(const std::string& fileName)
{
    ImageLoader loader(this, fileName);
    return loader.Load();
}

void ImageBuffer::SaveShared()
{
    std::size_t size = ByteSize();
    if (size == 0) {
        Assert(size != 0);
        return;
    }
    // An earlier owned copy is released first, so repeated saves do not pile up heap copies.
    FreePixels();
    pixels = new unsigned char[size];
    ownsPixels = true;
    std::memcpy(pixels, SharedPixelBuffer, size);
}

void ImageBuffer::RestoreShared() const
{
    std::size_t size = ByteSize();
    if (!pixels || size == 0) {
        Assert(pixels && size != 0);
        return;
    }
    std::memcpy(SharedPixelBuffer, pixels, size);
}

void ImageBuffer::FreePixels()
{
    if (ownsPixels && pixels) {
        delete[] pixels;
        pixels = nullptr;
    }
}

namespace {

// The smallest power of two not below size.
int PaddedSize(int size)
{
    // Doubles from 1: 300 gives 512, and 256 stays 256.
    int padded = 1;
    while (padded < size) {
        padded *= 2;
    }
    return padded;
}

} // namespace

void ImageBuffer::PadToPowerOfTwo(ImageBuffer& image)
{
    if (!FitsPixelBuffer(image.width, image.height) || image.components != 4) {
        Assert(FitsPixelBuffer(image.width, image.height) && image.components == 4);
        return;
    }
    int paddedWidth = PaddedSize(image.width);
    int paddedHeight = PaddedSize(image.height);
    if (paddedWidth == image.width && paddedHeight == image.height) {
        return;
    }
    // A picture that fits can still pad past the buffer: 1025 x 1025 pixels pads to 2048 x 2048,
    // twice MAX_SQUARE.
    if (paddedWidth > MAX_SQUARE / paddedHeight) {
        Assert(paddedWidth <= MAX_SQUARE / paddedHeight);
        return;
    }
    std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::size_t paddedRowBytes = static_cast<std::size_t>(paddedWidth) * 4;
    // The padded rows overlap the original ones in the same buffer, so the rows go to scratch
    // first. Each row then comes back at the wider stride. Row 0 stays at offset 0, which with
    // bottom-row-first storage keeps the lower-left corner.
    std::memcpy(ScratchPixelBuffer, SharedPixelBuffer, rowBytes * image.height);
    // Clears the whole padded area, so the new columns and rows are transparent black.
    std::memset(SharedPixelBuffer, 0, paddedRowBytes * paddedHeight);
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(SharedPixelBuffer + paddedRowBytes * row, ScratchPixelBuffer + rowBytes * row, rowBytes);
    }
    image.width = paddedWidth;
    image.height = paddedHeight;
}
