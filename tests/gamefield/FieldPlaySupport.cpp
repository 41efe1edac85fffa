/*
 * Plays a field frame by frame the way the application runs it, for tests that need whole games.
 * Each Step updates the particle observer, then the field, then the reminder control built in
 * SetUp. Begin runs the start sequence and ends the timer's rising; AtRest and PlayToRest wait for
 * a still board; Swap selects one cell and starts the swap towards another. PlayCascadeGame builds
 * a seeded board and alternates rests with swaps chosen among the oracle's moves. At each rest,
 * CheckRest records any fault in the game's report. Every loop is bounded by a frame budget, so a
 * board that never settles ends the game instead of hanging the test.
 */
#include "FieldPlaySupport.h"

#include "Utilites/Random.h"
#include "controls/EffectObserver.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

#include <iterator>
#include <set>

namespace field_test {

namespace {

// Sixty seconds at FRAME (1/60 s): the frame budget for each wait on the board.
const int MINUTE_OF_FRAMES = 3600;
// Seconds the board must have been stable to count as at rest, 12 frames at FRAME.
const float STILL_TIME = 0.2f;

} // namespace

// Each chip is drawn again until it would not complete a run of three with the two chips to its
// left or the two above it. Only rows and chips already placed are looked at, so no earlier chip
// changes. Seeding first makes the board depend only on seed.
std::vector<std::string> SeededRows(int width, int height, int seed)
{
    std::vector<std::string> rows;
    Math::SeedRandom(static_cast<unsigned>(seed));
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            char c;
            do {
                c = static_cast<char>('a' + Math::random(0, 5));
            } while ((x >= 2 && row[x - 1] == c && row[x - 2] == c) ||
                     (y >= 2 && rows[y - 1][x] == c && rows[y - 2][x] == c));
            row += c;
        }
        rows.push_back(row);
    }
    // The top row turns into digits, a to 1 and on up to f as 6. This happens after the run check,
    // since that check compares letters. height must be at least 1.
    for (char& c : rows[0]) {
        c = static_cast<char>(c - 'a' + '1');
    }
    return rows;
}

void FieldPlayTest::SetUp()
{
    FieldTest::SetUp();
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText(
        "reminder.xml", "<ReminderControl><messageReceiver name=\"fieldReminder\"/></ReminderControl>");
    // The reminder is built with an empty parent pointer, from markup that names its message
    // receiver fieldReminder.
    _reminder = HardPointer<ReminderControl>(new ReminderControl(WeakPointer<Control>(), document->GetRoot()));
}

void FieldPlayTest::TearDown()
{
    _reminder = nullptr;
    FieldTest::TearDown();
}

void FieldPlayTest::Step(RifGameFieldControl& field, float dt)
{
    Core::EffectObserver::Instance().Update(dt);
    field.Update(dt);
    _reminder->Update(dt);
}

void FieldPlayTest::Begin(RifGameFieldControl& field)
{
    // Up to 1200 frames, 20 s at FRAME, for the start sequence; the ASSERT ends Begin if the level
    // never started.
    for (int frame = 0; frame < 1200 && !field.IsLevelStarted(); ++frame) {
        Step(field);
    }
    ASSERT_TRUE(field.IsLevelStarted());
    field.EndTimerRising();
}

bool FieldPlayTest::AtRest(const RifGameFieldControl& field) const
{
    return !IsAnythingMoving(field) && field.GetExplosions().empty() && field.GetSelection().empty() &&
           !field.HasFedEmptyCell() && field.GetStableTime() > STILL_TIME;
}

bool FieldPlayTest::PlayToRest(RifGameFieldControl& field)
{
    for (int frame = 0; frame < MINUTE_OF_FRAMES; ++frame) {
        Step(field);
        if (AtRest(field)) {
            return true;
        }
    }
    return false;
}

bool FieldPlayTest::Swap(RifGameFieldControl& field, const Point& a, const Point& b)
{
    if (!field.SelectCell(a.x, a.y)) {
        return false;
    }
    field.StartSwap(b.x, b.y);
    // A started swap leaves the pair of cells as the selection; a single selected cell means b was
    // not taken as a partner.
    return field.GetSelection().size() == 2;
}

