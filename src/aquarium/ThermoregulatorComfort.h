#pragma once

#include "Utilites/Point.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/BaseComfort.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"

// The thermometer of a tank, drawn in front of the tank's objects once
// bought: a spirit column whose height is the reading, an optional needle
// turning with it, bubbles rising in the spirit. The reading wanders slowly
// in a narrow band about its target; bought while shown, the thermometer
// slides in sideways over 2 s with its purchase effect.
//
// Settings: "textures" ("face", "back", "spirt", optional "arrow" and
// "face1", "x", "y"), "spirtPos" ("x", "y", optional "thermValue": start and
// target), "arrowPos", "effPos" (the bubbles' place from the position) and
// the optional "showEff" ("x", "y", "name").
class ThermoregulatorComfort : public BaseComfort {
public:
    ThermoregulatorComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId);

    void Start() override;
    void Update(float dt) override;
    void Draw();

    float GetValue() const { return _value; }
    float GetSpeed() const { return _speed; }
    bool IsShown() const { return _isShown; }
    // The sideways offset of the slide-in now (0 once shown).
    float GetSlideOffset() const;

private:
    void FollowBand(float dt);
    void ChooseBand();
    void DrawBubbles(float top);
    void StartBubbles();

    float _value;
    float _target;
    float _offset;
    float _speed;
    UsingPointer<Render::Texture> _backTexture;
    UsingPointer<Render::Texture> _faceTexture;
    UsingPointer<Render::Texture> _spiritTexture;
    UsingPointer<Render::Texture> _face1Texture;
    UsingPointer<Render::Texture> _arrowTexture;
    Point _position;
    Point _spiritPos;
    Point _arrowPos;
    EffectList _bubbles;
    Point _bubblePos;
    EffectList _showEffects;
    Point _showEffectPos;
    std::string _showEffectName;
    bool _isShown;
    SplinePath<float> _slideTrack;
    float _slideProgress;
    bool _bubblesStarted;
};
