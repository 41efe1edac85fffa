#pragma once

#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"

// A picture from a texture resource with its children over it: a part of
// the texture stretched over the control's rectangle. The base of the
// picture controls; on its own it only passes events to its children and
// draws them.
//
// XML: "texture" ("textureId"; optional "tx", "ty", "tw", "th": the shown
// part in texels from the picture's bottom left, the whole picture when
// absent), optional "size" ("width", "height": the drawn size, else the
// shown part's size), optional "centerPosition" ("x", "y": the control's
// centre in its parent, in place of "position"), and "position" and
// "children" as every list of children.
class SingleTextureControl : public FixedChildrenListControl, public MousePosRememberer {
public:
    SingleTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    // The shown part in texels.
    Rect GetTextureRect() const;
    // The shown part over the control's rectangle at its screen position.
    void DrawTexture();
    // Whether the pixel of the shown part under the remembered mouse is
    // opaque (the picture's own pixels: the size stretches only the drawing).
    bool HitTest() const;
    // Whether that pixel is transparent (false outside the picture).
    bool IsTransparentUnderMouse() const;

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }

protected:
    Point GetPixelUnderMouse() const;

    UsingPointer<Render::Texture> _texture;
    int _width;
    int _height;
    float _tx;
    float _ty;
    float _tw;
    float _th;
};
