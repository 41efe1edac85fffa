// Levels from the level file become boards: decoding, chip sets, presets,
// the level time, the order of levels and hostile files.
#include "FieldTestSupport.h"

#include "Utilites/Int.h"
#include "app/ScriptMap.h"
#include "controls/AnimationService.h"
#include "platform/MessageBox.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

// Builds fields from the fixture level file and checks what loading yields: cell codes, paint
// totals sent to the game panel, chip sets and their animations, preset chips, board placement,
// the level time, the level order, and the refusal of levels, times and chip sets that make no
// board. Each test makes a field with MakeField, which plays the first level, then may rewrite
// fixture files and call Load or LoadLevel again. Results are read from the field,
// PermanentStorage values, the log, recorded message boxes and the files' text, which a refused
// load must leave unchanged. LoggedErrors scans the whole log for "ERROR", so tests clear it
// before the step they judge.
class LevelLoadingTest : public FieldTest {
protected:
    bool LoggedErrors() const { return testing_support::ReadLog().find("ERROR") != std::string::npos; }
};

TEST_F(LevelLoadingTest, BornRowsLockedCellsAndGapsDecodeAsTheirCodesSay)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_FALSE(LoggedErrors()) << testing_support::ReadLog();
    // MakeField passes no level name, so the field falls back to the first level of the file, and
    // order 1 is stored for it.
    ASSERT_EQ(field->GetLevelName(), "born") << "an empty name plays the first level";
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelFileOrder"), 1);
    ASSERT_EQ(field->GetSizeX(), 4);
    ASSERT_EQ(field->GetSizeY(), 2);
    // Every cell of row 0 is born and already holds a chip once loading is done.
    for (int x = 0; x < 4; ++x) {
        EXPECT_TRUE(field->GetCell(x, 0)._isBorn);
        EXPECT_TRUE(field->GetCell(x, 0).IsChip()) << Picture(*field);
    }
    // Row 1 mixes four cases: a chip fed from above, a gap that is no cell, a locked chip with one
    // lock, and another chip.
    EXPECT_TRUE(field->GetCell(0, 1).IsChip()) << "fed from the born row";
    EXPECT_EQ(field->GetCell(1, 1)._color, GameFieldCell::NO_CELL);
    EXPECT_FALSE(field->IsCell(1, 1));
    EXPECT_TRUE(field->GetCell(2, 1).IsChip());
    EXPECT_EQ(field->GetCell(2, 1)._locks, 1);
    EXPECT_TRUE(field->GetCell(3, 1).IsChip());
    for (int x = 0; x < 4; ++x) {
        EXPECT_FALSE(field->GetCell(x, 1)._isBorn);
        // Even the gap at (1,1) keeps a piece object, so code may call GetPiece at any position
        // without a null check.
        EXPECT_NE(field->GetPiece(x, 1), nullptr) << "every position keeps a piece object";
    }

    // The second level has cells that nothing feeds, so they stay empty after loading instead of
    // being filled.
    Load(*field, "unfed");
    EXPECT_EQ(field->GetCell(0, 0)._color, GameFieldCell::NO_CELL);
    EXPECT_EQ(field->GetCell(1, 0)._color, GameFieldCell::EMPTY_CELL) << "a plain cell nothing feeds stays empty";
    EXPECT_EQ(field->GetCell(0, 1)._color, GameFieldCell::EMPTY_CELL);
    EXPECT_EQ(field->GetCell(2, 1)._color, GameFieldCell::EMPTY_CELL);
    EXPECT_TRUE(field->GetCell(1, 1).IsChip()) << "a lock always holds a piece";
    // No empty cell is fed, so the board has nothing left to fill.
    EXPECT_FALSE(field->HasFedEmptyCell());
}

