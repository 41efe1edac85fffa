/*
 * Sets up a headless game field for tests and gives the tests ways to inspect and drive it. SetUp
 * copies the fixture files into the test folder, writes generated PNGs, and builds the resource
 * XML from them. It also loads the effects and defines fixed Lua level-time functions, then seeds
 * the random generator. The free helpers read the board: OracleMoves finds moves by brute force,
 * Picture renders the board as text, and EffectNames maps running effects back to fixture names.
 * MakeBoard writes a level whose letters carry paint and locks, builds the field, and hands it to
 * Arrange, which places the drawn pieces directly. StepPieces and SettleFully advance piece movers
 * frame by frame. RecordSounds must run before PlayedSamples, CountPlayed or CountSounding can
 * report anything.
 */
#include "FieldTestSupport.h"

#include "Utilites/Int.h"
#include "Utilites/Random.h"
#include "app/ScriptMap.h"
#include "controls/ControlCoreClasses.h"
#include "controls/EffectClasses.h"
#include "controls/EffectLibrary.h"
#include "controls/SoundSystem.h"
#include "controls/MessageServer.h"
#include "controls/ResourceSections.h"
#include "gamefield/GameFieldClasses.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "platform/MessageBox.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace field_test {

namespace {

// SetUp copies each of these from the test data folder under the same name; MakeBoard later
// overwrites "QvLevels.xml" and "ChipSets_sea.xml".
const char* const FIXTURES[] = {"ini.xml", "GameplayCost.xml", "ChipSets_sea.xml", "QvLevels.xml", "field.xml",
    "FieldEffects.xml"};

// The particle effects of "FieldEffects.xml".
const char* const FIELD_EFFECTS[] = {"BrimoraStartLevel", "NoMovesReshuffle", "CreateBonusEffect", "ChipRemoverBomb",
    "FireCrackerEffect", "BlackBombEffect", "DynamitEffect", "TerrificFallEffect", "NukeEffect",
    "SpectacularFallEffect"};

// Every sample the field and its effects play.
const char* const FIELD_SAMPLES[] = {"level_start", "timer_rising", "field_appear", "item_success", "create_bonus",
    "item_fall", "time_is_out", "time_out", "field_hide", "match", "lock_destroy", "clear_gold", "last_gold1",
    "last_gold2", "bomb1", "bomb2", "bomb3", "bomb4", "lightning", "lighting_run", "item_exploid", "item_lighting",
    "no_more_moves", "resuffle", "hint_show", "item_wrong", "item_move", "time_shine"};
// PlayedSamples strips this folder and the extension from recorded "Play" calls, and CountSounding
// compares channel paths against folder + name + extension, so both must match how the sound
// system names its chunks.
const char* const SOUND_FOLDER = "sound/";
const char* const SOUND_EXTENSION = ".wav";
// Nothing ends on the recording device: enough channels and starts for a
// whole game.
const int RECORDED_CHANNELS = 4000;

// LoadFieldResources maps every one of these ids to "tile.png".
const char* const TEXTURE_IDS[] = {"locks", "cell_glow", "silver", "golden", "blue", "scope_sea", "left_arrow",
    "down_arrow", "right_arrow", "up_arrow", "lock_pieces", "silver_glow", "golden_glow", "timer_shine",
    "editor_born", "tool_plain", "tool_save", "scope_decor_sea", "scope_decor_coral"};

// Each id becomes a 72-frame animation on "chips.png", built the same way as the chip kinds'
// animations.
const char* const ANIMATION_IDS[] = {"fire_cracker_ani", "black_bomb_ani", "dynamit_ani", "nuke_ani", "lightning_ani",
    "silver_piece_flare", "golden_piece_flare"};

// Spliced verbatim into the Textures element and into each animation's texture element.
const char* const LOADING = "upload=\"refcount\" storage=\"disk-preload\" filter=\"point\"";

// 72 frames of 8 x 8 in rows of 12: frame i is the colour (3 i, 255 - 3 i, 40).
image_test_files::Picture ChipSheet()
{
    // The sheet is 12 frames wide and 72 / 12 = 6 frames tall, hence 96 x 48. For example, frame
    // 13 lands at left 8, top 8, with colour (39, 216, 40). Frame 71 gives 213 and 42, so no
    // channel wraps past 255.
    image_test_files::Picture sheet;
    sheet.width = 96;
    sheet.height = 48;
    sheet.pixels.resize(96 * 48);
    for (int frame = 0; frame < 72; ++frame) {
        int left = (frame % 12) * 8;
        int top = (frame / 12) * 8;
        image_test_files::Rgba colour{static_cast<std::uint8_t>(3 * frame), static_cast<std::uint8_t>(255 - 3 * frame),
                                      40, 255};
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                sheet.At(left + x, top + y) = colour;
            }
        }
    }
    return sheet;
}

