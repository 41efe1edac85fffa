// The field's picture, back to front: the frame around the board, the cell
// backgrounds, the glows over painted cells, the decor, the pieces, the
// locks, the move help, the effects, the level timer and the darkening
// behind the result screen.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/AnimationService.h"
#include "controls/SoundSystem.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/GameTimeCounter.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"

#include <cmath>

namespace {

const int FIELD_CELL = RifGameFieldControl::CELL_SIZE;
const int HALF_FIELD_CELL = FIELD_CELL / 2;
// The frame and lock sheets keep their tiles in their upper 256 texels.
const int SHEET_TOP = 256;

const float SELECTION_ALPHA = 0.4f;
const float FEW_PIECES_GLOW = 0.4f;
// The darkening behind the result screen reaches a quarter.
const float RESULT_DARKNESS = 0.25f;

// Corner tile kinds.
const int NO_TILE = 0;
const int ONE_TILE = 1;
const int TWO_TILES = 2;
const int TALL_TILE = 4;

// The move help's arrows bounce once a second between these offsets.
const float HELP_BOUNCE_LEAST = 10.0f;

// Values are held to 0..1, so 1.3 gives 1 and -0.2 gives 0.
float Clamp01(float value) { return Math::max(0.0f, Math::min(1.0f, value)); }

// Tile (tx, ty) of a sheet whose tiles of FIELD_CELL texels fill its upper
// SHEET_TOP texel rows, rows ty .. ty + rows - 1, into the rectangle.
void DrawSheetTile(UsingPointer<Render::Texture>& sheet, int tx, int ty, int rows, const Rect& rect)
{
    // A missing texture, or one with no size, draws nothing and does not divide by zero.
    if (!sheet) {
        return;
    }
    Rect size = sheet->GetRectangle();
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    float w = static_cast<float>(size.width);
    float h = static_cast<float>(size.height);
    // v is measured down from SHEET_TOP. On a 512-texel-high sheet, ty 0 with one row spans (256 -
    // FIELD_CELL)/512 to 0.5.
    sheet->DrawRect(rect, FIELD_CELL * tx / w, FIELD_CELL * (tx + 1) / w, (SHEET_TOP - FIELD_CELL * (ty + rows)) / h,
        (SHEET_TOP - FIELD_CELL * ty) / h);
}

} // namespace

// The field's timers as the drawing reads them.
struct RifGameFieldControl::DrawTimers {
    // The board grows in, or shrinks away once the level is over.
    bool appearing = false;
    float appearValue = 0.0f;
    // 1 without a restart; falls to 0 while a restart is pending.
    float restartAlpha = 1.0f;
    bool isRestarting = false;
    bool glinting = false;
    float glintProgress = 0.0f;
    bool hasFewPiecesFlare = false;
    float fewPiecesProgress = 0.0f;
    bool hasHintFlare = false;
    float hintFlareProgress = 0.0f;
    // The result darkening shows (flaring or done), and how far it has come.
    bool darkening = false;
    bool darkeningDone = false;
    float darkeningProgress = 0.0f;
};

void RifGameFieldControl::ReadDrawTimers(DrawTimers& timers) const
{
    // A timer that is null or not flaring leaves its fields at the struct defaults.
    timers.appearing = _appearTimer && _appearTimer->IsFlaring();
    if (timers.appearing) {
        // A flare with no positive life counts as fully grown, with a value of 1.
        timers.appearValue = _appearTimer->GetFlareLife() > 0.0f ? _appearTimer->GetFlareValue() : 1.0f;
    }
    timers.isRestarting = _restartTimer && _restartTimer->IsFlaring();
    if (timers.isRestarting) {
        timers.restartAlpha = 1.0f - _restartTimer->GetFlareProgress();
    }
    timers.glinting = _glintTimer && _glintTimer->IsFlaring();
    // Glint progress is read even when the glint is not flaring. Only glinting gates its use.
    timers.glintProgress = _glintTimer ? _glintTimer->GetFlareProgress() : 0.0f;
    timers.hasFewPiecesFlare = static_cast<bool>(_fewPiecesFlare);
    timers.fewPiecesProgress = _fewPiecesFlare ? _fewPiecesFlare->GetFlareProgress() : 0.0f;
    timers.hasHintFlare = static_cast<bool>(_hintFlare);
    timers.hintFlareProgress = _hintFlare ? _hintFlare->GetFlareProgress() : 0.0f;
    // Darkening covers a result timer that is flaring or done, and stays at full once it is done.
    timers.darkening = _resultTimer && (_resultTimer->IsFlaring() || _resultTimer->IsDone());
    timers.darkeningDone = timers.darkening && _resultTimer->IsDone();
    timers.darkeningProgress = timers.darkening ? _resultTimer->GetFlareProgress() : 0.0f;
}

