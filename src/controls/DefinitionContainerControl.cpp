/*
 * Builds one definition per child element of "children" through the control factory when it is
 * constructed, keeps them without using them, and releases them front to back when it is
 * destroyed.
 */
#include "controls/DefinitionContainerControl.h"

#include "controls/ControlFactory.h"
#include "xml/XmlElement.h"

DefinitionContainerControl::DefinitionContainerControl(const WeakPointer<Control>& parent,
                                                       const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
{
    // A null element or one without "children" leaves the list empty.
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> children = xe->GetChildElement("children");
    if (children == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> child = children->GetFirstChildElement(); child != NULL;
         child = child->GetNextElement()) {
        // An unknown class still adds an entry (an empty one), so the list stays in the same order
        // as the child elements.
        _definitions.push_back(ControlFactory::CreateDefinition(child));
    }
}

DefinitionContainerControl::~DefinitionContainerControl()
{
    for (HardPointer<Definition>& definition : _definitions) {
        // Releasing the entries in this loop makes the order front to back, rather than leaving it
        // to the vector's own destruction.
        definition = nullptr;
    }
}

void DefinitionContainerControl::Draw() {}

void DefinitionContainerControl::Update(float) {}
