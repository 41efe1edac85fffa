// The move search of the game field on a full 17 x 13 board, with moves and
// without any, the matching pass on resting boards and a move's matching,
// clearing and search, beside the bare draw of a full board's pictures (221 textured
// 36 x 36 quads straight through the render device) in the same run: the
// field frame's baseline. The move search runs once per board change; its
// time and the matching's are reported as shares of that baseline. A whole
// field frame (update and draw) in the middle of a cascade, and its update
// alone, stand beside the bare draw of the same quads with the same texture
// changes; both report the driver's draw calls per frame.

#include "Utilites/HostServices.h"
#include "Utilites/Random.h"
#include "app/ScriptMap.h"
#include "controls/ControlCoreClasses.h"
#include "controls/EffectLibrary.h"
#include "controls/ResourceSections.h"
#include "gamefield/GameFieldClasses.h"
#include "gamefield/RifGameFieldControl.h"
#include "platform/MessageBox.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

#include "GeneratedFont.h"
#include "HeadlessDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const int COLUMNS = 17;
const int ROWS = 13;
const int COLORS = 5;

// The fonts of the floating score and money texts.
const char* const FONTS[] = {"White_21", "Orange_21", "Green_34"};

std::string folder;
HardPointer<RifGameFieldControl> field;
HardPointer<RifGameFieldControl> cascadeField;
UsingPointer<Render::Texture> chip;

void WriteText(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::abort();
    }
}

// A sheet of 36 x 36 tiles, each its own shade.
void WriteSheet(const char* path, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int tile = (y / 36) * (width / 36 + 1) + x / 36;
            unsigned char* p = SharedPixelBuffer + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = static_cast<unsigned char>(3 * tile);
            p[1] = static_cast<unsigned char>(255 - 3 * tile);
            p[2] = static_cast<unsigned char>(x);
            p[3] = 255;
        }
    }
    if (!ImageLoader::WritePng(path, width, height)) {
        std::abort();
    }
}

// The sheets in the sizes of the game's own: the cell paints, glows, chips
// and bombs are pieces of two sheets, the frame and the locks sheets of
// their own, so that the field's draws meet the texture changes they meet
// in the game.
void WriteSheets()
{
    WriteSheet("pieces.png", 1012, 1022);
    WriteSheet("pieces_more.png", 1012, 226);
    WriteSheet("scope.png", 512, 256);
    WriteSheet("locks.png", 128, 256);
    WriteSheet("small.png", 64, 64);
}

std::string Partial(const std::string& base, int x, int y, int width, int height)
{
    return "kind=\"partial\" base=\"" + base + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
}

// Where the game's pieces sheet keeps the looks of chip kinds 0 .. 7 (72
// frames each).
const int CHIP_LOOK_X[] = {1, 507, 1, 507, 1, 507, 1, 507};
const int CHIP_LOOK_Y[] = {805, 805, 587, 587, 369, 369, 151, 151};

std::string Animation(const std::string& id, int frame, int count, const std::string& texture)
{
    return "<OneTextureAnimation id=\"" + id + "\" frameWidth=\"" + std::to_string(frame) + "\" frameHeight=\"" +
           std::to_string(frame) + "\" count=\"" + std::to_string(count) + "\"><texture " + texture +
           "/></OneTextureAnimation>";
}

