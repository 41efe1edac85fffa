#include "storage/PermanentVariableSet.h"

#include "Utilites/Assert.h"
#include "xml/XmlElement.h"

namespace {

// How a report names a value that its type cannot hold, and what it reads as.
struct UnreadableKind {
    const char* title;
    const char* fallback;
};

UnreadableKind KindOf(PermanentValue::Type type)
{
    switch (type) {
    case PermanentValue::INT_TYPE:
        return {"Int", "0"};
    case PermanentValue::BOOL_TYPE:
        return {"Bool", "false"};
    default:
        return {"Float", "0"};
    }
}

// Whether the element or one below it has no name: it would be written as
// "</>", and the whole file could not be read again.
bool HasNamelessElement(XmlElement& element)
{
    if (element.RefName().empty()) {
        return true;
    }
    for (XmlNode* child = element.PeekFirstChild(); child != nullptr; child = child->PeekNextNode()) {
        XmlElement* childElement = child->ToElement();
        if (childElement != nullptr && HasNamelessElement(*childElement)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool PermanentVariableSet::IsSaved(const std::string& name) { return name.compare(0, 5, "temp:") != 0; }

bool PermanentVariableSet::IsDefined(const std::string& name) const
{
    return _variables.find(name) != _variables.end();
}

PermanentValue::Type PermanentVariableSet::GetType(const std::string& name) const
{
    Variables::const_iterator i = _variables.find(name);
    return i == _variables.end() ? PermanentValue::INVALID_TYPE : i->second.GetType();
}

void PermanentVariableSet::Undef(const std::string& name)
{
    Variables::iterator i = _variables.find(name);
    if (!Verify(i != _variables.end())) {
        return;
    }
    _variables.erase(i);
}

void PermanentVariableSet::Store(const std::string& name, const PermanentValue& value)
{
    Variables::iterator i = _variables.find(name);
    if (i == _variables.end()) {
        _variables.emplace(name, value);
    } else {
        i->second = value;
    }
}

void PermanentVariableSet::SetInt(const std::string& name, std::int32_t value) { Store(name, PermanentValue(value)); }
void PermanentVariableSet::SetBool(const std::string& name, bool value) { Store(name, PermanentValue(value)); }
void PermanentVariableSet::SetFloat(const std::string& name, float value) { Store(name, PermanentValue(value)); }

void PermanentVariableSet::SetString(const std::string& name, const std::string& value)
{
    Store(name, PermanentValue(value));
}

void PermanentVariableSet::SetXml(const std::string& name, const HardPointer<XmlElement>& value)
{
    if (!Verify(value != NULL)) {
        return;
    }
    if (HasNamelessElement(*value)) {
        ReportError("XML variable " + name + " is given an element without a name: the value it has is kept");
        return;
    }
    Store(name, PermanentValue(value));
}

const PermanentValue* PermanentVariableSet::Find(const std::string& name, const char* kind) const
{
    Variables::const_iterator i = _variables.find(name);
    if (i == _variables.end()) {
        ReportError(std::string(kind) + " variable " + name + " does not exist");
        return nullptr;
    }
    return &i->second;
}

std::int32_t PermanentVariableSet::GetInt(const std::string& name) const
{
    const PermanentValue* value = Find(name, "Int");
    return value ? value->GetInt() : 0;
}

bool PermanentVariableSet::GetBool(const std::string& name) const
{
    const PermanentValue* value = Find(name, "Bool");
    return value ? value->GetBool() : false;
}

float PermanentVariableSet::GetFloat(const std::string& name) const
{
    const PermanentValue* value = Find(name, "Float");
    return value ? value->GetFloat() : 0.0f;
}

std::string PermanentVariableSet::GetString(const std::string& name) const
{
    const PermanentValue* value = Find(name, "String");
    return value ? value->GetString() : std::string();
}

WeakPointer<XmlElement> PermanentVariableSet::GetXml(const std::string& name) const
{
    const PermanentValue* value = Find(name, "XML");
    return value ? value->GetXml() : WeakPointer<XmlElement>();
}

std::int32_t PermanentVariableSet::GetIntOrDef(const std::string& name, std::int32_t defaultValue)
{
    Variables::iterator i = _variables.find(name);
    if (i == _variables.end()) {
        SetInt(name, defaultValue);
        i = _variables.find(name);
        if (!Verify(i != _variables.end())) {
            return defaultValue;
        }
        Assert(i->second.GetInt() == defaultValue);
    }
    return i->second.GetInt();
}

bool PermanentVariableSet::GetBoolOrDef(const std::string& name, bool defaultValue)
{
    Variables::iterator i = _variables.find(name);
    if (i == _variables.end()) {
        SetBool(name, defaultValue);
        i = _variables.find(name);
        if (!Verify(i != _variables.end())) {
            return defaultValue;
        }
        Assert(i->second.GetBool() == defaultValue);
    }
    return i->second.GetBool();
}

float PermanentVariableSet::GetFloatOrDef(const std::string& name, float defaultValue)
{
    Variables::iterator i = _variables.find(name);
    if (i == _variables.end()) {
        SetFloat(name, defaultValue);
        i = _variables.find(name);
        if (!Verify(i != _variables.end())) {
            return defaultValue;
        }
        Assert(i->second.GetFloat() == defaultValue);
    }
    return i->second.GetFloat();
}

std::string PermanentVariableSet::GetStringOrDef(const std::string& name, const std::string& defaultValue)
{
    Variables::iterator i = _variables.find(name);
    if (i == _variables.end()) {
        SetString(name, defaultValue);
        i = _variables.find(name);
        if (!Verify(i != _variables.end())) {
            return defaultValue;
        }
        Assert(i->second.GetString() == defaultValue);
    }
    return i->second.GetString();
}

WeakPointer<XmlElement> PermanentVariableSet::GetXmlOrDef(const std::string& name,
                                                          const HardPointer<XmlElement>& defaultValue)
{
    Variables::iterator i = _variables.find(name);
    if (i == _variables.end()) {
        SetXml(name, defaultValue);
        i = _variables.find(name);
        if (!Verify(i != _variables.end())) {
            return WeakPointer<XmlElement>();
        }
    }
    return i->second.GetXml();
}

void PermanentVariableSet::AddListener(const std::string& name, PermanentValueListener* listener)
{
    Variables::iterator i = _variables.find(name);
    if (!Verify(i != _variables.end())) {
        return;
    }
    i->second.AddListener(listener);
}

void PermanentVariableSet::RemoveListener(const std::string& name, PermanentValueListener* listener)
{
    Variables::iterator i = _variables.find(name);
    if (!Verify(i != _variables.end())) {
        return;
    }
    i->second.RemoveListener(listener);
}

void PermanentVariableSet::ClearListeners()
{
    for (auto& entry : _variables) {
        entry.second.ClearListeners();
    }
}

void PermanentVariableSet::MarkXmlValuesVisited()
{
    for (const auto& entry : _variables) {
        entry.second.MarkVisited();
    }
}

void PermanentVariableSet::Read(XmlElement& parent)
{
    for (WeakPointer<XmlElement> variableXml = parent.FindFirstChildElement(); variableXml != NULL;
         variableXml = variableXml->FindNextElement()) {
        variableXml->SetVisited();
        Assert(variableXml->GetName() == "Variable");
        std::string variableName = variableXml->GetAttributeValue("name");
        // A second value of one name would hide the first: keep the first.
        if (!Verify(_variables.find(variableName) == _variables.end())) {
            continue;
        }
        PermanentValue value;
        value.Read(*variableXml);
        // A value whose type could not be read is reported and not kept: it
        // could be neither used nor written back.
        if (value.GetType() != PermanentValue::INVALID_TYPE) {
            _variables.emplace(variableName, value);
        }
    }
}

bool PermanentVariableSet::IsUnreadable(const std::string& name) const
{
    Variables::const_iterator i = _variables.find(name);
    return i != _variables.end() && i->second.IsUnreadable();
}

void PermanentVariableSet::ReportUnreadableValues(const std::string& owner) const
{
    for (const auto& entry : _variables) {
        const PermanentValue& value = entry.second;
        if (!value.IsUnreadable()) {
            continue;
        }
        const UnreadableKind kind = KindOf(value.GetType());
        // Reported without a throw: one bad number must not keep the game
        // from loading every other value.
        ReportErrorNoThrow(std::string(kind.title) + " variable " + entry.first + " of " + owner + " holds \"" +
                           value.GetUnreadableText() + "\", which is no " + PermanentValue::TypeName(value.GetType()) +
                           ": it reads as " + kind.fallback + " and is saved as it stands");
    }
}

void PermanentVariableSet::Write(XmlElement& parent) const
{
    for (const auto& entry : _variables) {
        if (!IsSaved(entry.first)) {
            continue;
        }
        // Refused when set; an element given a child without a name later
        // is left out rather than make the file unreadable.
        const PermanentValue& value = entry.second;
        if (value.GetType() == PermanentValue::XML_TYPE && value.GetXml() != NULL &&
            HasNamelessElement(*value.GetXml())) {
            ReportErrorNoThrow("XML variable " + entry.first + " holds an element without a name: it is not saved");
            continue;
        }
        HardPointer<XmlElement> variableXml(new XmlElement("Variable"));
        variableXml->SetAttribute("name", entry.first);
        entry.second.Write(*variableXml);
        parent.AppendChild(variableXml);
    }
}
