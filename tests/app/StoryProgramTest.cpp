// The story in the running program: a new player on the game's own data
// sees the two scenes of the story on the first visit of the main screen,
// read back from screenshots the program takes of itself; a click on the
// skip button ends the story early; a replay with the mouse about the skip
// button reports nothing; a scene script that would not end is stopped and
// SIGTERM still ends the program.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"
#include "WaitFor.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace app_test {

namespace {

// The story's checks read the program's screenshots as pictures.
using Picture = Shot;

bool IsDark(const Rgb& pixel) { return pixel.r + pixel.g + pixel.b < 40; }

// The letterbox's orange, after the JPEG's smoothing of a 2-unit line.
bool IsOrange(const Rgb& pixel) { return pixel.r > 160 && pixel.g > 120 && pixel.g < 200 && pixel.b < 140; }

// The shots, in seconds after the story's screen came: its first frame, the
// first scene's subtitles on and off with the fish on its way, the black
// between the scenes, and the talking face while its voice plays.
const std::vector<std::pair<std::string, float>> SHOTS = {
    {"start", 0.0f}, {"first", 1.2f}, {"gap", 2.1f}, {"second", 3.2f}, {"after", 4.1f},
    {"between0", 4.44f}, {"between1", 4.48f}, {"between2", 4.52f}};
// And the talking face before its voice: the face has faded in by 4.66 s,
// and its scene, whose own time starts after that, asks for the voice 0.3 s
// into it, after 5.0 s.
const int SHUT_SHOTS = 6; // every 0.05 s from 4.66 s
const int MOUTH_SHOTS = 20; // every 0.1 s from 5.0 s
const int MOUTH_RED[] = {40, 90, 140, 190, 240};

// Fish pixels (the fish's flat yellow) in the scene between the bars.
std::vector<std::pair<int, int>> Fish(const Picture& shot)
{
    return shot.Find(0, 150, 800, 500, [](const Rgb& p) { return Near(p, Rgb{255, 200, 0}, 40); });
}

// Subtitle ink: light pixels in the lower bar, between the screenshot's
// signature and the skip button.
std::size_t Ink(const Picture& shot)
{
    return shot.Find(170, 5, 540, 105, [](const Rgb& p) { return p.r > 150 && p.g > 150 && p.b > 150; }).size();
}

// The face's skin beside the mouth: the talking scene shows.
bool IsFace(const Picture& shot) { return Near(shot.At(400, 330), Rgb{240, 196, 151}, 30); }

// The mouth frame whose red is nearest to the mouth's middle pixel.
int MouthFrame(const Picture& shot)
{
    const Rgb& pixel = shot.At(400, 290);
    int best = 0;
    for (int frame = 1; frame < 5; ++frame) {
        if (std::abs(pixel.r - MOUTH_RED[frame]) < std::abs(pixel.r - MOUTH_RED[best])) {
            best = frame;
        }
    }
    return best;
}

class StoryProgramTest : public GameDataProgramTest {
protected:
    // Keeps the story the fixture leaves out, gives the story's screen a
    // timer, and has it take the shots.
    void PrepareShots()
    {
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        ASSERT_EQ(script.find(STORY_SEEN), 0u);
        script.erase(0, std::string(STORY_SEEN).size());
        // The screen's one control goes into a list beside the timer.
        std::string screen = testing_support::ReadFile(_workFolder + "ui/movies.xml");
        const std::string begin = "<ControlContainer>";
        const std::string end = "</ControlContainer>";
        ASSERT_NE(screen.find(begin), std::string::npos);
        ASSERT_NE(screen.rfind(end), std::string::npos);
        screen.replace(screen.rfind(end), end.size(),
            "<TimedMessageControl><messageReceiver name=\"Shots later\"/></TimedMessageControl>"
            "</children></FixedChildrenListControl>" + end);
        screen.replace(screen.find(begin), begin.size(), begin + "<FixedChildrenListControl><children>");
        Write("ui/movies.xml", screen);
        script += "local showStory = ShowStory\n"
                  "function ShowStory()\n"
                  "    showStory()\n";
        std::vector<std::pair<std::string, float>> shots = SHOTS;
        for (int i = 0; i < SHUT_SHOTS; ++i) {
            shots.emplace_back("shut" + Int::ToString(i), 4.66f + 0.05f * static_cast<float>(i));
        }
        for (int i = 0; i < MOUTH_SHOTS; ++i) {
            shots.emplace_back("mouth" + Int::ToString(i), 5.0f + 0.1f * static_cast<float>(i));
        }
        for (const auto& shot : shots) {
            script += "    SendMessage('Shots later', 'lua:TakeShot, " + shot.first + ".jpg, " +
                      std::to_string(shot.second) + "')\n";
        }
        script += "end\n"
                  // Defined after the first main screen came: it sees the return.
                  "local mainScreenFunc = MainScreenFunc\n"
                  "function MainScreenFunc(message)\n"
                  "    if message == 'Main screen created' then WriteToLog('Main screen came') end\n"
                  "    mainScreenFunc(message)\n"
                  "end\n"
                  + TAKE_SHOT_FUNCTION;
        Write("start.lua", script);
    }

