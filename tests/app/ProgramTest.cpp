// The program itself, run headless in a folder of its own with the switches
// that tests use, as a new user would: its own home, data and run-time
// folders. Its status, its log, its data folder, one copy at a time, the
// screensaver, the log archive and nothing left behind at the end.
#include "ImageTestFiles.h"
#include "ProgramFixture.h"
#include "ProgramShot.h"
#include "ReportedChecks.h"
#include "TestXServer.h"
#include "ScopedEnvironment.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include "ZipEntries.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "controls/EffectLibrary.h"
#include "controls/ParticleTextures.h"
#include "platform/Video.h"
#include "render/LoadScreen.h"
#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <regex>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using app_test::ErrorEntries;
using app_test::GameDataProgramTest;
using app_test::Near;
using app_test::ProgramTest;
using app_test::Rgb;
using app_test::Shot;
using app_test::StoredField;
using app_test::StoredInt;
using app_test::StoredLoadSteps;
using app_test::StoredValue;
using app_test::TAKE_SHOT_FUNCTION;

GAME_PROGRAM_STARTS_PER_CASE(ProgramTest, 3);

TEST_F(ProgramTest, RunsTheSplashesAndTheStartScriptAndLeavesNothingBehind)
{
    Write("start.lua", "function Greeting() return 'hello' end\n"
                       "error('start script ends here')\n");
    EXPECT_EQ(Run({"--frames", "20", "--fixed-step", "0.02", "--seed", "7"}), 0);
    EXPECT_TRUE(Logged("Application start!"));
    EXPECT_TRUE(Logged("Application shutdown!"));
    EXPECT_EQ(Count("Error: "), 1) << Log();
    EXPECT_TRUE(Logged("start script ends here"));
    // No leak check, receiver check or other check failed.
    EXPECT_EQ(Count("Assertion failed"), 0) << Log();
    EXPECT_NE(Log().find("</Body> </Html>"), std::string::npos) << "the log is closed";
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_NE(storage.find("Number of UpdateLoadScreen calls"), std::string::npos);
    EXPECT_NE(storage.find("LevelNumber"), std::string::npos);
}

TEST_F(ProgramTest, ALayeredAnimationOnTheScreenCallsItsScriptEveryFrame)
{
    Write("mults.xml", "<Mults><LayerSet name=\"Mult\"><Layer name=\"back\">"
                       "<Texture name=\"arrow\" texture=\"textures/cursor_normal.png\"/></Layer></LayerSet></Mults>");
    Write("mult.lua", "local calls = 0\n"
                      "function AnimationInit() Mult.back.arrow.x = 10 end\n"
                      "function AnimationReset() end\n"
                      "function AnimationDo(dt)\n"
                      "    calls = calls + 1\n"
                      "    if calls == 5 then error('the animation ran ' .. calls .. ' frames') end\n"
                      "end\n");
    Write("screen.xml", "<ControlContainer><LayeredAnimation/></ControlContainer>");
    Write("start.lua", "LoadControlTree('screen.xml')\n");
    EXPECT_EQ(Run({"--frames", "20", "--fixed-step", "0.02"}), 0);
    EXPECT_TRUE(Logged("the animation ran 5 frames")) << Log();
    EXPECT_EQ(Count("ERROR"), 1) << Log();
    EXPECT_EQ(Count("Assertion failed"), 0) << Log();
}

TEST_F(ProgramTest, CloseInTheSplashPhaseEndsWithoutTheScript)
{
    Write("start.lua", "error('the start script ran')\n");
    Write("events.txt", "0 close\n");
    EXPECT_EQ(Run({"--events", "events.txt", "--fixed-step", "0.02"}), 0);
    EXPECT_FALSE(Logged("the start script ran"));
    EXPECT_TRUE(Logged("Application shutdown!"));
    EXPECT_EQ(Count("Assertion failed"), 0) << Log();
}

TEST_F(ProgramTest, ReplayedQuitEndsTheFrameLoop)
{
    Write("start.lua", "");
    Write("events.txt", "# the session ends\n5 quit\n");
    EXPECT_EQ(Run({"--events", "events.txt", "--fixed-step", "0.02"}), 0);
    EXPECT_TRUE(Logged("Application shutdown!"));
    EXPECT_EQ(Count("ERROR"), 0) << Log();
}

TEST_F(ProgramTest, BadSwitchesAndEventFilesEndAtOnce)
{
    EXPECT_EQ(Run({"--frames"}), 2);
    EXPECT_TRUE(Logged("--frames needs a value"));
    EXPECT_TRUE(Logged("Usage: aquarium"));
    Write("events.txt", "3 jump\n");
    EXPECT_EQ(Run({"--events", "events.txt"}), 2);
    EXPECT_TRUE(Logged("events.txt, line 1:"));
    EXPECT_FALSE(Logged("Application start!"));
}

