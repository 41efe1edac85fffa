/*
 * Exercises the persistent store end to end: each test writes a storage file into the fixture's
 * folder, loads it through PermanentStorage::Load, works the getters and setters, then checks the
 * log and the file that Save, Commit or Shutdown leave behind. All tests share one global store,
 * and its loaded state governs what is accepted: a Save before any Load is refused, and so is a
 * second Load while loaded. Reports go to an HTML log that tests read back with ReadLog and match
 * with checks::Logged or by counting escaped text. CounterIn reads a file back with the same XML
 * reader, showing what a later start would find on disk.
 */
#include "StorageFixture.h"

#include "Utilites/HtmlLog.h"
#include "storage/PermanentVariable.h"
#include "storage/StorageStartup.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"
#include "xml/XmlInText.h"
#include "xml/XmlOutText.h"

#include <unistd.h>

#include <iterator>
#include <limits>

using storage_testing::CounterStorage;
using storage_testing::InFolder;
using storage_testing::StorageTest;
using testing_support::ClearLog;
using testing_support::ReadFile;
using testing_support::ReadLog;
using testing_support::WriteFile;

namespace {

// The global "counter" of a storage file, read the way Load reads it.
int CounterIn(const std::string& fileName)
{
    AssertThrowGuard guard;
    // Parses the file afresh instead of asking the loaded store, so the value is what is actually
    // on disk.
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open(fileName);
    PermanentVariableSet globals;
    globals.Read(*document->GetRoot()->GetChildElement("Globals"));
    return globals.GetInt("counter");
}

} // namespace

TEST_F(StorageTest, SaveWritesGlobalsPlayersInOrderAndActivePlayerLast)
{
    // The input is out of order on purpose: the active player comes first, players are unsorted,
    // Globals sits in the middle, and several names carry the "temp:" prefix, including one player
    // whose only variable is temporary.
    WriteStorage("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<Storage>\n"
                 "  <ActivePlayer name=\"Bob\"/>\n"
                 "  <Player name=\"Zed\">" + VariableXml("_Id", "int", "2") + "</Player>\n"
                 "  <Player name=\"Bob\">\n"
                 "    " + VariableXml("temp:session", "int", "1") + "\n"
                 "    " + VariableXml("_Id", "int", "1") + "\n"
                 "    " + VariableXml("Score", "float", "2.500000e+00/0x40200000") + "\n"
                 "  </Player>\n"
                 "  <Globals>\n"
                 "    " + VariableXml("_nextId", "int", "3") + "\n"
                 "    " + VariableXml("temp:ScreensaverMode", "bool", "false") + "\n"
                 "    " + VariableXml("Volume", "float", "0.75") + "\n"
                 "  </Globals>\n"
                 "  <Player name=\"Anna\">" + VariableXml("temp:only", "string", "x") + "</Player>\n"
                 "</Storage>\n");
    PermanentStorage::Load();
    ASSERT_TRUE(PermanentStorage::IsLoaded());
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Bob");
    EXPECT_EQ(PermanentStorage::GetActivePlayerId(), 1);
    // Player names come back sorted by name, whatever their order in the file.
    EXPECT_EQ(PermanentStorage::GetAllPlayerNames(), (std::vector<std::string>{"Anna", "Bob", "Zed"}));
    // A "temp:" global set while running must stay out of the file, just like the temporary ones
    // that were loaded.
    PermanentStorage::SetGlobalString("temp:locale", "en");
    EXPECT_TRUE(PermanentStorage::Save());
    EXPECT_EQ(ReadLog(), "");

    // The written form is canonical: Globals first, then players sorted by name, and the active
    // player last. Variables are in byte order, so "Score" and "Volume" come before "_Id" and
    // "_nextId". Indentation is by tabs and there is no XML declaration. A player left with only
    // temporary variables is still written, as an empty element, and "0.75" is rewritten in the
    // two-part decimal/hexadecimal float form.
    EXPECT_EQ(ReadStorage(),
              "<Storage>\n"
              "\t<Globals>\n"
              "\t\t<Variable name=\"Volume\" type=\"float\" value=\"7.500000e-01/0x3F400000\"/>\n"
              "\t\t<Variable name=\"_nextId\" type=\"int\" value=\"3\"/>\n"
              "\t</Globals>\n"
              "\t<Player name=\"Anna\"/>\n"
              "\t<Player name=\"Bob\">\n"
              "\t\t<Variable name=\"Score\" type=\"float\" value=\"2.500000e+00/0x40200000\"/>\n"
              "\t\t<Variable name=\"_Id\" type=\"int\" value=\"1\"/>\n"
              "\t</Player>\n"
              "\t<Player name=\"Zed\">\n"
              "\t\t<Variable name=\"_Id\" type=\"int\" value=\"2\"/>\n"
              "\t</Player>\n"
              "\t<ActivePlayer name=\"Bob\"/>\n"
              "</Storage>");
}

