#include "render/D3DFont.h"

#include "Utilites/Assert.h"

namespace Render {

bool FontSheet::Prepare()
{
    if (IsUploaded()) {
        return true;
    }
    if (_tried) {
        return false;
    }
    _tried = true;
    const int width = image.width;
    const int height = image.height;
    // The loader reports a picture it cannot decode.
    if (!image.Load(_fileName)) {
        return false;
    }
    if (!Verify(image.width == width) || !Verify(image.height == height)) {
        image.FreePixels();
        return false;
    }
    Upload();
    return true;
}

bool D3DFont::IsCharSet(int code) const
{
    return code >= 0 && code < static_cast<int>(charOffsets.size()) && charOffsets[code] >= 0;
}

const FontGlyph* D3DFont::FindChar(int code) const { return IsCharSet(code) ? &chars[charOffsets[code]] : nullptr; }

FontGlyph* D3DFont::GetChar(int code)
{
    // The table grows to the code: a code beyond the character range would
    // make it grow without bound.
    if (!Verify(code >= 0) || !Verify(code <= MAX_CHAR_CODE)) {
        return nullptr;
    }
    if (code >= static_cast<int>(charOffsets.size())) {
        charOffsets.resize(static_cast<std::size_t>(code) + 1, -1);
    }
    if (charOffsets[code] == -1) {
        charOffsets[code] = static_cast<int>(chars.size());
        chars.push_back(FontGlyph());
    }
    if (!Verify(0 <= charOffsets[code] && charOffsets[code] < (int)chars.size())) {
        return nullptr;
    }
    return &chars[charOffsets[code]];
}

} // namespace Render
