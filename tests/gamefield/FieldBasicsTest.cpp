// The field as its element, "ini.xml" and "GameplayCost.xml" build it; its
// cells, pieces, geometry, profile cells, piece states, the sweep and the
// appear wave.
#include "FieldTestSupport.h"

#include "controls/AnimationService.h"
#include "controls/ControlFactory.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/GameTimeCounter.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace field_test;

namespace {

// The fixture adds nothing of its own; the tests build fields with FieldTest's MakeField and
// MakeBoard and write their files with Write and WriteLevels.
class FieldBasicsTest : public FieldTest {};

TEST_F(FieldBasicsTest, TheTuningAndTheScoreTablesComeFromTheirFiles)
{
    // Only three keys are written, so every other tuning value must come from its default; the
    // score values checked below come from the fixture's GameplayCost.xml.
    Write("ini.xml", "<Ini GRAVITY=\"600\" PIECE_SPEED=\"300\" EXCHANGE_TIME=\"0.25\"/>");
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();
    EXPECT_EQ(Transporter::GetGravity(), 600.0f) << "one value for the whole program";
    EXPECT_EQ(RifPiece::GetPieceSpeed(), 300.0f);
    EXPECT_EQ(field->GetTuning().exchangeTime, 0.25f);
    EXPECT_EQ(field->GetTuning().toLightningEnough, 10) << "a missing key keeps its default";
    EXPECT_EQ(field->GetTuning().cycleLevel, 33);
    EXPECT_EQ(field->GetScore("clearMatch5"), 40.0f);
    EXPECT_EQ(field->GetScore("golden"), 3.5f);
    EXPECT_EQ(field->GetScore("krugMoneyAddon"), 10.0f);
    // Gravity and piece speed outlive this field, so they are set back to 1200 and 250; the
    // landing test's numbers (a hop of v squared over 2 times 1200, a cap of five times 250)
    // depend on those values.
    Transporter::SetGravity(1200.0f);
    RifPiece::SetPieceSpeed(250.0f);
}

TEST_F(FieldBasicsTest, TheElementGivesTheTimerTheEditorAndTheScopeOffsetOfThePlayersBackground)
{
    // Every value here comes from the fixture's field.xml element and its first level; the board
    // is centred on the start position (400, 300), and the editor's second button, value 18, is
    // the one the editor tests press to save.
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_EQ(field->GetScopeOffset(), Point(8, 6));
    EXPECT_EQ(field->GetStartPosition(), Point(400, 300));
    ASSERT_NE(field->GetTimeCounter(), nullptr);
    EXPECT_EQ(field->GetTimeCounter()->GetHideShare(), 0.2f);
    WeakPointer<FieldEditor> editor = field->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->IsEditing());
    EXPECT_EQ(editor->GetTool(), 0);
    ASSERT_EQ(editor->GetButtons().size(), 2u);
    EXPECT_EQ(editor->GetButtons()[1].y, 540);
    EXPECT_EQ(editor->GetButtons()[1].value, 18);
    EXPECT_EQ(editor->GetEditedId(), "born") << "the level load tells the editor";
    EXPECT_EQ(editor->GetEditedTime(), 60);
    // Loading the level also fills these two local strings.
    EXPECT_EQ(PermanentStorage::GetLocalString("LevelText"), "Level 1");
    EXPECT_EQ(PermanentStorage::GetLocalString("MoneyText"), "$0");
}

TEST_F(FieldBasicsTest, LockPiecesOtherThanPointsAndAMissingEditorAreReported)
{
    // Renaming the first lock point and cutting out the whole FieldEditor element (14 is the
    // length of "</FieldEditor>") gives two faults that the field must report without losing its
    // level.
    std::string element = Read("field.xml");
    // Replacing five characters turns "<poin" into "<dot", so the element is named "dott",
    // anything but "point".
    element.replace(element.find("<point x=\"-2\""), 5, "<dot");
    std::size_t editor = element.find("<FieldEditor");
    element.erase(editor, element.find("</FieldEditor>") + 14 - editor);
    HardPointer<RifGameFieldControl> field = MakeField(element);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: pointXml->GetName() == \"point\""));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: xe != NULL"));
    EXPECT_TRUE(field->HasLevel());
}

