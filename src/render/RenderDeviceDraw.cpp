// Immediate drawing, device textures and vertex buffers of the render device.

#include "render/RenderDevice.h"

#include "Utilites/Assert.h"
#include "render/DeviceTexture.h"
#include "render/ImageBuffer.h"
#include "render/VertexBuffer.h"

#include <algorithm>
#include <cstring>

namespace Render {

namespace gfx = platform::gfx;

// Reports the call's text with file and line when the device call returns anything but Ok; the
// caller is not stopped and carries on after the report.
#define AssertDevice(call, text) \
    ((call) == gfx::Result::Ok ? (void)0 : AssertionFailed("Assertion failed", (text), __FILE__, __LINE__))

namespace {

// Arguments go into Vertex in field order: position x, y, z, then the packed ARGB colour, then
// texture coordinates u and v.
Vertex MakeVertex(float x, float y, float z, std::uint32_t color, float u, float v)
{
    return Vertex{x, y, z, color, u, v};
}

} // namespace

// Four-vertex shapes are strips of two triangles; the vertices live on the
// stack and go to the device as they are.
void RenderDevice::DrawStrip(const Vertex* vertices, int primitives)
{
    // With no device every draw in this file is a no-op.
    if (!_d3dDevice) {
        return;
    }
    // The vertex format is set before each draw, so the device reads the Vertex layout whatever
    // format an earlier call left in place.
    _d3dDevice->SetVertexShader(gfx::VERTEX_FORMAT);
    // A strip of n triangles reads n + 2 vertices: the four-vertex shapes pass 2, and DrawTriangle
    // passes 1 for its three vertices.
    _d3dDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, primitives, vertices, sizeof(Vertex));
}

void RenderDevice::DrawRect(int x, int y, int width, int height)
{
    float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    float x1 = static_cast<float>(x + width), y1 = static_cast<float>(y + height);
    // Corners go top-left, top-right, bottom-left, bottom-right, so the strip makes triangles
    // (0,1,2) and (1,2,3); x 10, y 20, width 30, height 5 covers 10..40 across and 20..25 down,
    // with the whole texture from 0 to 1.
    Vertex v[4] = {MakeVertex(x0, y0, 0, _currentColor, 0, 0), MakeVertex(x1, y0, 0, _currentColor, 1, 0),
        MakeVertex(x0, y1, 0, _currentColor, 0, 1), MakeVertex(x1, y1, 0, _currentColor, 1, 1)};
    DrawStrip(v, 2);
}

void RenderDevice::DrawRect(const Rect& rect) { DrawRect(rect.x, rect.y, rect.width, rect.height); }

void RenderDevice::DrawTexturedRect(const Rect& rect, float tu1, float tu2, float tv1, float tv2)
{
    float x0 = static_cast<float>(rect.x), y0 = static_cast<float>(rect.y);
    float x1 = static_cast<float>(rect.x + rect.width), y1 = static_cast<float>(rect.y + rect.height);
    // u runs from tu1 on the left edge to tu2 on the right, and v from tv1 on the top edge to tv2
    // on the bottom.
    Vertex v[4] = {MakeVertex(x0, y0, 0, _currentColor, tu1, tv1), MakeVertex(x1, y0, 0, _currentColor, tu2, tv1),
        MakeVertex(x0, y1, 0, _currentColor, tu1, tv2), MakeVertex(x1, y1, 0, _currentColor, tu2, tv2)};
    DrawStrip(v, 2);
}

void RenderDevice::DrawTexturedRectAt(int x, int y, int width, int height, float tu2, float tv2)
{
    float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    float x1 = static_cast<float>(x + width), y1 = static_cast<float>(y + height);
    // The texture starts at 0,0 in the top-left corner and reaches tu2, tv2 in the far corner, so
    // tu2 = 0.5 shows only the left half of the texture.
    Vertex v[4] = {MakeVertex(x0, y0, 0, _currentColor, 0, 0), MakeVertex(x1, y0, 0, _currentColor, tu2, 0),
        MakeVertex(x0, y1, 0, _currentColor, 0, tv2), MakeVertex(x1, y1, 0, _currentColor, tu2, tv2)};
    DrawStrip(v, 2);
}

