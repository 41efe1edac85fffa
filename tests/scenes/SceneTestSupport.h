#pragma once

// Scenes under test: the effects fixture with its render device, the
// resource sections and the scene classes registered, the sound system over
// a recording device, and the test's folder holding small pictures
// ("white" 8 x 8, "red" 16 x 16 with a green left half, five flat mouth frames
// "mouth" of reds MOUTH_RED), block fonts ("arial", "loading", "Sub", "Big")
// with glyphs 8 units wide, the track "voice" (1 s), the sample "speech" and
// the scene text "caption".
#include "EffectsTestSupport.h"
#include "RecordingAudioDevice.h"
#include "RunBounded.h"
#include "scenes/MoviePlayerControl.h"
#include "scenes/MoviesControl.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scenes_test {

using texture_test::Rgb;

extern const int MOUTH_RED[5];

// A track's keys: (t, value, linear, const).
struct Key {
    int t;
    float value;
    bool linear = false;
    bool isConst = false;
};

// An object element of a scene file. The tracks not given hold still: x, y,
// centre and angle 0, zooms, alpha and colours 1.
struct ObjectSetup {
    std::string kind = "picture";
    std::string id = "object";
    std::string attributes; // extra attributes, e.g. resId="white"
    std::map<std::string, std::vector<Key>> tracks;
    std::vector<std::pair<int, std::string>> triggers; // frame, command
    std::string extra; // further child elements as text
};

std::string ObjectXml(const ObjectSetup& desc);
// A "movie" element: the scene rectangle is the whole screen.
std::string MovieXml(float duration, int frameCount, const std::vector<ObjectSetup>& objects,
    const std::string& attributes = "");

// A script that escapes its limits fails the run instead of holding it.
using testing_support::RunBounded;

class SceneTest : public effects_test::EffectsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A player ("Player") that has read the scene.
    HardPointer<MoviePlayerControl> MakePlayer(const std::string& movie, const std::string& clip = "");
    // A scene list control ("Movies") posting "done" to "Ends".
    HardPointer<MoviesControl> MakeMovies();
    // One frame over black: the control drawn, then its pixels readable.
    void DrawFrame(Control& control);
    // Updates of dt, each followed by the posted messages' delivery.
    void Run(Control& control, int count, float dt);

    std::shared_ptr<sound_testing::RecordingAudioDevice::Record> _sound;
    std::vector<HardPointer<XmlDocumentRead>> _documents;
};

} // namespace scenes_test
