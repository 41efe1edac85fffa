#pragma once

#include "Utilites/Assert.h"
#include "Utilites/ObjectSmartPointer.h"

class XmlElement;

namespace Render {

// A native texture (T: AsIsNativeTexture or Pow2NativeTexture) that is in
// video memory for its whole life: loaded by the constructor, unloaded by the
// destructor. Use counting does nothing.
template <class T>
class AlwaysLoadedTexture : public T {
public:
    enum { STATE_CREATED = 0, STATE_LOADED = 1, STATE_UNLOADED = 2 };

    explicit AlwaysLoadedTexture(WeakPointer<XmlElement> element) : T(element)
    {
        this->Load();
        _state = STATE_LOADED;
    }

    ~AlwaysLoadedTexture() override
    {
        AssertNoThrow(_state == STATE_LOADED);
        if (_state == STATE_LOADED) {
            // A failed check while unloading is already in the log; a
            // destructor must not pass it on.
            try {
                this->Unload();
            } catch (const AssertionFailedException&) {
            }
        }
        _state = STATE_UNLOADED;
    }

    void AddReference() override {}
    void RemoveReference() override {}

private:
    int _state = STATE_CREATED;
};

} // namespace Render
