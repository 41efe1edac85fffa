// The drawing state stacks of the render device: matrices, colour and alpha,
// clip rectangles, and the binding of textures to stage 0.

#include "render/RenderDevice.h"

#include "Utilites/Assert.h"
#include "platform/graphics/MatrixMath.h"
#include "render/DeviceTexture.h"

namespace Render {

namespace gfx = platform::gfx;

namespace {

// The clip stack's entry of a push that was refused: it set no plane.
const int REFUSED_CLIP = -1;

} // namespace

// Reports text when the condition is false; execution continues.
#define AssertText(condition, text) \
    ((condition) ? (void)0 : AssertionFailed("Assertion failed", (text), __FILE__, __LINE__))
#define AssertDevice(call, text) \
    ((call) == gfx::Result::Ok ? (void)0 : AssertionFailed("Assertion failed", (text), __FILE__, __LINE__))

// ------------------------------------------------------------------ matrices

void RenderDevice::SetMatrixMode(int mode)
{
    // MATRIX_MODE_NONE leaves _currentMatrixStack pointing at the stack of the last other mode.
    switch (mode) {
    case MATRIX_MODE_NONE:
        break;
    case MATRIX_MODE_WORLD:
        _currentMatrixStack = &_worldMatrixStack;
        break;
    case MATRIX_MODE_PROJECTION:
        _currentMatrixStack = &_projectMatrixStack;
        break;
    case MATRIX_MODE_TEXTURE:
        _currentMatrixStack = &_textureMatrixStack;
        break;
    default:
        Assert(false);
        break;
    }
    // The mode is stored even when it is unknown, and CHECK_TRANSFORM_MODE then refuses it in the
    // transform calls.
    _matrixMode = mode;
}

gfx::TransformType RenderDevice::ModeTransform() const
{
    // MATRIX_MODE_NONE and unknown modes map to World, so callers must check the mode first.
    switch (_matrixMode) {
    case MATRIX_MODE_PROJECTION: return gfx::TransformType::Projection;
    case MATRIX_MODE_TEXTURE: return gfx::TransformType::Texture0;
    default: return gfx::TransformType::World;
    }
}

// True when the matrix mode acts on a device transform; a mode outside the
// known ones is reported.
#define CHECK_TRANSFORM_MODE()                                                              \
    if (_matrixMode == MATRIX_MODE_NONE || !_d3dDevice) {                                   \
        return;                                                                             \
    }                                                                                       \
    if (_matrixMode < MATRIX_MODE_NONE || _matrixMode > MATRIX_MODE_TEXTURE) {              \
        Assert(false);                                                                      \
        return;                                                                             \
    }

void RenderDevice::MultiplyCurrent(const Matrix& m)
{
    CHECK_TRANSFORM_MODE();
    // This acts on the device's transform for the mode, not on the stack; the stacks only save and
    // restore.
    _d3dDevice->MultiplyTransform(ModeTransform(), m);
}

void RenderDevice::PushMatrix()
{
    // With mode NONE or no device an identity is pushed, so every later pop still finds an entry.
    Matrix current = gfx::MatrixIdentity();
    if (_matrixMode != MATRIX_MODE_NONE && _d3dDevice) {
        _d3dDevice->GetTransform(ModeTransform(), &current);
    }
    _currentMatrixStack->push_back(current);
}

void RenderDevice::PopMatrix()
{
    // A pop on an empty stack is reported and ignored.
    if (!Verify(!_currentMatrixStack->empty())) {
        return;
    }
    if (_matrixMode != MATRIX_MODE_NONE && _d3dDevice) {
        // The device transform is restored from the saved top before the top is dropped; under
        // mode NONE only the entry is dropped.
        _d3dDevice->SetTransform(ModeTransform(), _currentMatrixStack->back());
    }
    _currentMatrixStack->pop_back();
}

void RenderDevice::LoadIdentity()
{
    CHECK_TRANSFORM_MODE();
    _d3dDevice->SetTransform(ModeTransform(), gfx::MatrixIdentity());
}

void RenderDevice::Translate(float x, float y, float z)
{
    CHECK_TRANSFORM_MODE();
    // In texture mode the translation replaces the whole texture transform, so an earlier Scale is
    // lost.
    if (_matrixMode == MATRIX_MODE_TEXTURE) {
        // Texture coordinates are two-dimensional: the third row moves them.
        Matrix m = gfx::MatrixIdentity();
        // Texture coordinates act as (u, v, 1), so the third row adds the offsets: u' = u + x and
        // v' = v + y.
        m._31 = x;
        m._32 = y;
        _d3dDevice->SetTransform(gfx::TransformType::Texture0, m);
        return;
    }
    MultiplyCurrent(gfx::MatrixTranslation(x, y, z));
}

void RenderDevice::Scale(float s)
{
    CHECK_TRANSFORM_MODE();
    if (_matrixMode == MATRIX_MODE_TEXTURE) {
        // The scale replaces the old one; the translation stays.
        Matrix old = gfx::MatrixIdentity();
        _d3dDevice->GetTransform(gfx::TransformType::Texture0, &old);
        Matrix m{};
        m._11 = s;
        m._22 = s;
        m._31 = old._31;
        m._32 = old._32;
        m._33 = s;
        m._44 = s;
        _d3dDevice->SetTransform(gfx::TransformType::Texture0, m);
        return;
    }
    MultiplyCurrent(gfx::MatrixScaling(s, s, s));
}

// Unlike Scale, Scale3 multiplies in texture mode too.
void RenderDevice::Scale3(float x, float y, float z) { MultiplyCurrent(gfx::MatrixScaling(x, y, z)); }

void RenderDevice::Rotate(const Vec3& axis, float degrees)
{
    // 6.2831855 is two pi as a float, so 90 degrees becomes about 1.5708 radians.
    float radians = degrees / 360.0f * 6.2831855f;
    MultiplyCurrent(gfx::MatrixRotationAxis(gfx::Vector3{axis.x, axis.y, axis.z}, radians));
}

void RenderDevice::Reflect(float a, float b, float c, float d) { MultiplyCurrent(gfx::MatrixReflect(a, b, c, d)); }

// ------------------------------------------------------------------ colour and alpha

void RenderDevice::SetCurrentAlphaByte(float alpha)
{
    // The value is truncated, so 0.5 gives 127. The clamp after the assert still keeps an
    // out-of-range alpha within 0..255.
    int newIntAlpha = static_cast<int>(255 * alpha);
    Assert(0 <= newIntAlpha && newIntAlpha <= 255);
    if (newIntAlpha < 0) {
        newIntAlpha = 0;
    } else if (newIntAlpha > 255) {
        newIntAlpha = 255;
    }
    // Only the alpha byte is replaced; the RGB part stays as it was.
    _currentColor = (_currentColor & 0x00FFFFFFu) | (static_cast<std::uint32_t>(newIntAlpha) << 24);
}

bool RenderDevice::CheckAlphaTop()
{
    if (!Verify(!_alphaStack.empty())) {
        return false;
    }
    float oldFloatAlpha = _alphaStack.back();
    Assert(0.0f <= oldFloatAlpha && oldFloatAlpha <= 1.0f);
    int oldIntAlpha = static_cast<int>(_currentColor >> 24);
    // The byte must match the top entry under the same truncation that SetCurrentAlphaByte
    // applies, so any change to the alpha byte made elsewhere shows up here.
    Assert(oldIntAlpha == (int)(255 * oldFloatAlpha));
    return true;
}

void RenderDevice::PushAlpha(float alpha)
{
    if (alpha < 0.0f) {
        alpha = 0.0f;
    } else if (alpha > 1.0f) {
        alpha = 1.0f;
    }
    if (!CheckAlphaTop()) {
        return;
    }
    // Alphas multiply down the stack: pushing 0.5 on top of 0.5 gives 0.25, which is byte 63.
    float newFloatAlpha = _alphaStack.back() * alpha;
    Assert(0.0f <= newFloatAlpha && newFloatAlpha <= 1.0f);
    _alphaStack.push_back(newFloatAlpha);
    SetCurrentAlphaByte(newFloatAlpha);
}

void RenderDevice::PopAlpha()
{
    if (!CheckAlphaTop()) {
        return;
    }
    // The bottom entry stays for the program's life.
    if (_alphaStack.size() < 2) {
        Assert(_alphaStack.size() > 1);
        return;
    }
    // The alpha byte is rewritten from the entry below the popped one.
    _alphaStack.pop_back();
    float newFloatAlpha = _alphaStack.back();
    Assert(0.0f <= newFloatAlpha && newFloatAlpha <= 1.0f);
    SetCurrentAlphaByte(newFloatAlpha);
}

void RenderDevice::PushColor(const Color& color)
{
    // An opaque colour pushes no alpha. _alphaUseStack records which case happened, so PopColor
    // pops alpha only for pushes that added one; an alpha of 128 pushes about 0.502.
    if (color.a != 255) {
        PushAlpha(color.a / 255.0f);
        _alphaUseStack.push_back(true);
    } else {
        _alphaUseStack.push_back(false);
    }
    // The saved colour already carries the alpha just pushed. PopColor restores it first and then
    // lets PopAlpha put the older alpha byte back, so that order matters.
    _colorStack.push_back(_currentColor);
    // The RGB part is replaced, while the alpha byte keeps the product from the alpha stack.
    _currentColor = (_currentColor & 0xFF000000u) | gfx::MakeArgb(0, color.r, color.g, color.b);
}

void RenderDevice::PopColor()
{
    if (!Verify(!_colorStack.empty())) {
        return;
    }
    _currentColor = _colorStack.back();
    _colorStack.pop_back();
    if (!Verify(!_alphaUseStack.empty())) {
        return;
    }
    if (_alphaUseStack.back()) {
        PopAlpha();
    }
    _alphaUseStack.pop_back();
}

void RenderDevice::SetColor(const Color& color)
{
    // This is only allowed with no colour or alpha pushes outstanding. It sets the alpha byte
    // straight from color.a without touching _alphaStack, and the next CheckAlphaTop compares the
    // byte with the bottom entry.
    Assert(_alphaStack.size() == 1);
    Assert(_colorStack.size() == 0);
    Assert(_alphaUseStack.size() == 0);
    _currentColor = gfx::MakeArgb(color.a, color.r, color.g, color.b);
}

// ------------------------------------------------------------------ clip rectangles

void RenderDevice::OrientClipPlane(float plane[4], float x, float y, float z)
{
    // Flipping the signs makes the given point, a corner off this edge, lie on the positive side.
    // A zero value means that corner lies on the line, as when the world transform flattens the
    // rectangle; that case is reported.
    float value = plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
    if (value < 0) {
        for (int i = 0; i < 4; ++i) {
            plane[i] = -plane[i];
        }
    } else if (value == 0) {
        Assert(plane[0] * x + plane[1] * y + plane[2] * z + plane[3] > 0);
    }
}

void RenderDevice::PushClipRect(const Rect& window, ClipEdges edges)
{
    Assert(window.width > 0);
    Assert(window.height > 0);
    if (!Verify(_d3dDevice != NULL)) {
        return;
    }
    Matrix view = gfx::MatrixIdentity();
    _d3dDevice->GetTransform(gfx::TransformType::View, &view);
    // These checks require an identity view transform, since the corners below go through the
    // world matrix alone.
    Assert(view._11 == 1);
    Assert(view._12 == 0);
    Assert(view._13 == 0);
    Assert(view._14 == 0);
    Assert(view._21 == 0);
    Assert(view._22 == 1);
    Assert(view._23 == 0);
    Assert(view._24 == 0);
    Assert(view._31 == 0);
    Assert(view._32 == 0);
    Assert(view._33 == 1);
    Assert(view._34 == 0);
    Assert(view._41 == 0);
    Assert(view._42 == 0);
    Assert(view._43 == 0);
    Assert(view._44 == 1);

    Matrix m = gfx::MatrixIdentity();
    _d3dDevice->GetTransform(gfx::TransformType::World, &m);
    // The point is taken with z = 0 and multiplied by rows 1, 2 and 4 of the world matrix; the z
    // outputs are dropped.
    auto corner = [&m](float x, float y, float out[2]) {
        out[0] = x * m._11 + y * m._21 + m._41;
        out[1] = x * m._12 + y * m._22 + m._42;
    };
    float x = static_cast<float>(window.x), y = static_cast<float>(window.y);
    float w = static_cast<float>(window.width), h = static_cast<float>(window.height);
    float p1[2], p2[2], p3[2], p4[2];
    // p1 is (x, y), p2 is (x, y+h), p3 is (x+w, y+h) and p4 is (x+w, y): edge 12 lies at x, 23 at
    // y+h, 34 at x+w and 41 at y before the transform.
    corner(x, y, p1);
    corner(x, y + h, p2);
    corner(x + w, y + h, p3);
    corner(x + w, y, p4);
    // The result is zero at both a and b: a = (5,0) and b = (5,10) give (10, 0, 0, -50), which is
    // 10X - 50 and vanishes at X = 5.
    auto plane = [](const float a[2], const float b[2], float out[4]) {
        out[0] = b[1] - a[1];
        out[1] = a[0] - b[0];
        out[2] = 0;
        out[3] = a[1] * b[0] - b[1] * a[0];
    };
    float plane12[4], plane23[4], plane34[4], plane41[4];
    plane(p1, p2, plane12);
    plane(p2, p3, plane23);
    plane(p3, p4, plane34);
    plane(p4, p1, plane41);
    // Each plane is oriented by a corner that is not on its edge, so the rectangle's inside gives
    // positive values.
    OrientClipPlane(plane12, p3[0], p3[1], 0);
    OrientClipPlane(plane23, p4[0], p4[1], 0);
    OrientClipPlane(plane34, p1[0], p1[1], 0);
    OrientClipPlane(plane41, p2[0], p2[1], 0);

    // A push that would need more planes than there are is refused whole, so
    // that no plane of it clips half of the rectangle. It still takes its
    // place on the stack, so that its own pop, not the enclosing one's,
    // undoes it.
    int wanted = (edges.Edge12() ? 1 : 0) + (edges.Edge23() ? 1 : 0) + (edges.Edge34() ? 1 : 0) +
                 (edges.Edge41() ? 1 : 0);
    // If only two planes are free and the push wants all four edges, no plane is set at all.
    if (_nClipPlanes + wanted > MAX_CLIP_PLANES) {
        AssertText(false, "_nClipPlanes < MAX_CLIP_PLANES");
        _clipPlanesStack.push_back(REFUSED_CLIP);
        return;
    }

    // The entry records the plane count before this push, and the matching pop returns to it.
    _clipPlanesStack.push_back(_nClipPlanes);
    if (edges.Edge12()) {
        AssertDevice(_d3dDevice->SetClipPlane(_nClipPlanes, plane12),
            "_d3dDevice->SetClipPlane(_nClipPlanes, plane12) == D3D_OK");
        ++_nClipPlanes;
    }
    if (edges.Edge23()) {
        AssertDevice(_d3dDevice->SetClipPlane(_nClipPlanes, plane23),
            "_d3dDevice->SetClipPlane(_nClipPlanes, plane23) == D3D_OK");
        ++_nClipPlanes;
    }
    if (edges.Edge34()) {
        AssertDevice(_d3dDevice->SetClipPlane(_nClipPlanes, plane34),
            "_d3dDevice->SetClipPlane(_nClipPlanes, plane34) == D3D_OK");
        ++_nClipPlanes;
    }
    if (edges.Edge41()) {
        AssertDevice(_d3dDevice->SetClipPlane(_nClipPlanes, plane41),
            "_d3dDevice->SetClipPlane(_nClipPlanes, plane41) == D3D_OK");
        ++_nClipPlanes;
    }
    AssertText(_clipPlanesStack.back() < _nClipPlanes && _nClipPlanes <= _clipPlanesStack.back() + 4,
        "_clipPlanesStack.top() < _nClipPlanes && _nClipPlanes <= _clipPlanesStack.top() + 4");
    // Planes 0 to _nClipPlanes - 1 are enabled, so the planes of all nested pushes clip together:
    // 3 planes give mask 7.
    std::uint32_t mask = (1u << _nClipPlanes) - 1;
    AssertDevice(_d3dDevice->SetRenderState(gfx::RenderState::ClipPlaneEnable, mask),
        "_d3dDevice->SetRenderState(D3DRS_CLIPPLANEENABLE, mask) == D3D_OK");
}

void RenderDevice::PopClipRect()
{
    if (!Verify(_clipPlanesStack.size() > 0)) {
        return;
    }
    // A refused push set no planes, so its pop changes nothing on the device.
    if (_clipPlanesStack.back() == REFUSED_CLIP) {
        _clipPlanesStack.pop_back();
        return;
    }
    AssertText(_clipPlanesStack.back() < _nClipPlanes && _nClipPlanes <= _clipPlanesStack.back() + 4,
        "_clipPlanesStack.top() < _nClipPlanes && _nClipPlanes <= _clipPlanesStack.top() + 4");
    // The count goes back to its value before the matching push, and the new mask turns that
    // push's planes off.
    _nClipPlanes = _clipPlanesStack.back();
    _clipPlanesStack.pop_back();
    // The stack is updated even when there is no device.
    if (!_d3dDevice) {
        return;
    }
    std::uint32_t mask = (1u << _nClipPlanes) - 1;
    AssertDevice(_d3dDevice->SetRenderState(gfx::RenderState::ClipPlaneEnable, mask),
        "_d3dDevice->SetRenderState(D3DRS_CLIPPLANEENABLE, mask) == D3D_OK");
}

// ------------------------------------------------------------------ textures on stage 0

void RenderDevice::SetTextureStage(DeviceTexture& texture, bool silhouette)
{
    // The texture is remembered even without a device, for RebindCurrentTexture and for the check
    // in ReleaseTexture.
    _currentTexture = texture._tex;
    if (!_d3dDevice) {
        return;
    }
    _d3dDevice->SetTexture(0, texture._tex);
    // In silhouette mode the colour comes from the vertex colour rather than the texture, and the
    // address modes and colour operation stay as earlier binds left them.
    if (!silhouette) {
        // An _address of 1 clamps; any other value wraps.
        std::uint32_t address = texture._address == 1 ? gfx::TextureAddress::Clamp : gfx::TextureAddress::Wrap;
        _d3dDevice->SetTextureStageState(0, gfx::StageState::AddressU, address);
        _d3dDevice->SetTextureStageState(0, gfx::StageState::AddressV, address);
    }
    std::uint32_t filter = texture._filter ? gfx::TextureFilter::Linear : gfx::TextureFilter::Point;
    _d3dDevice->SetTextureStageState(0, gfx::StageState::MagFilter, filter);
    _d3dDevice->SetTextureStageState(0, gfx::StageState::MinFilter, filter);
    _d3dDevice->SetTextureStageState(0, gfx::StageState::ColorArg1,
        silhouette ? gfx::TextureArg::Diffuse : gfx::TextureArg::Texture);
    _d3dDevice->SetTextureStageState(0, gfx::StageState::MipFilter, gfx::TextureFilter::None);
    // The two texture coordinates go through the texture transform that Translate and Scale set in
    // texture mode.
    _d3dDevice->SetTextureStageState(0, gfx::StageState::TextureTransformFlags, gfx::TextureTransform::Count2);
    _d3dDevice->SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    if (!silhouette) {
        // A nonzero _colorOp modulates the texture with the vertex colour; zero adds them.
        _d3dDevice->SetTextureStageState(0, gfx::StageState::ColorOp,
            texture._colorOp ? gfx::TextureOp::Modulate : gfx::TextureOp::Add);
    }
}

void RenderDevice::BindTexture(DeviceTexture& texture) { SetTextureStage(texture, false); }

void RenderDevice::BindTextureSilhouette(DeviceTexture& texture) { SetTextureStage(texture, true); }

void RenderDevice::UnbindTexture()
{
    // _currentTexture is kept, so RebindCurrentTexture can put the texture back later.
    if (_d3dDevice) {
        _d3dDevice->SetTexture(0, nullptr);
    }
}

void RenderDevice::RebindCurrentTexture()
{
    if (_d3dDevice) {
        _d3dDevice->SetTexture(0, _currentTexture);
    }
}

void RenderDevice::RegisterDynamicTexture(DeviceTexture* texture)
{
    if (Verify(texture != NULL)) {
        // The set keeps one entry per texture even if it is registered twice; CopyScreenToTexture
        // registers its target here.
        _dynamicTextures.insert(texture);
    }
}

// Erasing a texture that is not registered does nothing.
void RenderDevice::UnregisterDynamicTexture(DeviceTexture* texture) { _dynamicTextures.erase(texture); }

} // namespace Render
