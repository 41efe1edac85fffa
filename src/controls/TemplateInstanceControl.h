#pragma once

#include "controls/SingleChildControl.h"

// A control whose one child is built once from a template: the required
// "base" names it ("templateName"). With a "changes" element a copy is
// filled from it; without one the registered body itself is used.
class TemplateInstanceControl : public SingleChildControl {
public:
    TemplateInstanceControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
};
