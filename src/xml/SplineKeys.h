#pragma once

#include "Utilites/ObjectSmartPointer.h"

class ParamSpline;
class XmlElement;

// Fills a time-keyed curve from the "key" children of an element (required
// float attributes "time" and "value", in document order), replacing its
// keys, and computes its gradients.
void ReadSplineKeys(WeakPointer<XmlElement> element, ParamSpline& curve);