void RifGameFieldControl::Draw()
{
    Render::RenderDevice& device = Render::device;
    DrawTimers timers;
    ReadDrawTimers(timers);
    // The restart fade wraps everything except the result darkening, which is popped before that
    // darkening is drawn.
    if (timers.isRestarting) {
        device.PushAlpha(timers.restartAlpha);
    }
    // Taken before drawing, so the sound below plays only on the frame in which DrawMoveHelp first
    // sets _isHelpShown.
    bool wasHelpShown = _isHelpShown;
    // The board draws while growing or after the level has started. A balloon is reopened only
    // when the board is fully shown.
    bool shown = !timers.appearing && _isLevelStarted;
    bool visible = timers.appearing || shown;
    if (visible && HasLevel()) {
        if (shown) {
            ReopenHint();
        }
        DrawFrame(timers);
        DrawCellBackgrounds(timers);
        if (shown) {
            DrawGlow(timers);
        }
    }
    // In the editor, editor marks take the place of the pieces, the effects and the move help.
    if (IsEditing()) {
        DrawEditorMarks();
    } else {
        _fieldEffects->Draw(-1);
        if (visible && HasLevel()) {
            DrawPiecesAndLocks(timers);
        }
        // A negative idle time also counts, so arrows that are fading out still draw. Help also
        // needs paint left and a non-zero _levelTime.
        bool helpTime = _helpIdleTime >= _tuning.timeBeforeHelp || _helpIdleTime < 0.0f;
        if (helpTime && _allPaints > 0 && _levelTime != 0) {
            Point screen = GetScreenPos();
            DrawMoveHelp(screen.x, screen.y);
        }
        _particleEffects.Draw();
        _fieldEffects->Draw(1);
        _fieldEffects->Draw(2);
        _topParticleEffects.Draw();
    }
    if (!PermanentStorage::GetLocalBoolOrDef("Relaxed game mode", false)) {
        bool fading = _readyGoFade > 0.0f && _readyGoTime > 0.0f;
        if (fading) {
            // The timer fades in with the ready-go countdown. For example, fade 0.3 of 1.2 gives
            // alpha 0.75.
            device.PushAlpha(Clamp01(1.0f - _readyGoFade / _readyGoTime));
        }
        _timeCounter->Draw();
        if (fading) {
            device.PopAlpha();
        }
    }
    if (IsEditing()) {
        _editor->Draw();
    }
    if (timers.isRestarting) {
        device.PopAlpha();
    }
    if (!wasHelpShown && _isHelpShown) {
        Sound::GetSoundSystem().PlaySample("show_help", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    }
    if (timers.darkening) {
        // Progress 0.5 gives round(0.5 × 0.25 × 255) = 32. Done gives 64/255, which matches a full
        // quarter rounded.
        float alphaByte = timers.darkeningDone ? 64.0f
                                               : static_cast<float>(Math::round(
                                                     timers.darkeningProgress * RESULT_DARKNESS * 255.0f));
        device.PushAlpha(alphaByte / 255.0f);
        device.PushColor(Color(0, 0, 0));
        device.UnbindTexture();
        device.DrawRect(0, 0, Render::LOGICAL_SCREEN_WIDTH, Render::LOGICAL_SCREEN_HEIGHT);
        device.RebindCurrentTexture();
        device.PopColor();
        device.PopAlpha();
    }
}

// A field that comes back from the profile shows its open balloon again.
void RifGameFieldControl::ReopenHint()
{
    // This runs only once per reopen, because the flag is cleared, and only while painted cells
    // remain. The hint pause is restarted.
    if (_allPaints <= 0 || !_reopenHint) {
        return;
    }
    int arrowX = GetHintArrowX();
    int balloonX = GetBalloonX(arrowX, HINT_BALLOON_LEFT);
    std::string id = GetHintId();
    _isHintShown = ShowHint(balloonX, HINT_BALLOON_Y, id, arrowX, GetHintArrowY(), GetHintAngle());
    _hintPauseLeft = _tuning.hintPause;
    _reopenHint = false;
}

// ------------------------------------------------------------------ the frame

int RifGameFieldControl::GetCornerTile(int i, int j, int& tx, int& ty) const
{
    // The four cells around corner (i, j) are: a at column i-1 and row j-1, b at column i-1 and
    // row j, c at column i and row j-1, and d at column i and row j.
    bool a = IsCell(i - 1, j - 1);
    bool b = IsCell(i - 1, j);
    bool c = IsCell(i, j - 1);
    bool d = IsCell(i, j);
    int n = a + b + c + d;
    tx = 0;
    ty = 0;
    // A corner with no cells around it, or with cells on all four sides, gets no frame tile.
    if (n == 0 || n == 4) {
        return NO_TILE;
    }
    if (n == 1) {
        // One cell gets a tall tile when it lies in row j-1 (a or c). For example, a alone gives
        // tile (3, 3) as TALL_TILE, and d alone gives (1, 1) as ONE_TILE.
        tx = a || b ? 3 : 1;
        ty = a || c ? 3 : 1;
        return a || c ? TALL_TILE : ONE_TILE;
    }
    if (n == 3) {
        tx = a && b ? 5 : 6;
        ty = a && c ? 0 : 1;
        return ONE_TILE;
    }
    // Diagonal pairs draw two tiles.
    if ((a && d) || (b && c)) {
        tx = c ? 5 : 6;
        ty = 0;
        return TWO_TILES;
    }
    // Adjacent pairs, for example: a and c give (2, 3), a and b give (3, 2), b and d give (2, 1),
    // and c and d give (1, 2).
    tx = 1 + ((a && c) || (b && d) ? 1 : 0) + (a && b ? 2 : 0);
    ty = 1 + ((a && b) || (c && d) ? 1 : 0) + (a && c ? 2 : 0);
    return ONE_TILE;
}

void RifGameFieldControl::DrawCornerTiles(int i, int j)
{
    int tx = 0;
    int ty = 0;
    int kind = GetCornerTile(i, j, tx, ty);
    Point screen = GetScreenPos();
    int kx = screen.x + FIELD_CELL * i;
    // (kx, ky) is the point shared by the four cells, and every tile is centred on it.
    int ky = screen.y + FIELD_CELL * (_sizeY - j);
    UsingPointer<Render::Texture>& sheet = _scopeSheet;
    if (kind == TALL_TILE) {
        // The tall tile spans from 1.5 cells above ky to half a cell below it.
        DrawSheetTile(sheet, tx, ty, 2,
            Rect(kx - HALF_FIELD_CELL, ky - FIELD_CELL - HALF_FIELD_CELL, FIELD_CELL, 2 * FIELD_CELL));
        return;
    }
    Rect square(kx - HALF_FIELD_CELL, ky - HALF_FIELD_CELL, FIELD_CELL, FIELD_CELL);
    if (kind == ONE_TILE || kind == TWO_TILES) {
        DrawSheetTile(sheet, tx, ty, 1, square);
    }
    if (kind == TWO_TILES) {
        // The second tile takes the other one of columns 5 and 6 in row 1.
        DrawSheetTile(sheet, tx == 5 ? 6 : 5, 1, 1, square);
    }
}

void RifGameFieldControl::DrawFrame(const DrawTimers& timers)
{
    // There is one more corner than cells in each direction, so the bounds are inclusive.
    for (int i = 0; i <= _sizeX; ++i) {
        for (int j = 0; j <= _sizeY; ++j) {
            if (!timers.appearing) {
                DrawCornerTiles(i, j);
                continue;
            }
            // A corner comes with the least grown of its cells.
            float alpha = 1.0f;
            // A corner that touches no cell keeps alpha 1, but GetCornerTile draws nothing for it
            // anyway.
            for (int x = i - 1; x <= i; ++x) {
                for (int y = j - 1; y <= j; ++y) {
                    if (IsCell(x, y)) {
                        alpha = Math::min(alpha, _appearState.At(x).At(y));
                    }
                }
            }
            Render::device.PushAlpha(Clamp01(alpha));
            DrawCornerTiles(i, j);
            Render::device.PopAlpha();
        }
    }
}

// ------------------------------------------------------------------ cells

void RifGameFieldControl::DrawCellBackgrounds(const DrawTimers& timers)
{
    Render::RenderDevice& device = Render::device;
    Point screen = GetScreenPos();
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            const GameFieldCell& cell = _index.At(x).At(y);
            if (cell._color == GameFieldCell::NO_CELL) {
                continue;
            }
            // _paint indexes _paintTextures, so an out-of-range paint is reported and the cell is
            // skipped.
            if (!(cell._paint >= PAINT_BLUE && cell._paint <= PAINT_GOLDEN)) {
                Assert(false);
                continue;
            }
            int px = screen.x + FIELD_CELL * x;
            int py = screen.y + FIELD_CELL * (_sizeY - 1 - y);
            if (!timers.appearing) {
                DrawCellBackground(x, y, px, py, timers);
                continue;
            }
            float a = Clamp01(_appearState.At(x).At(y));
            // While the level runs, a cell shrinks from 1.8 times to its own size. Otherwise it
            // scales with a. For example, a 0.5 gives 1.4 in the first case and 0.5 in the second.
            float scale = _levelTime != 0 ? 1.8f - 0.8f * a : a;
            // The translate pair scales the cell around its centre rather than its corner.
            device.PushMatrix();
            device.Translate(static_cast<float>(px + HALF_FIELD_CELL), static_cast<float>(py + HALF_FIELD_CELL));
            device.Scale(scale);
            device.Translate(static_cast<float>(-HALF_FIELD_CELL), static_cast<float>(-HALF_FIELD_CELL));
            device.PushAlpha(a);
            UsingPointer<Render::Texture>& texture = _paintTextures[cell._paint];
            if (texture) {
                texture->DrawRect(Rect(0, 0, FIELD_CELL, FIELD_CELL), 0.0f, 1.0f, 0.0f, 1.0f);
            }
            device.PopAlpha();
            device.PopMatrix();
        }
    }
}

