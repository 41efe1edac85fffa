/*
 * Four mouse-transparent animated widgets read from XML: an arrow that hands its work to a
 * DirectArrow, a picture whose alpha follows a cosine over a period, a glint whose column-edge
 * alphas sweep across a gridded picture, and a pulsing text line. Each keeps its own clock,
 * advanced only by Update, and Draw turns that state into alpha, scale or vertex colour without
 * changing it.
 */
#include "widgets/IndicatorControls.h"

#include "Utilites/Assert.h"
#include "Utilites/Color.h"
#include "Utilites/Int.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The indicators' own pi.
constexpr float INDICATOR_PI = 3.1415925f;
// How far the glint sweep runs before it starts again.
constexpr float SWEEP_END = 10.0f;
// The glint's grid is drawn cell by cell every frame.
constexpr int MAX_GLINT_CELLS = 64;

// Gives an empty pointer when the element has no "texture" child; the controls' Draw then returns
// without drawing.
UsingPointer<Render::Texture> ReadTexture(const WeakPointer<XmlElement>& xe)
{
    if (WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture")) {
        return ResourceManager::GetTexture(texture->GetAttributeValue("textureId"));
    }
    return UsingPointer<Render::Texture>();
}

} // namespace

// ------------------------------------------------------------------ arrow

ArrowControl::ArrowControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _arrow(new DirectArrow(xe))
{
}

void ArrowControl::Update(float dt) { _arrow->Update(dt); }

void ArrowControl::Draw() { _arrow->DrawAt(GetScreenPos()); }

// ------------------------------------------------------------------ blinking

BlinkingTextureControl::BlinkingTextureControl(const WeakPointer<Control>& parent,
                                               const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _phase(0.0f), _period(1.0f), _minAlpha(1.0f), _maxAlpha(1.0f)
{
    // Without XML the control keeps a one-second period and full alpha but has no texture, so Draw
    // shows nothing.
    if (xe == NULL) {
        return;
    }
    _texture = ReadTexture(xe);
    if (WeakPointer<XmlElement> blinking = xe->GetRequiredChildElement("blinking")) {
        _period = blinking->GetFloatAttribute("period");
        _minAlpha = blinking->GetFloatAttribute("minAlpha");
        _maxAlpha = blinking->GetFloatAttribute("maxAlpha");
    }
    // A period of 0 would make the phase endless.
    if (!Verify(_period > 0.0f)) {
        _period = 1.0f;
    }
    Assert(0.0f <= _minAlpha && _minAlpha <= _maxAlpha && _maxAlpha <= 1.0f);
}

// The phase is the fraction of the period elapsed: with a period of 2 s, a 0.5 s step adds 0.25.
void BlinkingTextureControl::Update(float dt)
{
    // A remainder, not a loop: one long frame wraps at once.
    _phase = std::fmod(_phase + dt / _period, 1.0f);
}

// Cosine ease between the bounds: phase 0 gives minAlpha, phase 0.5 gives cos(pi) = -1, so (1 + 1)
// * 0.5 = 1 and the full maxAlpha, and a phase near 1 comes back to minAlpha.
float BlinkingTextureControl::GetAlpha() const
{
    return _minAlpha + (1.0f - std::cos(2.0f * INDICATOR_PI * _phase)) * 0.5f * (_maxAlpha - _minAlpha);
}

void BlinkingTextureControl::Draw()
{
    if (!_texture) {
        return;
    }
    const Point at = GetScreenPos();
    Render::device.PushAlpha(GetAlpha());
    _texture->Draw(at.x, at.y);
    Render::device.PopAlpha();
}

// ------------------------------------------------------------------ glint

BlicControl::BlicControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _timeScale(1.0f), _countH(1), _countW(1)
{
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture")) {
        _texture = ResourceManager::GetTexture(texture->GetAttributeValue("textureId"));
        _timeScale = texture->GetFloatAttribute("timescale");
        _countH = utils::CappedCount("BlicControl", "countH", texture->GetIntAttribute("countH"), MAX_GLINT_CELLS);
        _countW = utils::CappedCount("BlicControl", "countW", texture->GetIntAttribute("countW"), MAX_GLINT_CELLS);
    }
    if (WeakPointer<XmlElement> position = xe->GetRequiredChildElement("position")) {
        _position = Point(position->GetIntAttribute("x"), position->GetIntAttribute("y"));
    }
    // The sweep is cut by the column count.
    if (!Verify(_countW >= 1)) {
        _countW = 1;
    }
    // One edge per column boundary, countW + 1 in all, because a cell reads the edges on both its
    // sides. Edges 0 and 1 start at phase 0 and each later one 2/countW further back, so with
    // countW = 4 the starts are 0, 0, -0.5, -1 and -1.5.
    for (int k = 0; k <= _countW; ++k) {
        const float start = k == 0 ? 0.0f : -2.0f * static_cast<float>(k - 1) / static_cast<float>(_countW);
        _edges.push_back(Edge{start, start, 0.0f});
    }
}