TEST_F(StorageTest, FloatsComeBackExactlyAfterASaveAndLoad)
{
    WriteStorage(CounterStorage(1));
    PermanentStorage::Load();
    // The values are hard cases for a text round trip: 2^24 and the integer just below it, the
    // largest magnitudes of both signs, 0.1 (which has no exact decimal form), and the smallest
    // positive normal float.
    const float values[] = {16777216.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            0.1f, 16777215.0f, 1.17549435e-38f};
    for (std::size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
        PermanentStorage::SetGlobalFloat("g" + std::to_string(i), values[i]);
        PermanentStorage::SetLocalFloat("l" + std::to_string(i), values[i]);
    }
    // Shutdown writes the file and unloads the store, so the second Load really reads the values
    // back from the text.
    ASSERT_TRUE(PermanentStorage::Shutdown());
    // The exact text for 2^24 pins the saved float format.
    EXPECT_NE(ReadStorage().find("value=\"1.6777216e+07/0x4B800000\""), std::string::npos);

    PermanentStorage::Load();
    for (std::size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
        EXPECT_EQ(PermanentStorage::GetGlobalFloat("g" + std::to_string(i)), values[i]) << i;
        EXPECT_EQ(PermanentStorage::GetLocalFloat("l" + std::to_string(i)), values[i]) << i;
    }
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(StorageTest, FirstPlayerComesFromGameInfoWithTheNextFreeId)
{
    struct Case {
        std::string globals;
        std::string players;
        int expectedId;
    };
    // The id of the new player is _nextId when stored (3). With no _nextId and no players it is 0.
    // With no _nextId and ids 0 and 4 in use, it is 5, one past the highest.
    const Case cases[] = {
        {VariableXml("_nextId", "int", "3"), "", 3},
        {"", "", 0},
        // Without "_nextId" the ids in use are skipped.
        {"", "<Player name=\"Ann\">" + VariableXml("_Id", "int", "0") + "</Player><Player name=\"Cid\">" +
                 VariableXml("_Id", "int", "4") + "</Player>",
         5},
    };
    for (const Case& c : cases) {
        WriteStorage("<Storage><Globals>" + c.globals + "</Globals>" + c.players + "</Storage>");
        // The storage names no active player, so Load takes the name from GameInfo.xml's
        // ActivePlayer; the extra <Other/> child must not disturb that.
        WriteFile(_folder + "GameInfo.xml", "<GameInfo><ActivePlayer name=\"Bob\"/><Other/></GameInfo>");
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Bob");
        EXPECT_EQ(PermanentStorage::GetLocalInt("_Id"), c.expectedId);
        // _nextId is left one past the id just handed out, e.g. 3 becomes 4.
        EXPECT_EQ(PermanentStorage::GetGlobalInt("_nextId"), c.expectedId + 1);
        EXPECT_TRUE(PermanentStorage::GetGlobalBoolOrDef(PermanentStorage::NEW_PLAYER_FROM_GAME_INFO, false));
        // Each case ends the load so that the next case's Load is not refused as a second one.
        PermanentStorage::Shutdown();
    }
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(StorageTest, ActivePlayerWithoutProfileGetsOneOnFirstUse)
{
    WriteStorage("<Storage><Globals/><ActivePlayer name=\"Eve\"/></Storage>");
    PermanentStorage::Load();
    // The active player named in the file has no profile, and no GameInfo is consulted, so the
    // new-player flag stays unset.
    EXPECT_FALSE(PermanentStorage::GetGlobalBoolOrDef(PermanentStorage::NEW_PLAYER_FROM_GAME_INFO, false));
    EXPECT_FALSE(PermanentStorage::DoesPlayerExist("Eve"));
    // The first local read creates the missing profile and returns the caller's default.
    EXPECT_EQ(PermanentStorage::GetLocalIntOrDef("Level", 1), 1);
    EXPECT_TRUE(PermanentStorage::DoesPlayerExist("Eve"));
    EXPECT_TRUE(PermanentStorage::Shutdown());
    EXPECT_NE(ReadStorage().find("<Player name=\"Eve\">"), std::string::npos);
    EXPECT_EQ(ReadLog(), "");
}

// A profile whose "ActivePlayer" names no profile starts with the first real
// one, not with a new empty profile that hides the others.
TEST_F(StorageTest, ActivePlayerWithoutProfileMakesTheFirstExistingPlayerActive)
{
    // The players are written out of name order, so "first" here means first by name, not first in
    // the file; only the one taken as active holds Money.
    WriteStorage("<Storage><Globals>" + VariableXml("_nextId", "int", "2") + "</Globals><Player name=\"Ben\">" +
                 VariableXml("_Id", "int", "1") + "</Player><Player name=\"Anna\">" + VariableXml("_Id", "int", "0") +
                 VariableXml("Money", "int", "250") + "</Player><ActivePlayer name=\"Eve\"/></Storage>");
    PermanentStorage::Load();
    EXPECT_TRUE(checks::Logged("The active player \"Eve\" has no profile: the first player, \"Anna\", is made active"))
        << ReadLog();
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Anna");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 250);
    EXPECT_EQ(PermanentStorage::GetAllPlayerNames(), (std::vector<std::string>{"Anna", "Ben"}));
    ASSERT_TRUE(PermanentStorage::Shutdown());
    EXPECT_NE(ReadStorage().find("<ActivePlayer name=\"Anna\"/>"), std::string::npos);
    // The name with no profile is dropped entirely rather than written back as the active player.
    EXPECT_EQ(ReadStorage().find("Eve"), std::string::npos);

    ClearLog();
    // Once the saved file names an existing profile, a second load has nothing to report.
    PermanentStorage::Load();
    EXPECT_EQ(ReadLog(), "");
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Anna");
}

// A value the game cannot read (a number its type cannot hold, a type the
// game does not know, an "xml" value without its element) reads as the
// fallback, is reported once with the variable, the player and what the file
// holds, and is still in the file and in its backup after two saves. A value
// read as another type, and a name stored twice, are reported by name too.
TEST_F(StorageTest, UnreadableValuesAreReportedOnceAndSurviveTheSaves)
{
    const std::string colour = "<Variable name=\"Glass\" type=\"colour\" value=\"12,40,7\"/>";
    const std::string noElement = "<Variable name=\"1 Aquarium bottom\" type=\"xml\"/>";
    // Each damaged value is a separate case: a float beyond float range, an int beyond int range,
    // an unknown type, an "xml" variable without a child element, a name stored twice (4, then 2),
    // a string read as bool, and a float read as int.
    WriteStorage("<Storage><Globals>" + VariableXml("Volume", "float", "1e39") + "</Globals><Player name=\"Anna\">" +
                 VariableXml("Money", "int", "99999999999999") + VariableXml("_Id", "int", "0") + colour + noElement +
                 VariableXml("LevelNumber", "int", "4") + VariableXml("LevelNumber", "int", "2") +
                 VariableXml("Want tutorial", "string", "no") + VariableXml("Coins", "float", "-250.5") +
                 "</Player><ActivePlayer name=\"Anna\"/></Storage>");
    PermanentStorage::Load();
    const std::string money = "Int variable Money of player \"Anna\" holds \"99999999999999\", which is no int: "
                              "it reads as 0 and is saved as it stands";
    const std::string volume = "Float variable Volume of the globals holds \"1e39\", which is no float: it reads as 0";
    const std::string glass = "Variable Glass of player \"Anna\" has the type \"colour\", which the game does not "
                              "read: it is saved as it stands";
    const std::string bottom = "XML variable 1 Aquarium bottom of player \"Anna\" holds no element: it reads as no "
                               "element and is saved as it stands";
    const std::string twice = "Variable LevelNumber of player \"Anna\" is stored twice: the first value is kept";
    // A value of another type, however many readers meet it.
    const std::string coins = "Int variable Coins of player \"Anna\" is stored as \"float\": it reads as 0";
    const std::string glassAsInt = "Int variable Glass of player \"Anna\" is stored as \"colour\": it reads as 0";
    // The log is HTML, so the expected text is escaped before counting; counting, rather than a
    // plain find, is what checks the "reported once" rule.
    auto timesLogged = [](const std::string& text) {
        const std::string log = ReadLog();
        const std::string escaped = HtmlLog::Escape(text);
        int count = 0;
        for (std::size_t at = log.find(escaped); at != std::string::npos; at = log.find(escaped, at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 0);
    // A present but unreadable value is not treated as missing: the OrDef getter returns the
    // type's zero, not the caller's 10.
    EXPECT_EQ(PermanentStorage::GetLocalIntOrDef("Money", 10), 0);
    EXPECT_EQ(PermanentStorage::GetGlobalFloat("Volume"), 0.0f);
    EXPECT_EQ(PermanentStorage::GetActivePlayerId(), 0);
    // The first of the two stored LevelNumber values wins.
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelNumber"), 4);
    // The unreadable "xml" variable reads as null, so the caller's default element is not used
    // either.
    EXPECT_TRUE(PermanentStorage::GetLocalXmlOrDef("1 Aquarium bottom", HardPointer<XmlElement>(new XmlElement("s"))) ==
                NULL);
    // A variable of an unknown type reads as 0 through both getters, yet its "stored as" report
    // must appear only once.
    EXPECT_EQ(PermanentStorage::GetLocalIntOrDef("Glass", 3), 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Glass"), 0);
    EXPECT_FALSE(PermanentStorage::GetLocalBoolOrDef("Want tutorial", true));
    EXPECT_TRUE(
        checks::Logged("Bool variable Want tutorial of player \"Anna\" is stored as \"string\": it reads as false"));
    {
        // A typed variable object, the plain and OrDef getters, and a Commit all meet the
        // float-stored Coins as an int; the loop below checks that these reads together still
        // produce a single report.
        HardPointer<Variable<int>> shown(new PermanentVariable<Local, int>("Coins"));
        EXPECT_EQ(shown->Get(), 0);
        EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 0);
        EXPECT_EQ(PermanentStorage::GetLocalIntOrDef("Coins", 10), 0);
        EXPECT_TRUE(PermanentStorage::Commit());
        // Committing does not turn the mismatched value into an int: it still reads as 0.
        EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 0);
    }
    // Read as its own type, the stored float is intact.
    EXPECT_EQ(PermanentStorage::GetLocalFloat("Coins"), -250.5f);
    EXPECT_TRUE(PermanentStorage::Commit());
    for (const std::string& report : {money, volume, glass, bottom, twice, coins, glassAsInt}) {
        EXPECT_EQ(timesLogged(report), 1) << report << "\n" << ReadLog();
    }
    // After the two commits, both the file and its backup still hold every unreadable value
    // exactly as it was first read.
    for (const std::string& file : {_folder + "Storage.xml", _folder + "Storage.xml.bak"}) {
        const std::string text = ReadFile(file);
        EXPECT_NE(text.find("<Variable name=\"Money\" type=\"int\" value=\"99999999999999\"/>"), std::string::npos)
            << file;
        EXPECT_NE(text.find("<Variable name=\"Volume\" type=\"float\" value=\"1e39\"/>"), std::string::npos) << file;
        EXPECT_NE(text.find(colour), std::string::npos) << file;
        EXPECT_NE(text.find(noElement), std::string::npos) << file;
        EXPECT_NE(text.find(VariableXml("Want tutorial", "string", "no")), std::string::npos) << file;
    }

    // Values the game sets replace what the file held.
    PermanentStorage::SetLocalInt("Money", 40);
    PermanentStorage::SetLocalXml("1 Aquarium bottom", HardPointer<XmlElement>(new XmlElement("ZOrderControlState")));
    // Only values the game sets replace what the file held, and an element now given to the "xml"
    // variable is written out.
    ASSERT_TRUE(PermanentStorage::Shutdown());
    EXPECT_NE(ReadStorage().find("<Variable name=\"Money\" type=\"int\" value=\"40\"/>"), std::string::npos);
    EXPECT_NE(ReadStorage().find("<ZOrderControlState/>"), std::string::npos) << ReadStorage();
}

TEST_F(StorageTest, MisuseIsReportedAndNothingIsOverwritten)
{
    ClearLog();
    // With nothing loaded, Save returns false and logs the failed loaded check.
    EXPECT_FALSE(PermanentStorage::Save());
    EXPECT_TRUE(checks::Logged("Assertion failed: _isLoaded"));

    // A file whose root is not Storage is refused: the store stays unloaded, a shutdown reports
    // false, and the file is left byte for byte as it was.
    const std::string notStorage = "<Settings><Globals/></Settings>";
    WriteStorage(notStorage);
    ClearLog();
    PermanentStorage::Load();
    EXPECT_TRUE(checks::Logged("storageXml->GetName() == \"Storage\""));
    EXPECT_FALSE(PermanentStorage::IsLoaded());
    EXPECT_FALSE(Core::ShutdownStorage());
    EXPECT_EQ(ReadStorage(), notStorage);

    WriteStorage(CounterStorage(1));
    PermanentStorage::Load();
    ClearLog();
    // A second Load while loaded is refused and keeps the values of the first one.
    PermanentStorage::Load();
    EXPECT_TRUE(checks::Logged("Assertion failed: !_isLoaded"));
    EXPECT_EQ(PermanentStorage::GetGlobalInt("counter"), 1);
}

TEST_F(StorageTest, MissingGlobalsIsReportedAndThePlayersStillLoad)
{
    // The file has no Globals element, so a null check fails, yet the player and the active player
    // are still read.
    WriteStorage("<Storage><Player name=\"Ann\">" + VariableXml("_Id", "int", "0") +
                 "</Player><ActivePlayer name=\"Ann\"/></Storage>");
    PermanentStorage::Load();
    EXPECT_TRUE(checks::Logged("Assertion failed: _object != NULL"));
    EXPECT_EQ(PermanentStorage::GetActivePlayerId(), 0);
}

TEST_F(StorageTest, FailedSaveReportsAndKeepsThePreviousFile)
{
    WriteStorage(CounterStorage(1));
    PermanentStorage::Load();
    const std::string before = ReadStorage();
    PermanentStorage::SetGlobalInt("counter", 2);

    // The hook decides how many bytes a write keeps. Only names ending in ".new" are cut to half,
    // so the commit must fail on that file and leave Storage.xml as it was.
    XmlOutText::SetWriteFaultHook([](const std::string& fileName, std::size_t size) {
        bool isNew = fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".new") == 0;
        return isNew ? size / 2 : size;
    });
    ClearLog();
    bool saved = PermanentStorage::Commit();
    // The hook is cleared right after the commit, so the checks and the later Save write normally.
    XmlOutText::SetWriteFaultHook(nullptr);

    EXPECT_FALSE(saved);
    EXPECT_NE(ReadLog(), "");
    EXPECT_EQ(ReadStorage(), before);
    // Reading the file back as Load does shows that the old counter survives, not just the old
    // text.
    EXPECT_EQ(CounterIn(_folder + "Storage.xml"), 1);

    // The store itself is intact: the next save succeeds.
    EXPECT_TRUE(PermanentStorage::Save());
    // The failed commit left the store usable: a plain Save now writes the new value.
    EXPECT_EQ(CounterIn(_folder + "Storage.xml"), 2);
}

TEST_F(StorageTest, FirstRunRestoresAnInterruptedSaveInsteadOfTheDefault)
{
    std::string program = testing_support::MakeTempFolder("program");
    WriteFile(program + "StorageDefault.xml", CounterStorage(0));
    WriteFile(program + "GameInfo.xml", "<GameInfo><ActivePlayer name=\"Anna\"/></GameInfo>");
    // Only a backup exists in the data folder, as after a save cut short; the first run must
    // restore it (42) rather than copy the default (0).
    WriteFile(_folder + "Storage.xml.bak", CounterStorage(42));

    // The first-run copy takes its sources from the current folder, so it runs inside the program
    // folder.
    InFolder(program, [] { Core::CopyFirstRunFiles(); });
    Core::LoadStorage();
    ASSERT_TRUE(PermanentStorage::IsLoaded());
    EXPECT_EQ(PermanentStorage::GetGlobalInt("counter"), 42);
    // GameInfo.xml is still copied from the program folder alongside the restored storage.
    EXPECT_EQ(ReadFile(_folder + "GameInfo.xml"), ReadFile(program + "GameInfo.xml"));

    PermanentStorage::SetGlobalInt("counter", 43);
    EXPECT_TRUE(PermanentStorage::Save());
    EXPECT_EQ(CounterIn(_folder + "Storage.xml"), 43);
    // A save moves the previous file into the backup: 43 in the file, 42 in the backup.
    EXPECT_EQ(CounterIn(_folder + "Storage.xml.bak"), 42);
}

TEST_F(StorageTest, FirstRunCopiesOnlyMissingFiles)
{
    std::string program = testing_support::MakeTempFolder("program");
    WriteFile(program + "StorageDefault.xml", CounterStorage(0));
    WriteFile(program + "GameInfo.xml", "<GameInfo><ActivePlayer name=\"Anna\"/></GameInfo>");

    InFolder(program, [] { Core::CopyFirstRunFiles(); });
    // With no storage in the data folder, the first run copies the default text unchanged.
    EXPECT_EQ(ReadStorage(), CounterStorage(0));

    WriteStorage(CounterStorage(7));
    WriteFile(_folder + "GameInfo.xml", "<GameInfo><ActivePlayer name=\"Own\"/></GameInfo>");
    // A second first-run copy leaves files that already exist alone, whether storage or GameInfo.
    InFolder(program, [] { Core::CopyFirstRunFiles(); });
    EXPECT_EQ(ReadStorage(), CounterStorage(7));
    EXPECT_EQ(ReadFile(_folder + "GameInfo.xml"), "<GameInfo><ActivePlayer name=\"Own\"/></GameInfo>");
}

// The screensaver's exit saves nothing, yet empties the store like any
// exit: no stored element outlives it (the exit's check for live objects).
TEST_F(StorageTest, ScreensaverModeSavesNothingAtExit)
{
    // The count of live objects before the load is the baseline the exit must return to.
    const std::size_t objects = testing_support::LiveObjectCount();
    WriteStorage(CounterStorage(1));
    Core::LoadStorage();
    PermanentStorage::SetGlobalInt("counter", 2);
    PermanentStorage::SetLocalXml("1 Aquarium bottom", HardPointer<XmlElement>(new XmlElement("ZOrderControlState")));
    // Setting the screensaver flag makes ShutdownStorage return false and write nothing, yet it
    // still unloads the store and frees the stored element.
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", true);
    EXPECT_FALSE(Core::ShutdownStorage());
    EXPECT_EQ(ReadStorage(), CounterStorage(1));
    EXPECT_FALSE(PermanentStorage::IsLoaded());
    EXPECT_EQ(testing_support::LiveObjectCount(), objects);

    // The flag is a "temp:" variable, so it was not saved, and this fresh load runs without it;
    // this time the shutdown saves.
    Core::LoadStorage();
    PermanentStorage::SetGlobalInt("counter", 2);
    EXPECT_TRUE(Core::ShutdownStorage());
    EXPECT_FALSE(PermanentStorage::IsLoaded());
    EXPECT_EQ(CounterIn(_folder + "Storage.xml"), 2);
    EXPECT_EQ(ReadStorage().find("temp:"), std::string::npos);
}

TEST_F(StorageTest, ExpandVariablesReplacesTheFirstMarkerOnly)
{
    WriteStorage("<Storage><Globals/><ActivePlayer name=\"Anna\"/></Storage>");
    PermanentStorage::Load();
    PermanentStorage::SetLocalString("Name", "Anna");
    struct Case {
        std::string text;
        std::string expanded;
    };
    // Markers have the form #scope-type:name/default#, and only the first one in a text is
    // expanded. A missing variable takes its default, so LevelNumber becomes 1 while Max is never
    // touched. A marker without a default gives "". A lone '#' and plain text stay as they are.
    const Case cases[] = {
        {"Level #local-int:LevelNumber/1# of #local-int:Max/9#", "Level 1 of #local-int:Max/9#"},
        {"Hi #local-string:Name/x#!", "Hi Anna!"},
        {"[#global-string:Greeting#]", "[]"},
        {"#global-int:Runs/-3#", "-3"},
        {"one # only", "one # only"},
        {"no markers", "no markers"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        PermanentStorage::ExpandVariables(text);
        EXPECT_EQ(text, c.expanded) << c.text;
    }
    // Expanding a missing variable stored its default (1), but the unexpanded second marker
    // defined nothing.
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelNumber"), 1);
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Max"));
    EXPECT_EQ(PermanentStorage::GetGlobalString("Greeting"), "");
    EXPECT_EQ(ReadLog(), "");

    // An unknown type removes the marker and logs an assertion.
    std::string unknown = "a#number:x/1#b";
    PermanentStorage::ExpandVariables(unknown);
    EXPECT_EQ(unknown, "ab");
    EXPECT_TRUE(checks::Logged("Assertion failed: !\"неопознанный тип данных\""));
    ClearLog();
    // A marker with no ':' is left in place, and the failed search for it is logged.
    std::string noKind = "a#x#b";
    PermanentStorage::ExpandVariables(noKind);
    EXPECT_EQ(noKind, "a#x#b");
    EXPECT_TRUE(checks::Logged("Assertion failed: pos3 != std::string::npos"));
}

TEST_F(StorageTest, ExpandedAttributeFallsBackToTheDefaultsElement)
{
    WriteStorage("<Storage><Globals/><ActivePlayer name=\"Anna\"/></Storage>");
    PermanentStorage::Load();
    PermanentStorage::SetLocalInt("Tank", 2);
    HardPointer<XmlElement> defaults(new XmlElement("defaults"));
    defaults->SetAttribute("back", "tank_#local-int:Tank/1#");
    defaults->SetAttribute("front", "front_#local-int:Tank/1#");
    HardPointer<XmlElement> layer(new XmlElement("layer"));
    layer->SetAttribute("back", "back_#local-int:Tank/1#");
    // The layer's own attribute wins and is expanded with the stored Tank, 2, giving "back_2".
    EXPECT_EQ(XmlElement::GetExpandedAttributeOrFallback(defaults, "back", layer), "back_2");
    // The fallback's value is taken as written.
    EXPECT_EQ(XmlElement::GetExpandedAttributeOrFallback(defaults, "front", layer), "front_#local-int:Tank/1#");
    EXPECT_EQ(ReadLog(), "");
    // When neither element has the attribute, the result is "" and a failed null check is logged.
    EXPECT_EQ(XmlElement::GetExpandedAttributeOrFallback(defaults, "side", layer), "");
    EXPECT_TRUE(checks::Logged("Assertion failed: _object != NULL"));
}

// A global element survives a save and load, whether it came with the file
// (as a default file ships a scene) or was set while running.
TEST_F(StorageTest, GlobalXmlComesBackAfterSaveAndLoad)
{
    // Reading a global element before any Load fails the loaded check; FirstFailure returns the
    // first such report.
    EXPECT_EQ(checks::FirstFailure([] { PermanentStorage::GetGlobalXml("intro"); }), "Assertion failed: _isLoaded");
    ClearLog();
    // A stored element is the child of its Variable element, and its nested children come with it.
    WriteStorage("<Storage><Globals><Variable name=\"intro\" type=\"xml\"><scene name=\"intro\">"
                 "<line text=\"Hello\"/></scene></Variable></Globals><ActivePlayer name=\"Anna\"/></Storage>");
    PermanentStorage::Load();
    HardPointer<XmlElement> outro(new XmlElement("scene"));
    outro->SetAttribute("name", "outro");
    outro->SetIntAttribute("lines", 2);
    PermanentStorage::SetGlobalXml("outro", outro);
    // The getter returns the very object that was stored, not a copy.
    EXPECT_EQ(PermanentStorage::GetGlobalXml("outro").Get(), outro.Get());
    ASSERT_TRUE(PermanentStorage::Shutdown());

    PermanentStorage::Load();
    struct Case {
        std::string variable, attribute, value;
    };
    for (const Case& c : {Case{"intro", "name", "intro"}, Case{"outro", "name", "outro"},
             Case{"outro", "lines", "2"}}) {
        WeakPointer<XmlElement> scene = PermanentStorage::GetGlobalXml(c.variable);
        ASSERT_TRUE(scene != NULL) << c.variable;
        EXPECT_EQ(scene->GetName(), "scene");
        EXPECT_EQ(scene->GetAttributeValue(c.attribute), c.value) << c.variable;
    }
    // Nested children loaded from the file survive the save and the reload.
    EXPECT_EQ(PermanentStorage::GetGlobalXml("intro")->GetChildElement("line")->GetAttributeValue("text"), "Hello");
    EXPECT_EQ(ReadLog(), "");

    // An absent element reads as null and is reported by name.
    EXPECT_TRUE(PermanentStorage::GetGlobalXml("missing") == NULL);
    EXPECT_TRUE(checks::Logged("XML variable missing does not exist"));
}

// An element without a name would be written as "</>", and the next start
// would read the backup instead, losing the session: the store takes no such
// element, and one given a nameless child after it was stored is left out of
// the file. Both are reported; everything else is saved and reads again.
TEST_F(StorageTest, AnElementWithoutANameIsNeitherTakenNorWritten)
{
    WriteStorage("<Storage><Globals/><Player name=\"Anna\"/><ActivePlayer name=\"Anna\"/></Storage>");
    PermanentStorage::Load();
    // Tank 4 gets a valid element that is saved first, so the refused sets below must leave this
    // value in place.
    PermanentStorage::SetLocalXml("Tank 4", HardPointer<XmlElement>(new XmlElement("ZOrderControlState")));
    PermanentStorage::SetLocalXml("Grown", HardPointer<XmlElement>(new XmlElement("Grown")));
    ASSERT_TRUE(PermanentStorage::Save());
    ClearLog();

    struct Case {
        const char* variable;
        HardPointer<XmlElement> element;
    };
    HardPointer<XmlElement> nestedNameless(new XmlElement("Outer"));
    nestedNameless->AppendChild(HardPointer<XmlNode>(new XmlElement()));
    // Three nameless cases: an element built from a null pointer, a default-built element, and a
    // named element with a nameless child.
    for (const Case& c : {Case{"Tank 4", HardPointer<XmlElement>(new XmlElement(WeakPointer<XmlElement>()))},
             Case{"Tank 5", HardPointer<XmlElement>(new XmlElement())}, Case{"Tank 6", nestedNameless}}) {
        ClearLog();
        PermanentStorage::SetLocalXml(c.variable, c.element);
        EXPECT_TRUE(checks::Logged(std::string("XML variable ") + c.variable + " is given an element without a name"))
            << c.variable;
    }
    // The refused set kept the earlier element, and the variables that had no value stay
    // undefined.
    EXPECT_EQ(PermanentStorage::GetLocalXml("Tank 4")->GetName(), "ZOrderControlState");
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Tank 5"));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Tank 6"));

    // The getter hands back the stored object itself, so a nameless child added here reaches the
    // store without a set, and only the save can catch it.
    PermanentStorage::GetLocalXml("Grown")->AppendChild(HardPointer<XmlNode>(new XmlElement()));
    PermanentStorage::SetLocalInt("Money", 7);
    ClearLog();
    ASSERT_TRUE(PermanentStorage::Shutdown());
    EXPECT_TRUE(checks::Logged("XML variable Grown holds an element without a name: it is not saved"));
    // The save leaves out the damaged variable; no empty closing tag is written.
    EXPECT_EQ(ReadStorage().find("</>"), std::string::npos) << ReadStorage();

    // The file itself reads again (its backup holds no money): the session
    // is there.
    ClearLog();
    PermanentStorage::Load();
    EXPECT_EQ(ReadLog(), "");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 7);
    EXPECT_EQ(PermanentStorage::GetLocalXml("Tank 4")->GetName(), "ZOrderControlState");
    // The variable that was not saved is gone after the reload, while the rest of the session is
    // there.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Grown"));
}

