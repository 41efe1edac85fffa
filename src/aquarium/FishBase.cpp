/*
 * A fish swims over a sliding window of four points: p0 the previous point, p1 to p2 the current
 * leg and p3 the next point. Update advances either Swim or Turn. When a leg ends, the fish either
 * turns at p2, if its horizontal direction reverses there, or calls ChangeLeg, which shifts the
 * window and takes a new point from the forced queue or from NextPointAfter. Draw places the
 * current frame at the position, rotated by the angle and mirrored for legs that do not run left.
 * Init must run once before Update, GetPosition or Draw.
 */
#include "aquarium/FishBase.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Math.h"
#include "Utilites/Vec3.h"
#include "render/Animation.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

// Leg changes one update may run through (legs too short to take time end
// at once; this bounds a chain of them).
const int MAX_LEGS_PER_UPDATE = 8;

// The angle from (1, 0) to the vector, in [0, 2 pi); 0 for the zero vector.
float DirectionOf(const FPoint& v)
{
    if (v.x == 0.0f && v.y == 0.0f) {
        return 0.0f;
    }
    float angle = Math::atan2(v.y, v.x);
    // atan2 returns values in (-pi, pi]; for example (0, -1) gives -pi/2, which becomes 3pi/2.
    return angle < 0.0f ? angle + Math::TWO_PI : angle;
}

// The angle brought into [-pi, pi] by whole turns.
float Wrapped(float angle)
{
    // For example, 3pi/2 becomes -pi/2, so that differences take the shorter way round.
    while (angle > Math::PI) {
        angle -= Math::TWO_PI;
    }
    while (angle < -Math::PI) {
        angle += Math::TWO_PI;
    }
    return angle;
}

float LengthOf(const FPoint& v) { return Math::sqrt(v.x * v.x + v.y * v.y); }

int FrameCount(const FishAnimation& animation)
{
    WeakPointer<Render::Animation> current = animation.GetCurrentAnimation();
    // With no current animation the count is 0, and ShowFrame then clears the frame.
    return current != NULL ? current->GetFrameCount() : 0;
}

} // namespace

FishBase::FishBase(const WeakPointer<XmlElement>& xe)
    : _framesPerSecond(25.0f)
    , _speed(0.0f)
    , _timeScale(1.0f)
    , _animation(xe)
    , _minDistX(0.0f)
    , _maxAngleDegrees(0.0f)
    , _turning(false)
    , _turnProgress(0.0f)
    , _legProgress(0.0f)
    , _reversalNext(false)
    , _angle(0.0f)
    , _wasInited(false)
{
    // Without its rectangle (named) the fish stays on one spot; without its
    // speed it does not move.
    WeakPointer<XmlElement> rect = xe->GetRequiredChildElement("rect");
    if (rect != NULL) {
        _swimRect = rect->GetRect();
    }
    _minDistX = xe->GetFloatAttribute("minDistX");
    // The negated test also catches a value that is not a number. For example, with width 100 and
    // minDistX 60 the band of 120 covers the whole width, so minDistX is reduced to 49.5.
    if (rect != NULL && !(2 * _minDistX < static_cast<float>(_swimRect.width))) {
        float reduced = Math::max(0.0f, (static_cast<float>(_swimRect.width) - 1.0f) / 2);
        ReportError("Fish: \"minDistX\" " + Float::ToString(_minDistX, 1) + " leaves no place in a width of " +
                    std::to_string(_swimRect.width) + "; reduced to " + Float::ToString(reduced, 1));
        _minDistX = reduced;
    }
    _maxAngleDegrees = xe->GetFloatAttribute("maxAngleDegrees");
    if (WeakPointer<XmlElement> speed = xe->GetRequiredChildElement("speed")) {
        _speed = speed->GetFloatAttribute("value");
    }
}

FishBase::~FishBase() = default;

