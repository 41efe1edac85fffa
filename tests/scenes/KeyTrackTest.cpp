// Key tracks: the gradient rules, Hermite, linear and constant segments, the
// short way round of angle tracks, and the triggers fired as a scene's time
// passes them.
#include "SceneTestSupport.h"

#include "ReportedChecks.h"
#include "scenes/KeyTrack.h"
#include "scenes/MoviePlayerObject.h"

#include <gtest/gtest.h>

namespace scenes_test {

namespace {

TrackKey MakeKey(float value, bool linear = false, bool isConst = false)
{
    TrackKey key;
    key.value = value;
    key.isLinear = linear;
    key.isConst = isConst;
    return key;
}

KeyTrack Track(std::initializer_list<std::pair<float, TrackKey>> keys)
{
    KeyTrack track;
    for (const auto& key : keys) {
        track.AddKey(key.first, key.second);
    }
    track.CalculateGradients();
    return track;
}

// The cubic Hermite blend, written out once for the expectations.
float Hermite(float p0, float m0, float p1, float m1, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * m1;
}

} // namespace

TEST(KeyTrackTest, ValuesAtTheKeysAndOutsideThem)
{
    struct Case {
        const char* name;
        KeyTrack track;
        float time;
        float expected;
    };
    const KeyTrack single = Track({{0.4f, MakeKey(7)}});
    const KeyTrack pair = Track({{0.2f, MakeKey(3)}, {0.8f, MakeKey(9)}});
    const KeyTrack linear = Track({{0.0f, MakeKey(0, true)}, {1.0f, MakeKey(10, true)}});
    const Case cases[] = {
        {"one key before it", single, 0.0f, 7},
        {"one key after it", single, 1.0f, 7},
        {"before the first key", pair, 0.1f, 3},
        {"at the first key", pair, 0.2f, 3},
        {"at the last key", pair, 0.8f, 9},
        {"after the last key", pair, 1.0f, 9},
        {"linear half way", linear, 0.5f, 5},
        {"linear a quarter", linear, 0.25f, 2.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.track.GetValue(c.time), c.expected) << c.name;
    }
}

// Keys 0, 10 and 4 at times 0, 0.5 and 1: end gradients are half the value
// difference, the middle ones the central slope times the segment's length.
TEST(KeyTrackTest, HermiteSegmentsFollowTheGradientRules)
{
    const KeyTrack track = Track({{0.0f, MakeKey(0)}, {0.5f, MakeKey(10)}, {1.0f, MakeKey(4)}});
    const auto& keys = track.GetKeys();
    EXPECT_FLOAT_EQ(keys.at(0.0f).outgoing, 5.0f);
    EXPECT_FLOAT_EQ(keys.at(0.5f).incoming, 2.0f);
    EXPECT_FLOAT_EQ(keys.at(0.5f).outgoing, 2.0f);
    EXPECT_FLOAT_EQ(keys.at(1.0f).incoming, -3.0f);
    EXPECT_FLOAT_EQ(track.GetValue(0.25f), Hermite(0, 5, 10, 2, 0.5f));
    EXPECT_FLOAT_EQ(track.GetValue(0.25f), 5.375f);
    EXPECT_FLOAT_EQ(track.GetValue(0.75f), 7.625f);

    // One end not linear: the blend, not the line.
    const KeyTrack mixed = Track({{0.0f, MakeKey(0, true)}, {1.0f, MakeKey(10)}});
    EXPECT_FLOAT_EQ(mixed.GetValue(0.5f), Hermite(0, 5, 10, 5, 0.5f));
}

TEST(KeyTrackTest, ConstantKeysFlattenUnlessALinearPairDecides)
{
    const KeyTrack flat = Track({{0.0f, MakeKey(0)}, {0.5f, MakeKey(10, false, true)}, {1.0f, MakeKey(0)}});
    EXPECT_FLOAT_EQ(flat.GetKeys().at(0.5f).incoming, 0.0f);
    EXPECT_FLOAT_EQ(flat.GetKeys().at(0.5f).outgoing, 0.0f);
    EXPECT_FLOAT_EQ(flat.GetValue(0.25f), Hermite(0, 5, 10, 0, 0.5f));

    const KeyTrack oneSide =
        Track({{0.0f, MakeKey(0)}, {0.5f, MakeKey(10, true, true)}, {1.0f, MakeKey(0, true)}});
    EXPECT_FLOAT_EQ(oneSide.GetKeys().at(0.5f).incoming, 0.0f) << "the pair before is not linear";
    EXPECT_FLOAT_EQ(oneSide.GetKeys().at(0.5f).outgoing, -20.0f) << "the linear pair after sets its slope";
    EXPECT_FLOAT_EQ(oneSide.GetValue(0.75f), 5.0f);
}

// 350 to 10 degrees turns the 20-degree way through 0, never through 180,
// and every value stays in [0, 360).
TEST(KeyTrackTest, AnglesTakeTheShortWayRound)
{
    AngleKeyTrack track;
    track.AddKey(0.0f, MakeKey(350));
    track.AddKey(1.0f, MakeKey(10));
    track.CalculateGradients();
    EXPECT_NEAR(track.GetValue(0.5f), 0.0f, 1e-3f);
    for (int i = 0; i <= 100; ++i) {
        const float angle = track.GetValue(i / 100.0f);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
        EXPECT_TRUE(angle >= 349.99f || angle <= 10.01f) << i << ": " << angle;
    }
    EXPECT_FLOAT_EQ(AngleKeyTrack::NearestAngle(10, 350), -10.0f);
    EXPECT_FLOAT_EQ(AngleKeyTrack::NearestAngle(350, 10), 370.0f);
    EXPECT_FLOAT_EQ(AngleKeyTrack::NearestAngle(90, 200), 200.0f);
}

// From a scene file: times are frames over frameCount - 1, the first of two
// keys at one frame wins, a bad angle is reported and brought into range, and
// a track without keys is reported and yields 0.
TEST_F(SceneTest, TracksReadFromTheFile)
{
    ObjectSetup desc;
    desc.attributes = "resId=\"white\"";
    desc.tracks["x"] = {Key{0, 0, true}, Key{10, 100, true}, Key{10, 555, true}};
    desc.tracks["y"] = {Key{0, 20}, Key{5, 40}};
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {desc}));
    ObjectInterpolator& tracks = player->GetObjects().at(0)->GetInterpolator();
    tracks.SetTime(1.0f);
    EXPECT_FLOAT_EQ(tracks.GetPosition().x, 100.0f) << "the first key of frame 10";
    tracks.SetTime(0.5f);
    EXPECT_FLOAT_EQ(tracks.GetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(tracks.GetPosition().y, 40.0f) << "frame 5 is time 0.5";
    EXPECT_EQ(testing_support::ReadLog(), "");

    ObjectSetup bad = desc;
    bad.tracks["angle"] = {Key{0, 400}};
    bad.tracks["alpha"] = {};
    player = MakePlayer(MovieXml(1.0f, 11, {bad}));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: 0.0f <= angle && angle < 360.0f"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _keys.size() > 0"));
    ObjectInterpolator& badTracks = player->GetObjects().at(0)->GetInterpolator();
    EXPECT_FLOAT_EQ(badTracks.GetAngle(), 40.0f);
    EXPECT_FLOAT_EQ(badTracks.GetAlpha(), 0.0f);
}

