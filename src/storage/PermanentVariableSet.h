#pragma once

#include "storage/PermanentValue.h"

#include <map>
#include <string>
#include <utility>

// Named, typed values: the globals, or one player's profile. Names are kept in
// byte order (upper case before lower case). Names that begin with "temp:"
// are run-time values: kept like any other, never written.
class PermanentVariableSet {
public:
    // The owner names the set in its reports: "the globals" or "player
    // \"Anna\"".
    explicit PermanentVariableSet(std::string owner = "the globals") : _owner(std::move(owner)) {}
    const std::string& GetOwner() const { return _owner; }
    void SetOwner(std::string owner) { _owner = std::move(owner); }

    bool IsDefined(const std::string& name) const;
    // The type of the value under the name; INVALID_TYPE when there is none.
    PermanentValue::Type GetType(const std::string& name) const;
    void Undef(const std::string& name);

    // Store a new value under the name, whatever was there before; every
    // listener of the old value is told.
    void SetInt(const std::string& name, std::int32_t value);
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetString(const std::string& name, const std::string& value);
    void SetXml(const std::string& name, const HardPointer<XmlElement>& value);

    // The value under the name, which must exist. A missing name is reported
    // ("Int variable X does not exist"), as is a value of another type (by
    // its name, the owner and the type it holds, at its first read as that
    // type); either reads as 0, false, 0.0, an empty text or an empty
    // pointer, and nothing is stored.
    std::int32_t GetInt(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    std::string GetString(const std::string& name) const;
    WeakPointer<XmlElement> GetXml(const std::string& name) const;

    // The value under the name; a missing one is first stored with the
    // default. A value of another type is reported and kept; it reads as
    // above.
    std::int32_t GetIntOrDef(const std::string& name, std::int32_t defaultValue);
    bool GetBoolOrDef(const std::string& name, bool defaultValue);
    float GetFloatOrDef(const std::string& name, float defaultValue);
    std::string GetStringOrDef(const std::string& name, const std::string& defaultValue);
    // A missing name stores the given element itself (shared with the caller).
    WeakPointer<XmlElement> GetXmlOrDef(const std::string& name, const HardPointer<XmlElement>& defaultValue);

    void AddListener(const std::string& name, PermanentValueListener* listener);
    void RemoveListener(const std::string& name, PermanentValueListener* listener);
    void ClearListeners();
    // Drops every value (their listeners are told).
    void Clear() { _variables.clear(); }

    // Before a set is dropped: its stored elements count as read.
    void MarkXmlValuesVisited();

    // One value per "Variable" child of the parent. A name the set holds
    // already is reported with the owner, and the first value stays; a
    // "Variable" without a name is reported with what it holds and left
    // out.
    void Read(XmlElement& parent);
    // The value under the name, or null; reports nothing.
    const PermanentValue* FindValue(const std::string& name) const;
    // Whether the value under the name is kept as the file wrote it because
    // the game cannot read it (PermanentValue::IsUnreadable); such a value
    // reads as the type's fallback.
    bool IsUnreadable(const std::string& name) const;
    // Reports every such value once, naming it, the owner and what the file
    // holds.
    void ReportUnreadableValues() const;
    // One "Variable" child per saved variable, in name order.
    void Write(XmlElement& parent) const;

    // Every name, in byte order.
    std::map<std::string, PermanentValue>::const_iterator begin() const { return _variables.begin(); }
    std::map<std::string, PermanentValue>::const_iterator end() const { return _variables.end(); }
    bool IsEmpty() const { return _variables.empty(); }

    static bool IsSaved(const std::string& name);

private:
    using Variables = std::map<std::string, PermanentValue>;

    void Store(const std::string& name, const PermanentValue& value);
    // The value under the name when it holds the type, else null after the
    // report of a missing name or of another type.
    const PermanentValue* Find(const std::string& name, PermanentValue::Type type) const;
    bool IsOfType(const std::string& name, const PermanentValue& value, PermanentValue::Type type) const;
    // The type and value of an element that is left out, for its report.
    static std::string DescribeLeftOut(XmlElement& variableXml);

    std::string _owner;
    Variables _variables;
};
