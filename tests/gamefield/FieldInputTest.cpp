// The player's hand on a fixture board: mouse events go through the root
// container as the window sends them, and the field's selection, swap and
// board are read back.
#include "FieldTestSupport.h"

#include "controls/ControlContainer.h"
#include "controls/Message.h"
#include "gamefield/GameTimeCounter.h"
#include "platform/VirtualKeys.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

// No run stands; every chip can be swapped with its right neighbour.
const std::vector<std::string> ROWS = {"abcab", "cabca", "bcabc", "abcab"};
const std::vector<std::string> PAINTS = {"11111"};

// The board is reached only through the root ControlContainer, so every press, move and key takes
// the same route as the window's events.
class FieldInputTest : public FieldTest {
protected:
    void TearDown() override
    {
        // The screen holds the field as its root control and is released before the base fixture's
        // teardown runs; Field() must not be called after this.
        _screen = nullptr;
        FieldTest::TearDown();
    }

    // The field of the fixture board as the root of a screen; the start
    // sequence runs through unless asked not to.
    RifGameFieldControl& OpenScreen(bool started = true)
    {
        // The field MakeBoard returns is not kept. The field under test is the one the container
        // builds from field.xml wrapped in a ControlContainer element, and Arrange then lays ROWS
        // onto it.
        MakeBoard(ROWS, PAINTS);
        HardPointer<XmlDocumentRead> document =
            XmlDocumentRead::FromText("screen.xml", "<ControlContainer>" + Read("field.xml") + "</ControlContainer>");
        _screen = HardPointer<ControlContainer>(new ControlContainer(document->GetRoot()));
        RifGameFieldControl& field = Field();
        Arrange(field, ROWS);
        if (started) {
            // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
            // returns a value; a failed start is reported and the test goes on.
            EXPECT_TRUE(field.FinishStartSequence());
        }
        return field;
    }

    RifGameFieldControl& Field() { return dynamic_cast<RifGameFieldControl&>(*_screen->GetRoot()); }

    // The screen centre of a cell.
    Point Centre(int column, int row)
    {
        Point corner = Field().GetScreenPos();
        // Cells are 38 screen units square. Rows are counted from the top while screen y grows
        // upwards, so the row is flipped. On the four-row board, cell (1, 1) lies at (corner.x +
        // 57, corner.y + 95).
        return Point(corner.x + 38 * column + 19, corner.y + 38 * (Field().GetSizeY() - 1 - row) + 19);
    }

    void Press(const Point& at) { _screen->OnMouseDown(at.x, at.y); }
    void Release(const Point& at) { _screen->OnMouseUp(at.x, at.y); }
    void Click(const Point& at)
    {
        Press(at);
        Release(at);
    }
    // A press at the point, a drag by (dx, dy) screen units, no release.
    void Drag(const Point& at, int dx, int dy)
    {
        Press(at);
        _screen->OnMouseMove(at.x + dx, at.y + dy);
    }
    // The key code travels negated, as text, in a KeyPress message.
    void Key(int code) { _screen->OnMessage(Message("KeyPress", std::to_string(-code))); }

    std::vector<Point> Selection() { return Field().GetSelection(); }

    HardPointer<ControlContainer> _screen;
};

TEST_F(FieldInputTest, DragsSwapFromEightUnitsTowardsANeighbour)
{
    // selected is the selection size expected after the drag: 1 for the pressed cell alone, 2 once
    // a swap has begun.
    struct Case {
        const char* what;
        int dx;
        int dy;
        std::size_t selected;
    };
    // Screen y grows upwards: a drag down has a negative dy.
    const Case cases[] = {
        {"7 units right: still the pressed cell", 7, 0, 1},
        {"8 units right: the swap starts", 8, 0, 2},
        {"8 units down: the swap starts", 0, -8, 2},
        {"10 units diagonally: the diagonal cell is no neighbour", 7, -7, 1},
    };
    for (const Case& c : cases) {
        // Each case opens a fresh screen, so a swap begun by an earlier case cannot leave its
        // pieces on this board.
        OpenScreen();
        Drag(Centre(1, 1), c.dx, c.dy);
        EXPECT_EQ(Selection().size(), c.selected) << c.what;
        if (c.selected == 2) {
            EXPECT_EQ(Selection()[0], Point(1, 1)) << c.what;
            EXPECT_EQ(Selection()[1], c.dy == 0 ? Point(2, 1) : Point(1, 2)) << c.what;
            EXPECT_FALSE(Field().IsInDragging()) << c.what << ": the rest of the drag is ignored";
        } else {
            EXPECT_TRUE(Field().IsInDragging()) << c.what;
        }
        // Releasing ends the drag whether or not a swap started.
        Release(Centre(1, 1));
        EXPECT_FALSE(Field().IsInDragging());
    }
}

