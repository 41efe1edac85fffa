#pragma once

// What an array access answers after an index has been reported out of range
// and execution goes on (no exception guard alive): a stray element outside
// every array, reset to its default value on each such access. Reads see a
// default value, writes land nowhere, and no storage of the array is touched.
// It is never destroyed, so it cannot outlive the services its element type
// refers to.
template <class T>
T& OutOfRangeElement()
{
    static T* stray = new T();
    *stray = T();
    return *stray;
}
