/*
 * A fixed-size array stored in place whose At checks the index against SIZE; a bad index fails the
 * assertion and, if execution continues, At returns OutOfRangeElement's element instead.
 */
#pragma once

#include "Utilites/Assert.h"
#include "Utilites/OutOfRange.h"

// A fixed-size array held in place; every access is bounds-checked.
template <class T, int SIZE>
class StaticArray {
    static_assert(SIZE > 0, "a static array holds at least one element");

public:
    T& At(int pos)
    {
        Assert(0 <= pos && pos < SIZE);
        if (0 <= pos && pos < SIZE) {
            return _elements[pos];
        }
        return OutOfRangeElement<T>();
    }

    const T& At(int pos) const { return const_cast<StaticArray*>(this)->At(pos); }

    static constexpr int GetSize() { return SIZE; }

private:
    T _elements[SIZE]{};
};
