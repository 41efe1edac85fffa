/*
 * Animates textured grid sprites by moving their vertices. SwayingMesh wraps a TextureMesh of
 * (columns + 1) x (rows + 1) vertices and can give each vertex a CircularSway; Place sets a vertex
 * to its rest point plus an offset. CreateSways must run before any GetSway, and SwayAll or
 * Flicker do nothing without the sways. Each MeshSprite subclass chooses which vertices sway, and
 * by how much, in its constructor, and advances them in Update. Draw moves to the sprite's
 * position. Shadow instead offsets its bottom edge from two clocks the caller shares, and
 * Contrajur changes column alpha rather than position.
 */
#include "aquarium/MeshSprites.h"

#include "Utilites/Math.h"
#include "render/RenderDevice.h"

SwayingMesh::SwayingMesh(const UsingPointer<Render::Texture>& texture, int columns, int rows)
    : _columns(columns), _rows(rows), _width(0.0f), _height(0.0f)
{
    // A missing picture or a side below 1 leaves the mesh empty. Every caller below checks HasMesh
    // before GetRest, Place or GetSway.
    if (!texture || columns < 1 || rows < 1) {
        return;
    }
    Rect rect = texture->GetRectangle();
    _width = static_cast<float>(rect.width);
    _height = static_cast<float>(rect.height);
    _mesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(texture.Get(), columns, rows, 1.0f, 1.0f));
}

// Place adds offsets to this rest point rather than to the current vertex.
FPoint SwayingMesh::GetRest(int i, int j) const { return _mesh->GetPoint(i, j); }

void SwayingMesh::CreateSways()
{
    if (HasMesh()) {
        // One sway per vertex: for example, 2 columns and 3 rows give 3 * 4 = 12.
        _sways.resize(static_cast<std::size_t>((_columns + 1) * (_rows + 1)));
    }
}

void SwayingMesh::SwayAll(float dt, float yFactor)
{
    if (!HasMesh() || _sways.empty()) {
        return;
    }
    for (int i = 0; i <= _columns; ++i) {
        for (int j = 0; j <= _rows; ++j) {
            CircularSway& sway = GetSway(i, j);
            sway.Update(dt);
            FPoint offset = sway.GetOffset();
            // yFactor flattens the vertical motion: 0.3 for most sprites, 1.0 for Kroshki.
            Place(i, j, FPoint(offset.x, yFactor * offset.y));
        }
    }
}

void SwayingMesh::Place(int i, int j, const FPoint& offset) { _mesh->GetVertex(i, j) = GetRest(i, j) + offset; }

void SwayingMesh::CreateFlicker()
{
    if (!HasMesh()) {
        return;
    }
    CreateSways();
    for (int i = 0; i <= _columns; ++i) {
        // Only row 0 sways here; row 1 exists for SetFlickerAlpha.
        GetSway(i, 0).Init(0.3f, 0.0f, Math::PI / 6, Math::HALF_PI);
        SetFlickerAlpha(i);
    }
}

void SwayingMesh::Flicker(float dt)
{
    if (!HasMesh() || _sways.empty()) {
        return;
    }
    for (int i = 0; i <= _columns; ++i) {
        GetSway(i, 0).Update(dt);
        SetFlickerAlpha(i);
    }
}

void SwayingMesh::SetFlickerAlpha(int i)
{
    // Alpha is (offset.x + 0.7) * 255, rounded and clamped to 0..255. An offset.x of 0.3 gives
    // 255, -0.3 gives 102 and -0.7 gives 0.
    float lit = (GetSway(i, 0).GetOffset().x + 0.7f) * 255;
    unsigned char alpha = static_cast<unsigned char>(Math::max(0, Math::min(255, Math::round(lit))));
    _mesh->GetAlpha(i, 0) = alpha;
    // Rows 0 and 1 of a column get the same alpha, so each column flickers as one stripe.
    _mesh->GetAlpha(i, 1) = alpha;
}

