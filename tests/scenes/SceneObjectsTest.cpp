// Scene objects and the player: the drawing transform about the pivot, the
// effect's emitter, hidden objects, scene texts, and the player's clock.
#include "SceneTestSupport.h"

#include "ReportedChecks.h"
#include "Utilites/FileUtils.h"
#include "scenes/MovieClasses.h"
#include "scenes/MovieEditorResMgr.h"
#include "scenes/MoviePlayerObjects.h"
#include "render/OldTexture.h"
#include "storage/TextSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace scenes_test {

namespace {

const Rgb BLACK{0, 0, 0};
const Rgb BLUE{0, 0, 255};
const Rgb RED{255, 0, 0};
const Rgb GREEN{0, 255, 0};

ObjectSetup RedSquare(float angle)
{
    ObjectSetup desc;
    desc.attributes = "resId=\"red\"";
    desc.tracks["x"] = {Key{0, 400}};
    desc.tracks["y"] = {Key{0, 300}};
    desc.tracks["centerX"] = {Key{0, 8}};
    desc.tracks["centerY"] = {Key{0, 8}};
    desc.tracks["angle"] = {Key{0, angle}};
    return desc;
}

} // namespace

// The 16 x 16 picture, green on its left half, pivoted at its centre: turned
// half round it covers the same square with its green half on the right.
TEST_F(SceneTest, APicturePivotedAtItsCentreTurnsInPlace)
{
    for (float angle : {0.0f, 180.0f}) {
        HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {RedSquare(angle)}));
        player->AcceptMessage("play");
        Run(*player, 1, 0.1f);
        DrawFrame(*player);
        const bool turned = angle != 0.0f;
        EXPECT_EQ(ReadPixelAt(396, 300), turned ? RED : GREEN) << angle;
        EXPECT_EQ(ReadPixelAt(404, 300), turned ? GREEN : RED) << angle;
        EXPECT_EQ(ReadPixelAt(404, 294), turned ? GREEN : RED) << angle;
        EXPECT_EQ(ReadPixelAt(389, 300), BLUE) << angle << ": nothing outside the square";
        EXPECT_EQ(ReadPixelAt(411, 300), BLUE) << angle;
        EXPECT_EQ(ReadPixelAt(400, 311), BLUE) << angle;
    }
}

// With the emitter tracks on the object's own position the emitter sits at
// the pivot in the object's frame, whatever the angle and zoom.
TEST_F(SceneTest, AnEmitterOnThePositionEmitsAtThePivot)
{
    const struct {
        float angle;
        float zoom;
    } cases[] = {{0, 1}, {30, 2}, {200, 0.5f}, {359, 3}};
    for (const auto& c : cases) {
        ObjectSetup desc;
        desc.kind = "effect";
        desc.attributes = "resId=\"missing effect\"";
        desc.tracks["x"] = {Key{0, 300}};
        desc.tracks["y"] = {Key{0, 200}};
        desc.tracks["centerX"] = {Key{0, 10}};
        desc.tracks["centerY"] = {Key{0, -20}};
        desc.tracks["angle"] = {Key{0, c.angle}};
        desc.tracks["xZoom"] = {Key{0, c.zoom}};
        desc.tracks["yZoom"] = {Key{0, c.zoom}};
        desc.tracks["emitterPosX"] = {Key{0, 300}};
        desc.tracks["emitterPosY"] = {Key{0, 200}};
        HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {desc}));
        const auto& effect = dynamic_cast<MoviePlayerEffect&>(*player->GetObjects().at(0)).GetEffect();
        EXPECT_NEAR(effect._x, 10.0f, 1e-3f) << c.angle;
        EXPECT_NEAR(effect._y, -20.0f, 1e-3f) << c.angle;
    }
    // Away from the position: in the object's frame, turned back and unzoomed.
    ObjectSetup desc;
    desc.kind = "effect";
    desc.attributes = "resId=\"missing effect\"";
    desc.tracks["angle"] = {Key{0, 90}};
    desc.tracks["xZoom"] = {Key{0, 2}};
    desc.tracks["yZoom"] = {Key{0, 2}};
    desc.tracks["emitterPosX"] = {Key{0, 0}};
    desc.tracks["emitterPosY"] = {Key{0, 10}};
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {desc}));
    const auto& effect = dynamic_cast<MoviePlayerEffect&>(*player->GetObjects().at(0)).GetEffect();
    EXPECT_NEAR(effect._x, 5.0f, 1e-3f);
    EXPECT_NEAR(effect._y, 0.0f, 1e-3f);
}

