/*
 * Implements the element node: it is made from a name, as a deep copy of another element, or from
 * a TinyXML element tree, and keeps its attributes and children in two doubly linked lists. Each
 * list has a barrier node at each end, created when its first member is linked, and all walks run
 * from the head barrier's next link up to the tail barrier. Accessors named Get mark what they
 * return as visited and Find accessors do not. Write, ToTinyXml and the copy constructor mark
 * elements visited as well, so IsVisited and WriteMarked can show which parts of a file were never
 * read. The destructor unlinks the lists from the back so that freeing a long list does not
 * recurse once per node.
 */
#include "xml/XmlElement.h"

#include "Utilites/Assert.h"
#include "xml/XmlPerNode.h"
#include "Utilites/Bool.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "xml/XmlComment.h"
#include "xml/XmlOutText.h"
#include "xml/XmlReadingScope.h"
#include "xml/XmlText.h"
#include "xml/XmlUtil.h"

#include <memory>
#include <set>
#include <utility>
#include <tinyxml.h>

namespace {

// The names of the files elements were read from, one copy each; never
// destroyed, as elements may outlive every other static.
const std::string* KeptFileName(const std::string& file)
{
    // The set is allocated and never freed, so the pointers it hands out stay valid at exit.
    // Inserting into a std::set never moves existing entries, so earlier pointers stay valid as
    // more names are added.
    static std::set<std::string>& names = *new std::set<std::string>();
    // A file's elements come one after another.
    static const std::string* last = nullptr;
    // The set is searched only when the file differs from the previous call. If the name is
    // already stored, insert answers the stored entry, so reading files A, A, B, A does three
    // lookups and keeps two names.
    if (last == nullptr || *last != file) {
        last = &*names.insert(file).first;
    }
    return last;
}

} // namespace

XmlElement::XmlElement()
{
}

XmlElement::XmlElement(const std::string& name)
{
    SetName(name);
}

XmlElement::XmlElement(WeakPointer<XmlElement> source)
{
    XmlElement* from = source.Get();
    // A null source leaves an empty, unnamed element.
    if (from == nullptr) {
        return;
    }
    // The source's names were checked when it was made: they are taken as
    // they are, and the attributes without a duplicate check.
    _name = from->_name;
    _sourceFile = from->_sourceFile;
    _sourceLine = from->_sourceLine;
    // CreateAttributeBarriers does nothing after its first call, so calling it on each pass only
    // makes the barriers for the first attribute. A source with no attributes gets no attribute
    // barriers here.
    for (XmlAttribute* a = from->PeekFirstAttribute(); a != nullptr; a = a->PeekNextAttribute()) {
        CreateAttributeBarriers();
        _attributeTail->InsertBefore(HardPointer<XmlAttribute>(new XmlAttribute(WeakPointer<XmlAttribute>(a))));
    }
    for (XmlNode* child = from->PeekFirstChild(); child != nullptr; child = child->PeekNextNode()) {
        // Children whose IsSignificant is false are left out. Child elements are copied through
        // Clone, which re-enters this constructor, so they are marked visited too.
        if (child->IsSignificant()) {
            AppendChild(child->Clone());
        }
    }
    from->_isVisited = true;
}

XmlElement::XmlElement(const TiXmlElement* element)
{
    // A null TinyXML element fails the check and leaves an empty, unnamed element.
    if (!Verify(element != NULL)) {
        return;
    }
    SetName(element->ValueStr());
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
        AppendAttribute(HardPointer<XmlAttribute>(new XmlAttribute(a)));
    }
    for (const TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlElement* e = child->ToElement()) {
            AppendChild(HardPointer<XmlNode>(new XmlElement(e)));
        } else if (const TiXmlText* t = child->ToText()) {
            AppendChild(HardPointer<XmlNode>(new XmlText(t)));
        } else if (const TiXmlComment* c = child->ToComment()) {
            AppendChild(HardPointer<XmlNode>(new XmlComment(c)));
        } else {
            // Any other TinyXML node kind, such as a declaration or an unknown node, fails the
            // check and is not appended.
            Assert(false);
        }
    }
}

XML_PER_NODE XmlElement::~XmlElement()
{
    // Runs before the barrier members are destroyed, so by the time the tail barrier's pointer
    // goes, it holds only the head.
    ReleaseLists();
}

