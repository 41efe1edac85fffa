/*
 * Short animations for pieces on the field, each an EffectBase that its owner advances with
 * Update(dt), paints with Draw() and drops once IsFinished answers true. ReplacePieceEffect flies
 * a piece along spline curves while it crossfades the old and new looks. ClearPieceEffect and
 * HidePieceEffect swell, fade and flash a cleared cell or piece, and SplashRemoverEffect holds a
 * piece's look in place. CreateBombEffect runs one particle effect. The swell, hide and
 * flying-piece effects count their own time down, while BoomTextEffect counts up and rereads
 * "BombCounter" and "MultipleBomb" from PermanentStorage every frame, so whatever writes those
 * values drives its text.
 */
#include "gamefield/ChipEffects.h"

#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Vec3.h"
#include "controls/AnimationService.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"

namespace {

// Side lengths of a piece and of a cleared cell, in draw units; each HALF constant is half its
// full size and is used to centre the square on the effect's point.
const int PIECE = 36;
const int HALF_PIECE = 18;
const int HALF_CLEARED_CELL = 19;
const int CLEARED_CELL = 38;
// How far a flying piece rises above the higher of its two ends.
const float ARC_HEIGHT = 10.0f;
// Tilt at the middle of a diagonal flight, in degrees as passed to Rotate.
const float TILT_DEGREES = 45.0f;
// Bounds for the random share of the duration before the change (at most 0.4) and for the change's
// own length (0.25 to 0.6).
const float LATEST_CHANGE_START = 0.4f;
const float SHORTEST_CHANGE = 0.25f;
const float LONGEST_CHANGE = 0.6f;

// Gives the effect its own copy of the look, so drawing does not depend on the caller's object; a
// null look stays an empty pointer, which DrawLook and Draw check.
HardPointer<AnimationService> CopyLook(const AnimationService* look)
{
    return look ? HardPointer<AnimationService>(new AnimationService(*look)) : HardPointer<AnimationService>();
}

} // namespace

// ------------------------------------------------------------------ replace

ReplacePieceEffect::ReplacePieceEffect(float fromX, float fromY, float toX, float toY,
    const AnimationService* oldLook, const AnimationService* newLook, float duration, float leastDelay)
    : _timeLeft(duration)
    , _oldLook(CopyLook(oldLook))
    , _newLook(CopyLook(newLook))
{
    // With a = 0.3, b = 0.5 and a duration of 2 s, the change starts at 0.6 s, lasts 1 s and
    // leaves 0.4 s of the new look. While leastDelay is no more than 0.4, a stays at or below 0.4
    // and b at or below 0.6, so the tail (1 - a - b) * duration is never negative.
    float a = Math::random(leastDelay, LATEST_CHANGE_START);
    float b = Math::random(SHORTEST_CHANGE, LONGEST_CHANGE);
    _changeStart = a * duration;
    _changeTimer = HardPointer<FlarePosition>(
        new FlarePosition(b * duration, true, (1.0f - a - b) * duration, 0.0f, _changeStart));

    // The curves are keyed over the change progress from 0 to 1, not over seconds; Draw reads them
    // at GetChangeProgress.
    _x.AddKey(0.0f, fromX);
    _x.AddKey(1.0f, toX);
    _x.CalculateGradient(false);

    _y.AddKey(0.0f, fromY);
    // A vertical move gets a third key at the peak, ARC_HEIGHT above the higher end. For fromY 100
    // and toY 64 that key is (0.2, 110): the peak comes early when toY is not above fromY and late
    // (0.8) otherwise. A level move keeps a straight line.
    if (fromY != toY) {
        _y.AddKey(toY <= fromY ? 0.2f : 0.8f, Math::max(fromY, toY) + ARC_HEIGHT);
    }
    _y.AddKey(1.0f, toY);
    _y.CalculateGradient(false);

    // The scale starts and ends at 1, so the piece has its resting size at both ends of the
    // flight.
    _scale.AddKey(0.0f, 1.0f);
    _scale.AddKey(0.1f, 0.8f);
    _scale.AddKey(0.5f, 1.1f);
    _scale.AddKey(0.1f, 0.8f);
    _scale.AddKey(1.0f, 1.0f);
    _scale.CalculateGradient(false);

    _angle.AddKey(0.0f, 0.0f);
    // Only a diagonal move tilts: positive TILT_DEGREES when moving to greater x, negative
    // otherwise, and back to 0 at the end.
    if (fromX != toX && fromY != toY) {
        _angle.AddKey(0.5f, toX > fromX ? TILT_DEGREES : -TILT_DEGREES);
    }
    _angle.AddKey(1.0f, 0.0f);
    _angle.CalculateGradient(false);
}

