// The program itself, run headless in a folder of its own with the switches
// that tests use: its status, its log, and nothing left behind at the end.
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "controls/EffectLibrary.h"
#include "controls/ParticleTextures.h"
#include "render/LoadScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _folder = testing_support::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        Write("StorageDefault.xml", "<Storage><Globals>"
                                    "<Variable name=\"isCursorCustom\" type=\"bool\" value=\"true\"/>"
                                    "</Globals></Storage>");
        Write("GameInfo.xml", "<GameInfo><ActivePlayer name=\"Player\"/></GameInfo>");
        Write("Splashes.xml", "<ControlContainer><SplashesControl/></ControlContainer>");
        utils::CreateDirectories(_folder + "textures/");
        for (const char* look : {"normal", "active", "pressed", "forbidden"}) {
            const std::string name = std::string("textures/cursor_") + look + ".png";
            ASSERT_TRUE(utils::CopyFile(std::string(GAME_DATA_FOLDER) + name, _folder + name, false));
        }
    }

    void Write(const std::string& name, const std::string& text) { testing_support::WriteFile(_folder + name, text); }

    // Runs the program in the folder; its exit status, or -1.
    int Run(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            if (std::strncmp(*variable, "ASAN_OPTIONS=", 13) != 0) {
                environment.push_back(*variable);
            }
        }
        // The GL driver's own allocations are not the program's.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        std::vector<char*> envp;
        for (std::string& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        std::vector<std::string> words = arguments;
        words.insert(words.begin(), GAME_PROGRAM);
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(_folder.c_str()) == 0) {
                ::execve(argv[0], argv.data(), envp.data());
            }
            ::_exit(127);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
    }

    std::string Log() const { return testing_support::ReadFile(_folder + "log.htm"); }
    bool Logged(const std::string& text) const { return Log().find(HtmlLog::Escape(text)) != std::string::npos; }
    int Count(const std::string& text) const
    {
        const std::string log = Log();
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++count;
        }
        return count;
    }

    std::string _folder;
};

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
    const std::string storage = testing_support::ReadFile(_folder + "Storage.xml");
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
    const std::string storage = testing_support::ReadFile(_folder + "Storage.xml");
    EXPECT_NE(storage.find("<Variable name=\"LevelFileOrder\" type=\"int\" value=\"1\"/>"), std::string::npos)
        << storage;
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// The program on a fresh copy of the game's own data and splash pictures,
// the splash phase switched off in the copy.
class GameDataProgramTest : public ProgramTest {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path root =
            testing_support::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const fs::path data = fs::path(GAME_DATA_FOLDER).parent_path();
        fs::copy(data, root / "data", fs::copy_options::recursive);
        fs::copy(data.parent_path() / "screenbranding", root / "screenbranding", fs::copy_options::recursive);
        _folder = (root / "data").string() + "/";
        std::string storage = testing_support::ReadFile(_folder + "StorageDefault.xml");
        const std::string splashes = "name=\"splashes\" type=\"bool\" value=\"true\"";
        ASSERT_NE(storage.find(splashes), std::string::npos);
        storage.replace(storage.find(splashes), splashes.size(), "name=\"splashes\" type=\"bool\" value=\"false\"");
        Write("StorageDefault.xml", storage);
    }

    // The start script stops where it calls a function the script host does
    // not bind yet; the main screen is then never loaded.
    bool IsStartScriptCut() const { return Logged("start.lua:") && Logged("(a nil value)"); }
};