image_test_files::Picture Plain(int width, int height)
{
    image_test_files::Picture picture;
    picture.width = width;
    picture.height = height;
    // The pixel count is computed in size_t so that the product width * height is not formed in
    // int.
    picture.pixels.assign(static_cast<std::size_t>(width) * height, image_test_files::Rgba{255, 255, 255, 255});
    return picture;
}

bool IsChipAt(const RifGameFieldControl& field, int x, int y)
{
    // IsCell is tested first, so GetCell is never reached for a position off the board.
    return field.IsCell(x, y) && field.GetCell(x, y).IsChip();
}

// The run of the colour through (x, y) along one axis, counted afresh.
int RunThrough(const RifGameFieldControl& field, int x, int y, int dx, int dy)
{
    // Counts only by equal _color, walking both ways until the board edge or another colour. For
    // example, if the two cells left of (x, y) share its colour and the cell beyond them differs,
    // a horizontal call returns 1 + 2 = 3.
    int color = field.GetCell(x, y)._color;
    int length = 1;
    for (int i = 1; field.IsCell(x + i * dx, y + i * dy) && field.GetCell(x + i * dx, y + i * dy)._color == color; ++i) {
        ++length;
    }
    for (int i = 1; field.IsCell(x - i * dx, y - i * dy) && field.GetCell(x - i * dx, y - i * dy)._color == color; ++i) {
        ++length;
    }
    return length;
}

bool RunAt(const RifGameFieldControl& field, int x, int y)
{
    // A run means at least three in a line through the cell, horizontally or vertically.
    return RunThrough(field, x, y, 1, 0) >= 3 || RunThrough(field, x, y, 0, 1) >= 3;
}

} // namespace

Move MakeMove(const Point& a, const Point& b)
{
    std::pair<int, int> first(a.x, a.y);
    std::pair<int, int> second(b.x, b.y);
    // Orders the ends lexicographically by (column, row), so a swap named from either end gives
    // the same Move. For example, (2, 1) with (1, 1) becomes ((1, 1), (2, 1)).
    return first < second ? Move(first, second) : Move(second, first);
}

// Only the right and lower neighbours are tried, so each adjacent pair is visited once. The field
// is taken non-const because colours are swapped in place and then swapped back; bonuses and
// pieces are not touched.
std::set<Move> OracleMoves(RifGameFieldControl& field)
{
    std::set<Move> moves;
    for (int x = 0; x < field.GetSizeX(); ++x) {
        for (int y = 0; y < field.GetSizeY(); ++y) {
            for (const Point& step : {Point(1, 0), Point(0, 1)}) {
                int nx = x + step.x;
                int ny = y + step.y;
                if (!IsChipAt(field, x, y) || !IsChipAt(field, nx, ny)) {
                    continue;
                }
                GameFieldCell& a = field.GetCell(x, y);
                GameFieldCell& b = field.GetCell(nx, ny);
                // Locked cells cannot be swapped, and swapping two equal colours would change
                // nothing.
                if (a._locks != 0 || b._locks != 0 || a._color == b._color) {
                    continue;
                }
                std::swap(a._color, b._color);
                if (RunAt(field, x, y) || RunAt(field, nx, ny)) {
                    moves.insert(MakeMove(Point(x, y), Point(nx, ny)));
                }
                std::swap(a._color, b._color);
            }
        }
    }
    return moves;
}

