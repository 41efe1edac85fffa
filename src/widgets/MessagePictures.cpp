/*
 * Three picture controls driven by messages. ExpandingTextureControl shows a picture that grows
 * in, stays and shrinks away on one running clock, which messages and clicks move.
 * McStaticTextureControl is a picture that can be hidden and sends a message when pressed.
 * McMovableTextureControl draws a picture under the pointer during a drag started by message, and
 * reports the drop to a receiver named by another message.
 */
#include "widgets/MessagePictures.h"

#include "Utilites/FPoint.h"
#include "Utilites/String.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

// How far the pointer goes before a drag counts as moved.
constexpr float MOVE_THRESHOLD = 3.0f;

} // namespace

// ------------------------------------------------------------------ pop-up

ExpandingTextureControl::ExpandingTextureControl(const WeakPointer<Control>& parent,
                                                 const WeakPointer<XmlElement>& xe)
    : SingleTextureControl(parent, xe)
    , MessageReceiver(xe)
    , _time(0.0f)
    , _expandingStartTime(0.0f)
    , _expandingFinishTime(1.0f)
    , _shrinkingStartTime(4.0f)
    , _shrinkingFinishTime(5.0f)
{
    // The curve runs from 0 to full size and then stays there; GetScale reads it with a fraction
    // from 0 to 1.
    _scaleCurve.addKey(0.0f);
    _scaleCurve.addKey(1.0f);
    _scaleCurve.addKey(1.0f);
    _scaleCurve.CalculateGradient(false);
    Assert(_expandingStartTime < _expandingFinishTime);
    Assert(_expandingFinishTime < _shrinkingStartTime);
    Assert(_shrinkingStartTime < _shrinkingFinishTime);
    // The clock starts past the end of shrinking, so the picture is hidden until "show".
    _time = _shrinkingFinishTime;
}

void ExpandingTextureControl::Update(float dt)
{
    _time += dt;
    SingleTextureControl::Update(dt);
}

void ExpandingTextureControl::AcceptMessage(const std::string& message)
{
    if (message == "show") {
        Show();
        return;
    }
    MessageReceiver::AcceptMessage(message);
}

void ExpandingTextureControl::Show()
{
    const float t = _time;
    // While the picture is already growing, it is left alone.
    if (_expandingStartTime <= t && t < _expandingFinishTime) {
        return;
    }
    if (_expandingFinishTime <= t && t <= _shrinkingStartTime) {
        // When the picture is fully shown, the hold starts again, so it stays for its full time.
        _time = _expandingFinishTime;
        return;
    }
    if (_shrinkingStartTime < t && t < _shrinkingFinishTime) {
        // Grows again from the size it has.
        const float f = (_shrinkingFinishTime - t) / (_shrinkingFinishTime - _shrinkingStartTime);
        _time = _expandingStartTime + f * (_expandingFinishTime - _expandingStartTime);
        return;
    }
    Assert(_time >= _shrinkingFinishTime);
    // A hidden picture starts growing from the beginning.
    _time = _expandingStartTime;
}

void ExpandingTextureControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (event->IsMouseCaptured()) {
        return;
    }
    const float t = _time;
    // A press during the hold starts the shrinking at once; a press while growing or shrinking
    // changes nothing.
    if (_expandingFinishTime < t && t < _shrinkingStartTime) {
        _time = _shrinkingStartTime;
    } else if (t > _expandingFinishTime) {
        Assert(_time >= _shrinkingStartTime);
    }
}

float ExpandingTextureControl::GetScale() const
{
    const float t = _time;
    if (t < _expandingFinishTime) {
        // The curve is read forward while growing and backward while shrinking, so both use the
        // same shape.
        return _scaleCurve.getGlobalFrame(t / (_expandingFinishTime - _expandingStartTime));
    }
    if (t <= _shrinkingStartTime) {
        return 1.0f;
    }
    if (t < _shrinkingFinishTime) {
        return _scaleCurve.getGlobalFrame((_shrinkingFinishTime - t) / (_shrinkingFinishTime - _shrinkingStartTime));
    }
    return 0.0f;
}

void ExpandingTextureControl::Draw()
{
    if (_time >= _shrinkingFinishTime) {
        return;
    }
    const float s = GetScale();
    const Point at = GetScreenPos();
    const Rect part = GetTextureRect();
    const float cx = static_cast<float>(at.x) + static_cast<float>(part.width) * 0.5f;
    const float cy = static_cast<float>(at.y) + static_cast<float>(part.height) * 0.5f;
    // The scale is also used as the alpha, so the picture fades as it shrinks; the pushes are
    // popped in reverse order.
    Render::device.PushAlpha(s);
    Render::device.PushMatrix();
    // Translating to the centre, scaling and translating back scales the picture about its own
    // centre: a 100 by 60 picture at (10, 20) scales about (60, 50).
    Render::device.Translate(cx, cy, 0.0f);
    Render::device.Scale3(s, s, 1.0f);
    Render::device.Translate(-cx, -cy, 0.0f);
    DrawTexture();
    SingleTextureControl::Draw();
    Render::device.PopMatrix();
    Render::device.PopAlpha();
}

