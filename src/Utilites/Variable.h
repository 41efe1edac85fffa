#pragma once

#include "Utilites/Object.h"

#include <utility>

// The one way to read a value without knowing where it lives: in memory, in
// the persistent storage, in the active player's name, or behind a
// conversion. Holders poll IsChanged and read with Get when it says yes; a
// fresh variable reports a change, so the first poll always reads.
template <class T>
class ReadVariable : public virtual Interface {
public:
    virtual T Get() = 0;
    // True when the value may differ from what the holder saw at its last Get.
    virtual bool IsChanged() = 0;
};

template <class T>
class Variable : public ReadVariable<T> {
public:
    // Implementations that keep a changed flag raise it only when the value
    // really differs.
    virtual void Set(T value) = 0;
};

// A value in memory with a changed flag.
template <class T>
class SimpleVariable : public Variable<T> {
public:
    explicit SimpleVariable(T value)
        : _value(std::move(value))
        , _isChanged(true)
    {
    }

    T Get() override
    {
        _isChanged = false;
        return _value;
    }

    bool IsChanged() override { return _isChanged; }

    void Set(T value) override
    {
        if (value != _value) {
            _value = std::move(value);
            _isChanged = true;
        }
    }

private:
    T _value;
    bool _isChanged;
};
