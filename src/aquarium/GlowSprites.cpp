/*
 * Animates scenery sprites that each draw one texture. Every class advances its own clock in
 * Update and, in Draw, turns it into an alpha, an angle or an offset, mostly through the absolute
 * value of a product of sines, which stays within 0..1. A missing texture draws nothing.
 * HelloweenEyes alone runs a state machine; it also watches the pointer.
 */
#include "aquarium/GlowSprites.h"

#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Spline.h"
#include "Utilites/Vec3.h"
#include "controls/ControlContainer.h"
#include "render/RenderDevice.h"

namespace {

float EyesEase(float phase) { return ease(phase, 0.2f, 0.2f); }

} // namespace

// The first wait is random between 0 and 10 s, so separate eyes sprites open at different times.
HelloweenEyes::HelloweenEyes(const UsingPointer<Render::Texture>& texture)
    : _texture(texture), _state(CLOSED), _phase(0.0f), _alpha(0.0f), _wait(Math::random(0.0f, 10.0f))
{
}

// The distance is measured from the sprite's position, which is the texture's top-left corner in
// Draw. A 40 by 20 picture counts the pointer as near within 40 units of that corner.
bool HelloweenEyes::IsMouseNear() const
{
    if (!_texture) {
        return false;
    }
    Point mouse = ControlContainer::GetLastMousePos();
    Rect rect = _texture->GetRectangle();
    float dx = static_cast<float>(mouse.x - _x);
    float dy = static_cast<float>(mouse.y - _y);
    float reach = static_cast<float>(Math::max(rect.width, rect.height));
    return Math::sqrt(dx * dx + dy * dy) <= reach;
}

void HelloweenEyes::Update(float dt)
{
    // The wait keeps falling in every state, but opening starts only from CLOSED. A wait that ran
    // out while the eyes were open starts them opening as soon as they close.
    _wait -= dt;
    if (_wait < 0.0f && _state == CLOSED) {
        // The next wait runs from the moment the eyes begin to open.
        _wait = Math::random(0.0f, 10.0f);
        _state = OPENING;
        _phase = 0.0f;
        // The frame that starts the opening skips the pointer check.
        return;
    }
    if (IsMouseNear()) {
        _state = HELD;
        // Near the pointer, the phase rises at 1 per second up to 1.
        _phase = Math::min(_phase + dt, 1.0f);
        _alpha = EyesEase(_phase);
        return;
    }
    StepAlone(dt);
}

void HelloweenEyes::StepAlone(float dt)
{
    switch (_state) {
    case HELD:
        // The phase is kept, so the eyes close from wherever the pointer left them. From phase 0.6
        // that takes 0.3 s.
        _state = CLOSING;
        break;
    case OPENING:
        // Opening moves at 2 per second, so it lasts 0.5 s.
        _phase += 2 * dt;
        if (_phase > 1.0f) {
            _state = OPEN;
            // The phase is reused here as a 0..2 s timer for the open time. The alpha is set to 1
            // on the next step.
            _phase = 0.0f;
        } else {
            _alpha = EyesEase(_phase);
        }
        break;
    case OPEN:
        _alpha = 1.0f;
        _phase += dt;
        if (_phase > 2.0f) {
            // Closing starts from phase 1, so a full close lasts 0.5 s.
            _phase = 1.0f;
            _state = CLOSING;
        }
        break;
    case CLOSING:
        _phase -= 2 * dt;
        if (_phase < 0.0f) {
            _phase = 0.0f;
            _state = CLOSED;
        }
        _alpha = EyesEase(_phase);
        break;
    default:
        break;
    }
}

void HelloweenEyes::Draw()
{
    if (!_texture) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    device.Translate(static_cast<float>(_x), static_cast<float>(_y));
    device.PushAlpha(_alpha);
    _texture->Draw(0, 0);
    device.PopAlpha();
    device.PopMatrix();
}

UnderWaterLight::UnderWaterLight(const UsingPointer<Render::Texture>& texture, float timeScale, float minAlpha,
    float maxAlpha)
    : _texture(texture), _maxAlpha(maxAlpha), _minAlpha(minAlpha), _clock(0.0f), _timeScale(timeScale)
{
}

void UnderWaterLight::Update(float dt) { _clock += dt; }

float UnderWaterLight::GetAlpha() const
{
    float k = _timeScale * _clock;
    float s = Math::fabs(Math::sin(2.2f * k + 4.0f) * Math::sin(k));
    // With minAlpha 50, maxAlpha 200 and s = 0.5, the alpha is 125 / 255 ≈ 0.49.
    return (_minAlpha + (_maxAlpha - _minAlpha) * s) / 255.0f;
}

void UnderWaterLight::Draw()
{
    if (!_texture) {
        return;
    }
    Render::device.PushAlpha(GetAlpha());
    _texture->Draw(static_cast<float>(_x), static_cast<float>(_y));
    Render::device.PopAlpha();
}

CristmasSmallLamp::CristmasSmallLamp(const UsingPointer<Render::Texture>& texture)
    : _texture(texture), _clock(Math::random(0.0f, 1.2f))
{
}

void CristmasSmallLamp::Update(float dt) { _clock += dt; }

