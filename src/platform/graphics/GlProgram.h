#pragma once

#include "platform/GL.h"

#include <cstdint>
#include <string>

namespace platform::gfx {

// What a shader program is specialised for: the fixed-function settings that
// change the code, so that each program does only the work its state needs
// (software rasterisers run every branch of a general program per pixel).
struct ProgramKey {
    bool textured = false;
    std::uint32_t colorOp = 4; // the device's stage operation and argument codes
    std::uint32_t colorArg1 = 2;
    std::uint32_t colorArg2 = 1;
    std::uint32_t alphaOp = 2;
    std::uint32_t alphaArg1 = 2;
    std::uint32_t alphaArg2 = 1;
    std::uint32_t alphaFunc = 8; // 8 (always) also when the alpha test is off
    bool fog = false;
    bool textureTransform = false;
    int clipPlanes = 0; // planes 0 .. clipPlanes - 1 are on

    std::uint64_t Pack() const;
};

// One shader program standing in for the fixed-function pipeline the game
// uses: transforms, stage-0 colour and alpha operations, texture transform,
// user clip planes, alpha test and linear fog on device depth. Draws with
// their own world transform and fog colour share a call: each vertex names
// its slot in the arrays of them.
class GlProgram {
public:
    // SLOT: the draw's slot in the uniform arrays of world transforms and
    // fog colours.
    enum Attribute : GLuint { POSITION = 0, COLOR = 1, TEXCOORD = 2, SLOT = 3 };

    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // A program whose draws take their world transform and fog colour from
    // one of that many slots. False with the compiler's or linker's log in
    // *error.
    bool Build(const ProgramKey& key, int slots, std::string* error);
    void Destroy();
    GLuint GetName() const { return _program; }

    // Uniform locations (-1 where the variant has no use for one); the
    // world transforms (with world-view-projection) and fog colours are
    // arrays of the slots.
    GLint worldViewProjection = -1;
    GLint world = -1;
    GLint textureMatrix = -1;
    GLint pixelOffset = -1;
    GLint clipPlanes = -1;
    GLint texture = -1;
    GLint alphaRef = -1;
    GLint fogColor = -1;
    GLint fogRange = -1;

private:
    GLuint _program = 0;
};

} // namespace platform::gfx
