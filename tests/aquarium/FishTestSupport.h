#pragma once

// Fish under test: the aquarium fixture with two fish kinds of its own,
// "guppy" (one side animation, red body, mouse action "run_away") and
// "tetra" (two side animations, green body, a school, mouse action
// "look"), their frame animations (48 x 24 frames: a solid body with a
// transparent margin and a tail that moves from frame to frame), a
// shadow, the landing net, the wish clouds, small particle effects of the
// names the fish start, and a "fish.s" script. The depth slots are freed
// and the generator seeded before each test.

#include "AquariumTestSupport.h"

#include "aquarium/FishControl.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace aquarium_test {

const Rgb GUPPY_BODY{220, 40, 40};
const Rgb TETRA_BODY{40, 200, 60};
const int FRAME_WIDTH = 48;
const int FRAME_HEIGHT = 24;
// The body's rectangle inside a frame (from the frame's top left).
const int BODY_LEFT = 8;
const int BODY_TOP = 6;
const int BODY_WIDTH = 32;
const int BODY_HEIGHT = 12;

// The element of a new fish (no saved state).
std::string NewFishXml(const std::string& kind);
// The element of a restored fish standing at (x, y, z) with a leg from
// (x - leg, y) to (x + leg, y) at that depth (a negative leg goes left).
std::string RestoredFishXml(const std::string& kind, float x, float y, int z, int stateId = 0,
    const std::string& extraStateAttributes = "", float leg = 100.0f);

// How many pixels of the screen drawn last pass the test.
int CountScreenPixels(const std::function<bool(const Rgb&)>& test);

class FishTest : public AquariumTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The kind template; "fishInfo" attributes replaced, added or (an empty
    // value) removed by infoChanges.
    void RegisterKind(const std::string& kind, const std::map<std::string, std::string>& infoChanges = {});
    void WriteScript(const std::string& lines);

    // A tank of the fixture's shape holding the content.
    HardPointer<ZOrderControl> MakeFishTank(const std::string& content);
    // The tank's fish in client order.
    static std::vector<HardPointer<FishControl>> Fish(const ZOrderControl& tank);
    // Frames of dt: the tank and the running particle effects updated, the
    // tank drawn.
    void FishFrames(ZOrderControl& tank, int count, float dt = 1.0f / 60.0f, bool draw = true);
    // A mouse move to the point, through the tank.
    void MoveMouse(ZOrderControl& tank, int x, int y);
    // The screen point of an opaque body pixel of the fish as last drawn, or
    // (-1, -1).
    Point FindBodyPixel(FishControl& fish);

private:
    void WriteFishPictures();
    void LoadFishResources();
    void LoadFishEffects();
};

} // namespace aquarium_test