// An edge is lit while its phase lies in [0, 1], peaking at 255 at phase 0.5. Once the last edge
// passes SWEEP_END every edge returns to its start; with timescale 1 and countW = 4 that is after
// 11.5 s, leaving a dark pause.
void BlicControl::Update(float dt)
{
    for (Edge& edge : _edges) {
        edge.phase += _timeScale * dt;
        const bool isLit = 0.0f <= edge.phase && edge.phase <= 1.0f;
        edge.alpha = isLit ? 255.0f * std::fabs(std::sin(INDICATOR_PI * edge.phase)) : 0.0f;
    }
    if (_edges.back().phase > SWEEP_END) {
        for (Edge& edge : _edges) {
            edge.phase = edge.startPhase;
        }
    }
}

void BlicControl::Draw()
{
    if (!_texture) {
        return;
    }
    const Rect size = _texture->GetRectangle();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(_position.x), static_cast<float>(_position.y), 0.0f);
    Render::device.SetBlendMode(2);
    for (int row = 0; row < _countH; ++row) {
        for (int column = 0; column < _countW; ++column) {
            DrawCell(row, column, static_cast<float>(size.width), static_cast<float>(size.height));
        }
    }
    Render::device.SetBlendMode(0);
    Render::device.PopMatrix();
}

// The cell spans the column edges c and c + 1: its left corners take the
// one's alpha, its right corners the other's.
void BlicControl::DrawCell(int row, int column, float width, float height)
{
    const float w = static_cast<float>(_countW);
    const float h = static_cast<float>(_countH);
    // Cell corners in pixels and texture coordinates as fractions of the whole: column 1 of 4 on a
    // 200-wide picture spans x 50 to 100 and u 0.25 to 0.5.
    const float x1 = column * width / w;
    const float x2 = (column + 1) * width / w;
    const float y1 = row * height / h;
    const float y2 = (row + 1) * height / h;
    const Color left(255, 255, 255, static_cast<std::uint8_t>(_edges[column].alpha));
    const Color right(255, 255, 255, static_cast<std::uint8_t>(_edges[column + 1].alpha));
    _texture->DrawColoredQuad(x1, y1, left, x2, y1, right, x1, y2, left, x2, y2, right, column / w,
                              (column + 1) / w, row / h, (row + 1) / h);
}

// ------------------------------------------------------------------ click to start

ClickToStartControl::ClickToStartControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _time(0.0f), _fade(0.0f)
{
    if (xe == NULL) {
        return;
    }
    _text = ResourceManager::GetString(xe->GetAttributeValue("resourceName"));
    _fontName = xe->GetAttributeValue("fontName");
}

// The fade rises at 2 per second and stops at 1, so the text is fully shown after half a second;
// _time drives the pulse.
void ClickToStartControl::Update(float dt)
{
    _time += dt;
    _fade = std::min(1.0f, _fade + 2.0f * dt);
}

void ClickToStartControl::Draw()
{
    const Point at = GetScreenPos();
    // The pulse |sin(4t)| repeats every pi/4 (about 0.785 s); the scale runs from 1.01 at pulse 0
    // to 1.05 at pulse 1.
    const float pulse = std::fabs(std::sin(4.0f * _time));
    const float scale = pulse * 0.04f + 1.01f;
    Render::device.SetCurrentFont(_fontName);
    Render::device.PushAlpha(_fade);
    Render::device.PrintString(at, _text, scale, Render::TEXT_ALIGN_CENTER, true);
    Render::device.PopAlpha();
    // A second print of the same text in blend mode 2, at up to half the fade's alpha, lays the
    // glow over the first.
    Render::device.SetBlendMode(2);
    Render::device.PushAlpha(pulse * _fade * 0.5f);
    Render::device.PrintString(at, _text, scale, Render::TEXT_ALIGN_CENTER, true);
    Render::device.PopAlpha();
    Render::device.SetBlendMode(0);
}