// The barriers of a list are made when its first member is linked: most
// elements of a file have no attributes or no children, and a list without
// barriers reads as empty.
XML_PER_NODE void XmlElement::CreateAttributeBarriers()
{
    if (_attributeHead != NULL) {
        return;
    }
    _attributeHead = HardPointer<XmlAttributeBarrier>(new XmlAttributeBarrier);
    _attributeTail = HardPointer<XmlAttributeBarrier>(new XmlAttributeBarrier);
    // This links the head before the tail, so a list with only its two barriers walks as empty.
    _attributeTail->InsertBefore(_attributeHead);
}

XML_PER_NODE void XmlElement::CreateChildBarriers()
{
    if (_childHead != NULL) {
        return;
    }
    _childHead = HardPointer<XmlNodeBarrier>(new XmlNodeBarrier);
    _childTail = HardPointer<XmlNodeBarrier>(new XmlNodeBarrier);
    _childTail->InsertBefore(_childHead);
}

// Each node owns the one before it, so letting the tail barrier go would
// release the list through one nested destructor call per node. The nodes
// are taken off the back one at a time instead, which keeps the stack flat
// however long the list is; every node still dies as a member of a list.
XML_PER_NODE void XmlElement::ReleaseLists()
{
    // The links are moved rather than copied: each step hands the owning
    // link of the last node to a local and the node's own link to the tail,
    // so no count goes up only to come down again.
    if (_childTail != NULL && _childHead != NULL) {
        // Example with head, A, B, tail. The first pass moves B out of the tail's link and gives
        // the tail B's link to A. B then dies holding no link, so freeing it does not recurse. The
        // second pass frees A the same way and leaves the tail pointing at the head, which ends
        // the loop.
        XmlNode* tail = _childTail.Get();
        while (tail != nullptr && tail->_prevNode != NULL && tail->_prevNode != _childHead) {
            HardPointer<XmlNode> last = std::move(tail->_prevNode);
            tail->_prevNode = std::move(last->_prevNode);
        }
    }
    if (_attributeTail != NULL && _attributeHead != NULL) {
        XmlAttribute* tail = _attributeTail.Get();
        while (tail != nullptr && tail->_prevAttribute != NULL && tail->_prevAttribute != _attributeHead) {
            HardPointer<XmlAttribute> last = std::move(tail->_prevAttribute);
            tail->_prevAttribute = std::move(last->_prevAttribute);
        }
    }
}

// Names.

void XmlElement::SetName(std::string name)
{
    // The name is checked even when the set-once test below then rejects it.
    XmlUtil::CheckName(name);
    // A name that is already set is kept. The Verify fails, which reports the second call, and the
    // new name is dropped.
    if (!_name.empty() && !Verify(_name == "")) {
        return;
    }
    _name = std::move(name);
}

std::string XmlElement::GetName()
{
    // Unlike PeekName, this marks the element read and makes no check that the name is non-empty.
    _isVisited = true;
    return _name;
}

std::string XmlElement::PeekName() const
{
    Assert(_name.length() > 0);
    return _name;
}

// Attributes.

WeakPointer<XmlAttribute> XmlElement::FindFirstAttribute() const
{
    if (_attributeHead == NULL) {
        return WeakPointer<XmlAttribute>();
    }
    return _attributeHead->FindNextAttribute();
}

XmlAttribute* XmlElement::PeekFirstAttribute() const
{
    return _attributeHead == NULL ? nullptr : _attributeHead->PeekNextAttribute();
}

WeakPointer<XmlAttribute> XmlElement::GetFirstAttribute() const
{
    WeakPointer<XmlAttribute> attribute = FindFirstAttribute();
    if (attribute != NULL) {
        attribute->SetVisited();
    }
    return attribute;
}

WeakPointer<XmlAttribute> XmlElement::FindAttribute(const std::string& name) const
{
    return WeakPointer<XmlAttribute>(FindAttributeByName(name));
}

WeakPointer<XmlAttribute> XmlElement::GetAttribute(const std::string& name) const
{
    WeakPointer<XmlAttribute> attribute = FindAttribute(name);
    if (attribute != NULL) {
        attribute->SetVisited();
    }
    return attribute;
}

bool XmlElement::HasAttribute(const std::string& name) const
{
    return FindAttribute(name) != NULL;
}

