#pragma once

#include "xml/XmlNode.h"

#include <string>

class TiXmlText;

// A run of character data. A text of tabs, line feeds and spaces only (the
// empty text included) is whitespace: it is never significant, starts
// visited and is dropped from copies and TinyXML conversions.
class XmlText : public XmlNode {
public:
    XmlText() : _isWhitespace(true) {}
    explicit XmlText(const std::string& value);
    explicit XmlText(const TiXmlText* text);

    void Write(WeakPointer<XmlOutText> out) override;
    HardPointer<XmlNode> Clone() override;
    bool IsSignificant() override { return !_isWhitespace; }
    void WriteMarked(WeakPointer<XmlOutText> out) override;
    void ToTinyXml(TiXmlNode* parent) override;
    XmlText* ToText() override { return this; }

    void SetValue(std::string value);
    std::string GetText() const { return _value; }
    const std::string& PeekText() const { return _value; }
    bool IsWhitespace() const { return _isWhitespace; }

    static bool IsWhitespace(const std::string& value);

protected:
    std::string _value;
    bool _isWhitespace;
};