    // Keeps the story the fixture leaves out.
    void KeepTheStory()
    {
        std::string start = testing_support::ReadFile(_workFolder + "start.lua");
        ASSERT_EQ(start.find(STORY_SEEN), 0u);
        Write("start.lua", start.erase(0, std::string(STORY_SEEN).size()));
    }

    // The start script writes a line in the log as the story begins.
    void MarkTheStorysBeginning()
    {
        const std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        Write("start.lua", script + "\nlocal showStory = ShowStory\n"
                                    "function ShowStory()\n"
                                    "    WriteToLog('Story begins')\n"
                                    "    showStory()\n"
                                    "end\n");
    }

    // Gives the story's first scene, which has none, the script.
    void ScriptTheFirstScene(const std::string& script)
    {
        std::string scene = testing_support::ReadFile(_workFolder + "scenes/intro_sea.xml");
        const std::string root = "<movie ";
        ASSERT_NE(scene.find(root), std::string::npos);
        scene.insert(scene.find(root) + root.size(), "bindedLua=\"" + script + "\" ");
        Write("scenes/intro_sea.xml", scene);
    }

    Picture Shot(const std::string& name)
    {
        Picture picture;
        EXPECT_TRUE(picture.Load(_dataFolder + name + ".jpg")) << name;
        return picture;
    }
};

} // namespace

GAME_PROGRAM_STARTS_PER_CASE(StoryProgramTest, 4);

TEST_F(StoryProgramTest, ANewPlayerSeesTheStoryOnce)
{
    const long mainScreen = MainScreenFrame();
    PrepareShots();
    ASSERT_EQ(RunEvents("", mainScreen, 600), 0);
    EXPECT_EQ(Count("Main screen: Movies done"), 1);
    EXPECT_EQ(Count("Main screen came"), 1) << "the main screen came back";
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>{});

    // Black at the start and between the scenes.
    EXPECT_TRUE(IsDark(Shot("start").At(400, 300)));
    int blackBetween = 0;
    for (const char* name : {"between0", "between1", "between2"}) {
        blackBetween += IsDark(Shot(name).At(400, 300));
    }
    EXPECT_GE(blackBetween, 1);

    // The letterbox: orange lines along the inner edges of the black bars.
    const Picture first = Shot("first");
    for (int y : {110, 111, 553, 554}) {
        EXPECT_TRUE(IsOrange(first.At(300, y))) << y;
    }
    for (int y : {100, 580}) {
        EXPECT_TRUE(IsDark(first.At(300, y))) << y;
    }

    // The fish crosses from x 60 to 740 in 4 s: about 230 and 570 after 1 and
    // 3 s of the scene.
    const Picture second = Shot("second");
    double firstX = 0.0;
    double secondX = 0.0;
    const auto fishFirst = Fish(first);
    const auto fishSecond = Fish(second);
    ASSERT_GT(fishFirst.size(), 500u);
    ASSERT_GT(fishSecond.size(), 500u);
    for (const auto& p : fishFirst) {
        firstX += p.first;
    }
    for (const auto& p : fishSecond) {
        secondX += p.first;
    }
    EXPECT_NEAR(firstX / fishFirst.size(), 230.0, 40.0);
    EXPECT_NEAR(secondX / fishSecond.size(), 570.0, 40.0);

    // Subtitle ink only while a block shows.
    EXPECT_GT(Ink(first), 50u);
    EXPECT_EQ(Ink(Shot("gap")), 0u);
    EXPECT_GT(Ink(second), 50u);
    EXPECT_EQ(Ink(Shot("after")), 0u);

    // The mouth stays shut all the time from the talking face's coming until
    // its voice starts: nothing of the voice can have been mixed yet,
    // however the audio thread runs.
    for (int i = 0; i < SHUT_SHOTS; ++i) {
        SCOPED_TRACE("shut" + Int::ToString(i));
        const Picture shut = Shot("shut" + Int::ToString(i));
        EXPECT_TRUE(IsFace(shut));
        EXPECT_EQ(MouthFrame(shut), 0);
    }
    // And it moves with the voice. The loudness is read from what the audio
    // thread mixed last, and the fixed step runs ahead of that thread by a
    // varying amount: how many frames the shots catch, and whether the voice
    // is over by a given time, vary with the machine; that the mouth opens
    // does not. The mouth shut after its voice is checked in-process
    // (VoiceTest), with a spectrum of the test's own.
    std::set<int> frames;
    for (int i = 0; i < MOUTH_SHOTS; ++i) {
        frames.insert(MouthFrame(Shot("mouth" + Int::ToString(i))));
    }
    EXPECT_GE(frames.size(), 2u);
}