std::vector<std::string> EffectNames(const EffectList& list)
{
    std::vector<std::string> names;
    for (const ParticleEffect* effect : list.GetEffects()) {
        std::string name;
        for (const char* candidate : FIELD_EFFECTS) {
            const ParticleEffect& known = EffectLibrary::FindEffect(candidate);
            // Identifies an effect by its first particle system's settings. The loop does not stop
            // at a match, so a later match in FIELD_EFFECTS overrides an earlier one. An effect
            // without systems keeps the name "".
            if (!effect->GetSystems().empty() && effect->GetSystems()[0].HasSameSettings(known.GetSystems()[0])) {
                name = candidate;
            }
        }
        names.push_back(name);
    }
    return names;
}

std::string Picture(const RifGameFieldControl& field)
{
    std::string text;
    // Rows form the outer loop so that each text line is one board row.
    for (int y = 0; y < field.GetSizeY(); ++y) {
        for (int x = 0; x < field.GetSizeX(); ++x) {
            const GameFieldCell& cell = field.GetCell(x, y);
            char c = cell._color == GameFieldCell::NO_CELL      ? '.'
                     : cell._color == GameFieldCell::EMPTY_CELL ? '_'
                     : cell.IsChip()                             ? static_cast<char>('a' + cell._color)
                                                                 : static_cast<char>('0' + cell._bonus);
            // Locked cells are shifted by the distance from 'a' to 'A'. For example, a locked chip
            // of colour 2 prints as 'C'.
            text += cell._locks > 0 ? static_cast<char>(c - 'a' + 'A') : c;
        }
        text += '\n';
    }
    return text;
}

bool HasRunOfThree(const RifGameFieldControl& field)
{
    for (int x = 0; x < field.GetSizeX(); ++x) {
        for (int y = 0; y < field.GetSizeY(); ++y) {
            if (IsChipAt(field, x, y) && RunAt(field, x, y)) {
                return true;
            }
        }
    }
    return false;
}

void FieldTest::SetUp()
{
    // The device must exist before resources load, and the fixture files must be in the folder
    // before anything reads them.
    ResourceTest::SetUp();
    CreateDevice(false);
    for (const char* name : FIXTURES) {
        Write(name, testing_support::ReadFile(std::string(GAME_GAMEFIELD_TEST_DATA) + name));
    }
    // Gives the field a background and a first lap before any field is built.
    PermanentStorage::SetLocalString("currentgamebackground", "sea");
    PermanentStorage::SetLocalInt("Lap Number", 0);
    RegisterControlCoreClasses();
    RegisterResourceSections();
    RegisterGameFieldClasses();
    // The pictures must be written before LoadFieldResources, whose textures and animations name
    // these files.
    WritePictures();
    LoadFieldResources();
    EffectLibrary::LoadEffects("FieldEffects.xml");
    platform::ClearRecordedMessageBoxes();
    ScriptMap::CreateLuaState();
    // Fixed script answers: the level time is the given value itself, the time bonus factor is 1.5
    // and the score bonus factor is 2, so expected numbers in tests do not depend on the game's
    // scripts.
    ScriptMap::RunLuaString("function LevelTime(t) return t end\n"
                            "function TimeBonusK(t) return 1.5 end\n"
                            "function ScoreBonusK(x) return 2 end\n");
    // A fixed seed makes chip fills and reshuffles repeat from run to run.
    Math::SeedRandom(12345);
    testing_support::ClearLog();
}

void FieldTest::TearDown()
{
    // The Lua state is closed and posted messages are delivered before the subsystems they might
    // reach are shut down.
    ScriptMap::CloseLuaState();
    MessageServer::DeliverPostedMessages();
    // The sound system is only shut down when RecordSounds initialised it in this test.
    if (_sound) {
        Sound::GetSoundSystem().Shutdown();
        _sound.reset();
    }
    ShutdownEffects();
    platform::ClearRecordedMessageBoxes();
    // Resets the readers for these sections before the base teardown.
    for (const char* section : {"Animations", "Sounds", "Music"}) {
        ResourceManager::SetSectionReader(section, nullptr);
    }
    ResourceTest::TearDown();
}

