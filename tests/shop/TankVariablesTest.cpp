// A player's row of tanks in the store: adding a tank creates its content,
// title, picture and managed variables; deleting one moves every later tank
// down by one (content, type, title, picture bytes, managed variables) and
// keeps the screensaver's tank on the same tank. Requests that would touch
// the wrong tank are refused with a report and change nothing.

#include "ControlsTestSupport.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "render/ResourceManager.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <sys/stat.h>

#include <functional>
#include <limits>
#include <map>

namespace {

using controls_test::ControlsTest;
namespace tv = TankVariables;

std::string Picture(int tank) { return tv::PicturePath(tank); }

// The player's variables as texts, to see that nothing changed.
std::map<std::string, std::string> Snapshot()
{
    std::map<std::string, std::string> values;
    for (const auto& variable : PermanentStorage::GetActivePlayerVariables()) {
        values[variable.first] = std::to_string(variable.second.GetType());
    }
    values["Tank Count"] += "=" + std::to_string(PermanentStorage::GetLocalInt("Tank Count"));
    return values;
}

class TankVariablesTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        PermanentStorage::SetLocalInt("_Id", 7);
        utils::CreateDirectories(_folder + tv::PictureFolderName());
        for (const char* type : {"1", "2", "3"}) {
            ResourceManager::AddString(std::string("Tank") + type + "DefaultName", std::string("Type ") + type);
            testing_support::WriteFile(_folder + tv::DefaultPicturePath(type), std::string("default picture ") + type);
        }
    }

    // Tanks 1 .. types.size() of those types, made as the game adds them.
    void MakeTanks(const std::vector<int>& types)
    {
        PermanentStorage::SetLocalInt("Tank Count", 0);
        for (int type : types) {
            ASSERT_GT(tv::AddTank(type), 0);
        }
        testing_support::ClearLog();
    }

    // Gives tank n state of its own in every kind of variable.
    void Mark(int n, const std::string& tag)
    {
        PermanentStorage::SetLocalString(tv::TitleName(n), tag);
        PermanentStorage::SetLocalFloat(tv::Name(n, "FishIndicator"), 1.5f);
        PermanentStorage::SetLocalInt(tv::Name(n, "Feed"), 2);
        PermanentStorage::SetLocalString(tv::Name(n, "Cup"), "Silver");
        PermanentStorage::SetLocalString(tv::Name(n, "LastItemBougth"), tag + " fish");
        HardPointer<XmlElement> content(new XmlElement("ZOrderControlState"));
        content->AppendChild(HardPointer<XmlNode>(new XmlElement(tag)));
        PermanentStorage::SetLocalXml(tv::ContentName(n), content);
        testing_support::WriteFile(Picture(n), tag + " picture");
    }

    std::string FirstChildOfContent(int n)
    {
        WeakPointer<XmlElement> content = PermanentStorage::GetLocalXml(tv::ContentName(n));
        WeakPointer<XmlElement> child = content != NULL ? content->GetFirstChildElement() : WeakPointer<XmlElement>();
        return child != NULL ? child->GetName() : std::string();
    }
};

