/*
 * Builds and animates the two caustic meshes. The constructor loads the animation and builds each
 * layer's mesh from its child element. Update steps each layer's frame and scroll phase. Draw
 * renders each layer as two passes of consecutive frames, whose light cross-fades with the time
 * spent on the current frame. A layer without a mesh is skipped at draw time, so a missing child
 * or a frameless animation leaves that layer, or both, undrawn.
 */
#include "aquarium/CausticLight.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

const float SCREEN_WIDTH = 800.0f;
const float SCREEN_HEIGHT = 600.0f;
const float TOP_SCROLL_TIME = 10.0f;
const int TOP_COLUMNS = 3;

std::uint8_t ReadLight(const WeakPointer<XmlElement>& xe)
{
    // The value is clamped before narrowing, so 300 becomes 255 and -5 becomes 0 rather than
    // wrapping around.
    return static_cast<std::uint8_t>(Math::max(0, Math::min(xe->GetIntAttribute("light"), 255)));
}

} // namespace

CausticLight::CausticLight(const WeakPointer<XmlElement>& xe, float bottomScrollTime, float bottomRepeat)
    : _bottom(BOTTOM_FRAME_TIME, bottomScrollTime), _top(TOP_FRAME_TIME, TOP_SCROLL_TIME), _frameCount(0)
{
    // Without its element (named by its owner) or a part of it (named here)
    // the light goes without that part.
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> animation = xe->GetRequiredChildElement("animation")) {
        _animation = ResourceManager::GetAnimation(animation->GetAttributeValue("animationId"));
    }
    if (_animation) {
        _frameCount = _animation->GetFrameCount();
    }
    // Both children are fetched before the frame check, so a missing one is named even when
    // nothing will be drawn.
    WeakPointer<XmlElement> bottom = xe->GetRequiredChildElement("causticBottom");
    WeakPointer<XmlElement> top = xe->GetRequiredChildElement("causticTop");
    // No mesh is built without frames, and DrawLayer returns on a null mesh, so the frame-count
    // modulo in DrawLayer never meets zero.
    if (_frameCount < 1) {
        // Reported by the resource manager or above; nothing to draw.
        return;
    }
    if (bottom != NULL) {
        BuildBottom(bottom, bottomRepeat);
    }
    if (top != NULL) {
        BuildTop(top);
    }
}

void CausticLight::BuildBottom(const WeakPointer<XmlElement>& xe, float bottomRepeat)
{
    UsingPointer<Render::Texture> first = _animation->GetFrame(0);
    _bottom.mesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(first.Get(), 1, 1, 3.0f, bottomRepeat));
    // For example, widthBottom 1000 gives an overhang of 100: the row at y 0 runs from -100 to
    // 900, and the row at "height" runs from 0 to 800.
    float overhang = (xe->GetIntAttribute("widthBottom") - SCREEN_WIDTH) / 2.0f;
    float height = xe->GetFloatAttribute("height");
    Render::TextureMesh& mesh = *_bottom.mesh;
    mesh.GetVertex(0, 0) = FPoint(-overhang, 0.0f);
    mesh.GetVertex(1, 0) = FPoint(SCREEN_WIDTH + overhang, 0.0f);
    mesh.GetVertex(0, 1) = FPoint(0.0f, height);
    mesh.GetVertex(1, 1) = FPoint(SCREEN_WIDTH, height);
    // The row at "height" stays transparent, so the glow fades out across its height.
    mesh.GetAlpha(0, 1) = 0;
    mesh.GetAlpha(1, 1) = 0;
    _bottom.light = ReadLight(xe);
    // Nodes (0,0) and (1,0), the row at y 0, take each pass's alpha in DrawPass.
    _bottom.litNodes[0][0] = 0;
    _bottom.litNodes[0][1] = 0;
    _bottom.litNodes[1][0] = 1;
    _bottom.litNodes[1][1] = 0;
}