void FieldTest::RecordSounds()
{
    // The Record is shared with the device, so the fixture can still read its calls and channels
    // after the sound system owns the device.
    _sound = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    // Track channels come first, plus RECORDED_CHANNELS more for samples, with the track count
    // passed separately.
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(_sound,
        Sound::SoundSystemImpl::TRACK_CHANNELS + RECORDED_CHANNELS, Sound::SoundSystemImpl::TRACK_CHANNELS));
    for (const char* name : FIELD_SAMPLES) {
        sound.LoadSample(name, std::string(name) + SOUND_EXTENSION, RECORDED_CHANNELS);
    }
}

std::vector<std::string> FieldTest::PlayedSamples() const
{
    std::vector<std::string> played;
    const std::string prefix = std::string("Play ") + SOUND_FOLDER;
    // Without RecordSounds this iterates an empty vector and returns nothing.
    for (const std::string& call : _sound ? _sound->calls : std::vector<std::string>()) {
        // rfind at position 0 tests only whether the call starts with the prefix. For a call "Play
        // sound/match.wav ..." the path is "match.wav" and the name pushed is "match". With no
        // space after the path, find gives npos and substr keeps the rest of the call.
        if (call.rfind(prefix, 0) == 0) {
            std::string path = call.substr(prefix.size(), call.find(' ', prefix.size()) - prefix.size());
            played.push_back(path.substr(0, path.size() - std::string(SOUND_EXTENSION).size()));
        }
    }
    return played;
}

int FieldTest::CountPlayed(const std::string& name) const
{
    std::vector<std::string> played = PlayedSamples();
    return static_cast<int>(std::count(played.begin(), played.end(), name));
}

int FieldTest::CountSounding(const std::string& name) const
{
    if (!_sound) {
        return 0;
    }
    const std::string path = SOUND_FOLDER + name + SOUND_EXTENSION;
    // Counts channels holding a chunk with exactly that path; a channel with a null chunk is idle.
    return static_cast<int>(std::count_if(_sound->channels.begin(), _sound->channels.end(),
        [&path](const sound_testing::RecordingAudioDevice::Channel& channel) {
            return channel.chunk != nullptr && channel.chunk->GetPath() == path;
        }));
}

void FieldTest::ForgetPlayedSamples()
{
    if (_sound) {
        // Only the call log is cleared; the channels stay as they are, so CountSounding is
        // unaffected.
        _sound->calls.clear();
    }
}

std::string FieldTest::Read(const std::string& name) const { return testing_support::ReadFile(_folder + name); }

void FieldTest::WriteLevels(const std::string& levels) { Write("QvLevels.xml", "<Levels>" + levels + "</Levels>"); }

void FieldTest::WritePictures()
{
    // The sheet's 8 x 8 frames and count of 72 must agree with the frameWidth, frameHeight and
    // count written in LoadFieldResources.
    WritePng("chips.png", ChipSheet());
    WritePng("tile.png", Plain(8, 8));
    WritePng("bar.png", Plain(10, 40));
    WritePng("marker.png", Plain(6, 6));
    WritePng("decor.png", Plain(20, 16));
    // The editor's palette strip, drawn upright along the left edge: it
    // lies under the fixture's palette buttons.
    WritePng("palette.png", Plain(128, 16));
}