// A click on the skip button during the first scene ends the story: the
// second scene never comes, and the main screen does.
TEST_F(StoryProgramTest, TheSkipButtonEndsTheStory)
{
    const long mainScreen = MainScreenFrame();
    PrepareShots();
    // The skip button's middle (670, 68), in window coordinates.
    ASSERT_EQ(RunEvents("100 move 670 532\n101 left-down\n102 left-up\n", mainScreen, 400), 0);
    EXPECT_EQ(Count("Main screen: Movies done"), 1);
    EXPECT_EQ(Count("Main screen came"), 1);
    EXPECT_TRUE(Logged("Shot first"));
    EXPECT_FALSE(Logged("Shot mouth0")) << "the story's screen had gone";
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>{});
}

// The story replayed from the main screen's Story button while the mouse
// goes on and off the skip button: its picture fades to and fro while the
// scenes load and end, and nothing is reported.
TEST_F(StoryProgramTest, TheReplayedStoryWithTheMouseAboutTheSkipButtonReportsNothing)
{
    const long mainScreen = MainScreenFrame();
    // The Story button's middle (130, 44), in window coordinates; the mouse
    // then moves on and off the skip button every three frames.
    std::string events = "0 move 130 556\n1 left-down\n2 left-up\n";
    for (int frame = 10; frame < 600; frame += 3) {
        events += Int::ToString(frame) + ((frame / 3) % 2 == 0 ? " move 670 532\n" : " move 500 400\n");
    }
    ASSERT_EQ(RunEvents(events + "700 quit\n", mainScreen, 750), 0);
    EXPECT_EQ(Count("Main screen: Movies done"), 1) << Log();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>{}) << Log();
    EXPECT_EQ(Count("Assertion failed"), 0) << Log();
}