void SwayingMesh::DrawAt(float x, float y)
{
    if (!HasMesh()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    device.Translate(x, y);
    _mesh->Draw();
    device.PopMatrix();
}

MeshSprite::MeshSprite(const UsingPointer<Render::Texture>& texture, int columns, int rows)
    : _texture(texture), _grid(texture, columns, rows)
{
}

void MeshSprite::Draw() { _grid.DrawAt(static_cast<float>(_x), static_cast<float>(_y)); }

Shadow::Shadow(const UsingPointer<Render::Texture>& texture, CyclicFloat& slowClock, CyclicFloat& fastClock,
    float shift)
    : MeshSprite(texture, 1, 1), _slowClock(slowClock), _fastClock(fastClock), _shift(shift)
{
    // Placed at once, so the first draw already shows the offset.
    Place();
}

void Shadow::Place()
{
    if (!_grid.HasMesh()) {
        return;
    }
    // a and b run from -1 to 1 with the slow and fast clocks' phases; the clocks are held by
    // reference, and the caller owns and advances them.
    float a = Math::sin(Math::TWO_PI * _slowClock.GetPhase());
    float b = Math::sin(Math::TWO_PI * _fastClock.GetPhase());
    FPoint offset(_shift * a, 0.5f * _shift * b);
    // Only the bottom vertices move, so the top edge stays fixed. For example, shift 10 with a = 1
    // and b = 0 moves them by (10, 0).
    _grid.Place(0, 1, offset);
    _grid.Place(1, 1, offset);
}

// dt is ignored; each update only re-reads the shared clocks.
void Shadow::Update(float) { Place(); }

namespace {

// Rows of a picture cut every step units of its height, one more than fit.
int RowsByHeight(const UsingPointer<Render::Texture>& texture, int step, const char* owner)
{
    if (!texture) {
        return 0;
    }
    // For example, height 100 and step 40 give 100 / 40 + 1 = 3 rows, passed through
    // Render::CheckedGridSide with the owner's name.
    return Render::CheckedGridSide(owner, "rows", texture->GetRectangle().height / step + 1);
}

// Every node of the grid swaying on a circle of the radius the rule gives
// for its rest place, at up to a quarter turn a second; the vertices start at
// their rest places plus the offsets.
template <class RadiusRule>
void SwayEveryNode(SwayingMesh& grid, RadiusRule radius)
{
    if (!grid.HasMesh()) {
        return;
    }
    grid.CreateSways();
    for (int i = 0; i <= grid.GetColumns(); ++i) {
        for (int j = 0; j <= grid.GetRows(); ++j) {
            float r = radius(i, j, grid.GetRest(i, j));
            CircularSway& sway = grid.GetSway(i, j);
            sway.Init(r, r, 0.0f, Math::HALF_PI);
            // Vertices are placed immediately, so the first draw already shows the initial
            // offsets.
            grid.Place(i, j, sway.GetOffset());
        }
    }
}

} // namespace

Waterplant::Waterplant(const UsingPointer<Render::Texture>& texture, float shift)
    : MeshSprite(texture, 2, RowsByHeight(texture, 40, "waterplant"))
{
    float height = _grid.GetHeight();
    // The radius grows from 0 at the top (y 0) to shift at the bottom. For example, height 160,
    // rest y 40 and shift 8 give 8 * sqrt(0.25) = 4.
    SwayEveryNode(_grid, [shift, height](int, int, const FPoint& rest) { return height > 0.0f ? shift * Math::sqrt(rest.y / height) : 0.0f;
    });
}

void Waterplant::Update(float dt) { _grid.SwayAll(dt, 0.3f); }

Tentenaki::Tentenaki(const UsingPointer<Render::Texture>& texture, float shift) : MeshSprite(texture, 4, 4)
{
    if (!_grid.HasMesh()) {
        return;
    }
    // Node (2, 2) is the middle of the 4 x 4 grid. The radius is shift times the distance from it
    // over half the width, so corners reach more than shift.
    FPoint centre = _grid.GetRest(2, 2);
    float halfWidth = _grid.GetWidth() / 2;
    SwayEveryNode(_grid, [shift, centre, halfWidth](int, int, const FPoint& rest) {
        return halfWidth > 0.0f ? shift * (rest - centre).GetLength() / halfWidth : 0.0f;
    });
}

void Tentenaki::Update(float dt) { _grid.SwayAll(dt, 0.3f); }

Parus::Parus(const UsingPointer<Render::Texture>& texture, float shift) : MeshSprite(texture, 2, 2)
{
    if (!_grid.HasMesh()) {
        return;
    }
    _grid.CreateSways();
    // Only the top middle vertex of the 2 x 2 grid sways; all other vertices stay at rest.
    CircularSway& sway = _grid.GetSway(1, 0);
    sway.Init(shift, shift, 0.0f, Math::HALF_PI);
    _grid.Place(1, 0, sway.GetOffset());
}

void Parus::Update(float dt)
{
    if (!_grid.HasMesh()) {
        return;
    }
    CircularSway& sway = _grid.GetSway(1, 0);
    sway.Update(dt);
    FPoint offset = sway.GetOffset();
    // The horizontal motion is reduced to three quarters.
    _grid.Place(1, 0, FPoint(0.75f * offset.x, offset.y));
}

Bridge::Bridge(const UsingPointer<Render::Texture>& texture, float maxShift, float timeScale, int rows, int colls)
    : MeshSprite(texture, Render::CheckedGridSide("Bridge", "colls", colls), Render::CheckedGridSide("Bridge", "rows", rows))
    , _timeScale(timeScale)
{
    if (!_grid.HasMesh()) {
        return;
    }
    // The sides are re-read from the grid after the checks.
    colls = _grid.GetColumns();
    rows = _grid.GetRows();
    float top = _grid.GetRest(colls, rows).y;
    float height = _grid.GetHeight();
    SwayEveryNode(_grid, [=](int i, int j, const FPoint& rest) {
        // Only nodes with 1 <= i <= colls - 2 and 1 <= j <= rows - 2 move; all others get radius
        // 0.
        bool inner = 1 <= i && i < colls - 1 && 1 <= j && j < rows - 1;
        // For example, top 100, height 100, rest y 25 and maxShift 6 give 6 * sqrt(25 / 100) = 3.
        return inner && height > 0.0f ? maxShift * Math::sqrt(Math::fabs(top / 2 - rest.y) / height) : 0.0f;
    });
}

// timeScale speeds up or slows the sway's time.
void Bridge::Update(float dt) { _grid.SwayAll(_timeScale * dt, 0.3f); }

Contrajur::Contrajur(const UsingPointer<Render::Texture>& texture, int cols)
    : MeshSprite(texture, Render::CheckedGridSide("contrajur", "cols", cols), 1)
{
    _grid.CreateFlicker();
}

void Contrajur::Update(float dt) { _grid.Flicker(dt); }

Kroshki::Kroshki(const UsingPointer<Render::Texture>& texture, float shift) : MeshSprite(texture, 1, 1)
{
    if (!_grid.HasMesh()) {
        return;
    }
    _grid.CreateSways();
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 1; ++j) {
            CircularSway& sway = _grid.GetSway(i, j);
            // All four corners get the same sway setup with shift as the first value, and Update
            // keeps their full vertical motion.
            sway.Init(shift, 0.0f, Math::PI / 6, Math::HALF_PI);
            _grid.Place(i, j, sway.GetOffset());
        }
    }
}