// An object whose script failed shows the black error bar while visible;
// hidden, it draws nothing at all.
TEST_F(SceneTest, AHiddenObjectDrawsNothingNotEvenItsErrorBar)
{
    for (bool hidden : {false, true}) {
        ObjectSetup desc = RedSquare(0);
        desc.attributes += " luaFunction=\"Fails\"";
        if (hidden) {
            desc.triggers = {{0, "hide"}};
        }
        HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {desc},
            "bindedLua=\"function Init() end function Fails(o, t) error('no') end\""));
        player->AcceptMessage("play");
        Run(*player, 1, 0.1f);
        ASSERT_TRUE(player->GetObjects().at(0)->HasLuaError());
        DrawFrame(*player);
        EXPECT_EQ(ReadPixelAt(300, 575), hidden ? BLUE : BLACK) << hidden;
        EXPECT_EQ(ReadPixelAt(404, 300), hidden ? BLUE : RED) << hidden;
    }
    EXPECT_EQ(testing_support::ReadLog(), "") << "script errors stay out of the log";
}

TEST_F(SceneTest, AZoomOfZeroDrawsAtTheSmallestZoom)
{
    ObjectSetup desc = RedSquare(0);
    desc.tracks["xZoom"] = {Key{0, 0}};
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {desc}));
    EXPECT_FLOAT_EQ(player->GetObjects().at(0)->GetInterpolator().GetXZoom(), 0.001f);
    player->AcceptMessage("play");
    Run(*player, 1, 0.1f);
    DrawFrame(*player);
    EXPECT_EQ(ReadPixelAt(404, 300), BLUE);
}

// A scene text is laid out once into a texture of the width + 10; an id the
// registry lacks is reported and the object draws nothing.
TEST_F(SceneTest, TextObjectsRenderTheirSceneText)
{
    ObjectSetup text;
    text.kind = "text";
    text.attributes = "resId=\"caption\" width=\"100\" align=\"center\"";
    text.tracks["x"] = {Key{0, 100}};
    text.tracks["y"] = {Key{0, 100}};
    ObjectSetup missing = text;
    missing.id = "missing";
    missing.attributes = "resId=\"nothing\" width=\"100\" align=\"middle\"";
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {text, missing}));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _texts.count(textId) > 0"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false")) << "an align word of none of the three";
    const auto& rendered = dynamic_cast<MoviePlayerText&>(*player->GetObjects().at(0));
    ASSERT_NE(rendered.GetTexture(), nullptr);
    EXPECT_EQ(rendered.GetTexture()->GetImageRect().width, 110);
    EXPECT_EQ(rendered.GetTexture()->GetImageRect().height, 10);
    EXPECT_EQ(dynamic_cast<MoviePlayerText&>(*player->GetObjects().at(1)).GetTexture(), nullptr);
    player->AcceptMessage("play");
    Run(*player, 1, 0.1f);
    DrawFrame(*player);
    // "AB" centred on 55 of the picture: two 8-unit blocks from 147.
    EXPECT_EQ(ReadPixelAt(150, 105), (Rgb{255, 255, 255}));
    EXPECT_EQ(ReadPixelAt(120, 105), BLUE);
}

