#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class XmlOutText;
class TiXmlNode;

// A piece of the text around the root element as it was read: a run of
// whitespace or a comment.
class XmlMiscReadUnit : public Interface {
public:
    virtual void Write(WeakPointer<XmlOutText> out) = 0;
    virtual void ToTinyXml(TiXmlNode* parent) = 0;
};

// A piece of a text or an attribute value as it was read: a run of plain
// characters or a character reference.
class XmlTextReadUnit : public Interface {
public:
    // Appends the decoded bytes of the piece.
    virtual void AppendValue(std::string& value) = 0;
    // Writes the piece as it was read.
    virtual void Write(WeakPointer<XmlOutText> out) = 0;
};
