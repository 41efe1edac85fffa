/*
 * Builds a lightning run through a set of points and sweeps a fixed-length textured trail along
 * it, with a looped sound that lasts as long as the object. The constructor fixes the visiting
 * order, the polyline _path, its length and the arrival times. Update advances _head, the trail
 * front's distance along the path. Draw clips the trail to the stretch behind _head and passes
 * each segment it touches to DrawSegment.
 */
#include "gamefield/SplashEffect.h"

#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "Utilites/Rect.h"
#include "Utilites/Vec3.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"

#include <algorithm>

namespace {

// Floor for the duration, so a very short or empty path still runs for 0.2 seconds.
const float LEAST_DURATION = 0.2f;
// Angle given to a target lying exactly at the centre, whose offset has no direction.
const float CENTRE_ANGLE = 0.1f;
const char* const RUN_SAMPLE = "lighting_run";

struct Stop {
    float angle;
    float distance;
    int index;
};

} // namespace

SplashEffect::SplashEffect(float factor, std::vector<FPoint>& targets, std::vector<float>& times)
    : _dotCountdown(_dotInterval)
    , _trail(ResourceManager::GetTexture("splash_remover"))
    , _dot(ResourceManager::GetTexture("splash_dot"))
{
    FPoint centre;
    for (const FPoint& target : targets) {
        centre += target;
    }
    if (!targets.empty()) {
        centre = centre * (1.0f / static_cast<float>(targets.size()));
    }
    // Angles are measured from the first target's offset; when that target is under one unit from
    // the centre, the x axis is used instead.
    FPoint origin = targets.empty() ? FPoint() : targets[0] - centre;
    bool hasOrigin = origin.GetLength() >= 1.0f;
    std::vector<Stop> stops;
    for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
        FPoint offset = targets[i] - centre;
        float distance = offset.GetLength();
        float angle = CENTRE_ANGLE;
        if (distance > 0.0f) {
            angle = (hasOrigin ? origin : FPoint(1.0f, 0.0f)).GetAngleBetween(offset);
        }
        stops.push_back(Stop{angle, distance, i});
    }
    bool ascending = Math::NextRandom() % 2 == 0;
    // Being stable, the sort keeps targets of equal angle, such as several at the centre, in their
    // given order.
    std::stable_sort(stops.begin(), stops.end(), [ascending](const Stop& a, const Stop& b) {
        return ascending ? a.angle < b.angle : a.angle > b.angle;
    });
    std::vector<FPoint> ordered;
    for (const Stop& stop : stops) {
        ordered.push_back(targets[stop.index]);
        _path.push_back(ordered.back());
    }
    // The caller's vector is overwritten with the visiting order so the times written below line
    // up with it.
    targets = ordered;
    std::vector<float> along(1, 0.0f);
    for (std::size_t k = 1; k < _path.size(); ++k) {
        _pathLength += (_path[k] - _path[k - 1]).GetLength();
        along.push_back(_pathLength);
    }
    // factor is seconds per 1000 units: a 500-unit path with factor 2 lasts 1 second.
    _duration = Math::max(_pathLength * factor / 1000.0f, LEAST_DURATION);
    _timeLeft = _duration;
    times.clear();
    for (std::size_t k = 0; k < _path.size(); ++k) {
        // The head covers the path plus TRAIL_LENGTH in the duration, so the trail has left the
        // path when the effect ends; on that 500-unit path, a target 250 along is reached at 250 /
        // 1500 × 1 = 0.167 seconds.
        times.push_back(along[k] / (TRAIL_LENGTH + _pathLength) * _duration);
    }
    times.push_back(_duration);
    _phase = Math::random(0.0f, 1.0f);
    _runSound = Sound::GetSoundSystem().StartSample(RUN_SAMPLE, Sound::SoundSystemImpl::DEFAULT_PAN, true);
}

SplashEffect::~SplashEffect() { Sound::GetSoundSystem().StopSamplePlay(_runSound); }

void SplashEffect::Update(float dt)
{
    if (IsFinished()) {
        return;
    }
    // _head is taken before dt is subtracted, so it starts at 0 and reflects the start of this
    // step.
    _head = (_pathLength + TRAIL_LENGTH) * (_duration - _timeLeft) / _duration;
    _timeLeft -= dt;
    _dotCountdown -= dt;
    if (_dotCountdown <= 0.0f) {
        _phase = Math::random(0.0f, 1.0f);
        _dotCountdown = _dotInterval;
    }
}

void SplashEffect::Draw()
{
    if (IsFinished() || _path.size() < 2 || !_trail) {
        return;
    }
    float tail = Math::max(_head - TRAIL_LENGTH, 0.0f);
    float front = Math::min(_head, _pathLength);
    float w = 0.0f;
    for (int k = 0; k + 1 < static_cast<int>(_path.size()); ++k) {
        float e = (_path[k + 1] - _path[k]).GetLength();
        // Segments under one unit are skipped, which keeps DrawSegment from dividing by a zero
        // length, but they still advance w.
        if (w <= front && w + e > tail && e >= 1.0f) {
            DrawSegment(k, w, e, tail, front);
        }
        w += e;
    }
}

// The visible piece of segment k (starting w along the path, e long).
void SplashEffect::DrawSegment(int k, float w, float e, float tail, float front)
{
    Rect trailSize = _trail->GetRectangle();
    // n is how many texture widths the segment spans; the width is taken as at least 1.
    float n = e / static_cast<float>(Math::max(trailSize.width, 1));
    float from = tail > w ? (tail - w) / e : 0.0f;
    float to = front < w + e ? (front - w) / e : 1.0f;
    float uStart = _phase;
    float uEnd = _phase + (to - from) * n;
    // When only the tail cuts the segment, the texture ends at _phase at the segment's end so the
    // pattern stays put while its start is eaten away: e = 200, width 100 gives n = 2, and from =
    // 0.25 gives u from _phase − 1.5 to _phase.
    if (from > 0.0f && to >= 1.0f) {
        uStart = _phase - (1.0f - from) * n;
        uEnd = _phase;
    }
    FPoint direction = _path[k + 1] - _path[k];
    Render::device.PushMatrix();
    Render::device.Translate(_path[k].x, _path[k].y);
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), direction.GetAngle() * Math::DEGREES_PER_RADIAN);
    // The strip is centred on the line and runs along x from e × from to e × to.
    Render::device.Translate(0.0f, -static_cast<float>(trailSize.height / 2));
    Render::device.SetBlendMode(2);
    _trail->DrawRect(e * from, e * to, 0.0f, static_cast<float>(trailSize.height), uStart, uEnd, 0.0f, 1.0f);
    if (_dot) {
        Rect dotSize = _dot->GetRectangle();
        _dot->Draw(e * from - static_cast<float>(dotSize.width / 2), 0.0f);
        _dot->Draw(e * to - static_cast<float>(dotSize.width / 2), 0.0f);
    }
    Render::device.SetBlendMode(0);
    Render::device.PopMatrix();
}