TEST_F(ProgramTest, WithoutAStorageFileTheGameDoesNotStart)
{
    ASSERT_EQ(std::remove((_folder + "StorageDefault.xml").c_str()), 0);
    EXPECT_EQ(Run({"--frames", "3"}), 1);
    EXPECT_TRUE(Logged("Storage.xml"));
    EXPECT_FALSE(Logged("Application start!"));
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// Started in a folder that is not the game's data folder, the program names
// what it looked for where, and how the game is started; a storage file that
// is there but broken is the reader's report alone.
TEST_F(ProgramTest, StartedOutsideTheGameDataItNamesWhatIsMissingWhereAndHowToStart)
{
    const std::string folder = std::filesystem::canonical(_workFolder).string();
    const std::string storage = _dataFolder + "Storage.xml";
    const std::string howToStart = "Start the game with tools/play.sh, or from its data/ folder.";
    _captureErrorOutput = true;
    ASSERT_EQ(std::remove((_workFolder + "StorageDefault.xml").c_str()), 0);
    struct Case {
        const char* removed;
        std::string missing;
    };
    for (const Case& c : {Case{"", "There is no \"StorageDefault.xml\" in \"" + folder + "\""},
             Case{"settings.xml", "There is no \"StorageDefault.xml\" and no \"settings.xml\" in \"" + folder + "\""}}) {
        if (*c.removed) {
            ASSERT_EQ(std::remove((_workFolder + c.removed).c_str()), 0);
        }
        EXPECT_EQ(Run({"--frames", "3"}), 1) << c.removed;
        const std::string problem = "Cannot read \"" + storage + "\": the game's data was not found. " + c.missing +
                                    ".\n" + howToStart;
        EXPECT_TRUE(Logged(problem)) << Log();
        EXPECT_NE(ErrorOutput().find("Message box \"Error\": " + problem), std::string::npos) << ErrorOutput();
        EXPECT_FALSE(Logged("Application start!"));
    }

    testing_support::WriteFile(storage, "<Storage><Globals>");
    EXPECT_EQ(Run({"--frames", "3"}), 1);
    EXPECT_TRUE(Logged("Cannot read \"" + storage + "\"")) << Log();
    EXPECT_FALSE(Logged(howToStart)) << "the file is there";
    EXPECT_EQ(testing_support::ReadFile(storage), "<Storage><Globals>") << "nothing is written over it";
}

// A data folder that cannot be made, a file standing where one of its
// folders should be, is named in the box that ends the start, with the file.
TEST_F(ProgramTest, ADataFolderThatCannotBeMadeIsNamedWithWhatStandsInItsWay)
{
    const std::string blocking = _folder + "xdg-data";
    testing_support::WriteFile(blocking, "not a folder");
    _captureErrorOutput = true;
    EXPECT_EQ(Run({"--frames", "3"}), 1);
    const std::string problem = "Cannot read \"" + _dataFolder + "Storage.xml\": the data folder \"" + _dataFolder +
                                "\" could not be made (\"" + blocking + "\" is a file, not a folder)";
    EXPECT_NE(ErrorOutput().find("Message box \"Error\": " + problem), std::string::npos) << ErrorOutput();
    EXPECT_EQ(checks::CountOf(ErrorOutput(), problem), 1u) << ErrorOutput();
    EXPECT_EQ(testing_support::ReadFile(blocking), "not a folder");
}

// Under the offscreen driver no box can be seen, even with a display in the
// environment: its text goes to standard error, its default button answers
// and the failed start ends.
TEST_F(ProgramTest, AHeadlessRunWritesItsBoxToStandardErrorAndEnds)
{
    app_test::TestXServer display;
    ASSERT_TRUE(display.Start());
    testing_support::ScopedEnvironment environment;
    environment.Set("DISPLAY", display.GetName().c_str());
    environment.Set("SDL_VIDEODRIVER", "offscreen");
    ASSERT_EQ(std::remove((_workFolder + "StorageDefault.xml").c_str()), 0);
    _captureErrorOutput = true;
    EXPECT_EQ(Run({"--frames", "3"}), 1);
    EXPECT_NE(ErrorOutput().find("Message box \"Error\": Cannot read \"" + _dataFolder + "Storage.xml\""),
        std::string::npos)
        << ErrorOutput();
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// Pictures that cannot be read, shown by a screen for 800 frames with the
// mouse over them: a PNG cut after its header and a JPEG whose header says
// 0 x 0, each drawn whole and through a part of it. Each is named where its
// size is read and where it is loaded; then the screen draws nothing of them
// and reports nothing at any frame.
TEST_F(ProgramTest, PicturesThatCannotBeReadAreNamedAtTheirLoadAndDrawAsNothing)
{
    using image_test_files::EncodeJpeg;
    using image_test_files::EncodePng;
    image_test_files::Picture picture = image_test_files::QuadrantPicture(
        64, 32, image_test_files::RED_RGBA, image_test_files::BLUE_RGBA, image_test_files::WHITE_RGBA);
    // The signature and the IHDR chunk: 8 + 25 bytes.
    Write("textures/cut.png", EncodePng(picture, image_test_files::PngForm::Rgba).substr(0, 33));
    Write("textures/empty.jpg", image_test_files::WithJpegSize(EncodeJpeg(picture, false), 0, 0));
    Write("broken_resources.xml",
        "<Resources><Textures upload=\"refcount\" storage=\"disk-preload\">"
        "<texture id=\"cut\" path=\"textures/cut.png\"/>"
        "<texture id=\"empty\" path=\"textures/empty.jpg\"/>"
        "<texture id=\"cut part\" kind=\"partial\" base=\"cut\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>"
        "<texture id=\"empty part\" kind=\"partial\" base=\"empty\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>"
        "</Textures></Resources>");
    std::string pictures;
    for (const char* id : {"cut", "empty", "cut part", "empty part"}) {
        pictures += std::string("<StaticTextureControl><position x=\"0\" y=\"0\"/><size width=\"400\" "
                                "height=\"300\"/><texture textureId=\"") + id + "\"/></StaticTextureControl>";
    }
    Write("broken.xml", "<ControlContainer><FixedChildrenListControl><position x=\"0\" y=\"0\"/><children>" +
                            pictures + "</children></FixedChildrenListControl></ControlContainer>");
    Write("start.lua", "LoadResource('broken_resources.xml')\n"
                       "LoadControlTree('broken.xml')\n"
                       "WriteToLog('The broken pictures are shown')\n");
    std::string events;
    for (int frame = 10; frame < 800; frame += 10) {
        events += std::to_string(frame) + " move " + std::to_string(frame % 400) + " " +
                  std::to_string(599 - frame % 300) + "\n";
    }
    Write("events.txt", events);
    EXPECT_EQ(Run({"--events", "events.txt", "--frames", "800", "--fixed-step", "0.02"}), 0);
    const std::string log = Log();
    const std::size_t shown = log.find("The broken pictures are shown");
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_TRUE(Logged("Application shutdown!"));
    const std::string atLoad = log.substr(0, shown);
    EXPECT_EQ(checks::CountOf(atLoad, "Can't load texture textures/cut.png"), 1u) << atLoad;
    EXPECT_EQ(checks::CountOf(atLoad, "Error: textures/cut.png - file corrupted"), 1u) << atLoad;
    EXPECT_EQ(checks::CountOf(atLoad, "Error: textures/empty.jpg - file corrupted"), 2u) << atLoad;
    EXPECT_EQ(checks::CountOf(log.substr(shown), "ERROR"), 0u) << log.substr(shown);
    EXPECT_LE(Count("ERROR"), 8) << log;
}

// The classes of the modules above the shell are the program's to register.
TEST_F(ProgramTest, AScreenWithTheGameFieldPlaysTheFirstLevel)
{
    Write("StorageDefault.xml", "<Storage><Player name=\"Player\">"
                                "<Variable name=\"currentgamebackground\" type=\"string\" value=\"sea\"/>"
                                "<Variable name=\"Lap Number\" type=\"int\" value=\"0\"/>"
                                "</Player></Storage>");
    Write("QvLevels.xml", "<Levels><Level id=\"first\" time=\"60\"><Line>AAA</Line><Line>aba</Line></Level></Levels>");
    Write("ChipSets_sea.xml", "<ChipSets><set chips=\"012\"/></ChipSets>");
    Write("field.xml", "<ControlContainer><RifGameFieldControl><position x=\"400\" y=\"300\"/>"
                       "<GameTimeCounter><position x=\"700\" y=\"100\"/></GameTimeCounter>"
                       "</RifGameFieldControl></ControlContainer>");
    Write("start.lua", "function LevelTime(t) return t end\n"
                       "LoadControlTree('field.xml')\n");
    EXPECT_EQ(Run({"--frames", "10", "--fixed-step", "0.02"}), 0);
    EXPECT_FALSE(Logged("Unknown control or definition class")) << Log();
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_NE(storage.find("<Variable name=\"LevelFileOrder\" type=\"int\" value=\"1\"/>"), std::string::npos)
        << storage;
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// Load steps of the game's resources files: one per font and texture loaded.
int GameLoadSteps()
{
    int steps = 0;
    for (const char* file : {"loadscreen_resources.xml", "resources.xml"}) {
        const std::string text = testing_support::ReadFile(std::string(GAME_DATA_FOLDER) + file);
        for (const char* entry : {"<texture ", "<font "}) {
            for (std::size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1)) {
                ++steps;
            }
        }
    }
    return steps;
}

TEST_F(ProgramTest, NewUserStartsTheGameToTheMainScreen)
{
    UseGameData();
    EXPECT_EQ(Run({"--frames", "300", "--fixed-step", "0.05", "--seed", "3"}), 0);
    for (const char* file : {"GameInfo.xml", "Storage.xml", "log.htm"}) {
        EXPECT_EQ(::access((_dataFolder + file).c_str(), F_OK), 0) << file;
    }
    const std::string log = Log();
    EXPECT_EQ(log.find("<Html><Title>Log File</Title>"), 0u) << log;
    EXPECT_TRUE(Logged("Application start!"));
    EXPECT_TRUE(Logged("Application shutdown!"));
    EXPECT_EQ(Count("ERROR"), 0) << log;
    EXPECT_NE(log.find("</Body> </Html>"), std::string::npos);
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredInt(storage, "LevelNumber"), 1) << storage;
    // A step per font and picture of the resources, besides the particle
    // files' steps (counted by the effects test).
    EXPECT_GE(StoredInt(storage, "Number of UpdateLoadScreen calls"), GameLoadSteps()) << storage;
    EXPECT_NE(storage.find("Player"), std::string::npos);
    EXPECT_NE(::access((_workFolder + "log.htm").c_str(), F_OK), 0) << "nothing is written beside the game data";
    EXPECT_NE(::access((_workFolder + "Storage.xml").c_str(), F_OK), 0);
}

// The settings can keep the data in the working folder and append the log.
TEST_F(ProgramTest, SettingsKeepTheDataInTheWorkingFolder)
{
    Write("start.lua", "WriteToLog('locale ' .. PermanentStorage.GetGlobalString('temp:locale'))\n"
                       "WriteToLog('data folder [' .. Application.getDataFolder() .. ']')\n");
    Write("settings.xml", "<Settings useAppData=\"false\" recreateLog=\"false\" locale=\"de\"/>");
    Write("log.htm", "<p>an earlier run</p>\n");
    _dataFolder = _folder;
    EXPECT_EQ(Run({"--frames", "3", "--fixed-step", "0.02"}), 0);
    EXPECT_EQ(Log().find("<p>an earlier run</p>"), 0u) << "appended";
    EXPECT_TRUE(Logged("locale de"));
    EXPECT_TRUE(Logged("data folder []"));
    EXPECT_EQ(::access((_folder + "Storage.xml").c_str(), F_OK), 0);
    EXPECT_NE(::access((_folder + "xdg-data").c_str(), F_OK), 0);

    Write("settings.xml", "<Settings useAppData=\"false\" locale=\"de\"");
    _dataFolder = _folder + "xdg-data/Tolmaren Entertainment/Brimora Vantic Splash/";
    EXPECT_EQ(Run({"--frames", "3", "--fixed-step", "0.02"}), 0);
    EXPECT_TRUE(Logged("the default settings are used"));
    EXPECT_NE(Log().find("data folder [" + _folder + "xdg-data/"), std::string::npos)
        << "a broken file gives the defaults";
}

// The lock is held while the first copy runs.
bool IsLocked(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

TEST_F(ProgramTest, SecondCopyRaisesTheFirstAndEnds)
{
    // After its start script the first copy writes no more until it ends.
    Write("start.lua", "WriteToLog('first copy ready')\n");
    const pid_t first = Start({});
    const std::string lock = _folder + "runtime/BrimoraVanticSplashWindow-Brimora Vantic Splash.lock";
    ASSERT_TRUE(testing_support::WaitFor([&] { return IsLocked(lock) && Logged("first copy ready"); },
        std::chrono::seconds(30)));
    const std::string logBefore = Log();

    const pid_t second = Start({"--frames", "5"});
    int status = -1;
    EXPECT_TRUE(testing_support::WaitFor([&] {
        int raw = 0;
        if (::waitpid(second, &raw, WNOHANG) != second) {
            return false;
        }
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    }, std::chrono::seconds(30)));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Log(), logBefore) << "the second copy wrote nothing";
    EXPECT_EQ(Count("<Html>"), 1);
    // The first copy took the request (and raised its window).
    EXPECT_TRUE(testing_support::WaitFor(
        [&] { return ::access((_folder + "runtime/BrimoraVanticSplashWindow-Brimora Vantic Splash.raise").c_str(),
                         F_OK) != 0; },
        std::chrono::seconds(30)));

    // The session's end reaches the first copy as a quit.
    ::kill(first, SIGTERM);
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Count("Application start!"), 1);
    EXPECT_TRUE(Logged("Application shutdown!"));
}