TEST_F(FieldBasicsTest, ARandomColourCompletesNoRunWithTheCellsAboveOrToTheLeft)
{
    // Rows are listed from the top, so cell (2, 2) is the '_' in "bb_.." with two 'a' cells above
    // it and two 'b' cells to its left; 'a' and 'b' are colours 0 and 1, and either would complete
    // a run of three.
    HardPointer<RifGameFieldControl> field = MakeBoard({"..a..", "..a..", "bb_..", "....."});
    for (int draw = 0; draw < 200; ++draw) {
        // CreatePiece with its fifth argument true draws a random colour for the cell, and 200
        // draws make it very likely that a colour slipping past the check shows up.
        field->CreatePiece(2, 2, 0, 0, true, 0);
        int color = field->GetCell(2, 2)._color;
        EXPECT_NE(color, 0);
        EXPECT_NE(color, 1);
        EXPECT_LT(color, field->GetColorCount());
    }
    std::set<int> corner;
    for (int draw = 0; draw < 200; ++draw) {
        // Cell (0, 0) has nothing above it or to its left, so all six colours of the set must turn
        // up.
        field->CreatePiece(0, 0, 0, 0, true, 0);
        corner.insert(field->GetCell(0, 0)._color);
    }
    EXPECT_EQ(corner.size(), 6u) << "at the corner any colour";
}

