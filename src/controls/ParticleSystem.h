#pragma once

#include "Utilites/ParamSpline.h"
#include "controls/ParticleParam.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class ParticleTexture;

// One particle of a system's pool.
struct Particle {
    float life = 0.0f; // seconds
    float age = 0.0f;  // seconds; below 0 while waiting for the first birth
    float spawnX = 0.0f, spawnY = 0.0f;   // the point on the emitter shape
    float baseX = 0.0f, baseY = 0.0f;     // the emitter's position at birth
    float motionX = 0.0f, motionY = 0.0f; // travelled in velocity mode
    float direction = 0.0f;               // radians
    bool alive = false;
    int currentFrame = 0;
    int firstFrame = 0;
    int lastFrame = 0;
    float previousFps = 0.0f;
    float framePhase = 0.0f;
    std::array<ParticleValue, PARAM_COUNT> params;
    // The drawn curves of the system's curve parameters, in parameter order.
    std::vector<ParamSpline> curves;
    // The heading of the last motion step and its cosine and sine.
    float headingAngle = 0.0f;
    float headingCos = 1.0f;
    float headingSin = 0.0f;
};

enum EmitterType { EMITTER_POINT = 0, EMITTER_LINE = 1, EMITTER_RECT = 2, EMITTER_ELLIPSE = 3 };

// One emitter: a fixed pool of at most 300 particles born on a point, a
// line, a rectangle or an elliptic ring, living a random time, changing by
// their own drawn parameters and reborn while the system emits. Every system
// is drawn in one batch through the shared particle vertex buffer.
//
// The settings are read by the particle files (EffectLibrary); an effect
// (ParticleEffect) decides when a system is born and when it stops emitting.
// Copies are member-wise and share the picture.
class ParticleSystem {
public:
    static constexpr int MAX_PARTICLES = 300;
    // A life is never shorter.
    static constexpr float MIN_LIFE = 0.0001f;

    ParticleSystem();

    // The pool gets min(n, 300) particles, each waiting for its first birth
    // within startTime.
    void SetParticleCount(int n);
    int GetParticleCount() const { return static_cast<int>(_particles.size()); }
    // The picture by the particle naming rule (ParticleTextures); loaded on
    // its first request.
    void SetTexture(const std::string& name);
    const std::string& GetTextureName() const { return _textureName; }
    bool HasPicture() const;
    const ParticleTexture* GetPicture() const { return _texture.get(); }

    // Starts over: every particle waits for its first birth again.
    void Reset();
    // Moves time on by dt; in velocity mode in steps of at most 0.005 s.
    void Advance(float dt);
    // Draws every live particle in one call.
    void Draw();

    // Births end: particles that die stay dead, and their deaths are counted.
    void StopEmitting();
    bool IsEmitting() const { return _emitting; }
    bool IsCountingDeaths() const { return _countingDeaths; }
    int GetDeathCount() const { return _deathCount; }
    float GetTime() const { return _time; }
    const std::vector<Particle>& GetParticles() const { return _particles; }

    // The settings, as the particle files give them (public: the readers and
    // the effects fill and read them).
    float _lifeInitial = 0.0f;
    float _lifeVariation = 0.0f;
    float _startTime = 0.0f;
    bool _isAnimation = false;
    int _frameWidth = 1;
    int _frameHeight = 1;
    bool _isScaledNonproportional = false;
    bool _isEqualCreateTime = false;
    bool _additive = true;
    int _emitterType = EMITTER_POINT;
    float _emitterAngle = 0.0f; // radians
    float _emitterRange = 0.0f;
    float _emitterOrientation = 0.0f;
    // Line length; or rectangle width and height; or ellipse radii and
    // ring thickness.
    float _shapeSize1 = 0.0f;
    float _shapeSize2 = 0.0f;
    float _shapeSize3 = 0.0f;
    ParticleParams _params;
    float _x = 0.0f; // where the emitter stands now
    float _y = 0.0f;
    bool _linkedParticles = false;
    bool _orientParticles = false;
    bool _isVelocity = false;
    bool _isEqual = false;

    // The system's schedule inside an effect.
    float _bornTime = 0.0f;
    bool _needStartDeadCounter = false;
    float _deadCountTime = 0.0f;
    bool _waiting = true;
    bool _done = false;

    // Equal settings, schedule and picture name (the particles themselves
    // are random and not compared).
    bool HasSameSettings(const ParticleSystem& other) const;

private:
    void Step(float dt);
    void Spawn(Particle& particle, int index);
    void ResetParticle(Particle& particle);
    void UpdateParticle(Particle& particle, float dt);
    void UpdateFrames(Particle& particle, float dt, float t);
    float DrawLife() const;
    int GetLastFrame() const;
    // Gives every particle one drawn curve per curve parameter.
    void PrepareCurves();
    const ParamSpline* CurveOf(const Particle& particle, int param) const;
    ParamSpline* CurveOf(Particle& particle, int param);
    // The quad corners of a live particle, written at the vertex pointer.
    void BuildQuad(Particle& particle, float red, float green, float blue, float alpha, void* vertices) const;
    float GetOrientation(const Particle& particle) const;

    std::vector<Particle> _particles;
    float _time = 0.0f;
    std::string _textureName;
    std::shared_ptr<ParticleTexture> _texture;
    bool _emitting = true;
    bool _countingDeaths = false;
    int _deathCount = 0;
    // Per parameter: its place among the particle's curves, or -1.
    std::array<signed char, PARAM_COUNT> _curveSlots;
};
