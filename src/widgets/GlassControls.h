#pragma once

#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"
#include "widgets/MessageButtonControl.h"

#include <string>

// Invisible layers put in front of other controls (before them in a list)
// to keep input away from them. None draws anything.

// Takes every press, move, key and character that reaches it, so that
// nothing behind it reacts: a modal layer. It holds the capture from a press
// it took to the release.
class ZGlassControl : public Control {
public:
    ZGlassControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    // Keys and characters are marked handled through the events' own marks.
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override {}
    void Update(float) override {}

    // A free move not handled yet; marked handled here.
    virtual void CatchMouseMove(const WeakPointer<MouseMoveEvent>& event);

    bool IsMouseCapturedByThis() const { return _isMouseCapturedByThis; }

private:
    bool _isMouseCapturedByThis;
};

// A glass with holes: where its "texture" ("textureId") is transparent,
// presses and moves pass through; keys and characters are caught
// everywhere.
class MaskZGlassControl : public ZGlassControl, public MousePosRememberer {
public:
    MaskZGlassControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void CatchMouseMove(const WeakPointer<MouseMoveEvent>& event) override;

private:
    bool IsInHole() const;

    UsingPointer<Render::Texture> _mask;
};

// A glass that also sends its "message" ("value" to "receiver") for every
// press and every key that reaches it: a click or a key anywhere goes on.
class MessageZGlassControl : public ZGlassControl {
public:
    MessageZGlassControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;

protected:
    ButtonMessage _message;
};

// As the message glass, and the message goes also when the mouse moved more
// than about 55 units since the previous move event: the tree repeats the
// mouse position every frame, so only a fast movement does it.
class MessageMoveZGlassControl : public MessageZGlassControl, public MousePosRememberer {
public:
    MessageMoveZGlassControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;

private:
    Point _previousPos;
};

// Sends its "message" for every press, whoever takes it, and for every key
// not handled yet (which it then marks handled); presses pass through.
class MessageTransparentControl : public MouseTransparentControl {
public:
    MessageTransparentControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override {}
    void Update(float) override {}

private:
    ButtonMessage _message;
};