// A shown cell: its paint (glinting now and then) and the selection's light.
void RifGameFieldControl::DrawCellBackground(int x, int y, int px, int py, const DrawTimers& timers)
{
    Render::RenderDevice& device = Render::device;
    int paint = _index.At(x).At(y)._paint;
    // Golden cells take the golden flare and any other paint takes the silver one.
    const HardPointer<AnimationService>& flare = paint == PAINT_GOLDEN ? _goldenFlare : _silverFlare;
    if (paint != PAINT_BLUE && timers.glinting && flare) {
        // The frame follows the glint's progress. For example, 9 frames at progress 0.5 give frame
        // 4.
        flare->SetCurrentFrame(Math::round(timers.glintProgress * static_cast<float>(flare->GetFrameCount() - 1)));
        flare->DrawInRect(px, py, FIELD_CELL, FIELD_CELL);
    } else {
        UsingPointer<Render::Texture>& texture = _paintTextures[paint];
        if (texture) {
            texture->DrawRect(Rect(px, py, FIELD_CELL, FIELD_CELL), 0.0f, 1.0f, 0.0f, 1.0f);
        }
    }
    if (_selection.size() == 1 && _selection[0] == Point(x, y)) {
        // An untextured square at 0.4 alpha lights the lone selected cell.
        device.PushAlpha(SELECTION_ALPHA);
        device.UnbindTexture();
        device.DrawRect(px, py, FIELD_CELL, FIELD_CELL);
        device.RebindCurrentTexture();
        device.PopAlpha();
    }
}

