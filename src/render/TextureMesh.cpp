/*
 * Keeps two node grids, positions and alphas, each one node larger than the cell grid on each
 * side, and draws one coloured quad per cell over its slice of the texture coordinates. Build
 * sizes both grids and sets the bounds once. GetPoint and ResetGrid derive rest positions from the
 * texture's current size, while Draw only reads the grids.
 */
#include "render/TextureMesh.h"

#include "Utilites/Assert.h"
#include "Utilites/Color.h"
#include "Utilites/Int.h"
#include "Utilites/OutOfRange.h"
#include "render/RenderDevice.h"

namespace Render {

TextureMesh::TextureMesh(WeakPointer<Texture> texture, int columns, int rows, float xEnd, float yEnd)
    : TextureMesh(texture, columns, rows, 0.0f, xEnd, 0.0f, yEnd)
{
}

TextureMesh::TextureMesh(WeakPointer<Texture> texture, int columns, int rows, float xStart, float xEnd,
    float yStart, float yEnd)
    : _columns(columns)
    , _rows(rows)
    , _xStart(xStart)
    , _xEnd(xEnd)
    , _yStart(yStart)
    , _yEnd(yEnd)
    , _texture(texture)
{
    Build();
}

void TextureMesh::Build()
{
    // Should the run go on past the failed check, a side below 1 is raised to 1 so that the grids
    // still have a far corner node to read.
    Assert(_columns > 0 && _rows > 0);
    // A grid without cells would have nothing to draw and no far corner.
    if (_columns < 1) {
        _columns = 1;
    }
    if (_rows < 1) {
        _rows = 1;
    }
    // Nodes are one more than cells: 4 columns make 5 node columns. ResetGrid needs this size and
    // the texture in place.
    _points.Resize(_columns + 1, _rows + 1, FPoint());
    ResetGrid();
    _alphas.Resize(_columns + 1, _rows + 1, 255);
    const FPoint& corner = _points.At(_columns).At(_rows);
    // With a 128-pixel-wide texture, xStart 0 and xEnd 0.5, the far corner rests at x 64, so the
    // bounds are 64 wide.
    _bounds = Rect(0, 0, static_cast<int>(corner.x), static_cast<int>(corner.y));
}

bool TextureMesh::CheckIndex(int i, int j) const
{
    // Compared as unsigned numbers, so that a negative index fails too.
    bool inside = static_cast<unsigned>(i) <= static_cast<unsigned>(_columns) &&
                  static_cast<unsigned>(j) <= static_cast<unsigned>(_rows);
    if (!inside) {
        AssertionFailed("Assertion failed", "i <= _columns && j <= _rows", __FILE__, __LINE__);
    }
    return inside;
}

FPoint& TextureMesh::GetVertex(int i, int j)
{
    if (!CheckIndex(i, j)) {
        // The caller gets a scratch node instead, so writes through the reference leave the grid
        // untouched.
        return OutOfRangeElement<FPoint>();
    }
    return _points.At(i).At(j);
}

unsigned char& TextureMesh::GetAlpha(int i, int j)
{
    if (!CheckIndex(i, j)) {
        return OutOfRangeElement<unsigned char>();
    }
    return _alphas.At(i).At(j);
}

FPoint TextureMesh::GetPoint(int i, int j) const
{
    if (!CheckIndex(i, j)) {
        return FPoint();
    }
    Rect rect = _texture->GetRectangle();
    float width = static_cast<float>(rect.width);
    float height = static_cast<float>(rect.height);
    // Rest positions scale the whole picture size by the covered range but leave out xStart and
    // yStart, so node (0, 0) rests at the origin. For example, width 128, 4 columns and range 0.5
    // put node 3 at x 0.5 × 32 × 3 = 48.
    return FPoint((_xEnd - _xStart) * ((width / _columns) * i), ((height / _rows) * j) * (_yEnd - _yStart));
}

void TextureMesh::ResetGrid()
{
    for (int i = 0; i <= _columns; ++i) {
        for (int j = 0; j <= _rows; ++j) {
            _points.At(i).At(j) = GetPoint(i, j);
        }
    }
}

void TextureMesh::SetTexture(WeakPointer<Texture> texture)
{
    Assert(_texture->GetRectangle().IsEqualToHW(texture->GetRectangle()));
    _texture = texture;
}

void TextureMesh::Draw()
{
    const float xRange = _xEnd - _xStart;
    const float yRange = _yEnd - _yStart;
    // Each cell samples its share of the covered range: xStart 0.25, xEnd 0.75 and 2 columns give
    // cell 1 the coordinates 0.5 to 0.75. Corners go in the strip order Texture expects.
    for (int i = 0; i < _columns; ++i) {
        const float left = xRange * i / _columns + _xStart;
        const float right = xRange * (i + 1) / _columns + _xStart;
        for (int j = 0; j < _rows; ++j) {
            const float lower = yRange * j / _rows + _yStart;
            const float upper = yRange * (j + 1) / _rows + _yStart;
            const FPoint& p1 = _points.At(i).At(j);
            const FPoint& p2 = _points.At(i + 1).At(j);
            const FPoint& p3 = _points.At(i).At(j + 1);
            const FPoint& p4 = _points.At(i + 1).At(j + 1);
            _texture->DrawColoredQuad(p1.x, p1.y, Color(255, 255, 255, _alphas.At(i).At(j)), p2.x, p2.y,
                Color(255, 255, 255, _alphas.At(i + 1).At(j)), p3.x, p3.y,
                Color(255, 255, 255, _alphas.At(i).At(j + 1)), p4.x, p4.y,
                Color(255, 255, 255, _alphas.At(i + 1).At(j + 1)), left, right, lower, upper);
        }
    }
}

void TextureMesh::DrawAt(float x, float y)
{
    device.PushMatrix();
    device.Translate(x, y);
    Draw();
    device.PopMatrix();
}

int CheckedGridSide(const std::string& owner, const std::string& name, int cells)
{
    if (cells < 1) {
        ReportError(owner + ": \"" + name + "\" " + Int::ToString(cells) + " is below 1; nothing is drawn");
        return 0;
    }
    // A side of n cells has n + 1 nodes, so 63 cells is the most allowed: a side of 100 is cut to
    // 63.
    if (cells > MAX_GRID_NODES - 1) {
        ReportError(owner + ": \"" + name + "\" " + Int::ToString(cells) + " makes more than " +
                    Int::ToString(MAX_GRID_NODES) + " nodes a side; cut to that");
        return MAX_GRID_NODES - 1;
    }
    return cells;
}

} // namespace Render
