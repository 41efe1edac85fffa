/*
 * Prints one line centred on x and squeezes it when it is wider than a limit. Print measures the
 * line and counts its UTF-8 characters, then asks Overlap how much to squeeze each one. A line
 * that fits is printed whole. A wider line is printed character by character, left-aligned, each
 * step advancing by that character's width minus the squeeze.
 */
#include "shop/SqueezedLine.h"

#include "Utilites/Utf8.h"
#include "render/RenderDevice.h"

namespace SqueezedLine {

int Overlap(int width, int characters, int limit)
{
    if (width <= limit || characters <= 0) {
        return 0;
    }
    // The +1 makes k*n exceed the overshoot even after integer division rounds down. For example,
    // width 160, 10 characters and limit 140 give 20/10+1 = 3, so the squeezed width is 160-30 =
    // 130.
    return (width - limit) / characters + 1;
}

void Print(const std::string& text, const std::string& font, int x, int y, int limit)
{
    if (text.empty()) {
        return;
    }
    Render::device.SetCurrentFont(font);
    const int width = Render::device.GetStringWidth(text, font);
    const int n = static_cast<int>(utils::Utf8_StringLength(text));
    const int k = Overlap(width, n, limit);
    if (k == 0) {
        Render::device.PrintString(static_cast<float>(x), static_cast<float>(y), text, 1.0f, Render::TEXT_ALIGN_CENTER, false);
        return;
    }
    // Starts half the squeezed width (width - k*n) left of x, so the squeezed line is centred like
    // the unsqueezed one.
    int at = x - (width - k * n) / 2;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t begin = i;
        utils::Utf8_ReadChar(text, i);
        // If the reader did not advance, the loop would never end, so it stops here.
        if (i <= begin) {
            break;
        }
        const std::string character = text.substr(begin, i - begin);
        Render::device.PrintString(static_cast<float>(at), static_cast<float>(y), character, 1.0f, Render::TEXT_ALIGN_LEFT,
                                   false);
        at += Render::device.GetStringWidth(character, font) - k;
    }
}

} // namespace SqueezedLine