std::string Resources()
{
    const std::string loading = "upload=\"refcount\" storage=\"disk-preload\"";
    std::string text = "<Resources><Fonts>";
    for (const char* font : FONTS) {
        text += std::string("<font name=\"") + font + "\" track=\"0\"/>";
    }
    text += "</Fonts><Textures " + loading + "><texture id=\"chip\" path=\"pieces.png\"/>"
            "<texture id=\"field_pieces\" path=\"pieces.png\"/><texture id=\"field_pieces_more\" "
            "path=\"pieces_more.png\"/><texture id=\"scope_sea\" path=\"scope.png\"/><texture id=\"locks\" "
            "path=\"locks.png\"/>";
    for (const char* id : {"left_arrow", "down_arrow", "right_arrow", "up_arrow", "lock_pieces", "timer_shine",
             "timer_bar", "editor_back", "editor_born", "tool"}) {
        text += std::string("<texture id=\"") + id + "\" path=\"small.png\"/>";
    }
    text += "</Textures><Textures>";
    const char* const paints[] = {"blue", "silver", "golden", "cell_glow", "silver_glow", "golden_glow"};
    for (int k = 0; k < 6; ++k) {
        text += std::string("<texture id=\"") + paints[k] + "\" " + Partial("field_pieces", 1 + 40 * k, 1, 38, 38) + "/>";
    }
    // The bare draw's chips: the first frame of each chip look.
    for (int kind = 0; kind < COLORS; ++kind) {
        text += "<texture id=\"chip" + std::to_string(kind) + "\" " +
                Partial("field_pieces", CHIP_LOOK_X[kind], CHIP_LOOK_Y[kind], 36, 36) + "/>";
    }
    text += "</Textures><Animations>";
    for (int kind = 0; kind < 8; ++kind) {
        text += Animation("chip_anim" + std::to_string(kind), 36, 72,
            Partial("field_pieces", CHIP_LOOK_X[kind], CHIP_LOOK_Y[kind], 504, 216));
    }
    text += Animation("fire_cracker_ani", 36, 32, Partial("field_pieces", 1, 41, 504, 108));
    text += Animation("black_bomb_ani", 36, 32, Partial("field_pieces", 507, 41, 504, 108));
    text += Animation("dynamit_ani", 36, 32, Partial("field_pieces_more", 1, 117, 504, 108));
    text += Animation("nuke_ani", 36, 32, Partial("field_pieces_more", 507, 117, 504, 108));
    text += Animation("lightning_ani", 36, 32, Partial("field_pieces_more", 1, 7, 504, 108));
    text += Animation("silver_piece_flare", 38, 16, Partial("field_pieces_more", 507, 1, 228, 114));
    text += Animation("golden_piece_flare", 38, 16, Partial("field_pieces_more", 737, 1, 228, 114));
    return text + "</Animations></Resources>";
}

void MakeFiles()
{
    char pattern[] = "/tmp/bench-gamefield-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made || ::chdir(made) != 0) {
        std::abort();
    }
    folder = made;
    Core::SetDataFolder(folder + "/");
    platform::SetMessageBoxesLogOnly(true);
    WriteText("Storage.xml", "<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>");
    WriteText("ini.xml", "<Ini/>");
    WriteText("GameplayCost.xml",
        "<GameplayCost><paintScores doubleLock=\"30\" lock=\"20\" clearMatch3=\"10\" clearMatch4=\"20\" "
        "clearMatch5=\"40\" clearMatch6=\"60\" clearMatch7=\"80\" fireCrackerClear=\"15\" blackBombClear=\"25\" "
        "multiplelExploids=\"50\" dynamitClear=\"35\" nukeClear=\"45\" lightningClear=\"55\" krugMoneyAddon=\"10\" "
        "silver=\"2\" golden=\"3\" pieceExploid=\"5\" lockExploid=\"7\" excellentTime=\"60\" terrificTime=\"40\" "
        "spectacularTime=\"20\"/></GameplayCost>");
    WriteText("ChipSets_sea.xml", "<ChipSets><set chips=\"01234\"/></ChipSets>");
    // The game's own field effects (the bombs' sparks and smoke, the new
    // bonus's sparkles, the level timer's bubbles) with their pictures.
    const std::string copy = "mkdir -p textures/Particles && cp '" GAME_SOURCE_FOLDER
                             "data/particles/field.xml' effects.xml && cp '" GAME_SOURCE_FOLDER
                             "data/textures/Particles/'*.png textures/Particles/";
    if (std::system(copy.c_str()) != 0) {
        std::abort();
    }
    std::string level = "<Levels><Level id=\"full\" time=\"60\"><Line>" + std::string(COLUMNS, 'A') + "</Line>";
    for (int row = 1; row < ROWS; ++row) {
        level += "<Line>" + std::string(COLUMNS, 'a') + "</Line>";
    }
    level += "</Level><Level id=\"cascade\" time=\"60\"><Line>" + std::string(COLUMNS, 'D') + "</Line>";
    for (int row = 1; row < ROWS; ++row) {
        level += "<Line>" + std::string(COLUMNS, 'd') + "</Line>";
    }
    WriteText("QvLevels.xml", level + "</Level></Levels>");
    WriteSheets();
    for (const char* font : FONTS) {
        generated_font::WriteGeneratedFont(folder + "/", font);
    }
}

const char* const FIELD =
    "<RifGameFieldControl><position x=\"400\" y=\"300\"/>"
    "<GameTimeCounter hideProcess=\"0.2\" minScale=\"0.5\"><layer textureId=\"timer_bar\" x=\"0\" y=\"0\"/>"
    "</GameTimeCounter><scopeParametr sea_x=\"8\" sea_y=\"6\"/>"
    "<FieldEditor backgroundTextureId=\"editor_back\" bornTextureId=\"editor_born\"><group stepX=\"0\" stepY=\"40\">"
    "<button textureId=\"tool\" value=\"0\"/></group></FieldEditor></RifGameFieldControl>";