TEST_F(LevelLoadingTest, PaintedCellsAreCountedAndTheGamePanelLearnsWhichKindsThereAre)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    Load(*field, "paint");
    // Five silver and two golden cells: the golden ones are counted in both totals, and the number
    // of painted cells equals the silver total.
    EXPECT_EQ(field->GetSilverTotal(), 5) << "a golden cell counts as silver too";
    EXPECT_EQ(field->GetGoldenTotal(), 2);
    EXPECT_EQ(field->GetAllPaints(), 5);
    // The counts are also stored as strings with an "x" prefix and as ints for the game panel's
    // scripts.
    EXPECT_EQ(PermanentStorage::GetLocalString("silverCount"), "x5");
    EXPECT_EQ(PermanentStorage::GetLocalString("goldenCount"), "x2");
    EXPECT_EQ(PermanentStorage::GetLocalInt("silverCountInt"), 5);
    EXPECT_EQ(PermanentStorage::GetLocalInt("goldenCountInt"), 2);
    // The recorder listens under the name GamePanel; it is created after loading, so anything it
    // receives is sent during Update.
    HardPointer<Recorder> panel(new Recorder("GamePanel"));
    field->Update(0.0f);
    EXPECT_EQ(panel->received, std::vector<std::string>{"Both"}) << "sent with the first frame";

    // A level with silver paint only changes the message sent on the next frame.
    Load(*field, "silver");
    field->Update(0.0f);
    EXPECT_EQ(panel->received.back(), "Silver only");
}

TEST_F(LevelLoadingTest, AChipSetPicksTheAnimationsOfItsKinds)
{
    // The chip-set string "07B" names kinds 0, 7 and 11, so the letter B stands for kind 11 and
    // the colour count is 3.
    Write("ChipSets_sea.xml", "<ChipSets><set chips=\"07B\"/></ChipSets>");
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_EQ(field->GetChipKinds(), (std::vector<int>{0, 7, 11}));
    EXPECT_EQ(field->GetColorCount(), 3);
    // Only the three kinds in the set get a chip prototype and hold a reference to their chip_anim
    // animation; every other kind holds none.
    for (int kind = 0; kind < RifGameFieldControl::CHIP_KINDS; ++kind) {
        bool used = kind == 0 || kind == 7 || kind == 11;
        EXPECT_EQ(field->GetChipPrototype(kind) != nullptr, used) << kind;
        int users = ResourceManager::FindAnimation("chip_anim" + Int::ToString(kind))->GetReferenceCount();
        EXPECT_EQ(users > 0, used) << "chip_anim" << kind;
    }
}

TEST_F(LevelLoadingTest, PresetChipsStandAndTheBoardIsReadyToPlay)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    Load(*field, "presets");
    // Expected colours by row then column; -1 marks the one position without a preset colour.
    const int expected[3][3] = {{0, 1, 0}, {1, 0, 1}, {2, 2, -1}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(field->GetCell(x, y)._color, expected[y][x]) << x << "," << y << "\n" << Picture(*field);
        }
    }
    // After each of these loads no run of three stands on the board and at least one move exists,
    // so play can start at once.
    for (const char* level : {"born", "paint", "locked", "presets"}) {
        Load(*field, level);
        EXPECT_FALSE(HasRunOfThree(*field)) << level << "\n" << Picture(*field);
        EXPECT_TRUE(field->HasMove()) << level << "\n" << Picture(*field);
    }
}

TEST_F(LevelLoadingTest, TheBoardIsCentredOnTheElementsPosition)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    Load(*field, "paint");
    // The paint level is 5 x 3 cells of 38 pixels, centred on (400, 300): 400 - 95 = 305 and 300 -
    // 57 = 243.
    EXPECT_EQ(field->GetScreenPos(), Point(400 - 5 * 38 / 2, 300 - 3 * 38 / 2));
    // Columns count from the left, 4 * 38 + 1 = 153 for x = 4.
    EXPECT_EQ(field->GetCellX(4), 4 * 38 + 1);
    // Rows count from the bottom: y = 0 of a 3-row board sits two rows down, at 2 * 38 + 1 = 77,
    // and y = 2 at the top, at 1.
    EXPECT_EQ(field->GetCellY(0), 2 * 38 + 1);
    EXPECT_EQ(field->GetCellY(2), 1);
}