// Triggers of one frame fire in file order; a trigger at the last frame
// fires when the scene reaches its end; the jump of a restart fires nothing,
// and a trigger reached again is reported before it applies again.
TEST_F(SceneTest, TriggersFireOnceAsTimePasses)
{
    ObjectSetup hideShow;
    hideShow.id = "hideShow";
    hideShow.attributes = "resId=\"white\"";
    hideShow.triggers = {{4, "hide"}, {4, "show"}};
    ObjectSetup showHide = hideShow;
    showHide.id = "showHide";
    showHide.triggers = {{4, "show"}, {4, "hide"}};
    ObjectSetup atEnd = hideShow;
    atEnd.id = "atEnd";
    atEnd.triggers = {{0, "hide"}, {10, "show"}};
    HardPointer<MoviePlayerControl> player =
        MakePlayer(MovieXml(1.0f, 11, {hideShow, showHide, atEnd}), "<clip repeat=\"true\" file=\"\"/>");
    testing_support::ClearLog();
    const auto& objects = player->GetObjects();
    player->AcceptMessage("play");
    Run(*player, 1, 0.5f);
    EXPECT_TRUE(objects[0]->IsVisible());
    EXPECT_FALSE(objects[1]->IsVisible());
    EXPECT_FALSE(objects[2]->IsVisible()) << "hidden at frame 0";
    Run(*player, 1, 0.5f);
    EXPECT_FLOAT_EQ(player->GetTime(), 1.0f);
    EXPECT_TRUE(objects[2]->IsVisible()) << "shown at the last frame";
    EXPECT_EQ(testing_support::ReadLog(), "");

    Run(*player, 1, 0.5f); // the restart
    EXPECT_FLOAT_EQ(player->GetTime(), 0.0f);
    Run(*player, 1, 0.1f);
    EXPECT_TRUE(objects[2]->IsVisible()) << "frame 0 does not fire across the restart";
    EXPECT_EQ(testing_support::ReadLog(), "");
    Run(*player, 1, 0.4f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: !_applied"));
    EXPECT_FALSE(objects[1]->IsVisible()) << "applied again";
}

TEST_F(SceneTest, BadTriggersAreReported)
{
    ObjectSetup desc;
    desc.attributes = "resId=\"white\"";
    desc.triggers = {{3, "dance"}, {20, "hide"}};
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {desc}));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _triggers.rbegin()->first <= 1.0f"));
    player->AcceptMessage("play");
    Run(*player, 3, 0.5f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _parent->ApplyTrigger(this)"));
    EXPECT_TRUE(player->GetObjects().at(0)->IsVisible()) << "the trigger past the end never fires";
}

} // namespace scenes_test