TEST_F(TankVariablesTest, AddedTankStartsWithItsTypesDefaultsAndNoLeftovers)
{
    MakeTanks({1, 2, 3});
    PermanentStorage::SetLocalXml(tv::Name(4, "Aquarium bottom"), HardPointer<XmlElement>(new XmlElement("Old")));
    testing_support::WriteFile(Picture(4), "a deleted tank's picture");

    EXPECT_EQ(tv::AddTank(3), 4);

    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 4);
    EXPECT_EQ(PermanentStorage::GetLocalString("4 Tank Type"), "3");
    EXPECT_EQ(PermanentStorage::GetLocalString("Tank 4 name"), "Type 3");
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("4 Aquarium bottom"));
    EXPECT_EQ(PermanentStorage::GetLocalXml("Tank 4")->GetName(), "ZOrderControlState");
    EXPECT_EQ(testing_support::ReadFile(Picture(4)), "default picture 3");
    EXPECT_EQ(PermanentStorage::GetLocalString("4 LastItemBougth"), "");
    EXPECT_EQ(PermanentStorage::GetLocalString("4 Cup"), "None");
    EXPECT_EQ(PermanentStorage::GetLocalString("4 cup showen effect"), "None");
    EXPECT_EQ(PermanentStorage::GetLocalInt("4 SameItemsBougthCounter"), 0);
    EXPECT_EQ(PermanentStorage::GetLocalFloat("4 Choose tank fish indicator"), 0.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TankVariablesTest, DeletingMovesEveryLaterTankDownByOne)
{
    MakeTanks({1, 2, 3, 1, 2});
    Mark(4, "Fourth");
    Mark(5, "Fifth");
    PermanentStorage::SetLocalInt("5 Feed", 5);
    PermanentStorage::SetLocalXml("5 Aquarium bottom", HardPointer<XmlElement>(new XmlElement("FifthScene")));
    PermanentStorage::SetLocalString("Screensaver Tank", "5");

    ASSERT_TRUE(tv::DeleteTank(4));

    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 4);
    EXPECT_EQ(PermanentStorage::GetLocalString("4 Tank Type"), "2");
    EXPECT_EQ(PermanentStorage::GetLocalString("Tank 4 name"), "Fifth");
    EXPECT_EQ(FirstChildOfContent(4), "Fifth");
    EXPECT_EQ(PermanentStorage::GetLocalXml("4 Aquarium bottom")->GetName(), "FifthScene");
    EXPECT_EQ(testing_support::ReadFile(Picture(4)), "Fifth picture");
    EXPECT_FALSE(utils::FileExists(Picture(5)));
    EXPECT_EQ(PermanentStorage::GetLocalInt("4 Feed"), 5);
    EXPECT_EQ(PermanentStorage::GetLocalString("4 LastItemBougth"), "Fifth fish");
    for (const char* gone :
         {"5 Cup", "5 Feed", "5 FishIndicator", "Tank 5", "Tank 5 name", "5 Tank Type", "5 Aquarium bottom"}) {
        EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(gone)) << gone;
    }
    EXPECT_EQ(PermanentStorage::GetLocalString("Screensaver Tank"), "4");
    EXPECT_EQ(testing_support::ReadLog(), "");

    // The next tank of that number starts empty, also where an older store
    // kept a deleted tank's scene content.
    PermanentStorage::SetLocalXml("5 Aquarium bottom", HardPointer<XmlElement>(new XmlElement("Leftover")));
    EXPECT_EQ(tv::AddTank(1), 5);
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("5 Aquarium bottom"));
    EXPECT_EQ(PermanentStorage::GetLocalString("5 Tank Type"), "1");
}

// A later tank's stored elements and cost sums move where it has them; where
// it has none, the tank that takes its number has none either (neither the
// given-away tank's content nor its sums). A tank bought again under the
// number starts its sums at 0.
TEST_F(TankVariablesTest, ElementsAndCostSumsMoveOnlyWhereTheNextTankHasThem)
{
    MakeTanks({1, 2, 3, 1, 2, 3});
    Mark(4, "Fourth");
    PermanentStorage::SetLocalXml("4 Aquarium bottom", HardPointer<XmlElement>(new XmlElement("FourthScene")));
    PermanentStorage::SetLocalInt("4 FishCost", 5000);
    PermanentStorage::SetLocalInt("4 ComfortCost", 700);
    PermanentStorage::SetLocalInt("5 FishCost", 300);
    PermanentStorage::UndefLocalName("5 ComfortCost");
    PermanentStorage::UndefLocalName("Tank 6");

    ASSERT_TRUE(tv::DeleteTank(4));

    EXPECT_EQ(PermanentStorage::GetLocalInt("4 FishCost"), 300);
    EXPECT_EQ(PermanentStorage::GetLocalInt("4 BeautyCost"), 0);
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("4 ComfortCost"));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("4 Aquarium bottom"));
    EXPECT_EQ(PermanentStorage::GetLocalXml("Tank 4")->GetName(), "ZOrderControlState");
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Tank 5"));
    for (const char* gone : {"6 FishCost", "6 BeautyCost", "6 ComfortCost", "Tank 6"}) {
        EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(gone)) << gone;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");

    EXPECT_EQ(tv::AddTank(2), 6);
    for (const char* sum : {"6 FishCost", "6 BeautyCost", "6 ComfortCost"}) {
        EXPECT_EQ(PermanentStorage::GetLocalInt(sum), 0) << sum;
    }
}