TEST_F(FieldBasicsTest, WhenEveryColourWouldCompleteARunAnyColourComes)
{
    // A chip set of two colours lets both colours be blocked at once.
    Write("ChipSets_sea.xml", "<ChipSets><set chips=\"01\"/></ChipSets>");
    WriteLevels("<Level id=\"two\" time=\"60\"><Line>AAA</Line><Line>aaa</Line><Line>aaa</Line></Level>");
    HardPointer<RifGameFieldControl> field = MakeField();
    ASSERT_EQ(field->GetColorCount(), 2);
    std::set<int> drawn;
    for (int draw = 0; draw < 100; ++draw) {
        // Before each draw the two cells above (2, 2) get colour 0 and the two to its left colour
        // 1, so every colour would complete a run and the draw must fall back to any colour.
        field->GetCell(2, 0)._color = 0;
        field->GetCell(2, 1)._color = 0;
        field->GetCell(0, 2)._color = 1;
        field->GetCell(1, 2)._color = 1;
        field->CreatePiece(2, 2, 0, 0, true, 0);
        drawn.insert(field->GetCell(2, 2)._color);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
}

TEST_F(FieldBasicsTest, ACellsProfileElementHoldsWhatItsKindNeedsAndReadsBack)
{
    // (0, 0) is no cell, (2, 0) an empty cell and (1, 1) a piece; each one's saved element carries
    // only the attributes its kind uses.
    HardPointer<RifGameFieldControl> field = MakeBoard({".a_", "bcd"});
    field->GetCell(2, 0)._paint = 1;
    field->GetCell(1, 1)._locks = 2;
    HardPointer<XmlElement> none = field->SaveCell(0, 0);
    HardPointer<XmlElement> empty = field->SaveCell(2, 0);
    HardPointer<XmlElement> piece = field->SaveCell(1, 1);
    EXPECT_TRUE(none->HasAttribute("color") && none->HasAttribute("born"));
    EXPECT_FALSE(none->HasAttribute("painted"));
    EXPECT_TRUE(empty->HasAttribute("painted"));
    EXPECT_FALSE(empty->HasAttribute("locked") || empty->HasAttribute("bonus"));
    EXPECT_EQ(piece->GetIntAttribute("locked"), 2);
    EXPECT_EQ(piece->GetIntAttribute("bonus"), 0);

    int paintsBefore = field->GetAllPaints();
    // Loading the painted empty element into (0, 1), which held a 'b' piece, empties that cell,
    // drops its locks and adds one to the paint count.
    field->LoadCell(0, 1, empty);
    EXPECT_EQ(field->GetAllPaints(), paintsBefore + 1) << "a stored silver empty cell counts";
    EXPECT_EQ(field->GetCell(0, 1)._color, GameFieldCell::EMPTY_CELL);
    EXPECT_EQ(field->GetCell(0, 1)._locks, 0);
    // Loading the piece's element copies its colour and its two locks to another cell.
    field->LoadCell(2, 1, piece);
    EXPECT_EQ(field->GetCell(2, 1)._color, field->GetCell(1, 1)._color);
    EXPECT_EQ(field->GetCell(2, 1)._locks, 2);

    // A bonus cell built by hand: with the lightning bonus its piece animates as soon as it is
    // loaded, while bonus value 2 loaded into the same cell leaves the piece still.
    HardPointer<XmlElement> lightning(new XmlElement("Cell"));
    lightning->SetIntAttribute("color", GameFieldCell::FIRST_BONUS_COLOR + 4);
    lightning->SetBoolAttribute("born", false);
    lightning->SetIntAttribute("painted", 0);
    lightning->SetIntAttribute("locked", 0);
    lightning->SetIntAttribute("bonus", BONUS_LIGHTING);
    field->LoadCell(0, 1, lightning);
    EXPECT_TRUE(field->GetPiece(0, 1)->IsAnimating()) << "a stored lightning animates at once";
    lightning->ReplaceAttribute("bonus", "2");
    field->LoadCell(0, 1, lightning);
    EXPECT_FALSE(field->GetPiece(0, 1)->IsAnimating());
}

TEST_F(FieldBasicsTest, CellsAreThirtyEightUnitsWithPiecesOneUnitInside)
{
    // On a 13 by 17 board cell y counts from the top, so GetCellY(0) is 12 * 38 + 1 = 457 and
    // GetCellY(12) is 1, and GetCellX(16) is 16 * 38 + 1 = 609.
    HardPointer<RifGameFieldControl> field = MakeBoard(std::vector<std::string>(13, std::string(17, 'a')));
    EXPECT_EQ(field->GetCellY(0), 457.0f);
    EXPECT_EQ(field->GetCellY(12), 1.0f);
    EXPECT_EQ(field->GetCellX(16), 609.0f);
    // The distance is the length of the vector (3, 4), which is 5.
    EXPECT_EQ(RifGameFieldControl::GetDistance(3, 4), 5);
    // The board is centred on the start position: 400 - 17 * 19 = 77 and 300 - 13 * 19 = 53.
    EXPECT_EQ(field->GetScreenPos(), Point(400 - 17 * 19, 300 - 13 * 19));
    // Pan maps a cell's centre across the 800-unit screen onto -100..100: column 0's centre at 77
    // + 19 = 96 gives 96 / 800 * 200 - 100 = -76, and column 16's at 704 gives 76.
    EXPECT_EQ(field->GetCellPan(0), static_cast<int>((77.0f + 19.0f) / 800.0f * 200.0f - 100.0f));
    EXPECT_EQ(field->GetCellPan(16), static_cast<int>((77.0f + 19.0f + 608.0f) / 800.0f * 200.0f - 100.0f));
}

TEST_F(FieldBasicsTest, ALandingPieceHopsAsHighAsItsSpeedSaysAndRestsAgain)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"ab", "ba"});
    // The speed the piece lands with sets the hop; once the state is set, the cell's speed is back
    // at the piece speed, 250.
    field->GetCell(0, 1)._speed = 600.0f;
    field->SetPieceState(0, 1, RifGameFieldControl::PIECE_LANDING);
    EXPECT_EQ(field->GetCell(0, 1)._speed, RifPiece::GetPieceSpeed());
    WeakPointer<RifPiece> piece = field->GetPiece(0, 1);
    ASSERT_TRUE(piece->HasSecondMover());
    float highest = 0.0f;
    // Steps of 1/240 s for at most half a second; the highest y is kept until the second mover
    // ends.
    for (int frame = 0; frame < 120 && piece->HasSecondMover(); ++frame) {
        piece->Update(1.0f / 240.0f);
        highest = std::max(highest, piece->GetPosition().y);
    }
    EXPECT_FALSE(piece->HasSecondMover());
    // The hop starts at 0.15 of the landing speed, 90 units per second, and under gravity 1200
    // rises 90 * 90 / 2400 = 3.375 units; the 0.2 tolerance covers the frame steps.
    const float v = 0.15f * 600.0f;
    EXPECT_NEAR(highest, v * v / (2.0f * 1200.0f), 0.2f);
    EXPECT_EQ(piece->GetPosition().y, 0.0f);

    // 10000 units per second is capped at five piece speeds, 1250, so the hop starts at 0.15 *
    // 1250 = 187.5; the mover holds that y speed as a negative number, hence the minus.
    field->GetCell(1, 1)._speed = 10000.0f;
    field->SetPieceState(1, 1, RifGameFieldControl::PIECE_LANDING);
    EXPECT_FLOAT_EQ(-field->GetPiece(1, 1)->GetSecondMover()->GetSpeedY(), 0.15f * 5.0f * 250.0f)
        << "at most five piece speeds";
}

