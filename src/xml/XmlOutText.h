#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class FileWrapper;

// The writer of a document. It collects the whole text in memory, breaking
// lines and indenting with tabs as it goes (a '<' that follows a '>' outside
// a comment starts a new line at the current depth), and hands the text to
// its file in one write when it is closed or released.
class XmlOutText : public Interface {
public:
    // How many of `size` bytes written to the named file reach it; tests set
    // it to make a write come up short, as on a full disk.
    using WriteFaultHook = std::function<std::size_t(const std::string& fileName, std::size_t size)>;

    // Opens (creates or truncates) the file at once.
    explicit XmlOutText(const std::string& fileName);
    // Closes the writer if Close was not called (a failure is only logged).
    // A writer released by an exception writes nothing: its file stays empty.
    ~XmlOutText() override;

    void WriteChar(char c);
    void WriteString(const std::string& text);
    // Escaped forms of attribute values and texts.
    void WriteAttributeValue(const std::string& value);
    void WriteTextValue(const std::string& value);

    void Indent();
    void Unindent();
    void BeginComment();
    void EndComment();
    // Called by a declaration right after it has written itself.
    void SetDeclaration();

    // Writes the text to the file, flushes it to the disk and closes the file.
    // Answers whether all of it is on the disk; a failure is reported in the
    // log. Later calls do nothing and answer the same.
    bool Close();

    const std::vector<char>& GetText() const { return _text; }
    const std::string& GetDeclaration() const { return _declaration; }

    static void SetWriteFaultHook(WriteFaultHook hook);

private:
    bool WriteToFile();

    std::string _fileName;
    HardPointer<FileWrapper> _file;
    std::vector<char> _text;
    char _lastChar;
    int _tabNumber;
    bool _isInComment;
    std::string _declaration;
    bool _isClosed;
    bool _isWritten;
};
