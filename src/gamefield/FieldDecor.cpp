// The frame pieces around the board's outline, in the textures of the
// player's background.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Random.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

const int BOARD_CELL = RifGameFieldControl::CELL_SIZE;
const int HALF_BOARD_CELL = BOARD_CELL / 2;
// Pieces whose top centre comes this near the point are dropped (they would
// cover the screen's title) ...
const int TITLE_X = 400;
const int TITLE_Y = 733;
const int TITLE_RADIUS = 200;
// ... and so are pieces nearer than this to an earlier one.
const int LEAST_GAP = 2 * BOARD_CELL;

// True when the random number is odd.
bool RandomHalf() { return Math::NextRandom() % 2 == 1; }

} // namespace

Point RifGameFieldControl::ReadScopeOffset(const WeakPointer<XmlElement>& xe)
{
    // If the child is missing, Verify reports it and the earlier _scopeOffset is kept.
    WeakPointer<XmlElement> scope = xe->GetChildElement("scopeParametr");
    if (!Verify(scope != NULL)) {
        return _scopeOffset;
    }
    std::string background = PermanentStorage::GetLocalString("currentgamebackground");
    // Attributes are named after the stored background, such as "<background>_x" and
    // "<background>_y".
    Point offset(scope->GetIntAttribute(background + "_x"), scope->GetIntAttribute(background + "_y"));
    // The offsets of the other backgrounds are not for this player.
    scope->VisitAll();
    return offset;
}

namespace {

// Builds the pieces of one board; the field's cells answer E.
class DecorBuilder {
public:
    // Screen position, scope offset and background are read once here. The builder holds
    // references to the field and the vector, so it must not outlive them.
    DecorBuilder(const RifGameFieldControl& field, std::vector<BackgroundDecor>& decor)
        : _field(field)
        , _decor(decor)
        , _origin(field.GetScreenPos())
        , _offset(field.GetScopeOffset())
        , _background(PermanentStorage::GetLocalString("currentgamebackground"))
    {
    }

    void Build()
    {
        // Prune keeps the earlier of two pieces that are close together, so this order decides
        // which pieces win: top, sides, row tops, then holes.
        _decor.clear();
        Top();
        Sides();
        RowTops();
        Holes();
        Prune();
    }

private:
    bool E(int x, int y) const { return _field.IsCell(x, y); }
    // Screen x of a column's left edge.
    int L(int column) const { return _origin.x + BOARD_CELL * column; }
    // Rows are flipped, so row 0 gets the largest y. B(-1) lies one cell beyond row 0.
    int B(int row) const { return _origin.y + BOARD_CELL * (_field.GetSizeY() - 1 - row); }

    // The first run of cells from the start in the direction; false when
    // there is no cell at all.
    bool FirstRun(int count, bool inRow, int line, int& start, int& end) const
    {
        // For example, with count 8 and cells at 2, 3, 4 and 6, start is 2 and end is 5 (one past
        // the run). The cell at 6 is ignored.
        auto exists = [&](int i) { return inRow ? E(i, line) : E(line, i); };
        start = 0;
        while (start < count && !exists(start)) {
            ++start;
        }
        if (start == count) {
            return false;
        }
        end = start;
        while (end < count && exists(end)) {
            ++end;
        }
        return true;
    }

    // A piece at its bottom centre; x is shifted by what the texture's width
    // asks for.
    BackgroundDecor& Add(const std::string& id, bool mirrored, int x, int y)
    {
        // The returned reference points into _decor and is valid only until the next push_back.
        BackgroundDecor piece;
        piece.texture = ResourceManager::GetTexture(id);
        piece.mirrored = mirrored;
        piece.x = x;
        piece.y = y;
        _decor.push_back(piece);
        return _decor.back();
    }

    // Picks one of two textures for each kind at random.
    static std::string Variant() { return RandomHalf() ? "" : "2"; }

    int HalfWidth(const BackgroundDecor& piece) const
    {
        return piece.texture ? piece.texture->GetRectangle().width / 2 : 0;
    }

    void Top()
    {
        int xs = 0;
        int xe = 0;
        // Needs a first run in row 0 of at least three cells, centred on the board. For example,
        // sizeX 8 with xs 2 and xe 6 gives 2 + 6 == 8. The piece sits at the midpoint of the run.
        if (FirstRun(_field.GetSizeX(), true, 0, xs, xe) && xe - xs >= 3 && xs + xe == _field.GetSizeX()) {
            bool mirrored = RandomHalf();
            Add("scope_decor1" + Variant(), mirrored, (L(xs) + L(xe)) / 2, B(0) + BOARD_CELL + _offset.y);
        }
    }

    void Sides()
    {
        int ys = 0;
        int ye = 0;
        std::string side = "scope_decor_" + _background;
        if (FirstRun(_field.GetSizeY(), false, 0, ys, ye) && ye - ys >= 4) {
            // x is set after Add because HalfWidth needs the loaded texture. The left side is
            // mirrored and the right is not.
            BackgroundDecor& piece = Add(side, true, 0, (B(ys) + B(ye)) / 2);
            piece.x = L(0) - _offset.x - HalfWidth(piece);
        }
        int last = _field.GetSizeX() - 1;
        if (FirstRun(_field.GetSizeY(), false, last, ys, ye) && ye - ys >= 4) {
            BackgroundDecor& piece = Add(side, false, 0, (B(ys) + B(ye)) / 2);
            piece.x = L(last) + BOARD_CELL + _offset.x + HalfWidth(piece);
        }
    }

