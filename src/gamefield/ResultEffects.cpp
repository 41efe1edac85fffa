/*
 * Animates the texts of the result screen. FlyTextEffect pulses a text at its start point, then
 * carries it along a spline to its target while it spins and trails particles. TimerBonusEffect
 * counts a number from one value to another while moving it in a straight line. RotateInEffect
 * spins and grows a text into place while fading it in. The first two share ShareAfterHold so they
 * hold still for a set time before moving. Each keeps its own clock, advanced by Update and read
 * by Draw, and only TimerBonusEffect ever reports itself finished.
 */
#include "gamefield/ResultEffects.h"

#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Vec3.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"

#include <cmath>

namespace {

// Two full turns, in degrees, for a flying text.
const float TURNS = 720.0f;
const float COUNTER_SCALE = 0.75f;
// Peak wobble, in degrees, of a counting value.
const float COUNTER_WOBBLE = 6.0f;
// Two and a half turns: the starting angle of a rotating-in text.
const float TOTAL_TURN = 900.0f;
const float PI = 3.14159265f;

// The share of the time after the hold: 0 while it lasts, then rising to 1.
// A hold as long as the life (or longer) keeps it at 0.
float ShareAfterHold(float life, float remaining, float holdTime)
{
    // Example: life 2, hold 0.5 and remaining 1 give 1 − 1/1.5 ≈ 0.33. The share is 0 right as the
    // hold ends and reaches 1 as remaining reaches 0; an overshoot below 0 is clamped.
    const float moving = life - holdTime;
    if (life - remaining <= holdTime || moving <= 0.0f) {
        return 0.0f;
    }
    return Math::min(1.0f - Math::max(remaining, 0.0f) / moving, 1.0f);
}

void PrintCentred(const std::string& font, const std::string& text, float scale)
{
    Render::device.SetCurrentFont(font);
    Render::device.PrintString(0.0f, 0.0f, text, scale, Render::TEXT_ALIGN_CENTER, true);
}

void RotateAboutZ(float degrees) { Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), degrees); }

} // namespace

FlyTextEffect::FlyTextEffect(const FPoint& from, const FPoint& to, const std::string& text, float baseScale,
    const std::string& font, float life, float holdTime, bool skip)
    : _text(text)
    , _font(font)
    , _life(life)
    , _remaining(life)
    , _holdTime(holdTime)
    , _skip(skip)
{
    // Scale keys over the life: the base scale, a pulse to 1.1× at 0.1, back to base at 0.2, up to
    // 1.5× at 0.35, then 1 at the end whatever the base scale.
    const float pulse[][2] = {{0.0f, baseScale}, {0.1f, 1.1f * baseScale}, {0.2f, baseScale},
        {0.35f, 1.5f * baseScale}, {1.0f, 1.0f}};
    for (const auto& key : pulse) {
        _scaleCurve.AddKey(key[0], key[1]);
    }
    _alphaCurve.AddKey(0.0f, 1.0f);
    _alphaCurve.AddKey(1.0f, 1.0f);
    // A text flying right turns by −720 degrees, and one flying left or straight by +720; the
    // angle holds at 0 until 0.35 of the life.
    const float turn = to.x > from.x ? -TURNS : TURNS;
    for (float time : {0.0f, 0.1f, 0.2f, 0.35f}) {
        _angleCurve.AddKey(time, 0.0f);
    }
    _angleCurve.AddKey(1.0f, turn);
    _scaleCurve.CalculateGradient(false);
    _alphaCurve.CalculateGradient(false);
    _angleCurve.CalculateGradient(false);
    // The path runs from the start, through the point halfway across at the target's height, to
    // the target; the start is added twice.
    _path.addKey(from);
    _path.addKey(from);
    _path.addKey(FPoint((from.x + to.x) / 2.0f, to.y));
    _path.addKey(to);
    _path.CalculateGradient(false);
    // When not skipping, a one-shot particle burst and a sound mark the start point.
    if (!_skip) {
        ParticleEffect* popup = _particles.AddEffect("FromHere");
        popup->_x = from.x;
        popup->_y = from.y;
        popup->Restart();
        Sound::GetSoundSystem().PlaySample("popup");
    }
}

void FlyTextEffect::Update(float dt)
{
    // The clock stops once remaining is at or below 0. It may overshoot by up to one step, which
    // IsFinished and the progress getters clamp.
    if (_remaining > 0.0f) {
        _remaining -= dt;
    }
}

bool FlyTextEffect::IsFinished()
{
    if (_remaining < 0.0f) {
        _remaining = 0.0f;
    }
    return false;
}

float FlyTextEffect::GetProgress() const
{
    // A life of 0 or less counts as complete.
    return _life > 0.0f ? 1.0f - Math::max(_remaining, 0.0f) / _life : 1.0f;
}

float FlyTextEffect::GetPathProgress() const { return ShareAfterHold(_life, _remaining, _holdTime); }

