#pragma once

#include "Utilites/Color.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/Rect.h"
#include "xml/XmlAttribute.h"
#include "xml/XmlNode.h"

#include <functional>
#include <string>

class TiXmlElement;

// An element: a name set once, an attribute list and a child list. Every
// read accessor named Get... marks what it returns visited, Find... does not.
class XmlElement : public XmlNode {
public:
    class XmlNodeBarrier;
    class XmlAttributeBarrier;

    XmlElement();
    explicit XmlElement(const std::string& name);
    // A deep copy of the source without its whitespace-only texts; marks the source visited.
    explicit XmlElement(WeakPointer<XmlElement> source);
    explicit XmlElement(const TiXmlElement* element);
    ~XmlElement() override;

    void Write(WeakPointer<XmlOutText> out) override;
    HardPointer<XmlNode> Clone() override;
    void VisitAll() override;
    bool IsVisited() override;
    void WriteMarked(WeakPointer<XmlOutText> out) override;
    void ToTinyXml(TiXmlNode* parent) override;
    XmlElement* ToElement() override { return this; }

    void SetName(std::string name);
    std::string GetName();
    std::string PeekName() const;
    // The name without a copy or a check, for lookups and writing.
    const std::string& RefName() const { return _name; }

    // Attributes.
    WeakPointer<XmlAttribute> GetAttribute(const std::string& name) const;
    WeakPointer<XmlAttribute> FindAttribute(const std::string& name) const;
    bool HasAttribute(const std::string& name) const;
    std::string GetAttributeValue(const std::string& name) const;
    WeakPointer<XmlAttribute> GetFirstAttribute() const;
    WeakPointer<XmlAttribute> FindFirstAttribute() const;
    // The first attribute without a pointer copy or a read mark, or null.
    XmlAttribute* PeekFirstAttribute() const;

    // Typed attributes. The required forms report a missing attribute with the
    // pointer's "_object != NULL" check and then read as 0, false, 0.0 or white.
    int GetIntAttribute(const std::string& name) const;
    bool GetBoolAttribute(const std::string& name) const;
    float GetFloatAttribute(const std::string& name) const;
    Color GetColorAttribute(const std::string& name) const;
    Rect GetRect() const;
    int GetIntAttributeOr(const std::string& name, int defaultValue) const;
    bool GetBoolAttributeOr(const std::string& name, bool defaultValue) const;
    float GetFloatAttributeOr(const std::string& name, float defaultValue) const;
    std::string GetStringAttributeOr(const std::string& name, const std::string& defaultValue) const;
    Point ReadPoint() const;

    // An attribute of the element, or, when the element lacks it, of the
    // fallback element (a defaults element that many elements share), where
    // it is required. A value of the element's own that is not a number is
    // reported by name and the fallback's value is taken instead.
    static float GetFloatAttributeOrFallback(const WeakPointer<XmlElement>& fallback, const std::string& name,
                                             const WeakPointer<XmlElement>& element);
    static int GetIntAttributeOrFallback(const WeakPointer<XmlElement>& fallback, const std::string& name,
                                         const WeakPointer<XmlElement>& element);
    // The element's attribute with its first variable marker ("#kind:name#"
    // or "#kind:name/default#") replaced by the variable's value (a second
    // marker stays as written); when the element lacks it, the fallback
    // element's value (required there) as written, markers and all.
    static std::string GetExpandedAttributeOrFallback(const WeakPointer<XmlElement>& fallback,
                                                      const std::string& name,
                                                      const WeakPointer<XmlElement>& element);
    // The variables live in the persistent storage, which registers the
    // expansion of one marker in place when it loads.
    using VariableExpander = std::function<void(std::string& text)>;
    static void SetVariableExpander(VariableExpander expander);

    void AppendAttribute(HardPointer<XmlAttribute> newAttribute);
    WeakPointer<XmlAttribute> SetAttribute(const std::string& name, const std::string& value);
    WeakPointer<XmlAttribute> SetIntAttribute(const std::string& name, int value);
    WeakPointer<XmlAttribute> SetBoolAttribute(const std::string& name, bool value);
    WeakPointer<XmlAttribute> SetFloatAttribute(const std::string& name, float value);
    WeakPointer<XmlAttribute> ReplaceAttribute(const std::string& name, const std::string& value);
    HardPointer<XmlAttribute> RemoveAttribute(const std::string& name);

    // Children.
    WeakPointer<XmlNode> GetFirstChild() const;
    WeakPointer<XmlNode> FindFirstChild() const;
    // The first child node without a pointer copy or a read mark, or null.
    XmlNode* PeekFirstChild() const;
    WeakPointer<XmlNode> FindLastChild() const;
    WeakPointer<XmlElement> GetFirstChildElement() const;
    WeakPointer<XmlElement> FindFirstChildElement() const;
    WeakPointer<XmlElement> GetChildElement(const std::string& name) const;
    WeakPointer<XmlElement> FindChildElement(const std::string& name) const;
    // A child its reader cannot do without. When it is missing, an error
    // names the file, the control being read (XmlReadingScope) and the
    // element, once a run of the program, and the result is null: the
    // reader then takes its default or leaves itself out. Under a guard a
    // missing child throws every time, as every failed check does.
    WeakPointer<XmlElement> GetRequiredChildElement(const std::string& name) const;
    WeakPointer<XmlElement> GetLastChildElement() const;
    WeakPointer<XmlElement> FindLastChildElement() const;
    // The file and line the element was read from: an empty name and 0 for
    // one the program made. Copies keep them.
    const std::string& GetSourceFile() const;
    int GetSourceLine() const { return _sourceLine; }

    // The text of an element whose only child is a text.
    std::string GetText() const;

    void AppendChild(HardPointer<XmlNode> newNode);
    void InsertFirstChild(HardPointer<XmlNode> newNode);

    bool HasChildren() const;

protected:
    void SetSource(const std::string& file, int line);

    // The attribute list and the indented child list as the element writes
    // them; a read element writes its kept spacing around them.
    void WriteAttributes(XmlOutText& out);
    void WriteChildren(WeakPointer<XmlOutText> out);

private:
    void CreateAttributeBarriers();
    void CreateChildBarriers();
    void ReleaseLists();
    // The attribute of the name without marking it or copying pointers; null when there is none.
    XmlAttribute* FindAttributeByName(const std::string& name) const;

    std::string _name;
    // Shared by every element of the file: the names are kept for the run.
    const std::string* _sourceFile = nullptr;
    int _sourceLine = 0;
    HardPointer<XmlAttributeBarrier> _attributeHead;
    HardPointer<XmlAttributeBarrier> _attributeTail;
    HardPointer<XmlNodeBarrier> _childHead;
    HardPointer<XmlNodeBarrier> _childTail;
};

// The two ends of the child list.
class XmlElement::XmlNodeBarrier : public XmlNode {
public:
    WeakPointer<XmlNode> GetSelf() override;
    void Write(WeakPointer<XmlOutText> out) override;
    HardPointer<XmlNode> Clone() override;
    void ToTinyXml(TiXmlNode* parent) override;
};

// The two ends of the attribute list.
class XmlElement::XmlAttributeBarrier : public XmlAttribute {
public:
    WeakPointer<XmlAttribute> GetSelf() override;
    void Write(WeakPointer<XmlOutText> out) override;
};
