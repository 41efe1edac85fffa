/*
 * Keeps a current texture and a queue of textures to fade to. Update lowers the current texture's
 * share by the fade speed and, when the share reaches zero, moves the queue's head in as current.
 * DrawLayers paints the two textures with opacities taken from that share. When nothing is queued
 * and the current texture is the flash base, Update advances _flashTime, which GetFlashAlpha turns
 * into the opacity of the flash texture drawn over the base. _alpha scales every layer and climbs
 * back to 1 at the fade speed. SetTexture edits the queue and, if it interrupts a pulse, first
 * turns the visible pulse into an ordinary fade.
 */
#include "widgets/SmoothTextureChanger.h"

#include "Utilites/Math.h"
#include "render/RenderDevice.h"

#include <algorithm>

namespace {

// The pulse's own pi, one unit in the last place below the float nearest
// to pi, as the pulse has always been computed.
constexpr float FLASH_PI = 3.1415925f;

// One texture at the opacity; an empty one draws nothing.
template <class DrawOne>
void DrawAtAlpha(const SmoothTextureChanger::TexturePointer& texture, float alpha, DrawOne drawOne)
{
    if (!texture) {
        return;
    }
    Render::device.PushAlpha(alpha);
    drawOne(*texture);
    Render::device.PopAlpha();
}

} // namespace

// _speed is the share lost per second: with BUTTON_CHANGE_TIME (1/7 s) it is 7, so a fade ends
// after 1/7 s of updates. The flash fields start at zero, so no pulse runs until SetFlashing.
SmoothTextureChanger::SmoothTextureChanger(const TexturePointer& startTexture, float changeTime)
    : _alpha(1.0f)
    , _speed(1.0f / changeTime)
    , _currentTexture(startTexture)
    , _currentTextureShare(1.0f)
    , _period(0.0f)
    , _maxAlpha(0.0f)
    , _flashTime(0.0f)
    , _cyclePhase(0.0f)
{
    Assert(startTexture != NULL);
    Assert(_nextTextures.size() == 0);
}

void SmoothTextureChanger::SetFlashing(const TexturePointer& base, const TexturePointer& extra, float period,
                                       float maxAlpha)
{
    _flashBase = base;
    _flashTexture = extra;
    Assert(base != NULL);
    Assert(extra != NULL);
    Assert(base != extra);
    _period = period;
    Assert(period > 0.0f);
    _maxAlpha = maxAlpha;
    Assert(0.0f < maxAlpha && maxAlpha < 1.0f);
}

void SmoothTextureChanger::SetAlpha(float alpha)
{
    Assert(alpha <= 1.0f);
    _alpha = alpha;
}

bool SmoothTextureChanger::IsShowingFlashBase() const
{
    return _flashBase && _currentTexture == _flashBase;
}

float SmoothTextureChanger::GetFlashAlpha() const
{
    // At _flashTime 0 this is 0, at 0.5 it is the full _maxAlpha (0.4 with maxAlpha 0.4), and at 1
    // it is back to 0. _flashTime keeps growing while the base rests, so the cosine repeats the
    // pulse every period.
    return (1.0f - Math::cos(2.0f * FLASH_PI * _flashTime)) * 0.5f * _maxAlpha;
}

void SmoothTextureChanger::SetTexture(const TexturePointer& newTexture)
{
    if (!Verify(newTexture != NULL)) {
        return;
    }
    // Only with an empty queue can the pulse be on screen, so only then is it converted into a
    // fade.
    if (_nextTextures.empty()) {
        if (newTexture == _currentTexture) {
            return;
        }
        if (IsShowingFlashBase() && _flashTexture) {
            // The pulse may be showing: fade from the flash picture, at the
            // strength it reached, back to the base before going on.
            _nextTextures.push_back(_flashBase);
            _currentTexture = _flashTexture;
            _currentTextureShare = GetFlashAlpha();
            _flashTime = 0.0f;
        }
    }
    // Example: with queue [A, B, C], a request for B erases B and everything after it, leaving
    // [A], then appends B to give [A, B]. A texture not in the queue is simply appended.
    auto queued = std::find(_nextTextures.begin(), _nextTextures.end(), newTexture);
    _nextTextures.erase(queued, _nextTextures.end());
    _nextTextures.push_back(newTexture);
}

void SmoothTextureChanger::Update(float dt)
{
    if (_alpha < 1.0f) {
        _alpha = std::min(1.0f, _alpha + _speed * dt);
    }
    bool isCycleWrapped = false;
    // Whole periods are subtracted, so a dt of 2.5 periods from phase 0 leaves 0.5 and still flags
    // a wrap.
    if (_flashBase && _period > 0.0f) {
        _cyclePhase += dt / _period;
        while (_cyclePhase >= 1.0f) {
            _cyclePhase -= 1.0f;
            isCycleWrapped = true;
        }
    }
    if (_nextTextures.empty()) {
        Assert(_currentTextureShare == 1.0f);
        if (!IsShowingFlashBase()) {
            return;
        }
        // A running pulse advances on every update. A resting one (_flashTime 0) starts only in
        // the update where the cycle wrapped.
        if (_flashTime > 0.0f) {
            _flashTime += dt / _period;
        } else {
            Assert(_flashTime == 0.0f);
            if (isCycleWrapped) {
                _flashTime += dt / _period;
            }
        }
        return;
    }
    // Any fade resets the pulse, so it starts again at the first wrap after the queue empties.
    _flashTime = 0.0f;
    Assert(dt > 0);
    // Example: speed 7 and dt 0.05 take 0.35 off the share. A share at or below 0 hands over to
    // the queue's head at full share, and the overshoot is dropped.
    _currentTextureShare -= _speed * dt;
    if (_currentTextureShare <= 0.0f) {
        _currentTexture = _nextTextures.front();
        _nextTextures.erase(_nextTextures.begin());
        _currentTextureShare = 1.0f;
    }
}

template <class DrawOne>
void SmoothTextureChanger::DrawLayers(DrawOne drawOne)
{
    if (!_nextTextures.empty()) {
        // The texture with the larger share lies opaque underneath.
        const float share = _currentTextureShare;
        const TexturePointer& next = _nextTextures.front();
        // Share 0.7 draws current at full _alpha with next over it at 0.3; share 0.3 draws next at
        // full with current over it at 0.3.
        if (share >= 0.5f) {
            DrawAtAlpha(_currentTexture, _alpha, drawOne);
            DrawAtAlpha(next, (1.0f - share) * _alpha, drawOne);
        } else {
            DrawAtAlpha(next, _alpha, drawOne);
            DrawAtAlpha(_currentTexture, share * _alpha, drawOne);
        }
        return;
    }
    DrawAtAlpha(_currentTexture, _alpha, drawOne);
    if (IsShowingFlashBase()) {
        DrawAtAlpha(_flashTexture, GetFlashAlpha() * _alpha, drawOne);
    }
}

// The three drawing forms differ only in the lambda that DrawLayers calls once per layer.
void SmoothTextureChanger::Draw(int x, int y)
{
    DrawLayers([x, y](Render::Texture& texture) { texture.Draw(x, y); });
}

void SmoothTextureChanger::DrawInRect(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd)
{
    DrawLayers([&](Render::Texture& texture) { texture.DrawRect(rect, xStart, xEnd, yStart, yEnd); });
}

void SmoothTextureChanger::DrawInRectF(float x1, float x2, float y1, float y2, float xStart, float xEnd, float yStart,
                                       float yEnd)
{
    DrawLayers([&](Render::Texture& texture) { texture.DrawRect(x1, x2, y1, y2, xStart, xEnd, yStart, yEnd); });
}