TEST_F(StorageTest, UnreadableStorageThrowsAndLeavesNothingHalfRead)
{
    // Players are read before GameInfo.xml turns out to be missing.
    WriteStorage("<Storage><Globals/><Player name=\"Ann\"/></Storage>");
    // Load throws, and the players it had already read are not left behind as a loaded store.
    EXPECT_THROW(PermanentStorage::Load(), AssertionFailedException);
    EXPECT_FALSE(PermanentStorage::IsLoaded());

    // Both the file and its backup are broken: Load throws, and the broken file is not
    // overwritten.
    WriteStorage("<Storage><Globals></Storage>");
    WriteFile(_folder + "Storage.xml.bak", "<Storage>");
    EXPECT_THROW(PermanentStorage::Load(), AssertionFailedException);
    EXPECT_FALSE(PermanentStorage::IsLoaded());
    EXPECT_EQ(ReadStorage(), "<Storage><Globals></Storage>");

    // A good file then loads with a silent log and one player, showing that the failed loads left
    // nothing behind.
    WriteStorage("<Storage><Globals/><Player name=\"Ann\"/><ActivePlayer name=\"Ann\"/></Storage>");
    ClearLog();
    PermanentStorage::Load();
    EXPECT_EQ(ReadLog(), "");
    EXPECT_EQ(PermanentStorage::GetAllPlayerNames(), std::vector<std::string>{"Ann"});
}