// A count that names tanks never stored (tanks 4 and 5 of a store with
// three): giving tank 4 away reports the missing tank's variables, and the
// saved store reads again with what the session did.
TEST_F(TankVariablesTest, GivingAwayATankNeverStoredLeavesAStoreThatReadsAgain)
{
    MakeTanks({1, 2, 3});
    PermanentStorage::SetLocalInt("Tank Count", 5);
    PermanentStorage::SetLocalInt("Money", 1234);

    EXPECT_TRUE(tv::DeleteTank(4));
    EXPECT_TRUE(checks::Logged("5 Tank Type does not exist"));
    ASSERT_TRUE(PermanentStorage::Save());
    EXPECT_EQ(testing_support::ReadFile(_folder + "Storage.xml").find("</>"), std::string::npos);

    PermanentStorage::Discard();
    testing_support::ClearLog();
    PermanentStorage::Load();
    EXPECT_EQ(testing_support::ReadLog(), "");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 1234);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 4);
    EXPECT_EQ(PermanentStorage::GetLocalString("Tank 3 name"), "Type 3");
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Tank 4"));
}

// At load, each player's "Tank Count" above the tanks that exist (the
// built-in three and each later one up to the first without a type), below
// 3, or not an int, is set to those tanks with one report naming the player
// and quoting what is stored; a count within them stays as stored. The
// repaired store saves and loads quietly.
TEST_F(TankVariablesTest, ACountOfTanksNeverStoredIsRepairedAtLoad)
{
    struct Case {
        const char* player;
        const char* count; // none: no count stored
        int typed;          // tanks 1 .. typed have a type
        int loaded;         // -1: no count after the load
        const char* report;
        const char* type = "int"; // none: the entry has no type
        const char* second = nullptr; // a second int "Tank Count" after the first
        int storeReports = 0; // what the store itself reports of the entry
    } cases[] = {
        {"Anna", "5", 3, 3, "\"Tank Count\" of player \"Anna\" is 5, but 3 tanks are stored: it is set to 3"},
        {"Bob", "2147483647", 4, 4, "of player \"Bob\" is 2147483647, but 4 tanks are stored: it is set to 4"},
        {"Cleo", "0", 3, 3, "of player \"Cleo\" is 0, but 3 tanks are stored: it is set to 3"},
        {"Dan", "-7", 0, 3, "of player \"Dan\" is -7, but 3 tanks are stored: it is set to 3"},
        {"Eve", "6", 5, 5, "of player \"Eve\" is 6, but 5 tanks are stored: it is set to 5"},
        {"Finn", "4", 4, 4, nullptr},
        {"Hal", nullptr, 3, -1, nullptr},
        // A count below the built-in tanks would hide the last of them, and
        // a tank bought then would take its place: it is raised to them,
        // with or without their types stored, and never lowers the row.
        {"Gus", "2", 3, 3, "of player \"Gus\" is 2, but 3 tanks are stored: it is set to 3"},
        {"Lu", "1", 0, 3, "of player \"Lu\" is 1, but 3 tanks are stored: it is set to 3"},
        {"Mo", "2", 5, 3, "of player \"Mo\" is 2, but 3 tanks are stored: it is set to 3"},
        // Of two entries the store keeps the first.
        {"Ned", "1", 3, 3, "of player \"Ned\" is 1, but 3 tanks are stored: it is set to 3", "int", "3", 1},
        // A count of another type, or one that cannot be read, reads as no
        // count at all: a tank bought then would take tank 1's place. The
        // report quotes the entry as the file holds it.
        {"Ivy", "3.5", 4, 4, "\"Tank Count\" of player \"Ivy\" is the float \"3.5\", but 4 tanks are stored: "
                             "it is set to 4", "float"},
        {"Jo", "three", 3, 3, "of player \"Jo\" is the string \"three\", but 3 tanks are stored: it is set to 3",
            "string"},
        {"Kit", "3x", 5, 5, "of player \"Kit\" is the int \"3x\", but 5 tanks are stored: it is set to 5", "int"},
        {"Max", "1e30", 3, 3, "of player \"Max\" is the float \"1e30\", but 3 tanks are stored: it is set to 3",
            "float"},
        {"Ola", "4", 4, 4, "of player \"Ola\" has no type (value \"4\"), but 4 tanks are stored: it is set to 4",
            nullptr},
        {"Pia", nullptr, 3, 3, "of player \"Pia\" has no type (value \"\"), but 3 tanks are stored: it is set to 3",
            nullptr},
        {"Quin", nullptr, 3, 3, "of player \"Quin\" is the int without a value, but 3 tanks are stored: it is set "
                                "to 3", "int"},
    };
    std::string storage = "<Storage><Globals/>";
    std::size_t reports = 0;
    for (const Case& c : cases) {
        storage += std::string("<Player name=\"") + c.player + "\">";
        // No entry where no count is loaded; one without a value where one is.
        if (c.count != nullptr || c.loaded >= 0) {
            storage += "<Variable name=\"Tank Count\"";
            storage += c.type != nullptr ? std::string(" type=\"") + c.type + "\"" : std::string();
            storage += c.count != nullptr ? std::string(" value=\"") + c.count + "\"" : std::string();
            storage += "/>";
        }
        if (c.second != nullptr) {
            storage += std::string("<Variable name=\"Tank Count\" type=\"int\" value=\"") + c.second + "\"/>";
        }
        for (int tank = 1; tank <= c.typed; ++tank) {
            storage += "<Variable name=\"" + std::to_string(tank) + " Tank Type\" type=\"string\" value=\"1\"/>";
        }
        // A type after a gap names no tank of the row.
        storage += "<Variable name=\"" + std::to_string(c.typed + 2) + " Tank Type\" type=\"string\" value=\"1\"/>";
        storage += "</Player>";
        reports += (c.report != nullptr ? 1 : 0) + static_cast<std::size_t>(c.storeReports);
    }
    storage += "<ActivePlayer name=\"Anna\"/></Storage>";
    PermanentStorage::Discard();
    testing_support::WriteFile(_folder + "Storage.xml", storage);
    PermanentStorage::SetPlayerCheck(&tv::RepairTankCount);
    testing_support::ClearLog();
    PermanentStorage::Load();

    const std::string log = testing_support::ReadLog();
    // One report a repair, besides the store's own of a second entry; no
    // failed check. A count the repair sets is not also reported as kept
    // as it stands.
    EXPECT_EQ(checks::CountOf(log, "ERROR"), reports) << log;
    EXPECT_EQ(checks::CountOf(log, "saved as it stands"), 0u) << log;
    EXPECT_EQ(checks::CountOf(log, "Assertion failed"), 0u) << log;
    for (const Case& c : cases) {
        PermanentStorage::SetActivePlayer(c.player);
        if (c.loaded < 0) {
            EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Tank Count")) << c.player;
        } else {
            EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), c.loaded) << c.player;
        }
        const std::string repair = "\"Tank Count\" of player \"" + std::string(c.player) + "\"";
        EXPECT_EQ(checks::CountOf(log, repair), c.report != nullptr ? 1u : 0u) << c.player;
        if (c.report != nullptr) {
            EXPECT_NE(log.find(c.report), std::string::npos) << c.player << "\n" << log;
        }
    }

    PermanentStorage::SetActivePlayer("Anna");
    ASSERT_TRUE(PermanentStorage::Shutdown());
    testing_support::ClearLog();
    PermanentStorage::Load();
    EXPECT_EQ(testing_support::ReadLog(), "");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 3);
}

