/*
 * Draws the level timer from layers read from XML, plus a shine that pulses on its own clock. The
 * constructor reads the layers, checks the hide share and loads the bubbles and the glow mesh; the
 * owner then feeds SetProgress and the shine switches. Update only advances the shine phase and
 * ticks its sound. Draw walks the layers in the control's translated frame and draws each copy as
 * a clipped bar, a plain picture or a marker; a marker may in turn draw the glow.
 */
#include "gamefield/GameTimeCounter.h"

#include "Utilites/Math.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextureMesh.h"
#include "xml/XmlElement.h"

namespace {

// A hide share of 0 or 1 would leave the fade or the run along the path no
// time at all.
const float MIN_HIDE_SHARE = 0.01f;
const float MAX_HIDE_SHARE = 0.99f;
// Where the glow stands against the marker.
const int SHINE_MARKER_OFFSET = 29;
// The glow follows the marker only while the marker's y minus 29 is at least -21, that is from y =
// 8 on; SHINE_X and SHINE_Y shift the whole mesh when it is drawn.
const int SHINE_LOWEST_MOVE = -21;
const float SHINE_X = -8.0f;
const float SHINE_Y = -10.0f;

} // namespace

GameTimeCounter::GameTimeCounter(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _hideShare(0.0f)
    , _minScale(0.0f)
{
    Assert(xe != NULL);
    if (xe == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> layer = xe->GetChildElement("layer"); layer != NULL; layer = layer->GetNextElement()) {
        ReadLayer(layer);
    }
    _hideShare = xe->GetFloatAttribute("hideProcess");
    if (!(_hideShare >= MIN_HIDE_SHARE && _hideShare <= MAX_HIDE_SHARE)) {
        ReportError("GameTimeCounter: hideProcess must lie between 0 and 1, not at either end");
        _hideShare = Math::max(MIN_HIDE_SHARE, Math::min(_hideShare, MAX_HIDE_SHARE));
        // A NaN fails both range comparisons and may survive the clamping; being unequal to
        // itself, it is replaced by the minimum.
        if (!(_hideShare == _hideShare)) {
            _hideShare = MIN_HIDE_SHARE;
        }
    }
    _minScale = xe->GetFloatAttribute("minScale");
    // A copy of the library's effect, already restarted at (0, 0).
    _particleEffects.AddEffect("TimerBubbles");
    UsingPointer<Render::Texture> shine = ResourceManager::GetTexture("timer_shine");
    // Without the "timer_shine" texture there is no mesh, and MoveShineTo and DrawShine do
    // nothing.
    if (shine) {
        _shineMesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(shine.Get(), 1, 3, 1.0f, 1.0f));
    }
}

GameTimeCounter::~GameTimeCounter() = default;

void GameTimeCounter::ReadLayer(const WeakPointer<XmlElement>& layerXml)
{
    Layer layer;
    layer.texture = ResourceManager::GetTexture(layerXml->GetAttributeValue("textureId"));
    WeakPointer<XmlElement> point = layerXml->GetChildElement("point");
    // With a "point" child, x and y stay 0; the marker's places come from the first "point" and
    // every element after it.
    if (point == NULL) {
        layer.x = layerXml->GetIntAttribute("x");
        layer.y = layerXml->GetIntAttribute("y");
    }
    // Steps are read only for more than one copy; copy n is drawn at (x + n x stepX, y + n x
    // stepY).
    layer.count = layerXml->GetIntAttributeOr("count", 1);
    if (layer.count > 1) {
        layer.stepX = layerXml->GetIntAttribute("stepX");
        layer.stepY = layerXml->GetIntAttribute("stepY");
    }
    layer.isBar = layerXml->GetBoolAttributeOr("progress", false);
    layer.canShine = layerXml->GetBoolAttributeOr("canShine", false);
    for (; point != NULL; point = point->GetNextElement()) {
        layer.points.push_back(PathPoint{point->GetIntAttributeOr("x", 0), point->GetIntAttributeOr("y", 0),
                                     point->GetColorAttribute("color")});
    }
    if (layer.points.size() == 1) {
        ReportError("GameTimeCounter: a marker layer needs two points at least; it stays on its only point");
    }
    _layers.push_back(std::move(layer));
}

void GameTimeCounter::SetProgress(float progress)
{
    Assert(0.f <= progress && progress <= 1.f);
    // A NaN fails both comparisons and becomes 0.
    _progress = progress > 1.0f ? 1.0f : (progress >= 0.0f ? progress : 0.0f);
}

void GameTimeCounter::SwitchShineOff()
{
    _isShining = false;
    // At 0.75 of the period the glow's sine is at -1, so when the shine goes on again it rises
    // from alpha 0.
    _shinePhase = _shinePeriod * 0.75f;
}

void GameTimeCounter::Update(float dt)
{
    if (!_isShining) {
        return;
    }
    _shinePhase += dt;
    // A loop rather than an if, so a long frame ticks once per period passed: phase 0.75 plus dt
    // 2.5 ticks three times and leaves 0.25.
    while (_shinePhase >= _shinePeriod) {
        _shinePhase -= _shinePeriod;
        Sound::GetSoundSystem().PlaySample("time_shine", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    }
}

void GameTimeCounter::Draw()
{
    ::Point screen = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(screen.x), static_cast<float>(screen.y));
    for (Layer& layer : _layers) {
        int x = layer.x;
        int y = layer.y;
        for (int copy = 0; copy < layer.count; ++copy) {
            if (layer.isBar) {
                DrawBar(layer, x, y);
            } else if (layer.points.empty()) {
                if (layer.texture) {
                    layer.texture->Draw(x, y);
                }
            } else {
                DrawMarker(layer);
            }
            x += layer.stepX;
            y += layer.stepY;
        }
    }
    Render::device.PopMatrix();
}

