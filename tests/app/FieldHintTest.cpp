// The field's hints in the running program: the game on a copy of its own
// data, a new player who presses Play and waits. On the first level the
// move help asks for the balloon "first" soon after the board has come in;
// the balloon is read back from screenshots the program takes of itself.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace app_test {

namespace {

// The balloon's frame and fill, as the field's pictures draw them.
const Rgb FRAME{250, 226, 150};
const Rgb FILL{14, 50, 90};
// The balloon's lower edge on the screen.
const int BALLOON_Y = 300;
// The frame's straight edges (between the round corners) are at least this
// long: the balloon is 320 units wide.
const int EDGE_RUN = 250;

// The longest run of frame-coloured pixels in the row, as (start, length).
std::pair<int, int> LongestFrameRun(const Shot& shot, int y)
{
    std::pair<int, int> best(0, 0);
    int start = 0;
    for (int x = 0; x <= shot.Width(); ++x) {
        if (x < shot.Width() && Near(shot.At(x, y), FRAME, 40)) {
            continue;
        }
        if (x - start > best.second) {
            best = std::make_pair(start, x - start);
        }
        start = x + 1;
    }
    return best;
}

// Where a balloon stands on the screen: its frame's lower and upper edges
// and the ends of their straight parts.
struct Balloon {
    int left = 0;
    int right = 0;
    int bottom = 0;
    int top = 0;
};

// The balloon standing on its lower edge at BALLOON_Y: its lower edge is the
// long frame-coloured row just above that line, its upper edge the next one
// above over the same columns. False when there is none.
bool FindBalloon(const Shot& shot, Balloon& balloon)
{
    for (int y = BALLOON_Y - 2; y <= BALLOON_Y + 6; ++y) {
        const std::pair<int, int> run = LongestFrameRun(shot, y);
        if (run.second < EDGE_RUN) {
            continue;
        }
        balloon.left = run.first;
        balloon.right = run.first + run.second;
        balloon.bottom = y;
        for (int up = y + 10; up < shot.Height(); ++up) {
            const std::pair<int, int> edge = LongestFrameRun(shot, up);
            if (edge.second >= EDGE_RUN && std::abs(edge.first - run.first) <= 8) {
                balloon.top = up;
                return true;
            }
        }
    }
    return false;
}

// The lines of white ink inside the balloon: for each, its lowest and
// highest row and the mean x of its ink.
struct InkLine {
    int low;
    int high;
    double centreX;
};

bool IsInk(const Rgb& pixel)
{
    return pixel.r > 200 && pixel.g > 200 && pixel.b > 200;
}

std::vector<InkLine> TextLines(const Shot& shot, const Balloon& balloon)
{
    const int margin = 6;
    std::vector<InkLine> lines;
    bool inLine = false;
    double sumX = 0.0;
    int count = 0;
    for (int y = balloon.top - margin; y >= balloon.bottom + margin; --y) {
        int rowCount = 0;
        double rowSumX = 0.0;
        for (int x = balloon.left + margin; x < balloon.right - margin; ++x) {
            if (IsInk(shot.At(x, y))) {
                ++rowCount;
                rowSumX += x;
            }
        }
        if (rowCount == 0) {
            inLine = false;
            continue;
        }
        if (!inLine) {
            lines.push_back(InkLine{y, y, 0.0});
            sumX = 0.0;
            count = 0;
            inLine = true;
        }
        sumX += rowSumX;
        count += rowCount;
        lines.back().low = y;
        lines.back().centreX = sumX / count;
    }
    return lines;
}

class FieldHintTest : public GameDataProgramTest {
protected:
    // The copy of the field screen gets a timer for the shots; the start
    // script switches the player's hints as given before it shows the field,
    // and then asks for a shot of the screen at each time (seconds after
    // the field came), "shot0.jpg", "shot1.jpg" ... in the data folder.
    void PrepareShots(bool hints, const std::vector<float>& times)
    {
        std::string screen = testing_support::ReadFile(_workFolder + "ui/field.xml");
        ASSERT_TRUE(AddShotsTimer(screen, "<KeyListeningControl>"));
        Write("ui/field.xml", screen);
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        script += "local showField = ShowField\n"
                  "function ShowField()\n"
                  "    CreateNewPlayer()\n"
                  "    PermanentStorage.SetLocalBool('Show game field hints', " +
                  std::string(hints ? "true" : "false") +
                  ")\n"
                  "    showField()\n";
        script += ShotsLater(times);
        script += "end\n"
                  + TAKE_SHOT_FUNCTION;
        Write("start.lua", script);
    }