void FieldTest::LoadFieldResources()
{
    // All resources go into one text handed to ResourceTest::Load.
    std::string text = std::string("<Resources><Textures ") + LOADING + ">";
    for (const char* id : TEXTURE_IDS) {
        text += std::string("<texture id=\"") + id + "\" path=\"tile.png\"/>";
    }
    // Each decor id is declared twice, the second time with "2" appended, for example
    // "scope_decor1" and "scope_decor12".
    for (const char* id : {"scope_decor1", "scope_decor2", "scope_decor3", "scope_decor4", "scope_decor5",
             "scope_decor6"}) {
        text += std::string("<texture id=\"") + id + "\" path=\"decor.png\"/>";
        text += std::string("<texture id=\"") + id + "2\" path=\"decor.png\"/>";
    }
    text += "<texture id=\"timer_bar\" path=\"bar.png\"/><texture id=\"timer_marker\" path=\"marker.png\"/>";
    text += "<texture id=\"editor_back\" path=\"palette.png\"/>";
    text += "</Textures><Animations>";
    auto animation = [&](const std::string& id) {
        text += "<OneTextureAnimation id=\"" + id + "\" frameWidth=\"8\" frameHeight=\"8\" count=\"72\">"
                "<texture path=\"chips.png\" " + LOADING + "/></OneTextureAnimation>";
    };
    // One animation per chip kind, named "chip_anim0" upwards, all sharing the single chip sheet.
    for (int kind = 0; kind < RifGameFieldControl::CHIP_KINDS; ++kind) {
        animation("chip_anim" + Int::ToString(kind));
    }
    for (const char* id : ANIMATION_IDS) {
        animation(id);
    }
    text += "</Animations></Resources>";
    ResourceTest::Load(text);
    // Strings the field formats its texts with.
    ResourceManager::AddString("BoomText", "Boom x");
    ResourceManager::AddString("LevelPrefix", "Level ");
    ResourceManager::AddString("MoneyPrefix", "$");
    ResourceManager::AddString("MoneySuffix", "");
}

HardPointer<RifGameFieldControl> FieldTest::MakeField() { return MakeField(Read("field.xml")); }

HardPointer<RifGameFieldControl> FieldTest::MakeField(const std::string& elementText)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("field.xml", elementText);
    // Parses the text as a document named "field.xml" and builds the field with no parent control.
    return HardPointer<RifGameFieldControl>(new RifGameFieldControl(WeakPointer<Control>(), document->GetRoot()));
}

void FieldTest::Load(RifGameFieldControl& field, const std::string& level)
{
    // LoadLevel is given a local copy, so the caller's string stays as it was whatever LoadLevel
    // does to its argument.
    std::string name = level;
    field.LoadLevel(name);
}

HardPointer<RifGameFieldControl> FieldTest::MakeBoard(const std::vector<std::string>& rows,
    const std::vector<std::string>& paints)
{
    // The level's letters fix only each cell's paint and lock: 'a' + 3 * paint + locks, with '0'
    // for no cell. For example, 'C' under paint 2 becomes 'a' + 6 + 1 = 'h'. The colours are set
    // afterwards by Arrange.
    std::string level = "<Level id=\"board\" time=\"60\">";
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::string line;
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            char c = rows[y][x];
            int paint = y < paints.size() && x < paints[y].size() ? paints[y][x] - '0' : 0;
            int locks = c >= 'A' && c <= 'F' ? 1 : 0;
            line += c == '.' ? '0' : static_cast<char>('a' + 3 * paint + locks);
        }
        level += "<Line>" + line + "</Line>";
    }
    WriteLevels(level + "</Level>");
    // Six colours, matching the letters "a" to "f" a board may draw.
    Write("ChipSets_sea.xml", "<ChipSets><set chips=\"012345\"/></ChipSets>");
    // A board of its own: not the game an earlier field left in the profile.
    PermanentStorage::GetActivePlayerVariables().Undef("Game field");
    // The level file and chip set must be written before the field is built, because MakeField
    // loads the level.
    HardPointer<RifGameFieldControl> field = MakeField();
    Arrange(*field, rows);
    return field;
}

