#pragma once

#include "Utilites/Object.h"
#include "Utilites/UseCount.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

namespace Render {

// A shared sequence of textures, the frames of a frame animation. Its use is
// counted: a UsingPointer to it calls AddReference and RemoveReference, the
// first user begins the use (the frames load) and the last one ends it (they
// are let go). The kinds, their factory and the players live with the
// control framework; the resource manager keeps them by id.
class Animation : public Interface {
public:
    ~Animation() override;

    // Loads or acquires the frames; called when the first user arrives.
    virtual void BeginUse() = 0;
    // Lets the frames go; called when the last user leaves.
    virtual void EndUse() = 0;
    // The texture of frame index, in use while the pointer holds it; empty
    // (after a report) for an index out of range.
    virtual UsingPointer<Texture> GetFrame(int index) = 0;
    // The number of frames; asked only while the animation is in use.
    virtual int GetFrameCount() = 0;

    void AddReference();
    void RemoveReference();
    int GetReferenceCount() const { return _useCount.Get(); }

private:
    UseCount _useCount;
};

} // namespace Render