void CausticLight::BuildTop(const WeakPointer<XmlElement>& xe)
{
    UsingPointer<Render::Texture> first = _animation->GetFrame(0);
    _top.mesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(first.Get(), TOP_COLUMNS, 1, 2.0f, 1.0f));
    float offset = static_cast<float>(xe->GetIntAttribute("offset"));
    float widthTop = static_cast<float>(xe->GetIntAttribute("widthTop"));
    float widthBottom = static_cast<float>(xe->GetIntAttribute("widthBottom"));
    float height = xe->GetFloatAttribute("height");
    Render::TextureMesh& mesh = *_top.mesh;
    for (int i = 0; i <= TOP_COLUMNS; ++i) {
        // For example, offset 100, widthTop 300, widthBottom 600 and height 200 give x 100, 200,
        // 300, 400 at y 600, and x -50, 150, 350, 550 at y 400.
        float s = static_cast<float>(i) / TOP_COLUMNS;
        mesh.GetVertex(i, 1) = FPoint(offset + s * widthTop, SCREEN_HEIGHT);
        mesh.GetVertex(i, 0) = FPoint(offset + (widthTop - widthBottom) / 2.0f + s * widthBottom, SCREEN_HEIGHT - height);
        // Every node starts transparent; only the lit nodes set below get light in each pass.
        mesh.GetAlpha(i, 0) = 0;
        mesh.GetAlpha(i, 1) = 0;
    }
    _top.light = ReadLight(xe);
    // The two middle nodes of the row at SCREEN_HEIGHT carry the light, so the curtain is
    // brightest there and fades toward the sides and the other row.
    _top.litNodes[0][0] = 2;
    _top.litNodes[0][1] = 1;
    _top.litNodes[1][0] = 1;
    _top.litNodes[1][1] = 1;
}

void CausticLight::Update(float dt)
{
    Advance(_bottom, dt);
    Advance(_top, dt);
    _top.scroll.Add(dt);
    _bottom.scroll.Add(dt);
}

void CausticLight::Advance(Layer& layer, float dt)
{
    layer.elapsed += dt;
    // elapsed restarts at 0 instead of keeping the remainder, so one update steps at most one
    // frame: with frameTime 0.15, a dt of 0.4 still advances a single frame.
    if (layer.elapsed > layer.frameTime) {
        // The frame wraps from the last frame back to 0; the guard keeps the modulo off a zero
        // count.
        layer.frame = _frameCount > 0 ? (layer.frame + 1) % _frameCount : 0;
        layer.elapsed = 0.0f;
    }
}

void CausticLight::Draw()
{
    DrawLayer(_top, -1.0f);
    DrawLayer(_bottom, 1.0f);
}

void CausticLight::DrawLayer(Layer& layer, float scrollSign)
{
    if (layer.mesh == NULL) {
        return;
    }
    Render::device.SetBlendMode(2);
    Render::device.SetMatrixMode(3);
    Render::device.PushMatrix();
    // The push and pop confine the scroll translation to this layer's two passes.
    Render::device.Translate(0.0f, scrollSign * layer.scroll.GetPhase());
    // t is how far the current frame has run: elapsed 0.075 of 0.15 gives 0.5. LerpByte then
    // lowers the current frame from light toward 0 while the next frame rises, so frames
    // cross-fade instead of switching.
    float t = Math::clamp01(layer.elapsed / layer.frameTime);
    DrawPass(layer, layer.frame, utils::LerpByte(layer.light, 0, t));
    DrawPass(layer, (layer.frame + 1) % _frameCount, utils::LerpByte(0, layer.light, t));
    Render::device.PopMatrix();
    Render::device.SetMatrixMode(1);
    Render::device.SetBlendMode(0);
}

void CausticLight::DrawPass(Layer& layer, int frame, std::uint8_t alpha)
{
    // A missing frame texture skips only this pass; the other pass still draws.
    UsingPointer<Render::Texture> texture = _animation->GetFrame(frame);
    if (!texture) {
        return;
    }
    layer.mesh->SetTexture(texture.Get());
    // Only the lit nodes take the pass alpha, which overwrites the previous pass's value each
    // time.
    for (const int* node : layer.litNodes) {
        layer.mesh->GetAlpha(node[0], node[1]) = alpha;
    }
    layer.mesh->Draw();
}