ReplacePieceEffect::~ReplacePieceEffect() = default;

void ReplacePieceEffect::Update(float dt)
{
    // Both clocks run every frame; _timeLeft is clamped at 0, so IsFinished stays true once
    // reached.
    _changeTimer->Update(dt);
    _timeLeft = Math::max(_timeLeft - dt, 0.0f);
}

bool ReplacePieceEffect::IsChanging() const { return _changeTimer->IsFlaring(); }

bool ReplacePieceEffect::IsChangeDone() const { return _changeTimer->IsDone(); }

float ReplacePieceEffect::GetChangeProgress() const { return _changeTimer->GetFlareProgress(); }

FPoint ReplacePieceEffect::GetPosition(float progress) const
{
    return FPoint(_x.GetValue(progress), _y.GetValue(progress));
}

// Draws into the already positioned matrix at the given alpha. An absent look is skipped, so with
// one look missing the crossfade only fades the other one in or out.
void ReplacePieceEffect::DrawLook(const HardPointer<AnimationService>& look, float alpha)
{
    if (!look) {
        return;
    }
    Render::device.PushAlpha(alpha);
    look->DrawInRect(0, 0, PIECE, PIECE);
    Render::device.PopAlpha();
}

void ReplacePieceEffect::Draw()
{
    if (IsFinished()) {
        return;
    }
    Render::device.PushMatrix();
    // There are three states. During the change the piece is moved, turned and scaled at progress
    // p, and the looks crossfade (old at 1 - p, new at p). After the change the new look rests at
    // the curves' end. Before it the old look sits untransformed at the start point. The centring
    // translate comes last, so rotation and scale pivot on the piece's centre.
    if (IsChanging() && !IsChangeDone()) {
        float p = GetChangeProgress();
        FPoint at = GetPosition(p);
        Render::device.Translate(at.x, at.y);
        Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), GetAngle(p));
        Render::device.Scale(GetScale(p));
        Render::device.Translate(-HALF_PIECE, -HALF_PIECE);
        DrawLook(_oldLook, 1.0f - p);
        DrawLook(_newLook, p);
    } else if (IsChangeDone()) {
        FPoint at = GetPosition(1.0f);
        Render::device.Translate(at.x, at.y);
        Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), GetAngle(1.0f));
        Render::device.Scale(GetScale(1.0f));
        Render::device.Translate(-HALF_PIECE, -HALF_PIECE);
        DrawLook(_newLook, 1.0f);
    } else if (_oldLook) {
        FPoint at = GetPosition(0.0f);
        Render::device.Translate(at.x - HALF_PIECE, at.y - HALF_PIECE);
        _oldLook->DrawInRect(0, 0, PIECE, PIECE);
    }
    Render::device.PopMatrix();
}

// ------------------------------------------------------------------ clear

ClearPieceEffect::ClearPieceEffect(int x, int y, const UsingPointer<Render::Texture>& paint,
    const UsingPointer<Render::Texture>& glow, float duration)
    : _paint(paint)
    , _glow(glow)
    , _duration(duration)
    , _timeLeft(duration)
    , _x(x)
    , _y(y)
{
}

void ClearPieceEffect::Update(float dt)
{
    if (!IsFinished()) {
        _timeLeft -= dt;
    }
}

float ClearPieceEffect::GetSwell() const
{
    // p is the share of time left and falls from 1 to 0. The swell 0.25 - (p - 0.5)^2 is 0 at both
    // ends and 0.25 when p is 0.5. A zero duration gives p 0 and a swell of 0.
    float p = _duration > 0.0f ? _timeLeft / _duration : 0.0f;
    return 0.25f - (p - 0.5f) * (p - 0.5f);
}

