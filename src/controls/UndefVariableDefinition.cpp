/*
 * Defines and drops per-player variables named by a screen's XML. The base reads the variable's
 * name when it is built and removes that name when it is destroyed. The derived definition also
 * stores the "value" attribute as a string once the base has read the name.
 */
#include "controls/UndefVariableDefinition.h"

#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

// The required "variable" element; a missing one is reported and gives
// null.
WeakPointer<XmlElement> VariableElement(const WeakPointer<XmlElement>& xe)
{
    return xe == NULL ? WeakPointer<XmlElement>() : xe->GetRequiredChildElement("variable");
}

} // namespace

UndefVariableDefinition::UndefVariableDefinition(const WeakPointer<XmlElement>& xe) : Definition(xe)
{
    if (WeakPointer<XmlElement> variable = VariableElement(xe)) {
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

DefUndefVariableDefinition::DefUndefVariableDefinition(const WeakPointer<XmlElement>& xe)
    : UndefVariableDefinition(xe)
{
    if (_variableName.empty()) {
        return;
    }
    // A non-empty name proves the "variable" element exists, so looking it up again here cannot
    // give null.
    PermanentStorage::SetLocalString(_variableName, VariableElement(xe)->GetAttributeValue("value"));
}