FPoint FishBase::NextPointAfter(const FPoint& p) const
{
    float left = static_cast<float>(_swimRect.x);
    float right = static_cast<float>(_swimRect.x + _swimRect.width);
    float bottom = static_cast<float>(_swimRect.y);
    float top = static_cast<float>(_swimRect.y + _swimRect.height);
    // The band within minDistX of p.x is cut out of the rectangle, and x is drawn uniformly over
    // what is left on both sides. For example, with x from 0 to 100, p.x 30 and minDistX 20, the
    // band is 10..50, leaving lengths 10 and 50; c = 5 gives x 5 and c = 25 gives x 65.
    float excludedLeft = Math::max(left, p.x - _minDistX);
    float excludedRight = Math::min(right, p.x + _minDistX);
    float leftLength = Math::max(0.0f, excludedLeft - left);
    float rightLength = Math::max(0.0f, right - excludedRight);
    float c = Math::random(0.0f, leftLength + rightLength);
    float x = c < leftLength ? left + c : excludedRight + (c - leftLength);
    // The vertical room grows with the horizontal distance: a distance of 50 at 45 degrees allows
    // y within p.y ± 50, clipped to the rectangle.
    float dy = Math::fabs(x - p.x) * Math::tan(Math::Radians(_maxAngleDegrees));
    float y = Math::random(Math::max(bottom, p.y - dy), Math::min(top, p.y + dy));
    return FPoint(x, y);
}

FPoint FishBase::TakePoint(const FPoint& after)
{
    // Forced points are used first, in the order they were added.
    if (_forcedPoints.empty()) {
        return NextPointAfter(after);
    }
    FPoint point = _forcedPoints.front();
    _forcedPoints.pop_front();
    return point;
}

void FishBase::UpdateReversal()
{
    // The fish reverses at p2 when the next leg's horizontal direction differs from the current
    // one's; a leg with equal x counts as not running left.
    _reversalNext = IsRightOf(_points[2], _points[3]) != IsRightOf(_points[1], _points[2]);
}

void FishBase::Init()
{
    Assert(!_wasInited);
    _wasInited = true;
    // With forced points queued, the first of them becomes the start and the FPoint() argument is
    // not used.
    if (_forcedPoints.empty()) {
        float x = static_cast<float>(_swimRect.x) + Math::random(0.0f, static_cast<float>(_swimRect.width));
        float y = static_cast<float>(_swimRect.y) + Math::random(0.0f, static_cast<float>(_swimRect.height));
        _points[1] = FPoint(x, y);
    } else {
        _points[1] = TakePoint(FPoint());
    }
    // There is no previous point yet, so p0 repeats the start.
    _points[0] = _points[1];
    _points[2] = TakePoint(_points[1]);
    _points[3] = TakePoint(_points[2]);
    UpdateReversal();
    _legProgress = 0.0f;
    _position = _points[1];
    _animation.SetAnimation("side_swim");
    ShowFrame(FrameCount(_animation), 0);
    _angle = LegAngle();
}

void FishBase::ChangeLeg()
{
    _legProgress = 0.0f;
    _points[0] = _points[1];
    _points[1] = _points[2];
    _points[2] = _points[3];
    _points[3] = TakePoint(_points[2]);
    UpdateReversal();
    OnNextLeg();
}

FPoint FishBase::GetPosition() const
{
    Assert(_wasInited);
    return _position;
}

float FishBase::LegAngle() const { return DirectionOf(_points[2] - _points[1]); }

float FishBase::NextLegAngle() const { return DirectionOf(_points[3] - _points[2]); }

void FishBase::ShowFrame(int count, int index)
{
    if (count <= 0) {
        _frame = UsingPointer<Render::Texture>();
        return;
    }
    index = Math::max(0, Math::min(index, count - 1));
    // The phase is aimed at the middle of the frame so that rounding cannot shift the index; for
    // example, index 2 of 4 gives phase 0.625, which maps to 2.5 and so to frame 2.
    _frame = _animation.GetTexture((static_cast<float>(index) + 0.5f) / static_cast<float>(count));
}

void FishBase::Update(float dt)
{
    Assert(_wasInited);
    if (!_wasInited) {
        return;
    }
    // Time left over after a leg change is dropped, since later legs get a step of 0. The loop
    // bound stops a chain of zero-length legs after 8 changes.
    float step = dt * _timeScale;
    for (int legs = 0; legs < MAX_LEGS_PER_UPDATE; ++legs) {
        bool legChanged = _turning ? Turn(step) : Swim(step);
        if (!legChanged) {
            return;
        }
        step = 0.0f;
    }
}

