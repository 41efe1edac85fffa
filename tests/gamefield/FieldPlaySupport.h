#pragma once

// Levels played frame by frame as the application runs them: the particle
// observer, then the field, then the reminder control "fieldReminder" beside
// it; seeded games of swaps chosen among the oracle's moves, checked
// whenever the board rests.

#include "FieldTestSupport.h"

#include "widgets/ReminderControl.h"

#include <string>
#include <vector>

namespace field_test {

const float FRAME = 1.0f / 60.0f;

// A board of chips "a" .. "f" without a run of three, the top row born
// (digits): new pieces come in there.
std::vector<std::string> SeededRows(int width, int height, int seed);

// What one seeded game did and what it found wrong.
struct CascadeGame {
    int swaps = 0;
    // Swaps whose score rose in more than one frame: refills made new runs
    // or blasts spread.
    int cascades = 0;
    int frames = 0;
    bool won = false;
    std::vector<std::string> faults;
};

class FieldPlayTest : public FieldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the effects, the field and the reminder.
    void Step(RifGameFieldControl& field, float dt = FRAME);
    // The start sequence run through and the first press taken.
    void Begin(RifGameFieldControl& field);
    // Nothing moves, explodes or waits to be fed, no swap is pending, and
    // the board has been still for a while.
    bool AtRest(const RifGameFieldControl& field) const;
    // Frames until the board rests; false after a minute of play.
    bool PlayToRest(RifGameFieldControl& field);
    // The player's press on a and drag to b; whether the swap started.
    bool Swap(RifGameFieldControl& field, const Point& a, const Point& b);

    // A level of three silver cells won by its one swap, played until the
    // money is booked and the result screen's darkening is set.
    HardPointer<RifGameFieldControl> PlayToWin();

    // A width x height game on a golden board (relaxed: no timer): up to
    // swaps moves chosen at random among the oracle's, each played to rest;
    // at every rest no run of three may stand, no fed empty cell be left
    // and every piece sit on its cell.
    CascadeGame PlayCascadeGame(int seed, int width, int height, int swaps);

    HardPointer<ReminderControl> _reminder;

private:
    void CheckRest(RifGameFieldControl& field, const std::string& where, CascadeGame& game);
};

} // namespace field_test
