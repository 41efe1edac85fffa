/*
 * Three containers push an alpha onto the render device before drawing their children and pop it
 * afterwards, so the factor applies only inside that drawing. ZeroAlphaControl pushes 0,
 * FixedAlphaControl pushes a factor read once from XML, and AlphaChangeControl pushes an alpha
 * that Update moves toward a target set by its message. The fader also withholds mouse events from
 * its children while its alpha is exactly 0.
 */
#include "widgets/AlphaControls.h"

#include "Utilites/Float.h"
#include "Utilites/String.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>

void ZeroAlphaControl::Draw()
{
    // Each push needs its pop; without the pop, everything drawn later would keep the factor.
    Render::device.PushAlpha(0.0f);
    FixedChildrenListControl::Draw();
    Render::device.PopAlpha();
}

FixedAlphaControl::FixedAlphaControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), _alphaMul(1.0f)
{
    // Without XML the factor stays 1, so the children are drawn unchanged.
    if (xe == NULL) {
        return;
    }
    _alphaMul = xe->GetFloatAttribute("alphaMul");
    Assert(0.0f <= _alphaMul && _alphaMul <= 1.0f);
}

void FixedAlphaControl::Draw()
{
    Render::device.PushAlpha(_alphaMul);
    FixedChildrenListControl::Draw();
    Render::device.PopAlpha();
}

AlphaChangeControl::AlphaChangeControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), MessageReceiver(xe), _currentAlpha(0.0f), _destinationAlpha(0.0f),
      _speed(0.0f)
{
    // Without XML the alpha and the speed stay 0, so the children stay hidden until a message sets
    // a target, and that target is applied at once.
    if (xe == NULL) {
        return;
    }
    _currentAlpha = xe->GetFloatAttributeOr("start", 0.0f);
    // A fader starts fully hidden or fully shown.
    Assert(_currentAlpha == 0.0f || _currentAlpha == 1.0f);
    _destinationAlpha = _currentAlpha;
    // Without a "speed" element the speed stays 0, and every change of alpha is applied at once.
    if (WeakPointer<XmlElement> speed = xe->GetRequiredChildElement("speed")) {
        _speed = speed->GetFloatAttribute("value");
        Assert(_speed >= 0.0f);
    }
}

void AlphaChangeControl::Update(float dt)
{
    if (_destinationAlpha > _currentAlpha) {
        // The step is clamped at the target, so the alpha never overshoots: with speed 2 and dt
        // 0.3, a fade from 0 to 1 reaches 0.6, then 1 rather than 1.2.
        _currentAlpha = std::min(_currentAlpha + dt * _speed, _destinationAlpha);
    } else if (_destinationAlpha < _currentAlpha) {
        _currentAlpha = std::max(_currentAlpha - dt * _speed, _destinationAlpha);
    } else {
        Assert(_currentAlpha == _destinationAlpha);
    }
    // The children are updated even while they are invisible.
    FixedChildrenListControl::Update(dt);
}

void AlphaChangeControl::Draw()
{
    Render::device.PushAlpha(_currentAlpha);
    FixedChildrenListControl::Draw();
    Render::device.PopAlpha();
}

void AlphaChangeControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // Any alpha above 0, even in the middle of a fade, lets the clicks through.
    if (_currentAlpha > 0.0f) {
        FixedChildrenListControl::OnMouseDown(event);
    }
}

void AlphaChangeControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (_currentAlpha > 0.0f) {
        FixedChildrenListControl::OnMouseUp(event);
    }
}

void AlphaChangeControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (_currentAlpha > 0.0f) {
        FixedChildrenListControl::OnMouseMove(event);
    }
}

void AlphaChangeControl::AcceptMessage(const std::string& message)
{
    std::string argument = message;
    // A message without this prefix goes to the base receiver.
    if (!String::RemoveHead(argument, "change alpha to ")) {
        MessageReceiver::AcceptMessage(message);
        return;
    }
    float alpha = 0.0f;
    // Text that does not parse, and infinite or NaN values, are rejected, and the old target
    // stays.
    if (!utils::TryStringToFloat(argument, alpha) || !std::isfinite(alpha)) {
        ReportError("Alpha '" + argument + "' of '" + _receiverName + "' is no number");
        return;
    }
    _destinationAlpha = alpha;
    // Update never moves the alpha at speed 0, so the alpha jumps to the target here.
    if (_speed == 0.0f) {
        _currentAlpha = alpha;
    }
}
