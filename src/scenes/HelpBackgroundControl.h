#pragma once

#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"

#include <vector>

// Darkness over the whole screen (800 x 600 from the control's position)
// with holes through which the screen beneath shows and alone takes the
// mouse: elsewhere presses are captured and moves marked handled.
//
// XML: any number of "hole" elements ("show" false: ignored). A
// rectangular hole: "x", "y", "width", "height"; its edge fades from black
// to clear over 8 units inward. A texture hole: "texture" (an id), "x",
// "y" (0 when absent), "flipX" (mirrored left to right); the picture is
// drawn there and its transparent pixels are the hole.
class HelpBackgroundControl : public Control, public MousePosRememberer {
public:
    HelpBackgroundControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float) override {}

    // Whether the remembered mouse position lies in a hole.
    bool IsInHole() const;
    // The dark rectangles left, relative to the control.
    const std::vector<Rect>& GetDarkArea() const { return _darkArea; }
    bool IsMouseCapturedByThis() const { return _isMouseCapturedByThis; }

    // The parts of the rectangles outside the cut, none of them empty.
    static std::vector<Rect> SubtractRect(const std::vector<Rect>& rects, const Rect& cut);

private:
    struct TextureHole {
        UsingPointer<Render::Texture> texture;
        int x;
        int y;
        bool flipX;
    };

    void ReadHole(const WeakPointer<XmlElement>& holeXml);
    void DrawSoftBorder(const Rect& hole) const;

    std::vector<Rect> _darkArea;
    std::vector<Rect> _rectHoles;
    std::vector<TextureHole> _textureHoles;
    bool _isMouseCapturedByThis;
};
