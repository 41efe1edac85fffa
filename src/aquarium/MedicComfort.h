#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ParamSpline.h"
#include "Utilites/Point.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/BaseComfort.h"
#include "controls/MessageReceiver.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"

// The medicine dispenser of a tank. Sick fish ask it for their target with
// the query "get fish point" (answered "x,y" from its child "fishPos"); the
// tank makes it drop a pill when a fish asks for one. Bought while shown,
// the box slides down into place over 1 s with its "show" effect.
//
// Settings: "texture" ("backId", "frontId", "x", "y"), the optional
// "effects" ("show", "x", "y"), "pill" ("textureId" and its path of "node"
// children, "x", "y" from the box).
class MedicComfort : public BaseComfort, public MessageReceiver {
public:
    MedicComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId);

    void Start() override;
    void Update(float dt) override;
    // A pill starts at the top of its path (again, when one is falling).
    void DropPill();
    void DrawBack();
    void DrawFront();

    std::string QueryMessage(const std::string& message) override;

    bool IsPillFalling() const { return _pillFalling; }
    float GetPillProgress() const { return _pillProgress; }
    float GetShowTimer() const { return _showTimer; }
    // Where the box is drawn now.
    FPoint GetBoxPosition() const;
    // Where the pill's picture is drawn from the box now (before its turn).
    FPoint GetPillOffset() const;

private:
    void ReadPill(const WeakPointer<XmlElement>& pill);

    Point _fishPoint;
    UsingPointer<Render::Texture> _backTexture;
    UsingPointer<Render::Texture> _frontTexture;
    UsingPointer<Render::Texture> _pillTexture;
    Point _position;
    float _showTimer;
    ParamSpline _showCurve;
    SplinePath<float> _pillPathX;
    SplinePath<float> _pillPathY;
    SplinePath<float> _pillAngle;
    EffectList _effects;
    std::string _effectName;
    FPoint _effectPos;
    bool _pillFalling;
    float _pillProgress;
};
