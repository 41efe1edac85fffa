/*
 * Each non-empty pointer sits in a circular doubly linked list of every pointer sharing its
 * object. Copying splices the new pointer in next to its source, and destruction or reassignment
 * unlinks it. A pointer alone in its ring, whose next is itself, is the last owner, so leaving
 * deletes the object. Empty pointers hold null links and join no ring.
 */
#pragma once

#include "Utilites/Assert.h"

// Shared ownership for classes outside the object model: all copies that share
// an object are linked in a ring, and the last copy to let go deletes it.
template <class T>
class SimpleSmartPointer {
public:
    SimpleSmartPointer() : _prev(nullptr), _next(nullptr), _object(nullptr) {}

    explicit SimpleSmartPointer(T* object) : _prev(this), _next(this), _object(object)
    {
        Assert(object != NULL);
    }

    SimpleSmartPointer(const SimpleSmartPointer& copy) : SimpleSmartPointer() { JoinRing(copy); }

    ~SimpleSmartPointer() { LeaveRing(false); }

    SimpleSmartPointer& operator=(const SimpleSmartPointer& copy)
    {
        // Pointers already sharing the object, self-assignment included, stay put. Otherwise this
        // lets go of its old object, deleting it if it was the last owner, before joining the new
        // ring.
        if (_object != copy._object) {
            LeaveRing(true);
            JoinRing(copy);
        }
        return *this;
    }

    T* operator->() const
    {
        Assert(_object != NULL);
        return _object;
    }
    T& operator*() const { return *operator->(); }
    T* Get() const { return _object; }

    bool operator==(const T* second) const { return _object == second; }
    bool operator!=(const T* second) const { return _object != second; }
    explicit operator bool() const { return _object != nullptr; }

private:
    // Links this (empty) pointer into the ring right after copy.
    void JoinRing(const SimpleSmartPointer& copy)
    {
        if (copy._object == nullptr) {
            _prev = _next = nullptr;
            _object = nullptr;
            return;
        }
        // The source is modified even though it is passed as const: its next link now points here.
        SimpleSmartPointer& source = const_cast<SimpleSmartPointer&>(copy);
        _object = source._object;
        _prev = &source;
        _next = source._next;
        source._next->_prev = this;
        source._next = this;
    }

    // The destructor passes false, so that path uses the non-throwing check.
    void LeaveRing(bool mayThrow)
    {
        if (_object == nullptr) {
            return;
        }
        T* object = _object;
        if (_next == this) {
            mayThrow ? Assert(_prev == this) : AssertNoThrow(_prev == this);
            _prev = _next = nullptr;
            _object = nullptr;
            delete object;
            return;
        }
        mayThrow ? Assert(_prev != this) : AssertNoThrow(_prev != this);
        _next->_prev = _prev;
        _prev->_next = _next;
        _prev = _next = nullptr;
        _object = nullptr;
    }

    SimpleSmartPointer* _prev;
    SimpleSmartPointer* _next;
    T* _object;
};