std::string XmlElement::GetAttributeValue(const std::string& name) const
{
    // A missing attribute is reported by the pointer's dereference check.
    XmlAttribute* attribute = GetAttribute(name).Get();
    return attribute ? attribute->GetValue() : std::string();
}

int XmlElement::GetIntAttribute(const std::string& name) const
{
    XmlAttribute* attribute = GetAttribute(name).Get();
    // A missing attribute reads as 0, after the pointer's check has reported it.
    return attribute ? Int::Parse(attribute->PeekValue()) : 0;
}

bool XmlElement::GetBoolAttribute(const std::string& name) const
{
    XmlAttribute* attribute = GetAttribute(name).Get();
    return attribute ? Bool::Parse(attribute->PeekValue()) : false;
}

float XmlElement::GetFloatAttribute(const std::string& name) const
{
    XmlAttribute* attribute = GetAttribute(name).Get();
    return attribute ? utils::StringToFloat(attribute->PeekValue()) : 0.0f;
}

Color XmlElement::GetColorAttribute(const std::string& name) const
{
    XmlAttribute* attribute = GetAttribute(name).Get();
    return attribute ? Color::FromString(attribute->PeekValue()) : Color();
}

Rect XmlElement::GetRect() const
{
    // Each of the four attributes is required on its own. With x="5", y="7" and width and height
    // missing, the result is Rect(5, 7, 0, 0), and two reports are made.
    int x = GetIntAttribute("x");
    int y = GetIntAttribute("y");
    int width = GetIntAttribute("width");
    int height = GetIntAttribute("height");
    return Rect(x, y, width, height);
}

int XmlElement::GetIntAttributeOr(const std::string& name, int defaultValue) const
{
    WeakPointer<XmlAttribute> attribute = GetAttribute(name);
    return attribute != NULL ? Int::Parse(attribute->PeekValue()) : defaultValue;
}

bool XmlElement::GetBoolAttributeOr(const std::string& name, bool defaultValue) const
{
    WeakPointer<XmlAttribute> attribute = GetAttribute(name);
    return attribute != NULL ? Bool::Parse(attribute->PeekValue()) : defaultValue;
}

float XmlElement::GetFloatAttributeOr(const std::string& name, float defaultValue) const
{
    WeakPointer<XmlAttribute> attribute = GetAttribute(name);
    return attribute != NULL ? utils::StringToFloat(attribute->PeekValue()) : defaultValue;
}

std::string XmlElement::GetStringAttributeOr(const std::string& name, const std::string& defaultValue) const
{
    WeakPointer<XmlAttribute> attribute = GetAttribute(name);
    return attribute != NULL ? attribute->GetValue() : defaultValue;
}

Point XmlElement::ReadPoint() const
{
    // The Or forms are used, so a missing coordinate reads as 0 without a report.
    return Point(GetIntAttributeOr("x", 0), GetIntAttributeOr("y", 0));
}

XML_PER_NODE void XmlElement::AppendAttribute(HardPointer<XmlAttribute> newAttribute)
{
    if (!Verify(newAttribute != NULL)) {
        return;
    }
    // Two attributes of one name would make every lookup ambiguous. The
    // list is walked directly (this runs once per attribute of every file
    // read); a duplicate is marked visited as GetAttribute would mark it.
    const XmlAttribute* added = newAttribute.Get();
    // Attributes are looked up by name, so an unnamed one could never be found again.
    Assert(added->_name.length() > 0);
    if (XmlAttribute* same = FindAttributeByName(added->_name)) {
        same->SetVisited();
        // The report carries the text of the duplicate-name check, so the log reads as that check
        // failing. The first attribute stays and the new one is dropped.
        AssertionFailed("Assertion failed", "GetAttribute(newAttribute->GetName()) == NULL", __FILE__, __LINE__);
        return;
    }
    CreateAttributeBarriers();
    _attributeTail->InsertBefore(std::move(newAttribute));
}

