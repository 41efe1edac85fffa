#include "xml/SplineKeys.h"

#include "Utilites/ParamSpline.h"
#include "xml/XmlElement.h"

namespace {

void ReadKeys(const WeakPointer<XmlElement>& element, ParamSpline& curve)
{
    curve.Clear();
    for (WeakPointer<XmlElement> key = element->GetChildElement("key"); key != NULL; key = key->GetNextElement()) {
        curve.AddKey(key->GetFloatAttribute("time"), key->GetFloatAttribute("value"));
    }
}

} // namespace

void ReadSplineKeys(WeakPointer<XmlElement> element, ParamSpline& curve)
{
    ReadKeys(element, curve);
    curve.CalculateGradient(false);
}

void ReadSplineKeysToEnd(WeakPointer<XmlElement> element, ParamSpline& curve)
{
    ReadKeys(element, curve);
    curve.AddKey(1.0f, 1.0f);
    curve.CalculateGradient(false);
}
