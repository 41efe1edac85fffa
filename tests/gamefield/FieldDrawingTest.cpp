// The field's picture read back from the headless device: a frame sheet whose
// tiles carry distinct colours, paints of their own colours, the selection's
// light, the growing board, the timer and the result darkening.
#include "FieldTestSupport.h"

#include "RecordingAudioDevice.h"

#include "controls/SoundSystem.h"
#include "controls/InputEvents.h"
#include "gamefield/GameTimeCounter.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

using namespace field_test;
using texture_test::BLACK_RGB;
using texture_test::Rgb;
using texture_test::WHITE_RGB;

namespace {

// The colour of the "silver" texture; Board gives every cell paint 1, which draws this texture as
// the cell's background.
const Rgb SILVER{0, 0, 200};

// Tile (tx, ty) of the frame sheet: (30 tx + 20, 40 ty + 20, 77).
Rgb TileColour(int tx, int ty) { return Rgb{30 * tx + 20, 40 * ty + 20, 77}; }

// A picture of one colour; the pixel count is multiplied as size_t, not int.
resource_test::Picture Filled(int width, int height, resource_test::Rgba colour)
{
    resource_test::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return picture;
}

// Seven columns and five rows of tiles in the upper 256 texels; the left
// half of tile (5, 1) is transparent, so that a tile under it shows.
resource_test::Picture FrameSheet()
{
    // 266 is seven tiles of 38; tile (tx, ty) sits at (38 tx, 38 ty), and everything outside the
    // tiles, down to row 255, stays transparent.
    resource_test::Picture sheet = Filled(266, 256, resource_test::Rgba{0, 0, 0, 0});
    for (int tx = 0; tx < 7; ++tx) {
        for (int ty = 0; ty < 5; ++ty) {
            Rgb c = TileColour(tx, ty);
            for (int x = 0; x < 38; ++x) {
                for (int y = 0; y < 38; ++y) {
                    // Only the left 19 columns of tile (5, 1) get alpha 0; their colour is still
                    // written.
                    bool hole = tx == 5 && ty == 1 && x < 19;
                    sheet.At(38 * tx + x, 38 * ty + y) = resource_test::Rgba{static_cast<std::uint8_t>(c.r),
                        static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b),
                        static_cast<std::uint8_t>(hole ? 0 : 255)};
                }
            }
        }
    }
    return sheet;
}

class FieldDrawingTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        // Each test starts with the silver paint and the frame sheet loaded under the ids the
        // field draws with.
        UseTexture("silver", Filled(8, 8, resource_test::Rgba{0, 0, 200, 255}));
        UseTexture("scope_sea", FrameSheet());
        PermanentStorage::SetLocalBool("first_hint", true);
    }

    void UseTexture(const std::string& id, const resource_test::Picture& picture)
    {
        // The old texture is removed first so that a second load under the same id takes the new
        // picture; point filtering keeps every texel's exact colour at the pixels read back.
        ResourceManager::RemoveTexture(id);
        WritePng(id + ".png", picture);
        resource_test::ResourceTest::Load("<Resources><Textures><texture id=\"" + id + "\" path=\"" + id +
             ".png\" upload=\"refcount\" storage=\"disk-preload\" filter=\"point\"/></Textures></Resources>");
    }

    // The field of the board, every cell silver, its start played through.
    HardPointer<RifGameFieldControl> Board(const std::vector<std::string>& rows)
    {
        std::vector<std::string> paints;
        for (const std::string& row : rows) {
            // A paint row of '1's gives every cell paint 1, silver.
            paints.push_back(std::string(row.size(), '1'));
        }
        HardPointer<RifGameFieldControl> field = MakeBoard(rows, paints);
        // The start sequence is played through so that the frames drawn later do not catch the
        // appear wave.
        EXPECT_TRUE(field->FinishStartSequence()) << testing_support::ReadLog();
        return field;
    }

    // One frame over a screen filled with the colour, blended as the game
    // draws.
    void DrawOver(RifGameFieldControl& field, const Color& background = Color(0, 0, 0))
    {
        BeginFrame();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
        // The background is drawn without a texture, the previous texture is bound again, and the
        // field then draws over it with ordinary alpha blending.
        Render::device.PushColor(background);
        Render::device.UnbindTexture();
        Render::device.DrawRect(0, 0, 800, 600);
        Render::device.RebindCurrentTexture();
        Render::device.PopColor();
        field.Draw();
        EndFrame();
    }

    // The lower-left corner of a cell on the screen.
    Point CellCorner(const RifGameFieldControl& field, int x, int y) const
    {
        // Board rows count from the top while screen y grows upwards, so row y's lower edge lies
        // 38 * (sizeY - 1 - y) above the board's corner; on a two-row board row 0 starts 38 units
        // up.
        Point screen = field.GetScreenPos();
        return Point(screen.x + 38 * x, screen.y + 38 * (field.GetSizeY() - 1 - y));
    }
};

