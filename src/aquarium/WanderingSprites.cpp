/*
 * Three background sprites, each advanced by Update and painted by Draw. Prizrak drifts a picture
 * drawn through a 5 by 5 grid along random two-key paths over 8 s with one swaying grid node; with
 * the mouse over it, it flees while fading out, reappears at a random place and drifts again.
 * SnowLight scatters flakes over a polygon's bounding box, keeps those inside and fades each in
 * and out over its life. WalkingShadow moves along a spline at a parameter made from two sines of
 * its clock.
 */
#include "aquarium/WanderingSprites.h"

#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Spline.h"
#include "Utilites/Vec3.h"
#include "controls/ControlContainer.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// A drifting path takes this long; fleeing advances four times faster, so it ends in 2 s.
const float PATH_TIME = 8.0f;
// Passed as the start tilt to mean the tilt begins at 0 rather than at a carried-over angle.
const float NO_TILT = -100.0f;

} // namespace

Prizrak::Prizrak(const UsingPointer<Render::Texture>& texture)
    : _texture(texture), _grid(texture, 5, 5), _t(0.0f), _state(DRIFTING), _fade(0.0f), _alpha(0.0f)
{
    _sway.Init(10.0f, 10.0f, 0.0f, Math::HALF_PI);
    SetPath(0, 0, NO_TILT);
    if (_grid.HasMesh()) {
        FPoint offset = _sway.GetOffset();
        _grid.Place(1, 0, FPoint(0.75f * offset.x, offset.y));
    }
}

void Prizrak::SetPath(int x0, int y0, float a0)
{
    _pathX.Clear();
    _pathY.Clear();
    _tilt.Clear();
    // The new end lies at x -100 .. 100 and y -10 .. 30, both offsets from the sprite's position.
    int rx = Math::random(-100, 100);
    int ry = Math::random(-10, 30);
    _pathX.addKey(static_cast<float>(x0));
    _pathX.addKey(static_cast<float>(rx));
    _pathX.CalculateGradient(false);
    _pathY.addKey(static_cast<float>(y0));
    _pathY.addKey(static_cast<float>(ry));
    _pathY.CalculateGradient(false);
    // The lean grows 0.45 degree per unit travelled and points against the motion: 0 to 80 gives
    // -36 degrees; the keys hold it through the middle and return upright at the end.
    float tilt = static_cast<float>(Math::abs(x0 - rx)) * 45.0f / 100.0f;
    if (rx > x0) {
        tilt = -tilt;
    }
    _tilt.addKey(a0 == NO_TILT ? 0.0f : a0);
    _tilt.addKey(tilt);
    _tilt.addKey(tilt);
    _tilt.addKey(tilt);
    _tilt.addKey(0.0f);
    _tilt.CalculateGradient(false);
}

// Update caps _t at PATH_TIME, so the eased fraction stops at the path's end and the sprite rests
// there.
float Prizrak::PathParameter() const { return ease(_t / PATH_TIME, 0.2f, 0.2f); }

FPoint Prizrak::GetOffset() const
{
    float s = PathParameter();
    return FPoint(_pathX.getGlobalFrame(s), _pathY.getGlobalFrame(s));
}

bool Prizrak::IsMouseOver() const
{
    if (!_texture) {
        return false;
    }
    Rect rect = _texture->GetRectangle();
    // The hit box is the texture's size centred on the last drawn place, exclusive: a 100 by 60
    // picture at x 200 drawn 10 across covers mouse x 211 .. 309.
    int halfW = rect.width / 2;
    int halfH = rect.height / 2;
    int cx = _x + Math::TruncateToInt(_drawnOffset.x) + halfW;
    int cy = _y + Math::TruncateToInt(_drawnOffset.y) + halfH;
    Point mouse = ControlContainer::GetLastMousePos();
    return Math::abs(cx - mouse.x) < halfW && Math::abs(cy - mouse.y) < halfH;
}

void Prizrak::Update(float dt)
{
    // Only a drifting sprite flees; the new path starts at the current place and lean so nothing
    // jumps, and the sway skips this frame.
    if (_state == DRIFTING && IsMouseOver()) {
        float s = PathParameter();
        _state = FLEEING;
        SetPath(Math::TruncateToInt(_pathX.getGlobalFrame(s)), Math::TruncateToInt(_pathY.getGlobalFrame(s)),
            _tilt.getGlobalFrame(s));
        _t = 0.0f;
        return;
    }
    switch (_state) {
    case DRIFTING:
        _t = Math::min(_t + dt, PATH_TIME);
        // The product of sines stays within 0 .. 1 in size, so alpha wanders between 140 and 198
        // of 255.
        _alpha = Math::fabs(Math::sin(ease(_t / PATH_TIME, 0.2f, 0.1f)) * Math::sin(_t / 2)) * 58.0f + 140.0f;
        break;
    case FLEEING:
        _fade += dt;
        _t = Math::min(_t + 4 * dt, PATH_TIME);
        if (_fade <= 1.0f) {
            // Over 1 s of fleeing alpha falls from 198 to 0 while the path runs at four times
            // speed.
            _alpha = 198.0f * (1.0f - _fade);
        } else {
            _fade = 0.0f;
            _state = REAPPEARING;
            int x0 = Math::random(-100, 100);
            int y0 = Math::random(-10, 30);
            SetPath(x0, y0, NO_TILT);
            _t = 0.0f;
        }
        break;
    case REAPPEARING:
        _fade += dt;
        // _t stays 0 while alpha rises to 140 over 1 s, so the sprite reappears at rest at the new
        // path's start and then drifts from there.
        if (_fade <= 1.0f) {
            _alpha = 140.0f * _fade;
        } else {
            _state = DRIFTING;
            _fade = 0.0f;
            _t = 0.0f;
        }
        break;
    default:
        break;
    }
    _sway.Update(dt);
    if (_grid.HasMesh()) {
        FPoint offset = _sway.GetOffset();
        _grid.Place(1, 0, FPoint(0.75f * offset.x, 1.2f * offset.y));
    }
}

