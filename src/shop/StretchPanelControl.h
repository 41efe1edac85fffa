#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "controls/Control.h"
#include "controls/MousePosRememberer.h"
#include "shop/CountingMoney.h"

#include <memory>
#include <string>

namespace Render {
class TextureMesh;
}

// One text line of a stretch panel: fixed at construction, printed in its
// font with its alignment; "col" and "width" say which mesh columns it
// widens and how much room it has. Without an element (its reader named it
// missing) the line has no font, no width and draws nothing.
struct StretchPanelLine {
    explicit StretchPanelLine(const WeakPointer<XmlElement>& xe);

    void Draw() const;
    int GetTextWidth() const;

    int x = 0;
    int y = 0;
    int col = 0;
    int width = 0;
    int align = 0;
    std::string font;
    std::string text;
};

// A picture panel with a caption and the player's counting money that widens
// itself once, when built, so that both fit: the picture is a mesh whose
// columns from a chosen one onwards are pushed right by the missing width,
// and the panel moves left by as much, so its right edge stays put. It
// swallows clicks on its opaque pixels; in developer mode ("temp:dev") a
// click tells the game script "Main screen or shop money pressed".
//
// XML: "texture" ("textureId", "div" columns), "text" ("x", "y", "col",
// "width", "font", "id" or "variable", "align") and "invisibleText" (the
// money line: "x", "y", "col", "width", "options", "CountingFlare").
class StretchPanelControl : public Control, public MousePosRememberer {
public:
    // The money line; without an element, or without its "options", it
    // shows nothing and has no width.
    class Money {
    public:
        explicit Money(const WeakPointer<XmlElement>& xe);

        void Update(float dt);
        void Draw(const Point& origin);
        int GetTextWidth() const;

        int x = 0;
        int y = 0;
        int col = 0;
        int width = 0;

    private:
        HardPointer<ReadVariable<int>> _variable;
        std::string _font;
        std::unique_ptr<CountingMoney> _money;
    };

    StretchPanelControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~StretchPanelControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    // Adds d to the x of every node in the columns from firstColumn on.
    static void ShiftMeshColumns(Render::TextureMesh& mesh, int d, int firstColumn);

    bool HitTest() const;
    const StretchPanelLine& GetText() const { return _text; }
    const Money& GetMoney() const { return *_money; }
    // Null when the panel has no picture.
    Render::TextureMesh* GetMesh() const { return _mesh.get(); }

private:
    void ReadMesh(const WeakPointer<XmlElement>& texture);
    void Stretch();
    void ShiftColumns(int d, int firstColumn);

    bool _isMouseCapturedByThis = false;
    StretchPanelLine _text;
    std::unique_ptr<Money> _money;
    std::unique_ptr<Render::TextureMesh> _mesh;
};
