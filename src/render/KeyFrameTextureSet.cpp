/*
 * Builds a fixed set of frame textures at construction, names each frame's file from start, step
 * and index, and loads, uploads or unloads them together; the frame count is the vector's size, so
 * a refused key count leaves an empty set that loads nothing and gives no frame.
 */
#include "render/KeyFrameTextureSet.h"

#include "Utilites/Assert.h"

namespace Render {

KeyFrameTextureSet::KeyFrameTextureSet(const std::string& path, const std::string& prefix, const std::string& format,
    int start, int step, int keys, bool needTexturesInMemory)
    : _path(path), _prefix(prefix), _format(format), _start(start), _step(step), _keys(keys)
{
    if (!Verify(0 < keys && keys <= MAX_KEYS)) {
        return;
    }
    _frames.reserve(static_cast<std::size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        _frames.push_back(std::make_unique<RectangleTexture>(needTexturesInMemory));
    }
}

std::string KeyFrameTextureSet::GetFrameFileName(int index) const
{
    // In 64 bits: large starts and steps do not overflow.
    const long long number = static_cast<long long>(_start) + static_cast<long long>(index) * _step;
    // The pad width comes from start + keys, not from the last number: with start 1, step 1 and
    // keys 12 the width is 2, so index 0 gives "01".
    const std::size_t width = std::to_string(static_cast<long long>(_start) + _keys).length();
    std::string digits = std::to_string(number);
    if (digits.length() < width) {
        digits.insert(0, width - digits.length(), '0');
    }
    return _path + _prefix + digits + "." + _format;
}

void KeyFrameTextureSet::LoadFrames()
{
    for (int i = 0; i < GetFrameCount(); ++i) {
        _frames[i]->Load(GetFrameFileName(i));
        _frames[i]->Upload();
    }
}

void KeyFrameTextureSet::UnloadFrames()
{
    for (const std::unique_ptr<RectangleTexture>& frame : _frames) {
        frame->Unload();
    }
}

RectangleTexture* KeyFrameTextureSet::GetFrame(int index) const
{
    // An index outside 0 to count - 1 fails the check and gives null.
    if (!Verify(0 <= index && index < GetFrameCount())) {
        return nullptr;
    }
    return _frames[index].get();
}

} // namespace Render
