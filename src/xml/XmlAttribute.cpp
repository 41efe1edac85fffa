/*
 * Keeps an attribute's name and value and its place in a doubly linked list. Each attribute owns
 * the one before it through a hard pointer and only observes the one after it through a weak
 * pointer, with barriers whose GetSelf gives null. A visited mark records that an attribute was
 * read, copied or written, so WriteMarked can flag the ones never touched. Insert, replace and
 * unlink first check that the neighbours' links agree, and they change nothing when the checks
 * fail.
 */
#include "xml/XmlAttribute.h"

#include "Utilites/Assert.h"
#include "xml/XmlPerNode.h"
#include "xml/XmlOutText.h"
#include "xml/XmlUtil.h"

#include <tinyxml.h>
#include <utility>

XmlAttribute::XmlAttribute(const std::string& name, const std::string& value)
{
    SetName(name);
    SetValue(value);
}

XmlAttribute::XmlAttribute(WeakPointer<XmlAttribute> source)
{
    XmlAttribute* from = source.Get();
    if (from == nullptr) {
        return;
    }
    _name = from->_name;
    _value = from->_value;
    // Copying counts as reading the source, so WriteMarked will not flag it.
    from->_isVisited = true;
}

XmlAttribute::XmlAttribute(const TiXmlAttribute* attribute)
{
    if (!Verify(attribute != NULL)) {
        return;
    }
    SetName(attribute->NameTStr());
    SetValue(attribute->ValueStr());
}

WeakPointer<XmlAttribute> XmlAttribute::GetSelf()
{
    return WeakPointer<XmlAttribute>(this);
}

void XmlAttribute::Write(WeakPointer<XmlOutText> out)
{
    XmlOutText& o = *out;
    o.WriteChar(' ');
    o.WriteString(_name);
    o.WriteChar('=');
    o.WriteChar('"');
    o.WriteAttributeValue(_value);
    o.WriteChar('"');
    _isVisited = true;
}

void XmlAttribute::WriteMarked(WeakPointer<XmlOutText> out)
{
    // Unvisited attributes come out wrapped as ' <<name="value">>' and stay unvisited.
    if (_isVisited) {
        Write(out);
        return;
    }
    XmlOutText& o = *out;
    o.WriteString(" <<");
    o.WriteString(_name);
    o.WriteChar('=');
    o.WriteChar('"');
    o.WriteAttributeValue(_value);
    o.WriteChar('"');
    o.WriteString(">>");
}

void XmlAttribute::ToTinyXml(TiXmlElement* element)
{
    if (!Verify(element != NULL) || !Verify(_name.length() > 0)) {
        return;
    }
    // TinyXML keeps C strings: a zero byte would cut the value short.
    Assert(_value == _value.c_str());
    element->SetAttribute(_name, std::string(_value.c_str()));
    _isVisited = true;
}

void XmlAttribute::SetName(std::string name)
{
    XmlUtil::CheckName(name);
    // The name is set only once: when it is already non-empty the check can only fail, so
    // SetName("b") after SetName("a") is reported and "a" is kept. An empty name can still be
    // replaced. CheckName runs first, on a rejected name too.
    if (!_name.empty() && !Verify(_name == "")) {
        return;
    }
    _name = std::move(name);
}

void XmlAttribute::SetValue(std::string value)
{
    if (!_value.empty() && !Verify(_value == "")) {
        return;
    }
    _value = std::move(value);
}

std::string XmlAttribute::GetName() const
{
    Assert(_name.length() > 0);
    return _name;
}

WeakPointer<XmlAttribute> XmlAttribute::FindNextAttribute() const
{
    if (_nextAttribute == NULL) {
        return WeakPointer<XmlAttribute>();
    }
    return _nextAttribute->GetSelf();
}

XmlAttribute* XmlAttribute::PeekNextAttribute() const
{
    if (_nextAttribute == NULL) {
        return nullptr;
    }
    // Only the tail barrier has no next attribute.
    XmlAttribute* next = _nextAttribute.Get();
    // This way the last real attribute gives null rather than the tail barrier, whose own next
    // link is null.
    return next != nullptr && next->_nextAttribute != NULL ? next : nullptr;
}

