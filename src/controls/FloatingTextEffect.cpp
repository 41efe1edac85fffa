/*
 * Draws a text that moves up linearly over its life; its scale and alpha come from two spline
 * curves sampled at the fraction of life elapsed.
 */
#include "controls/FloatingTextEffect.h"

#include "Utilites/Math.h"
#include "render/RenderDevice.h"

FloatingTextEffect::FloatingTextEffect(float x, float y, const std::string& text, float riseHeight, float lifeTime,
    float scale, const std::string& fontName, float alphaPeak)
    : _x(x)
    , _y(y)
    , _riseHeight(riseHeight)
    , _riseOffset(0.0f)
    , _scale(scale)
    , _fontName(fontName)
    , _text(text)
    , _lifeTime(lifeTime)
    , _elapsed(0.0f)
{
    // The scale curve starts and ends at 0.2 with four full-size keys between, so the text grows
    // in and shrinks out.
    for (float key : {0.2f, 1.0f, 1.0f, 1.0f, 1.0f, 0.2f}) {
        _scaleCurve.addKey(key);
    }
    float a = 0.75f * alphaPeak;
    for (float key : {0.0f, a, a, a, 0.0f}) {
        _alphaCurve.addKey(key);
    }
    _scaleCurve.CalculateGradient(false);
    _alphaCurve.CalculateGradient(false);
}

void FloatingTextEffect::Update(float dt)
{
    // A zero lifeTime counts as finished at once, so the divisions by _lifeTime below are never
    // reached with it.
    if (IsFinished()) {
        return;
    }
    _elapsed += dt;
    _riseOffset = _riseHeight * _elapsed / _lifeTime;
}

void FloatingTextEffect::Draw()
{
    if (IsFinished()) {
        return;
    }
    float t = _elapsed / _lifeTime;
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    device.Translate(_x, _y + _riseOffset, 0.0f);
    device.PushAlpha(Math::min(_alphaCurve.getGlobalFrame(t), 1.0f));
    device.SetCurrentFont(_fontName);
    device.PrintString(0.0f, 0.0f, _text, _scaleCurve.getGlobalFrame(t) * _scale, Render::TEXT_ALIGN_CENTER, false);
    device.PopAlpha();
    device.PopMatrix();
}