// ------------------------------------------------------------------ message picture

McStaticTextureControl::McStaticTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleTextureControl(parent, xe), MessageReceiver(xe), _message(xe), _doShow(true)
{
    if (xe != NULL) {
        Assert(xe->FindChildElement("children") == NULL);
    }
}

void McStaticTextureControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // A hidden picture, a press another control took, or a press off the picture does nothing.
    if (!_doShow || event->IsMouseCaptured() || !HitTest()) {
        return;
    }
    // The press is captured before the message is sent and the sound played, so controls after
    // this one ignore it.
    event->CaptureMouse();
    _message.Send();
    Sound::GetSoundSystem().PlaySample("beauty_take", Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

void McStaticTextureControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    MouseMoveEvent& move = *event;
    if (!_doShow || move.IsMouseHandled() || !HitTest()) {
        return;
    }
    move.SetHandled();
    // The active cursor is set only while no control holds the mouse.
    if (!move.IsMouseCaptured()) {
        move.SetActiveCursor();
    }
}

void McStaticTextureControl::Draw()
{
    if (_doShow) {
        DrawTexture();
    }
}

void McStaticTextureControl::AcceptMessage(const std::string& message)
{
    if (message == "show") {
        // Each show and hide must change the state; a repeated one is reported but still applies.
        Assert(!_doShow);
        _doShow = true;
    } else if (message == "hide") {
        Assert(_doShow);
        _doShow = false;
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

// ------------------------------------------------------------------ drag picture

McMovableTextureControl::McMovableTextureControl(const WeakPointer<Control>& parent,
                                                 const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), MessageReceiver(xe), _isMoved(false)
{
}

void McMovableTextureControl::AcceptMessage(const std::string& message)
{
    std::string argument = message;
    if (String::RemoveHead(argument, "show ")) {
        StartDrag(argument);
    } else if (String::RemoveHead(argument, "reply to ")) {
        Assert(_texture != NULL);
        Assert(_replyTo == "");
        // The reply target is set once per drag; a second one is reported.
        _replyTo = argument;
        Assert(_replyTo != "");
    } else if (message == "hide") {
        Assert(_texture != NULL);
        _texture = UsingPointer<Render::Texture>();
        _replyTo.clear();
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void McMovableTextureControl::StartDrag(const std::string& textureId)
{
    if (!Verify(textureId != "")) {
        return;
    }
    _texture = ResourceManager::GetTexture(textureId);
    // The drag starts where the pointer was last seen, which is the base for the move threshold.
    _startMousePos = GetRememberedPos();
    _isMoved = false;
    _replyTo.clear();
}

void McMovableTextureControl::EndDrag()
{
    Assert(_replyTo != "");
    // Taken first: the receiver may replace the screen, this control with it.
    const std::string replyTo = _replyTo;
    _texture = UsingPointer<Render::Texture>();
    _replyTo.clear();
    if (!replyTo.empty()) {
        MessageServer::SendMessage(replyTo, "mouse up");
    }
}

void McMovableTextureControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (_texture) {
        Assert(event->IsMouseCaptured());
    }
}

void McMovableTextureControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    if (!_texture) {
        return;
    }
    MouseMoveEvent& move = *event;
    // The control that started the drag holds the mouse; once it let go
    // there is nothing to confirm.
    if (move.IsMouseCaptured() && !move.IsCaptureConfirmed()) {
        move.ConfirmCapture();
    }
    move.SetPressedCursor();
    const Point mouse = GetRememberedPos();
    // Once the pointer has gone more than 3 units from the start, the drag counts as moved until
    // the next drag starts: from (0, 0) to (3, 3), a length of about 4.24, counts.
    if (!_isMoved && (FPoint(mouse.x, mouse.y) - FPoint(_startMousePos.x, _startMousePos.y)).GetLength() > MOVE_THRESHOLD) {
        _isMoved = true;
    }
    // A right button press that arrives as a move event ends the drag at once, whether moved or
    // not.
    if (event.IsKindOf<RightButtonDownEvent>()) {
        EndDrag();
    }
}

void McMovableTextureControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (!_texture) {
        return;
    }
    Assert(event->IsMouseCaptured());
    // A release before the drag has moved keeps the picture under the pointer, so a press and
    // release without movement does not drop it.
    if (!_isMoved) {
        return;
    }
    if (event->IsMouseCaptured()) {
        // The mouse is released here, before the reply is sent.
        event->ReleaseMouse();
    }
    EndDrag();
}

void McMovableTextureControl::Draw()
{
    if (!_texture) {
        return;
    }
    const Rect size = _texture->GetRectangle();
    const Point mouse = GetRememberedPos();
    // Integer halves put the picture's centre on the pointer, rounding down for odd sizes.
    _texture->Draw(mouse.x - size.width / 2, mouse.y - size.height / 2);
}