void FieldTest::Arrange(RifGameFieldControl& field, const std::vector<std::string>& rows)
{
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            char c = rows[y][x];
            GameFieldCell& cell = field.GetCell(x, y);
            // Star cells and the digit cells are marked born; every other cell is not.
            cell._isBorn = c == '*' || (c >= '1' && c <= '6');
            if (c == '.') {
                cell._color = GameFieldCell::NO_CELL;
                cell._locks = 0;
            } else if (c == '_' || c == '*') {
                // An empty cell is made by creating a piece of colour 0, then marking the cell
                // empty and stopping that piece's animation.
                field.CreatePiece(x, y, 0, cell._paint, false, 0);
                cell._color = GameFieldCell::EMPTY_CELL;
                field.GetPiece(x, y)->StopAnimation();
            } else {
                // The letter or digit gives the colour. For example, 'c', 'C' and '3' all give
                // colour 2; only 'C' adds a lock.
                int color = c >= 'a' && c <= 'f' ? c - 'a' : c >= 'A' && c <= 'F' ? c - 'A' : c - '1';
                field.CreatePiece(x, y, c >= 'A' && c <= 'F' ? 1 : 0, cell._paint, false, color);
            }
        }
    }
    for (int y = 0; y < field.GetSizeY(); ++y) {
        for (int x = 0; x < field.GetSizeX(); ++x) {
            // These run only after every cell of the drawn board is set, so each cell is judged
            // against the final layout before BoardChanged.
            field.CanBeRefilled(x, y);
            field.IsFedFromAbove(x, y);
        }
    }
    field.BoardChanged();
}

bool FieldTest::StepPieces(RifGameFieldControl& field, float dt)
{
    bool anyFinished = false;
    // Records which pieces had a mover before this frame, because the landing test needs that
    // state from before Update.
    std::vector<std::pair<Point, bool>> wasMoving;
    for (int x = 0; x < field.GetSizeX(); ++x) {
        for (int y = 0; y < field.GetSizeY(); ++y) {
            WeakPointer<RifPiece> piece = field.GetPiece(x, y);
            GameFieldCell& cell = field.GetCell(x, y);
            if (cell._color == GameFieldCell::NO_CELL || piece == NULL) {
                continue;
            }
            // Stores the fall speed in the cell before updating, so the second pass sees the speed
            // the piece had when it arrived.
            cell._speed = piece->GetFallSpeed();
            wasMoving.emplace_back(Point(x, y), piece->HasMover());
            // Update returning false counts as a finished mover.
            if (!piece->Update(dt)) {
                anyFinished = true;
            }
            cell._idleTime -= dt;
        }
    }
    // Landing is decided only after every piece has been updated, so the piece below is judged in
    // its new state.
    for (const auto& [at, moving] : wasMoving) {
        GameFieldCell& cell = field.GetCell(at.x, at.y);
        WeakPointer<RifPiece> piece = field.GetPiece(at.x, at.y);
        // Only a piece that was falling faster than the base piece speed and has just lost its
        // mover can land.
        if (cell._speed <= RifPiece::GetPieceSpeed() || !moving || piece->HasMover()) {
            continue;
        }
        WeakPointer<RifPiece> below = field.GetPiece(at.x, at.y + 1);
        // It rests on the bottom edge, or on a non-empty cell whose piece is not moving.
        bool rests = !field.IsCell(at.x, at.y + 1) ||
                     (field.GetCell(at.x, at.y + 1)._color != GameFieldCell::EMPTY_CELL && !below->HasMover());
        if (rests) {
            field.SetPieceState(at.x, at.y, RifGameFieldControl::PIECE_LANDING);
        }
    }
    return anyFinished;
}

bool FieldTest::IsAnythingMoving(const RifGameFieldControl& field) const
{
    for (int x = 0; x < field.GetSizeX(); ++x) {
        for (int y = 0; y < field.GetSizeY(); ++y) {
            WeakPointer<RifPiece> piece = field.GetPiece(x, y);
            if (piece != NULL && (piece->HasMover() || piece->HasSecondMover())) {
                return true;
            }
        }
    }
    return false;
}

// 3600 frames of 1/60 s makes one minute.
bool FieldTest::SettleFully(RifGameFieldControl& field)
{
    field.Settle();
    for (int frame = 0; frame < 3600; ++frame) {
        if (!IsAnythingMoving(field)) {
            // Settle can start new movement, such as refills, so the field counts as settled only
            // when nothing moves even after this extra pass.
            field.Settle();
            if (!IsAnythingMoving(field)) {
                return true;
            }
        }
        if (StepPieces(field, 1.0f / 60.0f)) {
            field.Settle();
        }
    }
    return false;
}

} // namespace field_test