TEST_F(LevelLoadingTest, TheLevelTimeComesFromTheScriptsAndAFailingScriptLeavesTheFilesTime)
{
    // The script's LevelTime is called with the file's time, so 60 seconds become 60 * 1.5 = 90.
    ScriptMap::RunLuaString("function LevelTime(t) return t * 1.5 end");
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_EQ(field->GetLevelTime(), 90);
    EXPECT_EQ(field->GetTimeLeft(), 90.0f);
    // LevelFileTime keeps the file's 60, not the scripted 90.
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelFileTime"), 60);
    EXPECT_EQ(field->GetScore("timeBonus"), 1.5f);
    EXPECT_EQ(field->GetScore("levelScoreBonusMul"), 2.0f);

    // A script that raises an error is logged, and the load still completes with the file's time.
    ScriptMap::RunLuaString("function LevelTime(t) error('no time today') end");
    testing_support::ClearLog();
    Load(*field, "paint");
    EXPECT_TRUE(checks::Logged("no time today"));
    EXPECT_EQ(field->GetLevelTime(), 90) << "the file's time";
    EXPECT_GT(field->GetSizeX(), 0);

    ScriptMap::RunLuaString("function LevelTime(t) return -3 end");
    // A negative result from the script is not used: the level gets 45 seconds instead of -3.
    Load(*field, "locked");
    EXPECT_EQ(field->GetLevelTime(), 45);
}

TEST_F(LevelLoadingTest, AReplayedLevelKeepsItsPlaceButDrawsANewChipSet)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    Load(*field, "paint");
    // The paint level is the third in the file, so its stored order is 3.
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelFileOrder"), 3);
    PermanentStorage::SetLocalInt("LevelFileOrder", 99);
    // The level file is overwritten with text that is no XML; the next load of the same level must
    // not read it.
    Write("QvLevels.xml", "not read again");
    testing_support::ClearLog();
    Load(*field, "paint");
    EXPECT_FALSE(LoggedErrors()) << testing_support::ReadLog();
    // Replaying the level leaves the stored order as it was (99), and the board still has the
    // level's 5 columns.
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelFileOrder"), 99);
    EXPECT_EQ(field->GetSizeX(), 5);
}

TEST_F(LevelLoadingTest, ChipSetsAreDrawnFromABagThatIsRefilledWhenEmpty)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    // The construction drew one set already: the rest of the bag.
    std::set<std::string> drawn;
    // The bag holds three sets, so after the construction's draw two remain.
    std::string first = field->GetChipSets().size() == 2 ? "" : "?";
    ASSERT_EQ(field->GetChipSets().size(), 2u);
    // Whichever of the three sets is missing from the bag was drawn by the construction.
    for (const std::string& set : {std::string("0123"), std::string("4567"), std::string("07B")}) {
        if (std::find(field->GetChipSets().begin(), field->GetChipSets().end(), set) == field->GetChipSets().end()) {
            drawn.insert(set);
        }
    }
    // Each load draws one set, shrinking the bag by one; a set that left the bag is recorded as
    // drawn.
    for (int load = 0; load < 2; ++load) {
        std::vector<std::string> before = field->GetChipSets();
        Load(*field, "born");
        ASSERT_EQ(field->GetChipSets().size(), before.size() - 1);
        for (const std::string& set : before) {
            if (std::find(field->GetChipSets().begin(), field->GetChipSets().end(), set) == field->GetChipSets().end()) {
                drawn.insert(set);
            }
        }
    }
    // The construction and two loads make three draws, and all three sets are different, so no set
    // is drawn twice before the bag runs empty.
    EXPECT_EQ(drawn.size(), 3u) << "three loads, three different sets";
    // The bag is also kept in PermanentStorage under ChipSets_sea, and after three draws it holds
    // no set element.
    WeakPointer<XmlElement> bag = PermanentStorage::GetLocalXml("ChipSets_sea");
    EXPECT_EQ(bag->FindChildElement("set"), nullptr) << "the stored bag is empty";

    // With the bag empty the next load refills it with all three sets and draws one, leaving two.
    Load(*field, "born");
    EXPECT_EQ(field->GetChipSets().size(), 2u) << "the fourth load refills the bag";
    int stored = 0;
    // The same stored element is read again after the refill and now holds two set children,
    // matching GetChipSets.
    for (WeakPointer<XmlElement> set = bag->FindChildElement("set"); set != NULL; set = set->FindNextElement()) {
        ++stored;
    }
    EXPECT_EQ(stored, 2);
    ASSERT_TRUE(PermanentStorage::Save());
    // Saving writes the bag into Storage.xml, so it survives a restart.
    EXPECT_NE(Read("Storage.xml").find("ChipSets_sea"), std::string::npos) << Read("Storage.xml");
}

