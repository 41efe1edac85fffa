#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "xml/XmlComment.h"
#include "xml/XmlElement.h"

#include <string>
#include <vector>

class XmlOutText;

// The "<?xml ...?>" line: absent unless the reader found one.
class XmlDeclaration : public Interface {
public:
    XmlDeclaration() : _doesDeclarationPresent(false) {}
    XmlDeclaration(const XmlDeclaration& copy);
    XmlDeclaration& operator=(const XmlDeclaration&) = delete;

    virtual void Write(WeakPointer<XmlOutText> out);

    void SetPresent();
    void SetEncoding(const std::string& name);
    bool IsPresent() const { return _doesDeclarationPresent; }
    const std::string& GetEncoding() const { return _encodingName; }

protected:
    bool _doesDeclarationPresent;
    std::string _encodingName;
};

// The comments kept before or after the root element.
class XmlMisc : public Interface {
public:
    XmlMisc() = default;
    // A new list holding the same comments.
    XmlMisc(const XmlMisc& copy);
    XmlMisc& operator=(const XmlMisc&) = delete;

    virtual void Write(WeakPointer<XmlOutText> out);

    void AddComment(HardPointer<XmlComment> comment);
    const std::vector<HardPointer<XmlComment>>& GetComments() const { return _comments; }

private:
    std::vector<HardPointer<XmlComment>> _comments;
};

// A whole document: declaration, the comments before the root, the root
// element and the comments after it.
class XmlDocument : public Interface {
public:
    // Four empty parts, for the reader to fill.
    XmlDocument() = default;
    // A document of the given root, no declaration and no comments around it.
    explicit XmlDocument(HardPointer<XmlElement> root);
    // A copy of the declaration and the comment lists, and a deep copy of the root.
    XmlDocument(const XmlDocument& copy);
    XmlDocument& operator=(const XmlDocument&) = delete;

    void SetDeclaration(HardPointer<XmlDeclaration> declaration) { _declaration = declaration; }
    void SetMiscBefore(HardPointer<XmlMisc> misc) { _miscBefore = misc; }
    void SetRoot(HardPointer<XmlElement> root) { _root = root; }
    void SetMiscAfter(HardPointer<XmlMisc> misc) { _miscAfter = misc; }

    WeakPointer<XmlElement> GetRoot() const { return _root; }
    WeakPointer<XmlDeclaration> GetDeclaration() const { return _declaration; }
    WeakPointer<XmlMisc> GetMiscBefore() const { return _miscBefore; }
    WeakPointer<XmlMisc> GetMiscAfter() const { return _miscAfter; }

    void Write(WeakPointer<XmlOutText> out);

    // Saves the document so that a crash or a full disk at any moment leaves
    // the previous file or its ".bak" copy readable. The new text goes to
    // name + ".new" and is flushed to the disk before anything is renamed;
    // then the current file becomes name + ".bak" and the new one takes its
    // name. Answers whether the new text is in place; every failure is
    // reported in the log, and when it comes before the renames the file and
    // its ".bak" are left as they were. Never throws.
    bool Save(const std::string& fileName);

private:
    HardPointer<XmlDeclaration> _declaration;
    HardPointer<XmlMisc> _miscBefore;
    HardPointer<XmlElement> _root;
    HardPointer<XmlMisc> _miscAfter;
};
