#pragma once

#include "controls/FixedChildrenListControl.h"
#include "controls/MousePosRememberer.h"
#include "widgets/PictureMouseCatch.h"
#include "widgets/SingleTextureControl.h"

// A window: its children are drawn clipped to "width" x "height" at its
// position and reach the mouse only inside it. Outside, a move reaches them
// marked handled and a press marked captured, so that they ignore both (the
// marks are taken back for the controls after the window).
class RectangleFrameControl : public FixedChildrenListControl, public MousePosRememberer {
public:
    RectangleFrameControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;

private:
    bool IsMouseInside() const;

    int _width;
    int _height;
};

// A picture frame over its children: they are drawn clipped to the picture
// and the picture over them, and they reach the mouse only through the
// picture's transparent pixels. The frame's opaque pixels take presses and
// hovering as a picture does.
class TextureFrameControl : public SingleTextureControl {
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
