// The field's timers, its particle effects and the samples it plays, on
// fixture boards played frame by frame.
#include "FieldPlaySupport.h"

#include "app/ScriptMap.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/TemplateLib.h"
#include "gamefield/ChipEffects.h"
#include "gamefield/GameTimeCounter.h"
#include "gamefield/SplashEffect.h"
#include "platform/MessageBox.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace field_test;

namespace {

// Rows without a run of three and with moves; bigger than any blast.
const std::vector<std::string> QUIET_BOARD = {"abcdefabc", "bcdefabca", "cdefabcab", "defabcabc", "efabcabcd",
    "fabcabcde", "abcabcdef", "bcabcdefa", "cabcdefab"};

// Adds helpers to FieldPlayTest for locating particle effects on screen, counting names and
// running effect lists and blast queues to their end.
class FieldEffectsTest : public FieldPlayTest {
protected:
    using Place = std::pair<float, float>;

    // The screen centre of a cell, where the field's effects of the cell
    // stand.
    static Place Centre(const RifGameFieldControl& field, int x, int y)
    {
        // Columns step 38 px right and rows 38 px up from the bottom row, plus 20 px to the
        // middle. On a nine-row board, cell (4, 4) lands 4*38+20 = 172 px right of and 172 px
        // below the field's screen position.
        Point screen = field.GetScreenPos();
        return Place(static_cast<float>(screen.x + x * 38 + 1 + 19),
            static_cast<float>(screen.y + (field.GetSizeY() - 1 - y) * 38 + 1 + 19));
    }

    // Pairs an effect's stored position so the tests can compare it with Centre by exact float
    // equality.
    static Place Where(const ParticleEffect& effect) { return Place(effect._x, effect._y); }

