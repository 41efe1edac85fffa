/*
 * Parses the program's XML subset into declaration, surrounding whitespace and comments, elements,
 * attributes and texts, each constructor reading its own bytes at the shared input position and
 * leaving the input just past them. Every read object keeps its source form (spacing, quote bytes,
 * references as written) next to the decoded value the document model gets, and its Write emits
 * that form. Elements recurse through ReadContent, which stops at an end tag and leaves it for the
 * element constructor to consume. Text and attribute values share one helper that keeps per-piece
 * units only once a value has a second piece or a reference.
 */
#include "xml/XmlRead.h"

#include "Utilites/Assert.h"
#include "Utilites/String.h"
#include "xml/XmlInText.h"
#include "xml/XmlOutText.h"

#include <string_view>
#include <tinyxml.h>
#include <utility>

namespace {

// Each unit writes its source form, so a reference comes out as "&lt;" and not as its decoded
// byte.
void WriteUnits(const XmlTextReadUnits& components, const WeakPointer<XmlOutText>& out)
{
    for (const HardPointer<XmlTextReadUnit>& unit : components) {
        unit->Write(out);
    }
}

// A null space means none was read, and nothing is written.
void WriteSpace(const HardPointer<XmlSpaceRead>& space, XmlOutText& out)
{
    if (space != NULL) {
        out.WriteString(space->GetValue());
    }
}

bool IsSpaceByte(char c)
{
    return c == ' ' || c == '\n' || c == '\t';
}

// Gathers the pieces of a text or an attribute value. A value made of one
// run of plain characters is its own source form and keeps no units; as soon
// as a second piece or a reference turns up, every piece is kept as a unit.
class ValueReader {
public:
    // in and text are the same input, as a pointer for the units' constructors and as a reference
    // for direct reads; the reader holds references, so it is used only inside the constructor
    // whose units it fills.
    ValueReader(const WeakPointer<XmlInText>& in, XmlInText& text, XmlTextReadUnits& components)
        : _in(in), _text(text), _components(components), _pieceCount(0)
    {
    }

    // Example "a &amp; b": the run "a " becomes the value alone (count 1); the reference turns it
    // into a unit, appends '&' and keeps itself; the run " b" is appended and kept, giving "a & b"
    // and three units.
    void AddRun(char stop)
    {
        std::size_t start = _text.GetPosition();
        _text.SkipCharData(stop);
        std::string run = _text.GetSubstring(start, _text.GetPosition());
        KeepFirstRun();
        // Only a run that is the very first piece is stored without a unit; a run after a leading
        // reference has count 1 and takes the else branch.
        if (_pieceCount == 0) {
            _value = std::move(run);
        } else {
            _value += run;
            Keep(HardPointer<XmlTextReadUnit>(new XmlCharDataRead(std::move(run))));
        }
        ++_pieceCount;
    }

    void AddReference()
    {
        KeepFirstRun();
        // The unit reads the whole reference from the input, through the ';', then appends its
        // decoded byte to the value.
        HardPointer<XmlTextReadUnit> reference(new XmlCharReferenceRead(_in));
        reference->AppendValue(_value);
        Keep(std::move(reference));
        ++_pieceCount;
    }

    std::size_t GetPieceCount() const { return _pieceCount; }
    // The decoded value, handed over: the reader is done with it.
    std::string Take() { return std::move(_value); }

private:
    // The first piece was a run kept only as the value: it becomes a unit.
    void KeepFirstRun()
    {
        // Count 1 with no units means the one piece so far was a run held only in _value; after a
        // leading reference the units are not empty, so nothing is copied twice.
        if (_pieceCount == 1 && _components.empty()) {
            Keep(HardPointer<XmlTextReadUnit>(new XmlCharDataRead(_value)));
        }
    }

    // A value with a reference mostly has a few pieces ("a &amp; b"): room
    // for them is made once.
    void Keep(HardPointer<XmlTextReadUnit> unit)
    {
        if (_components.empty()) {
            _components.reserve(4);
        }
        _components.push_back(std::move(unit));
    }

