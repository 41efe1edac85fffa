#include "render/D3DFont.h"

#include "Utilites/Assert.h"
#include "render/ImageBuffer.h"

#include <algorithm>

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
    // The sheet is decoded through the shared pixel buffer, where the caller
    // may be drawing a picture of its own (a text picture takes its glyphs
    // one by one): what the decode overwrites is put back.
    const std::size_t covered = FitsPixelBuffer(image.width, image.height)
        ? static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4
        : PIXEL_BUFFER_SIZE;
    const std::vector<unsigned char> kept(SharedPixelBuffer, SharedPixelBuffer + covered);
    const bool uploaded = DecodeAndUpload();
    std::copy(kept.begin(), kept.end(), SharedPixelBuffer);
    return uploaded;
}

bool FontSheet::DecodeAndUpload()
{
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
