// The game's own field data: every name the field asks for is there, every
// level loads with every chip set and can be won, the field's screen and its
// templates load and go again without a report, and the screen's pictures
// take little more video memory than their pixels.
#include "DrawnFrame.h"
#include "GameDataSupport.h"
#include "TestEnvironment.h"

#include "app/ScriptMap.h"
#include "controls/EffectLibrary.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/Animation.h"
#include "render/NativeTextureLoader.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

using namespace game_data_test;

namespace {

// Every name of the game's data that the field, its timer, its hints, its
// result screen and its panel ask for.
const char* const TEXTURES[] = {"locks", "cell_glow", "silver", "golden", "blue", "scope_reef", "left_arrow",
    "down_arrow", "right_arrow", "up_arrow", "lock_pieces", "silver_glow", "golden_glow", "splash_remover",
    "splash_dot", "scope_decor1", "scope_decor2", "scope_decor3", "scope_decor4", "scope_decor5", "scope_decor6",
    "scope_decor12", "scope_decor22", "scope_decor32", "scope_decor42", "scope_decor52", "scope_decor62",
    "scope_decor_reef", "timer_shine", "golden_middle", "silver_middle", "field_background", "editor_back",
    "editor_born"};
// Fonts are looked up on the render device's font table, not in the resource manager, so a font
// passes only if the device knows its name.
const char* const FONTS[] = {"White_14", "White_21", "Orange_21", "Green_34", "Orange_48", "Orange_65"};
// Text ids of the game's texts; each must be known to the resource manager's string table.
const char* const STRINGS[] = {"BoomText", "MoneyPrefix", "MoneySuffix", "LevelPrefix", "TimeIsUp", "first", "match",
    "clear", "timer", "eye", "double", "lock", "double_lock", "fire_cracker", "black_bomb", "dynamit", "nuke",
    "lighting"};
// Sound samples; a sample passes only with a length above zero seconds in the sound system.
const char* const SAMPLES[] = {"level_start", "timer_rising", "field_appear", "item_success", "create_bonus",
    "item_fall", "time_is_out", "time_out", "field_hide", "item_click", "item_move", "item_wrong", "show_help",
    "match", "lock_destroy", "clear_gold", "last_gold1", "last_gold2", "bomb1", "bomb2", "bomb3", "bomb4",
    "lightning", "item_exploid", "item_lighting", "no_more_moves", "resuffle", "hint_show", "lighting_run",
    "level_complite", "total_money", "popup", "fly_text", "counter", "time_shine"};
// Effect names, checked against the effect library.
const char* const EFFECTS[] = {"BrimoraStartLevel", "ChipRemoverBomb", "CreateBonusEffect", "FireCrackerEffect",
    "BlackBombEffect", "DynamitEffect", "TerrificFallEffect", "NukeEffect", "SpectacularFallEffect",
    "NoMovesReshuffle", "TimerBubbles", "EffectWay", "BubblesColumn", "FromHere"};
// Animations and the frames each needs at least.
const std::pair<const char*, int> ANIMATIONS[] = {{"chip_anim0", 72}, {"chip_anim1", 72}, {"chip_anim2", 72},
    {"chip_anim3", 72}, {"chip_anim4", 72}, {"chip_anim5", 72}, {"chip_anim6", 72}, {"chip_anim7", 72},
    {"fire_cracker_ani", 32}, {"black_bomb_ani", 32}, {"dynamit_ani", 32}, {"nuke_ani", 32}, {"lightning_ani", 32},
    {"silver_piece_flare", 2}, {"golden_piece_flare", 2}};

// An empty fixture, so these tests run under their own name with GameDataTest's set-up and
// tear-down.
class GameFieldDataTest : public GameDataTest {};

// Each kind of name is checked with its own lookup, and the failing id is printed beside the
// check.
TEST_F(GameFieldDataTest, EveryNameTheFieldUsesIsFound)
{
    for (const char* id : TEXTURES) {
        EXPECT_NE(ResourceManager::FindTexture(id), nullptr) << id;
    }
    for (const auto& [id, frames] : ANIMATIONS) {
        // ASSERT rather than EXPECT: the test stops before GetAnimation is asked for an id that
        // HasAnimation denied.
        ASSERT_TRUE(ResourceManager::HasAnimation(id)) << id;
        UsingPointer<Render::Animation> animation = ResourceManager::GetAnimation(id);
        // The count is a floor, not an exact number: a chip animation with 80 frames passes its
        // 72.
        EXPECT_GE(animation->GetFrameCount(), frames) << id;
    }
    for (const char* font : FONTS) {
        EXPECT_TRUE(Render::device.DoesFontExist(font)) << font;
    }
    for (const char* id : STRINGS) {
        EXPECT_TRUE(ResourceManager::HasString(id)) << id;
    }
    for (const char* sample : SAMPLES) {
        EXPECT_GT(Sound::GetSoundSystem().GetSampleLength(sample), 0.0f) << sample;
    }
    for (const char* effect : EFFECTS) {
        EXPECT_TRUE(EffectLibrary::HasEffect(effect)) << effect;
    }
    // The log gathers the reports of all the lookups above; any text in it fails the test.
    EXPECT_EQ(Log(), "");
}

// The board's pictures lie on two sheets, each drawn in one call: the
// chips, the common bonuses and the cell tiles with their glows; the other
// bonuses and the painted cells' flares.
TEST_F(GameFieldDataTest, TheBoardsPicturesDrawFromTwoSheetsInACallEach)
{
    // One sheet's pictures: whole animations and single textures.
    struct Sheet {
        std::vector<const char*> animations;
        std::vector<const char*> textures;
    };
    const Sheet sheets[] = {
        {{"chip_anim0", "chip_anim1", "chip_anim2", "chip_anim3", "chip_anim4", "chip_anim5", "chip_anim6",
             "chip_anim7", "fire_cracker_ani", "black_bomb_ani"},
            {"blue", "silver", "golden", "cell_glow", "silver_glow", "golden_glow"}},
        {{"dynamit_ani", "nuke_ani", "lightning_ani", "silver_piece_flare", "golden_piece_flare"}, {}},
    };
    for (const Sheet& sheet : sheets) {
        // The trace names the sheet by its first animation, so a failing count says which sheet it
        // was.
        SCOPED_TRACE(sheet.animations.front());
        std::vector<UsingPointer<Render::Texture>> pictures;
        std::vector<UsingPointer<Render::Animation>> animations;
        for (const char* id : sheet.animations) {
            animations.push_back(ResourceManager::GetAnimation(id));
            // Only the first and last frame of each animation are drawn; a one-frame animation
            // gives frame 0 twice.
            for (int frame : {0, animations.back()->GetFrameCount() - 1}) {
                pictures.push_back(animations.back()->GetFrame(frame));
            }
        }
        for (const char* id : sheet.textures) {
            pictures.push_back(ResourceManager::GetTexture(id));
        }
        // Stats are reset after BeginFrame, so the call count holds only this sheet's draws.
        BeginFrame();
        Render::device.GetDevice()->ResetStats();
        // x steps by 40 and wraps at 760: picture n sits at (40n % 760, 40 * (40n / 760)); the
        // 20th, with x = 760, starts the second row at (0, 40). Each picture is 38 x 38, so none
        // overlap.
        int x = 0;
        for (const UsingPointer<Render::Texture>& picture : pictures) {
            ASSERT_TRUE(static_cast<bool>(picture));
            picture->DrawRect(Rect(x % 760, 40 * (x / 760), 38, 38), 0.0f, 1.0f, 0.0f, 1.0f);
            x += 40;
        }
        EndFrame();
        // Exactly one call for the whole sheet, counted after EndFrame.
        EXPECT_EQ(Render::device.GetDevice()->GetStats().drawCalls, 1);
    }
    EXPECT_EQ(Log(), "");
}

// The field's screen drawn with the device merging its neighbouring draws
// looks as drawn draw by draw, in at most two calls a texture.
TEST_F(GameFieldDataTest, TheFieldScreenLooksTheSameWithItsDrawsMerged)
{
    // 180 steps of 1/60 s are three seconds of screen time before the screen is drawn.
    HardPointer<ControlContainer> screen = LoadFieldScreen();
    for (int i = 0; i < 180; ++i) {
        Step(*screen);
    }
    // The lambda draws the screen once merged and once draw by draw; the result carries the
    // textures used and the calls made.
    const testing_support::DrawnFrame merged = testing_support::DrawMergedAndOneByOne([&] { screen->Draw(); });
    EXPECT_GT(merged.textures, 5);
    // With, say, 8 textures the screen may take at most 16 calls.
    EXPECT_LE(merged.calls, 2 * merged.textures);
    EXPECT_EQ(Log(), "");
}

// The decor piece's texture id without its variant's "2".
std::string DecorId(const BackgroundDecor& piece)
{
    // rfind at position 0 tests the prefix; the texture is matched by pointer against each listed
    // id.
    for (const char* id : TEXTURES) {
        if (std::string(id).rfind("scope_decor", 0) == 0 && piece.texture.Get() == ResourceManager::FindTexture(id)) {
            std::string name = id;
            // Only names as long as "scope_decor12" lose their last character: "scope_decor12"
            // gives "scope_decor1", while "scope_decor1" and "scope_decor_reef" stay whole.
            return name.size() == std::string("scope_decor12").size() ? name.substr(0, name.size() - 1) : name;
        }
    }
    // An unmatched piece gives "?", which then fails the set comparison at the end.
    return "?";
}

TEST_F(GameFieldDataTest, EveryLevelLoadsWithEachChipSetHoldsPaintAMoveAndItsDecor)
{
    // The screen must be loaded before Field() has a field to return.
    HardPointer<ControlContainer> screen = LoadFieldScreen();
    RifGameFieldControl& field = Field();
    std::vector<std::string> levels = LevelIds();
    // The level ids must be exactly these eight, in this order.
    ASSERT_EQ(levels, (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08"}));
    std::vector<std::string> sets = ChipSets();
    ASSERT_GE(sets.size(), 4u);
    std::set<std::string> decor;
    for (const std::string& chips : sets) {
        // A chip set's length is its colour count: "abcde" gives 5 colours.
        EXPECT_TRUE(chips.size() == 5 || chips.size() == 6) << chips;
        for (const std::string& level : levels) {
            // The bag is reset before every level, so each load draws only from this set.
            UseOnlyChipSet(chips);
            std::string name = level;
            field.LoadLevel(name);
            EXPECT_EQ(field.GetColorCount(), static_cast<int>(chips.size())) << level << " " << chips;
            EXPECT_GT(field.GetAllPaints(), 0) << level;
            // A move must already be cached right after the load, before any frame runs.
            EXPECT_TRUE(field.HasMovesCached()) << level << " " << chips;
            // The decor is built first, then read back.
            field.BuildBackgroundDecor();
            for (const BackgroundDecor& piece : field.GetBackgroundDecor()) {
                EXPECT_NE(piece.texture.Get(), nullptr) << level;
                decor.insert(DecorId(piece));
            }
            EXPECT_EQ(Log(), "") << level << " " << chips;
        }
    }
    EXPECT_EQ(decor, (std::set<std::string>{"scope_decor1", "scope_decor2", "scope_decor3", "scope_decor4",
                         "scope_decor5", "scope_decor6", "scope_decor_reef"}))
        << "every decor piece stands on some board";
    // After the loops the field holds level "08" with the last chip set.
    EXPECT_EQ(field.GetSizeX(), 17) << "the last level is the full board";
    EXPECT_EQ(field.GetSizeY(), 13);
}

TEST_F(GameFieldDataTest, TheFieldScreenAndItsTemplatesLoadAndGoWithoutAReport)
{
    // Hints are on, so ShowHint below returns true instead of being refused.
    PermanentStorage::SetLocalBool("Show game field hints", true);
    HardPointer<ControlContainer> screen = LoadFieldScreen();
    // Ten frames stepped and drawn before the templates are created.
    for (int frame = 0; frame < 10; ++frame) {
        Step(*screen);
        BeginFrame();
        screen->Draw();
        EndFrame();
    }
    // Each template is registered first and then instantiated; the receivers named here must exist
    // on the loaded screen.
    MessageServer::SendMessage("FieldHurryUpScreen", "template HurryUpTemplate");
    MessageServer::SendMessage("FieldHurryUpScreen", "create top instance");
    EXPECT_TRUE(Field().ShowHint(200, 300, "lock", 300, 300, 0.0f));
    MessageServer::SendMessage("Statistics modal dialog", "instantiate RifFieldStatisticTemplate");
    MessageServer::SendMessage("OverStatistic", "template ClickToContinueTemplate");
    MessageServer::SendMessage("OverStatistic", "create top instance");
    // The start script's OkDialog function, called with text arguments only.
    ScriptMap::CallLuaFunctionTexts("OkDialog", "Game field modal dialog", "220", "TimeIsUp", "GameField",
        "Lose money ok");
    // The level editor's chip kinds, in the one dialog left free.
    MessageServer::SendMessage("Overwrite confirmation modal dialog", "instantiate ChipsDialogSelectTemplate");
    // The statistics template's script writes this value when it runs.
    EXPECT_NE(PermanentStorage::GetLocalString("TilesLevelMoney"), "") << "the result screen's script ran";
    for (int frame = 0; frame < 30; ++frame) {
        Step(*screen);
        BeginFrame();
        screen->Draw();
        EndFrame();
    }
    // The screen is released and the posted messages delivered, so reports from the teardown also
    // reach the log check.
    screen = nullptr;
    MessageServer::DeliverPostedMessages();
    EXPECT_EQ(Log(), "");
}

// The pixel bytes of a PNG (its header's sizes) or of the field's 800 x 600
// JPEG background.
long PixelBytes(const std::string& path)
{
    // Only paths longer than ".jpg" count; a JPEG is taken as the 800 x 600 background at 4 bytes
    // a pixel, 1,920,000 bytes.
    if (path.size() > 4 && path.substr(path.size() - 4) == ".jpg") {
        return 800L * 600L * 4L;
    }
    std::ifstream file(path, std::ios::binary);
    // The header starts zeroed, so a short or missing file gives 0 x 0 pixels, not garbage.
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof(header));
    // A 32-bit big-endian word; in a PNG header the width sits at byte 16 and the height at byte
    // 20, so a 10 x 10 picture gives 400 bytes.
    auto word = [&](int at) {
        return (long(header[at]) << 24) | (long(header[at + 1]) << 16) | (long(header[at + 2]) << 8) | header[at + 3];
    };
    return word(16) * word(20) * 4;
}

// The screen's texture bytes (the loaders' counter) against the pixel bytes
// of the field's pictures, on a device that takes any size and on one that
// pads to powers of two, as older drivers do; none are left once the screen
// is gone.
class GameFieldMemoryTest : public GameDataTest {
protected:
    // The pixels are summed from field_resources.xml, then the loaders' counter is read before
    // loading, after one step and draw, and after release.
    void CheckMemory()
    {
        std::string text = testing_support::ReadFile("field_resources.xml");
        long pixels = 0;
        // Each search starts one past the last match; at + 6 skips the six characters of path=".
        for (std::size_t at = text.find("path=\""); at != std::string::npos; at = text.find("path=\"", at + 1)) {
            std::size_t end = text.find('"', at + 6);
            std::string path = text.substr(at + 6, end - at - 6);
            // Sound files are left out; they are not pictures.
            if (path.find(".wav") == std::string::npos) {
                pixels += PixelBytes(path);
            }
        }
        const int before = Render::NativeTextureLoader::GetCurrentLoaded();
        HardPointer<ControlContainer> screen = LoadFieldScreen();
        Step(*screen);
        BeginFrame();
        screen->Draw();
        EndFrame();
        // Only the bytes added since before the load count, so textures from set-up are not
        // charged to the screen.
        const int held = Render::NativeTextureLoader::GetCurrentLoaded() - before;
        std::printf("field screen (%s): %d texture bytes held, %ld pixel bytes of all its pictures (%.2fx)\n",
            _pow2Device ? "power-of-two device" : "any-size device", held, pixels,
            static_cast<double>(held) / static_cast<double>(pixels));
        EXPECT_GT(held, 0);
        // At most half again the pixels: 4,000,000 pixel bytes allow 6,000,000 texture bytes.
        EXPECT_LE(held, pixels * 3 / 2);
        screen = nullptr;
        MessageServer::DeliverPostedMessages();
        // Once the screen is gone and its messages delivered, the counter must be back where it
        // began.
        EXPECT_EQ(Render::NativeTextureLoader::GetCurrentLoaded(), before);
    }
};

TEST_F(GameFieldMemoryTest, TheScreensPicturesTakeTheirPixelsInVideoMemoryAndNoneOnceReleased)
{
    CheckMemory();
}

class GameFieldPow2MemoryTest : public GameFieldMemoryTest {
protected:
    // Set in the constructor, so the flag holds before SetUp runs.
    GameFieldPow2MemoryTest() { _pow2Device = true; }
};

TEST_F(GameFieldPow2MemoryTest, PaddedToPowersOfTwoThePicturesTakeAtMostHalfAgainTheirPixels)
{
    CheckMemory();
}

// The sample of the ctest run: every level, two seeds, won within its time.
TEST_F(GameFieldDataTest, TheHeadlessPlayerWinsEveryLevelWithinItsTime)
{
    // Eight levels with two seeds each make sixteen plays.
    for (const std::string& level : LevelIds()) {
        for (unsigned seed : {11u, 12u}) {
            PlayResult result = Play(level, seed);
            EXPECT_TRUE(result.won) << level << " seed " << seed << " after " << result.moves << " moves";
            // Level time must remain at the win.
            EXPECT_LT(result.playTime, static_cast<float>(result.levelTime)) << level;
            EXPECT_GT(result.levelMoney, 0) << level;
        }
    }
    EXPECT_EQ(Log(), "");
}

// The full run, a tool run (GAME_FIELD_FULL_RUN=1 tools/play_levels.sh):
// every level with twenty seeds, the time and money of each.
TEST_F(GameFieldDataTest, FullRunOfEveryLevelWithTwentySeeds)
{
    // Any value of the variable runs the test; without it the test is skipped.
    if (std::getenv("GAME_FIELD_FULL_RUN") == nullptr) {
        GTEST_SKIP() << "a tool run: set GAME_FIELD_FULL_RUN";
    }
    std::printf("level  won  time used (min / mean / max) of level time  money (min / mean / max)  moves (mean)\n");
    for (const std::string& level : LevelIds()) {
        int won = 0;
        // The minimum starts at 1e9 and fewest at 1 << 30, so the first play always replaces them.
        float least = 1e9f, most = 0.0f, total = 0.0f;
        int fewest = 1 << 30, richest = 0, money = 0, moves = 0, levelTime = 0;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            // Seeds 1001 to 1020, apart from the sample's 11 and 12.
            PlayResult result = Play(level, 1000 + seed);
            EXPECT_TRUE(result.won) << level << " seed " << seed;
            EXPECT_LT(result.playTime, static_cast<float>(result.levelTime)) << level << " seed " << seed;
            won += result.won ? 1 : 0;
            least = std::min(least, result.playTime);
            most = std::max(most, result.playTime);
            total += result.playTime;
            fewest = std::min(fewest, result.levelMoney);
            richest = std::max(richest, result.levelMoney);
            money += result.levelMoney;
            moves += result.moves;
            // All plays are of the same level, so the last play's level time stands for all
            // twenty.
            levelTime = result.levelTime;
        }
        // Means divide by all twenty plays, lost ones included.
        std::printf("%-5s  %2d/20  %5.1f / %5.1f / %5.1f s of %3d s  %4d / %6.1f / %4d  %5.1f\n", level.c_str(), won,
            least, total / 20.0f, most, levelTime, fewest, money / 20.0, richest, moves / 20.0);
    }
    EXPECT_EQ(Log(), "");
}

} // namespace