// However large the stored count, a new tank follows the last that exists.
TEST_F(TankVariablesTest, ANewTankFollowsTheLastTankThatExists)
{
    for (int count : {3, 5, 10000, std::numeric_limits<int>::max()}) {
        MakeTanks({1, 2, 3});
        PermanentStorage::SetLocalInt("Tank Count", count);
        EXPECT_EQ(tv::AddTank(2), 4) << count;
        EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 4) << count;
        EXPECT_EQ(PermanentStorage::GetLocalString("4 Tank Type"), "2") << count;
        EXPECT_EQ(testing_support::ReadLog(), "") << count;
        ASSERT_TRUE(tv::DeleteTank(4));
    }
}

TEST_F(TankVariablesTest, ScreensaverTankStaysWithItsTank)
{
    struct Case {
        const char* stored;
        const char* after;
    } cases[] = {{"3", "3"}, {"4", "3"}, {"5", "4"}, {"6", "5"}};
    for (const Case& c : cases) {
        MakeTanks({1, 2, 3, 1, 2, 3});
        PermanentStorage::SetLocalString("Screensaver Tank", c.stored);
        ASSERT_TRUE(tv::DeleteTank(4));
        EXPECT_EQ(PermanentStorage::GetLocalString("Screensaver Tank"), c.after) << c.stored;
    }
}

