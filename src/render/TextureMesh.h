#pragma once

#include "Utilites/DynamicArray2D.h"
#include "Utilites/FPoint.h"
#include "Utilites/Object.h"
#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

#include <string>

namespace Render {

// A picture cut into a grid of cells whose corner nodes can be moved and
// faded one by one, so that a texture can wave, bend or fade unevenly. The
// mesh keeps its texture in use for its whole life; whoever animates the
// nodes owns that animation.
//
// Node (i, j) has the column i in 0 .. columns and the row j in 0 .. rows; at
// rest the grid spans the covered part of the picture at its natural size,
// node (0, 0) at the origin.
class TextureMesh : public Interface {
public:
    TextureMesh(WeakPointer<Texture> texture, int columns, int rows, float xEnd, float yEnd);
    // xStart .. xEnd and yStart .. yEnd: the part of the picture covered, in
    // texture coordinates.
    TextureMesh(WeakPointer<Texture> texture, int columns, int rows, float xStart, float xEnd, float yStart,
        float yEnd);

    // The node's current position and alpha (255 opaque), to read or change.
    // An index outside the grid is a failed check; the access then goes to a
    // scratch node, so nothing of the grid changes.
    FPoint& GetVertex(int i, int j);
    unsigned char& GetAlpha(int i, int j);
    // The node's rest position, from the texture's current size.
    FPoint GetPoint(int i, int j) const;
    // Every node back at its rest position.
    void ResetGrid();

    UsingPointer<Texture> GetTexture() const { return _texture; }
    // Another texture of the same width and height.
    void SetTexture(WeakPointer<Texture> texture);

    // One four-corner draw per cell at the current transform, each corner
    // white with its node's alpha.
    void Draw();
    // The same drawing with the grid's origin at (x, y) of the current
    // transform; the transform is left as it was.
    void DrawAt(float x, float y);

    int GetColumns() const { return _columns; }
    int GetRows() const { return _rows; }
    // (0, 0) to the rest position of the far corner node, truncated.
    const Rect& GetBounds() const { return _bounds; }

private:
    void Build();
    bool CheckIndex(int i, int j) const;

    DynamicArray2D<FPoint> _points;
    DynamicArray2D<unsigned char> _alphas;
    int _columns;
    int _rows;
    float _xStart;
    float _xEnd;
    float _yStart;
    float _yEnd;
    UsingPointer<Texture> _texture;
    Rect _bounds;
};

// The side of a mesh grid as the data gives it, in cells: a side below 1 is
// reported and answered 0 (the thing then has no mesh and draws nothing); a
// side of more than MAX_GRID_NODES nodes is reported and cut to that many.
// owner and name say whose attribute it is.
const int MAX_GRID_NODES = 64;
int CheckedGridSide(const std::string& owner, const std::string& name, int cells);

} // namespace Render
