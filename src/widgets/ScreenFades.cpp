/*
 * Runs a fade's clock from 0 up to CHANGE_TIME, holds it there, and draws a black full-screen
 * rectangle at the opacity the derived class computes from the clock. OnFadeEnd fires on the
 * single update whose step reaches CHANGE_TIME.
 */
#include "widgets/ScreenFades.h"

#include "Utilites/Assert.h"
#include "render/RenderDevice.h"

#include <algorithm>

void ScreenFade::Update(float dt)
{
    if (!Verify(dt > 0.0f)) {
        return;
    }
    const float previous = _time;
    // Example: _time 0.4 and dt 0.25 give min(0.65, 0.5) = 0.5, and since 0.4 < 0.5 <= 0.5 the end
    // is announced. Later updates start from 0.5 and never announce it again.
    _time = std::min(_time + dt, CHANGE_TIME);
    if (previous < CHANGE_TIME && CHANGE_TIME <= _time) {
        OnFadeEnd();
    }
}

void ScreenFade::Draw()
{
    Assert(0.0f <= _time && _time <= CHANGE_TIME);
    const float opacity = GetOpacity();
    // A brightening that has ended covers nothing.
    if (opacity <= 0.0f) {
        return;
    }
    const Point at = GetScreenPos();
    // With the texture unbound the rectangle is drawn in plain colour; the current texture is
    // bound again afterwards for the draws that follow.
    Render::device.UnbindTexture();
    Render::device.PushColor(Color(0, 0, 0, 255));
    Render::device.PushAlpha(opacity);
    Render::device.DrawRect(at.x, at.y, Render::LOGICAL_SCREEN_WIDTH, Render::LOGICAL_SCREEN_HEIGHT);
    Render::device.PopAlpha();
    Render::device.PopColor();
    Render::device.RebindCurrentTexture();
}

DarkeningControl::DarkeningControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ScreenFade(parent, xe), _message(xe)
{
}