void Prizrak::Draw()
{
    if (!_grid.HasMesh()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    float s = PathParameter();
    _drawnOffset = FPoint(_pathX.getGlobalFrame(s), _pathY.getGlobalFrame(s));
    float halfW = _grid.GetWidth() / 2;
    float halfH = _grid.GetHeight() / 2;
    device.PushMatrix();
    device.Translate(static_cast<float>(_x) + _drawnOffset.x, static_cast<float>(_y) + _drawnOffset.y);
    device.Translate(halfW, halfH);
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), _tilt.getGlobalFrame(s));
    device.Translate(-halfW, -halfH);
    device.PushAlpha(Math::clamp01(_alpha / 255.0f));
    _grid.GetMesh().Draw();
    device.PopAlpha();
    device.PopMatrix();
}

SnowLight::SnowLight(const WeakPointer<XmlElement>& xe)
    : _minX(1000.0f), _minY(1000.0f), _maxX(-1000.0f), _maxY(-1000.0f), _timeScale(0.0f)
{
    // Without its picture or its attributes (named) no flake is seen.
    if (WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture")) {
        _texture = ResourceManager::GetTexture(texture->GetAttributeValue("textureId"));
    }
    WeakPointer<XmlElement> points = xe->GetChildElement("points");
    for (WeakPointer<XmlElement> point = points->GetChildElement("point"); point != NULL;
         point = point->GetNextElement("point")) {
        FPoint p(point->GetFloatAttribute("x"), point->GetFloatAttribute("y"));
        _polygon.push_back(p);
        _minX = Math::min(_minX, p.x);
        _minY = Math::min(_minY, p.y);
        _maxX = Math::max(_maxX, p.x);
        _maxY = Math::max(_maxY, p.y);
    }
    if (!_polygon.empty()) {
        // Repeating the first point closes the outline, so IsInside also tests the last edge.
        _polygon.push_back(_polygon.front());
    }
    WeakPointer<XmlElement> attributes = xe->GetRequiredChildElement("attributes");
    if (attributes == NULL) {
        return;
    }
    _timeScale = attributes->GetFloatAttribute("timeScale");
    int count = utils::CappedCount("SnowLight", "countP", attributes->GetIntAttribute("countP"), MAX_FLAKES);
    _flakes.resize(static_cast<std::size_t>(Math::max(0, count)));
    for (Flake& flake : _flakes) {
        flake.x = Math::random(_minX, _maxX);
        flake.y = Math::random(_minY, _maxY);
        // Random starting ages keep the flakes from glowing in step; those outside the outline
        // start dead and are respawned at the next update.
        flake.t = Math::random(0.0f, 1.0f);
        flake.speed = Math::random(0.5f, 1.5f);
        flake.dead = !IsInside(flake.x, flake.y);
    }
}

namespace {

// Whether the segments P1P2 and P3P4 meet, ends included.
bool SegmentsMeet(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    long long den = static_cast<long long>(y2 - y1) * (x3 - x4) - static_cast<long long>(y3 - y4) * (x2 - x1);
    long long na = static_cast<long long>(x3 - x1) * (y2 - y1) - static_cast<long long>(y3 - y1) * (x2 - x1);
    long long nb = static_cast<long long>(y3 - y1) * (x3 - x4) - static_cast<long long>(x3 - x1) * (y3 - y4);
    if (den == 0) {
        // Parallel segments count as meeting only when both numerators are 0, that is when they
        // lie on one line.
        return na == 0 && nb == 0;
    }
    double ua = static_cast<double>(na) / static_cast<double>(den);
    double ub = static_cast<double>(nb) / static_cast<double>(den);
    return 0.0 <= ua && ua <= 1.0 && 0.0 <= ub && ub <= 1.0;
}

} // namespace

bool SnowLight::IsInside(float x, float y) const
{
    // Casts a ray from the point to (10000, 10000) and counts the outline edges it crosses at
    // truncated whole coordinates; an odd count is inside, and an empty outline gives 0, so every
    // flake stays dead.
    const int farX = 10000;
    const int farY = 10000;
    int px = Math::TruncateToInt(x);
    int py = Math::TruncateToInt(y);
    int crossings = 0;
    for (std::size_t i = 0; i + 1 < _polygon.size(); ++i) {
        const FPoint& a = _polygon[i];
        const FPoint& b = _polygon[i + 1];
        if (SegmentsMeet(px, py, farX, farY, Math::TruncateToInt(a.x), Math::TruncateToInt(a.y),
                Math::TruncateToInt(b.x), Math::TruncateToInt(b.y))) {
            ++crossings;
        }
    }
    return crossings % 2 == 1;
}