TEST_F(FieldInputTest, PressesSelectDeselectMoveTheSelectionAndSwapWithANeighbour)
{
    RifGameFieldControl& field = OpenScreen();
    Click(Centre(1, 1));
    EXPECT_EQ(Selection(), std::vector<Point>{Point(1, 1)});
    Click(Centre(1, 1));
    EXPECT_TRUE(Selection().empty()) << "pressing the selected cell drops it";

    Click(Centre(1, 1));
    // Column 3 is two away from column 1, so this press moves the selection instead of swapping.
    Click(Centre(3, 1));
    EXPECT_EQ(Selection(), std::vector<Point>{Point(3, 1)}) << "a cell two columns away takes the selection";

    Click(Centre(4, 1));
    EXPECT_EQ(Selection(), (std::vector<Point>{Point(3, 1), Point(4, 1)})) << "a neighbour swaps at once";
    // Before the swap, the second fixture row holds c at column 3 and a at column 4. The expected
    // colours 0 and 2 are those two chips exchanged, with a as 0 and c as 2.
    EXPECT_EQ(field.GetCell(3, 1)._color, 0) << "the colours are exchanged as the pieces start to move";
    EXPECT_EQ(field.GetCell(4, 1)._color, 2);
}

TEST_F(FieldInputTest, ARightPressDropsTheSelection)
{
    OpenScreen();
    Click(Centre(2, 2));
    ASSERT_EQ(Selection().size(), 1u);
    // The right press carries no position; it clears whatever is selected.
    _screen->OnRightButtonDown();
    EXPECT_TRUE(Selection().empty());
}

TEST_F(FieldInputTest, ADoublePressSetsOffABombButNotALightning)
{
    RifGameFieldControl& field = OpenScreen();
    for (const Point& cell : {Point(1, 1), Point(3, 2)}) {
        // Point (1, 1) gets a dynamite and (3, 2) a lightning. Each colour is set together with
        // its bonus, counted from FIRST_BONUS_COLOR, so the cell's colour matches its bonus kind.
        int kind = cell == Point(1, 1) ? BONUS_DYNAMIT : BONUS_LIGHTING;
        field.GetCell(cell.x, cell.y)._bonus = kind;
        field.GetCell(cell.x, cell.y)._color = GameFieldCell::FIRST_BONUS_COLOR - 1 + kind;
    }
    // A window sends a double click in this order: press, release, a double-click event, then a
    // second release.
    Click(Centre(3, 2));
    _screen->OnDoubleClick(Centre(3, 2).x, Centre(3, 2).y);
    Release(Centre(3, 2));
    EXPECT_TRUE(field.GetExplosions().empty()) << "a lightning needs a partner";
    EXPECT_EQ(field.GetCell(3, 2)._bonus, BONUS_LIGHTING);

    Click(Centre(1, 1));
    _screen->OnDoubleClick(Centre(1, 1).x, Centre(1, 1).y);
    Release(Centre(1, 1));
    ASSERT_EQ(field.GetExplosions().size(), 1u);
    EXPECT_EQ(field.GetExplosions()[0].kind, BONUS_DYNAMIT);
    EXPECT_EQ(field.GetCell(1, 1)._bonus, BONUS_NONE);
    EXPECT_TRUE(Selection().empty());
}

