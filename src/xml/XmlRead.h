#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "xml/XmlAttribute.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlReadUnit.h"
#include "xml/XmlText.h"

#include <string>
#include <vector>

class XmlInText;

// The pieces the reader recognises. Each is constructed at the input's
// position, reads exactly its own bytes and keeps their source form besides
// the value the document model needs, so that a tree that was read writes
// back the text it came from.

// A run of tabs, line feeds and spaces.
class XmlSpaceRead : public XmlMiscReadUnit {
public:
    explicit XmlSpaceRead(const WeakPointer<XmlInText>& in);

    void Write(WeakPointer<XmlOutText> out) override;
    void ToTinyXml(TiXmlNode* parent) override;
    const std::string& GetValue() const { return _value; }

private:
    std::string _value;
};

// [S] '=' [S] with the whitespace on either side, when there was any.
class XmlEqRead : public Interface {
public:
    explicit XmlEqRead(const WeakPointer<XmlInText>& in);

    void Write(WeakPointer<XmlOutText> out);
    WeakPointer<XmlSpaceRead> GetSpaceBefore() const { return _spaceBefore; }
    WeakPointer<XmlSpaceRead> GetSpaceAfter() const { return _spaceAfter; }

private:
    HardPointer<XmlSpaceRead> _spaceBefore;
    HardPointer<XmlSpaceRead> _spaceAfter;
};

// A run of plain characters up to '<', '&', the stop byte or a non-character.
class XmlCharDataRead : public XmlTextReadUnit {
public:
    XmlCharDataRead(const WeakPointer<XmlInText>& in, char stop);
    // A run the reader has already taken from the input.
    explicit XmlCharDataRead(std::string value);

    void AppendValue(std::string& value) override;
    void Write(WeakPointer<XmlOutText> out) override;
    const std::string& GetValue() const { return _value; }

private:
    std::string _value;
};

// "&#x41;", "&#65;" or "&lt;": one byte, written back as it was read.
class XmlCharReferenceRead : public XmlTextReadUnit {
public:
    explicit XmlCharReferenceRead(const WeakPointer<XmlInText>& in);

    void AppendValue(std::string& value) override;
    void Write(WeakPointer<XmlOutText> out) override;
    const std::string& GetValue() const { return _value; }
    char GetChar() const { return _char; }

private:
    std::string _value;
    char _char;
};

using XmlTextReadUnits = std::vector<HardPointer<XmlTextReadUnit>>;

class XmlDeclarationRead : public XmlDeclaration {
public:
    // Reads a declaration when the text starts with "<?", then applies the
    // seven-bit check of a file declared "us-ascii".
    explicit XmlDeclarationRead(const WeakPointer<XmlInText>& in);

    void Write(WeakPointer<XmlOutText> out) override;
    char GetVersionQuote() const { return _versionQuote; }

private:
    HardPointer<XmlSpaceRead> _spaceBeforeVersion;
    HardPointer<XmlEqRead> _versionEq;
    char _versionQuote;
    HardPointer<XmlSpaceRead> _spaceBeforeEncoding;
    HardPointer<XmlEqRead> _encodingEq;
    char _encodingQuote;
    HardPointer<XmlSpaceRead> _spaceBeforeEnd;
};

// Whitespace and comments before or after the root element.
class XmlMiscRead : public XmlMisc {
public:
    explicit XmlMiscRead(const WeakPointer<XmlInText>& in);

    void Write(WeakPointer<XmlOutText> out) override;
    const std::vector<HardPointer<XmlMiscReadUnit>>& GetComponents() const { return _components; }

private:
    std::vector<HardPointer<XmlMiscReadUnit>> _components;
};

// An attribute as read. The common forms cost no extra objects: '=' without
// spacing keeps no XmlEqRead, and a value without references keeps no units
// because it is written back as it is.
class XmlAttributeRead : public XmlAttribute {
public:
    XmlAttributeRead(const WeakPointer<XmlInText>& in, std::string spaceBefore);

    void Write(WeakPointer<XmlOutText> out) override;
    const std::string& GetSpaceBefore() const { return _spaceBefore; }
    // Null when '=' stood without whitespace around it.
    WeakPointer<XmlEqRead> GetEq() const { return _eq; }
    char GetQuote() const { return _quote; }
    // Empty when the value is one run of plain characters.
    const XmlTextReadUnits& GetComponents() const { return _components; }

private:
    std::string _spaceBefore;
    HardPointer<XmlEqRead> _eq;
    char _quote;
    XmlTextReadUnits _components;
};

// A text as read; like an attribute value, it keeps units only when it
// holds references.
class XmlTextRead : public XmlText {
public:
    explicit XmlTextRead(const WeakPointer<XmlInText>& in);

    void Write(WeakPointer<XmlOutText> out) override;
    // Empty when the text is one run of plain characters.
    const XmlTextReadUnits& GetComponents() const { return _components; }

private:
    XmlTextReadUnits _components;
};

class XmlElementRead : public XmlElement {
public:
    explicit XmlElementRead(const WeakPointer<XmlInText>& in);

    void Write(WeakPointer<XmlOutText> out) override;
    bool IsEmptyElementTag() const { return _isEmptyElementTag; }
    // Whitespace before the '>' or "/>" of the start tag and before the '>'
    // of the end tag; empty when there was none.
    const std::string& GetSpaceBeforeClose() const { return _spaceBeforeClose; }
    const std::string& GetSpaceBeforeEndClose() const { return _spaceBeforeEndClose; }

private:
    void ReadContent(const WeakPointer<XmlInText>& in, XmlInText& text);

    std::string _spaceBeforeClose;
    bool _isEmptyElementTag;
    std::string _spaceBeforeEndClose;
};
