#include "render/VertexBuffer.h"

#include "render/RenderDevice.h"

namespace Render {

void VertexBuffer::SetVertexCount(int n)
{
    _vertexCount = n;
    _vertices.resize(n > 0 ? static_cast<size_t>(n) : 0);
    device.CreateVertexBuffer(*this, n);
}

void VertexBuffer::Fill() { device.FillVertexBuffer(*this); }

void VertexBuffer::Draw() { device.DrawVertexBuffer(*this); }

} // namespace Render
