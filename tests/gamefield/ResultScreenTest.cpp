// The result screen of a won level: its table without cups or in relaxed
// mode, templates with fewer lines than the table, the clicks before
// "continue", during the pause, before and after the prompt, the drained
// timer and score, the tile icons; and the flying, counting and spinning
// money effects.
#include "FieldTestSupport.h"
#include "RecordingAudioDevice.h"
#include "TextTestSupport.h"

#include "Utilites/Float.h"
#include "Utilites/String.h"
#include "controls/ControlCoreClasses.h"
#include "controls/EffectLibrary.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "platform/VirtualKeys.h"
#include "gamefield/ResultEffects.h"
#include "gamefield/RifFieldStatistic.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlReadingScope.h"

#include <gtest/gtest.h>

#include <cmath>

using field_test::Recorder;

namespace {

// The screen fills the %...% placeholders, and the tests rely on the positions: 1, 3, 6 and 9 are
// money lines, 4 holds the tile icons, and 7 and 8 are the cup rows.
const char* const LINE_TEXTS[] = {"Tiles", "%TilesLevelMoney%", "Score", "%ScoreLevelMoney%",
    "%silverTiles%%goldenTiles%", "Time", "%TimeLevelMoney%", "Cup", "%CupLevelMoney%", "%LevelMoney%"};

// The lines of the table, 52 units apart from y 0 down, each 0.3 s after
// the one before.
std::string Lines(std::size_t count)
{
    // Lines(3) gives rows at y 0, -52 and -104 starting at 0, 0.3 and 0.6 s, and std::to_string
    // writes these times with six decimals; with all ten rows, the last one sits at y -468 and
    // starts at 2.7 s.
    std::string lines;
    for (std::size_t i = 0; i < count; ++i) {
        lines += "<line x=\"0\" y=\"" + std::to_string(-52 * static_cast<int>(i)) + "\" font=\"Gen\" text=\"" +
                 LINE_TEXTS[i] + "\" align=\"Right\" startTime=\"" + std::to_string(0.3 * static_cast<double>(i)) +
                 "\" time=\"0.2\"/>";
    }
    return lines;
}

std::string Screen(const std::string& lines)
{
    // The background entrance has a 0.4 s pause and lasts 1.0 s with its three curves, and the
    // params set the counting speeds and step delays that the timing test adds up.
    return "<RifGameFieldStatistic><messageReceiver name=\"RifFieldStatistic\"/>"
           "<delayText x=\"500\" y=\"500\" startTime=\"0.5\">" + lines + "</delayText>"
           "<main texture=\"result_back\" x=\"400\" y=\"300\" pause=\"0.4\" break=\"0.2\" time=\"1.0\">"
           "<alpha><key time=\"0\" value=\"0\"/><key time=\"1\" value=\"1\"/></alpha>"
           "<yCoord><key time=\"0\" value=\"-100\"/><key time=\"1\" value=\"0\"/></yCoord>"
           "<size><key time=\"0\" value=\"0.5\"/><key time=\"1\" value=\"1\"/></size></main>"
           "<params scoreSpeed=\"100\" timerSpeed=\"0.5\" startTilesMoney=\"0.5\" startScoreMoney=\"1\" "
           "startScoreMoneyNoMove=\"0.3\" continueScoreMoney=\"0.5\" continueScoreMoneyNoMove=\"0.2\" "
           "startTimerMoney=\"1\" startTimerMoneyNoMove=\"0.3\" continueTimerMoney=\"0.5\" "
           "continueTimerMoneyNoMove=\"0.2\" startLevelMoney=\"1\" startLevelMoneyNoMove=\"0.3\" "
           "startTotalEffect=\"1\" startTotalEffectShowTime=\"0.5\" firstClickTime=\"0.5\"/>"
           "</RifGameFieldStatistic>";
}

class ResultScreenTest : public text_test::TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        RegisterControlCoreClasses();
        // Both font names the screen asks for are aliased to the test font "Gen", so widths
        // measured with "Gen" match what the screen lays out.
        Render::device.AddFontAlias("Orange_48", "Gen");
        Render::device.AddFontAlias("Orange_65", "Gen");
        ResourceManager::AddString("MoneyPrefix", "$");
        ResourceManager::AddString("MoneySuffix", "");
        // A 12 by 8 picture needs 96 pixels, and it backs all three textures the screen loads.
        image_test_files::Picture picture;
        picture.width = 12;
        picture.height = 8;
        picture.pixels.assign(96, image_test_files::Rgba{0, 0, 255, 255});
        WritePng("blue.png", picture);
        Load("<Resources><Textures upload=\"refcount\" storage=\"disk-preload\" filter=\"point\">"
             "<texture id=\"result_back\" path=\"blue.png\"/>"
             "<texture id=\"golden_middle\" path=\"blue.png\"/><texture id=\"silver_middle\" path=\"blue.png\"/>"
             "</Textures></Resources>");
        // The three effects are empty, so effects can be created by name without drawing anything
        // real.
        Write("effects.xml", "<Effects><Effect name=\"FromHere\"/><Effect name=\"EffectWay\"/>"
                             "<Effect name=\"BubblesColumn\"/></Effects>");
        EffectLibrary::LoadEffects("effects.xml");
        // The screen reads these values: 2 golden and 15 silver tiles, a score bonus of 300 at
        // 0.5, a time bonus of 40 at 2.51, a cup bonus of 120 and a level total of 777.
        PermanentStorage::SetLocalInt("goldenCountInt", 2);
        PermanentStorage::SetLocalInt("silverCountInt", 15);
        PermanentStorage::SetLocalInt("LevelScoreBonusInt", 300);
        PermanentStorage::SetLocalFloat("LevelScoreBonusMul", 0.5f);
        PermanentStorage::SetLocalInt("TimeCountInt", 40);
        PermanentStorage::SetLocalFloat("TimeCountMul", 2.51f);
        PermanentStorage::SetLocalInt("CupBonusInt", 120);
        PermanentStorage::SetLocalInt("Level money", 777);
        PermanentStorage::SetLocalString("TilesLevelMoney", "$60");
        PermanentStorage::SetLocalString("Level score", "300");
        // The recorders stand in for the GameField and OverStatistic receivers and keep every
        // message they are sent.
        _field = HardPointer<Recorder>(new Recorder("GameField"));
        _over = HardPointer<Recorder>(new Recorder("OverStatistic"));
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The screen goes first and any posted messages are delivered while the recorders still
        // exist; only then are the recorders released.
        _screen = nullptr;
        MessageServer::DeliverPostedMessages();
        _field = nullptr;
        _over = nullptr;
        _document = nullptr;
        EffectLibrary::Clear();
        TextTest::TearDown();
    }

    RifGameFieldStatistic& Make(const std::string& lines) { return MakeFrom(Screen(lines)); }

    // Read under the screen's scope, as the control factory reads it.
    RifGameFieldStatistic& MakeFrom(const std::string& text)
    {
        // The previous screen is released before the new document is read.
        _screen = nullptr;
        _document = XmlDocumentRead::FromText("result", text);
        // The scope lasts through the constructor, which is why the screen's log lines name the
        // document 'result' and its line.
        XmlReadingScope scope(_document->GetRoot().Get());
        _screen = HardPointer<RifGameFieldStatistic>(
            new RifGameFieldStatistic(WeakPointer<Control>(), _document->GetRoot()));
        return *_screen;
    }

    void Click()
    {
        HardPointer<MouseDownEvent> event(new MouseDownEvent(false));
        _screen->OnMouseDown(event);
    }

    // Frames of 0.05 s for the time, drawn or not.
    void Run(float seconds, bool isDrawn = false)
    {
        // The frame count is rounded rather than truncated, because 0.3f / 0.05f need not come out
        // at exactly 6 in float and truncating could drop a frame.
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds / 0.05f)); ++frame) {
            _screen->Update(0.05f);
            if (isDrawn) {
                BeginTextFrame();
                _screen->Draw();
                EndFrame();
            }
        }
    }

    // at() throws when the screen keeps fewer lines than the index asks for.
    const DelayText& Line(std::size_t index) const { return _screen->GetLines().GetLines().at(index); }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const DelayText& line : _screen->GetLines().GetLines()) {
            texts.push_back(line.text);
        }
        return texts;
    }

    HardPointer<XmlDocumentRead> _document;
    HardPointer<RifGameFieldStatistic> _screen;
    HardPointer<Recorder> _field;
    HardPointer<Recorder> _over;
};

