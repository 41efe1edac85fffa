#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"

#include <list>
#include <memory>

class XmlElement;

// One soft beam of light falling from above: it lives a short random time,
// its opacity rises and falls over that life, it drifts slightly sideways
// and it is tilted towards the common point of all rays. Half of the rays
// are drawn mirrored about the middle of the screen.
struct LightRay {
    float _y = 0.0f;
    SplinePath<float> _xTrack;
    SplinePath<float> _scaleTrack;
    SplinePath<float> _alphaTrack;
    float _lifeTime = 0.0f;
    float _age = 0.0f;
    EffectList _effects;
    bool _isMirrored = false;
};

// How rays are made and where they may stand; angles in degrees from the
// vertical.
struct LightRaySettings {
    // Bounds the number of keys a ray's tracks get (at least 3 keys; below 4
    // always 3).
    int segments = 4;
    float baseLife = 2.5f;
    float lifeSpread = 1.0f;
    float peakAlpha = 0.75f;
    float minAngle = 0.0f;
    float maxAngle = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    int usualMaxCount = 0;
    float usualMaxY = 0.0f;
    int upgradedMaxCount = 0;
    float upgradedMaxY = 0.0f;

    // "minAngle", "maxAngle", "minX", "maxX", "minY" of the element and
    // "maxCount", "maxY" of its children "usual" and "upgraded" (all
    // required), read from the two elements given. Without the first
    // element, or one of the children (named), the limit stays 0: no ray.
    void Read(const WeakPointer<XmlElement>& rays, const WeakPointer<XmlElement>& limits);
};

// The living rays of a sunlight: made one at a time up to the limit in
// force, aged and dropped at the end of their lives, drawn with the pictures
// "ray" and "hole" of the resources.
class LightRayField {
public:
    explicit LightRayField(const LightRaySettings& settings);

    // Makes a new ray when fewer than the limit live; with sparkles allowed
    // a mirrored ray carries the effect "BuySunlight".
    void AddRay(bool sparkles);
    // Ages every ray by dt and drops those past their life.
    void AgeRays(float dt);
    void Draw();

    void UseUsualLimits();
    void UseUpgradedLimits();
    void SetMaxCount(int count) { _maxCount = count; }
    int GetMaxCount() const { return _maxCount; }
    float GetMaxY() const { return _maxY; }
    const std::list<std::unique_ptr<LightRay>>& GetRays() const { return _rays; }
    // The point the rays lean towards; (400, 600) when the settings give no
    // meeting point, and the rays then stand upright.
    const Point& GetOrigin() const { return _origin; }
    bool IsTilted() const { return _tilted; }

    // A ray made by the shared rules from the settings and the height limit.
    static std::unique_ptr<LightRay> MakeRay(const LightRaySettings& settings, float maxY);

private:
    void ComputeOrigin();
    // The ray's hole, its beam (with its sparkles), or both.
    void DrawRay(LightRay& ray, bool hole, bool beam);

    LightRaySettings _settings;
    int _maxCount;
    float _maxY;
    Point _origin;
    bool _tilted;
    UsingPointer<Render::Texture> _rayTexture;
    UsingPointer<Render::Texture> _holeTexture;
    std::list<std::unique_ptr<LightRay>> _rays;
};