XML_PER_NODE XmlAttribute* XmlElement::FindAttributeByName(const std::string& name) const
{
    if (_attributeHead == NULL || _attributeTail == NULL) {
        return nullptr;
    }
    const XmlAttribute* tail = _attributeTail.Get();
    const XmlAttribute* from = _attributeHead.Get();
    // The walk starts at the head barrier's next link and stops at the tail barrier or at a
    // missing link, so the barriers themselves are never compared by name.
    while (from != nullptr && from->_nextAttribute != NULL) {
        XmlAttribute* a = from->_nextAttribute.Get();
        if (a == nullptr || a == tail) {
            break;
        }
        if (a->_name == name) {
            return a;
        }
        from = a;
    }
    return nullptr;
}

WeakPointer<XmlAttribute> XmlElement::SetAttribute(const std::string& name, const std::string& value)
{
    HardPointer<XmlAttribute> newAttribute(new XmlAttribute(name, value));
    WeakPointer<XmlAttribute> old = FindAttribute(name);
    if (old != NULL) {
        // An existing attribute is replaced where it stands, which keeps the attribute order on
        // writing. A new name is added at the end.
        return old->ReplaceWith(newAttribute);
    }
    AppendAttribute(newAttribute);
    return newAttribute;
}

WeakPointer<XmlAttribute> XmlElement::SetIntAttribute(const std::string& name, int value)
{
    return SetAttribute(name, Int::ToString(value));
}

WeakPointer<XmlAttribute> XmlElement::SetBoolAttribute(const std::string& name, bool value)
{
    return SetAttribute(name, Bool::ToString(value));
}

WeakPointer<XmlAttribute> XmlElement::SetFloatAttribute(const std::string& name, float value)
{
    return SetAttribute(name, Float::ToImage(value));
}

WeakPointer<XmlAttribute> XmlElement::ReplaceAttribute(const std::string& name, const std::string& value)
{
    // This only replaces an attribute, never adds one. When the name is missing, GetAttribute's
    // pointer goes through the same check as in GetAttributeValue and null is answered.
    XmlAttribute* old = GetAttribute(name).Get();
    if (old == nullptr) {
        return WeakPointer<XmlAttribute>();
    }
    return old->ReplaceWith(HardPointer<XmlAttribute>(new XmlAttribute(name, value)));
}

HardPointer<XmlAttribute> XmlElement::RemoveAttribute(const std::string& name)
{
    XmlAttribute* old = GetAttribute(name).Get();
    if (old == nullptr) {
        return HardPointer<XmlAttribute>();
    }
    // The unlinked attribute comes back as an owning pointer, so the caller decides how long it
    // lives.
    return old->Unlink();
}

// Children.

WeakPointer<XmlNode> XmlElement::FindFirstChild() const
{
    if (_childHead == NULL) {
        return WeakPointer<XmlNode>();
    }
    return _childHead->FindNextNode();
}

XmlNode* XmlElement::PeekFirstChild() const
{
    return _childHead == NULL ? nullptr : _childHead->PeekNextNode();
}

WeakPointer<XmlNode> XmlElement::GetFirstChild() const
{
    WeakPointer<XmlNode> child = FindFirstChild();
    Mark(child);
    return child;
}

WeakPointer<XmlNode> XmlElement::FindLastChild() const
{
    if (_childTail == NULL) {
        return WeakPointer<XmlNode>();
    }
    return _childTail->FindPrevNode();
}

bool XmlElement::HasChildren() const
{
    return FindFirstChild() != NULL;
}

WeakPointer<XmlElement> XmlElement::FindFirstChildElement() const
{
    if (_childHead == NULL) {
        return WeakPointer<XmlElement>();
    }
    return _childHead->FindNextElement();
}

WeakPointer<XmlElement> XmlElement::GetFirstChildElement() const
{
    WeakPointer<XmlElement> child = FindFirstChildElement();
    Mark(child);
    return child;
}

// Every control built from a file looks up its children by name: the list is
// walked on its raw links, as FindNextElement does.
WeakPointer<XmlElement> XmlElement::FindChildElement(const std::string& name) const
{
    if (_childHead == NULL) {
        return WeakPointer<XmlElement>();
    }
    // Each step reads the raw next link, so no node is marked and no pointer count changes during
    // the search.
    for (const XmlNode* node = _childHead.Get(); node != nullptr && node->_nextNode != NULL;) {
        XmlNode* next = node->_nextNode.Get();
        if (next == nullptr) {
            break;
        }
        XmlElement* element = next->ToElement();
        // Only the first child element of the name is found. Later ones of the same name need a
        // walk from that one.
        if (element != nullptr && element->_name == name) {
            return WeakPointer<XmlElement>(element);
        }
        node = next;
    }
    return WeakPointer<XmlElement>();
}