void RenderDevice::DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float tu1, float tv1,
    float tu2, float tv2, float tu3, float tv3)
{
    Vertex v[3] = {MakeVertex(x1, y1, 0, _currentColor, tu1, tv1), MakeVertex(x2, y2, 0, _currentColor, tu2, tv2),
        MakeVertex(x3, y3, 0, _currentColor, tu3, tv3)};
    DrawStrip(v, 1);
}

void RenderDevice::DrawQuad(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, float tu1, float tu2,
    float tv1, float tv2)
{
    // p1 to p4 must be given in strip order; p1 and p3 take tu1, p2 and p4 take tu2, p1 and p2
    // take tv1, and p3 and p4 take tv2.
    Vertex v[4] = {MakeVertex(p1.x, p1.y, p1.z, _currentColor, tu1, tv1),
        MakeVertex(p2.x, p2.y, p2.z, _currentColor, tu2, tv1), MakeVertex(p3.x, p3.y, p3.z, _currentColor, tu1, tv2),
        MakeVertex(p4.x, p4.y, p4.z, _currentColor, tu2, tv2)};
    DrawStrip(v, 2);
}

void RenderDevice::DrawColoredQuad(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, const Color& c1,
    const Color& c2, const Color& c3, const Color& c4, float tu1, float tu2, float tv1, float tv2)
{
    // Each corner keeps its own RGB; its alpha is scaled by the current alpha.
    unsigned currentAlpha = _currentColor >> 24;
    auto color = [currentAlpha](const Color& c) {
        // The product is divided by 256: a corner alpha of 255 under a current alpha of 128 gives
        // 255 * 128 / 256 = 127.
        return ((c.a * currentAlpha) / 256) << 24 | gfx::MakeArgb(0, c.r, c.g, c.b);
    };
    Vertex v[4] = {MakeVertex(p1.x, p1.y, p1.z, color(c1), tu1, tv1), MakeVertex(p2.x, p2.y, p2.z, color(c2), tu2, tv1),
        MakeVertex(p3.x, p3.y, p3.z, color(c3), tu1, tv2), MakeVertex(p4.x, p4.y, p4.z, color(c4), tu2, tv2)};
    DrawStrip(v, 2);
}

// The whole texture, 0 to 1 on both axes, is drawn with the given turn.
void RenderDevice::DrawRectVariant(const Rect& rect, int turn) { DrawTexturedRectVariant(rect, 0, 1, 0, 1, turn); }

void RenderDevice::DrawTexturedRectVariant(const Rect& rect, float tu1, float tu2, float tv1, float tv2, int turn)
{
    if (turn == 0) {
        DrawTexturedRect(rect, tu1, tu2, tv1, tv2);
        return;
    }
    // A turn other than 0 to 3 draws nothing.
    if (turn < 1 || turn > 3) {
        return;
    }
    // Turns 1 and 3 exchange width and height on the screen.
    bool quarter = turn != 2;
    float x0 = static_cast<float>(rect.x), y0 = static_cast<float>(rect.y);
    // For turns 1 and 3, a 40 by 10 rectangle at x, y covers 10 across and 40 down on the screen.
    float x1 = static_cast<float>(rect.x + (quarter ? rect.height : rect.width));
    float y1 = static_cast<float>(rect.y + (quarter ? rect.width : rect.height));
    struct UV {
        float u, v;
    };
    UV uv[4];
    // Each case chooses which texture corner each screen corner takes, in strip order. Turns 1 and
    // 3 are quarter turns in opposite directions, and turn 2 is a half turn that swaps both u and
    // v.
    switch (turn) {
    case 1:
        uv[0] = {tu2, tv1};
        uv[1] = {tu2, tv2};
        uv[2] = {tu1, tv1};
        uv[3] = {tu1, tv2};
        break;
    case 2:
        uv[0] = {tu2, tv2};
        uv[1] = {tu1, tv2};
        uv[2] = {tu2, tv1};
        uv[3] = {tu1, tv1};
        break;
    default:
        uv[0] = {tu1, tv2};
        uv[1] = {tu1, tv1};
        uv[2] = {tu2, tv2};
        uv[3] = {tu2, tv1};
        break;
    }
    Vertex v[4] = {MakeVertex(x0, y0, 0, _currentColor, uv[0].u, uv[0].v),
        MakeVertex(x1, y0, 0, _currentColor, uv[1].u, uv[1].v), MakeVertex(x0, y1, 0, _currentColor, uv[2].u, uv[2].v),
        MakeVertex(x1, y1, 0, _currentColor, uv[3].u, uv[3].v)};
    DrawStrip(v, 2);
}

