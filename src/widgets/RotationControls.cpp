/*
 * Three rotating containers, each built on the one before. RotationControl reads a fixed centre
 * and angle from XML, draws its children turned about that centre and maps mouse moves back into
 * their unturned frame. RotationExtControl adds a signed angular speed that Update adds to the
 * angle each frame. RotationSpontanControl drives that speed through a rest, accelerate and brake
 * cycle with random durations and magnitudes. Angles and speeds are kept in radians, converted to
 * degrees only for the render device, and each derived Update sets the speed before the base adds
 * it to the angle.
 */
#include "widgets/RotationControls.h"

#include "Utilites/Assert.h"
#include "Utilites/FPoint.h"
#include "Utilites/Math.h"
#include "Utilites/Vec3.h"
#include "controls/InputEvents.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

// The angle unit's pi, as the rotation files have always been read.
constexpr float UNIT_PI = 3.1415925f;

// The value in radians; unknown units are reported and leave it as read.
float ToRadians(float value, const std::string& units)
{
    // Example: 90 degrees gives 90 / 180 * UNIT_PI, about 1.5708.
    if (units == "degrees") {
        return value / 180.0f * UNIT_PI;
    }
    if (units != "radians") {
        Assert(false);
    }
    return value;
}

} // namespace

RotationControl::RotationControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), _angle(0.0f)
{
    // A control made without XML keeps the default centre and an angle of 0.
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> center = xe->GetRequiredChildElement("center")) {
        _center = center->ReadPoint();
    }
    if (WeakPointer<XmlElement> angle = xe->GetRequiredChildElement("angle")) {
        _angle = ToRadians(angle->GetFloatAttribute("value"), angle->GetAttributeValue("units"));
    }
}

void RotationControl::Draw()
{
    const Point at = GetScreenPos();
    const float cx = static_cast<float>(at.x + _center.x);
    const float cy = static_cast<float>(at.y + _center.y);
    Render::device.PushMatrix();
    Render::device.Translate(cx, cy, 0.0f);
    // Translating to the centre, rotating and translating back turns the children about the centre
    // rather than the screen origin. Rotate takes degrees, so the radians are converted back with
    // the same UNIT_PI used when reading.
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), _angle / UNIT_PI * 180.0f);
    Render::device.Translate(-cx, -cy, 0.0f);
    FixedChildrenListControl::Draw();
    Render::device.PopMatrix();
}

void RotationControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    const FPoint c(GetScreenPos().x + _center.x, GetScreenPos().y + _center.y);
    // The inverse turn (-_angle) about the same centre brings the screen position into the
    // children's unturned frame. It is popped after the children, so whatever handles the move
    // later sees the real position.
    event->PushMousePos((event->GetFloatMousePos() - c).Rotate(-_angle) + c);
    FixedChildrenListControl::OnMouseMove(event);
    event->PopMousePos();
}

RotationExtControl::RotationExtControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : RotationControl(parent, xe), _speed(0.0f)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> rotate = xe->GetRequiredChildElement("rotate");
    if (rotate == NULL) {
        return;
    }
    _speed = rotate->GetFloatAttribute("speed");
    const std::string direct = rotate->GetAttributeValue("direct");
    // Only "direct" decides the sign: a speed of -30 with "no_to_clock" becomes +30, and with
    // "to_clock" -30. An unknown value is reported and keeps the sign as read.
    if (direct == "to_clock") {
        _speed = -std::fabs(_speed);
    } else if (direct == "no_to_clock") {
        _speed = std::fabs(_speed);
    } else {
        Assert(false);
    }
    // The conversion comes after the sign is fixed: 90 degrees per second becomes about 1.5708
    // radians per second.
    _speed = ToRadians(_speed, rotate->GetAttributeValue("units"));
}

void RotationExtControl::Update(float dt)
{
    // RotationSpontanControl changes _speed before calling this, so its new speed already acts in
    // the same frame.
    _angle += _speed * dt;
    RotationControl::Update(dt);
}

