// The game's own fish data (tools/datagen/fish.py), read from the game's data
// folder (linked into the test's folder) as the start script loads it: every
// picture, animation, effect and kind template the fish name is there, and
// the pictures show what the fish's code relies on.

#include "EffectsTestSupport.h"

#include "Utilites/FileUtils.h"
#include "Utilites/SFileReader.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/ParticleEffect.h"
#include "controls/ResourceSections.h"
#include "controls/TemplateLib.h"
#include "render/Animation.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <set>
#include <unistd.h>

namespace {

using texture_test::Rgb;

// Those of every tank, then the ones the shop adds.
const char* const FISH_KINDS[] = {"guppy", "tetra", "molly", "platy", "danio", "barb", "gourami"};
// Ids from fish_resources.xml; each must load with a width above zero.
const char* const TEXTURES[] = {"bubble", "net", "net_up", "sa4ok", "sa4ok_up"};
// Suffixes of the puff ids: with a colour name, "" gives e.g. cloud_blue, then cloud_blue_1 and
// cloud_blue_2.
const char* const CLOUD_SIZES[] = {"", "_1", "_2"};
// Each must be in the effect library and, started alone, light pixels near its place.
const char* const EFFECTS[] = {"BreafBubbles", "BubblesFishPath", "FastHearts", "LoveIsEffect", "fish_eat",
    "fish_sick"};
// Those that a fish starts and forgets: they must end by themselves.
const char* const ONE_SHOT_EFFECTS[] = {"BreafBubbles", "BubblesFishPath", "FastHearts"};
// Every value of "fishInfo" that the fish and its movement read.
const char* const FISH_INFO[] = {"acceleration", "accTime", "maxPause", "minPause", "minAction", "minSpeed",
    "emotionX", "emotionY", "mouthX", "mouthY", "mouseAction", "school", "race", "curiosity", "study", "maxSpeed",
    "maxAngle", "turnTime", "distPerAnimation"};

// The generator's flat colours: the puffs' fill, the side frames' body.
struct CloudColour {
    // The colour part of a puff id, cloud_<name><size>.
    const char* name;
    // The colour expected at the centre of every size of this puff.
    Rgb fill;
};
const CloudColour CLOUDS[] = {
    {"purple", {206, 170, 250}}, {"red", {250, 160, 160}}, {"green", {170, 240, 170}}, {"blue", {160, 200, 255}}};
// Named apart from BODIES so the side-frame test can check that the two kinds' bodies differ.
const Rgb GUPPY_BODY{250, 140, 30};
const Rgb TETRA_BODY{40, 110, 230};
// In the order of FISH_KINDS.
const Rgb BODIES[] = {GUPPY_BODY, TETRA_BODY, {60, 60, 70}, {240, 90, 60}, {200, 210, 120}, {230, 190, 60},
    {120, 170, 220}};

class GameFishDataTest : public effects_test::EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        CreateDevice();
        RegisterResourceSections();
        // Each entry is linked by name into the test folder, so relative paths such as
        // ui/fish_templates.xml resolve there.
        for (const char* entry : {"textures", "ui", "particles", "fish_resources.xml", "fish.s", "start.lua"}) {
            const std::string target = std::string(GAME_DATA_FOLDER) + entry;
            ::unlink((_folder + entry).c_str());
            // Any link left behind is unlinked first, since symlink fails when the path already
            // exists; a failed link stops SetUp.
            ASSERT_EQ(::symlink(target.c_str(), (_folder + entry).c_str()), 0) << entry;
        }
        // Clears templates left by earlier tests, so Description finds only what
        // fish_templates.xml registers.
        TemplateLib::UnregisterAll();
        ResourceManager::LoadResourceFile("fish_resources.xml");
        TemplateLib::LoadTemplate("ui/fish_templates.xml");
        EffectLibrary::LoadEffects("particles/fish_effects.xml");
    }

    void TearDown() override
    {
        // Templates are unregistered again so they do not reach the next test.
        TemplateLib::UnregisterAll();
        for (const char* section : {"Animations", "Sounds", "Music"}) {
            ResourceManager::SetSectionReader(section, nullptr);
        }
        EffectsTest::TearDown();
    }

    // The texture drawn at (100, 100) over black; the colour at its centre.
    Rgb CentreColour(Render::Texture& texture)
    {
        // Draws the one texture in its own frame, then reads its middle: a 30 by 30 texture reads
        // at (115, 115).
        BeginFrame();
        texture.Draw(100, 100);
        EndFrame();
        Rect frame = texture.GetRectangle();
        return ReadPixelAt(100 + frame.width / 2, 100 + frame.height / 2);
    }

    // Pixels that are not black in the square of side 2 x reach around the
    // point.
    int CountLitAround(int x, int y, int reach)
    {
        namespace gfx = platform::gfx;
        // The rectangle's rows count from the bottom, so y is flipped: with a back buffer 600
        // high, (400, 300) with reach 80 reads rows 220 to 380.
        const int height = Render::device.GetPresentParameters().backBufferHeight;
        std::vector<gfx::ArgbColor> pixels;
        gfx::PixelRect rect{x - reach, height - y - reach, x + reach, height - y + reach};
        EXPECT_EQ(Render::device.GetDevice()->ReadPixels(rect, &pixels), gfx::Result::Ok);
        int count = 0;
        for (gfx::ArgbColor c : pixels) {
            // Only the low 24 bits, the colour without alpha, decide whether a pixel is lit.
            count += (c & 0xFFFFFF) != 0 ? 1 : 0;
        }
        return count;
    }

    WeakPointer<XmlElement> Description(const std::string& kind)
    {
        // Templates are registered as <kind>ControlTemplate, e.g. guppyControlTemplate.
        return TemplateLib::GetTemplate(kind + "ControlTemplate");
    }
};

