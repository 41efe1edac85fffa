#pragma once

#include "Utilites/ObjectSmartPointer.h"

class ParamSpline;
class XmlElement;

// Fills a time-keyed curve from an element: the keys are replaced by one
// key per child element, starting with the first one named "key" and going
// on through every element after it (required float attributes "time" and
// "value"); then the gradients are computed. Without an element the curve
// is left empty, as it is by the other form too.
void ReadSplineKeys(WeakPointer<XmlElement> element, ParamSpline& curve);

// The same with a last key (1, 1) added before the gradients: tracks that
// must arrive at the end.
void ReadSplineKeysToEnd(WeakPointer<XmlElement> element, ParamSpline& curve);
