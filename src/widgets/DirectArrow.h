#pragma once

#include "Utilites/CyclicFloat.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

class XmlElement;

// A pulsing arrow that points at something, with a shadow 5 units right and
// below; its owner (a hint panel, the tutorial) updates and draws it. Once a
// second it slides back along its own direction from half to the full
// amplitude behind its position and forward again, squashing as it goes.
// Read from an element: "x", "y" (0 when absent), "textureId", and "angle"
// (degrees) or else "direction" ("left", "right", "up" or "down").
class DirectArrow : public Interface {
public:
    explicit DirectArrow(const WeakPointer<XmlElement>& xe);

    void Update(float dt);
    // In the current transform, at the arrow's own position.
    void Draw();
    // The same arrow with its point at another position (the arrow control
    // draws it at its screen position).
    void DrawAt(const Point& position);

    Point GetPosition() const { return _position; }
    float GetAngle() const { return _angle; }
    float GetPhase() const { return _phase.GetPhase(); }

    static constexpr float AMPLITUDE = 30.0f;

private:
    void DrawShape(bool isShadow, float squeeze, float shift, int height);

    Point _position;
    UsingPointer<Render::Texture> _texture;
    float _angle = 0.0f;
    float _amplitude = AMPLITUDE;
    CyclicFloat _phase;
};
