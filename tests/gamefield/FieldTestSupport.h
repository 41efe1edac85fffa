#pragma once

// The game field on the headless render device: a folder of its own as the
// current folder holding the fixture files (levels, chip sets, "ini.xml",
// "GameplayCost.xml", the field's element) and generated pictures, a loaded
// storage whose player "Tester" plays the background "sea", the resources
// of the field (a 72-frame chip sheet for every chip kind, the bonus and
// flare animations, the textures), the strings and the three level-time
// script functions.

#include "RecordingAudioDevice.h"
#include "ResourceTestSupport.h"

#include "Utilites/Point.h"
#include "controls/MessageReceiver.h"
#include "gamefield/RifGameFieldControl.h"
#include "xml/XmlDocumentRead.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace field_test {

// A move as the oracle sees it: the two swapped cells (column, row), the
// smaller first.
using Move = std::pair<std::pair<int, int>, std::pair<int, int>>;
std::set<Move> OracleMoves(RifGameFieldControl& field);
Move MakeMove(const Point& a, const Point& b);

// The colours of the board, row by row ("." no cell, "_" empty, letters for
// chips "a" = 0, digits for bonus kinds), for failure messages.
std::string Picture(const RifGameFieldControl& field);

// The fixture effect that each running effect of the list copies, in list
// order; "" for an effect without particles (an unknown name).
std::vector<std::string> EffectNames(const EffectList& list);

// Whether some run of three chips of one colour stands on the board.
bool HasRunOfThree(const RifGameFieldControl& field);

// A receiver of the messages the field sends, recording them in order.
class Recorder : public MessageReceiver {
public:
    explicit Recorder(const std::string& name) : MessageReceiver(name) {}
    void AcceptMessage(const std::string& message) override { received.push_back(message); }
    std::vector<std::string> received;
};

class FieldTest : public resource_test::ResourceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the test's folder (the current folder).
    std::string Read(const std::string& name) const;
    // "QvLevels.xml" with these levels.
    void WriteLevels(const std::string& levels);
    // The field built from the fixture element (or the given text), which
    // loads the player's level.
    HardPointer<RifGameFieldControl> MakeField();
    HardPointer<RifGameFieldControl> MakeField(const std::string& elementText);
    // Loads the level.
    void Load(RifGameFieldControl& field, const std::string& level);
    // A field playing a board drawn row by row: "." no cell, "_" an empty
    // cell, "*" an empty born cell, "a" .. "f" chips of colours 0 .. 5,
    // "A" .. "F" the same under one lock, "1" .. "6" the same in born cells.
    // The chip set has six colours; the cells are exactly as drawn (no
    // reshuffle), no piece moves, whatever game the profile held. paints:
    // the cells' paint by digit ("0" none, "1" silver, "2" golden), row by
    // row; missing rows are unpainted.
    HardPointer<RifGameFieldControl> MakeBoard(const std::vector<std::string>& rows,
        const std::vector<std::string>& paints = {});
    // The same cells on a field of that board's size.
    static void Arrange(RifGameFieldControl& field, const std::vector<std::string>& rows);

    // One frame of the pieces as the field's update runs them: speeds kept
    // in the cells, the pieces advanced, landed pieces hop. Answers whether
    // some mover finished in this frame.
    bool StepPieces(RifGameFieldControl& field, float dt);
    // Frames of 1/60 s with a settle pass after every frame in which a mover
    // finished, until nothing moves; false when that takes over a minute.
    bool SettleFully(RifGameFieldControl& field);
    bool IsAnythingMoving(const RifGameFieldControl& field) const;

    // The sound system on a recording output with every sample of the field
    // loaded (until the end of the test); the samples played since, by
    // name, in order.
    void RecordSounds();
    std::vector<std::string> PlayedSamples() const;
    int CountPlayed(const std::string& name) const;
    // The channels that sound the sample now.
    int CountSounding(const std::string& name) const;
    void ForgetPlayedSamples();

private:
    std::shared_ptr<sound_testing::RecordingAudioDevice::Record> _sound;
    void WritePictures();
    void LoadFieldResources();
};

} // namespace field_test