TEST_F(FieldBasicsTest, TheSweepCrossesEveryDiagonalAndLeavesBusyPiecesAlone)
{
    // Every cell's idle time is set to -1, already run out, except (4, 4), which keeps 0.5 s.
    HardPointer<RifGameFieldControl> field = MakeBoard(std::vector<std::string>(9, std::string(9, 'a')));
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            field->GetCell(x, y)._idleTime = -1.0f;
        }
    }
    field->GetCell(4, 4)._idleTime = 0.5f;
    // The countdown was drawn at construction from 30 to 45 s.
    float waited = 0.0f;
    // The wait is bounded at 46 s, past the 45 s that is the longest countdown.
    while (field->GetSweepDiagonal() < 0 && waited < 46.0f) {
        field->UpdateSweep(0.05f);
        waited += 0.05f;
    }
    EXPECT_GE(waited, 30.0f);
    ASSERT_GE(field->GetSweepDiagonal(), 0);
    float sweeping = 0.0f;
    while (field->GetSweepDiagonal() >= 0) {
        field->UpdateSweep(0.05f);
        sweeping += 0.05f;
        ASSERT_LT(sweeping, 10.0f);
    }
    // A 9 by 9 board has 17 diagonals; the test expects 18 steps of 0.15 s, 2.7 s, within about
    // one 0.05 s update.
    EXPECT_NEAR(sweeping, 18 * 0.15f, 0.06f);
    EXPECT_TRUE(field->GetPiece(0, 0)->IsAnimating());
    EXPECT_TRUE(field->GetPiece(8, 8)->IsAnimating());
    // Each swept piece gets a new idle time of 1.2 s.
    EXPECT_EQ(field->GetCell(8, 8)._idleTime, 1.2f);
    EXPECT_FALSE(field->GetPiece(4, 4)->IsAnimating()) << "its idle time had not run out";
}

TEST_F(FieldBasicsTest, APieceOnAMissingAnimationIsReportedOnceAndPlaysWithoutALook)
{
    // The log is cleared so that the report checked below can only come from this test.
    testing_support::ClearLog();
    // Looking up the missing animation logs the report; the prototype then holds no animation, and
    // a piece copied from it has none either.
    HardPointer<RifPiece> prototype(new RifPiece(AnimationService(ResourceManager::FindAnimation("no_such_chip"))));
    EXPECT_TRUE(checks::Logged("Animation 'no_such_chip' not found"));
    HardPointer<RifPiece> piece(new RifPiece());
    piece->SetPrototype(*prototype);
    EXPECT_EQ(piece->GetAnimation(), nullptr);
    // Starting, stepping, drawing and stopping must all run without an animation and without
    // raising any assertion.
    piece->StartAnimation(0, 31, 4, 0.0f, 1.0f / 40.0f);
    piece->Update(0.1f);
    piece->Draw(0, 0);
    piece->StopAnimation();
    EXPECT_EQ(testing_support::ReadLog().find("Assertion failed"), std::string::npos) << testing_support::ReadLog();
}