// A file past half of what the reader takes still loads and saves, but the
// log warns while there is room to spare: once a load, from the load or
// from the save that crossed the line; a file of exactly half is quiet.
TEST_F(StorageTest, AStorageFilePastHalfTheReadersLimitIsWarnedOfOnce)
{
    const std::size_t half = XmlInText::MAX_FILE_SIZE / 2;
    const std::string head = "<Storage><Globals><Variable name=\"notes\" type=\"string\" value=\"";
    const std::string tail = "\"/></Globals><ActivePlayer name=\"Anna\"/></Storage>";
    // The filler is sized so the file is exactly half the limit: half minus the head and tail
    // lengths.
    WriteStorage(head + std::string(half - head.size() - tail.size(), 'n') + tail);
    ASSERT_EQ(ReadStorage().size(), half);
    const std::string warning = "has grown to";
    auto warnings = [&] {
        const std::string log = ReadLog();
        int count = 0;
        for (std::size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) {
            ++count;
        }
        return count;
    };
    // Exactly half is still quiet.
    PermanentStorage::Load();
    EXPECT_EQ(warnings(), 0) << "exactly half";

    // 64 more characters push the next save past half.
    PermanentStorage::SetGlobalString("more", std::string(64, 'm'));
    ASSERT_TRUE(PermanentStorage::Save());
    EXPECT_GT(ReadStorage().size(), half);
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(checks::Logged("WARNING"));
    EXPECT_TRUE(checks::Logged("\"" + PermanentStorage::GetFileName() + "\" has grown to " +
        std::to_string(ReadStorage().size()) + " bytes, past half of the 8388608 bytes the XML reader accepts"))
        << ReadLog();
    // Further saves within the same load do not warn again.
    ASSERT_TRUE(PermanentStorage::Save());
    ASSERT_TRUE(PermanentStorage::Shutdown());
    EXPECT_EQ(warnings(), 1) << "once a load";

    // A new load of the oversized file warns at once.
    PermanentStorage::Load();
    EXPECT_EQ(warnings(), 2) << "the next start warns at once";
    EXPECT_EQ(PermanentStorage::GetGlobalString("more"), std::string(64, 'm'));
}