TEST_F(ResultScreenTest, WithoutCupsTheCupRowsGoAndTheRowsBelowComeUpAndEarlier)
{
    // No cup is stored, so rows 7 and 8 are removed: ten lines become eight, and the total moves
    // from y -468 to -416 and from 2.7 s to 1.8 s.
    Make(Lines(10)).AcceptMessage("continue");
    ASSERT_EQ(_screen->GetLines().GetLines().size(), 8u);
    EXPECT_EQ(Line(7).text, "$777");
    EXPECT_EQ(Line(7).y, -9 * 52 + 52);
    EXPECT_NEAR(Line(7).startTime, 2.7f - 0.9f, 1e-5f);
    EXPECT_EQ(Line(6).y, -6 * 52) << "the rows above stay";
    EXPECT_NEAR(Line(6).startTime, 1.8f, 1e-5f);
    EXPECT_EQ(_screen->GetTotalText(), "$777");
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();

    // One cup in any tank keeps the rows and shows the bonus itself.
    PermanentStorage::SetLocalString("3 Cup", "Bronze");
    Make(Lines(10)).AcceptMessage("continue");
    ASSERT_EQ(_screen->GetLines().GetLines().size(), 10u);
    EXPECT_EQ(Line(8).text, "$120");
    EXPECT_TRUE(Line(8).visible);
    EXPECT_EQ(Line(9).y, -9 * 52);
    // The four money lines stay hidden: their values fly in.
    EXPECT_EQ(Texts()[1], "$60");
    EXPECT_EQ(Texts()[3], "$150") << "ceil(300 x 0.5)";
    EXPECT_EQ(Texts()[6], "$101") << "ceil(40 x 2.51)";
    // These are the positions of the four money lines in the full table.
    for (std::size_t money : {1u, 3u, 6u, 9u}) {
        EXPECT_FALSE(Line(money).visible) << money;
    }
    EXPECT_TRUE(Line(0).visible);
}

