#pragma once

class FishWay;

// Draws the body of a fish (a tank fish or a school follower) at the
// origin of the current transform: the frame of the swim cycle, or of the
// turn, or of a roll on a long leg, pitched with the leg, shaken by the
// sway, mirrored for the direction it swims and scaled by its size. The
// frame drawn becomes the fish's current frame.
class FishBodyDraw {
public:
    static void Draw(FishWay& way);

private:
    // The phase of the frame to draw, switching the roll animations.
    static float ChoosePhase(FishWay& way);
    static void ChooseTwoSideRoll(FishWay& way, int cycle, int cycles, float& phase);
    static void ChooseFourSideRoll(FishWay& way, int cycle);
};
