/*
 * A clickable link inside rich text. It is built from an attribute string and draws through one of
 * two spans that differ only in font, switching between them as the mouse moves. It plays a sound
 * on entering and pressing, and sends its message to its receiver when a press made on it is
 * released. RegisterRichTextServices gives the render layer callbacks to create these links, read
 * the mouse position and fetch templates.
 */
#include "controls/StaticTextLink.h"

#include "Utilites/Assert.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RichTextServices.h"

#include <map>

using Render::StaticTextSpan;
using Render::TextFormat;

namespace {

// The required attribute, taken out of the map; "" after the report when it
// is missing.
std::string TakeRequired(std::map<std::string, std::string>& map, const char* name)
{
    // Each found attribute is erased, so whatever is left after the six lookups is unknown.
    auto i = map.find(name);
    if (!Verify(i != map.end())) {
        return std::string();
    }
    std::string value = i->second;
    map.erase(i);
    return value;
}

} // namespace

StaticTextLink::StaticTextLink(const std::string& text, const std::string& attributes,
    const HardPointer<TextFormat>& format)
    : StaticTextSpanOrLink(text), _isMouseCapturedByThis(false)
{
    std::map<std::string, std::string> map = ParseAttributes(attributes);
    const std::string normalFontName = TakeRequired(map, "normalFontName");
    const std::string activeFontName = TakeRequired(map, "activeFontName");
    _receiver = TakeRequired(map, "receiver");
    _message = TakeRequired(map, "message");
    _activeSound = TakeRequired(map, "activeSound");
    _pressedSound = TakeRequired(map, "pressedSound");
    // Only the first leftover in key order is named: with "color" and "size" both left, the report
    // names 'color'.
    if (!map.empty()) {
        ReportError("Unknown attribute '" + map.begin()->first + "' of a text link");
    }
    _normalSpan = HardPointer<StaticTextSpan>(new StaticTextSpan(text, "", format->WithFont(normalFontName)));
    _activeSpan = HardPointer<StaticTextSpan>(new StaticTextSpan(text, "", format->WithFont(activeFontName)));
    _currentSpan = _normalSpan;
}

void StaticTextLink::PlaySound(const std::string& name)
{
    Sound::GetSoundSystem().PlaySample(name, Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

void StaticTextLink::MouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // A press is taken only when no other control holds the capture and IsActive() answers true;
    // the pressed sound marks it.
    Assert(!_isMouseCapturedByThis);
    if (!event->IsMouseCaptured() && IsActive()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
        PlaySound(_pressedSound);
    }
}

void StaticTextLink::MouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (!event->IsMouseCaptured()) {
        // A capture the event does not know of is let go after the report.
        Assert(!_isMouseCapturedByThis);
        _isMouseCapturedByThis = false;
        return;
    }
    if (!_isMouseCapturedByThis) {
        return;
    }
    // The capture is released before the message goes out, and the message is sent only when
    // IsActive() still answers true at release.
    event->ReleaseMouse();
    _isMouseCapturedByThis = false;
    if (IsActive()) {
        MessageServer::SendMessage(_receiver, _message);
    }
}

void StaticTextLink::MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event, bool& inside)
{
    _currentSpan->MouseMove(point, event, inside);
    // Read before the span switch, so a sound plays only when this move turns the link active.
    // Returning inside while pressed plays the pressed sound, and entering unpressed plays the
    // active sound.
    const bool wasNormal = !IsActive();
    MouseMoveEvent& move = *event;
    if (move.IsMouseCaptured() && _isMouseCapturedByThis) {
        move.ConfirmCapture();
        if (inside) {
            move.SetPressedCursor();
        }
        _currentSpan = inside ? _activeSpan : _normalSpan;
    } else if (move.IsMouseCaptured()) {
        // Another control holds the capture: the move is marked handled when inside, so the link
        // stays normal.
        if (!move.IsMouseHandled() && inside) {
            move.SetHandled();
        }
        _currentSpan = _normalSpan;
    } else {
        Assert(!_isMouseCapturedByThis);
        _isMouseCapturedByThis = false;
        if (!move.IsMouseHandled() && inside) {
            move.SetHandled();
            move.SetActiveCursor();
            _currentSpan = _activeSpan;
        } else {
            _currentSpan = _normalSpan;
        }
    }
    if (wasNormal && IsActive()) {
        PlaySound(_isMouseCapturedByThis ? _pressedSound : _activeSound);
    }
}

void StaticTextLink::Prepare(int& x) { _currentSpan->Prepare(x); }

void StaticTextLink::Draw(Point& point) { _currentSpan->Draw(point); }

void StaticTextLink::AppendOutline(std::vector<FPoint>& points, Point& point)
{
    _currentSpan->AppendOutline(points, point);
}

void RegisterRichTextServices()
{
    Render::RichTextServices services;
    services.mousePosition = [](const WeakPointer<MouseMoveEvent>& event) { return event->GetMousePos(); };
    services.createLink = [](const std::string& text, const std::string& attributes,
                              const HardPointer<TextFormat>& format) {
        // Each link the render layer creates gets its own StaticTextLink, built from the raw
        // attribute string.
        return HardPointer<Render::StaticTextSpanOrLink>(new StaticTextLink(text, attributes, format));
    };
    services.getTemplate = &TemplateLib::GetTemplate;
    Render::SetRichTextServices(services);
}