TEST_F(ProgramTest, TheScreensaverRunsUntilAKeyAndSavesNothing)
{
    UseGameData();
    // The game's own message function, with a note in the log.
    std::string script = testing_support::ReadFile(_workFolder + "start.lua");
    const std::string marker = "-- The start itself.";
    ASSERT_NE(script.find(marker), std::string::npos);
    script.insert(script.find(marker), "local gameFunc = GameFunc\n"
                                       "function GameFunc(message)\n"
                                       "    WriteToLog('GameFunc: ' .. message)\n"
                                       "    gameFunc(message)\n"
                                       "end\n\n");
    testing_support::WriteFile(_workFolder + "start.lua", script);
    ASSERT_EQ(Run({"--frames", "20", "--fixed-step", "0.05"}), 0);
    const std::string saved = testing_support::ReadFile(_dataFolder + "Storage.xml");
    ASSERT_FALSE(saved.empty());
    // A comment that a save would drop.
    const std::string marked = saved + "<!-- not saved since -->\n";
    testing_support::WriteFile(_dataFolder + "Storage.xml", marked);

    testing_support::WriteFile(_workFolder + "keys.txt", "10 key-down Space\n11 key-up Space\n");
    EXPECT_EQ(Run({"-screensaver", "--events", "keys.txt", "--frames", "4000", "--fixed-step", "0.05"}), 0);
    EXPECT_TRUE(Logged("GameFunc: Screen saver done"));
    EXPECT_EQ(testing_support::ReadFile(_dataFolder + "Storage.xml"), marked) << "nothing is saved";
    EXPECT_EQ(Count("ERROR"), 0) << Log();

    // Another spelling is the normal game, where a key ends nothing and the
    // storage is saved.
    EXPECT_EQ(Run({"-Screensaver", "--events", "keys.txt", "--frames", "20", "--fixed-step", "0.05"}), 0);
    EXPECT_FALSE(Logged("GameFunc: Screen saver done"));
    EXPECT_EQ(testing_support::ReadFile(_dataFolder + "Storage.xml"), saved);
}

