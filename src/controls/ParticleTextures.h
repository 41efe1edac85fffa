#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "render/OldTexture.h"

#include <memory>
#include <string>

namespace Render {
class VertexBuffer;
}

// A particle picture, loaded once per name and shared by every particle
// system that names it (copies of a system share the handle).
class ParticleTexture {
public:
    Render::RectangleTexture texture;
    // False when the picture could not be read or uploaded: systems that use
    // it draw nothing but run as scheduled.
    bool isLoaded = false;
    // The picture's own size, in pixels.
    int width = 1;
    int height = 1;
    // The picture's extent in the device texture's coordinates (below 1 when
    // the device pads pictures to powers of two).
    float uEnd = 1.0f;
    float vEnd = 1.0f;
};

namespace ParticleTextures {

// The full name of a particle picture: "[locale]" put in, every '\' made
// '/', and "textures/Particles/" in front unless the name begins with
// "textures".
std::string GetFullName(const std::string& name);

// The picture of that full name. On the first request it is read (relative
// to the current folder), uploaded and kept, and the load screen takes a
// turn; a picture that cannot be read is reported by the image loader and
// kept as not loaded.
std::shared_ptr<ParticleTexture> Get(const std::string& fullName);

// Gives every picture back to the device and forgets them (at shutdown,
// before the device goes). Systems still holding one keep an unloaded
// texture, which draws nothing.
void ReleaseAll();
std::size_t GetCount();

// The one vertex buffer every particle system draws through: 1800 vertices,
// 300 quads. Made once per device by CreateSharedBuffer (the render device's
// creation hook); empty until then.
constexpr int SHARED_BUFFER_VERTICES = 1800;
void CreateSharedBuffer();
void ReleaseSharedBuffer();
Render::VertexBuffer* GetSharedBuffer();

} // namespace ParticleTextures
