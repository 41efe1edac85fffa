/*
 * Holds a comment's text, built from a string, from a copy, from the parser's input or from a
 * TinyXML node, and writes it back as "<!--text-->" or hands it to TinyXML as a new node.
 */
#include "xml/XmlComment.h"

#include "Utilites/Assert.h"
#include "xml/XmlInText.h"
#include "xml/XmlOutText.h"
#include "xml/XmlUtil.h"

#include <tinyxml.h>

XmlComment::XmlComment(const std::string& value)
{
    SetValue(value);
}

XmlComment::XmlComment(WeakPointer<XmlComment> source)
{
    XmlComment* from = source.Get();
    if (from != nullptr) {
        _value = from->_value;
    }
}

XmlComment::XmlComment(WeakPointer<XmlInText> in)
{
    XmlInText& text = *in;
    text.Skip("<!--");
    std::size_t start = text.GetPosition();
    // The scan stops at the first "--", which must then be followed by '>'. A character that is
    // not allowed ends the read with an empty value and the input left inside the comment.
    for (;;) {
        char c = text.GetCurrent();
        if (c == '-' && text.PeekNext() == '-') {
            break;
        }
        if (XmlUtil::IsChar(c)) {
            text.Next();
        } else {
            Assert(false);
            return;
        }
    }
    _value = text.GetSubstring(start, text.GetPosition());
    text.Next();
    text.Next();
    text.Skip('>');
    _isVisited = true;
}

XmlComment::XmlComment(const TiXmlComment* comment)
{
    if (!Verify(comment != NULL)) {
        return;
    }
    SetValue(comment->ValueStr());
}

void XmlComment::SetValue(const std::string& value)
{
    for (std::string::const_iterator i = value.begin(); i != value.end(); ++i) {
        if (!Verify(XmlUtil::IsChar(*i))) {
            return;
        }
    }
    if (!Verify(value.find("--") == std::string::npos)) {
        return;
    }
    // A trailing '-' would join the closing "-->": "a-" is reported and the value stays as it was.
    if (!value.empty() && !Verify(value.rfind('-') != value.size() - 1)) {
        return;
    }
    _value = value;
}

void XmlComment::Write(WeakPointer<XmlOutText> out)
{
    XmlOutText& o = *out;
    o.WriteString("<!--");
    o.BeginComment();
    o.WriteString(_value);
    o.EndComment();
    o.WriteString("-->");
}

HardPointer<XmlNode> XmlComment::Clone()
{
    return HardPointer<XmlNode>(new XmlComment(WeakPointer<XmlComment>(this)));
}

void XmlComment::ToTinyXml(TiXmlNode* parent)
{
    if (!Verify(parent != NULL)) {
        return;
    }
    TiXmlComment* comment = new TiXmlComment();
    comment->SetValue(_value);
    // LinkEndChild gives TinyXML ownership of the new node.
    parent->LinkEndChild(comment);
}
