#include "controls/UndefVariableDefinition.h"

#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

UndefVariableDefinition::UndefVariableDefinition(const WeakPointer<XmlElement>& xe) : Definition(xe)
{
    if (xe == NULL) {
        return;
    }
    if (const XmlElement* variable = xe->GetChildElement("variable").Get()) {
        _variableName = variable->GetAttributeValue("name");
    }
}

UndefVariableDefinition::~UndefVariableDefinition()
{
    if (_variableName.empty()) {
        return;
    }
    try {
        PermanentStorage::UndefLocalName(_variableName);
    } catch (const AssertionFailedException&) {
        // Logged; a destructor never throws.
    }
}
