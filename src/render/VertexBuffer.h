#pragma once

#include "platform/graphics/GraphicsDevice.h"

#include <memory>
#include <vector>

namespace Render {

// Geometry in the device's vertex format: a device buffer (a triangle list
// drawn by DrawVertexBuffer) and its copy in memory (also drawn directly as a
// strip by DrawVertexArray).
class VertexBuffer {
public:
    // Sizes the buffer to n vertices: the memory copy and a new device buffer
    // (the old one is released).
    void SetVertexCount(int n);
    // Copies the vertices into the device buffer, and draws the device buffer,
    // through the render device.
    void Fill();
    void Draw();

    std::shared_ptr<platform::gfx::VertexBuffer> _buffer;
    int _vertexCount = 0;
    int _primitiveCount = 0;
    std::vector<platform::gfx::Vertex> _vertices;
};

} // namespace Render
