#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "gamefield/Transporter.h"

class AnimationService;

// The visual piece of one board position: the look of its chip or bonus (a
// frame animation of its own), a mover that carries it between cells, fades
// and turns it, and a second mover for the small hop after landing. An empty
// board cell keeps an idle piece that draws nothing.
class RifPiece : public Interface {
public:
    // Pieces are 36 x 36 units, drawn one unit inside their 38 x 38 cells.
    static constexpr int PIECE_SIZE = 36;
    // Frames per second of every piece animation.
    static constexpr float FRAME_RATE = 40.0f;
    // The StartAnimation play mode that makes the piece hop.
    static constexpr int HOP = 2;

    // A piece without look or movers.
    RifPiece();
    // A prototype: a copy of the animation, stopped on frame 0.
    explicit RifPiece(const AnimationService& service);
    ~RifPiece() override;

    // Takes a fresh copy of the prototype's look, stopped.
    void SetPrototype(const RifPiece& prototype);

    // Replaces the mover by a new one with these values (Transporter).
    void StartMove(float startX, float startY, float endX, float endY, float alphaFrom, float alphaTo,
        float duration, int mode, float speedX, float speedY, float spin);
    // Play mode HOP makes the piece hop with the upward speed value; any
    // other plays the frames first .. last once (0) or looped (4) at the
    // frame rate.
    void StartAnimation(int firstFrame, int lastFrame, int playMode, float value, float frameRate);
    // Stops the animation on frame 0 and drops both movers.
    void StopAnimation();

    // Answers false only in the update in which the mover was found finished
    // and dropped.
    bool Update(float dt);
    // Draws the current frame: at (x, y) plus the mover's position (in the
    // field's coordinates) while it moves, faded by the mover's value.
    void Draw(int x, int y);

    // The mover's position (or the second mover's, or none) plus the drawing
    // offset.
    FPoint GetPosition() const;
    // The mover's vertical speed, or the resting piece speed.
    float GetFallSpeed() const;

    // An animation started by StartAnimation runs, or the piece hops.
    bool IsBusy() const { return _isAnimating || _secondMover; }
    bool IsAnimating() const { return _isAnimating; }
    bool HasMover() const { return static_cast<bool>(_mover); }
    bool HasSecondMover() const { return static_cast<bool>(_secondMover); }
    WeakPointer<Transporter> GetMover() const { return _mover; }
    WeakPointer<Transporter> GetSecondMover() const { return _secondMover; }
    // The piece's own animation (a copy of its prototype's), or null.
    WeakPointer<AnimationService> GetAnimation() const { return _animation; }

    // The start speed of a falling piece in units per second, one value for
    // the whole program (the game field's tuning sets it; 250 until then).
    static void SetPieceSpeed(float speed);
    static float GetPieceSpeed();

private:
    void StopOnFrameZero();

    HardPointer<Transporter> _mover;
    HardPointer<Transporter> _secondMover;
    HardPointer<AnimationService> _animation;
    float _offsetX = 0.0f;
    float _offsetY = 0.0f;
    bool _isAnimating = false;
};