TEST_F(ProgramTest, ZipLogPacksTheLogAndTheDataFiles)
{
    Write("start.lua", "PermanentStorage.SetGlobalBool('zipLog', true)\n");
    utils::CreateDirectories(_folder + "home/Documents/");
    EXPECT_EQ(Run({"--frames", "3", "--fixed-step", "0.02"}), 0);
    const std::string archive = _folder + "home/Documents/Brimora Vantic Splash/log.zip";
    const std::map<std::string, std::string> entries = app_test::ReadZipEntries(archive);
    EXPECT_EQ(entries.size(), 3u) << archive;
    for (const char* name : {"GameInfo.xml", "Storage.xml"}) {
        ASSERT_EQ(entries.count(name), 1u) << name;
        EXPECT_EQ(entries.at(name), testing_support::ReadFile(_dataFolder + name)) << name;
    }
    ASSERT_EQ(entries.count("log.htm"), 1u);
    EXPECT_EQ(entries.at("log.htm") + "</Body> </Html>\n", Log()) << "packed before the log's last line";
    EXPECT_NE(entries.at("log.htm").find("Application shutdown!"), std::string::npos);

    // An archive folder that cannot be made (no documents folder, or a
    // path through a file) ends the run normally, without an archive.
    std::filesystem::remove_all(_folder + "home/Documents");
    Write("home/Documents", "a file where the folder should be");
    EXPECT_EQ(Run({"--frames", "3", "--fixed-step", "0.02"}), 0);
    EXPECT_TRUE(Logged("The log archive is not written"));
    EXPECT_TRUE(Logged("Application shutdown!"));
    EXPECT_EQ(testing_support::ReadFile(_folder + "home/Documents"), "a file where the folder should be");
}


