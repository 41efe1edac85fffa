#pragma once

#include "Utilites/Object.h"

namespace Render {

class RenderDevice;

// How a native texture's texels combine with the vertex colour: sets the
// colour and alpha operations of stage 0 before each draw.
class NativeTextureColorOp : public Interface {
public:
    explicit NativeTextureColorOp(RenderDevice& device) : _device(device) {}
    virtual void Apply() = 0;
    // Whether the texel colour is multiplied by the vertex colour, so that a
    // black vertex colour gives black whatever the texels.
    virtual bool MultipliesColour() const { return false; }

protected:
    RenderDevice& _device;
};

// Colour and alpha multiplied by the vertex colour.
class NativeTextureModulateColorOp : public NativeTextureColorOp {
public:
    using NativeTextureColorOp::NativeTextureColorOp;
    void Apply() override;
    bool MultipliesColour() const override { return true; }
};

// Colour added to the vertex colour, alpha multiplied.
class NativeTextureAddColorOp : public NativeTextureColorOp {
public:
    using NativeTextureColorOp::NativeTextureColorOp;
    void Apply() override;
};

// Colour multiplied; the picture's alpha is ignored, alpha comes from the
// vertex colour.
class NativeTextureNoAlphaColorOp : public NativeTextureColorOp {
public:
    using NativeTextureColorOp::NativeTextureColorOp;
    void Apply() override;
    bool MultipliesColour() const override { return true; }
};

} // namespace Render