TEST_F(FieldInputTest, APressDuringTheAppearEndsTheStartAndIsThenHandled)
{
    // Opened with the start sequence left running, so the press arrives while the pieces are still
    // appearing.
    RifGameFieldControl& field = OpenScreen(false);
    ASSERT_FALSE(field.IsLevelStarted());
    ASSERT_TRUE(field.IsTimerRisingPending());
    Click(Centre(2, 1));
    EXPECT_TRUE(field.IsLevelStarted());
    EXPECT_EQ(Selection(), std::vector<Point>{Point(2, 1)});
    EXPECT_FALSE(field.IsTimerRisingPending()) << "the first press starts the timer";
    EXPECT_FLOAT_EQ(field.GetTimeCounter()->GetProgress(), 1.0f) << "at its value at once";
}

TEST_F(FieldInputTest, APressOffTheBoardNeitherSelectsNorStartsTheTimer)
{
    RifGameFieldControl& field = OpenScreen();
    Click(Point(20, 20));
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(field.IsTimerRisingPending());
}

TEST_F(FieldInputTest, APressPlaysTheStartThroughOnlyWhenItCanEnd)
{
    RifGameFieldControl& field = OpenScreen(false);
    field.AcceptMessage("Pause");
    EXPECT_FALSE(field.FinishStartSequence()) << "a paused field does not run";
    field.AcceptMessage("Continue");
    EXPECT_TRUE(field.FinishStartSequence());
    // A level without time never starts: a press must not play it through.
    WriteLevels("<Level id=\"untimed\" time=\"0\"><Line>aaaa</Line></Level>");
    Load(field, "untimed");
    EXPECT_FALSE(field.FinishStartSequence());
    EXPECT_FALSE(field.IsLevelStarted());
}

TEST_F(FieldInputTest, DeveloperKeysWorkOnlyInDeveloperMode)
{
    // F1, F2 and F4 (F1 plus 0, 1 and 3) and the letters C, H, Q, R and T. With temp:dev unset,
    // each must leave the board, the paints, the hurry-up screen and the window mode as they were.
    const int keys[] = {platform::vk::F1, platform::vk::F1 + 1, platform::vk::F1 + 3, 'C', 'H', 'Q', 'R', 'T'};
    HardPointer<Recorder> hurryUp(new Recorder("FieldHurryUpScreen"));
    // Full screen starts false so that a change made by F4 would show.
    PermanentStorage::SetLocalBool("isFullScreen", false);
    RifGameFieldControl& field = OpenScreen();
    std::string before = Picture(field);
    // Keys that act on a cell take the one under the mouse, so the mouse is placed on (2, 2)
    // first.
    _screen->OnMouseMove(Centre(2, 2).x, Centre(2, 2).y);
    for (int key : keys) {
        Key(key);
    }
    EXPECT_EQ(Picture(field), before);
    EXPECT_EQ(field.GetAllPaints(), 5);
    EXPECT_TRUE(hurryUp->received.empty());
    EXPECT_FALSE(PermanentStorage::GetLocalBoolOrDef("isFullScreen", false));

    // The global flag enables the developer keys from the next key on.
    PermanentStorage::SetGlobalBool("temp:dev", true);
    Key(platform::vk::F1 + 1);
    EXPECT_EQ(field.GetCell(2, 2)._bonus, BONUS_BLACK_BOMB) << "F2: a black bomb under the mouse";
    _screen->OnMouseMove(Centre(0, 0).x, Centre(0, 0).y);
    Key('C');
    // (0, 0) held chip a, colour 0, so the next colour is 1.
    EXPECT_EQ(field.GetCell(0, 0)._color, 1) << "C: the next colour";
    Key('T');
    EXPECT_EQ(field.GetAllPaints(), 0) << "T: the level is won at the next update";
    EXPECT_EQ(PermanentStorage::GetLocalString("ScoreText"), "4999");
    EXPECT_EQ(PermanentStorage::GetLocalString("MoneyText"), "$99");
    Key(platform::vk::F1 + 3);
    EXPECT_TRUE(PermanentStorage::GetLocalBool("isFullScreen")) << "F4: the window mode's wish";
    // The flag is global storage, so it is cleared again before the test ends.
    PermanentStorage::SetGlobalBool("temp:dev", false);
}

} // namespace