// A variable without its name, type or value is named with its owner and the
// attribute it lacks, once, and costs nothing else: no check fails, the other
// variables load, and what can be kept is saved as it stands. A variable
// without a name can be kept under none: its report quotes what it held.
TEST_F(StorageTest, AVariableLackingAnAttributeIsNamedAndTheRestLoads)
{
    struct Case {
        bool global;
        std::string variable;
        std::string report;
        // What the saved file holds of it; "" when it is left out.
        std::string saved;
    };
    // Each case lacks one attribute. A missing name drops the variable, while a missing type or
    // value keeps it and saves it unchanged. Each report reads its value as the type's zero,
    // false, or an empty text.
    const Case cases[] = {
        {false, "<Variable type=\"int\" value=\"5\"/>",
            "A variable of player \"Anna\" has no \"name\" (type \"int\", value \"5\"): it is left out", ""},
        {true, "<Variable value=\"12\"/>",
            "A variable of the globals has no \"name\" (type \"\", value \"12\"): it is left out", ""},
        {false, "<Variable name=\"Glass\" value=\"12,40\"/>",
            "Variable Glass of player \"Anna\" has no \"type\": it is saved as it stands",
            "<Variable name=\"Glass\" value=\"12,40\"/>"},
        {false, "<Variable name=\"Money\" type=\"int\"/>",
            "Int variable Money of player \"Anna\" has no \"value\": it reads as 0 and is saved as it stands",
            "<Variable name=\"Money\" type=\"int\"/>"},
        {false, "<Variable name=\"Want tutorial\" type=\"bool\"/>",
            "Bool variable Want tutorial of player \"Anna\" has no \"value\": it reads as false",
            "<Variable name=\"Want tutorial\" type=\"bool\"/>"},
        {true, "<Variable name=\"Volume\" type=\"float\"/>",
            "Float variable Volume of the globals has no \"value\": it reads as 0",
            "<Variable name=\"Volume\" type=\"float\"/>"},
        {true, "<Variable name=\"Greeting\" type=\"string\"/>",
            "String variable Greeting of the globals has no \"value\": it reads as an empty text and is saved as "
            "it stands",
            "<Variable name=\"Greeting\" type=\"string\"/>"},
    };
    // Width and Score sit around the damaged variables, to show that their neighbours still load.
    std::string globals = VariableXml("Width", "int", "800");
    std::string anna = VariableXml("_Id", "int", "0");
    for (const Case& c : cases) {
        (c.global ? globals : anna) += c.variable;
    }
    anna += VariableXml("Score", "int", "7");
    WriteStorage("<Storage><Globals>" + globals + "</Globals><Player name=\"Anna\">" + anna +
                 "</Player><ActivePlayer name=\"Anna\"/></Storage>");
    ClearLog();
    PermanentStorage::Load();
    ASSERT_TRUE(PermanentStorage::IsLoaded());
    const std::string log = ReadLog();
    // Missing attributes are reported as errors, never as failed checks.
    EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << log;
    for (const Case& c : cases) {
        EXPECT_EQ(checks::CountOf(log, HtmlLog::Escape(c.report)), 1u) << c.report << "\n" << log;
    }
    // Exactly one ERROR per case, so nothing else in the load counts as an error.
    EXPECT_EQ(checks::CountOf(log, "ERROR"), std::size(cases)) << log;
    EXPECT_EQ(PermanentStorage::GetGlobalInt("Width"), 800);
    EXPECT_EQ(PermanentStorage::GetActivePlayerId(), 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Score"), 7);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 0);
    EXPECT_EQ(PermanentStorage::GetGlobalString("Greeting"), "");
    // A variable without a name is not kept under the empty name, in either scope.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(""));
    EXPECT_FALSE(PermanentStorage::IsGlobalNameDefined(""));

    ASSERT_TRUE(PermanentStorage::Shutdown());
    const std::string saved = ReadStorage();
    for (const Case& c : cases) {
        if (!c.saved.empty()) {
            EXPECT_NE(saved.find(c.saved), std::string::npos) << c.saved << "\n" << saved;
        }
    }
    // No saved variable carries an empty name.
    EXPECT_EQ(saved.find("name=\"\""), std::string::npos) << saved;
}

// A value of megabytes, however it is damaged, is quoted in its report by a
// short piece and its size: the log line stays short.
TEST_F(StorageTest, AHugeStoredValueIsQuotedByAShortPiece)
{
    // 6 MiB of '7' is 6291456 bytes; a report must quote only the first 64 characters, then "..."
    // and that size.
    const std::string huge(6 * 1024 * 1024, '7');
    const std::string piece = huge.substr(0, 64) + "... (6291456 bytes)";
    struct Case {
        std::string variable;
        std::string report;
    };
    // The huge text is placed in turn in the value, the type, a duplicate's value, a nameless
    // variable's value, and the name itself.
    const Case cases[] = {
        {VariableXml("Money", "int", huge), "Int variable Money of player \"Anna\" holds \"" + piece + "\""},
        {VariableXml("Glass", huge, "1"), "Variable Glass of player \"Anna\" has the type \"" + piece + "\""},
        {VariableXml("Score", "int", "1") + VariableXml("Score", "string", huge),
            "Variable Score of player \"Anna\" is stored twice: the first value is kept, the second (type "
            "\"string\", value \"" + piece + "\") is left out"},
        {"<Variable type=\"string\" value=\"" + huge + "\"/>",
            "A variable of player \"Anna\" has no \"name\" (type \"string\", value \"" + piece + "\")"},
        {VariableXml(huge, "bool", "maybe"), "Bool variable " + piece + " of player \"Anna\" holds \"maybe\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report.substr(0, 40));
        WriteStorage("<Storage><Globals/><Player name=\"Anna\">" + VariableXml("_Id", "int", "0") + c.variable +
                     "</Player><ActivePlayer name=\"Anna\"/></Storage>");
        ClearLog();
        PermanentStorage::Load();
        ASSERT_TRUE(PermanentStorage::IsLoaded());
        const std::string log = ReadLog();
        EXPECT_TRUE(checks::Logged(c.report)) << log.substr(0, 2000);
        // Even with a value of megabytes, the whole log of the load stays under 1000 bytes.
        EXPECT_LT(log.size(), 1000u) << log.substr(0, 2000);
        // Each round ends its load so the next round's Load is accepted.
        PermanentStorage::Discard();
    }
}

// Two players stored under one name, in either order: both are kept, the
// second under the first free name ("Bob (2)" is taken here), which the
// report names. Neither profile is lost by a save, and the file read again
// holds three players and reports nothing.
TEST_F(StorageTest, TwoPlayersOfOneNameAreBothKept)
{
    const std::string real = "<Player name=\"Bob\">" + VariableXml("_Id", "int", "0") +
                             VariableXml("Money", "int", "500") + VariableXml("LevelNumber", "int", "9") +
                             "</Player>";
    const std::string stray = "<Player name=\"Bob\">" + VariableXml("LevelNumber", "int", "1") + "</Player>";
    const std::string taken = "<Player name=\"Bob (2)\">" + VariableXml("_Id", "int", "1") + "</Player>";
    const struct {
        std::string first;
        std::string second;
        // Where the real profile ends up.
        std::string realName;
        std::string strayName;
    } cases[] = {{real, stray, "Bob", "Bob (3)"}, {stray, real, "Bob (3)", "Bob"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("the real profile as " + c.realName);
        WriteStorage("<Storage><Globals>" + VariableXml("_nextId", "int", "2") + "</Globals>" + c.first + taken +
                     c.second + "<ActivePlayer name=\"Bob\"/></Storage>");
        ClearLog();
        PermanentStorage::Load();
        ASSERT_TRUE(PermanentStorage::IsLoaded());
        // The duplicate is the only error in the load.
        EXPECT_EQ(checks::CountOf(ReadLog(), "ERROR"), 1u) << ReadLog();
        EXPECT_TRUE(checks::Logged("Error: Player \"Bob\" is stored twice: the later profile is kept as \"Bob (3)\""))
            << ReadLog();
        // The second round reads the saved file, which must give the same three players with a
        // silent log.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(PermanentStorage::GetAllPlayerNames(), (std::vector<std::string>{"Bob", "Bob (2)", "Bob (3)"}));
            EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Bob");
            // Switching the active player switches which profile the local getters read.
            PermanentStorage::SetActivePlayer(c.realName);
            EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 500);
            EXPECT_EQ(PermanentStorage::GetLocalInt("LevelNumber"), 9);
            PermanentStorage::SetActivePlayer(c.strayName);
            EXPECT_EQ(PermanentStorage::GetLocalInt("LevelNumber"), 1);
            PermanentStorage::SetActivePlayer("Bob (2)");
            // The profile holding the "(2)" name keeps its stored id, 1.
            EXPECT_EQ(PermanentStorage::GetActivePlayerId(), 1);
            // The original active player is restored before the save, so each round saves the same
            // active name.
            PermanentStorage::SetActivePlayer("Bob");
            ASSERT_TRUE(PermanentStorage::Shutdown());
            ClearLog();
            PermanentStorage::Load();
            EXPECT_EQ(ReadLog(), "") << "read again";
        }
        PermanentStorage::Discard();
    }
}
