/*
 * Holds one typed value of a variable with its listener registrations, and turns it into and out
 * of a "Variable" element of the storage file. Read takes the type from the "type" attribute and
 * fills one typed field through ReadScalar or ReadElement. When that fails, KeepAsWritten stores a
 * copy of the whole element in _asWritten, and Write then reproduces that copy unchanged. Each
 * registration is a ListenerReference that counts on its listener; releasing the last one calls
 * OnValueChanged. The typed getters check the type and give a fallback when it does not match.
 */
#include "storage/PermanentValue.h"

#include "Utilites/Assert.h"
#include "Utilites/Bool.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "xml/XmlElement.h"

#include <cerrno>
#include <cmath>

namespace {

// The float of a stored text; false when the text does not begin with a
// number or its number is beyond the float range.
bool ReadFloat(const std::string& text, float& value)
{
    // errno is cleared first so that an ERANGE checked below cannot be left over from an earlier
    // call.
    errno = 0;
    if (!utils::TryStringToFloat(text, value)) {
        // The value is reset because ReadScalar passes _floatValue itself, so a failed read leaves
        // the float fallback 0.0f in the field.
        value = 0.0f;
        return false;
    }
    // An infinite result that came with ERANGE is an overflow past the float range and is refused
    // like text that does not parse; an infinity without ERANGE is accepted.
    if (std::isinf(value) && errno == ERANGE) {
        value = 0.0f;
        return false;
    }
    return true;
}

} // namespace

// These names match the "type" attribute of the file; TypeOf inverts this switch by scanning its
// own list, so a new type must be added in both places.
const char* PermanentValue::TypeName(Type type)
{
    switch (type) {
    case INT_TYPE:
        return "int";
    case BOOL_TYPE:
        return "bool";
    case FLOAT_TYPE:
        return "float";
    case STRING_TYPE:
        return "string";
    case XML_TYPE:
        return "xml";
    default:
        return "invalid";
    }
}

PermanentValueListener::~PermanentValueListener()
{
    // Values keep bare pointers to their listeners, so every registration must be released before
    // the listener is destroyed; the check does not throw out of a destructor.
    AssertNoThrow(_referenceCount == 0);
}

void PermanentValueListener::AddReference()
{
    // The count is never negative; the second check fails if the increment wrapped past the int32
    // maximum.
    Assert(_referenceCount >= 0);
    ++_referenceCount;
    Assert(_referenceCount > 0);
}

void PermanentValueListener::RemoveReference()
{
    // These checks do not throw because this runs from ListenerReference's destructor.
    AssertNoThrow(_referenceCount > 0);
    --_referenceCount;
    AssertNoThrow(_referenceCount >= 0);
    // Only the last release tells the listener: registered on two values, a listener whose count
    // drops from 2 to 1 hears nothing, and it hears only at 0.
    if (_referenceCount == 0) {
        OnValueChanged();
    }
}

PermanentValue::ListenerReference::ListenerReference(PermanentValueListener* listener)
    : _listener(listener)
{
    _listener->AddReference();
}

// A copy is a registration of its own, so copying a set of references raises each listener's count
// by one.
PermanentValue::ListenerReference::ListenerReference(const ListenerReference& other)
    : _listener(other._listener)
{
    _listener->AddReference();
}

// Releasing may call OnValueChanged synchronously, from inside a set's erase or destruction.
PermanentValue::ListenerReference::~ListenerReference() { _listener->RemoveReference(); }

PermanentValue::PermanentValue() = default;

PermanentValue::PermanentValue(std::int32_t value)
    : _intValue(value)
    , _type(INT_TYPE)
{
}

PermanentValue::PermanentValue(bool value)
    : _boolValue(value)
    , _type(BOOL_TYPE)
{
}

PermanentValue::PermanentValue(float value)
    : _floatValue(value)
    , _type(FLOAT_TYPE)
{
}

PermanentValue::PermanentValue(const std::string& value)
    : _stringValue(value)
    , _type(STRING_TYPE)
{
}

PermanentValue::PermanentValue(const HardPointer<XmlElement>& value)
{
    // Without an element the value stays invalid rather than holding nothing.
    if (!Verify(value != NULL)) {
        return;
    }
    _xmlValue = value;
    _type = XML_TYPE;
    _xmlValue->SetVisited();
}

// The registrations are copied too, so each listener of other gains one reference for this copy,
// and the misread flags carry over.
PermanentValue::PermanentValue(const PermanentValue& other)
    : _intValue(other._intValue)
    , _boolValue(other._boolValue)
    , _floatValue(other._floatValue)
    , _floatText(other._floatText)
    , _stringValue(other._stringValue)
    , _xmlValue(other._xmlValue)
    , _type(other._type)
    , _asWritten(other._asWritten)
    , _misreadsReported(other._misreadsReported)
    , _listeners(other._listeners)
{
}

