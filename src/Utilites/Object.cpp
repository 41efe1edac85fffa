#include "Utilites/Object.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"

Object::Object() { Construct(false); }

Object::Object(const Object&) : Poolable() { Construct(false); }

Object::Object(RootTag) { Construct(true); }

void Object::Construct(bool isRoot)
{
    _state = OK_STATE;
    _linkInfo = new LinkInfo();
    if (isRoot) {
        _prevObject = _nextObject = this;
        return;
    }
    Object& root = Root();
    _nextObject = &root;
    _prevObject = root._prevObject;
    root._prevObject = this;
    _prevObject->_nextObject = this;
}

Object::~Object()
{
    // Destroying an instance twice would unlink and free its record twice.
    if (!VerifyNoThrow(_state == OK_STATE)) {
        return;
    }
    _state = 0;
    if (this == &Root()) {
        AssertNoThrow(_nextObject == this);
        AssertNoThrow(_prevObject == this);
    } else {
        AssertNoThrow(_nextObject != this);
        _nextObject->_prevObject = _prevObject;
        AssertNoThrow(_prevObject != this);
        _prevObject->_nextObject = _nextObject;
    }
    if (!VerifyNoThrow(_linkInfo != NULL)) {
        return;
    }
    bool unowned = VerifyNoThrow(_linkInfo->_hardLinkCount == 0);
    bool countsSound = VerifyNoThrow(_linkInfo->_weakLinkCount >= 0);
    LinkInfo* info = _linkInfo;
    _linkInfo = nullptr;
    if (!unowned || !countsSound) {
        // Deleted by hand while owned (or with a broken count): the owners
        // still point at the record, so it is marked destroyed and kept for
        // good (one extra weak link), and their later use of it is reported
        // instead of reading freed memory.
        info->_hardLinkCount = -1;
        info->_weakLinkCount = countsSound ? info->_weakLinkCount + 1 : 1;
        return;
    }
    if (info->_weakLinkCount == 0) {
        delete info;
    } else {
        info->_hardLinkCount = -1;
    }
}

bool Object::ReportState(bool mayThrow) const
{
    if (mayThrow) {
        return Verify(_state == OK_STATE);
    }
    return VerifyNoThrow(_state == OK_STATE);
}

Object& Object::Root()
{
    // The root's destructor repeats the leak check at exit, so the log it
    // reports to is created first and therefore destroyed after it.
    static HtmlLog& log = HtmlLog::Instance();
    (void)log;
    static Object root{RootTag()};
    return root;
}

bool Object::CheckNoObjectsLeft()
{
    bool nextIsRoot = Verify(Root()._nextObject == &Root());
    bool prevIsRoot = Verify(Root()._prevObject == &Root());
    return nextIsRoot && prevIsRoot;
}

std::size_t Object::CountObjects()
{
    std::size_t count = 0;
    for (const Object* object = Root()._nextObject; object != &Root(); object = object->_nextObject) {
        ++count;
    }
    return count;
}
