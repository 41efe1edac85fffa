#pragma once

#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

#include <vector>

// The picture of a button, a knob or a tab: it cross-fades from the texture
// it shows to the ones asked for after it, one after the other, and can
// pulse a second texture over a base one while the base rests.
//
// A request for a texture that is already waiting cuts the queue back to
// before it, so a quick run of requests never fades through one texture
// twice. Each fade lasts the change time; one update completes at most one
// fade. The pulse starts only when a free-running cycle of its period wraps,
// so all buttons that rest pulse in step with their own cycle.
class SmoothTextureChanger : public Interface {
public:
    using TexturePointer = UsingPointer<Render::Texture>;

    // changeTime: seconds per fade. A missing start texture is reported
    // ("startTexture != NULL"); the changer then draws nothing until a
    // texture comes.
    SmoothTextureChanger(const TexturePointer& startTexture, float changeTime);

    // Pulses extra over base while base is shown: (1 - cos 2 pi t) / 2 of
    // maxAlpha, t in periods.
    void SetFlashing(const TexturePointer& base, const TexturePointer& extra, float period, float maxAlpha);
    // The opacity of everything drawn; updates raise it back to 1 at the
    // fade speed, so 0 makes the changer fade in.
    void SetAlpha(float alpha);
    // Queues a fade to the texture; an empty one is reported and ignored.
    void SetTexture(const TexturePointer& newTexture);
    void Update(float dt);
    // Each texture at its natural size with its corner at (x, y).
    void Draw(int x, int y);
    // Each texture stretched over the rectangle, showing its part xStart ..
    // xEnd, yStart .. yEnd (texture coordinates), under the same cross-fade
    // and pulse as Draw: a picture can be stretched or cropped while it
    // fades.
    void DrawInRect(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd);
    void DrawInRectF(float x1, float x2, float y1, float y2, float xStart, float xEnd, float yStart, float yEnd);

    float GetFlashAlpha() const;
    const TexturePointer& GetCurrentTexture() const { return _currentTexture; }
    float GetCurrentTextureShare() const { return _currentTextureShare; }
    const std::vector<TexturePointer>& GetNextTextures() const { return _nextTextures; }
    float GetFlashTime() const { return _flashTime; }
    float GetAlpha() const { return _alpha; }

private:
    bool IsShowingFlashBase() const;
    // The textures of the cross-fade or the pulse in drawing order, each
    // drawn by drawOne between a push and a pop of its opacity.
    template <class DrawOne>
    void DrawLayers(DrawOne drawOne);

    float _alpha;
    float _speed;
    TexturePointer _currentTexture;
    float _currentTextureShare;
    std::vector<TexturePointer> _nextTextures;
    TexturePointer _flashBase;
    TexturePointer _flashTexture;
    float _period;
    float _maxAlpha;
    float _flashTime;
    float _cyclePhase;
};

// The fade time of button, knob and tab pictures.
constexpr float BUTTON_CHANGE_TIME = 1.0f / 7.0f;
