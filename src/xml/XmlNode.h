#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "xml/XmlVisitable.h"

#include <string>

class XmlElement;
class XmlOutText;
class XmlText;
class TiXmlNode;

// A node of an element's child list: an element, a text or a comment. Each
// node owns the node before it and observes the node after it; the two ends
// of every list are barrier nodes that answer null to GetSelf, which is what
// ends each walk.
class XmlNode : public XmlVisitable {
public:
    XmlNode() = default;
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;
    ~XmlNode() override;

    // This node, or null for a barrier.
    virtual WeakPointer<XmlNode> GetSelf();
    virtual void Write(WeakPointer<XmlOutText> out) = 0;
    virtual HardPointer<XmlNode> Clone() = 0;
    virtual void VisitAll();
    virtual void SetVisited();
    virtual bool IsVisited();
    // False for whitespace-only text, which copies drop.
    virtual bool IsSignificant();
    // Writes the node with the parts that were never read bracketed by "<<" and ">>".
    virtual void WriteMarked(WeakPointer<XmlOutText> out);
    // Appends a TinyXML copy of the node as the last child of the parent.
    virtual void ToTinyXml(TiXmlNode* parent) = 0;
    // This node as an element or a text, else null: the kind test of the
    // walks over child lists, much cheaper than a cast across the object
    // model's virtual base.
    virtual XmlElement* ToElement() { return nullptr; }
    virtual XmlText* ToText() { return nullptr; }

    // Neighbours; null at either end of the list and for a node in no list.
    // Find... marks nothing, Get... marks what it returns.
    WeakPointer<XmlNode> FindNextNode() const;
    // The next node without a pointer copy or a read mark; null at the end
    // of the list: for walks that visit every node of a tree.
    XmlNode* PeekNextNode() const;
    WeakPointer<XmlNode> FindPrevNode() const;
    WeakPointer<XmlNode> GetNextNode() const;

    WeakPointer<XmlElement> FindNextElement() const;
    WeakPointer<XmlElement> GetNextElement() const;
    WeakPointer<XmlElement> FindNextElement(const std::string& name) const;
    WeakPointer<XmlElement> GetNextElement(const std::string& name) const;
    WeakPointer<XmlElement> FindPrevElement() const;
    WeakPointer<XmlElement> GetPrevElement() const;

    // Linking a node that is in no list next to this one.
    void InsertBefore(HardPointer<XmlNode> newNode);
    void InsertAfter(HardPointer<XmlNode> newNode);
    // Puts the new node (in no list) in this node's place; this node keeps
    // its own links and dies with its last owner.
    WeakPointer<XmlNode> ReplaceWith(HardPointer<XmlNode> newNode);
    WeakPointer<XmlNode> Replace(HardPointer<XmlNode> newNode);
    // Takes this node out of its list; the result is its owner from now on.
    HardPointer<XmlNode> Unlink();

    bool IsInList() const { return _nextNode != NULL || _prevNode != NULL; }

protected:
    WeakPointer<XmlNode> Self() { return WeakPointer<XmlNode>(this); }

    static WeakPointer<XmlElement> AsElement(const WeakPointer<XmlNode>& node);
    static void Mark(const WeakPointer<XmlNode>& node);

private:
    friend class XmlElement;

    WeakPointer<XmlNode> _nextNode;
    HardPointer<XmlNode> _prevNode;
};
