// Damaged sound files in the running game, on a copy of its data: a WAV
// whose header asks for a rate of a few hertz, and a file that is not RIFF
// WAVE whatever its name, is refused at load, named once, and the game plays
// on without it, as the menu music or as a button's sound.
#include "ProgramFixture.h"

#include "GeneratedSound.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace app_test {
namespace {

class SoundFilesProgramTest : public GameDataProgramTest {};

// A file put in place of a sound of the game, and the start of the reason
// its refusal gives.
struct SoundFile {
    std::string bytes;
    const char* reason;
};

GAME_PROGRAM_STARTS_PER_CASE(SoundFilesProgramTest, 5);

TEST_F(SoundFilesProgramTest, ASoundRefusedAtLoadIsNamedOnceAndTheGamePlaysOn)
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
    // The mixer's loader took the AIFF as AIFF, whatever its name, and its
    // converted size wrapped; the WAV reader took the file that begins with
    // "WAVE" at 1 Hz, for 180 MB at its first play.
    testing_support::WavHeader twoHertz;
    twoHertz.rate = 2;
    twoHertz.dataBytes = 24576;
    testing_support::WavHeader oneHertzShort = oneHertz;
    oneHertzShort.dataBytes = 512;
    const SoundFile oneHertzWav{testing_support::MakeWav(oneHertz), "The sound's rate of "};
    const SoundFile eightHertzWav{testing_support::MakeWav(eightHertz), "The sound's rate of "};
    const SoundFile aiff{testing_support::MakeAiff(twoHertz), "The file is not a RIFF WAVE sound"};
    const SoundFile waveOnly{testing_support::MakeWavWithoutRiff(oneHertzShort), "The file is not a RIFF WAVE sound"};
    const struct {
        const char* what;
        const SoundFile& menu;   // the music of the main screen
        const SoundFile& button; // the sound of a pressed button
    } cases[] = {
        {"1 Hz music, 8 Hz button", oneHertzWav, eightHertzWav},
        {"8 Hz music, 1 Hz button", eightHertzWav, oneHertzWav},
        {"AIFF music, WAVE-only button", aiff, waveOnly},
        {"WAVE-only music, AIFF button", waveOnly, aiff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("sound/menu.wav", c.menu.bytes);
        Write("sound/button_pressed.wav", c.button.bytes);
        // The Tank button, pressed and released over it, leads into the tank.
        ASSERT_EQ(RunEvents(TO_THE_TANK, mainScreen, 100), 0) << Log();
        const std::pair<const char*, const SoundFile*> files[] = {{"sound/menu.wav", &c.menu},
                                                                  {"sound/button_pressed.wav", &c.button}};
        for (const auto& [path, file] : files) {
            EXPECT_EQ(Count(path), 1) << path << "\n" << Log();
            EXPECT_TRUE(Logged(std::string("Error: Cannot load ") + path + "\n" + file->reason)) << Log();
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
