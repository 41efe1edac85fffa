/*
 * Draws a pulsing arrow whose position, texture and angle come from an XML element. Update
 * advances a cyclic phase. DrawAt turns that phase into a sine wave that squeezes the arrow and
 * slides it back along its own direction. DrawAt first draws a translucent black silhouette offset
 * by 5, then the arrow over it. Each copy goes through DrawShape inside the matrices that DrawAt
 * pushes.
 */
#include "widgets/DirectArrow.h"

#include "Utilites/Assert.h"
#include "Utilites/Color.h"
#include "Utilites/Math.h"
#include "Utilites/Vec3.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

const float SHADOW_OFFSET = 5.0f;
const std::uint8_t ARROW_SHADOW_ALPHA = 0x40;

// An unknown direction asserts, then falls back to 0 degrees, which points right.
float DirectionAngle(const std::string& direction)
{
    if (direction == "left") {
        return 180.0f;
    }
    if (direction == "right") {
        return 0.0f;
    }
    if (direction == "up") {
        return 90.0f;
    }
    if (direction == "down") {
        return 270.0f;
    }
    Assert(false);
    return 0.0f;
}

} // namespace

DirectArrow::DirectArrow(const WeakPointer<XmlElement>& xe) : _phase(1.0f)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    _position = xe->ReadPoint();
    _texture = ResourceManager::GetTexture(xe->GetAttributeValue("textureId"));
    _angle = xe->HasAttribute("angle") ? xe->GetFloatAttribute("angle")
                                       : DirectionAngle(xe->GetAttributeValue("direction"));
}

void DirectArrow::Update(float dt) { _phase.Add(dt); }

void DirectArrow::Draw() { DrawAt(_position); }

void DirectArrow::DrawAt(const Point& position)
{
    if (_texture == NULL) {
        return;
    }
    const float wave = std::sin(Math::PI * _phase.GetPhase());
    // With amplitude 30, wave 0 gives an arrow 0.9 wide and 1.1 tall shifted 15 back. Wave 1 gives
    // 1.1 by 0.9 shifted 30 back.
    const float squeeze = 0.9f + 0.2f * wave;
    const float shift = -_amplitude * (1.0f + wave) / 2.0f;
    const int height = _texture->GetRectangle().height;
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(position.x), static_cast<float>(position.y));
    Render::device.PushMatrix();
    Render::device.Translate(SHADOW_OFFSET, -SHADOW_OFFSET);
    Render::device.PushColor(Color(0, 0, 0, ARROW_SHADOW_ALPHA));
    DrawShape(true, squeeze, shift, height);
    Render::device.PopColor();
    Render::device.PopMatrix();
    // Rotates the outer matrix, which is popped just after, so the turn does not reach later
    // drawing.
    DrawShape(false, squeeze, shift, height);
    Render::device.PopMatrix();
}

// The arrow's point at the origin, turned by the angle, its body behind.
void DirectArrow::DrawShape(bool isShadow, float squeeze, float shift, int height)
{
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), _angle);
    Render::device.Scale3(squeeze, 2.0f - squeeze, 1.0f);
    Render::device.Translate(shift, 0.0f);
    if (isShadow) {
        // For height 40 the texture starts at (−40, −20): on the negative x side, half its height
        // each side of the axis.
        _texture->DrawSilhouette(-height, -(height / 2));
    } else {
        _texture->Draw(-height, -(height / 2));
    }
}