    const WeakPointer<XmlInText>& _in;
    XmlInText& _text;
    XmlTextReadUnits& _components;
    std::size_t _pieceCount;
    std::string _value;
};

// Keeps the reader's depth count right when a nested element fails.
class DepthScope {
public:
    explicit DepthScope(XmlInText& in) : _in(in) { _in.EnterElement(); }
    ~DepthScope() { _in.LeaveElement(); }
    // A copy would call LeaveElement a second time for one EnterElement.
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    XmlInText& _in;
};

} // namespace

// XmlSpaceRead

XmlSpaceRead::XmlSpaceRead(const WeakPointer<XmlInText>& in)
{
    // Precondition: the input stands at whitespace; the whole run is taken.
    Assert(in->IsSpace());
    _value = in->ReadSpace();
}

void XmlSpaceRead::Write(WeakPointer<XmlOutText> out)
{
    out->WriteString(_value);
}

// Whitespace adds nothing to a TinyXML tree.
void XmlSpaceRead::ToTinyXml(TiXmlNode*)
{
}

// XmlEqRead

XmlEqRead::XmlEqRead(const WeakPointer<XmlInText>& in)
{
    // Both sides are optional; a side without space stays null and Write skips it.
    if (in->IsSpace()) {
        _spaceBefore = HardPointer<XmlSpaceRead>(new XmlSpaceRead(in));
    }
    Assert(in->GetCurrent() == '=');
    in->Next();
    if (in->IsSpace()) {
        _spaceAfter = HardPointer<XmlSpaceRead>(new XmlSpaceRead(in));
    }
}

void XmlEqRead::Write(WeakPointer<XmlOutText> out)
{
    XmlOutText& o = *out;
    WriteSpace(_spaceBefore, o);
    o.WriteChar('=');
    WriteSpace(_spaceAfter, o);
}

// XmlCharDataRead

XmlCharDataRead::XmlCharDataRead(const WeakPointer<XmlInText>& in, char stop)
{
    // The check needs at least one byte: the constructor must be called at a byte that starts a
    // run.
    XmlInText& text = *in;
    std::size_t start = text.GetPosition();
    text.SkipCharData(stop);
    _value = text.GetSubstring(start, text.GetPosition());
    Assert(_value.length() > 0);
}

XmlCharDataRead::XmlCharDataRead(std::string value) : _value(std::move(value))
{
    Assert(_value.length() > 0);
}

void XmlCharDataRead::AppendValue(std::string& value)
{
    // A plain run decodes to itself.
    value += _value;
}

void XmlCharDataRead::Write(WeakPointer<XmlOutText> out)
{
    out->WriteString(_value);
}

// XmlCharReferenceRead