// Additive glows over the painted cells: the few-pieces wave from the top
// left corner, else the hint's pulse.
void RifGameFieldControl::DrawGlow(const DrawTimers& timers)
{
    if (!timers.hasFewPiecesFlare && !timers.hasHintFlare) {
        return;
    }
    UsingPointer<Render::Texture>& glow = _textures["cell_glow"];
    if (!glow) {
        return;
    }
    Rect size = glow->GetRectangle();
    Point screen = GetScreenPos();
    // The wave runs twice round in one flare, so a cell's phase is 2π·across·down behind it. The
    // cell at the last row and column glows from progress 0.5 to 1. Cells with across or down
    // equal to 0 glow from 0 to 0.5.
    float wave = 4.0f * Math::PI * timers.fewPiecesProgress;
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            if (!IsCell(x, y) || _index.At(x).At(y)._paint <= 0) {
                continue;
            }
            float alpha = 0.0f;
            // The few-pieces wave takes precedence over the hint pulse.
            if (timers.hasFewPiecesFlare) {
                // A board of one row or column runs the wave along its length.
                float across = _sizeX > 1 ? static_cast<float>(x) / static_cast<float>(_sizeX - 1) : 1.0f;
                float down = _sizeY > 1 ? static_cast<float>(y) / static_cast<float>(_sizeY - 1) : 1.0f;
                float phase = wave - 2.0f * Math::PI * across * down;
                if (!(0.0f <= phase && phase < 2.0f * Math::PI)) {
                    continue;
                }
                // Alpha peaks at 0.8 halfway through a cell's phase.
                alpha = FEW_PIECES_GLOW * (1.0f - std::cos(phase));
            } else {
                // The hint pulse peaks at 1 at half progress.
                alpha = std::sin(Math::PI * timers.hintFlareProgress);
            }
            int cx = screen.x + FIELD_CELL * x + HALF_FIELD_CELL;
            int cy = screen.y + FIELD_CELL * (_sizeY - 1 - y) + HALF_FIELD_CELL;
            // Additive blending is set for each glow and reset to mode 0 afterwards.
            Render::device.SetBlendMode(2);
            Render::device.PushAlpha(alpha);
            glow->Draw(cx - size.width / 2, cy - size.height / 2);
            Render::device.PopAlpha();
            Render::device.SetBlendMode(0);
        }
    }
}

