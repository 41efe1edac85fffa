#include "xml/SplineKeys.h"

#include "Utilites/ParamSpline.h"
#include "xml/XmlElement.h"

void ReadSplineKeys(WeakPointer<XmlElement> element, ParamSpline& curve)
{
    curve.Clear();
    for (WeakPointer<XmlElement> key = element->GetChildElement("key"); key != NULL; key = key->GetNextElement("key")) {
        curve.AddKey(key->GetFloatAttribute("time"), key->GetFloatAttribute("value"));
    }
    curve.CalculateGradient(false);
}
