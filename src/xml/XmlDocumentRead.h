#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "xml/XmlDocument.h"

#include <string>

class XmlInText;

// A document read from one of the program's XML files. When the file is
// missing or broken, its ".bak" copy (which an interrupted save leaves
// behind) is read instead and put in the file's place, and one line of the
// log says why the file was not read (the line it failed on). When neither
// file reads, the constructor throws AssertionFailedException carrying both
// reports, which are logged once, together.
class XmlDocumentRead : public XmlDocument {
public:
    explicit XmlDocumentRead(const std::string& fileName);

    // Reads and parses one file into this document, or throws
    // AssertionFailedException with the disk or the line report.
    void ReadFile(const std::string& fileName);
    // Declaration, comments, root element, comments, end of the text.
    void Parse(WeakPointer<XmlInText> in);

    // Whether the file could not be read and its backup was read instead
    // (and now stands in its place).
    bool IsReadFromBackup() const { return _isReadFromBackup; }

    // The document of the file with its root element marked visited.
    static HardPointer<XmlDocumentRead> Open(const std::string& fileName);

    // A document parsed from a text in memory (no backup): tests and tools.
    // Throws like ReadFile; the name is used in the reports.
    static HardPointer<XmlDocumentRead> FromText(const std::string& name, const std::string& text);

private:
    struct EmptyTag {};
    explicit XmlDocumentRead(EmptyTag) {}
    void ReadInput(WeakPointer<XmlInText> in);

    bool _isReadFromBackup = false;
};
