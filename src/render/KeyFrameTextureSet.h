#pragma once

#include "render/OldTexture.h"

#include <memory>
#include <string>
#include <vector>

namespace Render {

// A frame animation made of numbered picture files: frame i is the file
// path + prefix + (start + i x step) + "." + format, the number padded on the
// left with zeros to the width of the decimal text of start + keys (a longer
// number is not cut). The frames exist from construction as old-style
// textures; they hold pictures only between LoadFrames and UnloadFrames.
class KeyFrameTextureSet {
public:
    // More frames than this are refused: each is a texture record of its own.
    static const int MAX_KEYS = 10000;

    KeyFrameTextureSet(const std::string& path, const std::string& prefix, const std::string& format, int start,
        int step, int keys, bool needTexturesInMemory);

    // Reads and uploads every frame.
    void LoadFrames();
    // Gives every frame's device texture back.
    void UnloadFrames();

    std::string GetFrameFileName(int index) const;
    int GetFrameCount() const { return static_cast<int>(_frames.size()); }
    RectangleTexture* GetFrame(int index) const;

private:
    std::string _path;
    std::string _prefix;
    std::string _format;
    int _start;
    int _step;
    int _keys;
    std::vector<std::unique_ptr<RectangleTexture>> _frames;
};

} // namespace Render