void SnowLight::Spawn(Flake& flake) const
{
    flake.x = Math::random(_minX, _maxX);
    flake.y = Math::random(_minY, _maxY);
    // A respawned flake starts its life at 0; a spot outside the outline is dead again and retried
    // at the next update.
    flake.t = 0.0f;
    flake.speed = Math::random(0.5f, 1.5f);
    flake.dead = !IsInside(flake.x, flake.y);
}

void SnowLight::Update(float dt)
{
    for (Flake& flake : _flakes) {
        // Ages advance first, dead flakes respawn next and flakes reaching 1 die last, so a
        // finished flake skips this frame's draw; with timeScale 0.5 and speed 1 a life lasts 2 s.
        flake.t = Math::min(flake.t + flake.speed * _timeScale * dt, 1.0f);
    }
    for (Flake& flake : _flakes) {
        if (flake.dead) {
            Spawn(flake);
        }
    }
    for (Flake& flake : _flakes) {
        if (flake.t >= 1.0f) {
            flake.dead = true;
        }
    }
}

void SnowLight::Draw()
{
    if (!_texture || _flakes.empty()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    Rect rect = _texture->GetRectangle();
    float halfW = static_cast<float>(rect.width) / 2;
    float halfH = static_cast<float>(rect.height) / 2;
    _texture->BeginBatch();
    for (const Flake& flake : _flakes) {
        if (flake.dead) {
            continue;
        }
        // Alpha follows sin(pi t), peaking at 90 of 255 halfway through the life and 0 at both
        // ends.
        int a = Math::TruncateToInt(90.0f * Math::sin(Math::PI * flake.t));
        device.PushColor(Color(122, 255, 255, static_cast<std::uint8_t>(Math::max(0, Math::min(255, a)))));
        device.SetBlendMode(2);
        device.PushMatrix();
        device.Translate(flake.x, flake.y);
        device.Scale(0.15f);
        // Each flake is drawn at 0.15 scale centred on its point.
        device.Translate(-halfW, -halfH);
        _texture->Draw(0.0f, 0.0f);
        device.PopMatrix();
        device.SetBlendMode(0);
        device.PopColor();
    }
}

WalkingShadow::WalkingShadow(const WeakPointer<XmlElement>& xe) : _timeScale(0.0f), _clock(0.0f)
{
    _texture = ResourceManager::GetTexture(xe->GetAttributeValue("texture"));
    _timeScale = xe->GetFloatAttribute("timeScale");
    WeakPointer<XmlElement> spline = xe->GetChildElement("spline");
    for (WeakPointer<XmlElement> point = spline->GetChildElement("point"); point != NULL;
         point = point->GetNextElement("point")) {
        _pathX.addKey(point->GetFloatAttribute("x"));
        _pathY.addKey(point->GetFloatAttribute("y"));
    }
    _pathX.CalculateGradient(false);
    _pathY.CalculateGradient(false);
    WeakPointer<XmlElement> alpha = xe->GetChildElement("alpha");
    for (WeakPointer<XmlElement> value = alpha != NULL ? alpha->FindChildElement("value") : WeakPointer<XmlElement>();
         value != NULL; value = value->GetNextElement("value")) {
        _alpha.addKey(value->GetFloatAttribute("val"));
    }
    _alpha.CalculateGradient(false);
}

void WalkingShadow::Update(float dt) { _clock += _timeScale * dt; }

// The parameter stays in 0 .. 1 and returns to 0 whenever sin(clock) does: 0 at clock 0, about
// 0.98 at pi/2, so the shadow swings out along the spline and back with uneven reach.
float WalkingShadow::GetParameter() const { return Math::fabs(Math::sin(0.25f * _clock + 1.0f) * Math::sin(_clock)); }

FPoint WalkingShadow::GetPoint() const
{
    // Without spline points the shadow sits at the origin, and Draw skips it.
    if (_pathX.GetKeyCount() == 0) {
        return FPoint();
    }
    float s = GetParameter();
    return FPoint(_pathX.getGlobalFrame(s), _pathY.getGlobalFrame(s));
}

void WalkingShadow::Draw()
{
    if (!_texture || _pathX.GetKeyCount() == 0) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    Rect rect = _texture->GetRectangle();
    FPoint at = GetPoint();
    // Without alpha keys the shadow is opaque.
    float alpha = _alpha.GetKeyCount() > 0 ? _alpha.getGlobalFrame(GetParameter()) : 1.0f;
    device.PushMatrix();
    device.Translate(at.x, at.y);
    device.PushAlpha(Math::clamp01(alpha));
    _texture->Draw(-static_cast<float>(rect.width) / 2, -static_cast<float>(rect.height) / 2);
    device.PopAlpha();
    device.PopMatrix();
}
