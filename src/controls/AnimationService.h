#pragma once

#include "Utilites/Object.h"
#include "Utilites/UsingPointer.h"
#include "render/Animation.h"

// Steps through the frames of one animation: the range first .. last, once,
// looped, or ping-pong (forward to the last frame, back to the first). The
// animation is in use (its frames loaded) as long as the player lives. An
// empty animation (a missing id) gives a player that stands on frame 0 and
// draws nothing.
class AnimationPlayer : public Interface {
public:
    explicit AnimationPlayer(WeakPointer<Render::Animation> animation);
    AnimationPlayer(const AnimationPlayer& other);
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;

    // 0 once, 2 ping-pong once, 4 looped, 6 ping-pong looped; then the
    // current frame is the first. Other values are reported and change
    // nothing.
    void SetPlayMode(int mode);
    // Frames outside the range (current) or the animation (first, last) are
    // reported and refused.
    void SetCurrentFrame(int frame);
    void SetFirstFrame(int frame);
    void SetLastFrame(int frame);

    int GetCurrentFrame() const { return _currentFrame; }
    int GetFirstFrame() const { return _firstFrame; }
    int GetLastFrame() const { return _lastFrame; }
    bool IsPlaying() const { return _playing; }
    void SetPlaying(bool playing) { _playing = playing; }

    // The number of frames of the animation (0 for an empty one).
    int GetFrameCount() const { return FrameCount(); }

    // The current frame stretched over the rectangle.
    void DrawInRect(int x, int y, int width, int height);
    // The same frame's shape (its alpha) filled with the current colour.
    void DrawSilhouetteInRect(int x, int y, int width, int height);

protected:
    // Whether the player steps at all: playing over more than one frame;
    // dt must be above 0.
    bool IsStepping(float dt);
    // Takes one frame forward for every whole frame (in seconds or in
    // frames) collected.
    void Advance(float& collected, float frame);

private:
    // One frame forward in the play mode.
    void Step();
    int FrameCount() const;

    int _currentFrame = 0;
    int _firstFrame = 0;
    int _lastFrame = 0;
    bool _playing = true;
    bool _forward = true;
    bool _looped = false;
    bool _pingPong = false;
    UsingPointer<Render::Animation> _animation;
};

// A player at a fixed frame rate, 50 frames a second unless set.
class AnimationService : public AnimationPlayer {
public:
    explicit AnimationService(WeakPointer<Render::Animation> animation);
    AnimationService(const AnimationService& other) = default;

    // At least 1 frame a second: a lower rate is reported and the old one
    // kept.
    void SetFrameRate(float fps);
    // Advances by as many frames as dt holds.
    void Update(float dt);

private:
    float _time = 0.0f;
    float _oneFrameTime = 0.02f;
};

// A player whose speed (frames a second) changes as it plays, as scenes drive
// it: each update advances by the mean of the old and the new speed.
class VariableSpeedAnimationService : public AnimationPlayer {
public:
    VariableSpeedAnimationService(WeakPointer<Render::Animation> animation, float startSpeed);

    void Update(float dt, float newSpeed);

private:
    float _speed;
    float _phase = 0.0f;
};
