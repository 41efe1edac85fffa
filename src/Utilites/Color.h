#pragma once

#include <cstdint>
#include <string>

// A colour in memory order B, G, R, A: the 32-bit A8R8G8B8 value on a
// little-endian machine. The default is opaque white.
struct Color {
    std::uint8_t b;
    std::uint8_t g;
    std::uint8_t r;
    std::uint8_t a;

    Color() : b(255), g(255), r(255), a(255) {}
    Color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) : b(b), g(g), r(r), a(a) {}

    // "#RRGGBB" (opaque) or "#RRGGBBAA", hex digits of either case. Any other
    // length is a failed check and gives opaque white.
    static Color FromString(const std::string& value);

    // Each of the four channels interpolated from a to b (utils::LerpByte).
    static Color Lerp(const Color& a, const Color& b, float t);

    bool operator==(const Color& c) const { return b == c.b && g == c.g && r == c.r && a == c.a; }
    bool operator!=(const Color& c) const { return !(*this == c); }
};

static_assert(sizeof(Color) == 4, "a colour is one 32-bit value");
