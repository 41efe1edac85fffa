#pragma once

#include <string>

namespace testing_support {

// A mono 16-bit PCM WAV file holding a 440 Hz sine tone.
std::string MakeWav(double seconds, int rate = 22050);

} // namespace testing_support
