/*
 * Turns a declared template element into a registered body and removes it again when the
 * declaration is destroyed. The body is a copy of the first child element, or for a "base" first
 * child a copy of the named template (else of the base's child), filled by
 * TemplateLib::ApplyChanges. The result of registration is remembered so that only a stored name
 * is later unregistered.
 */
#include "controls/Template.h"

#include "controls/TemplateLib.h"
#include "xml/XmlElement.h"

namespace {

HardPointer<XmlElement> BuildFromBase(XmlElement& base, const WeakPointer<XmlElement>& changes)
{
    HardPointer<XmlElement> body;
    // "templateName" takes precedence over the base's own child; CopyTemplate with mustExist set
    // reports a missing name but still returns a placeholder div.
    if (base.HasAttribute("templateName")) {
        body = TemplateLib::CopyTemplate(base.GetAttributeValue("templateName"), true);
    } else if (WeakPointer<XmlElement> source = base.GetFirstChildElement()) {
        body = HardPointer<XmlElement>(new XmlElement(source));
    }
    if (body != NULL) {
        TemplateLib::ApplyChanges(body, changes);
    }
    return body;
}

} // namespace

Template::Template(const WeakPointer<XmlElement>& xe) : Definition(xe), _isRegistered(false)
{
    // A null element leaves _isRegistered false, so the destructor does nothing.
    if (xe == NULL) {
        return;
    }
    _templateName = xe->GetAttributeValue("templateName");
    HardPointer<XmlElement> body;
    WeakPointer<XmlElement> first = xe->GetFirstChildElement();
    if (first != NULL && first->GetName() == "base") {
        body = BuildFromBase(*first, xe->GetChildElement("changes"));
    } else if (first != NULL) {
        body = HardPointer<XmlElement>(new XmlElement(first));
    }
    // A null body, as when the element has no child element, is refused by RegisterTemplate, which
    // then answers false.
    _isRegistered = TemplateLib::RegisterTemplate(_templateName, body);
}

Template::~Template()
{
    if (!_isRegistered) {
        return;
    }
    try {
        TemplateLib::UnregisterTemplate(_templateName);
    } catch (const AssertionFailedException&) {
        // Logged; a destructor never throws.
    }
}
