#pragma once

// The game's own field data (data/ of the repository) on the headless render
// device: the data folder linked into the test's folder, the resources,
// texts, templates and effects loaded as the start script loads them, the
// start script's functions defined, a new player made, the recording audio
// device standing in for the sound output. A headless player plays the
// levels of the game's level file.

#include "RecordingAudioDevice.h"
#include "ResourceTestSupport.h"

#include "Utilites/Point.h"
#include "controls/ControlContainer.h"
#include "controls/FrameControllers.h"
#include "gamefield/RifGameFieldControl.h"

#include <memory>
#include <string>
#include <vector>

namespace game_data_test {

// The classes whose code is still being written elsewhere; until the
// registry knows them the data test stands a plain receiver in for them, so
// that their elements load (see MissingClasses).
extern const char* const PENDING_CLASSES[3];

// The game's levels and chip sets, in file order.
std::vector<std::string> LevelIds();
std::vector<std::string> ChipSets();

// What a headless player reached on one level.
struct PlayResult {
    bool won = false;
    float playTime = 0.0f; // seconds of level time used
    int levelTime = 0;     // the level's time
    int levelMoney = 0;    // "Level money" of the booking
    int moves = 0;
};

class GameDataTest : public resource_test::ResourceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The field's screen as the start script shows it.
    HardPointer<ControlContainer> LoadFieldScreen();
    // The field of the loaded screen.
    static RifGameFieldControl& Field();
    // The player's bag of chip sets holds only this set.
    static void UseOnlyChipSet(const std::string& chips);
    // Plays the level with the seed: the field's frames at 1/60 s; whenever
    // the board rests, a bonus piece on it is swapped with a neighbour (it
    // goes off), else the move of the move search is played; until the level
    // is won and booked or lost.
    PlayResult Play(const std::string& level, unsigned seed);

    // One frame of 1/60 s: the frame controllers (the particle observer),
    // then the screen.
    void Step(ControlContainer& screen);
    static std::string Log();
    // The pending classes the registry did not know at set-up.
    static const std::vector<std::string>& MissingClasses();

    std::shared_ptr<sound_testing::RecordingAudioDevice::Record> _sound;
    std::vector<std::unique_ptr<Core::FrameController>> _controllers;
    // Whether the device pads textures to powers of two.
    bool _pow2Device = false;
};

} // namespace game_data_test
