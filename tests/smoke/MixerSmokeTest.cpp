// SDL2_mixer on SDL's dummy output: a WAV generated in memory becomes a
// chunk, plays on a channel and ends by itself.
#include "GeneratedSound.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace {

using testing_support::MakeWav;

TEST(MixerSmokeTest, GeneratedWavPlaysOnTheOutput)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    EXPECT_EQ(Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG, MIX_INIT_OGG) << "music tracks need the OGG decoder";

    const std::string wav = MakeWav(0.25, 22050);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // Resampled to 44100 Hz stereo 16-bit: four times the bytes per second.
    EXPECT_NEAR(chunk->alen, 0.25 * 44100 * 4, 64);

    const int channel = Mix_PlayChannel(-1, chunk, 0);
    ASSERT_GE(channel, 0) << Mix_GetError();
    EXPECT_TRUE(Mix_Playing(channel));
    // The dummy output consumes samples in real time, never faster: the
    // quarter second ends, and not before most of it has passed.
    const Uint32 start = SDL_GetTicks();
    EXPECT_TRUE(testing_support::WaitFor([channel] { return Mix_Playing(channel) == 0; }));
    EXPECT_GE(SDL_GetTicks() - start, 150u) << "it played for about its length";

    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