// ------------------------------------------------------------------ device textures

void RenderDevice::UploadTexture(DeviceTexture& tex)
{
    if (!Verify(_d3dDevice != NULL)) {
        return;
    }
    // Both formats use 32 bits per texel, which matches the four bytes a pixel that RefillTexture
    // copies.
    gfx::Format texFormat = tex.image.alphaChannel ? gfx::Format::A8R8G8B8 : gfx::Format::X8R8G8B8;
    tex._tex.reset();
    // Without device support for dynamic textures, the texture goes to the managed pool and its
    // dynamic flag is cleared. Later refills then lock without Discard unless they cover the whole
    // texture.
    if (tex._dynamicTexture) {
        gfx::Caps caps;
        _d3dDevice->GetDeviceCaps(&caps);
        if (caps.caps2 & gfx::Caps2::DynamicTextures) {
            // The result of this call and of the next one is not checked. RefillTexture returns at
            // once when _tex is empty.
            _d3dDevice->CreateTexture(tex.image.width, tex.image.height, 0, gfx::Usage::Dynamic, texFormat,
                gfx::Pool::Default, &tex._tex);
        } else {
            _d3dDevice->CreateTexture(tex.image.width, tex.image.height, 0, gfx::Usage::None, texFormat,
                gfx::Pool::Managed, &tex._tex);
            tex._dynamicTexture = 0;
        }
    } else {
        // A static texture gets one level in the managed pool, and a failed creation is reported
        // through AssertDevice.
        AssertDevice(_d3dDevice->CreateTexture(tex.image.width, tex.image.height, 1, 0, texFormat,
                         gfx::Pool::Managed, &tex._tex),
            "_d3dDevice->CreateTexture(tex->image.width, tex->image.height, 1, 0, texFormat, D3DPOOL_MANAGED, "
            "&tex->_tex) == D3D_OK");
    }
    // The texels come from the shared pixel buffer, so the picture must already be there when
    // UploadTexture is called.
    RefillTexture(tex);
}

void RenderDevice::RefillTexture(DeviceTexture& tex)
{
    if (!tex._tex) {
        return;
    }
    // The picture is in the shared pixel buffer, rows packed at four bytes a
    // pixel; a size that does not fit the buffer would read past it.
    if (!Verify(FitsPixelBuffer(tex.image.width, tex.image.height))) {
        return;
    }
    gfx::SurfaceDesc desc = tex._tex->GetDesc();
    // Only the overlap of the picture and the texture is copied: a 100 by 50 picture in a 128 by
    // 64 texture copies 100 by 50 texels.
    int width = std::min(tex.image.width, desc.width);
    int height = std::min(tex.image.height, desc.height);
    gfx::LockedRect locked;
    // A picture that covers the texture replaces every texel, which the
    // device then need not read back first; it goes from the shared buffer
    // without a copy.
    const bool whole = width == desc.width && height == desc.height;
    // Source rows lie image.width * 4 bytes apart, so 100 pixels give 400 bytes, while destination
    // rows follow locked.pitch.
    const size_t sourcePitch = static_cast<size_t>(tex.image.width) * 4;
    // When WriteTexels fails, the code falls through to the lock-and-copy path below.
    if (whole && tex._tex->WriteTexels(SharedPixelBuffer, static_cast<int>(sourcePitch)) == gfx::Result::Ok) {
        return;
    }
    // Discard is used when the whole texture is rewritten or the texture is dynamic. A partial
    // copy into a static texture locks with no flags, so texels outside the copied area keep their
    // contents.
    std::uint32_t flags = whole || tex._dynamicTexture ? gfx::LockFlags::Discard : gfx::LockFlags::None;
    // A failed lock leaves the texture as it was, with no report.
    if (tex._tex->LockRect(0, &locked, flags) != gfx::Result::Ok) {
        return;
    }
    for (int row = 0; row < height; ++row) {
        std::memcpy(static_cast<std::uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
            SharedPixelBuffer + static_cast<size_t>(row) * sourcePitch, static_cast<size_t>(width) * 4);
    }
    tex._tex->UnlockRect(0);
}