    // Returns an int so the result compares directly with int expectations such as 1 + 4.
    static int Count(const std::vector<std::string>& names, const std::string& name)
    {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    // Frames of the observer alone until the list is empty; false after 10 s.
    static bool RunEffectsOut(const EffectList& list)
    {
        // Only the global observer is updated and the field is not stepped, so only the effects
        // advance. The 600-frame cap stops a list that never empties from hanging the test.
        for (int frame = 0; frame < 600 && !list.IsEmpty(); ++frame) {
            Core::EffectObserver::Instance().Update(FRAME);
        }
        return list.IsEmpty();
    }

    // Advances only the field's blast queue until it is empty or 600 frames have passed. It does
    // not report which of the two ended the loop.
    void RunExplosions(RifGameFieldControl& field)
    {
        for (int frame = 0; frame < 600 && !field.GetExplosions().empty(); ++frame) {
            field.UpdateExplosions(FRAME);
        }
    }
};

// ------------------------------------------------------------------ timers

TEST_F(FieldEffectsTest, TheStartSequenceShowsTheBoardThenTheReadyGoEffectAndTheRisingTimer)
{
    // Recording starts before the board is made so the appear sample is caught too.
    RecordSounds();
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    ASSERT_TRUE(field->GetAppearTimer() != NULL);
    EXPECT_FALSE(field->IsAppearFlaring()) << "the appear wave waits for the field's start";
    float now = 0.0f;
    float appeared = -1.0f;
    float readyGo = -1.0f;
    // Time is stepped in 0.05 s frames, up to 5 s, and `now` is the end of the frame in which each
    // sample first sounded.
    while (now < 5.0f && !field->IsLevelStarted()) {
        Step(*field, 0.05f);
        now += 0.05f;
        if (appeared < 0.0f && CountPlayed("field_appear") > 0) {
            appeared = now;
        }
        if (readyGo < 0.0f && CountPlayed("level_start") > 0) {
            readyGo = now;
            std::vector<std::string> names = EffectNames(field->GetParticleEffects());
            // At the frame where level_start first sounds, the start effect is the field's only
            // particle effect, and it stands at (400, 300).
            ASSERT_EQ(names, std::vector<std::string>{"BrimoraStartLevel"});
            EXPECT_EQ(Where(*field->GetParticleEffects().GetEffects().front()), Place(400.0f, 300.0f));
        }
    }
    EXPECT_TRUE(field->IsLevelStarted());
    // "fieldStart" 0.5 s, "readyGoEffectStart" 1.0 s of the fixture.
    EXPECT_NEAR(appeared, 0.5f, 0.051f);
    EXPECT_NEAR(readyGo, 1.0f, 0.051f);
    // Each sample sounds exactly once, in this order, from board creation until the level starts.
    EXPECT_EQ(PlayedSamples(), (std::vector<std::string>{"field_appear", "level_start", "timer_rising"}));
    EXPECT_TRUE(field->IsAppearDone());
}

TEST_F(FieldEffectsTest, TheGlintComesAfterFifteenSecondsOfPlayAndThenEveryFortyToFifty)
{
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    Begin(*field);
    WeakPointer<FlarePosition> glint = field->GetGlintTimer();
    ASSERT_TRUE(glint != NULL);
    EXPECT_EQ(glint->GetFlareLife(), 0.75f);
    float now = 0.0f;
    std::vector<float> starts;
    bool wasFlaring = false;
    while (now < 120.0f) {
        Step(*field, 0.05f);
        now += 0.05f;
        // Only a rising edge counts, so a flare lasting several frames is recorded once, at the
        // frame where it started.
        if (glint->IsFlaring() && !wasFlaring) {
            starts.push_back(now);
        }
        wasFlaring = glint->IsFlaring();
    }
    ASSERT_GE(starts.size(), 2u);
    EXPECT_NEAR(starts[0], 15.0f, 0.051f);
    // The gap between starts spans the 0.75 s flare plus a 40 to 50 s pause, for example 0.75 + 40
    // = 40.75 s at least.
    EXPECT_GE(starts[1] - starts[0], 0.75f + 40.0f - 0.051f);
    EXPECT_LE(starts[1] - starts[0], 0.75f + 50.0f + 0.051f);
}

TEST_F(FieldEffectsTest, TheLastFewPaintedCellsGlowFromTheSecondLevelOn)
{
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    {
        HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
        Begin(*field);
        Step(*field);
        EXPECT_TRUE(field->GetFewPiecesFlare() == NULL) << "not on the first level";
    }
    // Level 2 is written before the second board is made, so that board counts as a later level.
    PermanentStorage::SetLocalInt("LevelNumber", 2);
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    Begin(*field);
    Step(*field);
    WeakPointer<FlarePosition> flare = field->GetFewPiecesFlare();
    ASSERT_TRUE(flare != NULL) << "four painted cells are few";
    EXPECT_FALSE(flare->IsFlaring());
    // 21 frames of 0.1 s carry the flare 2.1 s past its creation, just beyond its 2 s wait.
    for (int frame = 0; frame < 21; ++frame) {
        Step(*field, 0.1f);
    }
    EXPECT_TRUE(flare->IsFlaring()) << "2 s after it was made";
    // Another 2.0 s brings the total to 4.1 s, past the 2 s glow and into the 4 s pause.
    for (int frame = 0; frame < 20; ++frame) {
        Step(*field, 0.1f);
    }
    EXPECT_FALSE(flare->IsFlaring()) << "for 2 s, then a pause of 4 s";
}

TEST_F(FieldEffectsTest, TheHiddenSlowMotionSlowsTheFieldToATenthAQuarterIntoItsTime)
{
    RifGameFieldControl::SlowMotionPlayerName() = PermanentStorage::GetActivePlayerName();
    HardPointer<RifGameFieldControl> field = MakeBoard({"aaaaa", "bcbdb", "cbcbc", "dcdcd"}, {"", "", "", "11111"});
    Begin(*field);
    ASSERT_TRUE(field->ProcessMatches());
    RifGameFieldControl::SlowMotionPlayerName().clear();
    ASSERT_TRUE(field->GetSlowMotionFlare() != NULL);
    EXPECT_EQ(field->GetSlowMotionFlare()->GetFlareLife(), 2.5f);
    // Scaling the drop in time left by this factor makes the result directly comparable with the
    // frame length.
    float factor = field->GetTimeMultiplier().GetFactor();
    const float frame = 0.0625f;
    auto timeSpent = [&]() {
        float before = field->GetTimeLeft();
        Step(*field, frame);
        return (before - field->GetTimeLeft()) * factor;
    };
    // 9 frames of 0.0625 s reach 0.5625 s, so the tenth frame, checked next, ends at 0.625 s, a
    // quarter of 2.5 s.
    for (int i = 0; i < 9; ++i) {
        timeSpent();
    }
    // At that point only a tenth of the frame, 0.00625 s, is taken from the level time.
    EXPECT_NEAR(timeSpent(), 0.1f * frame, 1e-4f) << "a quarter of 2.5 s";
    // 30 more frames bring the total to 40 frames, that is 40 * 0.0625 = 2.5 s, the whole flare
    // life.
    for (int i = 0; i < 30; ++i) {
        timeSpent();
    }
    EXPECT_TRUE(field->GetSlowMotionFlare() == NULL) << "dropped when it has run";
    EXPECT_NEAR(timeSpent(), frame, 1e-4f) << "full speed again";
    EXPECT_FALSE(field->IsReshuffling());
}

TEST_F(FieldEffectsTest, TheHintGlowHoldsHalfWayWhileTheBalloonPausesTheField)
{
    // A minimal Balloon template is registered under the hint's template name so the balloon can
    // be built; it is unregistered again at the end of the test.
    TemplateLib::RegisterTemplate("GameFieldHintTemplate", HardPointer<XmlElement>(new XmlElement("Balloon")));
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    Begin(*field);
    field->ClearCell(0, 0, "clearMatch3", false);
    // Up to 60 frames are allowed for the hint flare to appear after the first clear.
    for (int frame = 0; frame < 60 && field->GetHintFlare() == NULL; ++frame) {
        Step(*field);
    }
    WeakPointer<FlarePosition> flare = field->GetHintFlare();
    ASSERT_TRUE(flare != NULL) << "the first level shows where to clear";
    EXPECT_EQ(flare->GetFlareLife(), 0.5f);
    // The balloon pause should freeze the flare where it stands, about half way through its 0.5 s
    // life.
    field->AcceptMessage("Pause hint");
    for (int frame = 0; frame < 60; ++frame) {
        Step(*field);
    }
    // One frame's share of a 0.5 s flare is FRAME / 0.5, so the progress may be off by one frame.
    EXPECT_NEAR(flare->GetFlareProgress(), 0.5f, FRAME / 0.5f + 1e-4f);
    field->AcceptMessage("Continue hint");
    // 20 frames after "Continue hint" are enough to run out the remaining half.
    for (int frame = 0; frame < 20; ++frame) {
        Step(*field);
    }
    EXPECT_TRUE(field->GetHintFlare() == NULL) << "dropped once it has run";
    TemplateLib::UnregisterTemplate("GameFieldHintTemplate");
}

// ------------------------------------------------------------------ effects

TEST_F(FieldEffectsTest, EachBombKindStartsItsEffectsAtItsCellAndItsWaveSparksOverUnlockedCells)
{
    struct Case {
        int kind;
        std::vector<std::string> effects;
    };
    // Each kind's effect names are listed in the order the field starts them.
    const Case cases[] = {{BONUS_FIRE_CRACKER, {"FireCrackerEffect", "ChipRemoverBomb"}},
        {BONUS_BLACK_BOMB, {"BlackBombEffect"}}, {BONUS_DYNAMIT, {"DynamitEffect", "TerrificFallEffect"}},
        {BONUS_NUKE, {"NukeEffect", "SpectacularFallEffect"}}};
    for (const Case& c : cases) {
        // Each case gets a fresh quiet board, so no match or earlier blast adds effects of its
        // own.
        HardPointer<RifGameFieldControl> field = MakeBoard(QUIET_BOARD);
        // (4, 4) is the middle of the nine-by-nine board, so every wave fits inside it.
        field->Detonate(4, 4, c.kind, RifGameFieldControl::NO_TARGET_COLOR);
        EXPECT_EQ(EffectNames(field->GetParticleEffects()), c.effects) << "kind " << c.kind;
        for (const ParticleEffect* effect : field->GetParticleEffects().GetEffects()) {
            EXPECT_EQ(Where(*effect), Centre(*field, 4, 4)) << "kind " << c.kind;
        }
    }

    // A fire cracker beside a lock: its wave reaches its own cell and four
    // neighbours, one of them locked.
    HardPointer<RifGameFieldControl> field = MakeBoard(QUIET_BOARD);
    // One lock is put on the neighbour at (4, 3), which the wave reaches.
    field->GetCell(4, 3)._locks = 1;
    field->Detonate(4, 4, BONUS_FIRE_CRACKER, RifGameFieldControl::NO_TARGET_COLOR);
    RunExplosions(*field);
    std::vector<std::string> names = EffectNames(field->GetParticleEffects());
    // One spark comes from the detonation itself, plus one for each of the four unlocked cells the
    // wave reaches: the own cell and three neighbours.
    EXPECT_EQ(Count(names, "ChipRemoverBomb"), 1 + 4);
    std::vector<Place> sparks;
    for (const ParticleEffect* effect : field->GetParticleEffects().GetEffects()) {
        sparks.push_back(Where(*effect));
    }
    EXPECT_EQ(std::count(sparks.begin(), sparks.end(), Centre(*field, 4, 3)), 0) << "none over the lock";
    // The unlocked neighbour at (5, 4) gets exactly one spark.
    EXPECT_EQ(std::count(sparks.begin(), sparks.end(), Centre(*field, 5, 4)), 1);
    EXPECT_TRUE(RunEffectsOut(field->GetParticleEffects())) << "the effects end by themselves";
}

TEST_F(FieldEffectsTest, ANewBonusSparksWhereItStandsUntilItsParticlesAreGone)
{
    // A standalone effect at (120, 340) holds its own particle list, apart from any field.
    CreateBombEffect sparks(120, 340, 0.7f);
    ASSERT_EQ(EffectNames(sparks.GetParticles()), std::vector<std::string>{"CreateBonusEffect"});
    EXPECT_EQ(Where(*sparks.GetParticles().GetEffects().front()), Place(120.0f, 340.0f));
    EXPECT_FALSE(sparks.IsFinished());
    EXPECT_TRUE(RunEffectsOut(sparks.GetParticles()));
    EXPECT_TRUE(sparks.IsFinished());

    // A run of five made by a cascade: one fire cracker, with its sparks.
    HardPointer<RifGameFieldControl> field = MakeBoard({"aaaaa", "bcbdb", "cbcbc", "dcdcd"}, {"", "", "", "11111"});
    // The observer's count is taken before the cascade so only effects added by the matches are
    // measured.
    std::size_t running = Core::EffectObserver::Instance().GetCount();
    ASSERT_TRUE(field->ProcessMatches());
    int bonuses = 0;
    // Only the bottom row is scanned, where the run of five was made.
    for (int x = 0; x < 5; ++x) {
        bonuses += field->GetCell(x, 0)._bonus == BONUS_FIRE_CRACKER ? 1 : 0;
    }
    EXPECT_EQ(bonuses, 1);
    // The cascade adds exactly one entry to the observer, the new bonus's sparks.
    EXPECT_EQ(Core::EffectObserver::Instance().GetCount(), running + 1);
}

TEST_F(FieldEffectsTest, ABalloonLeavesTheBoardsEffectsRunningAndEveryOtherPauseFreezesThem)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    // One effect goes on the board's list and one on the top list, so the two kinds of pause can
    // be told apart.
    ParticleEffect* board = field->AddParticleEffect("BrimoraStartLevel", 10.0f, 20.0f);
    ParticleEffect* top = field->GetTopParticleEffects().AddEffect("NoMovesReshuffle");
    // The 1e-4 margin keeps float build-up from adding an extra step, so run(0.3f) makes exactly
    // three updates of 0.1 s.
    auto run = [](float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            Core::EffectObserver::Instance().Update(0.1f);
        }
    };
    field->AcceptMessage("Pause hint");
    run(0.3f);
    EXPECT_NEAR(board->GetTime(), 0.3f, 1e-4f) << "the balloon leaves the board's effects running";
    EXPECT_EQ(top->GetTime(), 0.0f) << "the second list pauses in both cases";
    field->AcceptMessage("Continue hint");
    // A full pause follows the balloon, and now both lists stand still.
    field->AcceptMessage("Pause");
    run(0.3f);
    EXPECT_NEAR(board->GetTime(), 0.3f, 1e-4f);
    EXPECT_EQ(top->GetTime(), 0.0f);
    field->AcceptMessage("Continue");
    run(0.2f);
    // The board's effect has run 0.3 s during the balloon plus 0.2 s now, giving 0.5 s; the top
    // effect has run only the last 0.2 s.
    EXPECT_NEAR(board->GetTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(top->GetTime(), 0.2f, 1e-4f);
}

TEST_F(FieldEffectsTest, ARestartEndsTheFieldsParticleEffectsEvenPausedOnes)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    field->AddParticleEffect("BrimoraStartLevel", 0.0f, 0.0f);
    field->GetTopParticleEffects().AddEffect("NoMovesReshuffle");
    // The field is left under a full pause when the restart arrives.
    field->AcceptMessage("Pause");
    field->AcceptMessage("Continue hint");
    field->AcceptMessage("Restart");
    // The field itself is updated in 0.1 s steps, at most 30, until the restart has been carried
    // out.
    for (int frame = 0; frame < 30 && field->IsRestartPending(); ++frame) {
        field->Update(0.1f);
    }
    ASSERT_FALSE(field->IsRestartPending());
    // Every effect still listed in either list must be finished and no longer paused.
    for (const EffectList* list : {&field->GetParticleEffects(), &field->GetTopParticleEffects()}) {
        for (const ParticleEffect* effect : list->GetEffects()) {
            EXPECT_TRUE(effect->IsFinished());
            EXPECT_FALSE(effect->IsPaused());
        }
    }
    // A zero-length observer update is enough to remove the finished effects from both lists.
    Core::EffectObserver::Instance().Update(0.0f);
    EXPECT_TRUE(field->GetParticleEffects().IsEmpty());
    EXPECT_TRUE(field->GetTopParticleEffects().IsEmpty());
}