void ClearPieceEffect::Draw()
{
    if (IsFinished()) {
        return;
    }
    // The paint fades with p while the square grows by the swell, up to 1.25 times its size at
    // mid-life.
    float p = _timeLeft / _duration;
    float s = GetSwell();
    Rect square(-HALF_CLEARED_CELL, -HALF_CLEARED_CELL, CLEARED_CELL, CLEARED_CELL);
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(_x), static_cast<float>(_y));
    Render::device.Scale(1.0f + s);
    if (_paint) {
        Render::device.PushAlpha(p);
        _paint->DrawRect(square, 0.0f, 1.0f, 0.0f, 1.0f);
        Render::device.PopAlpha();
    }
    // The glow is drawn in another blend mode with alpha four times the swell, so it peaks at 1
    // half-way. The mode is set back to 0 afterwards so later drawing is unaffected.
    Render::device.SetBlendMode(2);
    if (_glow) {
        Render::device.PushAlpha(4.0f * s);
        _glow->DrawRect(square, 0.0f, 1.0f, 0.0f, 1.0f);
        Render::device.PopAlpha();
    }
    Render::device.SetBlendMode(0);
    Render::device.PopMatrix();
}

// ------------------------------------------------------------------ hide

HidePieceEffect::HidePieceEffect(const FPoint& position, const AnimationService* look, float duration)
    : _duration(duration)
    , _timeLeft(duration)
    , _look(CopyLook(look))
    , _x(position.x)
    , _y(position.y)
{
    // GetScale reads this curve at p, the share of time left, which falls from 1 to 0 as the
    // effect runs.
    for (float key : {0.3f, 1.0f, 1.1f, 1.0f}) {
        _scaleCurve.addKey(key);
    }
    _scaleCurve.CalculateGradient(false);
    for (float key : {0.0f, 0.5f, 0.0f}) {
        _flashCurve.addKey(key);
    }
    _flashCurve.CalculateGradient(false);
}

HidePieceEffect::~HidePieceEffect() = default;

void HidePieceEffect::Update(float dt)
{
    if (!IsFinished()) {
        _timeLeft -= dt;
    }
}

float HidePieceEffect::GetFlash(float p) const
{
    // The flash only runs while p is above FADE_SHARE. That span is remapped to 0..1, so p = 0.67
    // reads the curve at 0.5.
    if (p <= FADE_SHARE) {
        return 0.0f;
    }
    return _flashCurve.getGlobalFrame(Math::clamp01((p - FADE_SHARE) / (1.0f - FADE_SHARE)));
}

// Full alpha above FADE_SHARE, then linear down to 0; p = 0.17 gives 0.5.
float HidePieceEffect::GetFadeAlpha(float p) { return p > FADE_SHARE ? 1.0f : p / FADE_SHARE; }

void HidePieceEffect::Draw()
{
    // A zero duration would divide by zero below, so the effect then draws nothing.
    if (IsFinished() || !_look || !(_duration > 0.0f)) {
        return;
    }
    float p = _timeLeft / _duration;
    Rect square(-HALF_PIECE, -HALF_PIECE, PIECE, PIECE);
    Render::device.PushMatrix();
    Render::device.Translate(_x, _y);
    Render::device.Scale(GetScale(p));
    Render::device.PushAlpha(GetFadeAlpha(p));
    _look->DrawInRect(square.x, square.y, square.width, square.height);
    Render::device.PopAlpha();
    // The silhouette is laid over the look with the flash alpha only before the fade starts.
    if (p > FADE_SHARE) {
        Render::device.SetBlendMode(2);
        Render::device.PushAlpha(GetFlash(p));
        _look->DrawSilhouetteInRect(square.x, square.y, square.width, square.height);
        Render::device.PopAlpha();
        Render::device.SetBlendMode(0);
    }
    Render::device.PopMatrix();
}

// ------------------------------------------------------------------ splash remover

SplashRemoverEffect::SplashRemoverEffect(const FPoint& position, const AnimationService* look, float time)
    : HidePieceEffect(position, look, time)
{
}

// Replaces the hide animation: the look stays at full size and alpha, centred on the point, until
// the inherited countdown ends. Update and IsFinished come from HidePieceEffect.
void SplashRemoverEffect::Draw()
{
    if (IsFinished() || !_look) {
        return;
    }
    Render::device.PushMatrix();
    Render::device.Translate(_x - HALF_PIECE, _y - HALF_PIECE);
    _look->DrawInRect(0, 0, PIECE, PIECE);
    Render::device.PopMatrix();
}