// ------------------------------------------------------------------ pieces

void RifGameFieldControl::DrawPiecesAndLocks(const DrawTimers& timers)
{
    Render::RenderDevice& device = Render::device;
    Point screen = GetScreenPos();
    if (timers.appearing) {
        float v = timers.appearValue;
        // While the level runs, the decor appears only from v 0.8, reaching 1 at v 1. Otherwise it
        // is gone by v 0.2.
        device.PushAlpha(_levelTime != 0 ? Math::max(0.0f, 5.0f * v - 4.0f) : Math::max(0.0f, 1.0f - 5.0f * v));
        DrawBackgroundDecor();
        device.PopAlpha();
    } else {
        DrawBackgroundDecor();
    }
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            if (_index.At(x).At(y)._color == GameFieldCell::NO_CELL) {
                continue;
            }
            WeakPointer<RifPiece> piece = GetPiece(x, y);
            bool moving = piece != NULL && piece->HasMover();
            // A moving piece gets the bare screen origin. A resting one gets its cell's corner
            // plus one texel.
            int baseX = moving ? screen.x : screen.x + FIELD_CELL * x + 1;
            int baseY = moving ? screen.y : screen.y + FIELD_CELL * (_sizeY - 1 - y) + 1;
            // A change of alpha costs the device its batch: only the growing
            // board pushes one.
            if (timers.appearing) {
                float a = Clamp01(_appearState.At(x).At(y));
                // Squaring the alpha makes pieces lag behind their cell's background.
                device.PushAlpha(a * a);
            }
            DrawCellPiece(x, y, baseX, baseY);
            if (timers.appearing) {
                device.PopAlpha();
            }
        }
    }
    // Locks are drawn in a second pass, so each one lies over all the pieces.
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            if (_index.At(x).At(y)._locks <= 0) {
                continue;
            }
            if (timers.appearing) {
                device.PushAlpha(Clamp01(_appearState.At(x).At(y)));
            }
            DrawLocks(x, y, screen.x + FIELD_CELL * x, screen.y + FIELD_CELL * (_sizeY - 1 - y));
            if (timers.appearing) {
                device.PopAlpha();
            }
        }
    }
}

void RifGameFieldControl::DrawBackgroundDecor()
{
    Render::RenderDevice& device = Render::device;
    for (const BackgroundDecor& decor : _backgroundDecor) {
        if (!decor.texture) {
            continue;
        }
        device.PushMatrix();
        device.Translate(static_cast<float>(decor.x), static_cast<float>(decor.y));
        if (decor.mirrored) {
            device.Rotate(Vec3(0.0f, 1.0f, 0.0f), 180.0f);
        }
        // The texture is centred horizontally on decor.x and drawn from decor.y. Mirroring rotates
        // it about that centre.
        decor.texture->Draw(-(decor.texture->GetRectangle().width / 2), 0);
        device.PopMatrix();
    }
}

// The lock sheet keeps a single lock in its top row's second tile, a double
// lock in the third.
void RifGameFieldControl::DrawLocks(int x, int y, int px, int py)
{
    int locks = _index.At(x).At(y)._locks;
    // The lock count is used as the tile column. Any other count draws nothing.
    if (locks == 1 || locks == 2) {
        DrawSheetTile(_lockSheet, locks, 0, 1, Rect(px, py, FIELD_CELL, FIELD_CELL));
    }
}