TEST_F(TankVariablesTest, DeletingTheLastTankShiftsNothing)
{
    MakeTanks({1, 2, 3, 2});
    Mark(3, "Third");
    Mark(4, "Fourth");
    ASSERT_TRUE(tv::DeleteTank(4));
    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 3);
    EXPECT_EQ(PermanentStorage::GetLocalString("Tank 3 name"), "Third");
    EXPECT_EQ(testing_support::ReadFile(Picture(3)), "Third picture");
    EXPECT_FALSE(utils::FileExists(Picture(4)));
}

TEST_F(TankVariablesTest, RequestsForTheWrongTankAreRefusedAndChangeNothing)
{
    MakeTanks({1, 2, 3, 1, 2});
    Mark(4, "Fourth");
    const auto before = Snapshot();
    struct Case {
        const char* what;
        std::function<bool()> request;
        const char* report;
        const char* type = "int";
    } cases[] = {
        {"a built-in tank", [] { return tv::DeleteTank(2); }, "index > 3"},
        {"a tank beyond the row", [] { return tv::DeleteTank(9); }, "there is no tank 9"},
        {"a type beyond the types", [] { return tv::AddTank(7) != 0; }, "the tank type 7 is not one of 1 to 3"},
        {"type zero", [] { return tv::AddTank(0) != 0; }, "the tank type 0"},
    };
    for (const Case& c : cases) {
        testing_support::ClearLog();
        EXPECT_FALSE(c.request()) << c.what;
        EXPECT_TRUE(checks::Logged(c.report)) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
        EXPECT_EQ(testing_support::ReadFile(Picture(4)), "Fourth picture") << c.what;
    }
}

TEST_F(TankVariablesTest, PictureIsMadeFromTheTypesDefaultOnlyWhenMissing)
{
    MakeTanks({1, 2, 3});
    ASSERT_TRUE(DeleteFile(Picture(2)));
    EXPECT_EQ(tv::EnsurePicture(2), Picture(2));
    EXPECT_EQ(testing_support::ReadFile(Picture(2)), "default picture 2");
    testing_support::WriteFile(Picture(2), "the tank as it was");
    tv::EnsurePicture(2);
    EXPECT_EQ(testing_support::ReadFile(Picture(2)), "the tank as it was");
}

TEST_F(TankVariablesTest, PicturesThatCannotBeWrittenAreReportedAndTheTankStillAdded)
{
    MakeTanks({1, 2, 3});
    // The picture folder's parent is a regular file: no picture can be made.
    ::mkdir((_folder + "data").c_str(), 0755);
    Core::SetDataFolder(_folder + "data/");
    testing_support::WriteFile(_folder + "data/textures", "not a folder");

    EXPECT_EQ(tv::AddTank(2), 4);

    EXPECT_TRUE(checks::Logged("Could not copy the tank picture"));
    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 4);
    EXPECT_EQ(PermanentStorage::GetLocalString("4 Tank Type"), "2");
    testing_support::ClearLog();
    EXPECT_TRUE(tv::DeleteTank(4));
    EXPECT_EQ(PermanentStorage::GetLocalInt("Tank Count"), 3);
}

} // namespace
