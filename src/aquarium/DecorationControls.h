#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/MeshSprites.h"
#include "controls/Control.h"
#include "render/Texture.h"

#include <vector>

// Decorations of a screen that glow or sway by themselves and ignore the
// mouse. Their "texture" child names the picture ("textureId") and carries
// its timing; those with a drawing position take it from the "position"
// child ("x", "y" as floats).

// A lamp picture that pulses additively: "texture" "timescale".
class LampsControl : public MouseTransparentControl {
public:
    LampsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    // 0..198.
    float GetAlpha() const { return _alpha; }

private:
    UsingPointer<Render::Texture> _texture;
    FPoint _at;
    float _clock;
    float _timeScale;
    float _alpha;
};

// A garland: a strip of "cols" light columns that flicker one by one
// (alpha 102..255), drawn additively unless "withoutColorAdd" is given
// (whatever its value): "texture" "cols", "timescale", "withoutColorAdd".
class GirlandsControl : public MouseTransparentControl {
public:
    GirlandsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const SwayingMesh& GetGrid() const { return _grid; }
    bool IsAdditive() const { return _isAdditive; }

private:
    UsingPointer<Render::Texture> _texture;
    FPoint _at;
    float _timeScale;
    bool _isAdditive;
    SwayingMesh _grid;
};

// Eyes that light up additively over 1 / (2 x "timescale_tolight") seconds
// and go dark over 1 / (2 x "timescale_todark"), in turn for ever.
class PumkinEyesControl : public MouseTransparentControl {
public:
    PumkinEyesControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    // 0..200.
    float GetAlpha() const { return _alpha; }

private:
    UsingPointer<Render::Texture> _texture;
    FPoint _at;
    float _clock;
    float _riseRate;
    float _fallRate;
    int _state;
    float _alpha;
};

// A plant of two columns and a row per 40 units of height swaying most at
// its lower end and not at all on its last row: "texture" "maxShift",
// "timescale"; an optional "block" pins "blockLeft", "blockRight",
// "blockUp" and "blockDown" node columns and rows at the edges.
class WaterPlantNewControl : public MouseTransparentControl {
public:
    WaterPlantNewControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const SwayingMesh& GetGrid() const { return _grid; }

private:
    bool IsSwaying(int i, int j) const { return _swaying[static_cast<std::size_t>(i * (_grid.GetRows() + 1) + j)]; }

    UsingPointer<Render::Texture> _texture;
    FPoint _at;
    float _timeScale;
    SwayingMesh _grid;
    std::vector<bool> _swaying;
};

// Tentacles on a grid of "width" x "height" cells (default 4 x 4) swaying
// the more the farther a node lies from the "center" node ("x", "y" node
// indices), up to "maxShift" (default 3) at half the width. Without a
// centre, or with one outside the grid, the middle node is taken (reported).
class TentenakiControl : public MouseTransparentControl {
public:
    TentenakiControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const SwayingMesh& GetGrid() const { return _grid; }
    Point GetCentre() const { return _centre; }

private:
    UsingPointer<Render::Texture> _texture;
    SwayingMesh _grid;
    Point _centre;
};

// A strip of light columns ("column" cells, default 8) whose brightness
// flickers column by column (alpha 102..255).
class ContrajurControl : public MouseTransparentControl {
public:
    ContrajurControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const SwayingMesh& GetGrid() const { return _grid; }

private:
    UsingPointer<Render::Texture> _texture;
    SwayingMesh _grid;
};
