#pragma once

#include "Utilites/Assert.h"
#include "Utilites/Object.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

// Intrusive pointers to instances of the object model, counting on the
// instance's LinkInfo. Two forms share one layout:
//  - the owning form (HardPointer<T>): a hard link; the last owning pointer
//    deletes the instance. A raw instance can be adopted only while no owning
//    pointer holds it; further owners are copies of the first.
//  - the weak form (WeakPointer<T>): a weak link; it never deletes, it keeps
//    the LinkInfo alive so that a destroyed instance is detected instead of
//    read. Pointers passed by value in calls are weak copies.
// Every access checks the link record and the instance's state first, so the
// use of an empty or dead pointer is reported before the instance's memory is
// read. Where going on after a failed check would corrupt memory (a dead
// instance, a broken count), the operation is refused after the report: the
// result is empty, nothing is counted and nothing is deleted.
template <class T, bool IS_HARD>
class ObjectSmartPointer;

template <class T>
using HardPointer = ObjectSmartPointer<T, true>;
template <class T>
using WeakPointer = ObjectSmartPointer<T, false>;

namespace object_pointer_detail {

inline void Report(const char* expression, const char* file, int line, bool mayThrow)
{
    if (mayThrow) {
        AssertionFailed("Assertion failed", expression, file, line);
    } else {
        AssertionFailedNoThrow("Assertion failed", expression, file, line);
    }
}

template <class T>
Object* AsObject(T* object)
{
    return static_cast<Object*>(const_cast<std::remove_const_t<T>*>(object));
}

} // namespace object_pointer_detail

