#pragma once

#include "Utilites/Assert.h"
#include "Utilites/OutOfRange.h"

#include <utility>

// A run-time sized array that is rebuilt, never grown: Resize replaces every
// element by a copy of the given value. Every access is bounds-checked.
template <class T>
class DynamicArray {
public:
    DynamicArray() = default;

    DynamicArray(int size, const T& value) { Resize(size, value); }

    DynamicArray(const DynamicArray& other) { *this = other; }

    DynamicArray(DynamicArray&& other) noexcept
        : _data(std::exchange(other._data, nullptr))
        , _size(std::exchange(other._size, 0))
    {
    }

    ~DynamicArray() { delete[] _data; }

    DynamicArray& operator=(const DynamicArray& other)
    {
        if (this != &other) {
            Resize(other._size, T());
            for (int i = 0; i < _size; ++i) {
                _data[i] = other._data[i];
            }
        }
        return *this;
    }

    DynamicArray& operator=(DynamicArray&& other) noexcept
    {
        if (this != &other) {
            delete[] _data;
            _data = std::exchange(other._data, nullptr);
            _size = std::exchange(other._size, 0);
        }
        return *this;
    }

    // Drops the old elements and makes size copies of value. A negative size
    // is reported and leaves the array empty.
    void Resize(int size, const T& value)
    {
        // The value may be one of our own elements: keep a copy first.
        const T fill = value;
        delete[] _data;
        _data = nullptr;
        _size = 0;
        if (size == 0) {
            return;
        }
        Assert(size > 0);
        if (size < 0) {
            return;
        }
        T* data = new T[size];
        for (int i = 0; i < size; ++i) {
            data[i] = fill;
        }
        _data = data;
        _size = size;
    }

    T& At(int pos)
    {
        Assert(0 <= pos && pos < _size);
        if (0 <= pos && pos < _size) {
            return _data[pos];
        }
        return OutOfRangeElement<T>();
    }

    const T& At(int pos) const { return const_cast<DynamicArray*>(this)->At(pos); }

    int GetSize() const { return _size; }

private:
    T* _data = nullptr;
    int _size = 0;
};
