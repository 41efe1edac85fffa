#pragma once

#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"

// A container whose children reach the mouse only inside a mask: outside
// it a move reaches them marked handled and a press marked captured, so
// that they ignore both (the marks are taken back for the controls after
// the mask). Drawing and updates are not limited.
class CommonChildrenMaskControl : public FixedChildrenListControl, public MousePosRememberer {
public:
    using FixedChildrenListControl::FixedChildrenListControl;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;

    // Whether the remembered mouse position lies in the mask.
    virtual bool IsMouseInMask() const = 0;
};

// The mask is a rectangle: "mask" ("x", "y", "width", "height") from the
// control's position; its right and top edges are outside.
class RectangleChildrenMaskControl : public CommonChildrenMaskControl {
public:
    RectangleChildrenMaskControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    bool IsMouseInMask() const override;

private:
    Rect _mask;
};

// The mask is the transparent pixels of a picture: "mask" ("textureId"),
// its bottom left at the control's position. Its opaque pixels and
// everything outside it are closed.
class TextureChildrenMaskControl : public CommonChildrenMaskControl {
public:
    TextureChildrenMaskControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    bool IsMouseInMask() const override;

private:
    UsingPointer<Render::Texture> _mask;
};