// Layout of a scene text: lines split at line breaks, the height factors,
// the scaled widths, and a font that is not loaded.
TEST_F(SceneTest, SceneTextLayout)
{
    WriteFile("scenes/texts.xml",
        "<sceneTexts>"
        "<textResource id=\"split\"><text font=\"Sub\" text=\"AB&#10;&#10;CDE\"/></textResource>"
        "<textResource id=\"scaled\" height=\"2\"><string font=\"Big\" scale=\"0.5\">ABCD</string>"
        "<string font=\"Sub\">AB</string></textResource>"
        "<textResource id=\"fontless\"><string font=\"none\">AB</string></textResource>"
        "</sceneTexts>");
    ASSERT_TRUE(MovieEditorResMgr::LoadTexts("scenes/texts.xml"));
    WeakPointer<MovieEditorTextResource> split = MovieEditorResMgr::GetText("split");
    split->Load(500);
    ASSERT_EQ(split->GetLines().size(), 2u);
    EXPECT_EQ(split->GetLines()[1].text, "CDE");
    EXPECT_EQ(split->GetWidth(), 24);
    EXPECT_EQ(split->GetHeight(), 20);

    WeakPointer<MovieEditorTextResource> scaled = MovieEditorResMgr::GetText("scaled");
    scaled->Load(500);
    ASSERT_EQ(scaled->GetLines().size(), 2u);
    EXPECT_EQ(scaled->GetLines()[0].height, 40) << "a 20-unit font, line factor 1, H 2";
    EXPECT_EQ(scaled->GetHeight(), 20 + 20) << "40 x 0.5, then 20 x 1";
    EXPECT_EQ(scaled->GetWidth(), 16) << "the widest line after scaling";

    MovieEditorResMgr::GetText("fontless")->Load(500);
    EXPECT_TRUE(checks::LoggedReport("Error: Шрифт не загружен: none"));
}

