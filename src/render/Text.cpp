/*
 * Reads a text resource's block of lines from XML, measuring each line with the render device to
 * size the block, and turns a block back into a "div" element for templates. Each "string" child
 * becomes one line through ReadTextLine, which folds the line's and the block's height factors
 * into the line height. Read then takes the widest scaled line and sums the scaled heights.
 */
#include "render/Text.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"
#include "xml/XmlText.h"

#include <sstream>
#include <tinyxml.h>

namespace Render {

namespace {

float ReadFloat(const TiXmlElement* element, const char* name, float defaultValue)
{
    const char* value = element->Attribute(name);
    return value ? utils::StringToFloat(value) : defaultValue;
}

// "r g b": three integers, each keeping its low eight bits; alpha 255.
Color ReadColor(const char* value)
{
    // A missing or unreadable number stays 0, so "255 128" gives blue 0.
    std::istringstream in(value);
    int r = 0, g = 0, b = 0;
    in >> r >> g >> b;
    return Color(static_cast<std::uint8_t>(r & 0xFF), static_cast<std::uint8_t>(g & 0xFF),
        static_cast<std::uint8_t>(b & 0xFF));
}

TextResource ReadTextLine(const TiXmlElement* string, float blockHeight)
{
    TextResource line;
    if (const char* color = string->Attribute("color")) {
        line.color = ReadColor(color);
    }
    if (const char* font = string->Attribute("font")) {
        line.font = font;
    } else {
        line.font = DEFAULT_FONT;
    }
    line.scale = ReadFloat(string, "scale", 1.0f);
    const float heightFactor = ReadFloat(string, "height", 1.0f);
    if (const char* text = string->Attribute("text")) {
        line.text = text;
    } else {
        // A line without "text" is reported and keeps an empty text.
        Assert(false);
    }
    line.originalText = line.text;
    // The value is truncated once, after both factors: font height 20, line height 1.5 and block
    // height 1.2 give 36.
    line.lineHeight = static_cast<std::int32_t>(
        static_cast<float>(device.GetFontHeight(line.font)) * heightFactor * blockHeight);
    return line;
}

} // namespace

void Text::Read(const TiXmlElement* element)
{
    if (!Verify(element != NULL)) {
        return;
    }
    const float blockHeight = ReadFloat(element, "height", 1.0f);
    width = 0;
    // Heights are summed as floats and truncated once at the end: two lines of 15 at scale 1.5
    // give 45, not 2 x 22.
    float sum = 0.0f;
    for (const TiXmlElement* string = element->FirstChildElement("string"); string != nullptr;
         string = string->NextSiblingElement("string")) {
        TextResource line = ReadTextLine(string, blockHeight);
        float w = static_cast<float>(device.GetStringWidth(line.text, line.font)) * line.scale;
        // A line's width is truncated only when it becomes the new widest.
        if (static_cast<float>(width) < w) {
            width = static_cast<std::int32_t>(w);
        }
        sum += static_cast<float>(line.lineHeight) * line.scale;
        lines.push_back(line);
    }
    height = static_cast<std::int32_t>(sum);
}

HardPointer<XmlElement> Text::ToDivElement(const Text& text)
{
    HardPointer<XmlElement> div(new XmlElement("div"));
    if (!text.lines.empty()) {
        const TextResource& first = text.lines.front();
        div->SetAttribute("fontName", first.font);
        // An unknown font is reported by the lookup; its lines keep their
        // own height.
        int fontHeight = device.GetFontHeight(first.font);
        // The scale is taken from the first line only: a line height of 36 in a font 20 high gives
        // 1.8.
        float heightScale = fontHeight > 0 ? static_cast<float>(first.lineHeight) / static_cast<float>(fontHeight)
                                           : 1.0f;
        div->SetAttribute("heightScale", Float::ToString(heightScale, 1));
    }
    for (const TextResource& line : text.lines) {
        HardPointer<XmlElement> lineElement(new XmlElement("line"));
        // Only each line's text is carried; colours, scales and the fonts of the later lines are
        // not written.
        lineElement->AppendChild(HardPointer<XmlNode>(new XmlText(line.text)));
        div->AppendChild(lineElement);
    }
    return div;
}

} // namespace Render