WeakPointer<XmlElement> XmlElement::GetChildElement(const std::string& name) const
{
    WeakPointer<XmlElement> child = FindChildElement(name);
    Mark(child);
    return child;
}

WeakPointer<XmlElement> XmlElement::GetRequiredChildElement(const std::string& name) const
{
    WeakPointer<XmlElement> child = GetChildElement(name);
    if (child == NULL) {
        // The report is given this element and the missing name. The null result is still
        // returned, for the reader to handle.
        XmlReadingScope::ReportMissingChild(*this, name);
    }
    return child;
}

const std::string& XmlElement::GetSourceFile() const
{
    // A function-local static, so the reference answered for an element made by the program stays
    // valid.
    static const std::string none;
    return _sourceFile != nullptr ? *_sourceFile : none;
}

void XmlElement::SetSource(const std::string& file, int line)
{
    // The stored pointer points into the kept set, so elements of one file share a single copy of
    // its name.
    _sourceFile = KeptFileName(file);
    _sourceLine = line;
}

WeakPointer<XmlElement> XmlElement::FindLastChildElement() const
{
    WeakPointer<XmlNode> last = FindLastChild();
    if (last == NULL) {
        return WeakPointer<XmlElement>();
    }
    // When the last child is a text or a comment, the search steps back from it to the nearest
    // element.
    if (last.IsKindOf<XmlElement>()) {
        return last.DynamicCast<XmlElement>();
    }
    return last->FindPrevElement();
}

WeakPointer<XmlElement> XmlElement::GetLastChildElement() const
{
    WeakPointer<XmlElement> child = FindLastChildElement();
    Mark(child);
    return child;
}

std::string XmlElement::GetText() const
{
    // The first child is marked read. For <a>hi</a> this answers "hi". For <a><b/></a> it answers
    // an empty string, and so does a childless element.
    WeakPointer<XmlNode> p = GetFirstChild();
    if (p.Get() == nullptr) {
        return std::string();
    }
    // A second child of any kind fails this check.
    Assert(p->GetNextNode() == NULL);
    WeakPointer<XmlText> text = p.DynamicCast<XmlText>();
    if (text == NULL) {
        return std::string();
    }
    return text->GetText();
}

XML_PER_NODE void XmlElement::AppendChild(HardPointer<XmlNode> newNode)
{
    CreateChildBarriers();
    _childTail->InsertBefore(std::move(newNode));
}

void XmlElement::InsertFirstChild(HardPointer<XmlNode> newNode)
{
    CreateChildBarriers();
    // The node goes after the head barrier, ahead of every existing child.
    _childHead->InsertAfter(newNode);
}

// Copies, walks and writing.

HardPointer<XmlNode> XmlElement::Clone()
{
    // Cloning uses the copy constructor, so the clone drops insignificant children and this
    // element becomes marked visited.
    return HardPointer<XmlNode>(new XmlElement(WeakPointer<XmlElement>(this)));
}

void XmlElement::VisitAll()
{
    // Every attribute and descendant is marked as well, including ones that no reader asked for.
    OnVisit();
    for (XmlAttribute* a = PeekFirstAttribute(); a != nullptr; a = a->PeekNextAttribute()) {
        a->OnVisit();
    }
    for (XmlNode* child = PeekFirstChild(); child != nullptr; child = child->PeekNextNode()) {
        child->VisitAll();
    }
}

bool XmlElement::IsVisited()
{
    // Only an element that sits in a list needs its own mark. An element outside a list is judged
    // by its attributes and children alone.
    if (!_isVisited && IsInList()) {
        return false;
    }
    for (WeakPointer<XmlAttribute> a = FindFirstAttribute(); a != NULL; a = a->FindNextAttribute()) {
        if (!a->IsVisited()) {
            return false;
        }
    }
    // Children are checked recursively, so a single unread attribute deep in the tree makes every
    // ancestor answer false.
    for (WeakPointer<XmlNode> child = FindFirstChild(); child != NULL; child = child->FindNextNode()) {
        if (!child->IsVisited()) {
            return false;
        }
    }
    return true;
}

