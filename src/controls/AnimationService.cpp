/*
 * Implements the frame stepping of AnimationPlayer and the two drivers that feed it time. The
 * player keeps a range first..last, a current frame and a play mode, and it holds its animation
 * through a UsingPointer. A driver first asks IsStepping, which returns before any time is
 * collected while the player is stopped. It then adds to its own accumulator: seconds for the
 * fixed rate, frames for the variable speed. Advance turns each whole frame in that accumulator
 * into one Step and leaves the remainder there for the next update.
 */
#include "controls/AnimationService.h"

#include "Utilites/Assert.h"

#include <cmath>

using Render::Animation;
using Render::Texture;

AnimationPlayer::AnimationPlayer(WeakPointer<Animation> animation) : _animation(animation)
{
    // The range defaults to the whole animation. An empty animation gives -1 here, which is
    // clamped to 0 with playing off, so IsStepping never lets it step.
    _lastFrame = FrameCount() - 1;
    if (_lastFrame < 0) {
        _lastFrame = 0;
        _playing = false;
    }
}

// Builds the bases fresh instead of copying them, and takes every player field from other.
AnimationPlayer::AnimationPlayer(const AnimationPlayer& other)
    : Object()
    , Interface()
    , _currentFrame(other._currentFrame)
    , _firstFrame(other._firstFrame)
    , _lastFrame(other._lastFrame)
    , _playing(other._playing)
    , _forward(other._forward)
    , _looped(other._looped)
    , _pingPong(other._pingPong)
    , _animation(other._animation)
{
}

int AnimationPlayer::FrameCount() const { return _animation ? _animation->GetFrameCount() : 0; }

void AnimationPlayer::SetPlayMode(int mode)
{
    // Bit 2 is ping-pong and bit 4 is looped. For example, 6 = 2 | 4 gives a looped ping-pong,
    // while 1, odd values and values above 6 are refused.
    if (mode != 0 && mode != 2 && mode != 4 && mode != 6) {
        Assert(false);
        return;
    }
    _pingPong = (mode & 2) != 0;
    _looped = (mode & 4) != 0;
    // Not-ping-pong steps never read _forward. A ping-pong restarting at the first frame must head
    // forward.
    if (_pingPong) {
        _forward = true;
    }
    // _playing is left as it is, so a once-played player that has stopped stays stopped until
    // SetPlaying(true).
    _currentFrame = _firstFrame;
}

void AnimationPlayer::SetCurrentFrame(int frame)
{
    // Verify reports a false condition and returns it, so a refused frame leaves the current one
    // unchanged.
    if (Verify(_firstFrame <= frame && frame <= _lastFrame)) {
        _currentFrame = frame;
    }
}

void AnimationPlayer::SetFirstFrame(int frame)
{
    // First and last are each checked against the animation only, not against each other. A
    // reversed range is caught later by IsStepping.
    if (Verify(0 <= frame && frame < FrameCount())) {
        _firstFrame = frame;
    }
}

void AnimationPlayer::SetLastFrame(int frame)
{
    if (Verify(0 <= frame && frame < FrameCount())) {
        _lastFrame = frame;
    }
}

void AnimationPlayer::DrawInRect(int x, int y, int width, int height)
{
    if (!_animation) {
        return;
    }
    // The frame is fetched on every draw. An index the animation refuses gives an empty pointer,
    // and nothing is drawn.
    UsingPointer<Texture> frame = _animation->GetFrame(_currentFrame);
    if (frame) {
        frame->DrawRect(Rect(x, y, width, height), 0.0f, 1.0f, 0.0f, 1.0f);
    }
}

void AnimationPlayer::DrawSilhouetteInRect(int x, int y, int width, int height)
{
    if (!_animation) {
        return;
    }
    UsingPointer<Texture> frame = _animation->GetFrame(_currentFrame);
    if (frame) {
        frame->DrawSilhouette(Rect(x, y, width, height), 0.0f, 1.0f, 0.0f, 1.0f);
    }
}