void CristmasSmallLamp::Draw()
{
    if (!_texture) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    float s = Math::fabs(Math::sin(_clock + 0.4f) * Math::sin(_clock + 0.5f));
    device.PushAlpha(s);
    _texture->Draw(static_cast<float>(_x), static_cast<float>(_y));
    device.PopAlpha();
    // The halo pass draws additively; the mode is then set to normal again, not to whatever it was
    // before.
    device.SetBlendMode(Render::ADDITIVE_BLEND);
    device.PushAlpha(s / 3);
    _texture->Draw(static_cast<float>(_x), static_cast<float>(_y));
    device.PopAlpha();
    device.SetBlendMode(Render::NORMAL_BLEND);
}

MovingThing::MovingThing(const UsingPointer<Render::Texture>& texture, int pivotX, int pivotY, float timeScale)
    : _texture(texture), _pivotX(pivotX), _pivotY(pivotY), _timeScale(timeScale), _clock(0.0f)
{
}

void MovingThing::Update(float dt) { _clock += _timeScale * dt; }

float MovingThing::GetAngle() const
{
    // The absolute product lies in 0..1, so the angle lies in -10..10.
    return 20.0f * Math::fabs(Math::sin(1.4f * _clock + 4.0f) * Math::sin(_clock)) - 10.0f;
}

void MovingThing::Draw()
{
    if (!_texture) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    float pivotX = static_cast<float>(_pivotX);
    float pivotY = static_cast<float>(_pivotY);
    device.PushMatrix();
    // Moving to the pivot, rotating and moving back turns the picture about the pivot rather than
    // the origin.
    device.Translate(pivotX, pivotY);
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), GetAngle());
    device.Translate(-pivotX, -pivotY);
    _texture->Draw(0, 0);
    device.PopMatrix();
}

DustInLight::DustInLight(const UsingPointer<Render::Texture>& texture, float timeScale, int count, float minX,
    float maxX, float minY, float maxY)
    : _texture(texture), _timeScale(timeScale)
{
    // Counts above MAX_MOTES are reported and cut to it.
    count = utils::CappedCount("DustInLight", "count", count, MAX_MOTES);
    // A time scale of 0 would make the range of start phases endless.
    float phaseRange = _timeScale != 0.0f ? 1.2f / _timeScale : 1.2f;
    // Counts of 0 or below reserve nothing and add no motes.
    _motes.reserve(static_cast<std::size_t>(Math::max(0, count)));
    for (int i = 0; i < count; ++i) {
        Mote mote;
        mote.x = Math::random(minX, maxX);
        mote.y = Math::random(minY, maxY);
        mote.phase = Math::random(0.0f, phaseRange);
        _motes.push_back(mote);
    }
}

void DustInLight::Update(float dt)
{
    for (Mote& mote : _motes) {
        mote.phase += _timeScale * dt;
    }
}

Color DustInLight::MoteColour(float t)
{
    auto channel = [](float value, float scale) {
        // Each absolute product is at most 1, so alpha reaches at most 220 and the colour channels
        // at most 168. All of these fit in a byte.
        return static_cast<std::uint8_t>(Math::TruncateToInt(Math::fabs(value) * scale));
    };
    std::uint8_t a = channel(Math::sin(0.4f * t) * Math::sin(t) * Math::sin(t + 4.0f), 220.0f);
    std::uint8_t r = channel(Math::sin(1.4f * t) * Math::sin(t) * Math::sin(2.0f * t + 1.0f), 168.0f);
    std::uint8_t g = channel(Math::sin(1.1f * t + 5.0f) * Math::sin(1.2f * t), 168.0f);
    std::uint8_t b = channel(Math::sin(2.2f * t + 0.2f) * Math::sin(t + 0.4f), 168.0f);
    return Color(r, g, b, a);
}

void DustInLight::Draw()
{
    if (!_texture || _motes.empty()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    Rect rect = _texture->GetRectangle();
    float halfW = static_cast<float>(rect.width) / 2;
    float halfH = static_cast<float>(rect.height) / 2;
    for (const Mote& mote : _motes) {
        float t = mote.phase;
        // The wander offset ranges from -20 to 22 in x and from -22 to 20 in y, before the 0.2
        // scale.
        float dx = Math::fabs(Math::sin(4.0f * t + 0.5f) * Math::sin(2.0f * t)) * 42.0f - 20.0f;
        float dy = Math::fabs(Math::sin(1.4f * t + 4.0f) * Math::sin(t)) * 42.0f - 22.0f;
        device.PushColor(MoteColour(t));
        device.SetBlendMode(Render::ADDITIVE_BLEND);
        device.PushMatrix();
        // Together with the scale about the texture's centre, this puts the picture's centre at
        // the mote plus 0.2 times the offset, within about 4 units of the mote's place.
        device.Translate(mote.x - halfW, mote.y - halfH);
        device.PushMatrix();
        device.Translate(halfW, halfH);
        device.Scale(0.2f);
        device.Translate(-halfW, -halfH);
        _texture->Draw(dx, dy);
        device.PopMatrix();
        device.PopMatrix();
        device.SetBlendMode(Render::NORMAL_BLEND);
        device.PopColor();
    }
}
