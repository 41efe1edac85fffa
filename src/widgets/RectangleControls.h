#pragma once

#include "Utilites/Color.h"
#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"
#include "render/TextureMesh.h"
#include "widgets/PictureMouseCatch.h"

#include <memory>
#include <vector>

namespace Render {
class RectangleTexture;
} // namespace Render

// A flat rectangle of one colour under its children; inside it, it takes
// presses and hovering as an opaque picture does. XML: "rectangle"
// ("width", "height", both above 0), "color" ("value", "#RRGGBB" or
// "#RRGGBBAA").
class ColorRectangleControl : public FixedChildrenListControl, public MousePosRememberer {
public:
    ColorRectangleControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;

    bool IsMouseCapturedByThis() const { return _catch.IsMouseCapturedByThis(); }

private:
    bool IsMouseInside() const;

    Rect _rect;
    Color _color;
    PictureMouseCatch _catch;
};

// A picture cut into 3 x 3 parts stretched to "width" x "height": the
// corners keep their size, the edges stretch along and the middle both ways.
// It ignores the mouse. XML: "texture" ("textureId").
class BorderControl : public MouseTransparentControl {
public:
    BorderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float) override {}

    const Render::TextureMesh* GetMesh() const { return _mesh ? _mesh.Get() : nullptr; }

private:
    HardPointer<Render::TextureMesh> _mesh;
};

// Rectangles that swallow free mouse moves, optionally drawn in the current
// colour ("drawRect" "true"). The first "rect" child and every element after
// it is a rectangle ("x", "y", 0 when absent; "width", "height").
class InvisibleControl : public Control {
public:
    InvisibleControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float) override {}

    const std::vector<Rect>& GetRects() const { return _rects; }

private:
    std::vector<Rect> _rects;
    bool _drawRect;
};

// A picture file drawn with an explicit window of texture coordinates. XML,
// all on "texture": "path" (the file), "width" and "height" (the drawn size,
// by default the picture's own), "wStart", "wEnd", "hStart", "hEnd" (the
// window; by default the picture without the padding its texture may have).
class RectangleTextureControl : public MouseTransparentControl {
public:
    RectangleTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    // Gives the picture back to the device.
    ~RectangleTextureControl() override;

    void Draw() override;
    void Update(float) override {}

    float GetWEnd() const { return _wEnd; }
    float GetHEnd() const { return _hEnd; }

private:
    std::unique_ptr<Render::RectangleTexture> _picture;
    Rect _rect;
    float _wStart;
    float _wEnd;
    float _hStart;
    float _hEnd;
};
