#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/SplinePath.h"

class XmlElement;

// Curves read from XML that map a progress p in 0..1 to a value: keys spread
// evenly over 0..1, one per child element of the curve's element, joined by
// Hermite segments. The element may be absent: the curve is then empty and
// answers its neutral value. A curve needs at least two keys; fewer are
// reported, and the single key then answers for every p.

// A scale: "value" of each child; 1 for an empty curve.
class ScaleChanger {
public:
    explicit ScaleChanger(const WeakPointer<XmlElement>& xe);

    float GetScale(float p) const;
    bool IsEmpty() const { return _value.GetKeyCount() == 0; }
    const SplinePath<float>& GetCurve() const { return _value; }

protected:
    SplinePath<float> _value;
};

// An alpha: the scale curve's value clamped to 0..1.
class AlphaChanger : public ScaleChanger {
public:
    explicit AlphaChanger(const WeakPointer<XmlElement>& xe) : ScaleChanger(xe) {}

    float GetAlpha(float p) const;
};

// An angle in degrees: "value" of each child; 0 for an empty curve.
class AngleChanger {
public:
    explicit AngleChanger(const WeakPointer<XmlElement>& xe);

    float GetAngle(float p) const;
    bool IsEmpty() const { return _value.GetKeyCount() == 0; }

private:
    SplinePath<float> _value;
};

// A path of points: integer "x" and "y" of each child (0 when missing).
class PathMover {
public:
    explicit PathMover(const WeakPointer<XmlElement>& xe);

    // The path needs at least two keys.
    FPoint GetPoint(float p) const;
    // (0, 0) for an empty path.
    FPoint GetPointOrZero(float p) const;
    bool IsEmpty() const { return _path.GetKeyCount() == 0; }

private:
    SplinePath<FPoint> _path;
};
