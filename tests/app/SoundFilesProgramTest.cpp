// Damaged sound files in the running game, on a copy of its data: a WAV
// whose header asks for a rate of a few hertz is refused at load, named
// once, and the game plays on without it, as the menu music or as a button's
// sound.
#include "ProgramFixture.h"

#include "GeneratedSound.h"

#include <gtest/gtest.h>

#include <string>

namespace app_test {
namespace {

class SoundFilesProgramTest : public GameDataProgramTest {};

GAME_PROGRAM_STARTS_PER_CASE(SoundFilesProgramTest, 3);

TEST_F(SoundFilesProgramTest, ASoundOfAFewHertzIsNamedOnceAndTheGamePlaysOn)
{
    const long mainScreen = MainScreenFrame();
    // Converted at their first play, the first would take 1.4 GB, the
    // second crashed the converter.
    testing_support::WavHeader oneHertz;
    oneHertz.rate = 1;
    testing_support::WavHeader eightHertz;
    eightHertz.rate = 8;
    eightHertz.channels = 2;
    eightHertz.dataBytes = 150000;
    const struct {
        const char* what;
        testing_support::WavHeader menu;   // the music of the main screen
        testing_support::WavHeader button; // the sound of a pressed button
    } cases[] = {
        {"1 Hz music, 8 Hz button", oneHertz, eightHertz},
        {"8 Hz music, 1 Hz button", eightHertz, oneHertz},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("sound/menu.wav", testing_support::MakeWav(c.menu));
        Write("sound/button_pressed.wav", testing_support::MakeWav(c.button));
        // The Tank button, pressed and released over it, leads into the tank.
        ASSERT_EQ(RunEvents(TO_THE_TANK, mainScreen, 100), 0) << Log();
        for (const char* path : {"sound/menu.wav", "sound/button_pressed.wav"}) {
            EXPECT_EQ(Count(path), 1) << path << "\n" << Log();
            EXPECT_TRUE(Logged(std::string("Error: Cannot load ") + path + "\nThe sound's rate of ")) << Log();
        }
        // Their reports are all: asking for the music or the sound later
        // reports nothing more.
        EXPECT_EQ(ErrorEntries(Log()).size(), 2u) << Log();
        // The tank came after the click, its fishes chosen.
        EXPECT_TRUE(Logged("Background fishes: ")) << Log();
        EXPECT_TRUE(Logged("Application shutdown!")) << Log();
    }
}

} // namespace
} // namespace app_test
