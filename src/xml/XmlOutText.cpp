/*
 * Builds a whole XML document as bytes in memory and writes it to its file once. Every character
 * passes through WriteChar, which starts a new tab-indented line when a '<' follows a '>' outside
 * a comment; the Write...Value methods escape first. Indent/Unindent and Begin/EndComment must be
 * balanced by the time the text is written. Close, or the destructor when Close was not called,
 * writes through WriteToFile, where a process-wide fault hook can shorten the accepted size.
 */
#include "xml/XmlOutText.h"

#include "Utilites/Assert.h"
#include "Utilites/FileWrapper.h"
#include "Utilites/Int.h"
#include "xml/XmlUtil.h"

#include <exception>

namespace {

// One hook serves all writers; it is empty unless set, and then every byte counts as accepted.
XmlOutText::WriteFaultHook& FaultHook()
{
    static XmlOutText::WriteFaultHook hook;
    return hook;
}

const char HEX_DIGITS[] = "0123456789ABCDEF";

} // namespace

XmlOutText::XmlOutText(const std::string& fileName)
    : _fileName(fileName), _lastChar(0), _tabNumber(0), _isInComment(false), _isClosed(false), _isWritten(false)
{
    _file = HardPointer<FileWrapper>(new FileWrapper(fileName, "w"));
}

XmlOutText::~XmlOutText()
{
    if (_isClosed) {
        return;
    }
    if (std::uncaught_exceptions() > 0) {
        // The document was abandoned half written: the file stays empty
        // rather than holding a torn text.
        _isClosed = true;
        _file = HardPointer<FileWrapper>();
        return;
    }
    Close();
}

void XmlOutText::SetWriteFaultHook(WriteFaultHook hook)
{
    FaultHook() = std::move(hook);
}

// With _tabNumber at 1 and "<a>" written, the next '<' appends "\n\t<"; a negative depth adds no
// tabs.
void XmlOutText::WriteChar(char c)
{
    Assert(XmlUtil::IsChar(c));
    if (c == '<' && _lastChar == '>' && !_isInComment) {
        _text.push_back('\n');
        _text.insert(_text.end(), static_cast<std::size_t>(_tabNumber > 0 ? _tabNumber : 0), '\t');
    }
    _text.push_back(c);
    _lastChar = c;
}

void XmlOutText::WriteString(const std::string& text)
{
    for (char c : text) {
        WriteChar(c);
    }
}

namespace {

// Writes two uppercase hex digits, from the high and the low nibble, so byte 0x1B becomes
// "&#x1B;".
void AppendReference(std::string& out, unsigned char c)
{
    out += "&#x";
    out += HEX_DIGITS[c >> 4];
    out += HEX_DIGITS[c & 0xF];
    out += ';';
}

// The value with markup characters as entities and control characters as
// references. An attribute value also escapes its quote and keeps no raw tab
// or line break (a reader would normalise them to spaces).
std::string Escape(const std::string& value, bool attribute)
{
    std::string escaped;
    for (char c : value) {
        unsigned char u = static_cast<unsigned char>(c);
        // A text keeps tab, line feed and '"' raw, while an attribute value escapes all three.
        // Both escape every other byte below 0x20, so a carriage return becomes "&#x0D;" either
        // way. Bytes from 0x80 up are copied unchanged.
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += attribute ? "&quot;" : "\"";
            break;
        default:
            if (u < 0x20 && (attribute || (c != '\t' && c != '\n'))) {
                AppendReference(escaped, u);
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

} // namespace

void XmlOutText::WriteAttributeValue(const std::string& value) { WriteString(Escape(value, true)); }

void XmlOutText::WriteTextValue(const std::string& value) { WriteString(Escape(value, false)); }

void XmlOutText::Indent()
{
    Assert(_tabNumber >= 0);
    ++_tabNumber;
    Assert(_tabNumber > 0);
}

void XmlOutText::Unindent()
{
    Assert(_tabNumber > 0);
    --_tabNumber;
    Assert(_tabNumber >= 0);
}

void XmlOutText::BeginComment()
{
    Assert(!_isInComment);
    _isInComment = true;
}

void XmlOutText::EndComment()
{
    Assert(_isInComment);
    _isInComment = false;
}

void XmlOutText::SetDeclaration()
{
    // Copies everything written so far; it may be called only once, and only after some text has
    // been written.
    Assert(_declaration == "");
    _declaration.assign(_text.begin(), _text.end());
    Assert(_declaration != "");
}

bool XmlOutText::Close()
{
    // The first call's result is kept; later calls, and the destructor's check, return it without
    // writing again.
    if (_isClosed) {
        return _isWritten;
    }
    _isClosed = true;
    _isWritten = WriteToFile();
    return _isWritten;
}

bool XmlOutText::WriteToFile()
{
    try {
        // Every failure below is a report of its own; here it only has to
        // end the write.
        AssertThrowGuard guard;
        Assert(_tabNumber == 0);
        Assert(!_isInComment);
        if (_file == NULL || !_file->IsOpen()) {
            // The failed open is already in the log.
            _file = HardPointer<FileWrapper>();
            return false;
        }
        const WriteFaultHook& hook = FaultHook();
        std::size_t accepted = hook ? hook(_fileName, _text.size()) : _text.size();
        if (accepted < _text.size()) {
            _file->Write(std::vector<char>(_text.begin(), _text.begin() + static_cast<std::ptrdiff_t>(accepted)));
            ReportError("Хотели записать " + Int::ToString(static_cast<int>(_text.size())) + ", удалось " +
                        Int::ToString(static_cast<int>(accepted)));
        }
        _file->Write(_text);
        // The result is whether the flush succeeded. The file is released either way, and the
        // catch below releases it after any failed assertion.
        bool isSynced = _file->Sync();
        _file = HardPointer<FileWrapper>();
        return isSynced;
    } catch (const AssertionFailedException&) {
        _file = HardPointer<FileWrapper>();
        return false;
    }
}
