#pragma once

namespace Render {

class RectangleTexture;

// The old frame-animation record: frames laid out on one rectangle-texture
// sheet. Filled by the resource manager, played by the control framework.
struct OldAnimation {
    enum Flags { FLAG_BACKWARD = 1, FLAG_PING_PONG = 2, FLAG_LOOP = 4 };

    OldAnimation() = default;

    // First and last frame; each must be a frame of the sheet.
    void SetFirstFrame(int iFrame);
    void SetLastFrame(int iFrame);
    // Makes frame n current, wrapped into first .. last, and computes its
    // cell's texture rectangle; cells are counted in rows from the top of the
    // picture. A sheet that holds no whole frame is reported and leaves the
    // rectangle as it was.
    void SetCurrentFrame(int n);

    RectangleTexture* texture = nullptr;
    int frameWidth = 0;
    int frameHeight = 0;
    int _iFramesCount = 0;
    int currentFrame = 0;
    int firstFrame = 0;
    int lastFrame = 0;
    bool play = true;
    float secondsPerFrame = 0.0f;
    float frameTime = -1.0f;
    float xStart = 0.0f;
    float xEnd = 0.0f;
    float yStart = 0.0f;
    float yEnd = 0.0f;
    float frameTextureWidth = 0.0f;
    float frameTextureHeight = 0.0f;
    int step = 1;
    int flags = 0;
};

} // namespace Render
