/*
 * Parses hex colour strings, choosing the format by their length, and blends two colours channel
 * by channel.
 */
#include "Utilites/Color.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"

namespace {

std::uint8_t Channel(const std::string& value, std::size_t start)
{
    // Each channel is two hex digits: in "#FF8000" these give r 255, g 128 and b 0.
    return static_cast<std::uint8_t>(Int::ParseHex(value.substr(start, 2)));
}

} // namespace

Color Color::FromString(const std::string& value)
{
    if (value.size() == 7) {
        // A missing '#' is only reported; the digits are still read from the same positions.
        Assert(value[0] == '#');
        return Color(Channel(value, 1), Channel(value, 3), Channel(value, 5));
    }
    if (value.size() == 9) {
        Assert(value[0] == '#');
        return Color(Channel(value, 1), Channel(value, 3), Channel(value, 5), Channel(value, 7));
    }
    Assert(false);
    return Color();
}

Color Color::Lerp(const Color& a, const Color& b, float t)
{
    return Color(utils::LerpByte(a.r, b.r, t), utils::LerpByte(a.g, b.g, t), utils::LerpByte(a.b, b.b, t),
        utils::LerpByte(a.a, b.a, t));
}
