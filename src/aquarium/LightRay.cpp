/*
 * Reads light-ray settings from XML and runs a field of soft sun rays that are made one at a time,
 * aged by elapsed time and drawn leaning towards one shared point. LightRaySettings::Read fills
 * the settings. The LightRayField constructor copies them, starts under the usual limits, loads
 * the "ray" and "hole" pictures and computes the origin once. After that, AddRay asks MakeRay for
 * a randomised ray while fewer than _maxCount live, and AgeRays drops each ray whose age passes
 * its lifetime. Draw applies the ray's position, opacity, scale and tilt to each ray through
 * DrawRay.
 */
#include "aquarium/LightRay.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>

namespace {

// The limits of the child: "maxCount" and "maxY"; none (no ray) without
// the child, which is named.
void ReadLimits(const WeakPointer<XmlElement>& limits, const char* name, int& maxCount, float& maxY)
{
    // When the child is missing both outputs are left as they were, so the caller's values (0 by
    // default for the limits) remain.
    if (WeakPointer<XmlElement> child = limits->GetRequiredChildElement(name)) {
        maxCount = child->GetIntAttribute("maxCount");
        maxY = child->GetFloatAttribute("maxY");
    }
}

// 3 keys, or up to N - 1 for N above 4 (N - 3 would divide by zero at 3).
int KeyCount(int segments)
{
    if (segments < 4) {
        return 3;
    }
    // For example, segments 6 gives 3 + NextRandom() % 3, which is 3, 4 or 5 keys for a
    // non-negative random number.
    return 3 + Math::NextRandom() % (segments - 3);
}

} // namespace

void LightRaySettings::Read(const WeakPointer<XmlElement>& rays, const WeakPointer<XmlElement>& limits)
{
    // Without the rays' element (named by the caller) no ray is made.
    if (rays == NULL) {
        return;
    }
    // Only these five attributes and the two limit pairs are read; segments, baseLife, lifeSpread
    // and peakAlpha keep their defaults.
    minAngle = rays->GetFloatAttribute("minAngle");
    maxAngle = rays->GetFloatAttribute("maxAngle");
    minX = rays->GetFloatAttribute("minX");
    maxX = rays->GetFloatAttribute("maxX");
    minY = rays->GetFloatAttribute("minY");
    ReadLimits(limits, "usual", usualMaxCount, usualMaxY);
    ReadLimits(limits, "upgraded", upgradedMaxCount, upgradedMaxY);
}

LightRayField::LightRayField(const LightRaySettings& settings)
    : _settings(settings)
    , _maxCount(settings.usualMaxCount)
    , _maxY(settings.usualMaxY)
    , _tilted(true)
    , _rayTexture(ResourceManager::GetTexture("ray"))
    , _holeTexture(ResourceManager::GetTexture("hole"))
{
    // The origin is computed once; nothing in this class changes the angles or x bounds
    // afterwards.
    ComputeOrigin();
}

// Where the two outermost rays meet: from minX at minAngle and from maxX at
// maxAngle.
void LightRayField::ComputeOrigin()
{
    // t2 is tan(90 - minAngle) and t1 is tan(maxAngle + 90). For example, minAngle 45 and maxAngle
    // -45 give t2 = 1, t1 = 1 and denominator 2; with minX 100 and maxX 700, x = -800 / 2 = -400.
    float t2 = Math::tan((90.0f - _settings.minAngle) / Math::DEGREES_PER_RADIAN);
    float t1 = Math::tan((_settings.maxAngle + 90.0f) / Math::DEGREES_PER_RADIAN);
    float denominator = t2 + t1;
    float x = denominator != 0.0f ? -(_settings.maxX + _settings.minX) / denominator : 0.0f;
    // A zero or non-finite denominator, or an x beyond 16777216 (2^24), falls back to upright
    // rays. The bound also keeps the truncation to int in range.
    if (denominator == 0.0f || !std::isfinite(denominator) || !std::isfinite(x) ||
        std::fabs(x) > 16777216.0f) {
        ReportErrorNoThrow("Light rays: the angles " + std::to_string(_settings.minAngle) + " and " +
                           std::to_string(_settings.maxAngle) + " give no point the rays lean to; they stand upright");
        _tilted = false;
        // With _tilted false, DrawRay skips the angle computation, so every ray keeps angle 0.
        _origin = Point(400, 600);
        return;
    }
    _origin.x = Math::TruncateToInt(x);
    // The origin lies on the line through (minX, 600) with slope -t2, using the already truncated
    // x. Continuing the example, y = 600 - (-400 - 100) * 1 = 1100. A non-finite y falls back to
    // 600.
    float y = 600.0f - (static_cast<float>(_origin.x) - _settings.minX) * t2;
    _origin.y = std::isfinite(y) ? Math::TruncateToInt(y) : 600;
}

