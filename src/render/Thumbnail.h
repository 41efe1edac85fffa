#pragma once

#include <string>
#include <vector>

namespace Render {

// The album's small copies of photos: every pixel of a thumbnail is the
// weighted mean of a 6 x 6 block of the picture, the block's middle
// weighing most (a pixel at (a, b) of the block weighs w(a) + w(b), w = 1,
// 2, 3, 3, 2, 1), each channel's sum divided by 144 and truncated. An 800 x
// 600 photo gives 133 x 100.
struct Thumbnail {
    static const int BLOCK = 6;
    static const int QUALITY = 100;

    // The thumbnail's size for a picture's: a block per 6 columns while it
    // starts left of width - 6, a block per whole 6 rows.
    static int Columns(int width);
    static int Rows(int height);

    // Pixels of the writers' layout (B, G, R, A, bottom row first), alpha
    // 255.
    static std::vector<unsigned char> Reduce(const unsigned char* picture, int width, int height);

    // Reads the JPEG picture and writes its thumbnail as a JPEG under the
    // other name, crash-safely (the whole file or none). False, with a
    // report in the log, when either fails.
    static bool Write(const std::string& picturePath, const std::string& thumbnailPath);
};

} // namespace Render