bool Near(const Rgb& a, const Rgb& b, int tolerance = 2)
{
    // Blended colours can round off by a unit or two, so each channel is compared within a
    // tolerance.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(FieldDrawingTest, ABoardOfOneCellHasItsFourCornerTiles)
{
    HardPointer<RifGameFieldControl> field = Board({"a"});
    DrawOver(*field);
    // p is the lower-left corner of the only cell; its upper corners lie 38 units higher, so +48
    // is 10 units above them.
    Point p = CellCorner(*field, 0, 0);
    // Each tile is centred on its corner; the cell covers the inner quarter.
    EXPECT_EQ(PixelAt(p.x - 10, p.y + 48), TileColour(1, 1)) << "upper left";
    EXPECT_EQ(PixelAt(p.x + 48, p.y + 48), TileColour(3, 1)) << "upper right";
    EXPECT_EQ(PixelAt(p.x - 10, p.y - 10), TileColour(1, 3)) << "lower left, the tall tile's upper row";
    EXPECT_EQ(PixelAt(p.x - 10, p.y - 48), TileColour(1, 4)) << "its lower row, 57 units below the corner";
    EXPECT_EQ(PixelAt(p.x - 10, p.y - 60), BLACK_RGB);
    EXPECT_EQ(PixelAt(p.x + 48, p.y - 48), TileColour(3, 4)) << "lower right";
    EXPECT_EQ(PixelAt(p.x, p.y + 19), SILVER) << "the cell's background";

    int tx = 0;
    int ty = 0;
    // GetCornerTile takes a corner's indices, returns its kind and writes its tile into tx and ty;
    // tx and ty are reused, so only the second call's tile is checked.
    EXPECT_EQ(field->GetCornerTile(0, 0, tx, ty), 1);
    EXPECT_EQ(field->GetCornerTile(1, 1, tx, ty), 4);
    EXPECT_EQ(Point(tx, ty), Point(3, 3));
}

TEST_F(FieldDrawingTest, CellsTouchingAtACornerDrawTwoTilesThere)
{
    HardPointer<RifGameFieldControl> field = Board({"a.", ".a"});
    DrawOver(*field);
    // Corner (1, 1): the upper-left and lower-right cells exist.
    Point k = CellCorner(*field, 1, 1);
    // Raised by 38 to the upper-left corner of cell (1, 1), the corner it shares with cell (0, 0).
    k.y += 38;
    // Two tiles are drawn here, (6, 0) first and (5, 1) over it; the transparent left half of (5,
    // 1) lets (6, 0) show 10 units to the left.
    EXPECT_EQ(PixelAt(k.x + 10, k.y + 10), TileColour(5, 1)) << "the second tile on top";
    EXPECT_EQ(PixelAt(k.x - 10, k.y - 10), TileColour(6, 0)) << "the first through the second's hole";

    struct Case {
        std::vector<std::string> rows;
        int i, j, kind, tx, ty;
    };
    // Each 2 by 2 board checks its centre corner (1, 1): three cells give kind 1 with a tile set
    // by which cell is missing, two cells on a diagonal give kind 2, and two cells along one edge
    // give kind 1 with an edge tile.
    const Case cases[] = {
        {{"aa", "a."}, 1, 1, 1, 5, 0},
        {{"aa", ".a"}, 1, 1, 1, 6, 0},
        {{"a.", "aa"}, 1, 1, 1, 5, 1},
        {{".a", "aa"}, 1, 1, 1, 6, 1},
        {{".a", "a."}, 1, 1, 2, 5, 0},
        {{"aa", ".."}, 1, 1, 1, 2, 3},
        {{"a.", "a."}, 1, 1, 1, 3, 2},
    };
    for (const Case& c : cases) {
        HardPointer<RifGameFieldControl> board = MakeBoard(c.rows);
        // Both outputs start at -1, so a call that writes nothing cannot match an expected tile.
        int tx = -1;
        int ty = -1;
        EXPECT_EQ(board->GetCornerTile(c.i, c.j, tx, ty), c.kind) << c.rows[0] << "/" << c.rows[1];
        EXPECT_EQ(Point(tx, ty), Point(c.tx, c.ty)) << c.rows[0] << "/" << c.rows[1];
    }
}

TEST_F(FieldDrawingTest, TheSelectedCellIsLitButNotDuringASwap)
{
    HardPointer<RifGameFieldControl> field = Board({"abcab", "bcabc"});
    Point p = CellCorner(*field, 1, 0);
    ASSERT_TRUE(field->SelectCell(1, 0));
    DrawOver(*field);
    // 0.6 of the paint's colour and 0.4 of white.
    EXPECT_TRUE(Near(PixelAt(p.x, p.y + 19), Rgb{102, 102, 222})) << PixelAt(p.x, p.y + 19);
    EXPECT_EQ(PixelAt(p.x + 38, p.y + 19), SILVER) << "the neighbour is not lit";
    // Starting the swap puts both cells into the selection, and while it runs neither is lit.
    field->StartSwap(2, 0);
    ASSERT_EQ(field->GetSelection().size(), 2u);
    DrawOver(*field);
    EXPECT_EQ(PixelAt(p.x, p.y + 19), SILVER);
}

TEST_F(FieldDrawingTest, EveryCellShowsTheTextureOfItsOwnPaint)
{
    // Paints 0 and 2 get textures of their own colours so that each cell's paint can be told
    // apart.
    UseTexture("blue", Filled(8, 8, resource_test::Rgba{0, 180, 0, 255}));
    UseTexture("golden", Filled(8, 8, resource_test::Rgba{210, 160, 0, 255}));
    HardPointer<RifGameFieldControl> field = MakeBoard({"abcab", "bcabc"}, {"01201", "12012"});
    ASSERT_TRUE(field->FinishStartSequence()) << testing_support::ReadLog();
    DrawOver(*field);
    // Indexed by paint value, 0 to 2; the ASSERT below checks the range before indexing.
    const Rgb paints[] = {Rgb{0, 180, 0}, SILVER, Rgb{210, 160, 0}};
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 2; ++y) {
            int paint = field->GetCell(x, y)._paint;
            ASSERT_TRUE(paint >= PAINT_BLUE && paint <= PAINT_GOLDEN);
            // The cell's left edge: the piece leaves it uncovered.
            Point p = CellCorner(*field, x, y);
            EXPECT_EQ(PixelAt(p.x, p.y + 19), paints[paint]) << "cell " << x << "," << y;
        }
    }
}

