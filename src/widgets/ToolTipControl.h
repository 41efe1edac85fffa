#pragma once

#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"
#include "widgets/InscribableControl.h"

#include <set>
#include <string>

// A framed block of text: the outline of the texts among its children,
// widened by the indents, framed by a nine-patch of one picture whose
// border strips keep their pixel size. The frame either hangs below and to
// the right of the mouse ("mouse-moving-down-right", placed at every mouse
// move, nothing placed before the first) or stands at the tool tip's own
// position in its parent ("parent-center-middle", "parent-center-bottom",
// "parent-right-top", placed at construction and at every mouse move).
//
// The children lie relative to the point the tool tip reports as its screen
// position, which places the texts' outline at the frame's inner corner. An
// optional "extra" control lies relative to a point of its own, which the
// two centre modes set.
//
// XML: "mode"; "texture" ("textureId"); "indent" and "fixed" ("left",
// "right", "top", "bottom", ints, all required); "children"; "extra"
// (optional, its first child element).
//
// A check of the definition that fails (no text, borders that do not fit
// the picture, a frame that does not fit the screen) would fail again at
// every mouse move: each is reported once per tool tip, or, for the tool
// tips built while a Source names them, once per name in the run.
class ToolTipControl : public InscribableConsumer {
public:
    // Names the tool tips built while it lives after what they are built
    // from (the context help's template and text), so that a broken one
    // reports each failed check once however often it is built.
    class Source {
    public:
        explicit Source(const std::string& name);
        ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;

    private:
        std::string _previous;
    };

    ToolTipControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    // The children's origin (the extra control's while that one is served).
    Point GetScreenPos() const override;

    // The bounding box of the texts' outline relative to the children's
    // origin: (minX, minY, maxX - minX, maxY - minY), truncated.
    Rect GetContentRect();
    // Placement for the three parent modes.
    void PlaceAtParent();

    // The frame as last placed: left, bottom, width, height.
    Rect GetFrame() const { return Rect(_x[0], _y[0], _x[3] - _x[0], _y[3] - _y[0]); }
    Point GetContentPos() const { return _contentPos; }
    Point GetExtraPos() const { return _extraPos; }

private:
    void ReadTexture(const WeakPointer<XmlElement>& xe);
    void ReadBorders(const XmlElement& indent, const XmlElement& fixed);
    void PlaceAtMouse(const Point& mouse);
    // The frame's split lines and the children's origin for a frame whose
    // lower left corner is (x0, y0).
    void PlaceFrame(int x0, int y0, const Rect& content, int drawingWidth, int drawingHeight);
    // Runs the call with the extra control's origin reported.
    template <class Call>
    void AtExtraOrigin(Call call);
    // Reports the failed check unless it was reported for this tool tip or
    // its source; answers whether it held.
    bool CheckOnce(bool holds, const char* expression, int line);

    std::string _mode;
    bool _isMouseMode;
    int _indentLeft;
    int _indentRight;
    int _indentTop;
    int _indentBottom;
    UsingPointer<Render::Texture> _texture;
    int _fixedLeft;
    int _fixedRight;
    int _fixedTop;
    int _fixedBottom;
    float _u[4];
    float _v[4];
    int _x[4];
    int _y[4];
    Point _contentPos;
    HardPointer<Control> _extra;
    Point _extraPos;
    // What GetScreenPos reports now.
    Point _reportedPos;
    // The name of what it was built from; empty when none was given.
    std::string _source;
    // The failed checks reported by a tool tip without a source.
    std::set<std::string> _reportedChecks;
};
