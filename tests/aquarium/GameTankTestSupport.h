#pragma once

// The game's own tank screen, read from the game's data folder (linked into
// the test's folder) as the start script loads it, for a new player: the
// game's tank, fish and field-independent resources, templates and effects.

#include "AquariumTestSupport.h"

#include "controls/ControlContainer.h"

namespace aquarium_test {

class GameTankTest : public AquariumTest {
protected:
    void SetUp() override;

    // The tank screen "ui/tank.xml"; its tank is "Aquarium bottom". The
    // controls of the modules above the tank stand in as inert controls.
    HardPointer<ControlContainer> LoadScreen();
    // Frames of dt: the screen and the running particle effects updated, the
    // screen drawn every drawEvery frames.
    void RunScreen(ControlContainer& screen, int frames, float dt = 0.05f, int drawEvery = 1);
};

} // namespace aquarium_test