TEST_F(FieldDrawingTest, LocksDrawTheirTileOfTheLockSheetOverThePiece)
{
    // Tiles of the top row: 1 red, 2 green; the rest of the sheet is blue.
    resource_test::Picture sheet = Filled(114, 256, resource_test::Rgba{0, 0, 255, 255});
    // In the top 38 rows, columns 38 to 75 are lock tile 1 and columns 76 to 113 are tile 2.
    for (int x = 38; x < 114; ++x) {
        for (int y = 0; y < 38; ++y) {
            sheet.At(x, y) = x < 76 ? resource_test::Rgba{200, 0, 0, 255} : resource_test::Rgba{0, 200, 0, 255};
        }
    }
    UseTexture("locks", sheet);
    // The upper-case 'A' cells start with one lock; (1, 1) is raised to two, so it takes tile 2.
    HardPointer<RifGameFieldControl> field = Board({"Abc", "bAa"});
    field->GetCell(1, 1)._locks = 2;
    DrawOver(*field);
    Point single = CellCorner(*field, 0, 0);
    Point twice = CellCorner(*field, 1, 1);
    EXPECT_EQ(PixelAt(single.x + 19, single.y + 19), (Rgb{200, 0, 0}));
    EXPECT_EQ(PixelAt(twice.x + 19, twice.y + 19), (Rgb{0, 200, 0}));
    EXPECT_FALSE(PixelAt(single.x + 38 + 19, single.y + 19) == (Rgb{200, 0, 0})) << "no lock, no tile";
}

TEST_F(FieldDrawingTest, AGrowingCellDrawsItsBackgroundLargerAndFainter)
{
    // With a fully transparent frame sheet, only the cell backgrounds show.
    UseTexture("scope_sea", Filled(266, 256, resource_test::Rgba{0, 0, 0, 0}));
    HardPointer<RifGameFieldControl> field = MakeBoard({"a"}, {"1"});
    // 15 ms steps, at most 1000 of them, until the appear flare is on and the cell's state has
    // reached 0.5.
    for (int frame = 0; frame < 1000 && !(field->IsAppearFlaring() && field->GetAppearState(0, 0) >= 0.499f); ++frame) {
        field->Update(0.015f);
    }
    ASSERT_TRUE(field->IsAppearFlaring());
    ASSERT_NEAR(field->GetAppearState(0, 0), 0.5f, 0.002f);
    DrawOver(*field);
    Point p = CellCorner(*field, 0, 0);
    // 1.4 times 38 units around the centre reaches 7.6 units beyond each edge.
    Rgb half{0, 0, 100};
    // At state 0.5 the background is drawn at half alpha, so silver's 200 falls to 100 over black;
    // 5 units beyond an edge lies inside the 7.6, while 9 units lies outside.
    EXPECT_TRUE(Near(PixelAt(p.x + 19, p.y + 38 + 5), half)) << PixelAt(p.x + 19, p.y + 38 + 5);
    EXPECT_TRUE(Near(PixelAt(p.x - 5, p.y + 19), half)) << PixelAt(p.x - 5, p.y + 19);
    EXPECT_EQ(PixelAt(p.x + 19, p.y + 38 + 9), BLACK_RGB);
    EXPECT_EQ(PixelAt(p.x - 9, p.y + 19), BLACK_RGB);
}

