#pragma once

#include "Utilites/Object.h"

namespace Render {

class RenderDevice;

// How a native texture is sampled: sets the filter states of stage 0 before
// each draw. Talks to whatever device the render device holds at the time.
class NativeTextureFilter : public Interface {
public:
    explicit NativeTextureFilter(RenderDevice& device) : _device(device) {}
    virtual void Apply() = 0;

protected:
    RenderDevice& _device;
};

class NativeTexturePointFilter : public NativeTextureFilter {
public:
    using NativeTextureFilter::NativeTextureFilter;
    void Apply() override;
};

class NativeTextureLinearFilter : public NativeTextureFilter {
public:
    using NativeTextureFilter::NativeTextureFilter;
    void Apply() override;
};

} // namespace Render