TEST_F(ResultScreenTest, InRelaxedModeTheTimeRowsGoAndTheScoreMoneyTakesTheTimeMoney)
{
    // In relaxed mode the time rows 5 and 6 go along with both cup rows, which leaves six lines.
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    Make(Lines(10)).AcceptMessage("continue");
    ASSERT_EQ(_screen->GetLines().GetLines().size(), 6u);
    // Six UTF-8 non-breaking spaces separate the silver count from the golden count.
    const std::string tiles = "x15\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0x2";
    // The score money of $251 is 150 from the score plus the 101 of time money it takes over.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Tiles", "$60", "Score", "$251", tiles, "$777"}));
    // The total rises two rows, from -468 to -364, and starts at 1.3 s instead of 2.7 s.
    EXPECT_EQ(Line(5).y, -9 * 52 + 104);
    EXPECT_NEAR(Line(5).startTime, 2.7f - 1.4f, 1e-5f);

    // The sequence goes from the score money straight to the total.
    Run(1.5f);
    Click();
    EXPECT_EQ(_over->received, (std::vector<std::string>{"template ClickToContinueTemplate", "create top instance"}));
    // The field may only ever be told the timer is zero; no drain of the timer happens in relaxed
    // mode.
    for (const std::string& message : _field->received) {
        EXPECT_TRUE(message == "Set timer 0.0") << message << ": the timer is not drained";
    }
}

TEST_F(ResultScreenTest, TemplatesWithFewerLinesThanTheTableDoNotBreakTheSequence)
{
    // Both counts are below the rows the cup removal needs; the screen logs this, keeps all the
    // lines it has and still reaches its prompt.
    for (std::size_t count : {4u, 0u}) {
        testing_support::ClearLog();
        _over->received.clear();
        Make(Lines(count)).AcceptMessage("continue");
        EXPECT_TRUE(checks::Logged("too few to take out lines 7 and 8")) << count;
        EXPECT_EQ(_screen->GetLines().GetLines().size(), count);
        Run(1.5f);
        Click();
        EXPECT_EQ(_over->received.size(), 2u) << count << ": the prompt came";
        EXPECT_FALSE(_screen->IsFastForwardAllowed());
        // Drawing a short table must also work once the prompt is up.
        _screen->Draw();
    }
}

