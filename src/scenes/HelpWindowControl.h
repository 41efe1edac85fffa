#pragma once

#include "Utilites/Point.h"
#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "render/Texture.h"

#include <vector>

// A framed bubble that explains a screen: a box of "width" x "height"
// centred on its position, an optional text in it ("text": "resourceName",
// "fontName" default "White_14") and any number of arrows ("arrow" with
// "point" children "x", "y"). An arrow's first point is its tip; the points
// are joined by horizontal and vertical lines, and from the last one the
// arrow runs straight into the nearest side of the bubble, where the frame
// opens in a notch. Every turn is a right angle. The arrows' points lie in
// the frame of the bubble's parent, as its position does. The bubble takes
// no input.
//
// Everything is cut from the picture "help_window": a corner, an edge, the
// fill, the notch, and the arrow's head, shaft and bend.
class HelpWindowControl : public MouseTransparentControl {
public:
    enum class Side { NONE, LEFT, RIGHT, TOP, BOTTOM };

    // A part of the picture: u from .. to, v from .. to.
    struct Piece {
        float u1, u2, v1, v2;
        Piece UFlipped() const { return Piece{u2, u1, v1, v2}; }
        Piece VFlipped() const { return Piece{u1, u2, v2, v1}; }
    };

    // What an arrow is drawn of: its head from its tip to the shaft's
    // start, the straight shafts, and 8 x 8 bends centred on the corners
    // (mirrored so that their arms point toward the shafts they join).
    struct ArrowPart {
        enum Kind { HEAD, SHAFT, BEND } kind;
        Point from;
        Point to;
        bool uFlipped;
        bool vFlipped;
    };

    HelpWindowControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float) override {}

    // The lines of each arrow, from the tip to the frame, every bend cut
    // by 4 on both arms.
    const std::vector<std::vector<Point>>& GetArrows() const { return _arrows; }
    // The side the last arrow leaves through, and its notch, in the
    // bubble's frame (for the left and right sides turned by 90 degrees).
    Side GetNotchSide() const { return _notchSide; }
    Rect GetNotchRect() const { return _notchRect; }
    std::vector<ArrowPart> GetArrowParts() const;
    WeakPointer<Control> GetText() const { return _text; }

private:
    static std::vector<ArrowPart> PartsOf(const std::vector<Point>& path);
    void ReadArrow(const WeakPointer<XmlElement>& arrowXml);
    bool FindSide(const Point& posBack, Side& side, Point& end, Rect& notch) const;
    void ReadText(const WeakPointer<XmlElement>& textXml);

    void DrawFrame() const;
    void DrawHorizontalEdge(int y, const Piece& edge, const Piece& notch, bool hasNotch) const;
    void DrawVerticalEdge(int y, const Piece& edge, const Piece& notch, bool hasNotch) const;
    void DrawPiece(const Rect& rect, const Piece& piece) const;
    void DrawPiece(int x, int y, int width, int height, const Piece& piece) const;
    void DrawArrows() const;
    void DrawSegment(const Point& a, const Point& b, const Piece& piece, int thickness) const;

    UsingPointer<Render::Texture> _texture;
    int _width;
    int _height;
    std::vector<std::vector<Point>> _arrows;
    Side _notchSide;
    Rect _notchRect;
    HardPointer<Control> _text;
};