std::string ReadLog()
{
    std::FILE* log = std::fopen((folder + "/log.htm").c_str(), "rb");
    std::string text;
    for (int c; log && (c = std::fgetc(log)) != EOF;) {
        text += static_cast<char>(c);
    }
    if (log) {
        std::fclose(log);
    }
    return text;
}

bool SetUpField()
{
    PermanentStorage::Load();
    // Set by the game's start-up: the floating texts' spaces ask for it.
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
    PermanentStorage::SetLocalString("currentgamebackground", "sea");
    RegisterControlCoreClasses();
    RegisterResourceSections();
    RegisterGameFieldClasses();
    HardPointer<XmlDocumentRead> resources = XmlDocumentRead::FromText("resources", Resources());
    ResourceManager::LoadResources(resources->GetRoot());
    EffectLibrary::LoadEffects("effects.xml");
    for (const char* id : {"BoomText", "MoneyPrefix", "MoneySuffix"}) {
        ResourceManager::AddString(id, "");
    }
    ScriptMap::CreateLuaState();
    ScriptMap::RunLuaString("function LevelTime(t) return t end function TimeBonusK(t) return 1 end "
                            "function ScoreBonusK(x) return 1 end");
    chip = ResourceManager::GetTexture("chip");
    Math::SeedRandom(7);
    HardPointer<XmlDocumentRead> element = XmlDocumentRead::FromText("field", FIELD);
    field = HardPointer<RifGameFieldControl>(new RifGameFieldControl(WeakPointer<Control>(), element->GetRoot()));
    std::string text = ReadLog();
    if (text.find("ERROR") != std::string::npos) {
        std::fprintf(stderr, "the field reported errors while it was built:\n%s\n", text.c_str());
    }
    return field->GetSizeX() == COLUMNS && field->GetSizeY() == ROWS;
}

void TearDownField()
{
    // A failed check or a missing effect in the frames measured costs a log
    // entry each time and is no part of the game's frame. (The messages to
    // the screens around the field, which the run has not, are left alone.)
    std::string text = ReadLog();
    if (text.find("Assertion failed") != std::string::npos || text.find(" not found!") != std::string::npos) {
        std::fprintf(stderr, "the field reported failed checks or missing effects:\n%s\n", text.c_str());
    }
    cascadeField = nullptr;
    field = nullptr;
    ScriptMap::CloseLuaState();
    chip = UsingPointer<Render::Texture>();
    ResourceManager::ReleaseAll();
    PermanentStorage::Shutdown();
    for (const char* file : {"Storage.xml", "Storage.xml.bak", "ini.xml", "GameplayCost.xml", "ChipSets_sea.xml",
             "QvLevels.xml", "effects.xml", "pieces.png", "pieces_more.png", "scope.png", "locks.png", "small.png",
             "log.htm"}) {
        std::remove(file);
    }
    for (const char* font : FONTS) {
        std::remove((std::string("fonts/") + font + ".png").c_str());
        std::remove((std::string("fonts/") + font + ".txt").c_str());
    }
    ::rmdir("fonts");
    if (std::system("rm -rf textures") != 0) {
        std::fprintf(stderr, "cannot remove the particle pictures\n");
    }
    ::rmdir(folder.c_str());
}

// Colour (x + 3y) mod 5: no two equal chips ever touch, before or after any
// swap, so no swap makes a run and every cell is tried with every neighbour.
void ColourWithoutMoves()
{
    for (int x = 0; x < COLUMNS; ++x) {
        for (int y = 0; y < ROWS; ++y) {
            field->GetCell(x, y)._color = (x + 3 * y) % COLORS;
            field->GetCell(x, y)._locks = 0;
        }
    }
}

// The search as it runs after every change of the board.
void MeasureHasMove(benchmark::State& state, bool hasMove)
{
    field->BoardChanged();
    if (field->HasMove() != hasMove) {
        state.SkipWithError(hasMove ? "the board has no move" : "the board has a move");
        return;
    }
    for (auto _ : state) {
        field->BoardChanged();
        benchmark::DoNotOptimize(field->HasMove());
    }
}

void BM_HasMoveWithMoves(benchmark::State& state)
{
    std::string name = "full";
    field->LoadLevel(name);
    MeasureHasMove(state, true);
}

void BM_HasMoveWithoutMoves(benchmark::State& state)
{
    ColourWithoutMoves();
    MeasureHasMove(state, false);
}

