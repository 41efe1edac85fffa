/*
 * Reads a help bubble from XML (its size, its arrows and an optional text) and draws it from
 * pieces of one texture. Each arrow's points become a path: the tip, the head's end, a pair of
 * points around each corner cut back by BEND_CUT, and the point on the frame that FindSide picks.
 * PartsOf splits a path into head, shaft and bend parts, both to check it when it is read and to
 * draw it. The frame is drawn with its origin at the bubble's corner of least x and y, and the
 * left and right strips are drawn after a quarter turn. The notch of the last accepted arrow opens
 * the frame on its side, and the arrows are drawn in the parent's frame.
 */
#include "scenes/HelpWindowControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Vec3.h"
#include "controls/ControlFactory.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cstdlib>

namespace {

using Piece = HelpWindowControl::Piece;

// Texture coordinates in "help_window" as u1, u2, v1, v2, fractions of the picture.
const Piece ARROW_HEAD{0.28125f, 0.65625f, 0.25f, 0.75f};
const Piece NOTCH{0.71875f, 0.84375f, 0.03125f, 0.53125f};
const Piece SHAFT{0.875f, 0.96875f, 0.75f, 1.0f};
const Piece BEND{0.71875f, 0.84375f, 0.71875f, 0.96875f};
const Piece FILL{0.046875f, 0.078125f, 0.625f, 0.6875f};
const Piece EDGE{0.875f, 0.96875f, 0.03125f, 0.53125f};
const Piece CORNER{0.015625f, 0.265625f, 0.25f, 0.75f};

// The frame's border strips and corners.
const int BORDER = 16;
// The width of the opening in the frame, centred on the point where the arrow meets it.
const int NOTCH_WIDTH = 8;
// An arrow's last point keeps at least this distance from the bubble.
const int CLEARANCE = 25;
// The head runs this far along the arrow from the tip; the thicknesses are measured across the
// arrow.
const int HEAD_LENGTH = 24;
const int HEAD_THICKNESS = 16;
const int SHAFT_THICKNESS = 8;
// Each bend is cut by this much on both arms and covered by a bend piece
// twice as wide.
const int BEND_CUT = 4;

// Steps from `from` by the distance toward `to`. Example: Toward(10, 50, 24) = 34 and Toward(10,
// 0, 24) = -14. Equal values also step down: Toward(10, 10, 24) = -14.
int Toward(int from, int to, int distance) { return from + (to > from ? distance : -distance); }

// Rotates 90 degrees about z, so that a strip drawn along x runs along y.
void TurnQuarter() { Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), 90.0f); }

} // namespace

HelpWindowControl::HelpWindowControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _width(0), _height(0), _notchSide(Side::NONE)
{
    // Without XML the bubble has no size and no texture, so Draw draws nothing.
    if (!Verify(xe != NULL)) {
        return;
    }
    _texture = ResourceManager::GetTexture("help_window");
    // The size must be read before the arrows, because FindSide measures against it.
    _width = xe->GetIntAttribute("width");
    _height = xe->GetIntAttribute("height");
    for (WeakPointer<XmlElement> arrow = xe->FindChildElement("arrow"); arrow != NULL;
         arrow = arrow->FindNextElement("arrow")) {
        ReadArrow(arrow);
    }
    // Only the first "text" element is used.
    if (WeakPointer<XmlElement> text = xe->FindChildElement("text")) {
        ReadText(text);
    }
}