// A curve of the background's entrance missing from "main" is named with
// the screen and stays empty; the screen is drawn and runs to its prompt.
TEST_F(ResultScreenTest, AMissingCurveOfTheBackgroundIsNamedAndTheSequenceRuns)
{
    for (const std::string curve : {"alpha", "yCoord", "size"}) {
        testing_support::ClearLog();
        _over->received.clear();
        std::string text = Screen(Lines(10));
        // The cut runs from the opening tag to the end of the closing tag and removes the whole
        // curve element.
        const std::size_t from = text.find("<" + curve + ">");
        const std::string end = "</" + curve + ">";
        ASSERT_NE(from, std::string::npos);
        text.erase(from, text.find(end) + end.size() - from);
        MakeFrom(text).AcceptMessage("continue");
        EXPECT_TRUE(checks::Logged("'result', line 1: RifGameFieldStatistic: \"main\" has no element \"" + curve +
                                   "\""))
            << testing_support::ReadLog();
        Run(1.5f, true);
        Click();
        EXPECT_EQ(_over->received.size(), 2u) << curve << ": the prompt came";
    }
}

TEST_F(ResultScreenTest, ClicksWaitForContinueAndThePauseThenFastForwardThenLeave)
{
    // Without "continue" the screen only waits; clicks neither fast-forward nor leave.
    Make(Lines(10));
    Run(2.0f);
    Click();
    EXPECT_TRUE(_field->received.empty()) << "waiting for continue";
    EXPECT_TRUE(_screen->GetEffects().IsEmpty());
    EXPECT_TRUE(_screen->IsFastForwardAllowed());

    // The pause of the appear animation starts 0.2 s after the screen came.
    Make(Lines(10)).AcceptMessage("continue");
    // At 0.3 s the screen is still inside the pause, which runs from 0.2 to 0.6 s, so the click is
    // ignored.
    Run(0.3f);
    Click();
    EXPECT_TRUE(_field->received.empty()) << "during the pause";
    // At 0.7 s the pause is over, so the click fast-forwards: the timer goes to zero, the prompt
    // is created and the money strings in storage are emptied.
    Run(0.4f);
    Click();
    ASSERT_FALSE(_field->received.empty());
    EXPECT_EQ(_field->received.back(), "Set timer 0.0");
    EXPECT_EQ(_over->received, (std::vector<std::string>{"template ClickToContinueTemplate", "create top instance"}));
    EXPECT_FALSE(_screen->IsFastForwardAllowed());
    EXPECT_EQ(_screen->GetEffects().GetCount(), 4u) << "three flights and the total; the counters are over";
    EXPECT_EQ(PermanentStorage::GetLocalString("TilesLevelMoney"), "");
    EXPECT_EQ(PermanentStorage::GetLocalString("Level score"), "");

    _field->received.clear();
    // After the prompt a click leaves, but its message is posted, so it reaches the field only
    // when posted messages are delivered.
    Click();
    EXPECT_TRUE(_field->received.empty()) << "posted";
    MessageServer::DeliverPostedMessages();
    EXPECT_EQ(_field->received, std::vector<std::string>{"StatButtonOk"});
}

