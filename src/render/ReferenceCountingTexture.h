#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UseCount.h"
#include "render/TextureHandover.h"

class XmlElement;

namespace Render {

// A native texture (T: AsIsNativeTexture or Pow2NativeTexture) that is in
// video memory exactly while it has users: the first AddReference loads it,
// the last RemoveReference unloads it, unless an open handover takes that
// last use over. Every holder must let go before the texture is destroyed; a
// use a handover still holds ends with the texture.
template <class T>
class ReferenceCountingTexture : public T {
public:
    explicit ReferenceCountingTexture(WeakPointer<XmlElement> element) : T(element) {}

    ~ReferenceCountingTexture() override
    {
        // A failed check is already in the log; a destructor must not pass
        // it on.
        try {
            if (TextureHandover::Forget(*this)) {
                _useCount.Remove([this] { this->Unload(); });
            }
        } catch (const AssertionFailedException&) {
        }
        _useCount.CheckNoUsers();
    }

    void AddReference() override
    {
        _useCount.Add([this] { this->Load(); });
    }

    void RemoveReference() override
    {
        if (_useCount.Get() == 1 && TextureHandover::Hold(*this)) {
            return;
        }
        _useCount.Remove([this] { this->Unload(); });
    }

    int GetReferenceCount() const { return _useCount.Get(); }

private:
    UseCount _useCount;
};

} // namespace Render
