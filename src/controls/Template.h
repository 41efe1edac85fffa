#pragma once

#include "controls/Definition.h"

#include <string>

// A template declared in a UI file: registered under its "templateName" for
// as long as the screen that declares it exists. The body is the first child
// element, or, when that is "base", the template named by the base's
// "templateName" (else the base's first child element) filled from the
// "changes" element.
class Template : public Definition {
public:
    explicit Template(const WeakPointer<XmlElement>& xe);
    ~Template() override;

private:
    std::string _templateName;
    // A name refused as a duplicate belongs to the other declaration, which
    // unregisters it.
    bool _isRegistered;
};
