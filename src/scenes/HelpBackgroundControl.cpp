/*
 * Builds a black overlay as a list of rectangles. It starts from one 800 x 600 rectangle and, for
 * each hole read from the XML, subtracts the hole's bounding box, keeping rectangular holes and
 * texture holes in separate lists. Draw paints the texture holes' pictures, then the remaining
 * dark rectangles in black, then a soft black border inside each rectangular hole. Mouse handling
 * asks IsInHole, which reads the position remembered by the last move. A press outside every hole
 * captures the mouse until the next release, and a move outside every hole is marked handled.
 */
#include "scenes/HelpBackgroundControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Color.h"
#include "Utilites/Vec3.h"
#include "controls/InputEvents.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <string>

namespace {

// The dark area starts as this one rectangle, relative to the control; every hole is cut out of
// it.
const int SCREEN_WIDTH = 800;
const int SCREEN_HEIGHT = 600;
// How far into a rectangular hole its edge fades from black to clear.
const int SOFT_BORDER = 8;

} // namespace

HelpBackgroundControl::HelpBackgroundControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), _darkArea{Rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)}, _isMouseCapturedByThis(false)
{
    // Without XML the control stays a solid 800 x 600 darkness with no holes.
    if (xe == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> hole = xe->FindChildElement("hole"); hole != NULL;
         hole = hole->FindNextElement("hole")) {
        ReadHole(hole);
    }
}

void HelpBackgroundControl::ReadHole(const WeakPointer<XmlElement>& holeXml)
{
    // A hidden hole is skipped entirely: it is neither drawn nor cut from the darkness.
    if (!holeXml->GetBoolAttributeOr("show", true)) {
        return;
    }
    const std::string textureId = holeXml->GetStringAttributeOr("texture", "");
    Rect cut;
    if (textureId.empty()) {
        // A negative width or height is clamped to 0, so a rectangular hole is never recorded with
        // a negative size.
        cut = Rect(holeXml->GetIntAttribute("x"), holeXml->GetIntAttribute("y"),
            std::max(0, holeXml->GetIntAttribute("width")), std::max(0, holeXml->GetIntAttribute("height")));
        _rectHoles.push_back(cut);
    } else {
        TextureHole hole{ResourceManager::GetTexture(textureId), holeXml->GetIntAttributeOr("x", 0),
            holeXml->GetIntAttributeOr("y", 0), holeXml->GetBoolAttributeOr("flipX", false)};
        // A texture hole without a texture is not recorded, and nothing is cut for it.
        if (hole.texture == NULL) {
            // Reported by the resource manager; the spot stays dark.
            return;
        }
        // The cut is the picture's whole bounding box; IsInHole later uses IsPointOpaque to decide
        // which pixels inside it still count as dark.
        const Rect picture = hole.texture->GetRectangle();
        cut = Rect(hole.x, hole.y, picture.width, picture.height);
        _textureHoles.push_back(hole);
    }
    // Each hole is subtracted from the dark area as it stands after the earlier holes, so
    // overlapping holes are cut in turn.
    _darkArea = SubtractRect(_darkArea, cut);
}

// Example: r = (0, 0, 800, 600) and cut = (100, 200, 50, 40) give the band (0, 0, 800, 200), the
// band (0, 240, 800, 360), the left piece (0, 200, 100, 40) and the right piece (150, 200, 650,
// 40). Together they cover r without the cut and without overlapping.
std::vector<Rect> HelpBackgroundControl::SubtractRect(const std::vector<Rect>& rects, const Rect& cut)
{
    std::vector<Rect> parts;
    auto add = [&parts](int x, int y, int width, int height) {
        // A piece gets a zero or negative size when the cut reaches past that edge of r (for
        // example, cut.y - r.y < 0). Such pieces are dropped.
        if (width > 0 && height > 0) {
            parts.push_back(Rect(x, y, width, height));
        }
    };
    for (const Rect& r : rects) {
        if (!r.Intersects(cut)) {
            parts.push_back(r);
            continue;
        }
        const int right = r.x + r.width;
        const int top = r.y + r.height;
        const int cutRight = cut.x + cut.width;
        const int cutTop = cut.y + cut.height;
        // The full-width bands below and above the cut, then the pieces left
        // and right of it between them.
        add(r.x, r.y, r.width, cut.y - r.y);
        add(r.x, cutTop, r.width, top - cutTop);
        // The middle strip is clamped to the rows that r and the cut share, so the left and right
        // pieces never reach past r.
        const int bandBottom = std::max(r.y, cut.y);
        const int bandHeight = std::min(top, cutTop) - bandBottom;
        add(r.x, bandBottom, cut.x - r.x, bandHeight);
        add(cutRight, bandBottom, right - cutRight, bandHeight);
    }
    return parts;
}

