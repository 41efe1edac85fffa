/*
 * Animates a broken lock as a burst of square fragments. BreakingUpEffect turns each given point
 * into a WaterTransporter, with a start position and speed derived from that point. Each frame it
 * updates the fragments that are not finished and draws each one as one square of its texture,
 * placed, rotated and faded by its transporter. A WaterTransporter moves by its own speed under
 * quadratic drag and gravity, stops at its floor, spins down over its first 0.6 seconds, sways and
 * fades linearly. It is finished once it is at its floor or faded out, and the effect is finished
 * once every fragment is.
 */
#include "gamefield/LockFragments.h"

#include "Utilites/Math.h"
#include "Utilites/Rect.h"
#include "Utilites/Vec3.h"
#include "gamefield/Transporter.h"
#include "render/RenderDevice.h"

namespace {

// Passed to each fragment as its duration, so its alpha runs from 1 to 0 over 1.5 seconds.
const float FRAGMENT_LIFE = 1.5f;
const float SWAY_PERIOD = 1.2f;
// Spin rate in degrees per second at the start of a spin; the rate falls linearly to 0.
const float FULL_TURN = 360.0f;

} // namespace

// The sway direction is 1 − 2r with r from Math::random(0, 2): r = 0 gives 1 and r = 1 gives −1.
// Position and alpha start at their start values.
WaterTransporter::WaterTransporter(float startX, float startY, float endX, float endY, float alphaFrom, float alphaTo,
    float duration, int mode, float speedX, float speedY, float swayAmplitude)
    : _swayAmplitude(swayAmplitude)
    , _startX(startX)
    , _endX(endX)
    , _startY(startY)
    , _endY(endY)
    , _x(startX)
    , _y(startY)
    , _speedX(speedX)
    , _speedY(speedY)
    , _mode(mode)
    , _duration(duration)
    , _alphaFrom(alphaFrom)
    , _alphaTo(alphaTo)
    , _alpha(alphaFrom)
    , _swayDirection(1.0f - 2.0f * static_cast<float>(Math::random(0, 2)))
{
}

void WaterTransporter::Update(float dt)
{
    _time += dt;
    if (IsFinished()) {
        return;
    }
    float gravity = Transporter::GetGravity();
    // Drag is quadratic: each axis loses speed² × 0.05 × dt of its magnitude. For speedX = 2 and
    // dt = 0.1, kx = 0.2 and the speed becomes 2 − 0.02 = 1.98.
    float kx = _speedX * _speedX * _drag;
    float ky = _speedY * _speedY * _drag;
    // If drag would carry the vertical speed past zero, the speed is set to 0 instead of flipping
    // sign; otherwise drag shrinks its magnitude and gravity is added. Because y moves by minus
    // speedY, a positive gravity drives y toward smaller values, where the floor _endY lies.
    if (Math::abs(_speedY + gravity * dt) - ky * dt <= 0.0f) {
        _speedY = 0.0f;
    } else {
        _speedY = Math::sign(_speedY) * (Math::abs(_speedY) - ky * dt) + gravity * dt;
    }
    // The same drag rule applies to x, without gravity.
    if (Math::abs(_speedX) - kx * dt <= 0.0f) {
        _speedX = 0.0f;
    } else {
        _speedX = Math::sign(_speedX) * (Math::abs(_speedX) - kx * dt);
    }
    _x += _speedX * dt;
    _y -= _speedY * dt;
    // Clamping to the floor makes _y equal _endY exactly, which is what IsFinished tests.
    if (_y < _endY) {
        _y = _endY;
    }
    // The spin lasts _spinTime (0.6 s). Progress is read before the timer advances, and the rate
    // 360 × (1 − progress) falls linearly, giving about 108 degrees in all, opposite in sign to
    // _endX. After the spin, _spinProgress keeps its last value below 1.
    if (_spinTimer < _spinTime) {
        _spinProgress = _spinTimer / _spinTime;
        _spinTimer += dt;
        _spinAngle -= Math::sign(_endX) * FULL_TURN * (1.0f - _spinProgress) * dt;
    }
    // Alpha is linear over the duration and 0 after it: going from 1 to 0 over 1.5 s, it is 0.5 at
    // time 0.75.
    _alpha = _time > _duration ? 0.0f : _alphaFrom + (_alphaTo - _alphaFrom) * _time / _duration;
    // The sway grows with spin progress, so it starts at 0. The amplitude is scaled by
    // DEGREES_PER_RADIAN, so it is given in radians and the angle comes out in degrees;
    // _swayDirection reverses the swing.
    _swayAngle = _spinProgress * _swayAmplitude * Math::sin(_time * Math::TWO_PI / SWAY_PERIOD * _swayDirection) *
                 Math::DEGREES_PER_RADIAN;
}