void LightRayField::UseUsualLimits()
{
    // Switching limits removes no living ray. AddRay just stops adding until AgeRays brings the
    // count below the new limit, and the new maxY affects only rays made afterwards.
    _maxCount = _settings.usualMaxCount;
    _maxY = _settings.usualMaxY;
}

void LightRayField::UseUpgradedLimits()
{
    _maxCount = _settings.upgradedMaxCount;
    _maxY = _settings.upgradedMaxY;
}

std::unique_ptr<LightRay> LightRayField::MakeRay(const LightRaySettings& settings, float maxY)
{
    std::unique_ptr<LightRay> ray(new LightRay);
    int keys = KeyCount(settings.segments);
    float spread = Math::random(-0.5f, 0.5f);
    // Lifetime is the base life spread by ±half of lifeSpread, scaled by keys / segments. With the
    // defaults (segments 4, so 3 keys, baseLife 2.5, lifeSpread 1), it ranges from 2.0 * 3/4 = 1.5
    // s to 3.0 * 3/4 = 2.25 s.
    ray->_lifeTime = (spread * settings.lifeSpread + settings.baseLife) / static_cast<float>(std::max(settings.segments, 1)) *
                     static_cast<float>(keys);
    ray->_y = Math::random(settings.minY, maxY);
    // Alpha is 0 at the first and last keys and peakAlpha between them, so every ray fades in and
    // out. Each key gets its own random x within [minX, maxX] and a random scale within [1.2,
    // 2.0].
    for (int i = 0; i < keys; ++i) {
        ray->_xTrack.addKey(Math::random(settings.minX, settings.maxX));
        ray->_alphaTrack.addKey(i == 0 || i == keys - 1 ? 0.0f : settings.peakAlpha);
        ray->_scaleTrack.addKey(Math::random(1.2f, 2.0f));
    }
    // Gradients are computed only after every key is added; the tracks are sampled in DrawRay from
    // these gradients.
    ray->_xTrack.CalculateGradient(false);
    ray->_alphaTrack.CalculateGradient(false);
    ray->_scaleTrack.CalculateGradient(false);
    // A ray is mirrored when the random number is odd.
    ray->_isMirrored = Math::NextRandom() % 2 == 1;
    return ray;
}

void LightRayField::AddRay(bool sparkles)
{
    // The count is checked before a ray is made, so a limit of 0 (missing limits) never adds one.
    // Each call adds at most one ray.
    if (static_cast<int>(_rays.size()) >= _maxCount) {
        return;
    }
    std::unique_ptr<LightRay> ray = MakeRay(_settings, _maxY);
    // The effect sits at (0, -20) in the ray's own frame, so DrawRay draws it moved, scaled and
    // tilted with the beam.
    if (sparkles && ray->_isMirrored) {
        if (ParticleEffect* effect = ray->_effects.AddEffect("BuySunlight")) {
            effect->_x = 0.0f;
            effect->_y = -20.0f;
            effect->Restart();
        }
    }
    _rays.push_back(std::move(ray));
}

void LightRayField::AgeRays(float dt)
{
    for (auto it = _rays.begin(); it != _rays.end();) {
        LightRay& ray = **it;
        ray._age += dt;
        if (ray._age > ray._lifeTime) {
            // erase returns the next element, so the loop advances only when nothing is removed. A
            // ray lives while its age is at most its lifetime.
            it = _rays.erase(it);
        } else {
            ++it;
        }
    }
}

