#pragma once

#include "Utilites/Color.h"
#include "Utilites/ObjectSmartPointer.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;
class XmlElement;

namespace Render {

// One line of a text resource: its text in a device font at a scale and in a
// colour. The line height is already multiplied by the line's and the
// block's height factors.
struct TextResource {
    std::string text;
    std::string originalText; // the text as read; equal to text until changed
    std::string font;
    std::int32_t lineHeight = 0;
    float scale = 1.0f;
    Color color;
};

// A block of lines, each with its own font, scale, height and colour, with
// the block's size in pixels: the widest line after scaling, and the sum of
// the lines' heights times their scales (both truncated). The text tables
// read one for every text resource with such lines; templates get it back as
// a "div" element.
struct Text {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<TextResource> lines;

    // Fills an empty record from an element with an optional float "height"
    // (the block's height factor, 1 by default) and one child element
    // "string" per line: "text" (required), "font" (default "White_14"),
    // "scale" and "height" (floats, default 1) and "color" (red, green and
    // blue as whitespace-separated integers; opaque white by default). Every
    // font must be registered with the render device.
    void Read(const TiXmlElement* element);

    // A new "div" with "fontName" (the first line's font) and "heightScale"
    // (the first line's height over its font's height, one decimal) and one
    // "line" element per line holding its text.
    static HardPointer<XmlElement> ToDivElement(const Text& text);
};

} // namespace Render