// A level without painted cells is won as soon as its board has come in:
// the running program books its money into the saved profile.
TEST_F(ProgramTest, AWonLevelBooksItsMoneyInTheSavedProfile)
{
    Write("StorageDefault.xml", "<Storage><Player name=\"Player\">"
                                "<Variable name=\"currentgamebackground\" type=\"string\" value=\"sea\"/>"
                                "<Variable name=\"Lap Number\" type=\"int\" value=\"0\"/>"
                                "<Variable name=\"Money\" type=\"int\" value=\"7\"/>"
                                "</Player></Storage>");
    Write("GameplayCost.xml", "<GameplayCost><paintScores silver=\"2\" golden=\"3\" krugMoneyAddon=\"10\"/>"
                              "<CupBonus/></GameplayCost>");
    Write("QvLevels.xml", "<Levels><Level id=\"first\" time=\"60\"><Line>AAA</Line><Line>aba</Line></Level></Levels>");
    Write("ChipSets_sea.xml", "<ChipSets><set chips=\"012\"/></ChipSets>");
    Write("field.xml", "<ControlContainer><RifGameFieldControl><position x=\"400\" y=\"300\"/>"
                       "<GameTimeCounter><position x=\"700\" y=\"100\"/></GameTimeCounter>"
                       "<readyGoEffectStart startTime=\"0.1\"/>"
                       "</RifGameFieldControl></ControlContainer>");
    Write("start.lua", "function LevelTime(t) return t end\n"
                       "function TimeBonusK(t) return 0.5 end\n"
                       "function ScoreBonusK(x) return 1 end\n"
                       "LoadControlTree('field.xml')\n");
    EXPECT_EQ(Run({"--frames", "250", "--fixed-step", "0.02"}), 0);
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    auto value = [&storage](const std::string& name) { return StoredInt(storage, name); };
    EXPECT_EQ(value("LevelNumber"), 2) << storage;
    // The time bonus of the time left when the board had come in.
    int levelMoney = value("Level money");
    EXPECT_EQ(levelMoney, (value("TimeCountInt") + 1) / 2);
    EXPECT_EQ(value("Money"), 7 + levelMoney);
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// A swap made with the mouse, then the window closes: the level in play is
// kept in the profile, and a second start that is closed without input
// writes the same game back.
TEST_F(ProgramTest, AClosedFieldKeepsItsGameForTheNextStart)
{
    Write("StorageDefault.xml", "<Storage><Player name=\"Player\">"
                                "<Variable name=\"currentgamebackground\" type=\"string\" value=\"sea\"/>"
                                "<Variable name=\"Lap Number\" type=\"int\" value=\"0\"/>"
                                "</Player></Storage>");
    Write("GameplayCost.xml", "<GameplayCost><paintScores clearMatch3=\"10\" silver=\"2\" golden=\"3\"/>"
                              "<CupBonus/></GameplayCost>");
    // Preset colours: swapping the top middle chip with the one below makes
    // two runs of three.
    Write("QvLevels.xml", "<Levels><Level id=\"first\" time=\"60\"><Line>DDD</Line><Line>ddd</Line>"
                          "<Line>ddd</Line><Chip>121</Chip><Chip>212</Chip><Chip>313</Chip></Level></Levels>");
    Write("ChipSets_sea.xml", "<ChipSets><set chips=\"012\"/></ChipSets>");
    Write("field.xml", "<ControlContainer><RifGameFieldControl><position x=\"400\" y=\"300\"/>"
                       "<GameTimeCounter><position x=\"700\" y=\"100\"/></GameTimeCounter>"
                       "</RifGameFieldControl></ControlContainer>");
    Write("start.lua", "function LevelTime(t) return t end\n"
                       "function TimeBonusK(t) return 0.5 end\n"
                       "function ScoreBonusK(x) return 1 end\n"
                       "LoadControlTree('field.xml')\n");
    // The board's corner is (343, 243): the top middle cell's centre is
    // (400, 338) on the screen, 262 from the window's top; a drag 20 units
    // down.
    Write("events.txt", "200 move 400 262\n201 left-down\n202 move 400 282\n203 left-up\n");
    EXPECT_EQ(Run({"--events", "events.txt", "--frames", "400", "--fixed-step", "0.02", "--seed", "5"}), 0);
    const std::string first = testing_support::ReadFile(_dataFolder + "Storage.xml");
    const std::string field = StoredField(first);
    ASSERT_NE(field.find("levelTimeCounter"), std::string::npos) << first;
    EXPECT_EQ(field.find("<level "), std::string::npos) << "a game in play, not a finished level";
    EXPECT_GT(StoredInt(first, "levelScore"), 0) << first;

    std::remove((_workFolder + "events.txt").c_str());
    EXPECT_EQ(Run({"--frames", "100", "--fixed-step", "0.02"}), 0);
    const std::string second = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredField(second), field);
    for (const char* name : {"levelScore", "levelMoney"}) {
        EXPECT_EQ(StoredInt(second, name), StoredInt(first, name)) << name;
    }
    EXPECT_FALSE(Logged("damaged")) << Log();
    EXPECT_TRUE(Logged("Application shutdown!"));
}

GAME_PROGRAM_STARTS_PER_CASE(GameDataProgramTest, 11);

