#pragma once

#include "Utilites/Assert.h"
#include "Utilites/ObjectSmartPointer.h"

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

    ~ReferenceCountingTexture() override { AssertNoThrow(_referenceCount == 0); }

    void AddReference() override
    {
        Assert(_referenceCount >= 0);
        ++_referenceCount;
        Assert(_referenceCount > 0);
        if (_referenceCount == 1) {
            // A load abandoned under a guard leaves no user behind: the
            // caller's UsingPointer never took the reference.
            try {
                this->Load();
            } catch (const AssertionFailedException&) {
                --_referenceCount;
                throw;
            }
        }
    }

    void RemoveReference() override
    {
        // An unmatched release would unload a texture that others still draw.
        if (!Verify(_referenceCount > 0)) {
            return;
        }
        --_referenceCount;
        Assert(_referenceCount >= 0);
        if (_referenceCount == 0) {
            this->Unload();
        }
    }

    int GetReferenceCount() const { return _referenceCount; }

protected:
    int _referenceCount = 0;
};

} // namespace Render