// Boards at rest: run-free colourings of the full board with a move, as the
// quiet reshuffle leaves them (what the board looks like whenever nothing
// moves), 1,000 of them made once.
struct Colours {
    int color[COLUMNS][ROWS];
};
std::vector<Colours> restBoards;

void Take(Colours& board)
{
    for (int x = 0; x < COLUMNS; ++x) {
        for (int y = 0; y < ROWS; ++y) {
            board.color[x][y] = field->GetCell(x, y)._color;
        }
    }
}

void Put(const Colours& board)
{
    for (int x = 0; x < COLUMNS; ++x) {
        for (int y = 0; y < ROWS; ++y) {
            GameFieldCell& cell = field->GetCell(x, y);
            cell._color = board.color[x][y];
            cell._locks = 0;
            cell._bonus = BONUS_NONE;
            cell._paint = 0;
        }
    }
    field->BoardChanged();
}

void MakeRestBoards()
{
    if (!restBoards.empty()) {
        return;
    }
    std::string name = "full";
    field->LoadLevel(name);
    restBoards.resize(1000);
    for (Colours& board : restBoards) {
        field->Reshuffle(false, true);
        Take(board);
    }
}

// The matching pass as it runs every time a mover finishes: on a resting
// board it finds no group.
void BM_ProcessMatchesAtRest(benchmark::State& state)
{
    MakeRestBoards();
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Put(restBoards[next]);
        next = (next + 1) % restBoards.size();
        state.ResumeTiming();
        if (field->ProcessMatches()) {
            state.SkipWithError("a resting board held a run");
            return;
        }
    }
}

// One move of the player without its animation: the swap, the matching
// pass that scores and clears the groups, and the move search on the board
// that is left.
void BM_MatchClearAndSearchPerMove(benchmark::State& state)
{
    MakeRestBoards();
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Put(restBoards[next]);
        next = (next + 1) % restBoards.size();
        benchmark::DoNotOptimize(field->HasMove());
        std::vector<Point> move = field->GetHelpCoord();
        field->BoardChanged();
        state.ResumeTiming();
        field->SwapCells(move[0].x, move[0].y, move[1].x, move[1].y);
        benchmark::DoNotOptimize(field->ProcessMatches());
        benchmark::DoNotOptimize(field->HasMove());
    }
}

// The driver's draw calls a measured frame took, beside the timing: the
// batching of the device is judged by it.
void CountDrawCalls(benchmark::State& state, long long before)
{
    const long long calls = Render::device.GetDevice()->GetStats().drawCalls - before;
    state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(calls) / state.iterations());
}

// One frame of the board's pictures: every piece one textured quad.
void BM_BareQuadDraw(benchmark::State& state)
{
    for (auto _ : state) {
        Render::device.BeginScene();
        Render::device.Begin2D();
        for (int x = 0; x < COLUMNS; ++x) {
            for (int y = 0; y < ROWS; ++y) {
                chip->DrawRect(Rect(100 + 38 * x + 1, 50 + 38 * y + 1, 36, 36), 0.0f, 1.0f, 0.0f, 1.0f);
            }
        }
        Render::device.End2D();
        Render::device.EndScene();
        Render::device.GetDevice()->Finish();
    }
    state.SetItemsProcessed(state.iterations() * COLUMNS * ROWS);
}

// The quads of a full board's frame straight through the render device, in
// the field's order and with its texture changes: the cell backgrounds, the
// pieces (neighbours mostly of different chip pictures) and the frame tiles
// along the edge.
void BM_BareFieldQuads(benchmark::State& state)
{
    const int edgeTiles = 2 * (COLUMNS + ROWS) + 4;
    UsingPointer<Render::Texture> paint = ResourceManager::GetTexture("silver");
    UsingPointer<Render::Texture> frame = ResourceManager::GetTexture("scope_sea");
    std::vector<UsingPointer<Render::Texture>> chips;
    for (int kind = 0; kind < COLORS; ++kind) {
        chips.push_back(ResourceManager::GetTexture("chip" + std::to_string(kind)));
    }
    const long long calls = Render::device.GetDevice()->GetStats().drawCalls;
    for (auto _ : state) {
        Render::device.BeginScene();
        Render::device.Begin2D();
        for (int tile = 0; tile < edgeTiles; ++tile) {
            frame->DrawRect(Rect(81 + 19 * tile % 700, 31, 38, 38), 0.0f, 1.0f, 0.0f, 1.0f);
        }
        for (int x = 0; x < COLUMNS; ++x) {
            for (int y = 0; y < ROWS; ++y) {
                paint->DrawRect(Rect(100 + 38 * x, 50 + 38 * y, 38, 38), 0.0f, 1.0f, 0.0f, 1.0f);
            }
        }
        for (int x = 0; x < COLUMNS; ++x) {
            for (int y = 0; y < ROWS; ++y) {
                chips[(x + 3 * y) % COLORS]->DrawRect(Rect(100 + 38 * x + 1, 50 + 38 * y + 1, 36, 36), 0.0f, 1.0f,
                    0.0f, 1.0f);
            }
        }
        Render::device.End2D();
        Render::device.EndScene();
        Render::device.GetDevice()->Finish();
    }
    state.SetItemsProcessed(state.iterations() * (2 * COLUMNS * ROWS + edgeTiles));
    CountDrawCalls(state, calls);
}

