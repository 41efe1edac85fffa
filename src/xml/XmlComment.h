#pragma once

#include "xml/XmlNode.h"
#include "xml/XmlReadUnit.h"

#include <string>

class XmlInText;
class TiXmlComment;

// A comment. It can stand among an element's children and, as a unit of the
// document's misc parts, before or after the root element.
class XmlComment : public XmlNode, public XmlMiscReadUnit {
public:
    XmlComment() = default;
    explicit XmlComment(const std::string& value);
    // A copy of the source's value, taken without checks.
    explicit XmlComment(WeakPointer<XmlComment> source);
    // Reads "<!--" text "-->" at the input's position and leaves it after the comment.
    explicit XmlComment(WeakPointer<XmlInText> in);
    explicit XmlComment(const TiXmlComment* comment);

    void Write(WeakPointer<XmlOutText> out) override;
    HardPointer<XmlNode> Clone() override;
    void ToTinyXml(TiXmlNode* parent) override;

    void SetValue(const std::string& value);
    const std::string& GetValue() const { return _value; }

private:
    std::string _value;
};