    // The first level of the copy's level file replaced by the rows given.
    void UseFirstLevel(const std::string& rows)
    {
        std::string levels = testing_support::ReadFile(_workFolder + "QvLevels.xml");
        const std::size_t begin = levels.find("<Level id=\"01\"");
        const std::size_t end = levels.find("</Level>", begin);
        ASSERT_NE(end, std::string::npos) << levels;
        levels.replace(begin, end - begin, "<Level id=\"01\" time=\"90\" chips=\"01234\">" + rows);
        Write("QvLevels.xml", levels);
    }

    // Play pressed on the main screen, then the events given in frames after
    // the field came, at the tests' step; the run ends at the last frame.
    int Play(const std::vector<std::pair<int, std::string>>& events, int lastFrame)
    {
        const long fieldFrame = MainScreenFrame() + PLAY_RELEASE;
        std::string text = Int::ToString(static_cast<int>(fieldFrame - 2)) + " move 400 272\n" +
                           Int::ToString(static_cast<int>(fieldFrame - 1)) + " left-down\n" +
                           Int::ToString(static_cast<int>(fieldFrame)) + " left-up\n";
        for (const auto& [frame, event] : events) {
            text += Int::ToString(static_cast<int>(fieldFrame + frame)) + " " + event + "\n";
        }
        Write("events.txt", text);
        return Run({"--events", "events.txt", "--fixed-step", "0.02", "--seed", "5", "--frames",
            Int::ToString(static_cast<int>(fieldFrame + lastFrame))});
    }

    ::testing::AssertionResult LoadShot(int index, Shot& shot) const
    {
        const std::string name = "shot" + Int::ToString(index) + ".jpg";
        if (!shot.Load(_dataFolder + name)) {
            return ::testing::AssertionFailure() << name << " was not taken\n" << Log();
        }
        if (shot.Width() != 800 || shot.Height() != 600) {
            return ::testing::AssertionFailure() << name << " is " << shot.Width() << " x " << shot.Height();
        }
        return ::testing::AssertionSuccess();
    }