bool AnimationPlayer::IsStepping(float dt)
{
    // Because a paused or one-frame player returns here, the drivers collect no time while it
    // cannot step.
    if (!Verify(dt > 0) || !_playing || _firstFrame == _lastFrame) {
        return false;
    }
    // A reversed range (first above last) is reported and never stepped.
    return Verify(_firstFrame < _lastFrame);
}

void AnimationPlayer::Advance(float& collected, float frame)
{
    // A long pause of a looped animation: whole loops change nothing, and a
    // huge step must not turn into billions of frames.
    const float loop = static_cast<float>(_pingPong ? 2 * (_lastFrame - _firstFrame) : _lastFrame - _firstFrame + 1) *
                       frame;
    // The whole loops removed leave the same frame and direction. For example, 4 frames at 0.02 s
    // make a loop of 0.08; a collected 1.0 becomes 0.08 + fmod(0.92, 0.08) = 0.12, which is 6
    // steps.
    if (_looped && collected >= 2.0f * loop) {
        collected = loop + std::fmod(collected - loop, loop);
    }
    // When a once-played animation stops, the time still collected stays unused.
    while (collected >= frame && _playing) {
        collected -= frame;
        Step();
    }
}

// The comparisons hold also for a current frame that a changed range left
// outside it: the player comes back into the range instead of running away.
void AnimationPlayer::Step()
{
    // A ping-pong over 0..3 goes 0,1,2,3,2,1,0, which is 6 steps. This is why a ping-pong loop
    // above counts 2 x (last - first) frames.
    if (_pingPong && _forward) {
        ++_currentFrame;
        Assert(_currentFrame <= _lastFrame);
        if (_currentFrame >= _lastFrame) {
            _forward = false;
        }
    } else if (_pingPong) {
        --_currentFrame;
        Assert(_currentFrame >= _firstFrame);
        if (_currentFrame <= _firstFrame) {
            _forward = true;
            if (!_looped) {
                _playing = false;
            }
        }
    } else if (_currentFrame < _lastFrame) {
        ++_currentFrame;
        // A once-played animation stops as soon as its last frame is reached, so that frame stays
        // shown.
        if (_currentFrame == _lastFrame && !_looped) {
            _playing = false;
        }
    } else if (_looped) {
        _currentFrame = _firstFrame;
    } else {
        // This is reached only when the current frame already stands on or beyond the last and the
        // animation is not looped.
        _playing = false;
    }
}

// ------------------------------------------------------------------ fixed rate

AnimationService::AnimationService(WeakPointer<Animation> animation) : AnimationPlayer(animation) {}

void AnimationService::SetFrameRate(float fps)
{
    // For example, 25 fps gives 0.04 s. A rate of 0 or below gives infinity or a negative time,
    // which the check refuses like any rate under 1.
    const float oneFrameTime = 1.0f / fps;
    if (Verify(0 < oneFrameTime && oneFrameTime <= 1)) {
        _oneFrameTime = oneFrameTime;
    }
}

void AnimationService::Update(float dt)
{
    if (!IsStepping(dt)) {
        return;
    }
    _time += dt;
    if (Verify(_oneFrameTime > 0)) {
        Advance(_time, _oneFrameTime);
    }
}

// ------------------------------------------------------------------ variable speed

VariableSpeedAnimationService::VariableSpeedAnimationService(WeakPointer<Animation> animation, float startSpeed)
    : AnimationPlayer(animation), _speed(startSpeed)
{
    Assert(startSpeed > 0.0f);
}

void VariableSpeedAnimationService::Update(float dt, float newSpeed)
{
    if (!IsStepping(dt)) {
        return;
    }
    // The speed is averaged over the update. Going from 10 to 20 frames a second over 0.1 s adds
    // 1.5 frames, so Advance makes one step and keeps 0.5.
    _phase += (_speed + newSpeed) * dt * 0.5f;
    _speed = newSpeed;
    Advance(_phase, 1.0f);
}
