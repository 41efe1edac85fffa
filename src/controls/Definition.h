#pragma once

#include "Utilites/ObjectSmartPointer.h"

class XmlElement;

// The root of everything built from an element of a UI file: a control, or a
// plain definition that acts only through its construction and destruction
// (it sends a message, registers a template, plays a sound). The element is
// read in the constructor and never kept.
class Definition : public virtual Interface {
public:
    // An empty element is reported ("xe != NULL").
    explicit Definition(const WeakPointer<XmlElement>& xe);
};
