/*
 * Holds character data whose whitespace status is recomputed on each SetValue; whitespace is
 * marked visited and skipped in TinyXML conversion, and WriteMarked brackets text not yet visited.
 */
#include "xml/XmlText.h"

#include "Utilites/Assert.h"
#include "xml/XmlOutText.h"

#include <tinyxml.h>
#include <utility>

XmlText::XmlText(const std::string& value) : _isWhitespace(true)
{
    SetValue(value);
}

XmlText::XmlText(const TiXmlText* text) : _isWhitespace(true)
{
    if (!Verify(text != NULL)) {
        return;
    }
    SetValue(text->ValueStr());
}

bool XmlText::IsWhitespace(const std::string& value)
{
    for (char c : value) {
        if (c != ' ' && c != '\n' && c != '\t') {
            return false;
        }
    }
    return true;
}

void XmlText::SetValue(std::string value)
{
    // Once the value is non-empty, any further SetValue fails the check and is ignored.
    if (!_value.empty() && !Verify(_value == "")) {
        return;
    }
    _value = std::move(value);
    _isWhitespace = IsWhitespace(_value);
    if (_isWhitespace) {
        _isVisited = true;
    }
}

void XmlText::Write(WeakPointer<XmlOutText> out)
{
    out->WriteTextValue(_value);
    _isVisited = true;
}

HardPointer<XmlNode> XmlText::Clone()
{
    _isVisited = true;
    return HardPointer<XmlNode>(new XmlText(_value));
}

void XmlText::WriteMarked(WeakPointer<XmlOutText> out)
{
    if (_isVisited) {
        Write(out);
        return;
    }
    out->WriteString(" <<");
    Write(out);
    out->WriteString(">> ");
}

void XmlText::ToTinyXml(TiXmlNode* parent)
{
    if (!Verify(parent != NULL) || _isWhitespace) {
        return;
    }
    // Fails for a value with an embedded NUL, which the c_str copy below would cut short.
    Assert(_value == _value.c_str());
    parent->LinkEndChild(new TiXmlText(std::string(_value.c_str())));
    _isVisited = true;
}
