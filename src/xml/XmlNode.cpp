#include "xml/XmlNode.h"

#include "Utilites/Assert.h"
#include "xml/XmlPerNode.h"
#include "xml/XmlElement.h"

#include <utility>

XML_PER_NODE XmlNode::~XmlNode()
{
    // A node in no list was never part of a document that could be read.
    if (_nextNode == NULL && _prevNode == NULL) {
        _isVisited = true;
    }
}

WeakPointer<XmlNode> XmlNode::GetSelf()
{
    return Self();
}

void XmlNode::VisitAll()
{
    OnVisit();
}

void XmlNode::SetVisited()
{
    _isVisited = true;
}

bool XmlNode::IsVisited()
{
    return _isVisited;
}

bool XmlNode::IsSignificant()
{
    return true;
}

void XmlNode::WriteMarked(WeakPointer<XmlOutText> out)
{
    Write(out);
}

WeakPointer<XmlNode> XmlNode::FindNextNode() const
{
    if (_nextNode == NULL) {
        return WeakPointer<XmlNode>();
    }
    return _nextNode->GetSelf();
}

XmlNode* XmlNode::PeekNextNode() const
{
    if (_nextNode == NULL) {
        return nullptr;
    }
    // Only the tail barrier has no next node.
    XmlNode* next = _nextNode.Get();
    return next != nullptr && next->_nextNode != NULL ? next : nullptr;
}

WeakPointer<XmlNode> XmlNode::FindPrevNode() const
{
    if (_prevNode == NULL) {
        return WeakPointer<XmlNode>();
    }
    return _prevNode->GetSelf();
}

WeakPointer<XmlNode> XmlNode::GetNextNode() const
{
    WeakPointer<XmlNode> node = FindNextNode();
    Mark(node);
    return node;
}

WeakPointer<XmlElement> XmlNode::AsElement(const WeakPointer<XmlNode>& node)
{
    if (node == NULL || !node.IsKindOf<XmlElement>()) {
        return WeakPointer<XmlElement>();
    }
    return node.DynamicCast<XmlElement>();
}

void XmlNode::Mark(const WeakPointer<XmlNode>& node)
{
    if (node != NULL) {
        node->SetVisited();
    }
}

// Runs for every element that readers and control builders visit: the list
// is walked on its raw links, with one kind test per node. The tail barrier
// is no element and ends every list.
WeakPointer<XmlElement> XmlNode::FindNextElement() const
{
    for (const XmlNode* node = this; node != nullptr && node->_nextNode != NULL;) {
        XmlNode* next = node->_nextNode.Get();
        if (next == nullptr) {
            break;
        }
        if (XmlElement* element = next->ToElement()) {
            return WeakPointer<XmlElement>(element);
        }
        node = next;
    }
    return WeakPointer<XmlElement>();
}

WeakPointer<XmlElement> XmlNode::GetNextElement() const
{
    WeakPointer<XmlElement> element = FindNextElement();
    Mark(element);
    return element;
}

WeakPointer<XmlElement> XmlNode::FindNextElement(const std::string& name) const
{
    for (WeakPointer<XmlElement> element = FindNextElement(); element != NULL;
         element = element->FindNextElement()) {
        if (element->PeekName() == name) {
            return element;
        }
    }
    return WeakPointer<XmlElement>();
}

WeakPointer<XmlElement> XmlNode::GetNextElement(const std::string& name) const
{
    WeakPointer<XmlElement> element = FindNextElement(name);
    Mark(element);
    return element;
}

WeakPointer<XmlElement> XmlNode::FindPrevElement() const
{
    for (WeakPointer<XmlNode> node = FindPrevNode(); node != NULL; node = node->FindPrevNode()) {
        if (node.IsKindOf<XmlElement>()) {
            return node.DynamicCast<XmlElement>();
        }
    }
    return WeakPointer<XmlElement>();
}

WeakPointer<XmlElement> XmlNode::GetPrevElement() const
{
    WeakPointer<XmlElement> element = FindPrevElement();
    Mark(element);
    return element;
}

XML_PER_NODE void XmlNode::InsertBefore(HardPointer<XmlNode> newNode)
{
    if (!Verify(newNode != NULL)) {
        return;
    }
    // Linking a node that is still in a list would tie two lists together.
    if (!Verify(newNode->_nextNode == NULL) || !Verify(newNode->_prevNode == NULL)) {
        return;
    }
    XmlNode* node = newNode.Get();
    WeakPointer<XmlNode> thisNode(this);
    node->_nextNode = std::move(thisNode);
    node->_prevNode = _prevNode;
    if (_prevNode != NULL) {
        XmlNode* prev = _prevNode.Get();
        if (prev != nullptr) {
            // Reported with the text of the check as it always read.
            if (prev->_nextNode != node->_nextNode) {
                AssertionFailed("Assertion failed", "_prevNode->_nextNode == thisNode", __FILE__, __LINE__);
            }
            prev->_nextNode = newNode;
        }
    }
    // The caller's link is handed over rather than copied.
    _prevNode = std::move(newNode);
}

void XmlNode::InsertAfter(HardPointer<XmlNode> newNode)
{
    if (!Verify(_nextNode != NULL)) {
        return;
    }
    _nextNode->InsertBefore(std::move(newNode));
}

WeakPointer<XmlNode> XmlNode::ReplaceWith(HardPointer<XmlNode> newNode)
{
    WeakPointer<XmlNode> thisNode(this);
    if (!Verify(newNode != NULL) || !Verify(_nextNode != NULL) || !Verify(_prevNode != NULL) ||
        !Verify(_nextNode->_prevNode == thisNode) || !Verify(_prevNode->_nextNode == thisNode) ||
        !Verify(newNode->_nextNode == NULL) || !Verify(newNode->_prevNode == NULL)) {
        return WeakPointer<XmlNode>();
    }
    newNode->_nextNode = _nextNode;
    newNode->_prevNode = _prevNode;
    _prevNode->_nextNode = newNode;
    // The next node's owning link moves to the new node; this node stays
    // alive through the caller's pointer or dies here with its own links.
    HardPointer<XmlNode> keepAlive(_nextNode->_prevNode);
    _nextNode->_prevNode = newNode;
    return newNode;
}

WeakPointer<XmlNode> XmlNode::Replace(HardPointer<XmlNode> newNode)
{
    return ReplaceWith(newNode);
}

HardPointer<XmlNode> XmlNode::Unlink()
{
    WeakPointer<XmlNode> thisNodeWeak(this);
    if (!Verify(_nextNode != NULL) || !Verify(_prevNode != NULL) ||
        !Verify(_nextNode->_prevNode == thisNodeWeak) || !Verify(_prevNode->_nextNode == thisNodeWeak)) {
        return HardPointer<XmlNode>();
    }
    // The next node holds this node's owning link: take it over first.
    HardPointer<XmlNode> self(_nextNode->_prevNode);
    _prevNode->_nextNode = _nextNode;
    _nextNode->_prevNode = _prevNode;
    _nextNode = WeakPointer<XmlNode>();
    _prevNode = HardPointer<XmlNode>();
    return self;
}