    // The release of the Play button, counted from the main screen.
    static const int PLAY_RELEASE = 12;
};

GAME_PROGRAM_STARTS_PER_CASE(FieldHintTest, 2);

TEST_F(FieldHintTest, TheFirstHintShowsItsTextInTheBalloonUntilAKey)
{
    // Shots 5 s after the field came (the board has come in and the player
    // has been idle) and 1.5 s after a key.
    PrepareShots(true, {5.0f, 7.5f});
    ASSERT_EQ(Play({{300, "key-down Space"}, {301, "key-up Space"}}, 420), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();

    Shot shot;
    ASSERT_TRUE(LoadShot(0, shot));
    Balloon balloon;
    ASSERT_TRUE(FindBalloon(shot, balloon)) << "the balloon stands on the line y = " << BALLOON_Y;
    // The fill where only water lies behind the balloon (right of the
    // board): the pieces behind its left part change with the random draws.
    EXPECT_TRUE(Near(shot.At(balloon.right - 20, balloon.bottom + 20), FILL, 12));
    // "Drag a piece onto its neighbour: three of a kind in a row vanish."
    // cut into two lines no wider than the balloon's text, centred in it.
    const std::vector<InkLine> lines = TextLines(shot, balloon);
    ASSERT_EQ(lines.size(), 2u);
    for (const InkLine& line : lines) {
        EXPECT_GE(line.high - line.low, 6) << "a line of the font's height";
        EXPECT_NEAR(line.centreX, (balloon.left + balloon.right) / 2.0, 12);
    }
    // The balloon's height is the text's plus 129 units.
    EXPECT_NEAR(balloon.top - balloon.bottom, 129 + (lines[0].high - lines[1].high), 6);

    Shot after;
    ASSERT_TRUE(LoadShot(1, after));
    Balloon gone;
    EXPECT_FALSE(FindBalloon(after, gone)) << "a key hides the balloon";
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredValue(storage, false, "first_hint"), "true") << storage;
}

TEST_F(FieldHintTest, WithTheHintsSwitchedOffNoBalloonShows)
{
    PrepareShots(false, {5.0f});
    ASSERT_EQ(Play({}, 300), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    Shot shot;
    ASSERT_TRUE(LoadShot(0, shot));
    Balloon balloon;
    EXPECT_FALSE(FindBalloon(shot, balloon));
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_NE(StoredValue(storage, false, "first_hint"), "true") << storage;
    EXPECT_EQ(StoredValue(storage, false, "Show game field hints"), "false") << storage;
}

// The top of the level timer's filling (the tube at the right of the
// field), which sinks while the clock runs.
int TimerFillTop(const Shot& shot)
{
    for (int y = 560; y > 40; --y) {
        if (shot.At(755, y).g > 150) {
            return y;
        }
    }
    return 0;
}

// The first balloon keeps to the side where it covers less of the board; a
// click anywhere closes it and does nothing else, and the field goes on: the
// next click is the level's first press, which starts the clock.
TEST_F(FieldHintTest, OneClickClosesTheBalloonBesideTheBoardAndTheClockRunsAgain)
{
    PrepareShots(true, {5.0f, 7.5f, 13.0f});
    // The board's first column, second row from the top (the board of level
    // 01, 7 x 6, is centred on (376, 290)): under the balloon when it stood
    // left of the cells.
    const std::string cell = "move 262 253";
    ASSERT_EQ(Play({{300, cell}, {325, "left-down"}, {326, "left-up"}, {420, "left-down"}, {421, "left-up"}}, 700), 0);
    const std::string log = Log();
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;

    Shot up, closed, later;
    ASSERT_TRUE(LoadShot(0, up));
    ASSERT_TRUE(LoadShot(1, closed));
    ASSERT_TRUE(LoadShot(2, later));
    Balloon balloon;
    ASSERT_TRUE(FindBalloon(up, balloon));
    const int boardLeft = 376 - 7 * 38 / 2, boardRight = boardLeft + 7 * 38;
    const int covered = std::max(0, std::min(balloon.right, boardRight) - std::max(balloon.left, boardLeft));
    EXPECT_LT(covered, 3 * 38) << "the balloon from " << balloon.left << " to " << balloon.right;
    EXPECT_GT(balloon.left, 262) << "the first column stays free";
    Balloon gone;
    EXPECT_FALSE(FindBalloon(closed, gone)) << "one click closed the balloon";
    EXPECT_EQ(TimerFillTop(closed), TimerFillTop(up)) << "the closing click was no first press";
    EXPECT_LT(TimerFillTop(later), TimerFillTop(closed) - 10) << "the clock runs after the next click";
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredField(storage).find("levelTimeCounter=\"9.000000e+01"), std::string::npos) << StoredField(storage);
}

// Where the balloon fits on both sides of the move it explains, it takes the
// side where it covers fewer of the board's columns. The first level here
// has cells in its fifth column only (centred on x 414), preset in colours
// whose every move lies in that column: the balloon right of the move (from
// x 464) covers 45 units of the board (x 243 to 509), left of it (up to
// x 334) 91.
TEST_F(FieldHintTest, WhereBothSidesFitTheBalloonTakesTheOneThatCoversLess)
{
    UseFirstLevel("<Line>0000A00</Line><Line>0000a00</Line><Line>0000d00</Line>"
                  "<Line>0000d00</Line><Line>0000a00</Line><Line>0000a00</Line>"
                  "<Chip>0000100</Chip><Chip>0000200</Chip><Chip>0000100</Chip>"
                  "<Chip>0000100</Chip><Chip>0000200</Chip><Chip>0000200</Chip>");
    PrepareShots(true, {5.0f});
    ASSERT_EQ(Play({}, 300), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();

    Shot shot;
    ASSERT_TRUE(LoadShot(0, shot));
    Balloon balloon;
    ASSERT_TRUE(FindBalloon(shot, balloon));
    EXPECT_GT(balloon.left, 414) << "the balloon from " << balloon.left << " to " << balloon.right;
}

} // namespace

} // namespace app_test