    void RowTops()
    {
        for (int y = 0; y < _field.GetSizeY(); ++y) {
            int xs = 0;
            int xe = 0;
            if (!FirstRun(_field.GetSizeX(), true, y, xs, xe)) {
                continue;
            }
            bool isFreeAbove = true;
            // The row above is checked from one cell before the run to xe + 1, which is two cells
            // past its last cell.
            for (int x = xs - 1; x <= xe + 1; ++x) {
                isFreeAbove = isFreeAbove && !E(x, y - 1);
            }
            int run = xe - xs;
            // A row top is added for a run of exactly two cells, or for a longer run that is off
            // centre. Centred longer runs get nothing here.
            bool isOffCentre = run > 2 && xs + xe != _field.GetSizeX();
            if (isFreeAbove && (run == 2 || isOffCentre)) {
                bool mirrored = RandomHalf();
                Add("scope_decor5" + Variant(), mirrored, (L(xs) + L(xe)) / 2, B(y) + BOARD_CELL + _offset.y);
            }
        }
    }

    void Holes()
    {
        for (int x = 0; x < _field.GetSizeX(); ++x) {
            // A row-0 cell with no row-0 neighbours gets a piece one cell beyond the board, at
            // B(-1).
            if (E(x, 0) && !E(x - 1, 0) && !E(x + 1, 0)) {
                Add("scope_decor4" + Variant(), false, L(x) + HALF_BOARD_CELL, B(-1) + _offset.y);
            }
            for (int y = 0; y < _field.GetSizeY(); ++y) {
                if (!E(x, y)) {
                    Hole(x, y);
                }
            }
        }
    }

    // Shifts toward the cell on the right (inward) or on the left.
    void ShiftRight(BackgroundDecor& piece) { piece.x += HALF_BOARD_CELL - HalfWidth(piece) - _offset.x; }
    void ShiftLeft(BackgroundDecor& piece) { piece.x += HalfWidth(piece) - HALF_BOARD_CELL + _offset.x; }

    void Hole(int x, int y)
    {
        bool above = E(x, y - 1);
        bool below = E(x, y + 1);
        bool left = E(x - 1, y);
        bool right = E(x + 1, y);
        int px = L(x) + HALF_BOARD_CELL;
        int py = B(y) + _offset.y;
        // The cases are tried in order and only the first match adds a piece. A hole with cells on
        // all four sides is mirrored when it lies in the left half.
        if (above && below && left && right) {
            bool mirrored = x < _field.GetSizeX() / 2;
            BackgroundDecor& piece = Add("scope_decor6" + Variant(), mirrored, px, py);
            mirrored ? ShiftRight(piece) : ShiftLeft(piece);
        } else if (!above && below && right && E(x + 1, y - 1)) {
            ShiftRight(Add("scope_decor2" + Variant(), false, px, py));
        } else if (!above && below && left && E(x - 1, y - 1)) {
            ShiftLeft(Add("scope_decor2" + Variant(), true, px, py));
        } else if (below && !above && !left && right) {
            ShiftRight(Add("scope_decor3" + Variant(), false, px, py));
        } else if (below && !above && !right && left) {
            ShiftLeft(Add("scope_decor3" + Variant(), true, px, py));
        } else if (below && !above && !left && !right && !E(x - 1, y + 1) && !E(x + 1, y + 1)) {
            Add("scope_decor4" + Variant(), false, px, py);
        }
    }

    void Prune()
    {
        // The first pass drops pieces whose top edge (y plus height) lies within TITLE_RADIUS of
        // the title point, counting the border.
        std::vector<bool> dropped(_decor.size(), false);
        for (std::size_t i = 0; i < _decor.size(); ++i) {
            int h = _decor[i].texture ? _decor[i].texture->GetRectangle().height : 0;
            dropped[i] = IsNear(_decor[i].x, _decor[i].y + h, TITLE_X, TITLE_Y, TITLE_RADIUS, true);
        }
        for (std::size_t i = 0; i < _decor.size(); ++i) {
            // Only a kept piece can drop later ones. If B is near A and C is near B but not near
            // A, then B goes and C stays.
            for (std::size_t j = i + 1; j < _decor.size() && !dropped[i]; ++j) {
                if (!dropped[j] && IsNear(_decor[j].x, _decor[j].y, _decor[i].x, _decor[i].y, LEAST_GAP, false)) {
                    dropped[j] = true;
                }
            }
        }
        std::vector<BackgroundDecor> kept;
        for (std::size_t i = 0; i < _decor.size(); ++i) {
            if (!dropped[i]) {
                kept.push_back(_decor[i]);
            }
        }
        _decor.swap(kept);
    }

    static bool IsNear(int x, int y, int cx, int cy, int distance, bool inclusive)
    {
        // 64-bit math keeps the squared distances from overflowing int.
        long long dx = x - cx;
        long long dy = y - cy;
        long long squared = dx * dx + dy * dy;
        long long limit = static_cast<long long>(distance) * distance;
        return inclusive ? squared <= limit : squared < limit;
    }

    const RifGameFieldControl& _field;
    std::vector<BackgroundDecor>& _decor;
    Point _origin;
    Point _offset;
    std::string _background;
};

} // namespace

void RifGameFieldControl::BuildBackgroundDecor()
{
    // The builder clears and refills _backgroundDecor with a fresh random layout.
    DecorBuilder builder(*this, _backgroundDecor);
    builder.Build();
}