// An arrow that breaks a rule is reported and left out: drawn, it would
// report a crooked segment every frame.
void HelpWindowControl::ReadArrow(const WeakPointer<XmlElement>& arrowXml)
{
    std::vector<Point> points;
    for (WeakPointer<XmlElement> point = arrowXml->FindChildElement("point"); point != NULL;
         point = point->FindNextElement("point")) {
        points.push_back(Point(point->GetIntAttributeOr("x", 0), point->GetIntAttributeOr("y", 0)));
        // Each point must share x or y with the one before it. The first point that breaks this
        // rule rejects the whole arrow.
        if (!(points.size() == 1 || points[points.size() - 1].x == points[points.size() - 2].x ||
                points[points.size() - 1].y == points[points.size() - 2].y)) {
            AssertionFailed("Assertion failed",
                "points.size() == 1 || points[points.size()-1].x == points[points.size()-2].x || "
                "points[points.size()-1].y == points[points.size()-2].y",
                __FILE__, __LINE__);
            return;
        }
    }
    if (points.empty()) {
        ReportError("HelpWindowControl: an \"arrow\" without \"point\" is left out");
        return;
    }
    Side side = Side::NONE;
    Point end;
    Rect notch;
    // FindSide also reports its own rejections.
    if (!FindSide(points.back(), side, end, notch)) {
        return;
    }

    std::vector<Point> path{points[0]};
    // The head points toward the second point, or toward the frame when there is only one point.
    // Example: tip (100, 50) and next point (100, 200) give a head end of (100, 74).
    const Point& first = points.size() > 1 ? points[1] : end;
    Point head = points[0];
    if (head.x == first.x) {
        head.y = Toward(head.y, first.y, HEAD_LENGTH);
    } else {
        head.x = Toward(head.x, first.x, HEAD_LENGTH);
    }
    path.push_back(head);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Point corner = points[k];
        // The arm arriving at the corner runs along y when the corner shares x with the last path
        // point. That arm is then cut along y and the outgoing arm along x. Example: previous
        // (100, 74), corner (100, 200), following (300, 200) give in = (100, 196) and out = (104,
        // 200).
        const bool isAlongY = corner.x == path.back().x;
        const Point& following = k + 1 < points.size() ? points[k + 1] : end;
        Point in = corner;
        Point out = corner;
        if (isAlongY) {
            in.y = Toward(corner.y, path.back().y, BEND_CUT);
            out.x = Toward(corner.x, following.x, BEND_CUT);
        } else {
            in.x = Toward(corner.x, path.back().x, BEND_CUT);
            out.y = Toward(corner.y, following.y, BEND_CUT);
        }
        path.push_back(in);
        path.push_back(out);
    }
    path.push_back(end);
    // The straight pieces the arrow is drawn of; a bend piece covers the
    // cut between them.
    for (const ArrowPart& part : PartsOf(path)) {
        const Point& p1 = part.from;
        const Point& p2 = part.to;
        if (part.kind != ArrowPart::BEND && !(p1.x == p2.x || p1.y == p2.y)) {
            AssertionFailed("Assertion failed", "p1.x == p2.x || p1.y == p2.y", __FILE__, __LINE__);
            return;
        }
    }
    _arrows.push_back(path);
    // Each accepted arrow overwrites the side and the notch, so only the last accepted arrow opens
    // the frame.
    _notchSide = side;
    _notchRect = notch;
}

// The side the arrow's last point leaves the bubble through, the point on
// the frame it runs to, and the notch there; false (reported) when the
// point lies too near the bubble.
bool HelpWindowControl::FindSide(const Point& posBack, Side& side, Point& end, Rect& notch) const
{
    const Point pos = GetPosition();
    const int width = _width;
    const int height = _height;
    const int w_2 = width / 2;
    const int h_2 = height / 2;
    // Rejects an end point inside the bubble's box grown by 25 on every side. Example: a 200 x 100
    // bubble at (400, 300) gives the box (275, 225, 250, 150).
    if (Rect(pos.x - 25 - w_2, pos.y - 25 - h_2, width + 50, height + 50).Contains(posBack.x, posBack.y)) {
        AssertionFailed("Assertion failed",
            "!Rect(pos.x-25-w_2,pos.y-25-h_2,width+50,height+50).DoesContain(posBack)", __FILE__, __LINE__);
        return false;
    }
    const Point dp(pos.x - posBack.x, pos.y - posBack.y);
    // The end point must lie within the bubble's span, shrunk by 16 at both ends, on at least one
    // axis, so the notch stays clear of the corners. Example: a width of 200 needs |dx| < 84.
    if (!(std::abs(dp.y) < h_2 - 16 || std::abs(dp.x) < w_2 - 16)) {
        AssertionFailed("Assertion failed", "abs(dp.y) < h_2-16 || abs(dp.x) < w_2-16", __FILE__, __LINE__);
        return false;
    }
    const int left = pos.x - w_2;
    const int bottom = pos.y - h_2;
    // The sides are tried in this order: bottom, top, left, right.
    if (posBack.y < bottom - CLEARANCE) {
        side = Side::BOTTOM;
        end = Point(posBack.x, bottom);
        // The notch x is measured from the bubble's left edge and centred on the arrow. Example:
        // left 300 and an arrow at x 380 give a notch over 76..84.
        notch = Rect(posBack.x - left - NOTCH_WIDTH / 2, 0, NOTCH_WIDTH, BORDER);
    } else if (posBack.y > pos.y + h_2 + CLEARANCE) {
        side = Side::TOP;
        end = Point(posBack.x, pos.y + h_2);
        notch = Rect(posBack.x - left - NOTCH_WIDTH / 2, height - BORDER, NOTCH_WIDTH, BORDER);
    } else if (posBack.x < left - CLEARANCE) {
        side = Side::LEFT;
        end = Point(left, posBack.y);
        // Left and right notches are stored in the turned frame: x runs up from the bubble's
        // bottom, and y is where DrawFrame places that strip (-BORDER on the left, -width on the
        // right).
        notch = Rect(posBack.y - bottom - NOTCH_WIDTH / 2, -BORDER, NOTCH_WIDTH, BORDER);
    } else if (posBack.x > pos.x + w_2 + CLEARANCE) {
        side = Side::RIGHT;
        end = Point(pos.x + w_2, posBack.y);
        notch = Rect(posBack.y - bottom - NOTCH_WIDTH / 2, -width, NOTCH_WIDTH, BORDER);
    } else {
        // Exactly 25 above or right of the bubble: outside its grown box
        // (whose far edges are open) but on no side.
        ReportError("HelpWindowControl: an arrow ends on no side of its bubble");
        return false;
    }
    return true;
}