TEST_F(FieldEffectsTest, AnEffectMissingFromTheLibraryIsReportedOnceAndEndsAtOnce)
{
    // With the library empty, every effect name the field looks up fails.
    EffectLibrary::Clear();
    HardPointer<RifGameFieldControl> field = MakeBoard(QUIET_BOARD);
    // The message box count is taken before the blasts, so only the boxes they cause are counted.
    std::size_t shown = platform::RecordedMessageBoxes().size();
    field->Detonate(4, 4, BONUS_BLACK_BOMB, RifGameFieldControl::NO_TARGET_COLOR);
    field->Detonate(2, 2, BONUS_BLACK_BOMB, RifGameFieldControl::NO_TARGET_COLOR);
    // Two failed lookups of the same name raise only one box.
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), shown + 1);
    EXPECT_EQ(platform::RecordedMessageBoxes().back().text, "Effect BlackBombEffect not found!");
    // Each bomb still leaves one entry in the list, with an empty name.
    EXPECT_EQ(EffectNames(field->GetParticleEffects()), (std::vector<std::string>{"", ""}));
    // A single observer frame drops both empty entries.
    Core::EffectObserver::Instance().Update(FRAME);
    EXPECT_TRUE(field->GetParticleEffects().IsEmpty());
    RunExplosions(*field);
    EXPECT_EQ(field->GetCell(4, 4)._color, GameFieldCell::EMPTY_CELL) << "the blast goes on without its effect";
}

