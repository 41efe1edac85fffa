#pragma once

// The fixture of the text tests: the resource tests' device, folder and
// storage, with the generated font "Gen" (Latin and Russian, tracking 1) and
// the standard font's glyphs 'A', 'a' and 'b' without padding as "Flat"
// (opaque cells exactly a line of 18 pixels high), both registered; and a
// block of the drawn frame read back at once.

#include "GeneratedFont.h"
#include "ResourceTestSupport.h"

#include <string>
#include <vector>

namespace text_test {

using texture_test::Rgb;

// The pixels of a rectangle of the logical screen (y upwards), read in one go.
class ScreenBlock {
public:
    ScreenBlock(int x, int y, int width, int height);

    Rgb At(int x, int y) const;
    int Left() const { return _x; }
    int Bottom() const { return _y; }
    int Right() const { return _x + _width; }
    int Top() const { return _y + _height; }
    // Every pixel for which the test holds, as (x, y).
    template <class Test>
    std::vector<Point> Find(Test test) const
    {
        std::vector<Point> found;
        for (int y = _y; y < Top(); ++y) {
            for (int x = _x; x < Right(); ++x) {
                if (test(At(x, y))) {
                    found.push_back(Point(x, y));
                }
            }
        }
        return found;
    }

private:
    int _x;
    int _y;
    int _width;
    int _height;
    std::vector<Rgb> _pixels; // rows top first
};

class TextTest : public resource_test::ResourceTest {
protected:
    void SetUp() override;

    // A frame in 2D mode on black, blending on as the game draws.
    void BeginTextFrame();
};

} // namespace text_test