// Two arrows over the cells of a possible move, bouncing towards each other;
// they fade in when the help comes and out after a successful move.
void RifGameFieldControl::DrawMoveHelp(int x, int y)
{
    // Help needs a cached move and exactly two cells. Each drawn frame sets _isHelpShown, and Draw
    // plays the sound from that.
    if (!_hasMovesCached || _allPaints <= 0) {
        return;
    }
    if (_helpcoord.size() != 2) {
        AssertionFailed("Assertion failed", "_helpcoord.size() == 2", __FILE__, __LINE__);
        return;
    }
    ShowFirstMoveHint();
    _isHelpShown = true;
    float t = _helpIdleTime;
    float before = _tuning.timeBeforeHelp;
    float alpha = 1.0f;
    // Negative idle time fades the arrows out. For example, t -0.25 with a fade of 0.5 gives alpha
    // 0.5. The fade-in runs from timeBeforeHelp, and after that alpha stays at 1.
    if (t < 0.0f) {
        alpha = -t / _helpFadeTime;
    } else if (before <= t && t < before + _helpFadeTime) {
        alpha = (t - before) / _helpFadeTime;
    }
    // The offset goes from 10 to FIELD_CELL/3 + 10 and back once for each second of
    // _totalIdleTime.
    float bounce = FIELD_CELL / 3.0f * (1.0f - std::fabs(std::cos(Math::PI * _totalIdleTime))) + HELP_BOUNCE_LEAST;
    const Point& first = _helpcoord[0];
    const Point& second = _helpcoord[1];
    int dx = second.x - first.x;
    int dy = second.y - first.y;
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    device.PushAlpha(Clamp01(alpha));
    device.Translate(static_cast<float>(x + FIELD_CELL * first.x),
        static_cast<float>(y + FIELD_CELL * (_sizeY - first.y - 1)));
    auto arrow = [this](const char* id) {
        UsingPointer<Render::Texture>& texture = _textures[id];
        if (texture) {
            texture->DrawRect(Rect(0, 0, FIELD_CELL, FIELD_CELL), 0.0f, 1.0f, 0.0f, 1.0f);
        }
    };
    // The matrix is cumulative. The up arrow sits at (8, bounce) and the down arrow at (-8,
    // FIELD_CELL - bounce), so they close in as bounce grows.
    if (dy == 1 || dy == -1) {
        if (dy == 1) {
            device.Translate(0.0f, -static_cast<float>(FIELD_CELL));
        }
        device.Translate(8.0f, bounce);
        arrow("up_arrow");
        device.Translate(-16.0f, FIELD_CELL - 2.0f * bounce);
        arrow("down_arrow");
    } else {
        // Any pair that is not vertical is drawn as horizontal. Only dx -1 moves the start one
        // cell left.
        if (dx == -1) {
            device.Translate(-static_cast<float>(FIELD_CELL), 0.0f);
        }
        device.Translate(bounce, 6.0f);
        arrow("right_arrow");
        device.Translate(FIELD_CELL - 2.0f * bounce, -16.0f);
        arrow("left_arrow");
    }
    device.PopAlpha();
    device.PopMatrix();
}

// While editing the board shows where pieces are born and the preset
// colours, counted from 1.
void RifGameFieldControl::DrawEditorMarks()
{
    Render::RenderDevice& device = Render::device;
    Point origin = GetScreenPos();
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            const GameFieldCell& cell = _index.At(x).At(y);
            Rect square(origin.x + CELL_SIZE * x, origin.y + CELL_SIZE * (_sizeY - 1 - y), CELL_SIZE, CELL_SIZE);
            // Born cells show the editor's texture, and any preset colour of 0 or more is printed
            // at the cell's centre.
            if (cell._isBorn && _editor->GetBornTexture()) {
                _editor->GetBornTexture()->DrawRect(square, 0.0f, 1.0f, 0.0f, 1.0f);
            }
            if (cell._color >= 0) {
                device.SetCurrentFont("White_14");
                device.PrintString(static_cast<float>(square.x + CELL_SIZE / 2),
                    static_cast<float>(square.y + CELL_SIZE / 2), Int::ToString(cell._color + 1), 1.0f,
                    Render::TEXT_ALIGN_CENTER, true);
            }
        }
    }
}