HardPointer<RifGameFieldControl> FieldPlayTest::PlayToWin()
{
    // Swapping (3, 0) with (2, 0) turns "aaba" into "aaab", a run of three over the three cells
    // painted 1110.
    HardPointer<RifGameFieldControl> field = MakeBoard({"aaba", "cdef", "defc"}, {"1110"});
    Begin(*field);
    EXPECT_TRUE(Swap(*field, Point(3, 0), Point(2, 0)));
    for (int frame = 0; frame < 1200 && !field->HasResultTimer(); ++frame) {
        Step(*field);
    }
    EXPECT_TRUE(field->HasResultTimer());
    return field;
}

void FieldPlayTest::CheckRest(RifGameFieldControl& field, const std::string& where, CascadeGame& game)
{
    if (HasRunOfThree(field)) {
        game.faults.push_back(where + ": a run of three stands\n" + Picture(field));
    }
    if (field.HasFedEmptyCell()) {
        game.faults.push_back(where + ": a fed cell is empty\n" + Picture(field));
    }
    for (int x = 0; x < field.GetSizeX(); ++x) {
        for (int y = 0; y < field.GetSizeY(); ++y) {
            if (field.GetCell(x, y).HasPiece() &&
                (field.GetPiece(x, y)->GetPosition().x != 0.0f || field.GetPiece(x, y)->GetPosition().y != 0.0f)) {
                game.faults.push_back(where + ": a piece is off its cell\n" + Picture(field));
                // One piece off its cell is enough: the check stops at the first, so a rest yields
                // at most one fault of this kind.
                return;
            }
        }
    }
}

CascadeGame FieldPlayTest::PlayCascadeGame(int seed, int width, int height, int swaps)
{
    CascadeGame game;
    std::vector<std::string> rows = SeededRows(width, height, seed);
    // Relaxed mode is set before the board is built, so the level is made without its timer.
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    HardPointer<RifGameFieldControl> field =
        MakeBoard(rows, std::vector<std::string>(static_cast<std::size_t>(height), std::string(width, '2')));
    Begin(*field);
    // Reseeded after the board is built, so the sequence of chosen moves depends only on seed.
    Math::SeedRandom(static_cast<unsigned>(100 + seed));
    for (int swap = 0; swap < swaps && field->GetAllPaints() > 0; ++swap) {
        std::string where = "seed " + std::to_string(seed) + " swap " + std::to_string(swap);
        for (int frame = 0; frame < MINUTE_OF_FRAMES && !(AtRest(*field) && !field->IsReshuffling()); ++frame) {
            Step(*field);
            ++game.frames;
        }
        if (!AtRest(*field) || field->IsReshuffling()) {
            game.faults.push_back(where + ": the board never rests\n" + Picture(*field));
            break;
        }
        CheckRest(*field, where, game);
        // A move is a pair of (x, y) pairs; the set's fixed order makes a choice by index
        // repeatable.
        std::set<Move> moves = OracleMoves(*field);
        if (moves.empty()) {
            break;
        }
        std::set<Move>::const_iterator move = moves.begin();
        std::advance(move, Math::random(0, static_cast<int>(moves.size())));
        float scoreBefore = static_cast<float>(field->GetScoreCounter().GetRealScore());
        if (!Swap(*field, Point(move->first.first, move->first.second),
                Point(move->second.first, move->second.second))) {
            game.faults.push_back(where + ": the oracle's move is refused\n" + Picture(*field));
            break;
        }
        ++game.swaps;
        int passes = 0;
        int lastScore = static_cast<int>(scoreBefore);
        for (int frame = 0; frame < MINUTE_OF_FRAMES && !(AtRest(*field) && !field->IsReshuffling()); ++frame) {
            Step(*field);
            ++game.frames;
            int score = field->GetScoreCounter().GetRealScore();
            // Counts the frames in which the score changed. A score that rises in frames 10 and 40
            // after the swap gives passes 2, and the swap counts as a cascade.
            passes += score != lastScore ? 1 : 0;
            lastScore = score;
        }
        game.cascades += passes > 1 ? 1 : 0;
    }
    // A last wait after the swaps. Its rest is checked like the others, but a board that never
    // settles here adds no fault.
    if (PlayToRest(*field)) {
        CheckRest(*field, "seed " + std::to_string(seed) + " at the end", game);
    }
    game.won = field->GetAllPaints() <= 0;
    return game;
}

} // namespace field_test