bool HelpBackgroundControl::IsInHole() const
{
    // The position is made relative to the control, the frame in which the dark rectangles and the
    // holes are stored.
    const Point p = GetRememberedPos() - GetScreenPos();
    for (const Rect& dark : _darkArea) {
        if (dark.Contains(p.x, p.y)) {
            return false;
        }
    }
    for (const TextureHole& hole : _textureHoles) {
        Point inPicture(p.x - hole.x, p.y - hole.y);
        // Mirrors x within the picture: with a width of 64, x 0 reads pixel 63.
        if (hole.flipX) {
            inPicture.x = hole.texture->GetRectangle().width - inPicture.x - 1;
        }
        // An opaque pixel of a texture hole belongs to the darkness.
        if (hole.texture->IsPointOpaque(inPicture)) {
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ input

void HelpBackgroundControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // A press that is already captured, or one inside a hole, is left to the screen beneath.
    if (event->IsMouseCaptured() || IsInHole()) {
        return;
    }
    Assert(!_isMouseCapturedByThis);
    // The flag pairs this capture with the release in OnMouseUp.
    event->CaptureMouse();
    _isMouseCapturedByThis = true;
}

void HelpBackgroundControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    // Releases only a capture that this control made. The flag is cleared on every release.
    if (_isMouseCapturedByThis && event->IsMouseCaptured()) {
        event->ReleaseMouse();
    }
    _isMouseCapturedByThis = false;
}

void HelpBackgroundControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position must be remembered first, because IsInHole reads it.
    RememberMousePos(event);
    MouseMoveEvent& move = *event;
    // While the mouse is held after a press in the dark, the capture is confirmed on every move.
    if (_isMouseCapturedByThis && move.IsMouseCaptured()) {
        move.ConfirmCapture();
    } else if (!move.IsMouseHandled() && !IsInHole()) {
        move.SetHandled();
    }
}

// ------------------------------------------------------------------ drawing

void HelpBackgroundControl::Draw()
{
    Render::RenderDevice& device = Render::device;
    const Point origin = GetScreenPos();
    device.PushMatrix();
    // Everything below is drawn relative to the control's origin, the frame of the stored
    // rectangles.
    device.Translate(static_cast<float>(origin.x), static_cast<float>(origin.y));
    for (const TextureHole& hole : _textureHoles) {
        if (hole.flipX) {
            const Rect picture = hole.texture->GetRectangle();
            // A mirrored hole is drawn with u running from 1 to 0, and v from 0 to 1.
            hole.texture->DrawRect(Rect(hole.x, hole.y, picture.width, picture.height), 1.0f, 0.0f, 0.0f, 1.0f);
        } else {
            hole.texture->Draw(hole.x, hole.y);
        }
    }
    // Untextured drawing makes the dark rectangles and borders plain colour. The texture is
    // rebound before returning.
    device.UnbindTexture();
    device.PushColor(Color(0, 0, 0, 255));
    for (const Rect& dark : _darkArea) {
        device.DrawRect(dark);
    }
    device.PopColor();
    // The soft borders are drawn inside each rectangular hole, so its edge blends into the
    // darkness around it.
    for (const Rect& hole : _rectHoles) {
        DrawSoftBorder(hole);
    }
    device.RebindCurrentTexture();
    device.PopMatrix();
}

// A 4 x 4 grid over the hole, lines 8 units inside its edges: black at the
// edge, clear inside the inner lines.
void HelpBackgroundControl::DrawSoftBorder(const Rect& hole) const
{
    // Grid lines across the hole. Example: a width of 100 gives 0, 8, 92 and 100.
    const float xs[4] = {0.0f, static_cast<float>(SOFT_BORDER), static_cast<float>(hole.width - SOFT_BORDER),
        static_cast<float>(hole.width)};
    const float ys[4] = {0.0f, static_cast<float>(SOFT_BORDER), static_cast<float>(hole.height - SOFT_BORDER),
        static_cast<float>(hole.height)};
    auto colour = [](int i, int j) {
        // Only the vertices on the two inner lines are clear. The eight outer cells therefore
        // blend from black to clear, and the middle cell is fully clear.
        const bool isInner = (i == 1 || i == 2) && (j == 1 || j == 2);
        return Color(0, 0, 0, isInner ? 0 : 255);
    };
    auto at = [&](int i, int j) { return Vec3(hole.x + xs[i], hole.y + ys[j], 0.0f); };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Render::device.DrawColoredQuad(at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1), colour(i, j),
                colour(i + 1, j), colour(i, j + 1), colour(i + 1, j + 1), 0.0f, 1.0f, 0.0f, 1.0f);
        }
    }
}
