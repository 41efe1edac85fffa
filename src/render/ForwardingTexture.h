#pragma once

#include "Utilites/UseCount.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

namespace Render {

// A texture that shows another texture (its base) in a frame of its own
// instead of owning a device texture. It counts its own users, and while it
// has any it holds its base in use, so the base is in video memory exactly as
// long as some wrapper or other user needs it. The batch operations are the
// base's.
class ForwardingTexture : public Texture {
public:
    ~ForwardingTexture() override;

    void AddReference() override;
    void RemoveReference() override;
    void Load() override;
    void Unload() override;

    void BeginBatch() override;
    void BeginSilhouetteBatch() override;
    void EndBatch() override;

    // The base's: a frame shows nothing of a base without pixels.
    bool HasFailedToLoad() const override;

    int GetReferenceCount() const { return _useCount.Get(); }

protected:
    // The base for drawing; null (after the pointer's report) when there is
    // none or it is gone.
    Texture* Base() const { return _base.Get(); }

    // Set by the subclass constructors: the base it observes, and the base
    // it owns, if it owns one.
    HardPointer<Texture> _ownedBase;
    WeakPointer<Texture> _base;
    // Declared after the bases: the use ends before an owned base goes.
    UsingPointer<Texture> _using;
    UseCount _useCount;
};

} // namespace Render
