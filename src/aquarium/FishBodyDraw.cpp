/*
 * Draws one fish body frame using state the way object carries between frames. Draw first calls
 * ChoosePhase, which writes the turn and roll state back into the way (_phase, _drawnCycle,
 * _rollStart, _rotateFaza). ChoosePhase can also switch the side animation, and it does so before
 * the texture for that phase is fetched. Draw then builds the shake, angle, mirror, drift and size
 * transform around the fish's origin. The frame drawn is stored on the way.
 */
#include "aquarium/FishBodyDraw.h"

#include "Utilites/Vec3.h"
#include "aquarium/FishWay.h"
#include "render/RenderDevice.h"

void FishBodyDraw::Draw(FishWay& way)
{
    way._drawnPitch = way.GetPitchAngle(-1.0f);
    // The phase is chosen before the texture is fetched, so a roll animation switched by
    // ChoosePhase already applies to this frame.
    UsingPointer<Render::Texture> frame = way.GetTexture(ChoosePhase(way));

    // The transforms apply in this order: shake, body angle about z, mirror, turn drift, then
    // size. The push/pop pair leaves the caller's matrix as it was.
    Render::device.PushMatrix();
    FPoint shake = way.GetShake();
    Render::device.Translate(shake.x, shake.y, 0.0f);
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), way.GetBodyAngle());
    if (way.IsBodyMirrored()) {
        // A half turn about the y axis flips the frame for a fish swimming the other way.
        Render::device.Rotate(Vec3(0.0f, 1.0f, 0.0f), 180.0f);
    }
    if (way.IsTurning()) {
        Render::device.Translate(-way._turnDrift, 0.0f, 0.0f);
    }
    // Scaling z by zero flattens the frame into the screen plane.
    Render::device.Scale3(way._fishSize, way._fishSize, 0.0f);
    if (frame) {
        Rect r = frame->GetRectangle();
        // The frame is centred on the origin. For example, a 128x64 frame is drawn from (-64,
        // -32).
        frame->Draw(-static_cast<float>(r.width) / 2.0f, -static_cast<float>(r.height) / 2.0f);
    }
    Render::device.PopMatrix();
    // The frame is stored even when it is empty.
    way._frame = frame;
}

float FishBodyDraw::ChoosePhase(FishWay& way)
{
    // While turning, the turn progress is the phase. _rollStart lets the next long leg begin a
    // roll.
    if (way.IsTurning()) {
        way._startPhase = 0.0f;
        way._phase = way.GetTurnProgress();
        way._rollStart = true;
        return way._phase;
    }
    int cycle = 0;
    int cycles = 0;
    // GetStepProgress fills in the current swim cycle and the number of cycles in the leg.
    float phase = way.GetStepProgress(cycle, cycles);
    if (way._stayTimer) {
        float p = way._stayTimer->GetFlareProgress();
        // The stay timer pushes the phase on. With _sinkStart 0.8, p 0.4 adds 5*0.4 = 2, and p 0.9
        // adds 10*0.1 + 4 = 5.
        phase += p < way._sinkStart ? 5.0f * p : 10.0f * (p - way._sinkStart) + 4.0f;
    }
    way._drawnCycle = cycle;
    way._phase = phase;
    // Rolls are chosen only on legs that do not stop at their end.
    if (!way._stopAtEnd) {
        if (way.GetSideAnimationCount() == 2) {
            ChooseTwoSideRoll(way, cycle, cycles, phase);
        } else if (way.GetSideAnimationCount() == 4) {
            ChooseFourSideRoll(way, cycle);
        }
    }
    return phase;
}

// One roll animation spanning the first two swim cycles of a long leg.
void FishBodyDraw::ChooseTwoSideRoll(FishWay& way, int cycle, int cycles, float& phase)
{
    bool early = cycle == 0 || cycle == 1;
    // The roll starts only on legs of more than two cycles, in cycle 0 or 1, once per turn,
    // because it consumes _rollStart.
    if (cycles > 2 && early && way._rotateFaza == 0 && way._rollStart) {
        way.SetAnimation("side_swim_1");
        way._rollStart = false;
        way._rotateFaza = 1;
    } else if (!early && way._rotateFaza != 0) {
        way.SetAnimation("side_swim");
        way._rotateFaza = 0;
    }
    if (early && way._rotateFaza != 0) {
        // One roll animation spans two cycles. For example, cycle 1 at phase 0.5 becomes (1 + 0.5)
        // / 2 = 0.75.
        phase = (static_cast<float>(cycle) + phase) / 2.0f;
    }
}

// Three roll animations in turn over a leg: into the roll, through it and
// out of it at the end.
void FishBodyDraw::ChooseFourSideRoll(FishWay& way, int cycle)
{
    // The leg length comes from the way's own _cycles, not from the cycle count ChoosePhase read.
    int m = way._cycles;
    int& roll = way._rotateFaza;
    // The branches are tested from the end of the leg backwards. With m = 3, cycle 1 equals m-2,
    // so the roll goes 1 to 3 and side_swim_2 is skipped. With m = 5, the roll runs 1, 2, 3 and
    // ends at cycle 4.
    if (roll == 3 && cycle == m - 1 && m > 2) {
        way.SetAnimation("side_swim");
        roll = 0;
    } else if ((roll == 1 || roll == 2) && cycle == m - 2 && m > 2) {
        way.SetAnimation("side_swim_3");
        roll = 3;
    } else if (roll == 1 && cycle == 1 && m >= 4) {
        way.SetAnimation("side_swim_2");
        roll = 2;
    } else if (roll == 0 && cycle == 0 && m > 2) {
        way.SetAnimation("side_swim_1");
        roll = 1;
    }
}
