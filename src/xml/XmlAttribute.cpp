#include "xml/XmlAttribute.h"

#include "Utilites/Assert.h"
#include "xml/XmlOutText.h"
#include "xml/XmlUtil.h"

#include <tinyxml.h>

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

void XmlAttribute::SetName(const std::string& name)
{
    XmlUtil::CheckName(name);
    if (!Verify(_name == "")) {
        return;
    }
    _name = name;
}

void XmlAttribute::SetValue(const std::string& value)
{
    if (!Verify(_value == "")) {
        return;
    }
    _value = value;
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

WeakPointer<XmlAttribute> XmlAttribute::GetNextAttribute() const
{
    WeakPointer<XmlAttribute> next = FindNextAttribute();
    if (next != NULL) {
        next->SetVisited();
    }
    return next;
}

void XmlAttribute::InsertBefore(HardPointer<XmlAttribute> newAttribute)
{
    if (!Verify(newAttribute != NULL) || !Verify(newAttribute->_nextAttribute == NULL) ||
        !Verify(newAttribute->_prevAttribute == NULL)) {
        return;
    }
    WeakPointer<XmlAttribute> thisAttribute(this);
    newAttribute->_nextAttribute = thisAttribute;
    newAttribute->_prevAttribute = _prevAttribute;
    if (_prevAttribute != NULL) {
        Assert(_prevAttribute->_nextAttribute == thisAttribute);
        _prevAttribute->_nextAttribute = newAttribute;
    }
    _prevAttribute = newAttribute;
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
    HardPointer<XmlAttribute> self(_nextAttribute->_prevAttribute);
    _prevAttribute->_nextAttribute = _nextAttribute;
    _nextAttribute->_prevAttribute = _prevAttribute;
    _nextAttribute = WeakPointer<XmlAttribute>();
    _prevAttribute = HardPointer<XmlAttribute>();
    return self;
}
