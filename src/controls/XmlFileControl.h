#pragma once

#include "controls/SingleChildControl.h"

// A control whose one child is the root element of another XML file, named
// by the "name" of its required "file" element ("[locale]" in it stands for
// the current locale). A file that cannot be read leaves it without a child.
class XmlFileControl : public SingleChildControl {
public:
    XmlFileControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
};
