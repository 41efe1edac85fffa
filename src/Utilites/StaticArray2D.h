#pragma once

#include "Utilites/StaticArray.h"

// ROWS rows of COLUMNS elements, held in place. At(row) checks the row, the
// row's own At checks the column.
template <class T, int ROWS, int COLUMNS>
class StaticArray2D : public StaticArray<StaticArray<T, COLUMNS>, ROWS> {
};
