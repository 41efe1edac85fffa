#pragma once

// A screenshot the program took of itself (a JPEG in its data folder), read
// back with y upwards as on the logical screen.

#include "ProgramFixture.h"

#include "render/ImageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace app_test {

// The script function the shots are taken with, named in the shots' log
// lines ("Shot <name>: true").
inline const std::string TAKE_SHOT_FUNCTION =
    "function TakeShot(name)\n"
    "    WriteToLog('Shot ' .. name .. ': ' .. tostring(Screenshot(name)))\n"
    "end\n";

// The timer a screen is given for the shots, put before the first "before"
// of its text; false when the screen has none.
inline bool AddShotsTimer(std::string& screen, const std::string& before)
{
    const std::size_t at = screen.find(before);
    if (at == std::string::npos) {
        return false;
    }
    screen.insert(at, "<TimedMessageControl><messageReceiver name=\"Shots later\"/></TimedMessageControl>");
    return true;
}

// Script lines asking that timer for "shot<i>.jpg" at each time (seconds).
inline std::string ShotsLater(const std::vector<float>& times)
{
    std::string lines;
    for (std::size_t i = 0; i < times.size(); ++i) {
        lines += "    SendMessage('Shots later', 'lua:TakeShot, shot" + std::to_string(i) + ".jpg, " +
                 std::to_string(times[i]) + "')\n";
    }
    return lines;
}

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

// The rows of a slide bar on a shot and the part of the screen it lies in.
struct BarRows {
    int left, right;  // the columns looked at
    int bottom, top;  // the bar's rows, as high as its grip
    int middle;       // the row through the middle of the knot
    int gripBottom;   // the first row above the knot, where only the grip is
};

// What a slide bar drew on a shot, from the pixels that stand out from the
// background by more than a few steps in a channel: "drawn <x> .. <x>", the
// columns of its rows holding any (the last one excluded); "gaps <n>", the
// columns between them left clear on the knot's middle row; "grip at <x>",
// the middle of what is drawn above the knot.
inline std::string DrawnBar(const Shot& shot, const BarRows& rows, const Rgb& background)
{
    const auto drawn = [&background](const Rgb& c) { return !Near(c, background, 12); };
    const auto columns = [&](int bottom, int top) {
        int first = rows.right, past = rows.left;
        for (const auto& [x, y] : shot.Find(rows.left, bottom, rows.right, top, drawn)) {
            first = std::min(first, x);
            past = std::max(past, x + 1);
        }
        return std::make_pair(first, past);
    };
    const auto [first, past] = columns(rows.bottom, rows.top);
    const auto grip = columns(rows.gripBottom, rows.top);
    const int filled = static_cast<int>(shot.Find(first, rows.middle, past, rows.middle + 1, drawn).size());
    return "drawn " + std::to_string(first) + " .. " + std::to_string(past) + ", gaps " +
           std::to_string(std::max(0, past - first) - filled) + ", grip at " +
           std::to_string((grip.first + grip.second) / 2);
}

// A program test reading the shots its runs took of the whole screen:
// "shot0.jpg", "shot1.jpg" ... (ShotsLater) or by name.
class ShotsProgramTest : public GameDataProgramTest {
protected:
    ::testing::AssertionResult LoadShot(int index, Shot& shot) const
    {
        return LoadShot("shot" + std::to_string(index) + ".jpg", shot);
    }

    ::testing::AssertionResult LoadShot(const std::string& name, Shot& shot) const
    {
        if (!shot.Load(_dataFolder + name)) {
            return ::testing::AssertionFailure() << name << " was not taken\n" << Log();
        }
        if (shot.Width() != 800 || shot.Height() != 600) {
            return ::testing::AssertionFailure() << name << " is " << shot.Width() << " x " << shot.Height();
        }
        return ::testing::AssertionSuccess();
    }
};

} // namespace app_test