// Like Verify, but throws only when mayThrow is set (release paths run in destructors).
#define GAME_POINTER_VERIFY(expr, mayThrow) \
    ((expr) ? true : (object_pointer_detail::Report(#expr, __FILE__, __LINE__, (mayThrow)), false))

template <class T, bool IS_HARD>
class ObjectSmartPointer {
    template <class U>
    using EnableIfConvertible = std::enable_if_t<std::is_convertible<U*, T*>::value, int>;

public:
    using ElementType = T;
    static const bool IS_OWNING = IS_HARD;

    // The constructors do not delegate: a check that throws under a guard
    // then leaves no constructed pointer behind whose destructor would release
    // a link that was never taken.
    ObjectSmartPointer() : _object(nullptr), _info(nullptr) {}

    // The empty pointer (both forms). A weak pointer takes any raw pointer,
    // null included, implicitly.
    template <bool H = IS_HARD, std::enable_if_t<H, int> = 0>
    ObjectSmartPointer(std::nullptr_t) : _object(nullptr), _info(nullptr)
    {
    }

    // Adoption into the owning form: explicit, so that no call adopts an
    // instance by accident.
    template <bool H = IS_HARD, std::enable_if_t<H, int> = 0>
    explicit ObjectSmartPointer(T* object) : _object(nullptr), _info(nullptr)
    {
        Adopt(object);
    }

    template <bool H = IS_HARD, std::enable_if_t<!H, int> = 0>
    ObjectSmartPointer(T* object) : _object(nullptr), _info(nullptr)
    {
        Observe(object);
    }

    ObjectSmartPointer(const ObjectSmartPointer& copy) : _object(nullptr), _info(nullptr) { Take(copy); }

    template <class U, bool H, EnableIfConvertible<U> = 0>
    ObjectSmartPointer(const ObjectSmartPointer<U, H>& copy) : _object(nullptr), _info(nullptr)
    {
        Take(copy);
    }

    // A move hands the link over unchanged (same form only) and leaves the
    // source empty.
    ObjectSmartPointer(ObjectSmartPointer&& other) noexcept : _object(other._object), _info(other._info)
    {
        other._object = nullptr;
        other._info = nullptr;
    }

    ~ObjectSmartPointer() { Release(false); }

    ObjectSmartPointer& operator=(const ObjectSmartPointer& copy)
    {
        Assign(copy);
        return *this;
    }

    template <class U, bool H, EnableIfConvertible<U> = 0>
    ObjectSmartPointer& operator=(const ObjectSmartPointer<U, H>& copy)
    {
        Assign(copy);
        return *this;
    }

    ObjectSmartPointer& operator=(ObjectSmartPointer&& other)
    {
        if (&other != this) {
            ObjectSmartPointer taken(std::move(other));
            Swap(taken);
            taken.Release(true);
        }
        return *this;
    }

    // Weak pointers are assigned raw instances directly; owning pointers only
    // through an explicit adoption.
    template <bool H = IS_HARD, std::enable_if_t<!H, int> = 0>
    ObjectSmartPointer& operator=(T* object)
    {
        Assign(ObjectSmartPointer(object));
        return *this;
    }

    template <bool H = IS_HARD, std::enable_if_t<H, int> = 0>
    ObjectSmartPointer& operator=(std::nullptr_t)
    {
        Assign(ObjectSmartPointer());
        return *this;
    }

    // The instance, after checking that the pointer is set and the instance
    // alive; null (after the report) when it is not.
    T* Get() const { return GetChecked(true); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Only null may be compared with: a raw instance is compared through a
    // pointer to it.
    bool operator==(const T* second) const
    {
        Assert(second == NULL);
        return _object == second;
    }
    bool operator!=(const T* second) const
    {
        Assert(second == NULL);
        return _object != second;
    }
    explicit operator bool() const { return _object != nullptr; }

    template <class U, bool H>
    bool operator==(const ObjectSmartPointer<U, H>& other) const
    {
        return _object == other._object;
    }
    template <class U, bool H>
    bool operator!=(const ObjectSmartPointer<U, H>& other) const
    {
        return _object != other._object;
    }
    // An order for sets and maps keyed by pointer.
    template <bool H>
    bool operator<(const ObjectSmartPointer<T, H>& other) const
    {
        return std::less<const T*>()(_object, other._object);
    }

    // True for an empty pointer; otherwise whether the instance is a U.
    template <class U>
    bool IsKindOf() const
    {
        if (_object == nullptr) {
            return true;
        }
        if (!IsUsable()) {
            return false;
        }
        return dynamic_cast<const U*>(_object) != nullptr;
    }

    // A weak pointer to the instance as a U; the instance must be one (test
    // with IsKindOf first). Empty when it is not (after the report).
    template <class U>
    WeakPointer<U> DynamicCast() const
    {
        if (_object == nullptr || !IsUsable()) {
            return WeakPointer<U>();
        }
        U* object = dynamic_cast<U*>(_object);
        if (!Verify(object != NULL)) {
            return WeakPointer<U>();
        }
        return WeakPointer<U>(object);
    }

    // A further owning pointer to the instance as a U; the source must be
    // owned. Empty when the instance is not a U or not owned (after the report).
    template <class U>
    HardPointer<U> Cast() const
    {
        HardPointer<U> result;
        if (_object == nullptr) {
            return result;
        }
        if (!Verify(_info != NULL)) {
            return result;
        }
        int prevHardLinkCount = _info->_hardLinkCount;
        if (!Verify(prevHardLinkCount > 0) || !object_pointer_detail::AsObject(_object)->CheckState()) {
            return result;
        }
        U* object = dynamic_cast<U*>(_object);
        if (!Verify(object != NULL)) {
            return result;
        }
        result._object = object;
        result._info = _info;
        ++_info->_hardLinkCount;
        Assert(_info->_hardLinkCount > 0);
        return result;
    }

    // The link record as this pointer sees it (null when empty), for checks.
    const LinkInfo* GetLinkInfo() const { return _info; }
    // Set, and its instance not destroyed; asks without a report, for
    // holders of weak pointers whose instance may have gone.
    bool IsAlive() const { return _object != nullptr && _info != nullptr && _info->_hardLinkCount >= 0; }

private:
    template <class, bool>
    friend class ObjectSmartPointer;
    template <class>
    friend class UsingPointer;

    // Set, not destroyed, and the instance alive.
    bool IsUsable() const
    {
        return Verify(_info != NULL) && Verify(_info->_hardLinkCount >= 0) &&
               object_pointer_detail::AsObject(_object)->CheckState();
    }

    T* GetChecked(bool mayThrow) const
    {
        if (!GAME_POINTER_VERIFY(_object != NULL, mayThrow) || !GAME_POINTER_VERIFY(_info != NULL, mayThrow) ||
            !GAME_POINTER_VERIFY(_info->_hardLinkCount >= 0, mayThrow)) {
            return nullptr;
        }
        Object* object = object_pointer_detail::AsObject(_object);
        if (!(mayThrow ? object->CheckState() : object->CheckStateNoThrow())) {
            return nullptr;
        }
        return _object;
    }

    void Adopt(T* object)
    {
        if (object == nullptr) {
            return;
        }
        Object* base = object_pointer_detail::AsObject(object);
        if (!base->CheckState()) {
            return;
        }
        _object = object;
        _info = base->_linkInfo;
        if (!Verify(_info != NULL)) {
            _object = nullptr;
            return;
        }
        // A second adoption is a fault of the caller; the count is shared all
        // the same, so the instance is still deleted once, by its last owner.
        Assert(_info->_hardLinkCount == 0);
        ++_info->_hardLinkCount;
        Assert(_info->_hardLinkCount > 0);
    }

    void Observe(T* object)
    {
        if (object == nullptr) {
            return;
        }
        Object* base = object_pointer_detail::AsObject(object);
        if (!base->CheckState()) {
            return;
        }
        _object = object;
        _info = base->_linkInfo;
        if (!Verify(_info != NULL) || !Verify(_info->_hardLinkCount >= 0) ||
            !Verify(_info->_weakLinkCount >= 0)) {
            _object = nullptr;
            _info = nullptr;
            return;
        }
        ++_info->_weakLinkCount;
        Assert(_info->_weakLinkCount > 0);
    }

    template <class U, bool H>
    void Take(const ObjectSmartPointer<U, H>& copy)
    {
        if constexpr (IS_HARD) {
            CopyHard(copy);
        } else {
            CopyWeak(copy);
        }
    }

    template <class U, bool H>
    void CopyHard(const ObjectSmartPointer<U, H>& copy)
    {
        if (copy._object == nullptr) {
            Assert(copy._info == NULL);
            return;
        }
        // A destroyed instance cannot be owned again.
        if (!Verify(copy._info != NULL) || !Verify(copy._info->_hardLinkCount >= 0)) {
            return;
        }
        _object = copy._object;
        _info = copy._info;
        ++_info->_hardLinkCount;
        Assert(_info->_hardLinkCount > 0);
    }

    // A dead pointer may be copied; the copy is dead too.
    template <class U, bool H>
    void CopyWeak(const ObjectSmartPointer<U, H>& copy)
    {
        if (copy._object == nullptr) {
            Assert(copy._info == NULL);
            return;
        }
        if (!Verify(copy._info != NULL) || !Verify(copy._info->_weakLinkCount >= 0)) {
            return;
        }
        _object = copy._object;
        _info = copy._info;
        ++_info->_weakLinkCount;
        Assert(_info->_weakLinkCount > 0);
    }

    void Release(bool mayThrow)
    {
        if constexpr (IS_HARD) {
            ReleaseHardLink(mayThrow);
        } else {
            ReleaseWeakLink(mayThrow);
        }
    }

    // The fields are cleared before the instance is deleted, so that nothing
    // reached from its destructor sees this pointer still holding it.
    void ReleaseHardLink(bool mayThrow)
    {
        if (_object == nullptr) {
            GAME_POINTER_VERIFY(_info == NULL, mayThrow);
            _info = nullptr;
            return;
        }
        // A broken count would delete the instance twice: leave it alone.
        bool countSound = GAME_POINTER_VERIFY(_info != NULL, mayThrow) &&
                          GAME_POINTER_VERIFY(_info->_hardLinkCount > 0, mayThrow);
        T* object = _object;
        LinkInfo* info = _info;
        _object = nullptr;
        _info = nullptr;
        if (countSound && --info->_hardLinkCount == 0) {
            Object* base = object_pointer_detail::AsObject(object);
            if (mayThrow ? base->CheckState() : base->CheckStateNoThrow()) {
                delete object;
            }
        }
    }

    void ReleaseWeakLink(bool mayThrow)
    {
        if (_info == nullptr) {
            _object = nullptr;
            return;
        }
        bool countSound = GAME_POINTER_VERIFY(_info->_weakLinkCount > 0, mayThrow);
        LinkInfo* info = _info;
        _object = nullptr;
        _info = nullptr;
        if (countSound && --info->_weakLinkCount == 0 && info->_hardLinkCount == -1) {
            delete info;
        }
    }

    // The new link is taken before the old one is released: releasing may
    // delete the old instance, and with it the source of the copy (p = p->next).
    template <class U, bool H>
    void Assign(const ObjectSmartPointer<U, H>& copy)
    {
        if constexpr (IS_HARD) {
            if (_object != copy._object) {
                Assert(_info != copy._info);
                ObjectSmartPointer taken(copy);
                Swap(taken);
                taken.ReleaseHardLink(true);
            } else {
                Assert(_info == copy._info);
            }
        } else {
            AssignWeak(copy);
        }
    }

    template <class U, bool H>
    void AssignWeak(const ObjectSmartPointer<U, H>& copy)
    {
        if (_info != copy._info) {
            ObjectSmartPointer taken(copy);
            Swap(taken);
            taken.ReleaseWeakLink(true);
        } else if (_object != copy._object) {
            Assert(_object == copy._object);
        }
    }

    void Swap(ObjectSmartPointer& other)
    {
        std::swap(_object, other._object);
        std::swap(_info, other._info);
    }

    T* _object;
    LinkInfo* _info;
};

#undef GAME_POINTER_VERIFY