XmlCharReferenceRead::XmlCharReferenceRead(const WeakPointer<XmlInText>& in) : _char(0)
{
    // start marks the '&', so _value later holds the whole reference through the ';'.
    XmlInText& text = *in;
    std::size_t start = text.GetPosition();
    text.Skip('&');
    int value = 0;
    if (text.GetCurrent() == '#') {
        text.Next();
        // Only a lower-case 'x' introduces the hexadecimal form.
        if (text.GetCurrent() == 'x') {
            text.Next();
            Assert(in->IsHex());
            while (text.IsHex()) {
                // Example "&#x41;": 4, then 4 * 16 + 1 = 65, so _char is 'A' and _value stays
                // "&#x41;". Accumulation stops at the first digit that would take the value past
                // 255, with that digit left unread.
                value = value * 16 + text.GetHexValue();
                if (!Verify(0 <= value && value <= 255)) {
                    break;
                }
                text.Next();
            }
        } else {
            Assert(in->IsDec());
            while (text.IsDec()) {
                // Example "&#65;": 6, then 6 * 10 + 5 = 65.
                value = value * 10 + text.GetDecValue();
                if (!Verify(0 <= value && value <= 255)) {
                    break;
                }
                text.Next();
            }
        }
    } else {
        // Only these five names are known; the name read is compared with each of them.
        static const struct {
            std::string_view name;
            char value;
        } NAMED[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        const std::string name = text.ReadName();
        bool isKnown = false;
        for (const auto& named : NAMED) {
            if (std::string_view(name) == named.name) {
                value = static_cast<unsigned char>(named.value);
                isKnown = true;
            }
        }
        if (!isKnown) {
            Assert(false);
        }
    }
    // The ';' is consumed before the substring is taken, so _value ends with it.
    text.Skip(';');
    _value = text.GetSubstring(start, text.GetPosition());
    _char = static_cast<char>(value);
}

void XmlCharReferenceRead::AppendValue(std::string& value)
{
    // A reference decodes to its single byte.
    value += _char;
}

void XmlCharReferenceRead::Write(WeakPointer<XmlOutText> out)
{
    out->WriteString(_value);
}

// XmlDeclarationRead

XmlDeclarationRead::XmlDeclarationRead(const WeakPointer<XmlInText>& in) : _versionQuote(0), _encodingQuote(0)
{
    // A declaration is read only at "<?"; otherwise nothing is consumed and it stays absent, but
    // the encoding check below still runs.
    if (in->GetCurrent() == '<' && in->PeekNext() == '?') {
        SetPresent();
        in->Skip("<?xml");
        // The space between "<?xml" and "version" is required: XmlSpaceRead checks for it.
        _spaceBeforeVersion = HardPointer<XmlSpaceRead>(new XmlSpaceRead(in));
        in->Skip("version");
        _versionEq = HardPointer<XmlEqRead>(new XmlEqRead(in));
        Assert(in->IsQuote());
        _versionQuote = in->GetCurrent();
        in->Next();
        // Only version "1.0" is accepted, and the closing quote must be the opening one.
        in->Skip("1.0");
        Assert(in->GetCurrent() == _versionQuote);
        in->Next();
        // After the version, "?>" may follow at once; otherwise the space read next belongs before
        // "?>" when '?' follows it and before "encoding" otherwise.
        if (in->GetCurrent() == '?') {
            in->Skip("?>");
        } else {
            HardPointer<XmlSpaceRead> space(new XmlSpaceRead(in));
            if (in->GetCurrent() == '?') {
                _spaceBeforeEnd = space;
                in->Skip("?>");
            } else {
                _spaceBeforeEncoding = space;
                in->Skip("encoding");
                _encodingEq = HardPointer<XmlEqRead>(new XmlEqRead(in));
                Assert(in->IsQuote());
                _encodingQuote = in->GetCurrent();
                in->Next();
                // The name is one first-letter byte, then any run of encoding letters, up to the
                // quote that opened it.
                Assert(in->IsFirstEncodingLetter());
                std::size_t start = in->GetPosition();
                in->Next();
                while (in->IsEncodingLetter()) {
                    in->Next();
                }
                std::string name = in->GetSubstring(start, in->GetPosition());
                Assert(in->GetCurrent() == _encodingQuote);
                in->Next();
                SetEncoding(name);
                if (in->IsSpace()) {
                    _spaceBeforeEnd = HardPointer<XmlSpaceRead>(new XmlSpaceRead(in));
                }
                in->Skip("?>");
            }
        }
    }
    // Lower-casing lets "US-ASCII" match as well.
    if (String::ToLower(_encodingName) == "us-ascii") {
        in->SetSevenBitEncoding();
    }
}

void XmlDeclarationRead::Write(WeakPointer<XmlOutText> out)
{
    // An absent declaration writes nothing, not even a default one.
    if (!_doesDeclarationPresent) {
        return;
    }
    XmlOutText& o = *out;
    o.WriteString("<?xml");
    WriteSpace(_spaceBeforeVersion, o);
    o.WriteString("version");
    if (_versionEq != NULL) {
        _versionEq->Write(out);
    }
    o.WriteChar(_versionQuote);
    o.WriteString("1.0");
    o.WriteChar(_versionQuote);
    // The encoding part is written only when there is an encoding name.
    if (!_encodingName.empty()) {
        WriteSpace(_spaceBeforeEncoding, o);
        o.WriteString("encoding");
        if (_encodingEq != NULL) {
            _encodingEq->Write(out);
        }
        o.WriteChar(_encodingQuote);
        o.WriteString(_encodingName);
        o.WriteChar(_encodingQuote);
    }
    WriteSpace(_spaceBeforeEnd, o);
    o.WriteString("?>");
    o.SetDeclaration();
}

// XmlMiscRead

XmlMiscRead::XmlMiscRead(const WeakPointer<XmlInText>& in)
{
    Assert(_components.size() == 0);
    for (;;) {
        // Collects whitespace runs and "<!" comments in order, stopping at any other byte, such as
        // the '<' of the root element.
        if (in->IsSpace()) {
            _components.push_back(HardPointer<XmlMiscReadUnit>(new XmlSpaceRead(in)));
        } else if (in->GetCurrent() == '<' && in->PeekNext() == '!') {
            HardPointer<XmlComment> comment(new XmlComment(in));
            _components.push_back(comment);
            // A comment goes both into the ordered units, for writing back, and to the base
            // through AddComment.
            AddComment(comment);
        } else {
            break;
        }
    }
}

void XmlMiscRead::Write(WeakPointer<XmlOutText> out)
{
    for (const HardPointer<XmlMiscReadUnit>& unit : _components) {
        unit->Write(out);
    }
}

// XmlAttributeRead

XmlAttributeRead::XmlAttributeRead(const WeakPointer<XmlInText>& in, std::string spaceBefore)
    : _spaceBefore(std::move(spaceBefore)), _quote(0)
{
    XmlInText& text = *in;
    SetName(text.ReadName());
    // '=' followed by a non-space byte is consumed with no XmlEqRead; a space before or after '='
    // goes through XmlEqRead, which keeps it.
    if (text.GetCurrent() == '=' && !IsSpaceByte(text.PeekNext())) {
        text.Next();
    } else {
        _eq = HardPointer<XmlEqRead>(new XmlEqRead(in));
    }
    Assert(in->IsQuote());
    // The value ends only at this same byte, so the other quote may appear inside it.
    _quote = text.GetCurrent();
    text.Next();
    Assert(_components.size() == 0);
    ValueReader value(in, text, _components);
    while (text.GetCurrent() != _quote) {
        char c = text.GetCurrent();
        if (c == '&') {
            value.AddReference();
        } else if (c == '<') {
            // A '<' or a non-character stops reading after the failed check, with the closing
            // quote not consumed and no value set.
            Assert(false);
            return;
        } else if (text.IsChar()) {
            // The run stops at '&', '<', the quote or a non-character, so each turn of the loop
            // adds one piece.
            value.AddRun(_quote);
        } else {
            Assert(false);
            return;
        }
    }
    text.Next();
    // The base gets the decoded value; Write uses the source form.
    SetValue(value.Take());
}

void XmlAttributeRead::Write(WeakPointer<XmlOutText> out)
{
    XmlOutText& o = *out;
    // _spaceBefore is the whitespace that separated this attribute from the name or attribute
    // before it.
    o.WriteString(_spaceBefore);
    o.WriteString(_name);
    if (_eq != NULL) {
        _eq->Write(out);
    } else {
        o.WriteChar('=');
    }
    o.WriteChar(_quote);
    // Without units the value has no reference, so its decoded bytes are its source bytes.
    if (_components.empty()) {
        o.WriteString(_value);
    } else {
        WriteUnits(_components, out);
    }
    o.WriteChar(_quote);
    _isVisited = true;
}

// XmlTextRead

XmlTextRead::XmlTextRead(const WeakPointer<XmlInText>& in)
{
    XmlInText& text = *in;
    ValueReader value(in, text, _components);
    // The text ends only at '<'; runs and references are gathered until then.
    while (text.GetCurrent() != '<') {
        char c = text.GetCurrent();
        if (c == '&') {
            value.AddReference();
        } else if (text.IsChar()) {
            value.AddRun('<');
        } else {
            Assert(false);
            return;
        }
    }
    // No pieces means the constructor was called at '<': the failure is reported and the text
    // keeps no value.
    if (value.GetPieceCount() == 0) {
        AssertionFailed("Assertion failed", "_components.size() > 0", __FILE__, __LINE__);
        return;
    }
    SetValue(value.Take());
}

void XmlTextRead::Write(WeakPointer<XmlOutText> out)
{
    if (_components.empty()) {
        out->WriteString(_value);
    } else {
        WriteUnits(_components, out);
    }
    _isVisited = true;
}

// XmlElementRead

XmlElementRead::XmlElementRead(const WeakPointer<XmlInText>& in) : _isEmptyElementTag(false)
{
    XmlInText& text = *in;
    // The scope lasts the whole constructor, so children read through ReadContent count one level
    // deeper.
    DepthScope depth(text);
    // File and line are taken at the '<' of the start tag, before anything is consumed.
    SetSource(text.GetFileName(), text.GetLine());
    text.Skip('<');
    SetName(text.ReadName());
    // Each attribute must follow whitespace. In <a x="1" />, the first " " goes with x, and the
    // second, which has '/' after it, becomes _spaceBeforeClose.
    while (text.GetCurrent() != '>' && text.GetCurrent() != '/') {
        Assert(in->IsSpace());
        std::string space = text.ReadSpace();
        if (text.GetCurrent() == '>' || text.GetCurrent() == '/') {
            _spaceBeforeClose = std::move(space);
            break;
        }
        AppendAttribute(HardPointer<XmlAttribute>(new XmlAttributeRead(in, std::move(space))));
    }
    // "/>" ends the element: no content or end tag is read, and _spaceBeforeEndClose stays empty.
    if (text.GetCurrent() == '/') {
        _isEmptyElementTag = true;
        text.Skip('/');
        text.Skip('>');
        return;
    }
    text.Skip('>');
    // ReadContent returns at "</", leaving both bytes to the two Skip calls below.
    ReadContent(in, text);
    text.Skip('<');
    text.Skip('/');
    std::string endName = text.ReadName();
    // A mismatched end name is reported, but reading goes on and the element keeps its start-tag
    // name.
    if (endName != RefName()) {
        AssertionFailed("Error",
                        "Имя закрывающего тега " + utils::Excerpt(endName) + "\n" +
                            "не соответствует имени открывающего тега " + utils::Excerpt(RefName()),
                        __FILE__, __LINE__);
    }
    // Whitespace between the end name and '>' is kept for Write.
    _spaceBeforeEndClose = text.ReadSpace();
    text.Skip('>');
}

void XmlElementRead::ReadContent(const WeakPointer<XmlInText>& in, XmlInText& text)
{
    for (;;) {
        char c = text.GetCurrent();
        if (c == '<') {
            // The byte after '<' decides: "</" is this element's end tag, "<!" a comment, anything
            // else a nested element read recursively.
            char next = text.PeekNext();
            if (next == '/') {
                return;
            }
            if (next == '!') {
                AppendChild(HardPointer<XmlNode>(new XmlComment(in)));
            } else {
                AppendChild(HardPointer<XmlNode>(new XmlElementRead(in)));
            }
        } else if (text.IsChar()) {
            // Any character other than '<' starts a text, which reads up to the next '<'.
            AppendChild(HardPointer<XmlNode>(new XmlTextRead(in)));
        } else {
            // A non-character ends the content after the failed check; the constructor then
            // expects "</".
            Assert(false);
            return;
        }
    }
}

void XmlElementRead::Write(WeakPointer<XmlOutText> out)
{
    XmlOutText& o = *out;
    o.WriteChar('<');
    o.WriteString(RefName());
    WriteAttributes(o);
    o.WriteString(_spaceBeforeClose);
    // "/>" is kept only while the element has no children; children appended after reading force a
    // start tag and an end tag.
    if (_isEmptyElementTag && !HasChildren()) {
        o.WriteString("/>");
    } else {
        o.WriteChar('>');
        WriteChildren(out);
        o.WriteString("</");
        o.WriteString(RefName());
        o.WriteString(_spaceBeforeEndClose);
        o.WriteChar('>');
    }
    _isVisited = true;
}
