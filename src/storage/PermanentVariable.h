#pragma once

#include "storage/PermanentStorage.h"
#include "storage/PermanentValue.h"
#include "Utilites/Variable.h"

#include <string>

// Registration on the stored value by scope: the active player's set or the
// globals.
template <class Scope>
struct PermanentListenerScope;

template <>
struct PermanentListenerScope<Local> {
    static void Add(const std::string& name, PermanentValueListener* l) { PermanentStorage::AddLocalListener(name, l); }
    static void Remove(const std::string& name, PermanentValueListener* l)
    {
        PermanentStorage::RemoveLocalListener(name, l);
    }
};

template <>
struct PermanentListenerScope<Global> {
    static void Add(const std::string& name, PermanentValueListener* l) { PermanentStorage::AddGlobalListener(name, l); }
    static void Remove(const std::string& name, PermanentValueListener* l)
    {
        PermanentStorage::RemoveGlobalListener(name, l);
    }
};

// A variable bound by name to a stored value of the active player (Local) or
// of the globals (Global). Reads are cached; while the cache is valid this
// object listens on the stored value, which tells it when the value is
// replaced (by anyone, or by a change of player).
template <class Scope, class T>
class CommonPermanentVariable : public Variable<T>, public PermanentValueListener {
public:
    explicit CommonPermanentVariable(const std::string& name)
        : _name(name)
        , _cachedValue()
        , _isCachedValueValid(false)
        , _wasRead(false)
    {
    }

    ~CommonPermanentVariable() override
    {
        if (_isCachedValueValid) {
            // Releasing the registration tells this object, which clears the
            // flag. A failed check is not thrown on out of a destructor.
            try {
                PermanentListenerScope<Scope>::Remove(_name, this);
            } catch (const AssertionFailedException&) {
            }
        }
        AssertNoThrow(!_isCachedValueValid);
    }

    T Get() override
    {
        if (_isCachedValueValid) {
            return _cachedValue;
        }
        _cachedValue = ReadStored();
        _wasRead = true;
        Listen();
        return _cachedValue;
    }

    bool IsChanged() override
    {
        if (_isCachedValueValid) {
            return false;
        }
        if (!_wasRead) {
            return true;
        }
        if (!(ReadStored() == _cachedValue)) {
            return true;
        }
        Listen();
        return false;
    }

    void Set(T value) override
    {
        if (_isCachedValueValid && value == _cachedValue) {
            return;
        }
        WriteStored(value);
        Assert(!_isCachedValueValid);
    }

    void OnValueChanged() override { _isCachedValueValid = false; }

    const std::string& GetName() const { return _name; }

protected:
    virtual T ReadStored() = 0;
    virtual void WriteStored(const T& value) = 0;

private:
    // Registers on the stored value, which exists by now; the cache is valid
    // only while the registration holds.
    void Listen()
    {
        if (!PermanentStorage::IsLoaded()) {
            Assert(PermanentStorage::IsLoaded());
            return;
        }
        PermanentListenerScope<Scope>::Add(_name, this);
        _isCachedValueValid = GetReferenceCount() > 0;
    }

    std::string _name;
    T _cachedValue;
    bool _isCachedValueValid;
    bool _wasRead;
};

// The stored variable must exist when read.
template <class Scope, class T>
class PermanentVariable : public CommonPermanentVariable<Scope, T> {
public:
    explicit PermanentVariable(const std::string& name)
        : CommonPermanentVariable<Scope, T>(name)
    {
    }

protected:
    T ReadStored() override { return PermanentStorage::Get<Scope, T>(this->GetName()); }
    void WriteStored(const T& value) override { PermanentStorage::Set<Scope, T>(this->GetName(), value); }
};

// A missing stored variable is created with the default on the first read.
template <class Scope, class T>
class PermanentVariableOrDef : public CommonPermanentVariable<Scope, T> {
public:
    PermanentVariableOrDef(const std::string& name, const T& defaultValue)
        : CommonPermanentVariable<Scope, T>(name)
        , _defaultValue(defaultValue)
    {
    }

protected:
    T ReadStored() override { return PermanentStorage::GetOrDef<Scope, T>(this->GetName(), _defaultValue); }
    void WriteStored(const T& value) override { PermanentStorage::Set<Scope, T>(this->GetName(), value); }

private:
    T _defaultValue;
};

// A setting kept both per player and globally, in step: a player who has no
// value yet inherits the global one, and a player's own value, once read,
// becomes the global one.
template <class T>
class PermanentGlobalLocalVariable : public Variable<T> {
public:
    explicit PermanentGlobalLocalVariable(const std::string& name)
        : _name(name)
        , _global(new PermanentVariable<Global, T>(name))
        , _local(new PermanentVariable<Local, T>(name))
    {
    }

    PermanentGlobalLocalVariable(const std::string& name, const T& defaultValue)
        : _name(name)
        , _global(new PermanentVariableOrDef<Global, T>(name, defaultValue))
        , _local(new PermanentVariable<Local, T>(name))
    {
    }

    T Get() override
    {
        if (!IsChanged()) {
            return _local->Get();
        }
        T globalValue = _global->Get();
        _local = HardPointer<Variable<T>>(new PermanentVariableOrDef<Local, T>(_name, globalValue));
        T localValue = _local->Get();
        if (!(localValue == globalValue)) {
            _global->Set(localValue);
            globalValue = _global->Get();
            _local = HardPointer<Variable<T>>(new PermanentVariableOrDef<Local, T>(_name, globalValue));
            localValue = _local->Get();
            Assert(localValue == globalValue);
        }
        return localValue;
    }

    bool IsChanged() override { return _global->IsChanged() || _local->IsChanged(); }

    void Set(T value) override
    {
        _local->Set(value);
        _global->Set(value);
    }

private:
    std::string _name;
    HardPointer<Variable<T>> _global;
    HardPointer<Variable<T>> _local;
};