// ------------------------------------------------------------------ samples

TEST_F(FieldEffectsTest, SwapsSoundTheMoveAndThenTheMatchOrTheWrongMove)
{
    struct Case {
        Point from;
        Point to;
        std::vector<std::string> samples;
    };
    // The first swap makes a run and sounds the match; the second makes none and is refused.
    const Case cases[] = {{Point(3, 0), Point(2, 0), {"item_move", "match", "item_success"}},
        {Point(0, 1), Point(1, 1), {"item_move", "item_wrong"}}};
    PermanentStorage::SetLocalBool("Show game field hints", false);
    RecordSounds();
    for (const Case& c : cases) {
        HardPointer<RifGameFieldControl> field = MakeBoard({"aaba", "cdcd", "dcdc"}, {"", "", "1000"});
        Begin(*field);
        // The samples from the start sequence are dropped, so only the swap's own samples are
        // compared.
        ForgetPlayedSamples();
        ASSERT_TRUE(Swap(*field, c.from, c.to));
        ASSERT_TRUE(PlayToRest(*field));
        EXPECT_EQ(PlayedSamples(), c.samples);
    }
}

// Two lightnings run at once, each with its loop: the one that ends first
// stops its own loop, not the other's.
TEST_F(FieldEffectsTest, ALightningRunStopsOnlyItsOwnLoop)
{
    RecordSounds();
    std::vector<float> times;
    std::vector<FPoint> shortRun = {FPoint(100.0f, 100.0f), FPoint(200.0f, 100.0f)};
    std::vector<FPoint> longRun = {FPoint(100.0f, 300.0f), FPoint(700.0f, 300.0f), FPoint(700.0f, 500.0f)};
    // Both runs share the same times vector, and each construction starts its own loop.
    HardPointer<SplashEffect> first(new SplashEffect(0.4f, shortRun, times));
    HardPointer<SplashEffect> second(new SplashEffect(0.4f, longRun, times));
    EXPECT_EQ(CountSounding("lighting_run"), 2);

    // Dropping the first run's pointer stops one loop while the other keeps sounding.
    first = nullptr;
    EXPECT_EQ(CountSounding("lighting_run"), 1) << "the second run still sounds";
    second = nullptr;
    EXPECT_EQ(CountSounding("lighting_run"), 0);
    // Two loops were started in all, one per run.
    EXPECT_EQ(CountPlayed("lighting_run"), 2);
}

