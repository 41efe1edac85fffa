#pragma once

#include "Utilites/ObjectSmartPointer.h"

// A weak pointer that tells its pointee when it starts and stops being used:
// AddReference when a pointee is set, RemoveReference when it is let go
// (textures and animations load and unload on these calls). T offers
// AddReference and RemoveReference; the pointee must be alive at both ends of
// its use.
template <class T>
class UsingPointer {
public:
    UsingPointer() {}
    UsingPointer(T* object) : _pointer(object) { BeginUse(); }
    template <class U, bool H>
    UsingPointer(const ObjectSmartPointer<U, H>& pointer) : _pointer(pointer)
    {
        BeginUse();
    }
    UsingPointer(const UsingPointer& other) : _pointer(other._pointer) { BeginUse(); }

    ~UsingPointer()
    {
        if (_pointer != NULL) {
            if (T* object = _pointer.GetChecked(false)) {
                object->RemoveReference();
            }
        }
        _pointer.ReleaseWeakLink(false);
    }

    UsingPointer& operator=(const UsingPointer& other) { return Assign(other._pointer); }
    UsingPointer& operator=(T* object) { return Assign(WeakPointer<T>(object)); }
    template <class U, bool H>
    UsingPointer& operator=(const ObjectSmartPointer<U, H>& pointer)
    {
        return Assign(WeakPointer<T>(pointer));
    }

    WeakPointer<T> Get() const
    {
        Assert(_pointer != NULL);
        return _pointer;
    }
    T* operator->() const { return _pointer.Get(); }
    T& operator*() const { return *_pointer.Get(); }

    bool operator==(const T* second) const { return _pointer == second; }
    bool operator!=(const T* second) const { return _pointer != second; }
    bool operator==(const UsingPointer& other) const { return _pointer == other._pointer; }
    bool operator!=(const UsingPointer& other) const { return _pointer != other._pointer; }
    explicit operator bool() const { return static_cast<bool>(_pointer); }

private:
    void BeginUse()
    {
        if (_pointer != NULL) {
            _pointer->AddReference();
        }
    }

    UsingPointer& Assign(const WeakPointer<T>& pointer)
    {
        if (_pointer == pointer) {
            return *this;
        }
        if (_pointer != NULL) {
            _pointer->RemoveReference();
        }
        _pointer = pointer;
        BeginUse();
        return *this;
    }

    WeakPointer<T> _pointer;
};
