#include "xml/SplineKeys.h"

#include "Utilites/ParamSpline.h"
#include "xml/XmlElement.h"

namespace {

// False without an element (its reader has named it missing): the curve is
// then left without keys, and no gradients are asked of it.
bool ReadKeys(const WeakPointer<XmlElement>& element, ParamSpline& curve)
{
    curve.Clear();
    if (element == NULL) {
        return false;
    }
    for (WeakPointer<XmlElement> key = element->GetChildElement("key"); key != NULL; key = key->GetNextElement()) {
        curve.AddKey(key->GetFloatAttribute("time"), key->GetFloatAttribute("value"));
    }
    return true;
}

} // namespace

void ReadSplineKeys(WeakPointer<XmlElement> element, ParamSpline& curve)
{
    if (ReadKeys(element, curve)) {
        curve.CalculateGradient(false);
    }
}

void ReadSplineKeysToEnd(WeakPointer<XmlElement> element, ParamSpline& curve)
{
    if (ReadKeys(element, curve)) {
        curve.AddKey(1.0f, 1.0f);
        curve.CalculateGradient(false);
    }
}