RotationSpontanControl::RotationSpontanControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : RotationExtControl(parent, xe)
    , _state(RESTING)
    , _stopTimeMin(0.3f)
    , _stopTimeMax(0.5f)
    , _stopTimer(0.0f)
    , _stopDuration(0.0f)
    , _accMin(0.3f)
    , _accMax(0.5f)
    , _accTimeMin(0.3f)
    , _accTimeMax(0.5f)
    , _acceleration(0.0f)
    , _accelerationTime(0.0f)
{
    // Each bound keeps its default when its element or attribute is absent.
    if (xe != NULL) {
        if (WeakPointer<XmlElement> stop = xe->GetRequiredChildElement("stop")) {
            _stopTimeMin = stop->GetFloatAttributeOr("time_min", _stopTimeMin);
            _stopTimeMax = stop->GetFloatAttributeOr("time_max", _stopTimeMax);
        }
        if (WeakPointer<XmlElement> acceleration = xe->GetRequiredChildElement("acceleration")) {
            _accMin = acceleration->GetFloatAttributeOr("acc_min", _accMin);
            _accMax = acceleration->GetFloatAttributeOr("acc_max", _accMax);
            _accTimeMin = acceleration->GetFloatAttributeOr("acc_time_min", _accTimeMin);
            _accTimeMax = acceleration->GetFloatAttributeOr("acc_time_max", _accTimeMax);
            // The bounds act on a speed in radians per second: degrees stay
            // as they are and radians are taken 180 / pi times.
            const std::string units = acceleration->GetAttributeValue("units");
            if (units == "radians") {
                _accMin *= 180.0f / UNIT_PI;
                _accMax *= 180.0f / UNIT_PI;
            } else if (units != "degrees") {
                Assert(false);
            }
        }
    }
    // The cycle starts RESTING with _stopDuration 0, so the first update with a positive dt ends
    // the rest and starts a burst.
    _speed = 0.0f;
}

float RotationSpontanControl::RandomBetween(float min, float max)
{
    // Example: min 0.3, max 0.5 and r 50 give 0.3 + 50 * 0.2 / 100 = 0.4.
    return min + Math::random(100.0f) * (max - min) / 100.0f;
}

void RotationSpontanControl::Update(float dt)
{
    // The state step sets _speed, then the base adds _speed * dt to the angle.
    switch (_state) {
    case RESTING:
        Rest(dt);
        break;
    case ACCELERATING:
        Accelerate(dt);
        break;
    case BRAKING:
        Brake(dt);
        break;
    }
    RotationExtControl::Update(dt);
}

void RotationSpontanControl::Rest(float dt)
{
    _stopTimer += dt;
    if (_stopTimer <= _stopDuration) {
        return;
    }
    // A new burst: a random duration and a random magnitude, with its sign picked by n.
    _accelerationTime = RandomBetween(_accTimeMin, _accTimeMax);
    const int n = Math::random(100);
    const float magnitude = RandomBetween(_accMin, _accMax);
    // n above 50 gives a positive (counter-clockwise) acceleration, anything else a negative one.
    _acceleration = n > 50 ? magnitude : -magnitude;
    _stopDuration = 0.0f;
    _state = ACCELERATING;
}

void RotationSpontanControl::Accelerate(float dt)
{
    // The last accelerating step can run past the drawn duration by less than one dt, because the
    // check comes before the subtraction.
    if (_accelerationTime > 0.0f) {
        _accelerationTime -= dt;
        _speed += _acceleration * dt;
        if (_speed != 0.0f) {
            Assert(GetCurentSpeed() == 0.0 || Math::sign(GetCurentSpeed()) == Math::sign(_acceleration));
        }
        return;
    }
    const float magnitude = RandomBetween(_accMin, _accMax);
    // Braking is opposite in sign to the acceleration, at half a fresh random magnitude, so the
    // speed falls back toward 0.
    _acceleration = _acceleration > 0.0f ? -0.5f * magnitude : 0.5f * magnitude;
    Assert(Math::sign(GetCurentSpeed()) != Math::sign(_acceleration));
    _state = BRAKING;
}

void RotationSpontanControl::Brake(float dt)
{
    Assert(Math::sign(GetCurentSpeed()) != Math::sign(_acceleration));
    const float newSpeed = _speed + _acceleration * dt;
    // A stop is found when the next speed would take the acceleration's sign. Example: speed 0.01,
    // acceleration -0.2 and dt 0.1 give -0.01, so the panel rests instead of turning back.
    if (Math::sign(newSpeed) == Math::sign(_acceleration)) {
        // The speed passed through 0: a rest of random length.
        _speed = 0.0f;
        _stopDuration = RandomBetween(_stopTimeMin, _stopTimeMax);
        _stopTimer = 0.0f;
        _state = RESTING;
        return;
    }
    _speed = newSpeed;
}
