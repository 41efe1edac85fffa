/*
 * Fetches a named child of an XML element. A null element gives an empty pointer without a report,
 * and a missing child is reported and also gives an empty pointer.
 */
#include "shop/RequiredElement.h"

#include "Utilites/Assert.h"
#include "xml/XmlElement.h"

WeakPointer<XmlElement> RequiredChild(const WeakPointer<XmlElement>& xe, const std::string& name)
{
    if (xe == NULL) {
        return WeakPointer<XmlElement>();
    }
    WeakPointer<XmlElement> child = xe->GetChildElement(name);
    if (child == NULL) {
        ReportError("'" + xe->RefName() + "' needs the element '" + name + "'");
    }
    return child;
}
