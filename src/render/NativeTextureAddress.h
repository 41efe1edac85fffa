#pragma once

#include "Utilites/Object.h"

namespace Render {

class RenderDevice;

// How a native texture is addressed outside 0 .. 1: sets the address states
// of stage 0 before each draw and checks the coordinates a draw is given.
class NativeTextureAddress : public Interface {
public:
    explicit NativeTextureAddress(RenderDevice& device) : _device(device) {}
    virtual void Apply() = 0;
    virtual void CheckCoordinates(float u, float v) = 0;

protected:
    RenderDevice& _device;
};

// Repeats the picture; any coordinate is fine.
class NativeTextureWrapAddress : public NativeTextureAddress {
public:
    using NativeTextureAddress::NativeTextureAddress;
    void Apply() override;
    void CheckCoordinates(float u, float v) override;
};

// Stretches the edge pixels; coordinates must stay in 0 .. 1 plus a rounding
// margin of 1 / 2048. Coordinates outside are reported and still drawn.
class NativeTextureClampAddress : public NativeTextureAddress {
public:
    using NativeTextureAddress::NativeTextureAddress;
    void Apply() override;
    void CheckCoordinates(float u, float v) override;
};

} // namespace Render