TEST_F(FieldEffectsTest, ClearingSoundsLocksPaintAndTheLastSilverAndGoldenCells)
{
    struct Case {
        Point cell;
        std::vector<std::string> samples;
    };
    // (0, 0) and (0, 1) locked; (1, 0), (3, 0) and (1, 1) silver, (2, 0)
    // golden. Each hit on paint lowers its kind's count: the golden cell's
    // first hit is the last golden one, its second counts as silver.
    const Case cases[] = {{Point(0, 0), {"lock_destroy"}}, {Point(3, 0), {"clear_gold"}},
        {Point(2, 0), {"clear_gold", "last_gold2"}}, {Point(2, 0), {"clear_gold"}}, {Point(1, 1), {"clear_gold"}},
        {Point(1, 0), {"clear_gold", "last_gold1"}}, {Point(0, 0), {}}, {Point(0, 1), {"lock_destroy"}}};
    // All cases run in order on one board, so each expectation depends on the hits before it. The
    // seventh case hits (0, 0) again after its lock is gone and plays nothing.
    RecordSounds();
    // Upper-case letters mark the locked cells.
    HardPointer<RifGameFieldControl> field = MakeBoard({"Abcd", "Bdab", "abcd"}, {"0121", "0100"});
    for (const Case& c : cases) {
        ForgetPlayedSamples();
        field->ClearCell(c.cell.x, c.cell.y, "clearMatch3", false);
        EXPECT_EQ(PlayedSamples(), c.samples) << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(FieldEffectsTest, BombsSoundTheirKindAndEveryCellTheirWaveReaches)
{
    RecordSounds();
    // The loop relies on the bomb kinds from BONUS_FIRE_CRACKER to BONUS_NUKE being consecutive
    // values.
    for (int kind = BONUS_FIRE_CRACKER; kind <= BONUS_NUKE; ++kind) {
        HardPointer<RifGameFieldControl> field = MakeBoard(QUIET_BOARD);
        ForgetPlayedSamples();
        field->Detonate(4, 4, kind, RifGameFieldControl::NO_TARGET_COLOR);
        RunExplosions(*field);
        std::vector<std::string> played = PlayedSamples();
        ASSERT_FALSE(played.empty());
        // The first sample is "bomb" followed by the kind's number.
        EXPECT_EQ(played[0], "bomb" + std::to_string(kind));
        // Empty cells are counted over the whole nine-by-nine board after the blast has run out.
        int cleared = 0;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                cleared += field->GetCell(x, y)._color == GameFieldCell::EMPTY_CELL ? 1 : 0;
            }
        }
        // Every cell the wave emptied sounds item_exploid once.
        EXPECT_EQ(Count(played, "item_exploid"), cleared) << "kind " << kind;
    }
}