// A full board kept in a cascade: whenever it comes to rest (outside the
// timing) three columns are cleared and a bomb goes off, so every measured
// frame has falling pieces, refills, matches and the effects of the
// clearing to run. Every cell stays silver: the level never ends, and the
// relaxed mode keeps its timer still.

void StartCascadeField()
{
    if (cascadeField) {
        return;
    }
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    HardPointer<XmlDocumentRead> element = XmlDocumentRead::FromText("field", FIELD);
    cascadeField = HardPointer<RifGameFieldControl>(new RifGameFieldControl(WeakPointer<Control>(), element->GetRoot()));
    std::string name = "cascade";
    cascadeField->LoadLevel(name);
    cascadeField->FinishStartSequence();
    cascadeField->EndTimerRising();
}

bool IsResting(const RifGameFieldControl& board)
{
    for (int x = 0; x < COLUMNS; ++x) {
        for (int y = 0; y < ROWS; ++y) {
            WeakPointer<RifPiece> piece = board.GetPiece(x, y);
            if (piece != NULL && piece->HasMover()) {
                return false;
            }
        }
    }
    return board.GetExplosions().empty();
}

void KeepCascading(benchmark::State& state)
{
    if (!IsResting(*cascadeField)) {
        return;
    }
    state.PauseTiming();
    int first = Math::random(0, COLUMNS - 3);
    for (int x = first; x < first + 3; ++x) {
        for (int y = 0; y < ROWS; ++y) {
            cascadeField->AcceptMessage("Clear cell " + std::to_string(x) + "," + std::to_string(y));
        }
    }
    int bombX = (first + 8) % COLUMNS;
    GameFieldCell& bomb = cascadeField->GetCell(bombX, ROWS / 2);
    if (bomb.HasPiece()) {
        cascadeField->Detonate(bombX, ROWS / 2, BONUS_BLACK_BOMB, RifGameFieldControl::NO_TARGET_COLOR);
    }
    for (int x = 0; x < COLUMNS; ++x) {
        for (int y = 0; y < ROWS; ++y) {
            cascadeField->RepaintCell(x, y, PAINT_SILVER);
        }
    }
    state.ResumeTiming();
}

void FieldFrame(benchmark::State& state, bool draw)
{
    StartCascadeField();
    const long long calls = Render::device.GetDevice()->GetStats().drawCalls;
    for (auto _ : state) {
        KeepCascading(state);
        cascadeField->Update(1.0f / 60.0f);
        if (draw) {
            Render::device.BeginScene();
            Render::device.Begin2D();
            cascadeField->Draw();
            Render::device.End2D();
            Render::device.EndScene();
            Render::device.GetDevice()->Finish();
        }
    }
    if (draw) {
        CountDrawCalls(state, calls);
    }
}

void BM_FieldFrameMidCascade(benchmark::State& state) { FieldFrame(state, true); }
void BM_FieldUpdateMidCascade(benchmark::State& state) { FieldFrame(state, false); }

BENCHMARK(BM_BareQuadDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFieldQuads)->Unit(benchmark::kMicrosecond);
// A fixed number of frames: the cascade then runs the same course in every
// run (its clearings draw from the seeded generator), so that runs compare.
const int CASCADE_FRAMES = 600;
BENCHMARK(BM_FieldFrameMidCascade)->Unit(benchmark::kMicrosecond)->Iterations(CASCADE_FRAMES);
BENCHMARK(BM_FieldUpdateMidCascade)->Unit(benchmark::kMicrosecond)->Iterations(CASCADE_FRAMES);
BENCHMARK(BM_HasMoveWithMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HasMoveWithoutMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessMatchesAtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchClearAndSearchPerMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    MakeFiles();
    return bench::RunOnHeadlessDevice(argc, argv, "the field", SetUpField, TearDownField);
}