TEST_F(ResultScreenTest, TheTimeMoneyDrainsTheFieldsTimerAndTheScoreRunsDown)
{
    Make(Lines(10)).AcceptMessage("continue");
    float elapsed = 0.0f;
    float tilesFlight = -1.0f;
    std::vector<std::string> scores;
    // The 30 s cap stops the loop if the prompt never comes.
    while (_over->received.empty() && elapsed < 30.0f) {
        _screen->Update(0.05f);
        elapsed += 0.05f;
        // The first effect marks the tiles-money flight, and the sequence is timed from there.
        if (tilesFlight < 0.0f && !_screen->GetEffects().IsEmpty()) {
            tilesFlight = elapsed;
        }
        const std::string score = PermanentStorage::GetLocalString("Level score");
        if (scores.empty() || scores.back() != score) {
            scores.push_back(score);
        }
    }
    // From the tiles money: 1 + (0.5 + 2 s counting 300 points at 100 a
    // second) + 1 + (0.5 + 0.8 s draining 0.4 of the timer at 0.5 a second)
    // + 1 + 1 + 0.5; each of the seven steps may come a frame early, since
    // the delayed list lowers a message queued during its walk by the same
    // frame time.
    ASSERT_GT(tilesFlight, 1.0f) << "after the appear animation";
    EXPECT_LE(elapsed - tilesFlight, 8.3f + 0.01f);
    EXPECT_GE(elapsed - tilesFlight, 8.3f - 7 * 0.05f - 0.01f);
    ASSERT_GE(scores.size(), 3u);
    EXPECT_EQ(scores.back(), "");
    // Only the values strictly between the first and the last must fall; the last one is the
    // emptied string.
    for (std::size_t i = 1; i + 1 < scores.size(); ++i) {
        EXPECT_LT(std::stoi(scores[i]), std::stoi(scores[i - 1]));
    }
    float last = 1.0f;
    int drains = 0;
    for (const std::string& message : _field->received) {
        std::string rest = message;
        ASSERT_TRUE(String::RemoveHead(rest, "Set timer ")) << message;
        float value = 0.0f;
        ASSERT_TRUE(utils::TryStringToFloat(rest, value)) << message;
        // The timer may only fall, never above the 0.4 still left on it, and it must end close to
        // zero after at least ten drain steps.
        EXPECT_LE(value, last);
        EXPECT_LE(value, 0.4f);
        last = value;
        ++drains;
    }
    EXPECT_GE(drains, 10);
    EXPECT_LT(last, 0.05f);
}

TEST_F(ResultScreenTest, TheSilverIconTakesTheGoldensPlaceWhenThereIsNoGold)
{
    Make(Lines(10)).AcceptMessage("continue");
    ASSERT_EQ(Line(4).pictures.size(), 2u);
    EXPECT_EQ(Line(4).text.find("x15"), 0u);
    EXPECT_NE(Line(4).text.find("x2"), std::string::npos);
    // The golden icon sits to the right of the silver icon, by the gap plus the difference between
    // the widths of "x15" and "x2", and one step above the line's y.
    const int goldenX = Line(4).pictures[0].x;
    const int silverX = Line(4).pictures[1].x;
    EXPECT_EQ(Line(4).pictures[0].y, Line(4).y - 4);
    const int gap = Render::device.GetStringWidth("\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0x2", "Gen");
    const int widthGolden = Render::device.GetStringWidth("x2", "Gen");
    const int widthSilver = Render::device.GetStringWidth("x15", "Gen");
    EXPECT_EQ(goldenX - silverX, gap + widthSilver - widthGolden);

    PermanentStorage::SetLocalInt("goldenCountInt", 0);
    Make(Lines(10)).AcceptMessage("continue");
    // With no gold, only the silver count is written, and its one icon takes the place of the last
    // item's icon.
    EXPECT_EQ(Line(4).text, "x15");
    ASSERT_EQ(Line(4).pictures.size(), 1u);
    EXPECT_EQ(Line(4).pictures[0].x, goldenX + widthGolden - widthSilver) << "where the last item's icon goes";
}

TEST_F(ResultScreenTest, TheSequencePlaysItsSoundsButAFastForwardPlaysNone)
{
    auto record = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    // Nothing ends on the recording device: channels enough for every sound.
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(record, 64, Sound::SoundSystemImpl::TRACK_CHANNELS));
    const char* const samples[] = {"level_complite", "popup", "fly_text", "counter", "total_money"};
    for (const char* sample : samples) {
        sound.LoadSample(sample, std::string(sample) + ".wav", 4);
    }
    auto plays = [&record](const std::string& sample) { return record->CountCalls("Play sound/" + sample + ".wav"); };
    Make(Lines(10)).AcceptMessage("continue");
    // Twelve drawn seconds let the whole sequence play out to its prompt.
    Run(12.0f, true);
    EXPECT_EQ(_over->received.size(), 2u) << "the prompt came";
    EXPECT_EQ(plays("level_complite"), 1);
    EXPECT_EQ(plays("popup"), 3) << "three flights";
    EXPECT_EQ(plays("fly_text"), 3);
    EXPECT_EQ(plays("counter"), 2);
    EXPECT_EQ(plays("total_money"), 1);

    record->calls.clear();
    Make(Lines(10)).AcceptMessage("continue");
    // Clicking at 0.7 s fast-forwards just after the pause; by then only the opening sound has
    // played, and the fast-forward adds none.
    Run(0.7f, true);
    Click();
    Run(0.1f, true);
    EXPECT_EQ(plays("level_complite"), 1);
    for (const char* sample : {"popup", "fly_text", "counter", "total_money"}) {
        EXPECT_EQ(plays(sample), 0) << sample;
    }
    // The screen is released before the sound system shuts down.
    _screen = nullptr;
    sound.Shutdown();
}