PermanentValue& PermanentValue::operator=(const PermanentValue& other)
{
    if (this == &other) {
        return *this;
    }
    _intValue = other._intValue;
    _boolValue = other._boolValue;
    _floatValue = other._floatValue;
    _floatText = other._floatText;
    _stringValue = other._stringValue;
    _xmlValue = other._xmlValue;
    _type = other._type;
    _asWritten = other._asWritten;
    _misreadsReported = other._misreadsReported;
    // The old registrations are released last, when the new value is already
    // in place: a listener told of the change may read it at once.
    Listeners released(other._listeners);
    // Worked counts: a listener held only by the old set goes from 1 to 0 when released is
    // destroyed, and it is told; a listener held by both sets goes from 2 to 3 and back to 2, and
    // it hears nothing.
    _listeners.swap(released);
    return *this;
}

PermanentValue::~PermanentValue() = default;

std::int32_t PermanentValue::GetInt() const
{
    // If Assert returns, a mismatched type gives the fallback; each getter below follows the same
    // pattern.
    Assert(_type == INT_TYPE);
    return _type == INT_TYPE ? _intValue : 0;
}

bool PermanentValue::GetBool() const
{
    Assert(_type == BOOL_TYPE);
    return _type == BOOL_TYPE ? _boolValue : false;
}

float PermanentValue::GetFloat() const
{
    Assert(_type == FLOAT_TYPE);
    return _type == FLOAT_TYPE ? _floatValue : 0.0f;
}

std::string PermanentValue::GetString() const
{
    Assert(_type == STRING_TYPE);
    return _type == STRING_TYPE ? _stringValue : std::string();
}

WeakPointer<XmlElement> PermanentValue::GetXml() const
{
    Assert(_type == XML_TYPE);
    return _type == XML_TYPE ? WeakPointer<XmlElement>(_xmlValue) : WeakPointer<XmlElement>();
}

void PermanentValue::AddListener(PermanentValueListener* listener)
{
    // A second registration would be counted once and released once too
    // often: refuse it.
    if (!Verify(_listeners.find(listener) == _listeners.end())) {
        return;
    }
    _listeners.emplace(listener);
}

// Erasing destroys the entry's ListenerReference, which drops the count and may tell the listener.
// A listener that is not registered leaves the set as it is and fails the check.
void PermanentValue::RemoveListener(PermanentValueListener* listener)
{
    Listeners::iterator i = _listeners.find(listener);
    size_t erased = 0;
    if (i != _listeners.end()) {
        _listeners.erase(i);
        erased = 1;
    }
    Assert(erased == 1);
}

void PermanentValue::ClearListeners()
{
    // The swap empties _listeners before released is destroyed at return, so every listener that
    // is told sees a value with no registrations.
    Listeners released;
    _listeners.swap(released);
}

void PermanentValue::MarkVisited() const
{
    if (_type == XML_TYPE && _xmlValue != NULL) {
        _xmlValue->SetVisited();
    }
}

PermanentValue::Type PermanentValue::TypeOf(const std::string& name)
{
    // Linear scan over the five readable types; any other name, "invalid" included, falls through
    // to INVALID_TYPE.
    for (Type type : {INT_TYPE, BOOL_TYPE, FLOAT_TYPE, STRING_TYPE, XML_TYPE}) {
        if (name == TypeName(type)) {
            return type;
        }
    }
    return INVALID_TYPE;
}

// A "Variable" without its "type", or a scalar one without its "value", is
// kept as written like any other value the game cannot read: the set names
// the attribute it lacks.
void PermanentValue::Read(XmlElement& variableXml)
{
    // Read only fills a default-constructed value, which is still INVALID_TYPE.
    Assert(_type == INVALID_TYPE);
    // A missing "type" becomes "", which matches no name, so the element is kept as written with
    // INVALID_TYPE.
    const Type type = TypeOf(variableXml.GetStringAttributeOr("type", ""));
    if (type == INVALID_TYPE) {
        KeepAsWritten(INVALID_TYPE, variableXml);
    } else if (type == XML_TYPE) {
        ReadElement(variableXml);
    } else {
        WeakPointer<XmlAttribute> value = variableXml.GetAttribute("value");
        // Both a missing "value" and a text the type cannot hold keep the element under its
        // declared type. A GetInt on a kept "int" therefore passes its type check and returns the
        // 0 set by KeepAsWritten.
        if (value == NULL || !ReadScalar(type, value->PeekValue())) {
            KeepAsWritten(type, variableXml);
        }
    }
}

bool PermanentValue::ReadScalar(Type type, const std::string& text)
{
    switch (type) {
    case INT_TYPE:
        if (!Int::CanParse(text)) {
            return false;
        }
        _intValue = Int::Parse(text);
        break;
    case BOOL_TYPE:
        if (!Bool::CanParse(text)) {
            return false;
        }
        _boolValue = Bool::Parse(text);
        break;
    case FLOAT_TYPE:
        if (!ReadFloat(text, _floatValue)) {
            return false;
        }
        // The file's spelling is kept for GetValueText only; a float the game sets leaves
        // _floatText empty.
        _floatText = text;
        break;
    default:
        // Only STRING_TYPE reaches this from Read, and any text is a string, so this branch never
        // fails.
        _stringValue = text;
        break;
    }
    // The type is set only after a successful parse, so a failure leaves INVALID_TYPE for
    // KeepAsWritten to replace.
    _type = type;
    return true;
}