void HelpWindowControl::ReadText(const WeakPointer<XmlElement>& textXml)
{
    // The text is a generated StaticTextControl with a single div that carries the font and the
    // resource. It is made by the factory with this bubble as its parent.
    HardPointer<XmlElement> control(new XmlElement("StaticTextControl"));
    control->SetAttribute("valign", "true");
    HardPointer<XmlElement> div(new XmlElement("div"));
    div->SetAttribute("fontName", textXml->GetStringAttributeOr("fontName", "White_14"));
    div->SetAttribute("resourceName", textXml->GetAttributeValue("resourceName"));
    control->AppendChild(div);
    _text = ControlFactory::CreateControl(WeakPointer<Control>(this), control);
}

// ------------------------------------------------------------------ drawing

std::vector<HelpWindowControl::ArrowPart> HelpWindowControl::GetArrowParts() const
{
    std::vector<ArrowPart> parts;
    // With no accepted arrow there are no parts.
    if (_notchSide == Side::NONE) {
        return parts;
    }
    for (const std::vector<Point>& path : _arrows) {
        const std::vector<ArrowPart> arrow = PartsOf(path);
        parts.insert(parts.end(), arrow.begin(), arrow.end());
    }
    return parts;
}

// The head from the tip; then, from the head's end on, a shaft to the next
// point and, where a point follows, the bend between them.
std::vector<HelpWindowControl::ArrowPart> HelpWindowControl::PartsOf(const std::vector<Point>& path)
{
    // path[j] to path[k] is a shaft, and path[m] starts the shaft after the next bend. Example:
    // tip, head end, in, out, end gives HEAD 0 to 1, SHAFT 1 to 2, BEND, SHAFT 3 to 4. A path of
    // one point (tip, head end, end) gives HEAD and one SHAFT.
    std::vector<ArrowPart> parts{ArrowPart{ArrowPart::HEAD, path[0], path[1], false, false}};
    std::size_t j = 1, k = 2, m = 3;
    while (k < path.size()) {
        parts.push_back(ArrowPart{ArrowPart::SHAFT, path[j], path[k], false, false});
        if (m >= path.size()) {
            ++j, ++k, ++m;
            continue;
        }
        const Point& pk = path[k];
        const Point& pm = path[m];
        // Restores the uncut corner from the two cut points. Example: in (100, 196) and out (104,
        // 200) give c = (100, 200).
        const Point c = path[j].x == pk.x ? Point(pk.x, pm.y) : Point(pm.x, pk.y);
        // A flag is set when either arm reaches toward greater x (u) or lesser y (v). In the
        // example above, both flags are set.
        const bool uFlipped = pk.x > c.x || pm.x > c.x;
        const bool vFlipped = pk.y < c.y || pm.y < c.y;
        parts.push_back(ArrowPart{ArrowPart::BEND, c, c, uFlipped, vFlipped});
        j += 2, k += 2, m += 2;
    }
    return parts;
}

void HelpWindowControl::Draw()
{
    if (_texture == NULL) {
        return;
    }
    // The bubble's corner of least x and y, since its position is its centre.
    const Point corner = GetScreenPos() - Point(_width / 2, _height / 2);
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(corner.x), static_cast<float>(corner.y));
    DrawFrame();
    Render::device.PopMatrix();
    // Arrows are drawn over the frame, and the text last, over both.
    DrawArrows();
    if (_text != NULL) {
        _text->Draw();
    }
}

void HelpWindowControl::DrawFrame() const
{
    const int w = _width;
    const int h = _height;
    DrawHorizontalEdge(0, EDGE, NOTCH, _notchSide == Side::BOTTOM);
    // The top strip uses the bottom strip's pieces mirrored in v.
    DrawHorizontalEdge(h - BORDER, EDGE.VFlipped(), NOTCH.VFlipped(), _notchSide == Side::TOP);
    Render::device.PushMatrix();
    TurnQuarter();
    // After the quarter turn, a strip at y = -BORDER lies along the left side and one at y = -w
    // along the right side.
    DrawVerticalEdge(-BORDER, EDGE.VFlipped(), NOTCH.VFlipped(), _notchSide == Side::LEFT);
    DrawVerticalEdge(-w, EDGE, NOTCH, _notchSide == Side::RIGHT);
    Render::device.PopMatrix();
    DrawPiece(0, 0, BORDER, BORDER, CORNER.UFlipped());
    DrawPiece(0, h - BORDER, BORDER, BORDER, CORNER.UFlipped().VFlipped());
    DrawPiece(w - BORDER, 0, BORDER, BORDER, CORNER);
    DrawPiece(w - BORDER, h - BORDER, BORDER, BORDER, CORNER.VFlipped());
    // The fill covers everything inside the border.
    DrawPiece(BORDER, BORDER, w - 2 * BORDER, h - 2 * BORDER, FILL);
}