TEST_F(LevelLoadingTest, LevelsFollowTheFileAndTheLastLeadsBackToTheCycleLevel)
{
    std::string levels;
    for (int i = 1; i <= 5; ++i) {
        // Five levels L1 to L5, each two rows of three cells and 60 seconds.
        levels += "<Level id=\"L" + Int::ToString(i) + "\" time=\"60\"><Line>AAA</Line><Line>aaa</Line></Level>";
    }
    WriteLevels(levels);
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_EQ(field->GetNextLevelName("L1"), "L2");
    EXPECT_EQ(field->GetNextLevelName("L4"), "L5");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Lap Number"), 0);
    // After the last level play goes back to the third level, and the lap number rises from 0 to
    // 1.
    EXPECT_EQ(field->GetNextLevelName("L5"), "L3") << "CYCLE_LEVEL 3 of the fixture ini";
    EXPECT_EQ(PermanentStorage::GetLocalInt("Lap Number"), 1);
    // A name the file does not hold leads to the first level.
    EXPECT_EQ(field->GetNextLevelName("gone"), "L1");
    std::vector<std::string> ids;
    field->ListLevelIds(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5"}));
}

TEST_F(LevelLoadingTest, ALevelWithoutCellsLoadsWithoutAMoveAWaveOrAHang)
{
    WriteLevels("<Level id=\"hollow\" time=\"30\"><Line>000</Line><Line>000</Line></Level>");
    HardPointer<RifGameFieldControl> field = MakeField();
    // A board of gap codes only still counts as a loaded level.
    ASSERT_TRUE(field->HasLevel());
    EXPECT_FALSE(field->HasMove());
    // With no cells there is no move, and the no-move state is already set.
    EXPECT_TRUE(field->HasNoPossibleMove()) << "not announced again until the board changes";
    field->StartAppearWave();
    // The appear wave ends at once: every position keeps appear state 0, so the wave never waits
    // on a cell that does not exist.
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(field->GetAppearState(x, y), 0.0f);
        }
    }
}

// Files whose level does not make a board: the level is refused with a
// message box, the board stays empty and no file changes.
struct HostileLevel {
    const char* name;
    const char* level;
    const char* expected;
};

// Nineteen columns and fourteen rows are both refused, as are rows of unequal length, a level
// without Line rows, more Chip rows than Line rows and a chip value above 5.
const HostileLevel HOSTILE_LEVELS[] = {
    {"nineteen columns", "<Level id=\"bad\" time=\"9\"><Line>AAAAAAAAAAAAAAAAAAA</Line></Level>", "19 x 1 cells"},
    {"fourteen rows",
     "<Level id=\"bad\" time=\"9\"><Line>A</Line><Line>a</Line><Line>a</Line><Line>a</Line><Line>a</Line>"
     "<Line>a</Line><Line>a</Line><Line>a</Line><Line>a</Line><Line>a</Line><Line>a</Line><Line>a</Line>"
     "<Line>a</Line><Line>a</Line></Level>",
     "1 x 14 cells"},
    {"unequal rows", "<Level id=\"bad\" time=\"9\"><Line>AAA</Line><Line>aa</Line></Level>", "not all 3 cells long"},
    {"no Line", "<Level id=\"bad\" time=\"9\"><Chip>111</Chip></Level>", "no \"Line\" rows"},
    {"more Chip than Line", "<Level id=\"bad\" time=\"9\"><Line>AAA</Line><Chip>111</Chip><Chip>111</Chip></Level>",
     "more \"Chip\" than \"Line\" rows"},
    {"chip seven", "<Level id=\"bad\" time=\"9\"><Line>AAA</Line><Chip>171</Chip></Level>", "Assertion failed: chip <= 5"},
};