void XmlElement::WriteAttributes(XmlOutText& out)
{
    WeakPointer<XmlOutText> outPointer(&out);
    for (WeakPointer<XmlAttribute> a = FindFirstAttribute(); a != NULL; a = a->FindNextAttribute()) {
        a->Write(outPointer);
    }
}

void XmlElement::WriteChildren(WeakPointer<XmlOutText> out)
{
    out->Indent();
    for (WeakPointer<XmlNode> child = FindFirstChild(); child != NULL; child = child->FindNextNode()) {
        child->Write(out);
    }
    out->Unindent();
}

void XmlElement::Write(WeakPointer<XmlOutText> out)
{
    XmlOutText& o = *out;
    o.WriteChar('<');
    o.WriteString(_name);
    WriteAttributes(o);
    // An element without children is written as "<name" followed by its attributes and then "/>".
    // Otherwise its children go, indented, between the opening and closing tags.
    if (!HasChildren()) {
        o.WriteString("/>");
    } else {
        o.WriteChar('>');
        WriteChildren(out);
        o.WriteString("</");
        o.WriteString(_name);
        o.WriteChar('>');
    }
    // Writing counts as reading, so a document that has been saved reports its elements as
    // visited.
    _isVisited = true;
}

void XmlElement::WriteMarked(WeakPointer<XmlOutText> out)
{
    XmlOutText& o = *out;
    // An unread element is wrapped in one more pair of angle brackets around its normal text, for
    // example <<item/>>, so that it stands out. Its subtree is written plainly, and the call to
    // Write marks the element visited.
    if (!_isVisited && IsInList()) {
        o.WriteChar('<');
        Write(out);
        o.WriteChar('>');
        return;
    }
    // A read element writes its attributes and children each in their marked form, so marks appear
    // exactly where reading stopped.
    o.WriteChar('<');
    o.WriteString(_name);
    for (WeakPointer<XmlAttribute> a = FindFirstAttribute(); a != NULL; a = a->FindNextAttribute()) {
        a->WriteMarked(out);
    }
    if (!HasChildren()) {
        o.WriteString("/>");
        return;
    }
    o.WriteChar('>');
    o.Indent();
    for (WeakPointer<XmlNode> child = FindFirstChild(); child != NULL; child = child->FindNextNode()) {
        child->WriteMarked(out);
    }
    o.Unindent();
    o.WriteString("</");
    o.WriteString(_name);
    o.WriteChar('>');
}

void XmlElement::ToTinyXml(TiXmlNode* parent)
{
    if (!Verify(parent != NULL)) {
        return;
    }
    // Owned here until it is linked, so that a failed check below frees it.
    std::unique_ptr<TiXmlElement> element(new TiXmlElement(_name));
    for (WeakPointer<XmlAttribute> a = FindFirstAttribute(); a != NULL; a = a->FindNextAttribute()) {
        a->ToTinyXml(element.get());
    }
    for (WeakPointer<XmlNode> child = FindFirstChild(); child != NULL; child = child->FindNextNode()) {
        child->ToTinyXml(element.get());
    }
    // The element is marked before it is linked. LinkEndChild gives ownership to the TinyXML
    // parent, which is why release comes only once everything has been added.
    _isVisited = true;
    parent->LinkEndChild(element.release());
}

// Barriers.

WeakPointer<XmlNode> XmlElement::XmlNodeBarrier::GetSelf()
{
    // A barrier answers a null self pointer, so it is never handed out as a node of the list.
    return WeakPointer<XmlNode>();
}

void XmlElement::XmlNodeBarrier::Write(WeakPointer<XmlOutText>)
{
    // Barriers never reach writing, cloning or conversion, and doing so fails a check.
    Assert(false);
}

HardPointer<XmlNode> XmlElement::XmlNodeBarrier::Clone()
{
    Assert(false);
    return HardPointer<XmlNode>();
}

void XmlElement::XmlNodeBarrier::ToTinyXml(TiXmlNode*)
{
    Assert(false);
}

WeakPointer<XmlAttribute> XmlElement::XmlAttributeBarrier::GetSelf()
{
    return WeakPointer<XmlAttribute>();
}

void XmlElement::XmlAttributeBarrier::Write(WeakPointer<XmlOutText>)
{
    Assert(false);
}