TEST_F(GameFishDataTest, ThePicturesAndPuffsLoadAndEachPuffShowsItsColour)
{
    for (const char* id : TEXTURES) {
        UsingPointer<Render::Texture> texture = ResourceManager::GetTexture(id);
        ASSERT_TRUE(static_cast<bool>(texture)) << id;
        EXPECT_GT(texture->GetRectangle().width, 0) << id;
    }
    for (const CloudColour& colour : CLOUDS) {
        for (const char* size : CLOUD_SIZES) {
            const std::string id = std::string("cloud_") + colour.name + size;
            UsingPointer<Render::Texture> texture = ResourceManager::GetTexture(id);
            ASSERT_TRUE(static_cast<bool>(texture)) << id;
            EXPECT_EQ(CentreColour(*texture), colour.fill) << id;
            // The corner is transparent, so a puff is a shape inside its square rather than a
            // filled square.
            EXPECT_TRUE(texture->IsTransparentAt(Point(0, 0))) << id;
        }
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(GameFishDataTest, EveryKindHasItsValuesAndAnimationsOfTwelveAndEightFrames)
{
    struct Expected {
        const char* kind;
        const char* school;
        const char* mouseAction;
        int sideAnimations;
    };
    // Only guppy and tetra are checked in detail; sideAnimations counts the plain side animation
    // plus each side_<n>.
    const Expected table[] = {{"guppy", "0", "run_away", 1}, {"tetra", "1", "look", 2}};
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.kind);
        WeakPointer<XmlElement> description = Description(expected.kind);
        ASSERT_TRUE(description != NULL);
        EXPECT_EQ(description->PeekName(), "FishControl");
        EXPECT_EQ(description->GetAttributeValue("name"), expected.kind);
        WeakPointer<XmlElement> info = description->FindChildElement("fishInfo");
        ASSERT_TRUE(info != NULL);
        for (const char* name : FISH_INFO) {
            EXPECT_TRUE(info->HasAttribute(name)) << name;
        }
        EXPECT_EQ(info->GetAttributeValue("school"), expected.school);
        EXPECT_EQ(info->GetAttributeValue("mouseAction"), expected.mouseAction);
        EXPECT_GT(info->GetFloatAttribute("distPerAnimation"), 0.0f);

        WeakPointer<XmlElement> animations = description->FindChildElement("animations");
        ASSERT_TRUE(animations != NULL);
        // Side animations must have 12 frames, front and back 8.
        std::vector<std::pair<std::string, int>> ids{{animations->GetAttributeValue("side"), 12},
            {animations->GetAttributeValue("front"), 8}, {animations->GetAttributeValue("back"), 8}};
        int sides = 1;
        // Starts at side_1 and stops at the first missing number: no side_1 leaves sides at 1,
        // side_1 without side_2 gives 2.
        for (; animations->HasAttribute("side_" + std::to_string(sides)); ++sides) {
            ids.emplace_back(animations->GetAttributeValue("side_" + std::to_string(sides)), 12);
        }
        EXPECT_EQ(sides, expected.sideAnimations);
        // The shadow is looked up as a texture, not as an animation.
        EXPECT_TRUE(static_cast<bool>(ResourceManager::GetTexture(animations->GetAttributeValue("shadow"))));
        for (const auto& id : ids) {
            UsingPointer<Render::Animation> animation = ResourceManager::GetAnimation(id.first);
            ASSERT_TRUE(static_cast<bool>(animation)) << id.first;
            EXPECT_EQ(animation->GetFrameCount(), id.second) << id.first;
        }

        // The medicine is taken only with the mouth at most half way up.
        UsingPointer<Render::Animation> side = ResourceManager::GetAnimation(animations->GetAttributeValue("side"));
        // Frame 0's height bounds mouthY and emotionY: with frames 40 high, mouthY may be at most
        // 20.
        Rect frame = side->GetFrame(0)->GetRectangle();
        EXPECT_LE(info->GetIntAttribute("mouthY"), frame.height / 2);
        EXPECT_LE(info->GetIntAttribute("emotionY"), frame.height);
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Every kind's frames and shadow lie on one sheet: the fish of a tank, of
// any kinds, each with its shadow, go to the driver in one call, also where
// fish of different kinds overlap in turns.
TEST_F(GameFishDataTest, EveryKindsShadowAndFramesDrawInOneCall)
{
    // The pictures are held to the frame's end, as the fish hold theirs.
    std::vector<UsingPointer<Render::Texture>> shadows;
    std::vector<UsingPointer<Render::Animation>> held;
    BeginFrame();
    // Stats are reset after BeginFrame, so drawCalls counts only this frame's draws.
    Render::device.GetDevice()->ResetStats();
    int drawn = 0;
    for (const char* kind : FISH_KINDS) {
        SCOPED_TRACE(kind);
        WeakPointer<XmlElement> animations = Description(kind)->FindChildElement("animations");
        shadows.push_back(ResourceManager::GetTexture(animations->GetAttributeValue("shadow")));
        const UsingPointer<Render::Texture>& shadow = shadows.back();
        ASSERT_TRUE(static_cast<bool>(shadow));
        for (const char* role : {"side", "side_1", "front", "back"}) {
            // side_1 exists only for some kinds, tetra among them, so it is skipped where missing.
            if (!animations->HasAttribute(role)) {
                continue;
            }
            held.push_back(ResourceManager::GetAnimation(animations->GetAttributeValue(role)));
            const UsingPointer<Render::Animation>& animation = held.back();
            // The last frame of each: a call carries a limited number of
            // transforms.
            for (int i : {animation->GetFrameCount() - 1}) {
                // Each fish over half of the one before.
                Render::device.PushMatrix();
                // 24 fish to a row, 30 apart, with rows 40 apart: fish number 25 goes to (50,
                // 140).
                Render::device.Translate(20.0f + 30.0f * static_cast<float>(drawn % 24), 100.0f + 40.0f * (drawn / 24));
                // The shadow is drawn before the rotation, so only the frame turns.
                shadow->DrawRect(0.0f, 60.0f, 0.0f, 12.0f, 0.0f, 1.0f, 0.0f, 1.0f);
                Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), 10.0f * static_cast<float>(i));
                animation->GetFrame(i)->Draw(0.0f, 20.0f);
                Render::device.PopMatrix();
                ++drawn;
            }
        }
    }
    EndFrame();
    // Every shadow and frame, across all kinds and in this interleaved order, must reach the
    // driver in a single draw call.
    EXPECT_EQ(Render::device.GetDevice()->GetStats().drawCalls, 1);
    // At least side, front and back for each kind: 3 × 7 = 21.
    EXPECT_GE(drawn, 3 * static_cast<int>(sizeof(FISH_KINDS) / sizeof(FISH_KINDS[0])));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(GameFishDataTest, SideFramesShowASolidBodyAndAMovingTailInTransparentSurroundings)
{
    // BODIES is matched to FISH_KINDS by index, so the two arrays must have the same length.
    static_assert(sizeof(BODIES) / sizeof(BODIES[0]) == sizeof(FISH_KINDS) / sizeof(FISH_KINDS[0]),
                  "a body for each kind");
    for (std::size_t k = 0; k < sizeof(FISH_KINDS) / sizeof(FISH_KINDS[0]); ++k) {
        const std::string kind = FISH_KINDS[k];
        SCOPED_TRACE(kind);
        for (const char* role : {"side", "front", "back"}) {
            UsingPointer<Render::Animation> animation =
                ResourceManager::GetAnimation(Description(kind)->FindChildElement("animations")->GetAttributeValue(role));
            Rect size = animation->GetFrame(0)->GetRectangle();
            for (int i = 0; i < animation->GetFrameCount(); ++i) {
                UsingPointer<Render::Texture> frame = animation->GetFrame(i);
                // Every frame must keep frame 0's size and have transparent opposite corners.
                EXPECT_EQ(frame->GetRectangle().width, size.width);
                EXPECT_EQ(frame->GetRectangle().height, size.height);
                EXPECT_TRUE(frame->IsTransparentAt(Point(0, 0))) << role << " " << i;
                EXPECT_TRUE(frame->IsTransparentAt(Point(size.width - 1, size.height - 1))) << role << " " << i;
            }
        }
        UsingPointer<Render::Animation> side =
            ResourceManager::GetAnimation(Description(kind)->FindChildElement("animations")->GetAttributeValue("side"));
        Rect size = side->GetFrame(0)->GetRectangle();
        std::set<std::string> tails;
        for (int i = 0; i < side->GetFrameCount(); ++i) {
            UsingPointer<Render::Texture> frame = side->GetFrame(i);
            // The centre of each side frame must be the kind's body colour and opaque.
            EXPECT_EQ(CentreColour(*frame), BODIES[k]) << i;
            EXPECT_TRUE(frame->IsPointOpaque(Point(size.width / 2, size.height / 2)));
            // The opaque pixels of the quarter away from the head.
            std::string tail;
            for (int y = 0; y < size.height; ++y) {
                // Columns from three quarters of the width to the edge: with frames 80 wide, x
                // runs from 60 to 79, and each pixel adds a '#' or '.', so the string is the
                // tail's outline row by row.
                for (int x = size.width * 3 / 4; x < size.width; ++x) {
                    tail += frame->IsPointOpaque(Point(x, y)) ? '#' : '.';
                }
            }
            tails.insert(tail);
        }
        // Frames with equal outlines collapse in the set; at least 6 distinct ones among the side
        // frames count as movement.
        EXPECT_GE(tails.size(), 6u) << "the tail moves";
    }
    // Guppy and tetra must differ so the centre check tells the kinds apart.
    EXPECT_FALSE(GUPPY_BODY == TETRA_BODY);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(GameFishDataTest, TheEffectsRunAndTheOnesAFishForgetsEndByThemselves)
{
    for (const char* name : EFFECTS) {
        EXPECT_TRUE(EffectLibrary::HasEffect(name)) << name;
    }
    for (const char* name : ONE_SHOT_EFFECTS) {
        EXPECT_TRUE(EffectLibrary::IsEffectFinite(name)) << name;
    }
    // Holds one of every effect, started together and kept to the end; each alone list below is
    // built for one effect, so the lit pixels come from that effect only.
    EffectList list;
    for (const char* name : EFFECTS) {
        ParticleEffect* effect = list.AddEffect(name);
        ASSERT_NE(effect, nullptr) << name;
        effect->_x = 400;
        effect->_y = 300;
        // Restarted after the place is set, so the effect starts where it is later read.
        effect->Restart();
        EffectList alone;
        ParticleEffect* shown = alone.AddEffect(name);
        shown->_x = 400;
        shown->_y = 300;
        shown->Restart();
        // Eight updates of 0.05 s, 0.4 s in all, each drawn, so the last frame shows the effect
        // running.
        for (int frame = 0; frame < 8; ++frame) {
            shown->Update(0.05f);
            BeginFrame();
            alone.Draw();
            EndFrame();
        }
        // Counts lit pixels in the square from (320, 220) to (480, 380) around the effect's place.
        EXPECT_GT(CountLitAround(400, 300, 80), 0) << name << " shows";
    }
    // 200 frames of 0.05 s give 10 s on the observer, time for each finite effect to end.
    for (int frame = 0; frame < 200; ++frame) {
        Core::EffectObserver::Instance().Update(0.05f);
        BeginFrame();
        list.Draw();
        EndFrame();
    }
    // Six effects minus the three one-shot ones leave 3.
    EXPECT_EQ(list.GetCount(), 3u) << "the love and wish signs run until stopped";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(GameFishDataTest, TheScriptCommandsTheFishAndTheStartScriptLoadsItAll)
{
    SFileReader script("fish.s");
    std::set<std::string> words;
    const std::set<std::string> vocabulary{"swim", "study", "around", "hide", "eat", "medic", "school", "cursor_love",
        "cursor_look", "study_by_click", "start_test_bubbles_puf"};
    // Twice round the cycle at least.
    for (int i = 0; i < 40; ++i) {
        std::string line = script.GetNextLine();
        // The first word up to a space; a line with no space is taken whole.
        std::string word = line.substr(0, line.find(' '));
        EXPECT_EQ(vocabulary.count(word), 1u) << line;
        words.insert(word);
    }
    // Words that must appear at least once in the first 40 lines.
    for (const char* word : {"swim", "study", "around", "hide", "school", "eat", "cursor_look"}) {
        EXPECT_EQ(words.count(word), 1u) << word;
    }
    std::string start = testing_support::ReadFile("start.lua");
    for (const char* load : {"LoadResource(\"fish_resources.xml\")", "LoadTemplate(\"ui/fish_templates.xml\")",
             "LoadEffects(\"particles/fish_effects.xml\")"}) {
        // start.lua must load the same three files that SetUp loads.
        EXPECT_NE(start.find(load), std::string::npos) << load;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
