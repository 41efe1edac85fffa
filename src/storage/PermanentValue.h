#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

class XmlElement;

// Something that caches a stored value and must learn when it is replaced.
// A value holds one counted reference per registration; when the last
// reference goes (the value is set, undefined, destroyed or its listeners are
// cleared) the listener is told at once.
class PermanentValueListener : public virtual Interface {
public:
    ~PermanentValueListener() override;

    virtual void OnValueChanged() = 0;

    void AddReference();
    void RemoveReference();
    std::int32_t GetReferenceCount() const { return _referenceCount; }

private:
    std::int32_t _referenceCount = 0;
};

// One tagged value of a variable set together with the listeners watching it.
class PermanentValue {
public:
    enum Type { INT_TYPE = 0, BOOL_TYPE = 1, FLOAT_TYPE = 2, STRING_TYPE = 3, INVALID_TYPE = 4, XML_TYPE = 5 };

    PermanentValue();
    explicit PermanentValue(std::int32_t value);
    explicit PermanentValue(bool value);
    explicit PermanentValue(float value);
    explicit PermanentValue(const std::string& value);
    // The element is marked visited: a stored element never counts as an
    // unread part of a document.
    explicit PermanentValue(const HardPointer<XmlElement>& value);
    PermanentValue(const PermanentValue& other);
    // Copies the value and takes over the other's listeners; the listeners
    // held before are released (and told) after the new value is in place.
    PermanentValue& operator=(const PermanentValue& other);
    ~PermanentValue();

    Type GetType() const { return _type; }
    // The type's name in the storage file ("int", "bool", ...), and the type
    // of a name (INVALID_TYPE for any other).
    static const char* TypeName(Type type);
    static Type TypeOf(const std::string& name);
    std::int32_t GetInt() const;
    bool GetBool() const;
    float GetFloat() const;
    std::string GetString() const;
    WeakPointer<XmlElement> GetXml() const;

    void AddListener(PermanentValueListener* listener);
    void RemoveListener(PermanentValueListener* listener);
    void ClearListeners();

    // The "Variable" element of the storage file: "type" and "value", or for
    // "xml" a copy of the element as the only child.
    void Read(XmlElement& variableXml);
    void Write(XmlElement& variableXml) const;

    // A value the file gave but the game cannot read: a text its type cannot
    // hold (an int past the 32-bit range, a bool that is neither "true" nor
    // "false", a float without a number or beyond the float range), an "xml"
    // value without its element, or a type the game does not know. It reads
    // as the type's fallback (0, false, 0.0, no element; an unknown type is
    // INVALID_TYPE and matches no typed read) and is written back as it was
    // read, so that nothing of the file is lost until a new value is set.
    bool IsUnreadable() const { return _asWritten != NULL; }
    // The "value" and the "type" as the file gave them; the type's name for
    // a value that is not kept as written.
    std::string GetUnreadableText() const;
    std::string GetWrittenType() const;
    // The attribute an unreadable value lacks ("type", or "value" of a
    // scalar type), or null.
    const char* GetMissingAttribute() const;
    // The value as text, for reports: an unreadable value's text and a float's
    // as the file gave them ("1e30", "3.5"), a number the game set in
    // decimals, an element as nothing.
    std::string GetValueText() const;

    // Whether a read as the given other type was reported: every reader that
    // reads the value as that type meets the same fault, which the log names
    // once.
    bool IsMisreadReported(Type readAs) const { return (_misreadsReported & MisreadBit(readAs)) != 0; }
    void SetMisreadReported(Type readAs) const { _misreadsReported |= MisreadBit(readAs); }

    // Marks the stored element visited (an XML value only).
    void MarkVisited() const;

private:
    // Take the value of a type from its text; false when the text is no value
    // of the type.
    bool ReadScalar(Type type, const std::string& text);
    void ReadElement(XmlElement& variableXml);
    void KeepAsWritten(Type type, XmlElement& variableXml);
    void WriteAsWritten(XmlElement& variableXml) const;
    static unsigned MisreadBit(Type type) { return 1u << static_cast<unsigned>(type); }

    // A registration: counts on the listener while it exists.
    class ListenerReference {
    public:
        explicit ListenerReference(PermanentValueListener* listener);
        ListenerReference(const ListenerReference& other);
        ListenerReference& operator=(const ListenerReference&) = delete;
        ~ListenerReference();
        PermanentValueListener* GetListener() const { return _listener; }

    private:
        PermanentValueListener* _listener;
    };
    // Ordered by the listener's address; looked up by the bare pointer, so
    // that a lookup never counts on the listener.
    struct ByListener {
        using is_transparent = void;
        static PermanentValueListener* Key(const ListenerReference& r) { return r.GetListener(); }
        static PermanentValueListener* Key(PermanentValueListener* l) { return l; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return std::less<PermanentValueListener*>()(Key(a), Key(b));
        }
    };
    using Listeners = std::set<ListenerReference, ByListener>;

    std::int32_t _intValue = 0;
    bool _boolValue = false;
    float _floatValue = 0.0f;
    // A float's "value" as the file gave it, for reports: an edited file's
    // "3.5" is no text the game would write.
    std::string _floatText;
    std::string _stringValue;
    HardPointer<XmlElement> _xmlValue;
    Type _type = INVALID_TYPE;
    // The "Variable" element of an unreadable value, as read; never changed.
    HardPointer<XmlElement> _asWritten;
    // One bit per type the value was read as and reported (MisreadBit).
    mutable unsigned _misreadsReported = 0;
    Listeners _listeners;
};