// Holes and rays are added to what lies under them, and sums do not depend
// on their order: without sparkles every hole is drawn first, then every
// ray, so that the draws of each picture reach the driver together.
void LightRayField::Draw()
{
    Render::device.PushMatrix();
    // If any ray carries an effect, each ray is drawn whole, hole and beam together, in list
    // order; otherwise the two-pass order is used.
    const bool sparkles = std::any_of(_rays.begin(), _rays.end(),
        [](const std::unique_ptr<LightRay>& ray) { return !ray->_effects.IsEmpty(); });
    if (sparkles) {
        for (const std::unique_ptr<LightRay>& ray : _rays) {
            DrawRay(*ray, true, true);
        }
    } else {
        // The first pass draws only holes, the second only beams with their effects.
        for (bool hole : {true, false}) {
            for (const std::unique_ptr<LightRay>& ray : _rays) {
                DrawRay(*ray, hole, !hole);
            }
        }
    }
    Render::device.PopMatrix();
}

void LightRayField::DrawRay(LightRay& ray, bool hole, bool beam)
{
    Render::RenderDevice& device = Render::device;
    // t runs from 0 to 1 over the ray's life; a zero lifetime is treated as the end of life.
    float t = ray._lifeTime > 0.0f ? ray._age / ray._lifeTime : 1.0f;
    // The x track is read at t / 30 while alpha and scale use t, so the ray's horizontal position
    // changes far less over its life than its opacity and size do.
    float x = ray._xTrack.getGlobalFrame(t / 30.0f);
    float angle = 0.0f;
    if (_tilted) {
        // The angle is atan of horizontal over vertical distance to the origin, in degrees. For
        // example, x 500, y 100 and origin (400, 1100) give atan(100 / -1000), about -5.7 degrees.
        // A y equal to the origin's y can give 0/0, which the check below turns into 0.
        angle = Math::atan((x - static_cast<float>(_origin.x)) / (ray._y - static_cast<float>(_origin.y))) *
                Math::DEGREES_PER_RADIAN;
        if (!std::isfinite(angle)) {
            angle = 0.0f;
        }
    }
    device.PushMatrix();
    if (ray._isMirrored) {
        // Moving by the screen width and flipping x maps each x to width - x, so the ray appears
        // mirrored about the middle.
        device.Translate(static_cast<float>(Render::LOGICAL_SCREEN_WIDTH), 0.0f);
        device.Scale3(-1.0f, 1.0f, 1.0f);
    }
    device.SetBlendMode(2);
    // Low rays are fainter; a band of no height shows every ray in full.
    float band = _settings.upgradedMaxY - _settings.minY;
    // The band always uses upgradedMaxY, whatever limit is in force. For example, minY 100,
    // upgradedMaxY 300 and ray y 150 give (150 - 100 + 10) / 200 = 0.3.
    float lowFactor = band > 0.0f ? std::min(1.0f, (ray._y - _settings.minY + 10.0f) / band) : 1.0f;
    device.PushAlpha(ray._alphaTrack.getGlobalFrame(t) * lowFactor);
    device.Translate(x, ray._y);
    device.Scale(ray._scaleTrack.getGlobalFrame(t));
    float rayWidth = _rayTexture ? static_cast<float>(_rayTexture->GetRectangle().width) : 0.0f;
    // This pushes the picture down by 0.2 * |sin(angle)| * width, in the ray's scaled units, so
    // steeper rays are pushed further.
    device.Translate(0.0f, 0.2f * std::fabs(Math::sin(angle / Math::DEGREES_PER_RADIAN) * rayWidth));
    // The hole is drawn after this half turn but before the tilt, so only the beam leans towards
    // the origin.
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), 180.0f);
    if (hole && _holeTexture) {
        _holeTexture->Draw(-(_holeTexture->GetRectangle().width / 2), 0);
    }
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), -angle);
    if (beam && _rayTexture) {
        _rayTexture->Draw(-(_rayTexture->GetRectangle().width / 2), 0);
    }
    // Sparkles are drawn with the beam, inside the ray's transform and alpha.
    if (beam) {
        ray._effects.Draw();
    }
    // Alpha, blend mode and matrix are restored in reverse order of setting, so the next ray
    // starts from the field's matrix.
    device.PopAlpha();
    device.SetBlendMode(0);
    device.PopMatrix();
}