void PermanentValue::ReadElement(XmlElement& variableXml)
{
    // Only the first child element becomes the value; any later children are not part of it.
    WeakPointer<XmlElement> stored = variableXml.FindFirstChildElement();
    if (stored == NULL) {
        // An "xml" variable without a child element is kept with XML_TYPE, so GetXml returns an
        // empty pointer.
        KeepAsWritten(XML_TYPE, variableXml);
        return;
    }
    _xmlValue = HardPointer<XmlElement>(new XmlElement(stored));
    _type = XML_TYPE;
    _xmlValue->SetVisited();
}

// The set reports what was kept, once, with the variable's name and owner.
void PermanentValue::KeepAsWritten(Type type, XmlElement& variableXml)
{
    _intValue = 0;
    _boolValue = false;
    _floatValue = 0.0f;
    _type = type;
    // VisitAll keeps the kept parts from counting as unread. The copy in _asWritten makes
    // IsUnreadable true and makes Write reproduce it.
    variableXml.VisitAll();
    _asWritten = HardPointer<XmlElement>(new XmlElement(WeakPointer<XmlElement>(&variableXml)));
}

std::string PermanentValue::GetUnreadableText() const
{
    return _asWritten != NULL ? _asWritten->GetStringAttributeOr("value", "") : std::string();
}

std::string PermanentValue::GetWrittenType() const
{
    return _asWritten != NULL ? _asWritten->GetStringAttributeOr("type", "") : std::string(TypeName(_type));
}

const char* PermanentValue::GetMissingAttribute() const
{
    if (_asWritten == NULL) {
        return nullptr;
    }
    if (!_asWritten->HasAttribute("type")) {
        return "type";
    }
    // An "xml" value needs a child rather than "value", and an unknown type has no rule, so only
    // the scalar types ask for "value": type="int" without "value" gives "value".
    if (_type != INVALID_TYPE && _type != XML_TYPE && !_asWritten->HasAttribute("value")) {
        return "value";
    }
    return nullptr;
}

std::string PermanentValue::GetValueText() const
{
    if (_asWritten != NULL) {
        return GetUnreadableText();
    }
    switch (_type) {
    case INT_TYPE:
        return Int::ToString(_intValue);
    case BOOL_TYPE:
        return Bool::ToString(_boolValue);
    case FLOAT_TYPE:
        // A value the game set has no _floatText and is formatted by Float::ToString with 6.
        return _floatText.empty() ? Float::ToString(_floatValue, 6) : _floatText;
    case STRING_TYPE:
        return _stringValue;
    default:
        return std::string();
    }
}

// Every attribute but the name (the set writes it) and every child, in the
// order read.
void PermanentValue::WriteAsWritten(XmlElement& variableXml) const
{
    for (XmlAttribute* a = _asWritten->PeekFirstAttribute(); a != nullptr; a = a->PeekNextAttribute()) {
        if (a->PeekName() != "name") {
            variableXml.SetAttribute(a->PeekName(), a->PeekValue());
        }
    }
    for (XmlNode* child = _asWritten->PeekFirstChild(); child != nullptr; child = child->PeekNextNode()) {
        // Each child is cloned so _asWritten stays unchanged and can be written again at every
        // save.
        variableXml.AppendChild(child->Clone());
    }
}

void PermanentValue::Write(XmlElement& variableXml) const
{
    // A kept element is written back until an assignment replaces this value; a new value's
    // _asWritten is null.
    if (_asWritten != NULL) {
        WriteAsWritten(variableXml);
        return;
    }
    switch (_type) {
    case INT_TYPE:
        variableXml.SetAttribute("type", "int");
        variableXml.SetAttribute("value", Int::ToString(_intValue));
        break;
    case BOOL_TYPE:
        variableXml.SetAttribute("type", "bool");
        variableXml.SetAttribute("value", Bool::ToString(_boolValue));
        break;
    case FLOAT_TYPE:
        variableXml.SetAttribute("type", "float");
        // The write uses Float::ToImage, not _floatText, so a float is saved in the game's own
        // form.
        variableXml.SetAttribute("value", Float::ToImage(_floatValue));
        break;
    case STRING_TYPE:
        variableXml.SetAttribute("type", "string");
        variableXml.SetAttribute("value", _stringValue);
        break;
    case XML_TYPE:
        variableXml.SetAttribute("type", "xml");
        // The element is the only child, which is the first child element that ReadElement takes
        // on the next load.
        variableXml.AppendChild(HardPointer<XmlNode>(new XmlElement(WeakPointer<XmlElement>(_xmlValue))));
        break;
    default:
        // A default value that was never set or read gets only the name its caller already wrote.
        Assert(false);
        break;
    }
}