void FlyTextEffect::Draw()
{
    // Moving means the hold is over; with a hold as long as the life, the text never moves.
    const bool isMoving = _life - _remaining > _holdTime && _life > _holdTime;
    // The trail starts at most once per effect and never when skipping; the started flag keeps a
    // new trail from starting after one has been stopped.
    if (isMoving && _trail == nullptr && !_isTrailStarted && !_skip) {
        _isTrailStarted = true;
        _trail = _particles.AddEffect("EffectWay");
        MoveTrail();
        _trail->Restart();
        Sound::GetSoundSystem().PlaySample("fly_text");
    }
    // If the particle list no longer holds the trail, the pointer is dropped so it is not used
    // again.
    if (_trail != nullptr && !_particles.Holds(_trail)) {
        _trail = nullptr;
    }
    if (_trail != nullptr) {
        MoveTrail();
        // At the end of the flight the trail stops emitting and is released; _particles goes on
        // drawing its particles.
        if (_remaining <= 0.0f) {
            _trail->StopEmitting();
            _trail = nullptr;
        }
    }
    // Particles are drawn first, so the text lies over them.
    _particles.Draw();
    const FPoint position = GetPosition();
    // Angle, alpha and scale follow progress over the whole life, while the position follows only
    // the share after the hold.
    const float p = GetProgress();
    Render::device.PushMatrix();
    Render::device.Translate(position.x, position.y);
    RotateAboutZ(_angleCurve.GetValue(p));
    Render::device.PushAlpha(_alphaCurve.GetValue(p));
    PrintCentred(_font, _text, _scaleCurve.GetValue(p));
    Render::device.PopAlpha();
    Render::device.PopMatrix();
}

void FlyTextEffect::MoveTrail()
{
    const FPoint position = GetPosition();
    _trail->_x = position.x;
    _trail->_y = position.y;
}

TimerBonusEffect::TimerBonusEffect(const FPoint& from, const FPoint& to, int startValue, int endValue,
    const std::string& prefix, const std::string& suffix, const std::string& font, float life, float holdTime,
    bool skip)
    : _font(font)
    , _life(life)
    , _remaining(life)
    , _startValue(startValue)
    , _endValue(endValue)
    , _from(from)
    , _to(to)
    , _holdTime(holdTime)
    , _prefix(prefix)
    , _suffix(suffix)
    , _skip(skip)
{
}

void TimerBonusEffect::Update(float dt)
{
    // Remaining stops once it is at or below 0, which is when the effect counts as finished.
    if (!IsFinished()) {
        _remaining -= dt;
    }
}

float TimerBonusEffect::GetProgress() const { return ShareAfterHold(_life, _remaining, _holdTime); }

std::string TimerBonusEffect::GetText() const
{
    // Example: counting from 0 to 500, progress 0.3 gives 150, shown rounded between the prefix
    // and the suffix.
    const float value = static_cast<float>(_startValue) + static_cast<float>(_endValue - _startValue) * GetProgress();
    return _prefix + Int::ToString(Math::round(value)) + _suffix;
}

FPoint TimerBonusEffect::GetPosition() const { return FPoint::Lerp(_from, _to, GetProgress()); }

void TimerBonusEffect::Draw()
{
    if (IsFinished()) {
        return;
    }
    const bool isCounting = _life - _remaining > _holdTime;
    // The flag is set even when skipping, so the sound does not play later once skipping has
    // stopped.
    if (isCounting && !_isCounterSoundPlayed) {
        _isCounterSoundPlayed = true;
        if (!_skip) {
            Sound::GetSoundSystem().PlaySample("counter");
        }
    }
    const float p = GetProgress();
    const FPoint position = GetPosition();
    Render::device.PushMatrix();
    Render::device.Translate(position.x, position.y);
    // sin(4πp) swings twice over the count and is 0 at its start and its end.
    RotateAboutZ(COUNTER_WOBBLE * std::sin(4.0f * PI * p));
    PrintCentred(_font, GetText(), COUNTER_SCALE);
    Render::device.PopMatrix();
}

RotateInEffect::RotateInEffect(const FPoint& position, const std::string& text, float startScale,
    const std::string& font, float life, float fadeInTime)
    : _font(font)
    , _life(life)
    , _fadeInTime(fadeInTime)
    , _startScale(startScale)
    , _text(text)
    , _position(position)
{
}

void RotateInEffect::Update(float dt)
{
    // Elapsed stops once it reaches the life; IsFinished clamps the overshoot.
    if (_elapsed < _life) {
        _elapsed += dt;
    }
}

bool RotateInEffect::IsFinished()
{
    if (_elapsed > _life) {
        _elapsed = _life;
    }
    return false;
}

float RotateInEffect::GetProgress() const { return _life > 0.0f ? Math::min(_elapsed / _life, 1.0f) : 1.0f; }

float RotateInEffect::GetAngle() const
{
    // The angle falls quadratically from 900 degrees to 0 and slows toward the end: progress 0.5
    // gives 900 × 0.25 = 225.
    const float rest = 1.0f - GetProgress();
    return TOTAL_TURN * rest * rest;
}

float RotateInEffect::GetScale() const { return _startScale + (1.0f - _startScale) * GetProgress(); }

float RotateInEffect::GetAlpha() const
{
    // A fade-in time of 0 or less shows the text at full alpha at once.
    return _fadeInTime > 0.0f ? Math::min(1.0f, _elapsed / _fadeInTime) : 1.0f;
}

void RotateInEffect::Draw()
{
    Render::device.PushMatrix();
    Render::device.Translate(_position.x, _position.y);
    RotateAboutZ(GetAngle());
    Render::device.PushAlpha(GetAlpha());
    PrintCentred(_font, _text, GetScale());
    Render::device.PopAlpha();
    Render::device.PopMatrix();
}