WeakPointer<XmlAttribute> XmlAttribute::GetNextAttribute() const
{
    WeakPointer<XmlAttribute> next = FindNextAttribute();
    if (next != NULL) {
        // Unlike FindNextAttribute, this counts the step as reading the next attribute.
        next->SetVisited();
    }
    return next;
}

XML_PER_NODE void XmlAttribute::InsertBefore(HardPointer<XmlAttribute> newAttribute)
{
    if (!Verify(newAttribute != NULL) || !Verify(newAttribute->_nextAttribute == NULL) ||
        !Verify(newAttribute->_prevAttribute == NULL)) {
        return;
    }
    XmlAttribute* attribute = newAttribute.Get();
    WeakPointer<XmlAttribute> thisAttribute(this);
    // The new attribute observes this one and takes a share of the old previous one. Then the
    // previous one's forward link and this one's owning back link move to the new attribute, which
    // leaves the old previous one owned by the new attribute alone.
    attribute->_nextAttribute = std::move(thisAttribute);
    attribute->_prevAttribute = _prevAttribute;
    if (_prevAttribute != NULL) {
        XmlAttribute* prev = _prevAttribute.Get();
        if (prev != nullptr) {
            // Reported with the text of the check as it always read.
            if (prev->_nextAttribute != attribute->_nextAttribute) {
                AssertionFailed("Assertion failed", "_prevAttribute->_nextAttribute == thisAttribute", __FILE__,
                                __LINE__);
            }
            prev->_nextAttribute = newAttribute;
        }
    }
    // The caller's link is handed over rather than copied.
    _prevAttribute = std::move(newAttribute);
}

WeakPointer<XmlAttribute> XmlAttribute::ReplaceWith(HardPointer<XmlAttribute> newAttribute)
{
    WeakPointer<XmlAttribute> thisAttribute(this);
    if (!Verify(newAttribute != NULL) || !Verify(newAttribute->_name == thisAttribute->_name) ||
        !Verify(_nextAttribute != NULL) || !Verify(_prevAttribute != NULL) ||
        !Verify(_nextAttribute->_prevAttribute == thisAttribute) ||
        !Verify(_prevAttribute->_nextAttribute == thisAttribute)) {
        return WeakPointer<XmlAttribute>();
    }
    newAttribute->_nextAttribute = _nextAttribute;
    newAttribute->_prevAttribute = _prevAttribute;
    _prevAttribute->_nextAttribute = newAttribute;
    // The next attribute's back link is what owns this attribute; keepAlive holds it across the
    // overwrite below so that this object outlives its own method, and it lets go on return.
    HardPointer<XmlAttribute> keepAlive(_nextAttribute->_prevAttribute);
    _nextAttribute->_prevAttribute = newAttribute;
    return newAttribute;
}

HardPointer<XmlAttribute> XmlAttribute::Unlink()
{
    WeakPointer<XmlAttribute> thisAttributeWeak(this);
    if (!Verify(_nextAttribute != NULL) || !Verify(_prevAttribute != NULL) ||
        !Verify(_nextAttribute->_prevAttribute == thisAttributeWeak) ||
        !Verify(_prevAttribute->_nextAttribute == thisAttributeWeak)) {
        return HardPointer<XmlAttribute>();
    }
    // The owning back link is taken before it is overwritten. Both of this attribute's links are
    // then cleared, which InsertBefore requires, so the returned attribute can be linked in again.
    HardPointer<XmlAttribute> self(_nextAttribute->_prevAttribute);
    _prevAttribute->_nextAttribute = _nextAttribute;
    _nextAttribute->_prevAttribute = _prevAttribute;
    _nextAttribute = WeakPointer<XmlAttribute>();
    _prevAttribute = HardPointer<XmlAttribute>();
    return self;
}