// A story scene whose script would hold the program's only thread for good
// (a pattern whose backtracking has no end, in its chunk) is stopped and
// reported, the story goes on, and SIGTERM ends the program.
TEST_F(StoryProgramTest, SigtermEndsTheProgramAfterASceneScriptThatWouldNotEnd)
{
    KeepTheStory();
    ScriptTheFirstScene("string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')");
    // A program that ignores the signal fails the test after this.
    _programBound = std::chrono::seconds(120);
    const pid_t program = Start({"--fixed-step", "0.02"});
    ASSERT_GT(program, 0);
    EXPECT_TRUE(testing_support::WaitFor(
        [&] { return Logged("Scene script of 'scenes/intro_sea.xml': its chunk asked for a pattern match"); },
        std::chrono::seconds(60)));
    ::kill(program, SIGTERM);
    EXPECT_EQ(Wait(program), 0);
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// Story scene Init bodies that would hold the program for tens of seconds:
// finds whose worst case is just under the pattern limit, without end, in
// the string library; comparisons of 7 MB of zero bytes, which Lua goes
// through piece by piece between the zeros, each a single instruction of a
// fifth of a second or so; and a chunk for Lua's compiler of six groups of
// 32,767 jumps to one label each, whose pending jumps it closes one at a
// time. (The bodies stand in an XML attribute.)
const std::pair<const char*, const char*> HELD_SCENE_SCRIPTS[] = {
    {"finds", "function Init() local s, find = string.rep('a', 2580), string.find "
              "while true do find(s, 'a*b') end end"},
    {"comparisons", "function Init() local s = string.rep('\\0', 7000000) repeat until s &lt; s end"},
    {"jumps to compile", "function Init() local s = '' for g = 1, 6 do "
                         "s = s .. string.rep('goto z' .. g .. ' ', 32767) .. '::z' .. g .. ':: ' end load(s) end"},
};

// A story scene whose Init would hold the program is stopped within the
// limits of a run: the program is held about a second past the story's
// start, where it would be held for tens, the story plays on to its end, and
// the log names the stop once.
TEST_F(StoryProgramTest, ASceneScriptThatWouldHoldTheProgramCostsTheStoryLittleTime)
{
    const long mainScreen = MainScreenFrame();
    KeepTheStory();
    MarkTheStorysBeginning();
    const std::string scene = testing_support::ReadFile(_workFolder + "scenes/intro_sea.xml");
    for (const auto& [name, body] : HELD_SCENE_SCRIPTS) {
        SCOPED_TRACE(name);
        // A new player's run, who sees the story.
        ASSERT_EQ(std::system(("rm -rf '" + _dataFolder + "'").c_str()), 0);
        Write("scenes/intro_sea.xml", scene);
        ScriptTheFirstScene(body);
        const pid_t program =
            Start({"--fixed-step", "0.02", "--frames", Int::ToString(static_cast<int>(mainScreen + 600))});
        ASSERT_GT(program, 0);
        using Clock = std::chrono::steady_clock;
        EXPECT_TRUE(testing_support::WaitFor([&] { return Logged("Story begins"); }, std::chrono::seconds(60)));
        const Clock::time_point begun = Clock::now();
        EXPECT_TRUE(testing_support::WaitFor(
            [&] { return Logged("Scene script of 'scenes/intro_sea.xml': function 'Init' "); },
            std::chrono::seconds(120)));
        const double held = std::chrono::duration<double>(Clock::now() - begun).count();
        EXPECT_EQ(Wait(program), 0);
        // The scene's reading and a second of its script, on two busy cores;
        // without the library's work counted, the finds held the program
        // 29 s, the comparisons, looked at every thousand instructions, 41 s,
        // and the jumps, compiled whatever their length, 27 s.
        EXPECT_LT(held, 10.0);
        EXPECT_EQ(Count("Main screen: Movies done"), 1);
        EXPECT_EQ(Count("Scene script of 'scenes/intro_sea.xml'"), 1) << Log();
        EXPECT_EQ(Count("and was stopped"), 1) << Log();
        EXPECT_EQ(ErrorEntries(Log()).size(), 1u) << Log();
    }
}

// SIGTERM while a story scene's Init compares long strings without end
// ends the program within a few seconds, its store saved; looked at every
// thousand instructions, the comparisons held it for tens of seconds.
TEST_F(StoryProgramTest, SigtermDuringASceneScriptHeldInOneInstructionEndsTheProgramSoon)
{
    KeepTheStory();
    MarkTheStorysBeginning();
    ScriptTheFirstScene(HELD_SCENE_SCRIPTS[1].second);
    const pid_t program = Start({"--fixed-step", "0.02"});
    ASSERT_GT(program, 0);
    EXPECT_TRUE(testing_support::WaitFor([&] { return Logged("Story begins"); }, std::chrono::seconds(60)));
    // Into the scene's Init, which starts with the story; wherever
    // the signal comes, the program must end soon after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point sent = Clock::now();
    ::kill(program, SIGTERM);
    EXPECT_EQ(Wait(program), 0);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - sent).count(), 10.0);
    EXPECT_TRUE(Logged("Application shutdown!"));
    EXPECT_EQ(StoredValue(testing_support::ReadFile(_dataFolder + "Storage.xml"), false, "Story seen"), "true");
}

} // namespace app_test