TEST_F(FieldBasicsTest, TheBoardAppearsInAWaveFromOneCell)
{
    // A ring of ten cells around two missing ones; StartAppearWave gives each position a state of
    // 0 or below, which later counts up towards its turn.
    HardPointer<RifGameFieldControl> field = MakeBoard({"aaaa", "a..a", "aaaa"});
    field->StartAppearWave();
    int starts = 0;
    float deepest = 0.0f;
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 3; ++y) {
            float state = field->GetAppearState(x, y);
            EXPECT_LE(state, 0.0f);
            // Only the wave's origin starts at 0; the two missing cells are left out of the count.
            starts += state == 0.0f && field->IsCell(x, y) ? 1 : 0;
            deepest = std::min(deepest, state);
        }
    }
    EXPECT_EQ(starts, 1);
    // The deepest state is minus half the wave's length, so the length here is at least 2.
    float length = -2.0f * deepest;
    EXPECT_GE(length, 2.0f);
    // At rate 1/0.3 one unit of state passes in 0.3 s; a wave of length 3, for example, would give
    // a flare life of 0.3 * (3 + 1) / 2 = 0.6 s.
    EXPECT_FLOAT_EQ(field->GetAppearRate(), 1.0f / 0.3f);
    // The appear timer runs once: it waits 2.5 s less its life, then flares.
    EXPECT_FLOAT_EQ(field->GetAppearTimer()->GetFlareLife(), 0.3f * (length + 1.0f) / 2.0f);
    EXPECT_FLOAT_EQ(field->GetAppearTimer()->GetCountdown(), 2.5f);
    EXPECT_FLOAT_EQ(field->GetAppearState(16, 12), deepest) << "positions off the board wait for the whole wave";
}

TEST_F(FieldBasicsTest, APieceHeldInvisibleDrawsNothingAndAnEmptyCellDrawsOnlyWhileItsPieceMoves)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"a_"});
    // While this move runs the piece at (0, 0) draws nothing, and neither does the empty cell at
    // (1, 0), whose piece is not moving.
    field->GetPiece(0, 0)->StartMove(0, 0, 0, 0, 0.0f, 0.0f, 0.3f, Transporter::STILL, 0, 0, 0);
    BeginFrame();
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
    field->DrawCellPiece(0, 0, 100, 100);
    field->DrawCellPiece(1, 0, 200, 100);
    EndFrame();
    EXPECT_EQ(PixelAt(110, 110), (texture_test::Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(210, 110), (texture_test::Rgb{0, 0, 0}));
    // Once stopped, the piece draws frame 0 of the chip sheet one unit inside the cell; it is 36
    // units wide, so it ends short of x and y 137.
    field->GetPiece(0, 0)->StopAnimation();
    BeginFrame();
    field->DrawCellPiece(0, 0, 100, 100);
    EndFrame();
    EXPECT_EQ(PixelAt(110, 110), (texture_test::Rgb{0, 255, 40})) << "frame 0 of the chip sheet";
    EXPECT_EQ(PixelAt(137, 137), (texture_test::Rgb{0, 0, 0})) << "36 units";
}

} // namespace

namespace {

TEST_F(FieldBasicsTest, TheFieldAndTheTimerAreBuiltByTheirClassNames)
{
    // The element from field.xml is built only by its class name, through ControlFactory, and must
    // still load its level.
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("screen", Read("field.xml"));
    HardPointer<Control> field = ControlFactory::CreateControl(WeakPointer<Control>(), document->GetRoot());
    ASSERT_TRUE(field.IsKindOf<RifGameFieldControl>());
    EXPECT_TRUE(field.DynamicCast<RifGameFieldControl>()->HasLevel());
    HardPointer<XmlDocumentRead> timer = XmlDocumentRead::FromText(
        "timer", "<GameTimeCounter hideProcess=\"0.3\" minScale=\"0.5\"><layer textureId=\"timer_bar\" x=\"1\" y=\"2\"/>"
                 "</GameTimeCounter>");
    HardPointer<Control> counter = ControlFactory::CreateControl(WeakPointer<Control>(), timer->GetRoot());
    ASSERT_TRUE(counter.IsKindOf<GameTimeCounter>());
    // The hideProcess attribute is what GetHideShare returns.
    EXPECT_EQ(counter.DynamicCast<GameTimeCounter>()->GetHideShare(), 0.3f);
}

} // namespace