TEST_F(ResultScreenTest, TheDevelopersSpaceReplaysTheMoneyAfterThePrompt)
{
    Make(Lines(10)).AcceptMessage("continue");
    Run(0.7f);
    Click();
    ASSERT_FALSE(_screen->IsFastForwardAllowed());
    HardPointer<KeyDownEvent> space(new KeyDownEvent(0, 0, false, platform::vk::Space));
    // The space key arrives through OnMouseMove, and it has no effect until the global "temp:dev"
    // flag is set.
    _screen->OnMouseMove(space);
    EXPECT_FALSE(_screen->IsFastForwardAllowed()) << "only with temp:dev";
    PermanentStorage::SetGlobalBool("temp:dev", true);
    _screen->OnMouseMove(space);
    EXPECT_TRUE(_screen->IsFastForwardAllowed());
    EXPECT_TRUE(_screen->GetEffects().IsEmpty());
    // The replay empties the effects, resets the lines' clock to zero and tells OverStatistic to
    // clear its children.
    EXPECT_EQ(_screen->GetLines().GetElapsed(), 0.0f);
    EXPECT_EQ(_over->received.back(), "clear children list");
    // The fast-forward emptied the tiles money, so it is stored again to give the replayed flight
    // a value.
    PermanentStorage::SetLocalString("TilesLevelMoney", "$60");
    Run(1.0f);
    EXPECT_EQ(_screen->GetEffects().GetCount(), 1u) << "the tiles money flies again";
}

class ResultEffectsTest : public ResultScreenTest {};