TEST_F(GameDataProgramTest, TheMainScreensButtonsAndEscapeReachTheScript)
{
    // In window coordinates (y down), counted from the main screen: a press
    // on the Exit button's middle, (400, 248) on the logical screen, dragged
    // off and released there, which a player takes back; a click on the Play
    // button's middle, (400, 328), which opens the field; Escape there, back
    // to the main screen; Escape again, which the script takes as "back" and
    // ends the program with.
    EXPECT_EQ(RunEvents("0 move 400 352\n1 left-down\n2 move 400 100\n3 left-up\n"
                        "10 move 400 272\n11 left-down\n12 left-up\n"
                        "50 key-down Escape\n51 key-up Escape\n"
                        "80 key-down Escape\n81 key-up Escape\n", MainScreenFrame()), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_FALSE(Logged("Main screen: Exit")) << Log();
    EXPECT_TRUE(Logged("Main screen: Play")) << Log();
    EXPECT_TRUE(Logged("Field screen: back")) << Log();
    EXPECT_TRUE(Logged("Main screen: back")) << Log();
    EXPECT_LT(Log().find("Main screen: Play"), Log().find("Field screen: back"));
    EXPECT_LT(Log().find("Field screen: back"), Log().find("Main screen: back"));
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// The particle files a start script loads, as (loader, file) in its order.
std::vector<std::pair<std::string, std::string>> ParticleLoads(const std::string& script)
{
    std::vector<std::pair<std::string, std::string>> loads;
    const std::regex call("(LoadParticles|LoadEffects)\\(\"([^\"]+)\"\\)");
    for (std::sregex_iterator it(script.begin(), script.end(), call), end; it != end; ++it) {
        loads.emplace_back((*it)[1], (*it)[2]);
    }
    return loads;
}

// The load-screen steps those files take in the folder: one per particle
// system read and one per particle picture.
int ParticleLoadSteps(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& loads)
{
    int steps = 0;
    Core::SetLoadScreenHook([&steps] { ++steps; });
    const std::string oldFolder = utils::GetCurrentDirectoryString();
    EXPECT_EQ(::chdir(folder.c_str()), 0);
    for (const auto& [loader, file] : loads) {
        if (loader == "LoadParticles") {
            EffectLibrary::LoadParticleSystems(file);
        } else {
            EffectLibrary::LoadEffects(file);
        }
    }
    EXPECT_EQ(::chdir(oldFolder.c_str()), 0);
    EffectLibrary::Clear();
    ParticleTextures::ReleaseAll();
    Core::SetLoadScreenHook(nullptr);
    return steps;
}

TEST_F(GameDataProgramTest, TheMainScreensEffectsRunTenSecondsCleanlyAndCountTheirLoads)
{
    const std::string script = testing_support::ReadFile(_workFolder + "start.lua");
    const auto loads = ParticleLoads(script);
    ASSERT_GE(loads.size(), 2u) << script;
    EXPECT_EQ(Run({"--frames", "600", "--fixed-step", "0.0166667", "--seed", "11"}), 0);
    EXPECT_TRUE(Logged("Application shutdown!"));
    EXPECT_EQ(Count("ERROR"), 0) << Log();
    EXPECT_EQ(Count("Assertion failed"), 0) << Log();
    const int withParticles = StoredLoadSteps(_dataFolder + "Storage.xml");

    // The same start without the particle files takes their steps fewer.
    const int particleSteps = ParticleLoadSteps(_workFolder, loads);
    EXPECT_GT(particleSteps, static_cast<int>(loads.size()));
    Write("start.lua", std::regex_replace(script, std::regex("\\n(LoadParticles|LoadEffects)\\([^\\n]*"), ""));
    ASSERT_EQ(std::remove((_dataFolder + "Storage.xml").c_str()), 0);
    EXPECT_EQ(Run({"--frames", "3", "--fixed-step", "0.0166667", "--seed", "11"}), 0);
    EXPECT_EQ(withParticles, StoredLoadSteps(_dataFolder + "Storage.xml") + particleSteps);
}

// The game pauses when its window loses the focus, and every frame drawn
// meanwhile (a paint request each) puts the word over the darkened screen,
// in the locale of the settings: the game's text table has it in both.
TEST_F(GameDataProgramTest, ThePauseAfterLosingTheFocusShowsItsWordInEachLocale)
{
    const long mainScreen = MainScreenFrame();
    const std::string settings = testing_support::ReadFile(_workFolder + "settings.xml");
    ASSERT_NE(settings.find("locale=\"en\""), std::string::npos) << settings;
    for (const char* locale : {"en", "ru"}) {
        Write("settings.xml", std::regex_replace(settings, std::regex("locale=\"en\""),
            std::string("locale=\"") + locale + "\""));
        // A new user's start each time, so the main screen comes at its frame.
        for (const char* left : {"Storage.xml", "Storage.xml.bak"}) {
            std::remove((_dataFolder + left).c_str());
        }
        EXPECT_EQ(RunEvents("0 focus-lost\n2 expose\n3 expose\n4 expose\n6 focus-gained\n", mainScreen, 30), 0)
            << locale;
        EXPECT_FALSE(Logged("String resource 'Paused' not found")) << locale;
        EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << locale;
        EXPECT_TRUE(Logged("Application shutdown!")) << locale;
    }
}

// The first player of a new game, whom "GameInfo.xml" names in English, is
// named in the game's language: "Игрок" in a Russian game. A name the
// storage holds already is the player's own and stays; a profile of the
// Russian name is never taken over.
TEST_F(GameDataProgramTest, TheFirstPlayerIsNamedInTheGamesLanguage)
{
    const long mainScreen = MainScreenFrame();
    const std::string settings = testing_support::ReadFile(_workFolder + "settings.xml");
    ASSERT_NE(settings.find("locale=\"en\""), std::string::npos) << settings;
    const std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
    const std::string money = "<Variable name=\"Money\" type=\"int\" value=\"7\"/>";
    const struct {
        const char* game;
        const char* locale;
        std::string players;
        const char* active;
    } cases[] = {
        {"a new English game", "en", "", "Player"},
        {"a new Russian game", "ru", "", "Игрок"},
        {"a Russian game of a player named Player", "ru", "<Player name=\"Player\"/><ActivePlayer name=\"Player\"/>",
            "Player"},
        {"a Russian game with an inactive Игрок", "ru", "<Player name=\"Игрок\">" + money + "</Player>", "Player"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        Write("settings.xml", std::regex_replace(settings, std::regex("locale=\"en\""),
            std::string("locale=\"") + c.locale + "\""));
        std::string players = storage;
        players.insert(players.rfind("</Storage>"), c.players);
        Write("StorageDefault.xml", players);
        for (const char* left : {"Storage.xml", "Storage.xml.bak"}) {
            std::remove((_dataFolder + left).c_str());
        }
        EXPECT_EQ(RunEvents("", mainScreen, 10), 0);
        const std::string stored = testing_support::ReadFile(_dataFolder + "Storage.xml");
        EXPECT_NE(stored.find(std::string("<ActivePlayer name=\"") + c.active + "\"/>"), std::string::npos) << stored;
        EXPECT_NE(stored.find(std::string("<Player name=\"") + c.active + "\">"), std::string::npos) << stored;
        EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    }
    // The inactive Игрок keeps its profile.
    EXPECT_TRUE(std::regex_search(testing_support::ReadFile(_dataFolder + "Storage.xml"),
        std::regex("<Player name=\"Игрок\">\\s*" + money)));
}

// A settings file with one bad value, an empty or cut one, one of another
// root and ones whose locale the game has no texts for or that is not the
// plain name of its texts: the game starts to its main screen with every
// text of its locale (or of "en"), and the one error in the log, which is in
// the data folder only, names what was wrong.
TEST_F(GameDataProgramTest, ABrokenSettingsFileCostsNoTextOfTheGame)
{
    // Each run shoots the main screen 0.4 s after it came ("menu.jpg").
    std::string script = testing_support::ReadFile(_workFolder + "start.lua");
    const std::string show = "\nShowScreen(\"ui/mainscreen.xml\")";
    ASSERT_NE(script.find(show), std::string::npos);
    script.insert(script.find(show) + 1, TAKE_SHOT_FUNCTION +
        "local mainScreenFunc = MainScreenFunc\n"
        "function MainScreenFunc(message)\n"
        "    mainScreenFunc(message)\n"
        "    if message == 'Main screen created' then\n"
        "        SendMessage('Main screen later', 'lua:TakeShot, menu.jpg, 0.4')\n"
        "    end\n"
        "end\n");
    Write("start.lua", script);
    const long mainScreen = MainScreenFrame();
    const std::string settings = testing_support::ReadFile(_workFolder + "settings.xml");
    ASSERT_NE(settings.find("useAppData=\"true\""), std::string::npos) << settings;
    struct Case {
        std::string file;
        std::string report;
    };
    const Case cases[] = {
        {std::regex_replace(settings, std::regex("useAppData=\"true\""), "useAppData=\"maybe\""),
            "\"useAppData\" = \"maybe\" is neither \"true\" nor \"false\": its default, \"true\", is used"},
        {"", "the default settings are used"},
        {settings.substr(0, settings.size() / 2), "the default settings are used"},
        // Another root is read as the settings' own.
        {"<Config useAppData=\"maybe\"/>", "\"useAppData\" = \"maybe\" is neither \"true\" nor \"false\""},
        {std::regex_replace(settings, std::regex("locale=\"en\""), "locale=\"de\""),
            "The game has no texts for the locale \"de\" (there is no folder \"local/de\"): \"en\" is used"},
        // A locale is the plain name of its texts as they stand: another case
        // finds the folder but no column of the text table, and a path leads
        // out of "local/".
        {std::regex_replace(settings, std::regex("locale=\"en\""), "locale=\"EN\""),
            "The game has no texts for the locale \"EN\" (there is no folder \"local/EN\"): \"en\" is used"},
        {std::regex_replace(settings, std::regex("locale=\"en\""), "locale=\"Ru\""),
            "The game has no texts for the locale \"Ru\" (there is no folder \"local/Ru\"): \"en\" is used"},
        {std::regex_replace(settings, std::regex("locale=\"en\""), "locale=\".\""),
            "\"locale\" = \".\" is not a plain name (letters, digits, '-' and '_'): its default, \"en\", is used"},
        {std::regex_replace(settings, std::regex("locale=\"en\""), "locale=\"../local/ru\""),
            "\"locale\" = \"../local/ru\" is not a plain name (letters, digits, '-' and '_'): its default, "
            "\"en\", is used"},
        // A folder of its own, but no column in the text table.
        {std::regex_replace(settings, std::regex("locale=\"en\""), "locale=\"fr\""),
            "Unknown language fr: the texts of \"en\" are used"},
    };
    utils::CreateDirectories(_workFolder + "local/fr/");
    // The main screen of the first run, in its locale "en".
    Shot english;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write("settings.xml", c.file);
        std::remove((_dataFolder + "menu.jpg").c_str());
        for (const char* left : {"Storage.xml", "Storage.xml.bak"}) {
            std::remove((_dataFolder + left).c_str());
        }
        std::remove((_workFolder + "log.htm").c_str());
        EXPECT_EQ(RunEvents("", mainScreen, 30, {"--seed", "7"}), 0);
        const std::vector<std::string> errors = ErrorEntries(Log());
        ASSERT_EQ(errors.size(), 1u) << Log();
        EXPECT_NE(errors[0].find(HtmlLog::Escape(c.report)), std::string::npos) << errors[0];
        EXPECT_TRUE(Logged("Application shutdown!"));
        EXPECT_NE(::access((_workFolder + "log.htm").c_str(), F_OK), 0) << "the log is in the data folder only";
        // The menu buttons' captions stand as in the first run (a screen
        // without them differs in some 3,000 pixels of the rectangle).
        Shot menu;
        ASSERT_TRUE(menu.Load(_dataFolder + "menu.jpg")) << Log();
        if (&c == &cases[0]) {
            english = menu;
        }
        std::size_t different = 0;
        for (int y = 200; y < 440; ++y) {
            for (int x = 150; x < 650; ++x) {
                different += Near(menu.At(x, y), english.At(x, y), 48) ? 0 : 1;
            }
        }
        EXPECT_LT(different, 300u);
    }
}

// A storage file with a number too big for its type and an active player
// without a profile: the game starts with the real profile, names both once
// in the log, and the number is still in the file and in its backup after two
// more runs.
TEST_F(GameDataProgramTest, DamagedStorageValuesAreReportedAndKept)
{
    ASSERT_EQ(Run({"--frames", "10", "--fixed-step", "0.02"}), 0);
    std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    // A new player's money, whatever the game gives.
    const std::string money =
        "<Variable name=\"Money\" type=\"int\" value=\"" + std::to_string(StoredInt(storage, "Money")) + "\"/>";
    const std::string active = "<ActivePlayer name=\"Player\"/>";
    ASSERT_NE(storage.find(money), std::string::npos) << storage;
    ASSERT_NE(storage.find(active), std::string::npos) << storage;
    const std::string damagedMoney = "<Variable name=\"Money\" type=\"int\" value=\"99999999999999\"/>";
    storage.replace(storage.find(money), money.size(), damagedMoney);
    storage.replace(storage.find(active), active.size(), "<ActivePlayer name=\"Ghost\"/>");
    testing_support::WriteFile(_dataFolder + "Storage.xml", storage);

    ASSERT_EQ(Run({"--frames", "10", "--fixed-step", "0.02"}), 0);
    const std::string moneyReport = HtmlLog::Escape("Int variable Money of player \"Player\" holds \"99999999999999\", "
                                                    "which is no int: it reads as 0 and is saved as it stands");
    const std::string activeReport = HtmlLog::Escape("The active player \"Ghost\" has no profile: the first player, "
                                                     "\"Player\", is made active");
    EXPECT_EQ(Count(moneyReport), 1) << Log();
    EXPECT_EQ(Count(activeReport), 1) << Log();
    EXPECT_EQ(ErrorEntries(Log()).size(), 2u) << Log();

    ASSERT_EQ(Run({"--frames", "10", "--fixed-step", "0.02"}), 0);
    EXPECT_EQ(Count(activeReport), 0) << "the saved file names the real player";
    for (const char* file : {"Storage.xml", "Storage.xml.bak"}) {
        const std::string saved = testing_support::ReadFile(_dataFolder + file);
        EXPECT_NE(saved.find(damagedMoney), std::string::npos) << file << "\n" << saved;
        EXPECT_NE(saved.find(active), std::string::npos) << file;
        EXPECT_EQ(saved.find("Ghost"), std::string::npos) << file;
    }
}

// The main screen's buttons light with a picture of a missing id, looked up
// once for each of its six buttons, and the tank's buttons with another:
// the log names the first five times and says that it keeps failing, and
// still names the second when the tank is entered, though both are reported
// by one check.
TEST_F(GameDataProgramTest, AMissingPictureNamedAgainAndAgainLeavesAnotherOneNamed)
{
    const long mainScreen = MainScreenFrame();
    const std::pair<const char*, const char*> screens[] = {
        {"ui/mainscreen.xml", "missing_menu_light"}, {"ui/tank.xml", "missing_tank_light"}};
    for (const auto& [file, id] : screens) {
        std::string text = testing_support::ReadFile(_workFolder + file);
        const std::string active = "activeId=\"menu_button_active\"";
        ASSERT_NE(text.find(active), std::string::npos) << file;
        for (std::size_t at = text.find(active); at != std::string::npos; at = text.find(active, at)) {
            text.replace(at, active.size(), std::string("activeId=\"") + id + "\"");
        }
        Write(file, text);
    }
    ASSERT_EQ(RunEvents(std::string(app_test::TO_THE_TANK) + "60 quit\n", mainScreen), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(Count("Error: Texture 'missing_menu_light' not found\n"), 5) << log;
    EXPECT_EQ(Count("keeps failing with \"Error: Texture 'missing_menu_light' not found\": its further repeats are "
                    "left out of the log"),
        1)
        << log;
    ASSERT_TRUE(Logged("Background fishes: ")) << "the tank was entered\n" << log;
    EXPECT_GE(Count("Error: Texture 'missing_tank_light' not found\n"), 1) << log;
    EXPECT_FALSE(Logged("its further failures are left out of the log")) << log;
    EXPECT_TRUE(Logged("Application shutdown!")) << log;
}

} // namespace

namespace {

TEST_F(GameDataProgramTest, TheTankButtonShowsTheTankAndBackLeadsToTheMainScreen)
{
    // In window coordinates (y down): a click on the Tank button's middle,
    // (400, 408) on the logical screen; later one on the tank screen's Back
    // button, (130, 552); then Escape on the main screen, which ends the
    // program.
    EXPECT_EQ(RunEvents("0 move 400 192\n1 left-down\n2 left-up\n"
                        "60 move 130 48\n61 left-down\n62 left-up\n"
                        "100 key-down Escape\n101 key-up Escape\n", MainScreenFrame()), 0);
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_NE(storage.find("<Variable name=\"1 Aquarium bottom\" type=\"xml\""), std::string::npos) << storage;
    EXPECT_NE(storage.find("<Variable name=\"Current Tank\" type=\"string\" value=\"1\"/>"), std::string::npos);
    EXPECT_TRUE(Logged("Main screen: back")) << Log();
    EXPECT_FALSE(Logged("ERROR")) << Log();
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// Where a point of the logical screen lies, y down, in a full-screen window
// on this machine's display: the picture scaled to fit and centred.
std::string FullScreenPoint(int x, int y)
{
    std::string error;
    EXPECT_TRUE(platform::InitVideo(&error)) << error;
    platform::gfx::DisplayMode mode;
    EXPECT_EQ(Render::device.GetGraphicsSystem()->GetAdapterDisplayMode(&mode), platform::gfx::Result::Ok);
    const float scale = std::min(mode.width / 800.0f, mode.height / 600.0f);
    const int windowX = static_cast<int>((mode.width - 800 * scale) / 2 + (x + 0.5f) * scale);
    const int windowY = static_cast<int>((mode.height - 600 * scale) / 2 + (600 - y - 0.5f) * scale);
    return Int::ToString(windowX) + " " + Int::ToString(windowY);
}

// A session with the options, in window coordinates (y down) until the
// full-screen box is clicked: the Options button's middle, (670, 44) on the
// logical screen; once the panel is in, the slider's track at the point;
// the full-screen box, (246, 450); then, in full screen, the closing button
// at its logical point; and Escape on the main screen.
std::string OptionsSession(const std::string& sliderPoint, int closeX, int closeY)
{
    return "0 move 670 556\n1 left-down\n2 left-up\n"
           "40 move " + sliderPoint + "\n41 left-down\n42 left-up\n"
           "50 move 246 150\n51 left-down\n52 left-up\n"
           "70 move " + FullScreenPoint(closeX, closeY) + "\n71 left-down\n72 left-up\n"
           "120 key-down Escape\n121 key-up Escape\n";
}

TEST_F(GameDataProgramTest, OptionsCancelLeavesTheStoredSettingsAndOkStoresTheChanges)
{
    // The sound slider at a quarter, (425, 204), then Cancel, (490, 92).
    const long mainScreenFrame = MainScreenFrame();
    EXPECT_EQ(RunEvents(OptionsSession("425 396", 490, 92), mainScreenFrame), 0);
    EXPECT_TRUE(Logged("Main screen: Options closed")) << Log();
    EXPECT_TRUE(Logged("Main screen: back")) << Log();
    EXPECT_EQ(Count("ERROR"), 0) << Log();
    std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    for (bool global : {true, false}) {
        EXPECT_EQ(StoredValue(storage, global, "isFullScreen"), "false") << storage;
        EXPECT_EQ(utils::StringToFloat(StoredValue(storage, global, "Sound Volume")), 1.0f) << storage;
    }

    // The next start: the music slider at 40 %, (452, 154), then OK, (310, 92).
    EXPECT_EQ(RunEvents(OptionsSession("452 446", 310, 92), mainScreenFrame), 0);
    EXPECT_EQ(Count("Main screen: Options closed"), 1) << Log();
    EXPECT_EQ(Count("ERROR"), 0) << Log();
    storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    for (bool global : {true, false}) {
        EXPECT_EQ(StoredValue(storage, global, "isFullScreen"), "true") << storage;
        EXPECT_EQ(utils::StringToFloat(StoredValue(storage, global, "Music Volume")), 0.4f) << storage;
        EXPECT_EQ(utils::StringToFloat(StoredValue(storage, global, "Sound Volume")), 1.0f) << storage;
    }
}

} // namespace
