/*
 * Reads curves from the child elements of an XML element and samples them at a progress p in 0..1:
 * scale and alpha curves of floats, angle curves of floats and paths of points. A missing element
 * leaves the curve without keys, and each getter then answers its neutral value instead of
 * sampling. Every child becomes a key whatever its name. Too few keys or a p outside 0..1 are
 * reported, but the code goes on rather than stopping.
 */
#include "controls/Changers.h"

#include "Utilites/Math.h"
#include "controls/CheckTexts.h"
#include "xml/XmlElement.h"

namespace {

// One key per child element, whatever its name, then the open curve's
// tangents.
void ReadValueKeys(const WeakPointer<XmlElement>& xe, SplinePath<float>& curve)
{
    if (xe == NULL) {
        return;
    }
    // Keys are added in document order, so the first child is the value at p = 0 and the last the
    // value at p = 1.
    for (WeakPointer<XmlElement> key = xe->GetFirstChildElement(); key != NULL; key = key->GetNextElement()) {
        curve.addKey(key->GetFloatAttribute("value"));
    }
    // A single key is reported here, yet the tangents are still calculated below and the curve
    // stays usable.
    VerifyAs(curve.GetKeyCount() >= 2, "_value.keys.size() >= 2");
    curve.CalculateGradient(false);
}

bool CheckProgress(float p)
{
    return VerifyAs(0 <= p && p <= 1, "0 <= p && p <= 1");
}

} // namespace

ScaleChanger::ScaleChanger(const WeakPointer<XmlElement>& xe) { ReadValueKeys(xe, _value); }

float ScaleChanger::GetScale(float p) const
{
    // The result is ignored: a p outside 0..1 is reported and the curve is sampled anyway.
    CheckProgress(p);
    if (IsEmpty()) {
        return 1.0f;
    }
    return _value.getGlobalFrame(p);
}

// Built on the scale, so an empty curve gives 1; sampled values are clamped, e.g. 1.3 becomes 1
// and -0.2 becomes 0.
float AlphaChanger::GetAlpha(float p) const { return Math::clamp01(GetScale(p)); }

AngleChanger::AngleChanger(const WeakPointer<XmlElement>& xe) { ReadValueKeys(xe, _value); }

float AngleChanger::GetAngle(float p) const
{
    CheckProgress(p);
    if (IsEmpty()) {
        return 0.0f;
    }
    return _value.getGlobalFrame(p);
}

PathMover::PathMover(const WeakPointer<XmlElement>& xe)
{
    if (xe != NULL) {
        for (WeakPointer<XmlElement> key = xe->GetFirstChildElement(); key != NULL; key = key->GetNextElement()) {
            // The integer attributes become the float point's coordinates; a child with neither
            // attribute adds a key at (0, 0).
            _path.addKey(FPoint(key->GetIntAttributeOr("x", 0), key->GetIntAttributeOr("y", 0)));
        }
        VerifyAs(_path.GetKeyCount() > 1, "_path.keys.size() > 1");
        _path.CalculateGradient(false);
    }
    VerifyAs(_path.GetKeyCount() == 0 || _path.GetKeyCount() >= 2,
        "_path.keys.size() == 0 || (_path.keys.size() >= 2)");
}

FPoint PathMover::GetPoint(float p) const
{
    if (!VerifyAs(0 <= p && p <= 1 && _path.GetKeyCount() > 1, "0 <= p && p <= 1 && _path.keys.size() > 1") &&
        IsEmpty()) {
        return FPoint();
    }
    return _path.getGlobalFrame(p);
}

// Tests for emptiness first, so an empty path answers (0, 0) without the report that GetPoint
// would make.
FPoint PathMover::GetPointOrZero(float p) const { return IsEmpty() ? FPoint() : GetPoint(p); }