TEST_F(ResultEffectsTest, FlyingTextHoldsThenFliesSpinningTowardItsTarget)
{
    // Both effects have a life of 2 s and a 0.5 s hold; only the one built with the last flag true
    // shows no particles.
    FlyTextEffect right(FPoint(100, 100), FPoint(300, 200), "$5", 0.5f, "Gen", 2.0f, 0.5f, false);
    FlyTextEffect left(FPoint(300, 100), FPoint(100, 200), "$5", 0.5f, "Gen", 2.0f, 0.5f, true);
    EXPECT_EQ(right.GetParticles().GetCount(), 1u) << "popped up";
    EXPECT_TRUE(left.GetParticles().IsEmpty()) << "skipping";
    EXPECT_NEAR(right.GetScale(), 0.5f, 1e-5f);
    BeginTextFrame();
    // 0.4 s is still inside the hold, so there is no movement and no trail; the further 0.2 s
    // takes it past the hold and the flight begins.
    right.Update(0.4f);
    right.Draw();
    EXPECT_EQ(right.GetPosition().x, 100.0f) << "held";
    EXPECT_FALSE(right.HasTrail());
    right.Update(0.2f);
    right.Draw();
    EXPECT_TRUE(right.HasTrail()) << "the flight began";
    for (int frame = 0; frame < 40; ++frame) {
        right.Update(0.05f);
        left.Update(0.05f);
        // Finishing is polled every frame, and the effect still reports unfinished at the end.
        right.IsFinished();
        left.IsFinished();
        right.Draw();
        left.Draw();
    }
    EndFrame();
    EXPECT_FALSE(right.IsFinished()) << "it stays";
    EXPECT_FALSE(right.HasTrail()) << "the trail stopped at the end";
    EXPECT_NEAR(right.GetPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(right.GetPosition().y, 200.0f, 1e-3f);
    // Flying right ends two turns clockwise at -720 degrees; the mirror flight ends at +720.
    EXPECT_NEAR(right.GetAngle(), -720.0f, 1e-3f) << "clockwise toward the right";
    EXPECT_NEAR(left.GetAngle(), 720.0f, 1e-3f);
    EXPECT_NEAR(right.GetScale(), 1.0f, 1e-5f);
    EXPECT_TRUE(left.GetParticles().IsEmpty());
}

TEST_F(ResultEffectsTest, EffectsWhoseHoldFillsTheirLifeStayPut)
{
    // A hold equal to the life leaves no time for flying or counting, so the effect stays at its
    // start and the counter stays at $0.
    FlyTextEffect held(FPoint(100, 100), FPoint(300, 200), "$5", 0.5f, "Gen", 1.0f, 1.0f, false);
    TimerBonusEffect counter(FPoint(0, 0), FPoint(10, 0), 0, 100, "$", "", "Gen", 1.0f, 1.0f, true);
    // With a life and hold of zero, the position must still come out as a number rather than NaN.
    FlyTextEffect instant(FPoint(100, 100), FPoint(300, 200), "$5", 0.5f, "Gen", 0.0f, 0.0f, true);
    // An effect with zero life is drawn straight at its end state, with scale 1 and alpha 1.
    RotateInEffect total(FPoint(400, 300), "$7", 2.5f, "Gen", 0.0f, 0.0f);
    BeginTextFrame();
    for (int frame = 0; frame < 30; ++frame) {
        held.Update(0.05f);
        held.IsFinished();
        held.Draw();
        counter.Draw();
        counter.Update(0.05f);
    }
    instant.Draw();
    total.Draw();
    EndFrame();
    EXPECT_EQ(held.GetPosition().x, 100.0f);
    EXPECT_FALSE(held.HasTrail());
    EXPECT_EQ(counter.GetText(), "$0");
    EXPECT_TRUE(counter.IsFinished());
    EXPECT_FALSE(std::isnan(instant.GetPosition().x));
    EXPECT_EQ(total.GetScale(), 1.0f);
    EXPECT_EQ(total.GetAlpha(), 1.0f);
}

TEST_F(ResultEffectsTest, CountersCountAfterTheirHoldAndVanish)
{
    TimerBonusEffect counter(FPoint(0, 0), FPoint(100, 50), 0, 100, "$", "!", "Gen", 3.0f, 1.0f, true);
    TimerBonusEffect one(FPoint(0, 0), FPoint(100, 50), 1, 1, "", "", "Gen", 1.0f, 0.0f, true);
    // After the first second the counter is still holding, so it shows $0!; one second into its
    // two seconds of counting, it shows $50! and sits halfway to its target, at (50, 25).
    counter.Update(1.0f);
    EXPECT_EQ(counter.GetText(), "$0!");
    counter.Update(1.0f);
    EXPECT_EQ(counter.GetText(), "$50!");
    EXPECT_NEAR(counter.GetPosition().x, 50.0f, 1e-4f);
    EXPECT_NEAR(counter.GetPosition().y, 25.0f, 1e-4f);
    EXPECT_FALSE(counter.IsFinished());
    counter.Update(1.0f);
    EXPECT_TRUE(counter.IsFinished());
    // When the counter runs from 1 to 1 with no hold, any step, even zero, shows "1".
    for (float step : {0.0f, 0.5f, 0.49f}) {
        one.Update(step);
        EXPECT_EQ(one.GetText(), "1");
    }

    // The spinning total starts at 900 degrees, 2.5 times its size and fully transparent; after 1
    // s it is at 225 degrees and opaque, and at 2.5 s it rests at 0 degrees and size 1 without
    // finishing.
    RotateInEffect total(FPoint(400, 300), "$7", 2.5f, "Gen", 2.0f, 0.5f);
    EXPECT_NEAR(total.GetAngle(), 900.0f, 1e-3f);
    EXPECT_NEAR(total.GetScale(), 2.5f, 1e-5f);
    EXPECT_EQ(total.GetAlpha(), 0.0f);
    total.Update(1.0f);
    EXPECT_NEAR(total.GetAngle(), 225.0f, 1e-3f);
    EXPECT_EQ(total.GetAlpha(), 1.0f);
    total.Update(1.5f);
    EXPECT_FALSE(total.IsFinished());
    EXPECT_EQ(total.GetAngle(), 0.0f);
    EXPECT_EQ(total.GetScale(), 1.0f);
}

} // namespace
