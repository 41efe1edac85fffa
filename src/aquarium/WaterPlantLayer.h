#pragma once

#include "Utilites/DynamicArray2D.h"
#include "Utilites/CircularSway.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/ExtendedWaterPlantControl.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"
#include "render/TextureMesh.h"

#include <string>
#include <vector>

class FlarePosition;
class XmlElement;

// One picture layer of a water plant, built from one child of the plant's
// layer list; the element name is the kind:
// - "mesh": a picture whose part above "bottomStaticLine" sways in a grid
//   of "meshWidth" x "meshHeight" cells, each node circling its rest place
//   the wider the higher it stands (up to "maxShift"); the band below the
//   line stays still; "angle" turns the whole picture (degrees).
// - "rotation": a part turning about ("pivotX", "pivotY"): to and fro by up
//   to "maxShift" degrees, or round and round ("cyclic").
// - "flare": a glint drawn additively whenever its flare timer runs.
// - "static": a still picture.
// - "alpha": a picture that fades in and out (ExtendedWaterPlantControl::
//   Visible).
// - "onFishEffect": the plant's fish effect "name" at the layer's place; a
//   looping effect runs from the start (warmed up, so that it shows in full
//   flow), a finite one is started by the plant.
// Every layer has "x", "y" (its place in the plant, from the foot line),
// "textureId" or an invisible hit shape "maskId", "timeMult" (the speed of
// its motion), "mirror" (always drawn mirrored) and "skipMirrorX" (drawn
// unmirrored, shifted by it, while the plant is mirrored).
// A layer of an unknown kind, or one whose picture is missing (no id, or an
// id no texture has, named when the layer is built), is left out: it neither
// moves, nor is drawn, nor is hit, and the plant shows its other layers.
class WaterPlantLayer {
public:
    enum Kind { MESH, ROTATION, FLARE, STATIC, ALPHA, FISH_EFFECT, UNKNOWN };

    static constexpr int NO_SKIP_MIRROR = -10000;

    explicit WaterPlantLayer(const WeakPointer<XmlElement>& xe);
    ~WaterPlantLayer();
    WaterPlantLayer(const WaterPlantLayer&) = delete;
    WaterPlantLayer& operator=(const WaterPlantLayer&) = delete;

    // The motion by dt times the layer's time factor.
    void Update(float dt);
    // In the plant's frame (scaled, the foot line at y 0); plantMirrored
    // tells whether the plant is drawn mirrored, fishEffects are the
    // plant's one-shot fish effects.
    void Draw(bool plantMirrored, EffectList& fishEffects);
    // Whether the point of the plant (unscaled, from its left foot corner
    // with the foot line at groundLine) is opaque in this layer's picture.
    bool IsOpaqueAt(int x, int y, int groundLine) const;

    Kind GetKind() const { return _kind; }
    bool IsFishEffect() const { return _kind == FISH_EFFECT; }
    bool IsMask() const { return _isMask; }
    bool HasPicture() const { return static_cast<bool>(_texture); }
    // The layer's right edge and top in the plant (0 without a picture).
    int GetRight() const;
    int GetTop() const;
    int GetX() const { return _x; }
    int GetY() const { return _y; }
    float GetAngle() const { return _angle; }
    WeakPointer<FlarePosition> GetFlare() const;
    WeakPointer<ExtendedWaterPlantControl::Visible> GetVisible() const;
    // Mesh layers: the swaying grid (first) and the still band (second).
    const std::vector<HardPointer<Render::TextureMesh>>& GetMeshes() const { return _meshes; }

    // Fish effect layers.
    const std::string& GetEffectName() const { return _effectName; }
    float GetActionTime() const { return _actionTime; }
    // The running looping effect, or none.
    ParticleEffect* GetLoopingEffect() const;

private:
    static Kind KindOf(const std::string& name);
    bool IsLeftOut() const;
    void ReadPlace(const WeakPointer<XmlElement>& xe);
    void ReadPicture(const WeakPointer<XmlElement>& xe);
    void ReadMesh(const WeakPointer<XmlElement>& xe);
    void ReadRotation(const WeakPointer<XmlElement>& xe);
    void ReadFishEffect(const WeakPointer<XmlElement>& xe);
    void AddSingleCellMesh();
    void UpdateMesh(float t);
    void UpdateRotation(float t);
    void DrawFogged(EffectList& fishEffects);
    void DrawMesh(int index);
    int GetPictureWidth() const;
    int GetPictureHeight() const;

    Kind _kind;
    std::vector<HardPointer<Render::TextureMesh>> _meshes;
    DynamicArray2D<CircularSway> _sways;
    int _x;
    int _y;
    int _bottomStaticLine;
    float _maxShift;
    std::string _textureId;
    UsingPointer<Render::Texture> _texture;
    int _pivotX;
    int _pivotY;
    bool _isCyclic;
    float _angle;
    HardPointer<FlarePosition> _flare;
    HardPointer<ExtendedWaterPlantControl::Visible> _visible;
    bool _isLayerMirrored;
    int _skipMirrorX;
    float _timeMult;
    bool _isMask;
    std::string _effectName;
    float _actionTime;
    // The looping fish effect, when the effect does not end by itself.
    EffectList _effect;
};
