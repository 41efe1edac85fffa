#pragma once

#include "Utilites/CircularSway.h"
#include "Utilites/CyclicFloat.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "controls/Sprites.h"
#include "render/Texture.h"
#include "render/TextureMesh.h"

#include <vector>

// Scenery of a tank background that gives a picture slow organic motion: the
// picture lies over a mesh whose nodes move, most of them each on a circle
// about its rest place (a CircularSway). Node (i, j): column i, row j, row 0
// at the bottom.

// A mesh over the whole picture and the sways of its nodes; every thing that
// deforms a picture this way (the sprites below, the decoration controls)
// keeps one.
class SwayingMesh {
public:
    // No mesh when the texture is missing or a side is 0.
    SwayingMesh(const UsingPointer<Render::Texture>& texture, int columns, int rows);

    bool HasMesh() const { return _mesh != NULL; }
    Render::TextureMesh& GetMesh() { return *_mesh; }
    const Render::TextureMesh* PeekMesh() const { return _mesh ? _mesh.Get() : nullptr; }
    int GetColumns() const { return _columns; }
    int GetRows() const { return _rows; }
    // The picture's width and height (0 without a texture).
    float GetWidth() const { return _width; }
    float GetHeight() const { return _height; }

    FPoint GetRest(int i, int j) const;
    CircularSway& GetSway(int i, int j) { return _sways[Index(i, j)]; }
    // One sway per node, for kinds that sway every node.
    void CreateSways();
    // Every node's sway advanced by dt and its vertex set to its rest place
    // plus the sway's offset, the offset's y scaled by yFactor.
    void SwayAll(float dt, float yFactor);
    // The node at its rest place plus the offset.
    void Place(int i, int j, const FPoint& offset);
    // Light columns: each node column's row 0 sway gets radius 0.3 and up to
    // a quarter turn a second, and both its nodes (rows 0 and 1) an alpha of
    // (x + 0.7) x 255 for the sway's horizontal offset x, 102..255. Flicker
    // advances the sways by dt and sets the alphas anew.
    void CreateFlicker();
    void Flicker(float dt);
    // Translates by (x, y) and draws the mesh.
    void DrawAt(float x, float y);

private:
    int Index(int i, int j) const { return i * (_rows + 1) + j; }
    void SetFlickerAlpha(int i);

    HardPointer<Render::TextureMesh> _mesh;
    std::vector<CircularSway> _sways;
    int _columns;
    int _rows;
    float _width;
    float _height;
};

// A sprite drawn as its mesh at the sprite's position.
class MeshSprite : public BaseSprite {
public:
    void Draw() override;
    const SwayingMesh& GetGrid() const { return _grid; }

protected:
    MeshSprite(const UsingPointer<Render::Texture>& texture, int columns, int rows);

    UsingPointer<Render::Texture> _texture;
    SwayingMesh _grid;
};

// A shadow whose upper edge drifts with the background's two shared clocks
// (lives 7 s and 3 s): x by shift x sin of the slow phase, y by half of it x
// sin of the fast one. Its bottom stays put.
class Shadow : public MeshSprite {
public:
    Shadow(const UsingPointer<Render::Texture>& texture, CyclicFloat& slowClock, CyclicFloat& fastClock, float shift);

    void Update(float dt) override;

private:
    void Place();

    CyclicFloat& _slowClock;
    CyclicFloat& _fastClock;
    float _shift;
};

// A plant of two columns and a row per 40 units of height whose nodes sway
// the more the higher they stand (shift x sqrt(y / H)); its foot stays put.
class Waterplant : public MeshSprite {
public:
    Waterplant(const UsingPointer<Render::Texture>& texture, float shift);

    void Update(float dt) override;
};

// Tentacles on a 4 x 4 grid swaying the more the farther a node lies from the
// middle node (2, 2), which stays still.
class Tentenaki : public MeshSprite {
public:
    Tentenaki(const UsingPointer<Render::Texture>& texture, float shift);

    void Update(float dt) override;
};

// A sail of 2 x 2 cells whose lower middle node alone sways.
class Parus : public MeshSprite {
public:
    Parus(const UsingPointer<Render::Texture>& texture, float shift);

    void Update(float dt) override;
};

// A grid of colls x rows cells whose inner nodes sway (the outer ring and the
// last inner column and row stay), the more the farther from the middle row,
// at the time scale.
class Bridge : public MeshSprite {
public:
    Bridge(const UsingPointer<Render::Texture>& texture, float maxShift, float timeScale, int rows, int colls);

    void Update(float dt) override;

private:
    float _timeScale;
};

// Light columns: a strip of cols cells whose node columns flicker in alpha
// (102..255); nothing moves.
class Contrajur : public MeshSprite {
public:
    Contrajur(const UsingPointer<Render::Texture>& texture, int cols);

    void Update(float dt) override;
};

// The feeder's food crumbs: one cell whose four corners each sway by shift.
class Kroshki : public MeshSprite {
public:
    Kroshki(const UsingPointer<Render::Texture>& texture, float shift);

    void Update(float dt) override;
};

// A wire of one column and a row per 12 units of height whose nodes sway the
// more the higher they stand (2 x sqrt(y / H)); the lamp hangs at its far
// corner node (columns, rows), moved by (tx, ty). The time scale is read and
// unused.
class ChristmasMeshLamps : public MeshSprite {
public:
    ChristmasMeshLamps(const UsingPointer<Render::Texture>& lamp, const UsingPointer<Render::Texture>& wire,
        float timeScale, float tx, float ty);

    void Draw() override;
    void Update(float dt) override;

private:
    UsingPointer<Render::Texture> _lamp;
    float _tx;
    float _ty;
};