void GameTimeCounter::DrawBar(Layer& layer, int x, int y)
{
    if (!layer.texture) {
        return;
    }
    Rect size = layer.texture->GetRectangle();
    // Example: texture height 107, hide share 0.2, progress 0.6 give w = 0.4 and height =
    // trunc(100 x 0.4 / 0.8) + 7 = 57. At progress 1 the height is the full 107; at or below the
    // hide share it stays 7 while the alpha below fades it out.
    float w = Math::max(0.0f, _progress - _hideShare);
    int height = Math::TruncateToInt(static_cast<float>(size.height - MIN_BAR_HEIGHT) * w / (1.0f - _hideShare)) +
                 MIN_BAR_HEIGHT;
    if (height <= 0 || size.width <= 0) {
        return;
    }
    Render::device.PushClipRect(Rect(x, y, size.width, height), Render::ClipEdges::All());
    Render::device.PushAlpha(Math::min(1.0f, _progress / _hideShare));
    layer.texture->Draw(x, y);
    Render::device.PopAlpha();
    // The bubbles are drawn inside the same clip, so they show only over the bar's strip, and
    // after PopAlpha, so they do not fade with it.
    _particleEffects.Draw();
    Render::device.PopClipRect();
}

void GameTimeCounter::DrawMarker(Layer& layer)
{
    // At exactly the hide share the marker is already hiding, at full size and alpha.
    if (_progress > _hideShare) {
        DrawMarkerOnPath(layer);
    } else {
        DrawHidingMarker(layer);
    }
    if (_isShining && layer.canShine) {
        DrawShine();
    }
}

void GameTimeCounter::DrawMarkerOnPath(Layer& layer)
{
    const int last = static_cast<int>(layer.points.size()) - 1;
    // The time above the hide share is split evenly among the segments. Example: 3 points and hide
    // share 0.2 give step 0.4. Progress 0.7 gives u 0.3, k 0 and f 0.75, three quarters of the way
    // from point 0 to point 1; progress 0.3 gives k 1 and f 0.75.
    const float step = (1.0f - _hideShare) / static_cast<float>(Math::max(last, 1));
    const float u = 1.0f - _progress;
    // Rounding may put the end of the path one segment too far.
    int k = Math::max(0, Math::min(Math::TruncateToInt(u / step), Math::max(last - 1, 0)));
    float f = (u - static_cast<float>(k) * step) / step;
    const PathPoint& from = layer.points[k];
    // With one point, last is 0, k is 0 and both ends are that point.
    const PathPoint& to = layer.points[Math::min(k + 1, last)];
    ::Point at = ::Point::Lerp(::Point(from.x, from.y), ::Point(to.x, to.y), f);
    if (_isShining && at.y - SHINE_MARKER_OFFSET >= SHINE_LOWEST_MOVE) {
        MoveShineTo(at.y);
    }
    Render::device.PushColor(Color::Lerp(from.color, to.color, Math::clamp01(f)));
    if (layer.texture) {
        layer.texture->Draw(at.x, at.y);
    }
    Render::device.PopColor();
}

void GameTimeCounter::DrawHidingMarker(Layer& layer)
{
    // Points is never empty here, since Draw sends only layers with points to DrawMarker.
    const PathPoint& end = layer.points.back();
    Rect size = layer.texture ? layer.texture->GetRectangle() : Rect(0, 0, 0, 0);
    float share = _progress / _hideShare;
    Render::device.PushAlpha(share);
    Render::device.PushColor(end.color);
    Render::device.PushMatrix();
    // Translating to the centre, scaling and translating back shrinks the picture about its centre
    // at the last point. The share runs from 1 at the hide share down to 0, so the scale runs from
    // 1 to minScale, e.g. 0.75 at share 0.5 with minScale 0.5.
    Render::device.Translate(static_cast<float>(end.x + size.width / 2), static_cast<float>(end.y + size.height / 2));
    Render::device.Scale(_minScale + (1.0f - _minScale) * share);
    Render::device.Translate(static_cast<float>(-size.width / 2), static_cast<float>(-size.height / 2));
    if (layer.texture) {
        layer.texture->Draw(0, 0);
    }
    Render::device.PopColor();
    Render::device.PopAlpha();
    Render::device.PopMatrix();
}

void GameTimeCounter::MoveShineTo(int markerY)
{
    if (!_shineMesh) {
        return;
    }
    for (int i = 0; i <= _shineMesh->GetColumns(); ++i) {
        // Rows 0 and 1 keep their places; each vertex from row 2 on is set to its GetPoint
        // position moved by markerY - 29 in y.
        for (int j = 2; j <= _shineMesh->GetRows(); ++j) {
            _shineMesh->GetVertex(i, j) =
                _shineMesh->GetPoint(i, j) + FPoint(0.0f, static_cast<float>(markerY - SHINE_MARKER_OFFSET));
        }
    }
}

void GameTimeCounter::DrawShine()
{
    if (!_shineMesh) {
        return;
    }
    Render::device.SetBlendMode(2);
    Render::device.PushMatrix();
    Render::device.Translate(SHINE_X, SHINE_Y);
    // The alpha follows the sine from 0 to 1 over each period; blend mode 2 is set for the mesh
    // alone, and mode 0 is restored after it.
    Render::device.PushAlpha(0.5f + 0.5f * Math::sin(Math::TWO_PI * _shinePhase / _shinePeriod));
    _shineMesh->Draw();
    Render::device.PopMatrix();
    Render::device.PopAlpha();
    Render::device.SetBlendMode(0);
}