bool FishBase::Swim(float dt)
{
    FPoint leg = _points[2] - _points[1];
    // The position is set from the progress before it advances, so it trails the progress by one
    // step.
    _position = _points[1] + leg * _legProgress;
    float length = LengthOf(leg);
    // A leg shorter than a unit takes no time.
    float duration = length < 1.0f || _speed <= 0.0f ? 0.0f : length / _speed;
    if (duration > 0.0f) {
        _legProgress += dt / duration;
    } else {
        // With a speed of 0 on a long leg the progress stays where it is, so the fish stays in
        // place.
        _legProgress = length < 1.0f ? 1.0f : _legProgress;
    }
    if (_legProgress >= 1.0f) {
        _legProgress = 1.0f;
        // The fish stops at p2 and starts the front turn. Returning false ends this update without
        // changing the leg.
        if (_reversalNext) {
            _turning = true;
            OnTurnStart();
            _turnProgress = 0.0f;
            _animation.SetAnimation("front_turn");
            return false;
        }
        ChangeLeg();
        return true;
    }
    int count = FrameCount(_animation);
    // A leg plays whole animation cycles: for example, 2 s at 25 fps is 50 frames, and with 8
    // frames that gives ceil(6.25) = 7 cycles, that is 56 frame steps over the leg.
    float frames = static_cast<float>(Math::round(_framesPerSecond * duration));
    int cycles = count > 0 ? Math::max(1, Math::CeilToInt(frames / static_cast<float>(count))) : 1;
    ShowFrame(count, Math::FloorToInt(static_cast<float>(cycles * count) * _legProgress) % Math::max(1, count));
    float a1 = LegAngle();
    // During the last cycle the angle blends towards the next leg's angle unless a turn follows;
    // with 4 cycles the blend starts at 0.75 and is halfway at 0.875.
    float lastCycle = 1.0f - 1.0f / static_cast<float>(cycles);
    if (!_reversalNext && _legProgress > lastCycle) {
        float delta = Wrapped(NextLegAngle() - a1);
        _angle = a1 + delta * (_legProgress - lastCycle) * static_cast<float>(cycles);
    } else {
        _angle = a1;
    }
    return false;
}

bool FishBase::Turn(float dt)
{
    int count = FrameCount(_animation);
    // A turn lasts one pass of the animation at 25 frames a second; with no frames it ends at
    // once.
    float turnTime = static_cast<float>(count) / _framesPerSecond;
    if (turnTime > 0.0f) {
        _turnProgress = Math::min(1.0f, _turnProgress + dt / turnTime);
    } else {
        _turnProgress = 1.0f;
    }
    FPoint back = _points[2] - _points[1];
    FPoint ahead = _points[2] - _points[3];
    float backLength = LengthOf(back);
    float aheadLength = LengthOf(ahead);
    FPoint bend;
    if (backLength > 0.0f && aheadLength > 0.0f) {
        // The unit vectors from p1 and from p3 towards p2 add up to a direction pointing out
        // beyond p2. The position bulges that way by up to reach / 8 at mid-turn, where the sine
        // peaks.
        bend = back / backLength + ahead / aheadLength;
    }
    float reach = _speed * turnTime;
    _position = _points[2] + bend * (reach / 8 * Math::sin(Math::PI * _turnProgress));
    ShowFrame(count, Math::FloorToInt(static_cast<float>(count) * _turnProgress));
    float a1 = LegAngle();
    // The angle moves from the current leg's angle to the next leg's angle plus pi, by the wrapped
    // shorter difference, to match the change of mirroring at the leg change.
    _angle = a1 + _turnProgress * Wrapped(NextLegAngle() + Math::PI - a1);
    if (_turnProgress < 1.0f) {
        return false;
    }
    // When the turn ends, the side animation comes back and the leg changes, so Update runs the
    // next leg with a step of 0.
    _turning = false;
    _animation.SetAnimation("side_swim");
    ChangeLeg();
    return true;
}

void FishBase::Draw()
{
    if (!_wasInited || !_frame) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    device.Translate(_position.x, _position.y);
    device.Scale(1.0f);
    float a = AdjustAngle(_angle);
    // A leg running left is drawn unmirrored with its angle turned by pi. Other legs are mirrored
    // in x with the angle negated, because mirroring reverses the direction of rotation.
    if (IsRightOf(_points[1], _points[2])) {
        a -= Math::PI;
    } else {
        a = -a;
        device.Scale3(-1.0f, 1.0f, 1.0f);
    }
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), Math::Degrees(a));
    Rect rect = _frame->GetRectangle();
    // The frame is centred on the position.
    _frame->Draw(-static_cast<float>(rect.width) / 2, -static_cast<float>(rect.height) / 2);
    device.PopMatrix();
}
