/*
 * Builds the control's one child from a named template once, at construction.
 */
#include "controls/TemplateInstanceControl.h"

#include "controls/TemplateLib.h"
#include "xml/XmlElement.h"

TemplateInstanceControl::TemplateInstanceControl(const WeakPointer<Control>& parent,
                                                 const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    // Without a "base" element no child is created.
    WeakPointer<XmlElement> base = xe->GetRequiredChildElement("base");
    if (base == NULL) {
        return;
    }
    std::string templateName = base->GetAttributeValue("templateName");
    WeakPointer<XmlElement> changes = xe->GetChildElement("changes");
    if (changes == NULL) {
        CreateChildFromTemplate(templateName);
        return;
    }
    // With changes a fresh copy is filled, checked and built, so the registered body itself is
    // never edited.
    HardPointer<XmlElement> instance = TemplateLib::CopyTemplate(templateName, true);
    TemplateLib::ApplyChanges(instance, changes);
    // Leftover placeholders are saved and reported, but the child is still built from the element
    // as it is.
    TemplateLib::CheckFullyInstantiated(instance);
    CreateChild(instance);
}
