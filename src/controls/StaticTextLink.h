#pragma once

#include "render/StaticTextSpan.h"

#include <string>

// A run of rich text that reacts to the mouse and sends a message when
// clicked. It lives with the control framework, whose mouse events, cursor,
// sounds and message router it uses; the line parser of the graphics layer
// makes it through the rich-text services (RegisterRichTextServices).
//
// Attributes, all required: "normalFontName" and "activeFontName" (the
// text's font at rest and under the mouse), "receiver" and "message" (sent
// through the message server on a release over the link), "activeSound"
// (played when the mouse comes over the link) and "pressedSound" (played on
// the press, and when the held mouse comes back over the link).
//
// Under a free mouse the link lights up (active font, active cursor) and
// takes the move; a press over it captures the mouse; while captured it
// shows the pressed cursor and its active font only while the mouse is over
// it; the release frees the capture and sends the message when it happens
// over the link.
class StaticTextLink : public Render::StaticTextSpanOrLink {
public:
    StaticTextLink(const std::string& text, const std::string& attributes,
        const HardPointer<Render::TextFormat>& format);

    void MouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void MouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event, bool& inside) override;
    void Prepare(int& x) override;
    void Draw(Point& point) override;
    void AppendOutline(std::vector<FPoint>& points, Point& point) override;

    bool IsActive() const { return _currentSpan == _activeSpan; }
    bool IsMouseCapturedByThis() const { return _isMouseCapturedByThis; }

private:
    void PlaySound(const std::string& name);

    std::string _receiver;
    std::string _message;
    HardPointer<Render::StaticTextSpan> _normalSpan;
    HardPointer<Render::StaticTextSpan> _activeSpan;
    HardPointer<Render::StaticTextSpan> _currentSpan;
    bool _isMouseCapturedByThis;
    std::string _activeSound;
    std::string _pressedSound;
};

// Gives the graphics layer's rich text what it needs of the control
// framework: the links, the mouse position of move events and the template
// library. Part of RegisterControlCoreClasses.
void RegisterRichTextServices();