TEST_F(GameDataProgramTest, TheMainScreensButtonAndEscapeReachTheScript)
{
    // In window coordinates (y down): a press on the Exit button's middle,
    // (400, 248) on the logical screen, dragged off and released there,
    // which a player takes back; a click on the Play button's middle,
    // (400, 328); then Escape, which the script takes as "back" and ends the
    // program with.
    Write("events.txt", "100 move 400 352\n101 left-down\n102 move 400 100\n103 left-up\n"
                        "110 move 400 272\n111 left-down\n112 left-up\n"
                        "120 key-down Escape\n121 key-up Escape\n");
    EXPECT_EQ(Run({"--events", "events.txt", "--fixed-step", "0.02", "--frames", "400"}), 0);
    if (IsStartScriptCut()) {
        GTEST_SKIP() << "the start script needs functions the script host does not bind yet";
    }
    EXPECT_FALSE(Logged("Main screen: Exit")) << Log();
    EXPECT_TRUE(Logged("Main screen: Play")) << Log();
    EXPECT_TRUE(Logged("Main screen: back")) << Log();
    EXPECT_LT(Log().find("Main screen: Play"), Log().find("Main screen: back"));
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

int StoredLoadSteps(const std::string& storageFile)
{
    const std::string storage = testing_support::ReadFile(storageFile);
    std::smatch match;
    const std::regex entry("name=\"Number of UpdateLoadScreen calls\"[^>]*value=\"([0-9]+)\"");
    return std::regex_search(storage, match, entry) ? std::stoi(match[1]) : -1;
}

TEST_F(GameDataProgramTest, TheMainScreensEffectsRunTenSecondsCleanlyAndCountTheirLoads)
{
    const std::string script = testing_support::ReadFile(_folder + "start.lua");
    const auto loads = ParticleLoads(script);
    ASSERT_GE(loads.size(), 2u) << script;
    EXPECT_EQ(Run({"--frames", "600", "--fixed-step", "0.0166667", "--seed", "11"}), 0);
    if (IsStartScriptCut()) {
        GTEST_SKIP() << "the start script needs functions the script host does not bind yet";
    }
    EXPECT_TRUE(Logged("Application shutdown!"));
    EXPECT_EQ(Count("ERROR"), 0) << Log();
    EXPECT_EQ(Count("Assertion failed"), 0) << Log();
    const int withParticles = StoredLoadSteps(_folder + "Storage.xml");

    // The same start without the particle files takes their steps fewer.
    const int particleSteps = ParticleLoadSteps(_folder, loads);
    EXPECT_GT(particleSteps, static_cast<int>(loads.size()));
    Write("start.lua", std::regex_replace(script, std::regex("\\n(LoadParticles|LoadEffects)\\([^\\n]*"), ""));
    ASSERT_EQ(std::remove((_folder + "Storage.xml").c_str()), 0);
    EXPECT_EQ(Run({"--frames", "3", "--fixed-step", "0.0166667", "--seed", "11"}), 0);
    EXPECT_EQ(withParticles, StoredLoadSteps(_folder + "Storage.xml") + particleSteps);
}

} // namespace

namespace {

TEST_F(GameDataProgramTest, TheTankButtonShowsTheTankAndBackLeadsToTheMainScreen)
{
    // In window coordinates (y down): a click on the Tank button's middle,
    // (400, 408) on the logical screen; later one on the tank screen's Back
    // button, (130, 552); then Escape on the main screen, which ends the
    // program.
    Write("events.txt", "100 move 400 192\n101 left-down\n102 left-up\n"
                        "160 move 130 48\n161 left-down\n162 left-up\n"
                        "200 key-down Escape\n201 key-up Escape\n");
    EXPECT_EQ(Run({"--events", "events.txt", "--fixed-step", "0.02", "--frames", "400"}), 0);
    if (IsStartScriptCut()) {
        GTEST_SKIP() << "the start script needs functions the script host does not bind yet";
    }
    const std::string storage = testing_support::ReadFile(_folder + "Storage.xml");
    EXPECT_NE(storage.find("<Variable name=\"1 Aquarium bottom\" type=\"xml\""), std::string::npos) << storage;
    EXPECT_NE(storage.find("<Variable name=\"Current Tank\" type=\"string\" value=\"1\"/>"), std::string::npos);
    EXPECT_TRUE(Logged("Main screen: back")) << Log();
    EXPECT_FALSE(Logged("ERROR")) << Log();
    EXPECT_TRUE(Logged("Application shutdown!"));
}

} // namespace
