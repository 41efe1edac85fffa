#pragma once

#include "controls/MessageReceiver.h"
#include "widgets/PictureMouseCatch.h"
#include "widgets/SingleTextureControl.h"

#include <string>

// A picture under its children that swallows presses and hovering over its
// opaque pixels, so that nothing behind it sees them.
class StaticTextureControl : public SingleTextureControl {
public:
    using SingleTextureControl::SingleTextureControl;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;

    bool IsMouseCapturedByThis() const { return _catch.IsMouseCapturedByThis(); }

private:
    PictureMouseCatch _catch;
};

// A picture the player drags with the mouse: pressed on an opaque pixel it
// follows the mouse until a release after a movement (a click without
// movement picks it up; the first release after a move puts it down).
class MovableTextureControl : public SingleTextureControl {
public:
    MovableTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;

    bool IsInDragging() const { return _isInDragging; }

private:
    bool _isInDragging;
    Point _dragOffset;
    Point _dragStartMousePos;
    bool _isMoved;
};

// A picture chosen at run time: "switch texture to " + id shows that
// texture at its own size under the children; without one only the children
// are drawn and the mouse is never caught.
class SwitchingTextureControl : public FixedChildrenListControl, public MousePosRememberer, public MessageReceiver {
public:
    SwitchingTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    // Other texts are ignored without a report.
    void AcceptMessage(const std::string& message) override;

    bool HitTest() const;
    const UsingPointer<Render::Texture>& GetTexture() const { return _texture; }
    bool IsMouseCapturedByThis() const { return _catch.IsMouseCapturedByThis(); }

private:
    UsingPointer<Render::Texture> _texture;
    PictureMouseCatch _catch;
};