// The bottom or top strip, split around the notch on that side.
void HelpWindowControl::DrawHorizontalEdge(int y, const Piece& edge, const Piece& notch, bool hasNotch) const
{
    if (!hasNotch) {
        DrawPiece(BORDER, y, _width - 2 * BORDER, BORDER, edge);
        return;
    }
    // Example: width 200 and notch x 76 give edge 16..76, the notch 76..84, and edge 84..184.
    const int nx = _notchRect.x;
    DrawPiece(nx, y, NOTCH_WIDTH, BORDER, notch);
    DrawPiece(BORDER, y, nx - BORDER, BORDER, edge);
    DrawPiece(nx + NOTCH_WIDTH, y, _width - nx - NOTCH_WIDTH - BORDER, BORDER, edge);
}

// The left or right strip in the turned frame: x runs up the bubble.
void HelpWindowControl::DrawVerticalEdge(int y, const Piece& edge, const Piece& notch, bool hasNotch) const
{
    if (!hasNotch) {
        DrawPiece(BORDER, y, _height - 2 * BORDER, BORDER, edge);
        return;
    }
    const int nx = _notchRect.x;
    DrawPiece(nx, y, NOTCH_WIDTH, BORDER, notch);
    DrawPiece(BORDER, y, nx - BORDER, BORDER, edge);
    DrawPiece(nx + NOTCH_WIDTH, y, _height - nx - NOTCH_WIDTH - BORDER, BORDER, edge);
}

// A piece that would have no area (a bubble smaller than its frame, a notch
// in a corner) is left out.
void HelpWindowControl::DrawPiece(int x, int y, int width, int height, const Piece& piece) const
{
    if (width > 0 && height > 0) {
        DrawPiece(Rect(x, y, width, height), piece);
    }
}

void HelpWindowControl::DrawPiece(const Rect& rect, const Piece& piece) const
{
    _texture->DrawRect(rect, piece.u1, piece.u2, piece.v1, piece.v2);
}

void HelpWindowControl::DrawArrows() const
{
    // The points lie in the parent's frame.
    const Point origin = GetScreenPos() - GetPosition();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(origin.x), static_cast<float>(origin.y));
    for (const ArrowPart& part : GetArrowParts()) {
        switch (part.kind) {
        case ArrowPart::HEAD:
            DrawSegment(part.from, part.to, ARROW_HEAD, HEAD_THICKNESS);
            break;
        case ArrowPart::SHAFT:
            DrawSegment(part.from, part.to, SHAFT, SHAFT_THICKNESS);
            break;
        case ArrowPart::BEND: {
            // The bend is mirrored by the flags that PartsOf set, then drawn as 8 x 8 centred on
            // the corner.
            Piece bend = part.uFlipped ? BEND.UFlipped() : BEND;
            bend = part.vFlipped ? bend.VFlipped() : bend;
            DrawPiece(part.from.x - BEND_CUT, part.from.y - BEND_CUT, 2 * BEND_CUT, 2 * BEND_CUT, bend);
            break;
        }
        }
    }
    Render::device.PopMatrix();
}

// u runs from a to b along the segment, v across it.
void HelpWindowControl::DrawSegment(const Point& a, const Point& b, const Piece& piece, int thickness) const
{
    const Point p1 = a;
    const Point p2 = b;
    // A crooked segment is reported and skipped.
    if (!Verify(p1.x == p2.x || p1.y == p2.y)) {
        return;
    }
    const bool isHorizontal = a.y == b.y;
    // A negative length means the segment runs toward lesser x or y.
    const int length = isHorizontal ? b.x - a.x : b.y - a.y;
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(a.x), static_cast<float>(a.y));
    // For a vertical segment the quarter turn lets the same horizontal drawing serve.
    if (!isHorizontal) {
        TurnQuarter();
    }
    if (length > 0) {
        // The strip is centred across the line: a thickness of 16 covers -8 to 8.
        DrawPiece(0, -thickness / 2, length, thickness, piece);
    } else {
        // A backward segment is drawn from length to 0 with u mirrored, so u still runs from a to
        // b. Example: a length of -50 gives the rect x = -50, width 50.
        DrawPiece(length, -thickness / 2, -length, thickness, piece.UFlipped());
    }
    Render::device.PopMatrix();
}