// ------------------------------------------------------------------ create bomb

CreateBombEffect::CreateBombEffect(int x, int y, float)
{
    // The particle effect is placed on the given point and restarted; the float argument is not
    // used.
    ParticleEffect* sparks = _particles.AddEffect("CreateBonusEffect");
    sparks->_x = static_cast<float>(x);
    sparks->_y = static_cast<float>(y);
    sparks->Restart();
}

void CreateBombEffect::Draw()
{
    // Once the particle list is empty, IsFinished answers true and nothing is drawn.
    if (!_particles.IsEmpty()) {
        _particles.Draw();
    }
}

// ------------------------------------------------------------------ boom text

BoomTextEffect::BoomTextEffect(float x, float y, const std::string& text, float riseHeight, float life, float scale)
    : _x(x)
    , _y(y)
    , _riseHeight(riseHeight)
    , _scale(scale)
    , _text(text)
    , _life(life)
{
    _sizeCurve.AddKey(0.0f, 0.2f);
    _sizeCurve.AddKey(0.5f, 0.5f);
    _sizeCurve.AddKey(0.9f, 0.5f);
    _sizeCurve.AddKey(1.0f, 0.6f);
    _sizeCurve.CalculateGradient(false);
    for (float key : {0.0f, 2.0f, 0.0f}) {
        _alphaCurve.addKey(key);
    }
    _alphaCurve.CalculateGradient(false);
    // Reading the counters here lets the first frame show the current values; ReadCounters later
    // reacts only to larger ones.
    _bombCounter = PermanentStorage::GetLocalIntOrDef("BombCounter", 0);
    _multipleBomb = PermanentStorage::GetLocalIntOrDef("MultipleBomb", 0);
    _firstLine = _text + Int::ToString(_bombCounter);
    _secondLine = "+" + Int::ToString(_multipleBomb);
}

void BoomTextEffect::Update(float dt)
{
    _time += dt;
    // The rise grows linearly from 0 to _riseHeight over the life; a life of 0 puts the text
    // straight at full rise.
    _riseOffset = _life > 0.0f ? _riseHeight * _time / _life : _riseHeight;
    ReadCounters();
}

void BoomTextEffect::ReadCounters()
{
    int count = PermanentStorage::GetLocalIntOrDef("BombCounter", 0);
    // A larger count means another blast joined the chain. The clock jumps back to half the life,
    // and the text grows with the count: 0.8 at 2, about 0.97 at 3, about 1.13 at 4, capped at 1.3
    // from 5.
    if (count > _bombCounter) {
        _bombCounter = count;
        _firstLine = _text + Int::ToString(count);
        _time = _life * 0.5f;
        _textScale = static_cast<float>(Math::min(count - 2, 3)) / 3.0f * 0.5f + 0.8f;
    }
    int multiple = PermanentStorage::GetLocalIntOrDef("MultipleBomb", 0);
    if (multiple > _multipleBomb) {
        _multipleBomb = multiple;
        _secondLine = "+" + Int::ToString(multiple);
    }
}

void BoomTextEffect::Draw()
{
    // A life of 0 would divide by zero below.
    if (!(_life > 0.0f)) {
        return;
    }
    float t = _time / _life;
    Render::device.PushMatrix();
    Render::device.Translate(_x, _y + _riseOffset);
    // The alpha curve's keys rise to 2 and the result is clamped to 1, so the text holds full
    // alpha over part of its life.
    Render::device.PushAlpha(Math::min(1.0f, _alphaCurve.getGlobalFrame(t)));
    Render::device.SetCurrentFont("Green_34");
    Render::device.PrintString(0.0f, 0.0f, _firstLine, _sizeCurve.GetValue(t) * _textScale * _scale, 2, true);
    Render::device.SetCurrentFont("White_21");
    // The second line sits 0.8 of the small font's height from the first, at a fixed size of 1.25
    // that ignores _scale and _textScale.
    float below = -0.8f * static_cast<float>(Render::device.GetFontHeight("White_21"));
    Render::device.PrintString(0.0f, below, _secondLine, 1.25f, 2, true);
    Render::device.PopAlpha();
    Render::device.PopMatrix();
}