TEST_F(FieldEffectsTest, AWonLevelHidesTheBoardAndALostOneSoundsTheHurryUpOnceAndTheTimeOut)
{
    PermanentStorage::SetLocalBool("clear_hint", true);
    RecordSounds();
    {
        HardPointer<RifGameFieldControl> field = PlayToWin();
        ASSERT_TRUE(field->HasResultTimer());
        EXPECT_EQ(CountPlayed("field_hide"), 1);
        WeakPointer<FlarePosition> result = field->GetResultTimer();
        EXPECT_EQ(result->GetFlareLife(), 1.9f);
        EXPECT_FALSE(result->IsFlaring()) << "the darkening starts 0.1 s later";
        // 0.11 s in all passes the 0.1 s delay before the darkening.
        Step(*field, 0.1f);
        Step(*field, 0.01f);
        EXPECT_TRUE(result->IsFlaring());
        // 2 s more runs past the 1.9 s flare life.
        for (int frame = 0; frame < 20; ++frame) {
            Step(*field, 0.1f);
        }
        EXPECT_TRUE(result->IsDone());
        EXPECT_TRUE(field->HasResultTimer()) << "the darkening stays";
    }
    ForgetPlayedSamples();
    // OkDialog is redefined as an empty Lua function, so the time-out dialog does nothing here.
    ScriptMap::RunLuaString("function OkDialog() end\n");
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcd", "cdab", "abcd"}, {"1111"});
    Begin(*field);
    // The field is stepped in 0.1 s frames, up to 100 s, until the level time is used up.
    for (int frame = 0; frame < 1000 && field->GetLevelTime() > 0; ++frame) {
        Step(*field, 0.1f);
    }
    // The hurry-up sample sounds once, not once per frame.
    EXPECT_EQ(CountPlayed("time_is_out"), 1);
    EXPECT_EQ(CountPlayed("time_out"), 1);
    EXPECT_EQ(CountPlayed("field_hide"), 0);
}

} // namespace