// An alpha under 0.001 counts as faded; with alphaTo 0 this happens as the time reaches the
// duration.
bool WaterTransporter::IsFinished() const { return _y == _endY || _alpha < 0.001f; }

BreakingUpEffect::BreakingUpEffect(float x, float y, float horizontalFactor, float verticalFactor,
    const UsingPointer<Render::Texture>& texture, int fragmentSize, const std::vector<Point>& points,
    float swayAmplitude, bool mirrored)
    : _texture(texture)
    , _fragmentSize(fragmentSize)
    , _mirrored(mirrored)
    , _x(x)
    , _y(y)
{
    for (const Point& p : points) {
        // s is a random speed factor, Math::random(0.5f) plus 0.5; r1 and r2 add random jitter to
        // the speeds.
        float s = Math::random(0.5f) + 0.5f;
        int r1 = Math::random(0, 6);
        int r2 = Math::random(0, 6);
        float px = static_cast<float>(p.x);
        float py = static_cast<float>(p.y);
        // A point further right or lower gets a larger negative speed. For p = (10, 4), r1 = r2 =
        // 0, s = 1 and factors of 1: speedX = −13/22 ≈ −0.59 and speedY = −26/22 ≈ −1.18, and a
        // negative speedY raises y at first.
        float speedX = ((-px - 3.0f) - static_cast<float>(r2)) / 22.0f * horizontalFactor * s;
        float speedY = ((-py - 22.0f) - static_cast<float>(r1)) / 22.0f * verticalFactor * s;
        // The fragment's floor is −fragmentSize/2, and its endX, −px − 6, only sets the spin
        // direction.
        _fragments.push_back(HardPointer<WaterTransporter>(new WaterTransporter(x - px - 6.0f, y + py + 6.0f,
            -px - 6.0f, -static_cast<float>(fragmentSize / 2), 1.0f, 0.0f, FRAGMENT_LIFE, 1, speedX, speedY,
            swayAmplitude)));
    }
}

void BreakingUpEffect::Update(float dt)
{
    // Finished fragments stay frozen; only the live ones advance.
    for (const HardPointer<WaterTransporter>& fragment : _fragments) {
        if (!fragment->IsFinished()) {
            fragment->Update(dt);
        }
    }
}

// With no points there are no fragments, and the effect is finished at once.
bool BreakingUpEffect::IsFinished()
{
    for (const HardPointer<WaterTransporter>& fragment : _fragments) {
        if (!fragment->IsFinished()) {
            return false;
        }
    }
    return true;
}

// Fragment k shows the k-th square of the picture, row by row from the top
// left.
void BreakingUpEffect::Draw()
{
    if (!_texture) {
        return;
    }
    Rect size = _texture->GetRectangle();
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    // du and dv are one fragment's share of the texture: a texture 64 wide with fragments of 16
    // gives du = 0.25, so four fragments per row.
    float du = static_cast<float>(_fragmentSize) / static_cast<float>(size.width);
    float dv = static_cast<float>(_fragmentSize) / static_cast<float>(size.height);
    float u = 0.0f;
    float top = 1.0f;
    int half = _fragmentSize / 2;
    for (const HardPointer<WaterTransporter>& fragment : _fragments) {
        if (!fragment->IsFinished()) {
            Render::device.PushMatrix();
            Render::device.PushAlpha(fragment->GetAlpha());
            // The flip about the Y axis comes after moving to the effect's origin and before the
            // fragment's offset, so offsets are mirrored about the origin.
            Render::device.Translate(_x, _y);
            if (_mirrored) {
                Render::device.Rotate(Vec3(0.0f, 1.0f, 0.0f), 180.0f);
            }
            Render::device.Translate(fragment->GetX() - _x, fragment->GetY() - _y);
            Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), fragment->GetTotalAngle());
            // The square is centred on the fragment so that it turns about its middle; v runs from
            // top − dv to top.
            _texture->DrawRect(Rect(-half, -half, _fragmentSize, _fragmentSize), u, u + du, top - dv, top);
            Render::device.PopAlpha();
            Render::device.PopMatrix();
        }
        // The UV cursor advances for finished fragments too, so each fragment keeps its own
        // square; at the end of a row it wraps and moves down one row.
        u += du;
        if (u >= 1.0f) {
            u = 0.0f;
            top -= dv;
        }
    }
}
