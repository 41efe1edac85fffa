/*
 * Keeps one owner's variables as a map from name to PermanentValue, and reads and writes them as
 * "Variable" children of a storage element; _owner names the owner in every report. Typed getters
 * go through Find and IsOfType, which report a missing or mismatched variable and let the caller
 * return the type's fallback. The OrDef getters instead create a missing variable with the
 * default. Listeners are registered on single values by name. Values that could not be read are
 * kept, reported by ReportUnreadableValues and saved as read, while Write skips names starting
 * "temp:" and XML values holding a nameless element.
 */
#include "storage/PermanentVariableSet.h"

#include "Utilites/Assert.h"
#include "Utilites/String.h"
#include "xml/XmlElement.h"

namespace {

// How a report names a value of the type, and what such a value reads as
// when it cannot be read.
struct TypeWords {
    const char* title;
    const char* fallback;
};

// The fallback words match what the typed getters return. INVALID_TYPE gets empty words, which is
// why the report code names such a value only "Variable".
TypeWords WordsOf(PermanentValue::Type type)
{
    switch (type) {
    case PermanentValue::INT_TYPE:
        return {"Int", "0"};
    case PermanentValue::BOOL_TYPE:
        return {"Bool", "false"};
    case PermanentValue::FLOAT_TYPE:
        return {"Float", "0"};
    case PermanentValue::STRING_TYPE:
        return {"String", "an empty text"};
    case PermanentValue::XML_TYPE:
        return {"XML", "no element"};
    default:
        return {"", ""};
    }
}

// Why a value cannot be read and what becomes of it, for its report.
std::string WhyUnreadable(const PermanentValue& value)
{
    const PermanentValue::Type type = value.GetType();
    // An unknown type has no fallback, so its report only says that the value is saved.
    const std::string kept = type == PermanentValue::INVALID_TYPE
                                 ? std::string("it is saved as it stands")
                                 : std::string("it reads as ") + WordsOf(type).fallback + " and is saved as it stands";
    // A missing attribute is named first, so an "int" without "value" reads "has no "value""
    // rather than quoting an empty text.
    if (const char* missing = value.GetMissingAttribute()) {
        return std::string("has no \"") + missing + "\": " + kept;
    }
    switch (type) {
    case PermanentValue::INVALID_TYPE:
        return "has the type \"" + utils::Excerpt(value.GetWrittenType()) + "\", which the game does not read: " +
               kept;
    case PermanentValue::XML_TYPE:
        return "holds no element: " + kept;
    default:
        // Worked text: a "float" whose value is "fast" gives "holds "fast", which is no float: it
        // reads as 0 and is saved as it stands".
        return "holds \"" + utils::Excerpt(value.GetUnreadableText()) + "\", which is no " +
               PermanentValue::TypeName(type) + ": " + kept;
    }
}

// Whether the element or one below it has no name: it would be written as
// "</>", and the whole file could not be read again.
bool HasNamelessElement(XmlElement& element)
{
    // The recursion follows child elements only; other nodes give a null ToElement and are
    // skipped.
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

// The first five characters are compared with "temp:", so "temp:x" is not saved, while "tem" and
// "tempx" are.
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
    // Erasing destroys the value and its registrations, so each listener whose last registration
    // it held is told.
    _variables.erase(i);
}

void PermanentVariableSet::Store(const std::string& name, const PermanentValue& value)
{
    Variables::iterator i = _variables.find(name);
    if (i == _variables.end()) {
        // A new name gets a copy of a value with no listeners. An existing one is assigned: the
        // old registrations are released and told after the new value is in place, and the kept
        // element and misread flags are cleared.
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
    // The check runs when the value is set, so the old value stays and the set never holds an
    // element it could not save.
    if (HasNamelessElement(*value)) {
        ReportError("XML variable " + name + " is given an element without a name: the value it has is kept");
        return;
    }
    Store(name, PermanentValue(value));
}

const PermanentValue* PermanentVariableSet::Find(const std::string& name, PermanentValue::Type type) const
{
    Variables::const_iterator i = _variables.find(name);
    if (i == _variables.end()) {
        // A missing name is reported at each read, unlike a type mismatch.
        ReportError(std::string(WordsOf(type).title) + " variable " + name + " does not exist");
        return nullptr;
    }
    return IsOfType(name, i->second, type) ? &i->second : nullptr;
}

// A value of another type (also one kept as the file wrote it) is left as
// it is: the caller reads the type's fallback. It is reported at its first
// read as each type only; a value set later is reported anew.
bool PermanentVariableSet::IsOfType(const std::string& name, const PermanentValue& value,
                                    PermanentValue::Type type) const
{
    if (value.GetType() == type) {
        return true;
    }
    // The flag is per type: a "string" value read twice as Int is reported once, but a later read
    // as Bool is reported again. _misreadsReported is mutable, which lets this const method mark
    // it.
    if (value.IsMisreadReported(type)) {
        return false;
    }
    value.SetMisreadReported(type);
    const TypeWords words = WordsOf(type);
    ReportError(std::string(words.title) + " variable " + utils::Excerpt(name) + " of " + _owner +
                " is stored as \"" + utils::Excerpt(value.GetWrittenType()) + "\": it reads as " + words.fallback);
    return false;
}

std::int32_t PermanentVariableSet::GetInt(const std::string& name) const
{
    const PermanentValue* value = Find(name, PermanentValue::INT_TYPE);
    return value ? value->GetInt() : 0;
}

bool PermanentVariableSet::GetBool(const std::string& name) const
{
    const PermanentValue* value = Find(name, PermanentValue::BOOL_TYPE);
    return value ? value->GetBool() : false;
}

float PermanentVariableSet::GetFloat(const std::string& name) const
{
    const PermanentValue* value = Find(name, PermanentValue::FLOAT_TYPE);
    return value ? value->GetFloat() : 0.0f;
}

std::string PermanentVariableSet::GetString(const std::string& name) const
{
    const PermanentValue* value = Find(name, PermanentValue::STRING_TYPE);
    return value ? value->GetString() : std::string();
}

WeakPointer<XmlElement> PermanentVariableSet::GetXml(const std::string& name) const
{
    const PermanentValue* value = Find(name, PermanentValue::XML_TYPE);
    return value ? value->GetXml() : WeakPointer<XmlElement>();
}

std::int32_t PermanentVariableSet::GetIntOrDef(const std::string& name, std::int32_t defaultValue)
{
    Variables::iterator i = _variables.find(name);
    if (i == _variables.end()) {
        // A missing name is set to the default and then looked up again; Store inserts a copy, so
        // the stored value is checked against the default.
        SetInt(name, defaultValue);
        i = _variables.find(name);
        if (!Verify(i != _variables.end())) {
            return defaultValue;
        }
        Assert(i->second.GetInt() == defaultValue);
    }
    // The default applies only to a missing name. An existing value of another type is still
    // reported and reads as 0; the OrDef getters below all do the same.
    return IsOfType(name, i->second, PermanentValue::INT_TYPE) ? i->second.GetInt() : 0;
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
    return IsOfType(name, i->second, PermanentValue::BOOL_TYPE) ? i->second.GetBool() : false;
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
    return IsOfType(name, i->second, PermanentValue::FLOAT_TYPE) ? i->second.GetFloat() : 0.0f;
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
    return IsOfType(name, i->second, PermanentValue::STRING_TYPE) ? i->second.GetString() : std::string();
}

WeakPointer<XmlElement> PermanentVariableSet::GetXmlOrDef(const std::string& name,
                                                          const HardPointer<XmlElement>& defaultValue)
{
    Variables::iterator i = _variables.find(name);
    if (i == _variables.end()) {
        // SetXml refuses a null or nameless element and leaves the name undefined, so the lookup
        // fails and an empty pointer is returned.
        SetXml(name, defaultValue);
        i = _variables.find(name);
        if (!Verify(i != _variables.end())) {
            return WeakPointer<XmlElement>();
        }
    }
    return IsOfType(name, i->second, PermanentValue::XML_TYPE) ? i->second.GetXml() : WeakPointer<XmlElement>();
}

void PermanentVariableSet::AddListener(const std::string& name, PermanentValueListener* listener)
{
    Variables::iterator i = _variables.find(name);
    // Registration needs an existing value; the listener is held by that value, not by the name.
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
    // A listener told here learns of it while other values still hold their registrations.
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
    // Entries are added to the variables already in the set, so a name set before reading counts
    // as a duplicate.
    for (WeakPointer<XmlElement> variableXml = parent.FindFirstChildElement(); variableXml != NULL;
         variableXml = variableXml->FindNextElement()) {
        // Each element is marked visited before any check, so a left-out entry is not counted as
        // an unread part of the document.
        variableXml->SetVisited();
        Assert(variableXml->GetName() == "Variable");
        // Reported without a throw, as the values that cannot be read: one
        // bad entry must not keep the game from loading every other one.
        if (!variableXml->HasAttribute("name")) {
            ReportErrorNoThrow("A variable of " + _owner + " has no \"name\" " + DescribeLeftOut(*variableXml) +
                               ": it is left out");
            continue;
        }
        std::string variableName = variableXml->GetAttributeValue("name");
        // A second value of one name would hide the first: the first stays.
        if (_variables.find(variableName) != _variables.end()) {
            ReportErrorNoThrow("Variable " + utils::Excerpt(variableName) + " of " + _owner +
                               " is stored twice: the first value is kept, the second " +
                               DescribeLeftOut(*variableXml) + " is left out");
            continue;
        }
        // A fresh value meets Read's requirement that it be INVALID_TYPE; it has no listeners yet,
        // so the emplace copies no registrations.
        PermanentValue value;
        value.Read(*variableXml);
        _variables.emplace(variableName, value);
    }
}

// What the log keeps of a "Variable" element that the set leaves out.
std::string PermanentVariableSet::DescribeLeftOut(XmlElement& variableXml)
{
    // VisitAll keeps the left-out element from counting as unread; a missing "type" or "value"
    // shows as empty quotes.
    variableXml.VisitAll();
    return "(type \"" + utils::Excerpt(variableXml.GetStringAttributeOr("type", "")) + "\", value \"" +
           utils::Excerpt(variableXml.GetStringAttributeOr("value", "")) + "\")";
}

const PermanentValue* PermanentVariableSet::FindValue(const std::string& name) const
{
    Variables::const_iterator i = _variables.find(name);
    return i == _variables.end() ? nullptr : &i->second;
}

bool PermanentVariableSet::IsUnreadable(const std::string& name) const
{
    Variables::const_iterator i = _variables.find(name);
    return i != _variables.end() && i->second.IsUnreadable();
}

void PermanentVariableSet::ReportUnreadableValues() const
{
    // Every unreadable value is reported at each call. For an unknown type the title is
    // "Variable", since WordsOf gives it no title.
    for (const auto& entry : _variables) {
        const PermanentValue& value = entry.second;
        if (!value.IsUnreadable()) {
            continue;
        }
        // Reported without a throw: one bad value must not keep the game
        // from loading every other one.
        const PermanentValue::Type type = value.GetType();
        const std::string title =
            type == PermanentValue::INVALID_TYPE ? "Variable" : std::string(WordsOf(type).title) + " variable";
        ReportErrorNoThrow(title + " " + utils::Excerpt(entry.first) + " of " + _owner + " " + WhyUnreadable(value));
    }
}

void PermanentVariableSet::Write(XmlElement& parent) const
{
    for (const auto& entry : _variables) {
        // "temp:" variables live only in memory and are never written.
        if (!IsSaved(entry.first)) {
            continue;
        }
        // Refused when set; an element given a child without a name later
        // is left out rather than make the file unreadable.
        const PermanentValue& value = entry.second;
        // The type is tested before GetXml, which asserts XML_TYPE.
        if (value.GetType() == PermanentValue::XML_TYPE && value.GetXml() != NULL &&
            HasNamelessElement(*value.GetXml())) {
            ReportErrorNoThrow("XML variable " + entry.first + " holds an element without a name: it is not saved");
            continue;
        }
        HardPointer<XmlElement> variableXml(new XmlElement("Variable"));
        // The name is set here, before Write, which is why WriteAsWritten skips "name".
        variableXml->SetAttribute("name", entry.first);
        entry.second.Write(*variableXml);
        parent.AppendChild(variableXml);
    }
}
