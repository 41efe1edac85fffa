#pragma once

#include "Utilites/Object.h"

// Everything a document holds remembers whether it has been read. Objects are
// created visited and nothing clears the flag; the check in the destructor
// is the hook through which an unread part of a file would be reported.
class XmlVisitable : public Interface {
public:
    XmlVisitable() : _isVisited(true) {}
    ~XmlVisitable() override;

    // A hook called on every visitable object of a tree by XmlNode::VisitAll.
    virtual void OnVisit() {}

protected:
    bool _isVisited;
};
