#pragma once

#include "Utilites/Assert.h"
#include "Utilites/DynamicArray.h"
#include "Utilites/OutOfRange.h"

#include <utility>

// A run-time sized array of equally long rows. At(row) checks the row, the
// row's own At checks the column.
template <class T>
class DynamicArray2D {
public:
    DynamicArray2D() = default;

    DynamicArray2D(int rows, int columns, const T& value) { Resize(rows, columns, value); }

    DynamicArray2D(const DynamicArray2D& other) { *this = other; }

    DynamicArray2D(DynamicArray2D&& other) noexcept
        : _rows(std::exchange(other._rows, nullptr))
        , _size(std::exchange(other._size, 0))
    {
    }

    ~DynamicArray2D() { delete[] _rows; }

    DynamicArray2D& operator=(const DynamicArray2D& other)
    {
        if (this != &other) {
            delete[] _rows;
            _rows = nullptr;
            _size = 0;
            if (other._size > 0) {
                _rows = new DynamicArray<T>[other._size];
                _size = other._size;
                for (int i = 0; i < _size; ++i) {
                    _rows[i] = other._rows[i];
                }
            }
        }
        return *this;
    }

    DynamicArray2D& operator=(DynamicArray2D&& other) noexcept
    {
        if (this != &other) {
            delete[] _rows;
            _rows = std::exchange(other._rows, nullptr);
            _size = std::exchange(other._size, 0);
        }
        return *this;
    }

    // Drops the old rows and makes size rows of columns copies of value. A
    // negative row count is reported and leaves the array empty.
    void Resize(int size, int columns, const T& value)
    {
        const T fill = value;
        delete[] _rows;
        _rows = nullptr;
        _size = 0;
        if (size == 0) {
            return;
        }
        Assert(size > 0);
        if (size < 0) {
            return;
        }
        DynamicArray<T>* rows = new DynamicArray<T>[size];
        for (int i = 0; i < size; ++i) {
            rows[i].Resize(columns, fill);
        }
        _rows = rows;
        _size = size;
    }

    DynamicArray<T>& At(int pos)
    {
        Assert(0 <= pos && pos < _size);
        if (0 <= pos && pos < _size) {
            return _rows[pos];
        }
        return OutOfRangeElement<DynamicArray<T>>();
    }

    const DynamicArray<T>& At(int pos) const { return const_cast<DynamicArray2D*>(this)->At(pos); }

    // The number of rows.
    int GetSize() const { return _size; }

private:
    DynamicArray<T>* _rows = nullptr;
    int _size = 0;
};
