#pragma once

#include "Utilites/Poolable.h"

#include <cstddef>
#include <cstdint>

// The link record the owning and weak pointers count on. It outlives its
// instance while weak pointers remain, so that they can tell it is gone.
struct LinkInfo : public Poolable {
    // Owning pointers; -1 once the instance is destroyed and only weak pointers remain.
    std::int32_t _hardLinkCount = 0;
    std::int32_t _weakLinkCount = 0;
};

// Base of the object model. Each instance is in one global ring of live
// instances (checked for leaks at exit), carries a state word that detects the
// use of a destroyed instance, and owns the link record of its pointers.
// Instances held by owning pointers are deleted by the last of them, never by
// hand.
class Object : public Poolable {
public:
    static const std::uint32_t OK_STATE = 0x132413C;

    Object();
    // A copy is a new instance: its own ring entry and link record.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // Asserts that the instance is alive; answers whether it is. Inline,
    // because every access through a pointer asks; the report is out of line.
    bool CheckState() const { return _state == OK_STATE || ReportState(true); }
    // The same for destructors and release paths: reports without throwing.
    bool CheckStateNoThrow() const { return _state == OK_STATE || ReportState(false); }

    static Object& Root();
    // The leak check at exit: asserts that only the root is left in the ring;
    // answers whether that holds.
    static bool CheckNoObjectsLeft();
    // Live instances, the root not counted.
    static std::size_t CountObjects();

    // Neighbours in the ring (in order of construction), for checks.
    const Object* GetNextObject() const { return _nextObject; }
    const Object* GetPreviousObject() const { return _prevObject; }
    const LinkInfo* GetLinkInfo() const { return _linkInfo; }

private:
    struct RootTag {};
    explicit Object(RootTag);
    void Construct(bool isRoot);
    // Reports a dead instance's state word; answers false.
    bool ReportState(bool mayThrow) const;

    Object* _prevObject;
    Object* _nextObject;
    std::uint32_t _state;
    LinkInfo* _linkInfo;

    template <class, bool>
    friend class ObjectSmartPointer;
};

// The base of the object model's classes. Object is a virtual base, so a class
// that implements several interfaces has one state, one ring entry and one
// link record, whichever interface it is reached through.
class Interface : public virtual Object {
};
