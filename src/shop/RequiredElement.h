#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class XmlElement;

// The child element a control cannot do without: a missing one is reported
// with the owner's and the child's names, and the answer is then empty.
WeakPointer<XmlElement> RequiredChild(const WeakPointer<XmlElement>& xe, const std::string& name);
