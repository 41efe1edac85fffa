#pragma once

// A screenshot the program took of itself (a JPEG in its data folder), read
// back with y upwards as on the logical screen.

#include "render/ImageBuffer.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace app_test {

struct Rgb {
    int r, g, b;
};

inline bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class Shot {
public:
    bool Load(const std::string& fileName)
    {
        ImageBuffer picture;
        if (!picture.Load(fileName)) {
            return false;
        }
        _width = picture.width;
        _height = picture.height;
        _pixels.clear();
        for (int i = 0; i < _width * _height; ++i) {
            const unsigned char* bgra = SharedPixelBuffer + static_cast<std::size_t>(i) * 4;
            _pixels.push_back(Rgb{bgra[2], bgra[1], bgra[0]});
        }
        return true;
    }

    int Width() const { return _width; }
    int Height() const { return _height; }
    const Rgb& At(int x, int y) const { return _pixels[static_cast<std::size_t>(y) * _width + x]; }

    // Pixels of the rectangle that pass the test.
    template <class Test>
    std::vector<std::pair<int, int>> Find(int left, int bottom, int right, int top, Test test) const
    {
        std::vector<std::pair<int, int>> found;
        for (int y = bottom; y < top; ++y) {
            for (int x = left; x < right; ++x) {
                if (test(At(x, y))) {
                    found.emplace_back(x, y);
                }
            }
        }
        return found;
    }

private:
    int _width = 0;
    int _height = 0;
    std::vector<Rgb> _pixels;
};

} // namespace app_test
