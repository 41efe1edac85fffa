#include "gamefield/BoardChip.h"

#include "controls/AnimationService.h"
#include "render/RenderDevice.h"

#include <cmath>

namespace {

const float DEFAULT_PIECE_SPEED = 250.0f;

float& PieceSpeed()
{
    static float speed = DEFAULT_PIECE_SPEED;
    return speed;
}

// A copy of the service; none when it has no frames: its animation is
// missing, which the resources have reported, and the piece draws nothing.
HardPointer<AnimationService> CopyOfFramedService(const AnimationService* service)
{
    if (service == NULL || service->GetFrameCount() == 0) {
        return HardPointer<AnimationService>();
    }
    return HardPointer<AnimationService>(new AnimationService(*service));
}

// A whole number of pixels well inside an int.
bool IsWholePixel(float value) { return std::fabs(value) < 1.0e6f && value == std::floor(value); }

} // namespace

RifPiece::RifPiece() = default;

RifPiece::RifPiece(const AnimationService& service)
    : _animation(CopyOfFramedService(&service))
{
    StopOnFrameZero();
}

RifPiece::~RifPiece() = default;

void RifPiece::SetPieceSpeed(float speed) { PieceSpeed() = speed; }

float RifPiece::GetPieceSpeed() { return PieceSpeed(); }

void RifPiece::SetPrototype(const RifPiece& prototype)
{
    _animation = prototype._animation ? CopyOfFramedService(prototype._animation.Get()) : HardPointer<AnimationService>();
    _offsetX = prototype._offsetX;
    _offsetY = prototype._offsetY;
    StopOnFrameZero();
}

void RifPiece::StopOnFrameZero()
{
    if (!_animation) {
        return;
    }
    _animation->SetPlaying(false);
    _animation->SetFirstFrame(0);
    _animation->SetLastFrame(0);
    _animation->SetCurrentFrame(0);
}

void RifPiece::StartMove(float startX, float startY, float endX, float endY, float alphaFrom, float alphaTo,
    float duration, int mode, float speedX, float speedY, float spin)
{
    _mover = HardPointer<Transporter>(
        new Transporter(startX, startY, endX, endY, alphaFrom, alphaTo, duration, mode, speedX, speedY, spin));
}

void RifPiece::StartAnimation(int firstFrame, int lastFrame, int playMode, float value, float frameRate)
{
    if (playMode == HOP) {
        // Rises with the speed value and is pulled back by gravity until it
        // is at rest again (a fall of no duration from just below 0 to 0).
        _secondMover = HardPointer<Transporter>(
            new Transporter(0.0f, -0.001f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, Transporter::FALL, 0.0f, -value, 0.0f));
        return;
    }
    if (!_animation) {
        return;
    }
    _animation->SetFirstFrame(firstFrame);
    _animation->SetLastFrame(lastFrame);
    _animation->SetPlayMode(playMode);
    _animation->SetFrameRate(frameRate);
    _animation->SetPlaying(true);
    _isAnimating = true;
}

void RifPiece::StopAnimation()
{
    StopOnFrameZero();
    _isAnimating = false;
    _mover = nullptr;
    _secondMover = nullptr;
}

bool RifPiece::Update(float dt)
{
    if (_isAnimating && _animation) {
        if (_animation->IsPlaying()) {
            _animation->Update(dt);
        } else {
            StopOnFrameZero();
            _isAnimating = false;
        }
    }
    if (_secondMover) {
        if (_secondMover->IsFinished()) {
            _secondMover = nullptr;
        } else {
            _secondMover->Update(dt);
        }
    }
    if (!_mover) {
        return true;
    }
    if (_mover->IsFinished()) {
        _mover = nullptr;
        return false;
    }
    _mover->Update(dt);
    return true;
}

FPoint RifPiece::GetPosition() const
{
    FPoint offset(_offsetX, _offsetY);
    if (_mover) {
        return _mover->GetPosition() + offset;
    }
    if (_secondMover) {
        return _secondMover->GetPosition() + offset;
    }
    return offset;
}

float RifPiece::GetFallSpeed() const { return _mover ? _mover->GetSpeedY() : GetPieceSpeed(); }

void RifPiece::Draw(int x, int y)
{
    if (_mover) {
        Render::device.PushAlpha(_mover->GetValue());
    }
    FPoint at = GetPosition();
    float left = static_cast<float>(x) + at.x;
    float top = static_cast<float>(y) + at.y;
    if (_animation && IsWholePixel(left) && IsWholePixel(top)) {
        // A piece standing on whole pixels is drawn there without a matrix
        // of its own: the resting board then shares one transform, and the
        // device one batch, instead of a slot for every piece.
        _animation->DrawInRect(static_cast<int>(left), static_cast<int>(top), PIECE_SIZE, PIECE_SIZE);
    } else if (_animation) {
        Render::device.PushMatrix();
        Render::device.Translate(left, top);
        _animation->DrawInRect(0, 0, PIECE_SIZE, PIECE_SIZE);
        Render::device.PopMatrix();
    }
    if (_mover) {
        Render::device.PopAlpha();
    }
}
