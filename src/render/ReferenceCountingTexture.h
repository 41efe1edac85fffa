#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UseCount.h"

class XmlElement;

namespace Render {

// A native texture (T: AsIsNativeTexture or Pow2NativeTexture) that is in
// video memory exactly while it has users: the first AddReference loads it,
// the last RemoveReference unloads it. Every holder must let go before the
// texture is destroyed.
template <class T>
class ReferenceCountingTexture : public T {
public:
    explicit ReferenceCountingTexture(WeakPointer<XmlElement> element) : T(element) {}

    ~ReferenceCountingTexture() override { _useCount.CheckNoUsers(); }

    void AddReference() override
    {
        _useCount.Add([this] { this->Load(); });
    }

    void RemoveReference() override
    {
        _useCount.Remove([this] { this->Unload(); });
    }

    int GetReferenceCount() const { return _useCount.Get(); }

private:
    UseCount _useCount;
};

} // namespace Render