TEST_F(LevelLoadingTest, LevelsThatMakeNoBoardAreRefusedWithoutChangingAnyFile)
{
    for (const HostileLevel& hostile : HOSTILE_LEVELS) {
        SCOPED_TRACE(hostile.name);
        // A good level comes first, so MakeField loads it and the bad level is only reached by the
        // explicit load below.
        WriteLevels(std::string("<Level id=\"good\" time=\"60\"><Line>AAA</Line><Line>aaa</Line></Level>") +
                    hostile.level);
        HardPointer<RifGameFieldControl> field = MakeField();
        ASSERT_TRUE(field->HasLevel());
        // Saving first puts the current storage into Storage.xml, so the snapshot taken next is
        // what the refused load must not change.
        ASSERT_TRUE(PermanentStorage::Save());
        const std::string levels = Read("QvLevels.xml");
        const std::string storage = Read("Storage.xml");
        platform::ClearRecordedMessageBoxes();
        testing_support::ClearLog();

        // The refused load leaves no level, no paint, no time and no move, and shows exactly one
        // message box.
        Load(*field, "bad");
        EXPECT_TRUE(checks::Logged(hostile.expected)) << testing_support::ReadLog();
        EXPECT_EQ(platform::RecordedMessageBoxes().size(), 1u);
        EXPECT_FALSE(field->HasLevel());
        EXPECT_EQ(field->GetAllPaints(), 0);
        EXPECT_EQ(field->GetLevelTime(), 0);
        EXPECT_FALSE(field->HasMove());
        EXPECT_EQ(Read("QvLevels.xml"), levels);
        EXPECT_EQ(Read("Storage.xml"), storage);
    }
}

// A name the file no longer has (the game's levels changed since it was
// stored): reported once, plainly, and the first level is played; no file
// changes.
TEST_F(LevelLoadingTest, AMissingLevelIsReportedAndTheFirstLevelPlayedInstead)
{
    WriteLevels("<Level id=\"good\" time=\"60\"><Line>AAA</Line><Line>aaa</Line></Level>"
                "<Level id=\"other\" time=\"30\"><Line>AA</Line><Line>aa</Line></Level>");
    HardPointer<RifGameFieldControl> field = MakeField();
    // Loading the second level first means the fallback below must switch the board back to the
    // first level.
    Load(*field, "other");
    ASSERT_TRUE(PermanentStorage::Save());
    const std::string levels = Read("QvLevels.xml");
    const std::string storage = Read("Storage.xml");
    platform::ClearRecordedMessageBoxes();
    testing_support::ClearLog();

    std::string name = "bad";
    // LoadLevel takes the name by reference and replaces it with the name of the level actually
    // played.
    field->LoadLevel(name);
    EXPECT_TRUE(checks::Logged("Level 'bad' is not in the level file: the first level 'good' is played instead"));
    // A missing level is an expected case, so it is logged as a plain message and not through an
    // assertion or a message box.
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    EXPECT_EQ(name, "good") << "the caller learns the level it plays";
    EXPECT_EQ(field->GetSizeX(), 3);
    EXPECT_EQ(field->GetLevelTime(), 60);
    // The first level's order is stored, as for any load of it.
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelFileOrder"), 1);
    EXPECT_TRUE(field->HasMove());
    EXPECT_EQ(Read("QvLevels.xml"), levels);
    EXPECT_EQ(Read("Storage.xml"), storage);
}

// A "time" that is no number of seconds: reported with the file and the
// level, and the level gets the time of a new level.
TEST_F(LevelLoadingTest, ALevelTimeThatIsNoNumberOfSecondsIsReportedAndTheDefaultUsed)
{
    struct Case {
        const char* time; // null: no attribute
        int expected;
        const char* report;
    };
    // One second is the smallest time accepted; zero, negative, overflowing and non-numeric times
    // all fall back to 45 seconds.
    const Case cases[] = {{"90", 90, nullptr}, {"1", 1, nullptr},
        {"-5", 45, "\"time\" = '-5' is no number of seconds above 0"},
        {"99999999999", 45, "\"time\" = '99999999999' is no number of seconds above 0"},
        {"0", 45, "\"time\" = '0' is no number of seconds above 0"},
        {"ninety", 45, "\"time\" = 'ninety' is no number of seconds above 0"},
        {nullptr, 45, "\"time\" is missing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time != nullptr ? c.time : "(none)");
        // A null time leaves the attribute out of the level entirely.
        std::string time = c.time != nullptr ? std::string(" time=\"") + c.time + "\"" : std::string();
        WriteLevels("<Level id=\"timed\"" + time + "><Line>AAA</Line><Line>aaa</Line></Level>");
        testing_support::ClearLog();
        HardPointer<RifGameFieldControl> field = MakeField();
        ASSERT_TRUE(field->HasLevel());
        EXPECT_EQ(field->GetLevelTime(), c.expected);
        EXPECT_EQ(field->GetTimeLeft(), static_cast<float>(c.expected));
        // The stored level-file time is the time actually used, so it holds the default of 45 too.
        EXPECT_EQ(PermanentStorage::GetLocalInt("LevelFileTime"), c.expected);
        if (c.report == nullptr) {
            EXPECT_FALSE(LoggedErrors()) << testing_support::ReadLog();
        } else {
            // The report names the file and the level id before the reason.
            EXPECT_TRUE(checks::Logged(std::string("QvLevels.xml, level 'timed': ") + c.report +
                                       "; the default of 45 s is used"))
                << testing_support::ReadLog();
            EXPECT_FALSE(checks::Logged("Assertion failed")) << "one report, naming the level";
        }
    }
}

TEST_F(LevelLoadingTest, ARefusedLevelShowsTheLevelFilesMessageBox)
{
    // A level that is too wide is refused while the field is being constructed.
    WriteLevels("<Level id=\"wide\" time=\"9\"><Line>AAAAAAAAAAAAAAAAAAA</Line></Level>");
    platform::ClearRecordedMessageBoxes();
    HardPointer<RifGameFieldControl> field = MakeField();
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    // The message box caption names the level file.
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].caption, "File QvLevels.xml error!");
    EXPECT_FALSE(field->HasLevel());
}

