#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "xml/XmlVisitable.h"

#include <string>

class XmlOutText;
class TiXmlAttribute;
class TiXmlElement;

// A name and a value, each set once, in an element's attribute list. The
// list is linked like the child list: each attribute owns the one before it
// and observes the one after it, between two barriers.
class XmlAttribute : public XmlVisitable {
public:
    XmlAttribute() = default;
    XmlAttribute(const std::string& name, const std::string& value);
    // A copy of the source's name and value; marks the source visited.
    explicit XmlAttribute(WeakPointer<XmlAttribute> source);
    explicit XmlAttribute(const TiXmlAttribute* attribute);
    XmlAttribute(const XmlAttribute&) = delete;
    XmlAttribute& operator=(const XmlAttribute&) = delete;

    // This attribute, or null for a barrier.
    virtual WeakPointer<XmlAttribute> GetSelf();
    virtual void Write(WeakPointer<XmlOutText> out);
    void WriteMarked(WeakPointer<XmlOutText> out);
    void ToTinyXml(TiXmlElement* element);

    void SetName(std::string name);
    void SetValue(std::string value);
    std::string GetName() const;
    std::string GetValue() const { return _value; }
    // The name and the value without a copy, for lookups and scans.
    const std::string& PeekName() const { return _name; }
    const std::string& PeekValue() const { return _value; }

    WeakPointer<XmlAttribute> FindNextAttribute() const;
    // The next attribute without a pointer copy or a read mark, or null.
    XmlAttribute* PeekNextAttribute() const;
    WeakPointer<XmlAttribute> GetNextAttribute() const;

    void SetVisited() { _isVisited = true; }
    bool IsVisited() const { return _isVisited; }

    void InsertBefore(HardPointer<XmlAttribute> newAttribute);
    WeakPointer<XmlAttribute> ReplaceWith(HardPointer<XmlAttribute> newAttribute);
    HardPointer<XmlAttribute> Unlink();

protected:
    std::string _name;
    std::string _value;

private:
    friend class XmlElement;

    WeakPointer<XmlAttribute> _nextAttribute;
    HardPointer<XmlAttribute> _prevAttribute;
};
