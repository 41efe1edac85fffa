/*
 * Shrinks a loaded picture to one pixel per square block by a weighted average of each block's
 * colour. It then encodes the result as JPEG and replaces the thumbnail file with it. Write loads
 * the picture, checks that at least one block fits each way and passes SharedPixelBuffer to
 * Reduce, which takes four bytes a pixel, rows one after another.
 */
#include "render/Thumbnail.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"

namespace Render {

namespace {

const int WEIGHTS[Thumbnail::BLOCK] = {1, 2, 3, 3, 2, 1};
// This is the sum of WEIGHTS[a] + WEIGHTS[b] over all 36 pairs of the six weights: 2 × 6 × 12 =
// 144. Dividing a weighted sum by it gives an average.
const int WEIGHT_TOTAL = 144;

} // namespace

// With blocks of six, width 13 gives (13 - 7) / 6 + 1 = 2 columns, and width 12 gives 1.
int Thumbnail::Columns(int width) { return width > BLOCK ? (width - BLOCK - 1) / BLOCK + 1 : 0; }

// Only whole blocks: a block row that would reach past the picture is left
// out.
int Thumbnail::Rows(int height) { return height > 0 ? height / BLOCK : 0; }

std::vector<unsigned char> Thumbnail::Reduce(const unsigned char* picture, int width, int height)
{
    const int columns = Columns(width);
    const int rows = Rows(height);
    std::vector<unsigned char> thumbnail(static_cast<std::size_t>(columns) * rows * 4);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            int sums[3] = {0, 0, 0};
            for (int b = 0; b < BLOCK; ++b) {
                const unsigned char* row = picture + (static_cast<std::size_t>(y * BLOCK + b) * width + x * BLOCK) * 4;
                for (int a = 0; a < BLOCK; ++a) {
                    // A corner pixel weighs 1 + 1 = 2 and a centre one 3 + 3 = 6, so the middle of
                    // the block counts most.
                    const int weight = WEIGHTS[a] + WEIGHTS[b];
                    for (int k = 0; k < 3; ++k) {
                        sums[k] += row[a * 4 + k] * weight;
                    }
                }
            }
            unsigned char* pixel = thumbnail.data() + (static_cast<std::size_t>(y) * columns + x) * 4;
            for (int k = 0; k < 3; ++k) {
                pixel[k] = static_cast<unsigned char>(sums[k] / WEIGHT_TOTAL);
            }
            // The thumbnail is always fully opaque, whatever alpha the picture had.
            pixel[3] = 255;
        }
    }
    return thumbnail;
}

bool Thumbnail::Write(const std::string& picturePath, const std::string& thumbnailPath)
{
    ImageBuffer picture;
    if (!picture.Load(picturePath)) {
        return false;
    }
    const int columns = Columns(picture.width);
    const int rows = Rows(picture.height);
    if (columns <= 0 || rows <= 0) {
        LogError("Picture " + picturePath + " is too small for a thumbnail");
        return false;
    }
    const std::vector<unsigned char> pixels = Reduce(SharedPixelBuffer, picture.width, picture.height);
    std::vector<unsigned char> bytes;
    if (!ImageLoader::EncodeJpeg(pixels.data(), columns, rows, QUALITY, bytes) ||
        !utils::ReplaceFileContent(thumbnailPath, bytes.data(), bytes.size())) {
        LogError("Can not write to file " + thumbnailPath);
        return false;
    }
    return true;
}

} // namespace Render