void RenderDevice::ReleaseTexture(DeviceTexture& tex)
{
    if (tex._tex) {
        // This clears the remembered texture so that RebindCurrentTexture cannot bind a released
        // texture again.
        if (_currentTexture == tex._tex) {
            _currentTexture.reset();
        }
        // The texture is taken off stage 0 if the device still holds it there, before the last
        // reference here is dropped.
        if (_d3dDevice && _d3dDevice->GetTexture(0) == tex._tex) {
            _d3dDevice->SetTexture(0, nullptr);
        }
        tex._tex.reset();
    }
}

// ------------------------------------------------------------------ vertex buffers

void RenderDevice::CreateVertexBuffer(VertexBuffer& buffer, int vertexCount)
{
    // The new buffer replaces the old, which is released with its last user.
    buffer._buffer.reset();
    if (!_d3dDevice) {
        return;
    }
    // The size is vertexCount * sizeof(Vertex) bytes. buffer._vertexCount is not set here, yet
    // FillVertexBuffer and DrawVertexBuffer go by it. A failed creation leaves FillVertexBuffer
    // returning early.
    _d3dDevice->CreateVertexBuffer(vertexCount * static_cast<int>(sizeof(Vertex)), 0, gfx::VERTEX_FORMAT,
        gfx::Pool::Managed, &buffer._buffer);
}

void RenderDevice::FillVertexBuffer(VertexBuffer& buffer)
{
    if (!buffer._buffer || buffer._vertexCount <= 0) {
        return;
    }
    // Never more than the memory copy holds or the device buffer takes.
    size_t bytes = std::min(static_cast<size_t>(buffer._vertexCount), buffer._vertices.size()) * sizeof(Vertex);
    bytes = std::min(bytes, static_cast<size_t>(buffer._buffer->GetLength()));
    void* data = nullptr;
    // When there are zero bytes to copy or the lock fails, the device buffer is left untouched.
    if (bytes == 0 || buffer._buffer->Lock(0, static_cast<int>(bytes), &data, 0) != gfx::Result::Ok) {
        return;
    }
    std::memcpy(data, buffer._vertices.data(), bytes);
    buffer._buffer->Unlock();
}

void RenderDevice::DrawVertexBuffer(VertexBuffer& buffer)
{
    if (!_d3dDevice) {
        return;
    }
    _d3dDevice->SetVertexShader(gfx::VERTEX_FORMAT);
    _d3dDevice->SetStreamSource(0, buffer._buffer, sizeof(Vertex));
    // A list uses three vertices per triangle, and the division rounds down: 10 vertices draw 3
    // triangles and the last vertex goes unused.
    _d3dDevice->DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, buffer._vertexCount / 3);
}

void RenderDevice::DrawTriangles(const Vertex* vertices, int triangles)
{
    if (!_d3dDevice || triangles <= 0) {
        return;
    }
    _d3dDevice->SetVertexShader(gfx::VERTEX_FORMAT);
    // This reads triangles * 3 vertices, and the caller must supply that many.
    _d3dDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, triangles, vertices, sizeof(Vertex));
}

void RenderDevice::DrawVertexArray(VertexBuffer& buffer)
{
    if (!_d3dDevice) {
        return;
    }
    // The depth test is turned on with LessEqual and stays on after this call.
    _d3dDevice->SetRenderState(gfx::RenderState::ZEnable, 1);
    _d3dDevice->SetRenderState(gfx::RenderState::ZFunc, gfx::Compare::LessEqual);
    _d3dDevice->SetVertexShader(gfx::VERTEX_FORMAT);
    // A strip of n triangles has n + 2 vertices; asking for more would read
    // past the memory copy.
    if (!Verify(buffer._primitiveCount >= 0 &&
                static_cast<size_t>(buffer._primitiveCount) + 2 <= buffer._vertices.size())) {
        return;
    }
    // The strip is drawn from the memory copy _vertices, not from the device buffer.
    _d3dDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, buffer._primitiveCount, buffer._vertices.data(),
        sizeof(Vertex));
}

} // namespace Render