// A scene's texts are those of the player's language where the game has
// them, and the shared ones for a language it has none for.
TEST_F(SceneTest, SceneTextsComeInThePlayersLanguage)
{
    utils::CreateDirectories(_folder + "local/ru/scenes/");
    WriteFile("local/ru/scenes/texts.xml",
        "<sceneTexts><textResource id=\"caption\"><string font=\"Sub\">CDE</string></textResource></sceneTexts>");
    const struct {
        const char* locale;
        const char* caption;
    } rows[] = {{"ru", "CDE"}, {"en", "AB"}, {"", "AB"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("locale \"") + row.locale + "\"");
        SetCurrentLocale(row.locale);
        ReleaseMovieServices();
        RegisterMovieClasses();
        WeakPointer<MovieEditorTextResource> caption = MovieEditorResMgr::GetText("caption");
        ASSERT_TRUE(caption != NULL);
        caption->Load(500);
        ASSERT_EQ(caption->GetLines().size(), 1u);
        EXPECT_EQ(caption->GetLines()[0].text, row.caption);
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(SceneTest, APlayerWithAClipWaitsForPlay)
{
    WriteFile("scene.xml", MovieXml(1.0f, 11, {RedSquare(0)}));
    HardPointer<MoviePlayerControl> player = MakePlayer("", "<clip file=\"scene.xml\"/>");
    ASSERT_EQ(player->GetObjects().size(), 1u);
    DrawFrame(*player);
    EXPECT_EQ(ReadPixelAt(100, 100), BLACK) << "nothing before play";
    player->AcceptMessage("play");
    DrawFrame(*player);
    EXPECT_EQ(ReadPixelAt(100, 100), BLUE) << "the backing covers the screen";
    EXPECT_EQ(ReadPixelAt(404, 300), RED);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The clock: a pass ends at exactly time 1 and stops or restarts on the
// next update; a scene of no duration stops at once without touching its
// objects; "stop" then "play" plays from the start.
TEST_F(SceneTest, ThePlayersClock)
{
    ObjectSetup desc = RedSquare(0);
    desc.triggers = {{0, "hide"}};
    HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(2.0f, 11, {desc}));
    player->AcceptMessage("play");
    Run(*player, 1, 0.5f);
    EXPECT_FLOAT_EQ(player->GetTime(), 0.25f);
    Run(*player, 1, 5.0f);
    EXPECT_FLOAT_EQ(player->GetTime(), 1.0f) << "a dt past the end";
    EXPECT_TRUE(player->IsPlaying());
    Run(*player, 1, 0.5f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(player->GetObjects().at(0)->GetInterpolator().GetTime(), 0.0f);
    player->AcceptMessage("play");
    Run(*player, 1, 0.5f);
    EXPECT_FLOAT_EQ(player->GetTime(), 0.25f) << "from the start";

    HardPointer<MoviePlayerControl> repeating = MakePlayer(MovieXml(1.0f, 11, {RedSquare(0)}),
        "<clip repeat=\"true\" file=\"\"/>");
    repeating->AcceptMessage("play");
    Run(*repeating, 1, 3.0f);
    EXPECT_FLOAT_EQ(repeating->GetTime(), 1.0f);
    Run(*repeating, 1, 0.5f);
    EXPECT_FLOAT_EQ(repeating->GetTime(), 0.0f) << "the restart";
    EXPECT_TRUE(repeating->IsPlaying());
    Run(*repeating, 1, 0.5f);
    EXPECT_FLOAT_EQ(repeating->GetTime(), 0.5f);

    HardPointer<MoviePlayerControl> empty = MakePlayer(MovieXml(0.0f, 11, {desc}));
    empty->AcceptMessage("play");
    Run(*empty, 1, 0.5f);
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_TRUE(empty->GetObjects().at(0)->IsVisible()) << "its objects were never updated";
}

// Scene files that break the rules are reported; nothing hangs and what can
// be read is read.
TEST_F(SceneTest, HostileSceneFilesAreReported)
{
    ObjectSetup noTrack = RedSquare(0);
    noTrack.extra = "";
    std::string text = MovieXml(1.0f, 11, {noTrack});
    text.replace(text.find("<x>"), text.find("</x>") + 4 - text.find("<x>"), "");
    HardPointer<MoviePlayerControl> player = MakePlayer(text);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: track != NULL"));
    player->AcceptMessage("play");
    Run(*player, 30, 0.1f);
    DrawFrame(*player);

    testing_support::ClearLog();
    player = MakePlayer(MovieXml(1.0f, 1, {RedSquare(0)}));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: frameCount > 1"));
    EXPECT_TRUE(player->GetObjects().empty());

    testing_support::ClearLog();
    player = MakePlayer("<movie duration=\"1\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" frameCount=\"5\">"
                        "<objects><sprite id=\"s\"/></objects></movie>");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    EXPECT_TRUE(player->GetObjects().empty());

    testing_support::ClearLog();
    WriteFile("foo.xml", "<foo/>");
    player = MakePlayer("", "<clip file=\"foo.xml\"/>");
    EXPECT_TRUE(checks::LoggedReport(
        "Assertion failed: root != NULL && root->GetName() == \"movie\""));
}

} // namespace scenes_test

namespace scenes_test {

// Frame animations step at their fps track's rate until a "stop" trigger;
// flipped, one covers the same rectangle as unflipped.
TEST_F(SceneTest, FrameAnimationsStepAndFlip)
{
    for (bool flip : {false, true}) {
        ObjectSetup desc;
        desc.kind = "animation";
        desc.attributes = std::string("resId=\"mouth\" pingpong=\"false\" flip=\"") + (flip ? "true" : "false") + "\"";
        desc.tracks["x"] = {Key{0, 100}};
        desc.tracks["y"] = {Key{0, 100}};
        desc.tracks["fps"] = {Key{0, 10}};
        desc.triggers = {{5, "stop"}};
        HardPointer<MoviePlayerControl> player = MakePlayer(MovieXml(1.0f, 11, {desc}));
        const auto& animation = dynamic_cast<MoviePlayerAnimation&>(*player->GetObjects().at(0));
        player->AcceptMessage("play");
        Run(*player, 1, 0.25f);
        EXPECT_EQ(animation.GetFramePlayer()->GetCurrentFrame(), 2) << flip;
        DrawFrame(*player);
        for (int x : {101, 114}) {
            EXPECT_EQ(ReadPixelAt(x, 104), (Rgb{MOUTH_RED[2], 0, 0})) << flip << " at " << x;
        }
        EXPECT_EQ(ReadPixelAt(98, 104), BLUE) << flip;
        EXPECT_EQ(ReadPixelAt(117, 104), BLUE) << flip;
        Run(*player, 1, 0.25f);
        const int stopped = animation.GetFramePlayer()->GetCurrentFrame();
        Run(*player, 1, 0.3f);
        EXPECT_EQ(animation.GetFramePlayer()->GetCurrentFrame(), stopped) << flip << ": stopped at frame 5";
    }
}

} // namespace scenes_test