void Kroshki::Update(float dt) { _grid.SwayAll(dt, 1.0f); }

ChristmasMeshLamps::ChristmasMeshLamps(const UsingPointer<Render::Texture>& lamp,
    const UsingPointer<Render::Texture>& wire, float, float tx, float ty)
    : MeshSprite(wire, 1, RowsByHeight(wire, 12, "ChristmasMeshLamps")), _lamp(lamp), _tx(tx), _ty(ty)
{
    float height = _grid.GetHeight();
    // The radius rises from 0 at the wire's top to 2 at its bottom, whatever the picture.
    SwayEveryNode(_grid, [height](int, int, const FPoint& rest) { return height > 0.0f ? 2.0f * Math::sqrt(rest.y / height) : 0.0f;
    });
}

void ChristmasMeshLamps::Update(float dt) { _grid.SwayAll(dt, 0.3f); }

void ChristmasMeshLamps::Draw()
{
    if (!_grid.HasMesh()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.PushMatrix();
    device.Translate(static_cast<float>(_x), static_cast<float>(_y));
    _grid.GetMesh().Draw();
    if (_lamp) {
        // The lamp is centred on the last vertex, moved by (tx, ty). Because that vertex is read
        // after swaying, the lamp follows the wire's end.
        FPoint end = _grid.GetMesh().GetVertex(_grid.GetColumns(), _grid.GetRows());
        Rect rect = _lamp->GetRectangle();
        _lamp->Draw(end.x - static_cast<float>(rect.width) / 2 + _tx, end.y - static_cast<float>(rect.height) / 2 + _ty);
    }
    device.PopMatrix();
}