TEST_F(FieldDrawingTest, TheTimerIsNotDrawnInTheRelaxedMode)
{
    HardPointer<RifGameFieldControl> field = Board({"abc"});
    // After this message the first frame shows the timer's white bar; the only change before the
    // second frame is the relaxed mode in local storage.
    field->AcceptMessage("Set timer 1");
    // The timer's own place on the screen, whatever the board's size.
    const Point timer(700, 100);
    DrawOver(*field);
    EXPECT_EQ(PixelAt(timer.x + 5, timer.y + 20), WHITE_RGB) << "the timer's bar";
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    DrawOver(*field);
    EXPECT_EQ(PixelAt(timer.x + 5, timer.y + 20), BLACK_RGB);
}

TEST_F(FieldDrawingTest, TheResultDarkeningStopsAtAQuarter)
{
    // The three recorders are made before the result sequence starts and live through the whole
    // test.
    HardPointer<Recorder> hurryUp(new Recorder("FieldHurryUpScreen"));
    HardPointer<Recorder> statistics(new Recorder("Statistics modal dialog"));
    HardPointer<Recorder> result(new Recorder("RifFieldStatistic"));
    HardPointer<RifGameFieldControl> field = Board({"abcab", "bcabc"});
    PermanentStorage::SetGlobalBool("temp:dev", true);
    // In developer mode the key 'T', passed as a KeyDownEvent through OnMouseMove, starts the
    // result sequence; developer mode is switched off straight after.
    field->OnMouseMove(HardPointer<MouseMoveEvent>(new KeyDownEvent(0, 0, false, 'T')));
    PermanentStorage::SetGlobalBool("temp:dev", false);
    for (int frame = 0; frame < 100 && !field->HasResultTimer(); ++frame) {
        field->Update(0.1f);
    }
    ASSERT_TRUE(field->HasResultTimer());
    const Color grey(200, 200, 200);
    // 0.1 s plus half of 1.9 s puts the darkening halfway through its flare.
    field->Update(0.1f + 1.9f / 2.0f);
    // Black at alpha 32 over grey 200 leaves 200 * (255 - 32) / 255 = 174.9, about 175.
    DrawOver(*field, grey);
    // Half the flare: the alpha byte 32.
    EXPECT_TRUE(Near(PixelAt(20, 580), Rgb{175, 175, 175})) << PixelAt(20, 580);
    // Thirty more steps of 0.1 s are well past the flare; the darkening must stop at 64, and 200 *
    // 191 / 255 = 149.8 rounds to 150.
    for (int frame = 0; frame < 30; ++frame) {
        field->Update(0.1f);
        DrawOver(*field, grey);
    }
    // 64 of 255: three quarters of the grey stay.
    EXPECT_TRUE(Near(PixelAt(20, 580), Rgb{150, 150, 150}, 1)) << PixelAt(20, 580);
}

TEST_F(FieldDrawingTest, TheMoveHelpSoundsOnceWhenItFirstShows)
{
    // The recording device logs the sound system's calls into record, where CountCalls counts the
    // plays of the sample.
    auto record = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(record, 24, Sound::SoundSystemImpl::TRACK_CHANNELS));
    sound.LoadSample("show_help", "show_help.wav", 10);
    {
        // A board of the level file's own colours: the level's move search
        // has found the move to show.
        WriteLevels("<Level id=\"help\" time=\"60\"><Line>DDDDD</Line><Line>ddddd</Line><Line>ddddd</Line></Level>");
        // The field lives only in this block, so it is destroyed before the sound system shuts
        // down.
        HardPointer<RifGameFieldControl> field = MakeField();
        EXPECT_TRUE(field->FinishStartSequence());
        EXPECT_TRUE(field->HasMovesCached());
        DrawOver(*field);
        EXPECT_EQ(record->CountCalls("Play sound/show_help.wav"), 0);
        // 0.05 s steps, for at most 10 s, until the help idle time passes 9.3 s.
        for (int frame = 0; frame < 200 && field->GetHelpIdleTime() < 9.3f; ++frame) {
            field->Update(0.05f);
        }
        // The sound comes from drawing: three frames drawn after the help shows must still give
        // just one play.
        for (int frame = 0; frame < 3; ++frame) {
            DrawOver(*field);
        }
        EXPECT_EQ(record->CountCalls("Play sound/show_help.wav"), 1);
    }
    sound.Shutdown();
}

} // namespace