TEST_F(LevelLoadingTest, AnUnknownCharacterIsReportedAndReadAsAPlainCell)
{
    WriteLevels("<Level id=\"odd\" time=\"9\"><Line>AXA</Line><Line>a?a</Line></Level>");
    HardPointer<RifGameFieldControl> field = MakeField();
    // An unknown character is reported through a failed assertion but does not stop the level from
    // loading.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    ASSERT_TRUE(field->HasLevel());
    // The upper-case X at (1,0) is read as a born cell, while the ? at (1,1) is a plain cell with
    // a chip and no locks.
    EXPECT_TRUE(field->GetCell(1, 0)._isBorn) << "an upper-case unknown letter is still born";
    EXPECT_TRUE(field->GetCell(1, 1).IsChip());
    EXPECT_EQ(field->GetCell(1, 1)._locks, 0);
}

// Chip sets nothing can be played with: reported, the board stays empty.
struct HostileChips {
    const char* name;
    const char* file;
    const char* background;
    const char* expected;
};

// The cases cover a file with no set element, a set with no kinds next to one with an unknown
// kind, a file that is no XML, and a background that holds a path.
const HostileChips HOSTILE_CHIPS[] = {
    {"no set", "<ChipSets><other/></ChipSets>", "sea", "no chip set"},
    {"empty and unknown kinds", "<ChipSets><set chips=\"\"/><set chips=\"Z\"/></ChipSets>", "sea", "Chip set 'Z'"},
    {"not XML", "this is no XML", "sea", "no chip set"},
    {"path in the background", "<ChipSets><set chips=\"012\"/></ChipSets>", "../x", "Background '../x' is no plain name"},
};

TEST_F(LevelLoadingTest, ChipSetsNothingCanBePlayedWithLeaveTheBoardEmpty)
{
    for (const HostileChips& hostile : HOSTILE_CHIPS) {
        SCOPED_TRACE(hostile.name);
        Write("ChipSets_sea.xml", hostile.file);
        // Removes any bag stored by a previous case, so each case reads the chip-set file written
        // just above.
        PermanentStorage::UndefLocalName("ChipSets_sea");
        // The background name chooses which ChipSets file is read, here ChipSets_sea.xml except in
        // the path case.
        PermanentStorage::SetLocalString("currentgamebackground", hostile.background);
        testing_support::ClearLog();
        HardPointer<RifGameFieldControl> field = MakeField();
        EXPECT_TRUE(checks::Logged(hostile.expected)) << testing_support::ReadLog();
        EXPECT_FALSE(field->HasLevel());
        // When no set can be used the field keeps no sets and loads no level.
        EXPECT_TRUE(field->GetChipSets().empty());
    }
}

TEST_F(LevelLoadingTest, ALevelFileThatIsNoXmlAndHasNoBackupLeavesTheBoardEmpty)
{
    // The level file is cut off in the middle of a tag, and no backup exists to fall back on.
    Write("QvLevels.xml", "<Levels><Level id=");
    HardPointer<RifGameFieldControl> field = MakeField();
    EXPECT_FALSE(field->HasLevel());
    // The broken file is left exactly as it was, not rewritten.
    EXPECT_EQ(Read("QvLevels.xml"), "<Levels><Level id=");
}

} // namespace
