/*
 * Runs one emitter's fixed pool of particles. SetParticleCount or Reset gives each particle a
 * negative age (its wait before first birth) and a life, and Spawn places it on the emitter shape
 * and draws its parameters. Advance cuts time into Steps, fixed-size ones in velocity mode. Each
 * Step ages every particle, gives it a new birth or marks it dead when its life runs out, and
 * moves its drawn values through UpdateParticle. Each particle keeps its curve storage in slots
 * that PrepareCurves hands out through _curveSlots, so PrepareCurves must run before any parameter
 * is drawn.
 */
#include "controls/ParticleSystem.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "controls/ParticleTextures.h"

#include <cmath>

namespace {

// The step of velocity mode: paths stay stable at any frame rate.
const float VELOCITY_STEP = 0.005f;

// (x, y) turned counter-clockwise by the angle.
void Rotate(float x, float y, float angle, float& outX, float& outY)
{
    // The standard rotation: (1, 0) turned by HALF_PI gives about (0, 1).
    float c = Math::cos(angle);
    float s = Math::sin(angle);
    outX = x * c - y * s;
    outY = x * s + y * c;
}

} // namespace

ParticleSystem::ParticleSystem()
{
    // With every slot at -1, CurveOf returns null until PrepareCurves has sized the particles'
    // curve vectors, so nothing indexes an empty vector.
    _curveSlots.fill(-1);
    // A file angle of 90 becomes about 1.5708 radians once drawn.
    _params[PARAM_ANGLE].multiplier = 0.017453292f;
    _params[PARAM_SPIN].multiplier = 0.017453292f;
}

// Both a handle and a successful load are needed: a picture that failed to load is still cached
// and shared, but it is not loaded.
bool ParticleSystem::HasPicture() const { return _texture && _texture->isLoaded; }

void ParticleSystem::SetTexture(const std::string& name)
{
    // The stored name is the full name, which HasSameSettings compares.
    _textureName = ParticleTextures::GetFullName(name);
    _texture = ParticleTextures::Get(_textureName);
}

void ParticleSystem::PrepareCurves()
{
    // Slots follow parameter order and count only curves with two keys or more. If only size and
    // alpha are curves, size gets slot 0, alpha gets 1, the rest get -1, and every particle holds
    // two curves.
    int slots = 0;
    for (int i = 0; i < PARAM_COUNT; ++i) {
        bool isCurve = _params[i].isCurve && _params[i].keys.size() >= 2;
        _curveSlots[i] = static_cast<signed char>(isCurve ? slots++ : -1);
    }
    for (Particle& particle : _particles) {
        // Resizing keeps the curves a particle already has, so their storage is reused on later
        // births.
        particle.curves.resize(static_cast<std::size_t>(slots));
    }
}

const ParamSpline* ParticleSystem::CurveOf(const Particle& particle, int param) const
{
    int slot = _curveSlots[param];
    // Null for a value parameter, which makes UpdateParticleValue use the rates instead of a
    // curve.
    return slot >= 0 ? &particle.curves[static_cast<std::size_t>(slot)] : nullptr;
}

ParamSpline* ParticleSystem::CurveOf(Particle& particle, int param)
{
    int slot = _curveSlots[param];
    return slot >= 0 ? &particle.curves[static_cast<std::size_t>(slot)] : nullptr;
}

float ParticleSystem::DrawLife() const
{
    // Uniform in initial ± variation, so it can fall below MIN_LIFE or below 0 when the variation
    // exceeds the initial value. Reset and Step clamp it to MIN_LIFE.
    return Math::random(_lifeInitial - _lifeVariation, _lifeInitial + _lifeVariation);
}

int ParticleSystem::GetLastFrame() const
{
    // A frame below one pixel counts as one, and every system has a frame.
    int frameWidth = Math::max(1, _frameWidth);
    int frameHeight = Math::max(1, _frameHeight);
    int width = _texture ? _texture->width : 1;
    int height = _texture ? _texture->height : 1;
    // A 256×128 picture with 64×64 frames has 4×2 = 8 frames, so the last is 7. A frame wider or
    // taller than the picture gives 0 frames, which clamps to frame 0.
    return Math::max(0, (width / frameWidth) * (height / frameHeight) - 1);
}

void ParticleSystem::SetParticleCount(int n)
{
    // assign replaces every particle and its curves, so PrepareCurves must follow before
    // ResetParticle draws into them.
    int count = Math::max(0, Math::min(n, MAX_PARTICLES));
    _particles.assign(static_cast<std::size_t>(count), Particle());
    PrepareCurves();
    int lastFrame = GetLastFrame();
    for (Particle& particle : _particles) {
        // A negative age is the wait before the first birth, somewhere within startTime.
        particle.age = -Math::random(0.0f, _startTime);
        particle.life = DrawLife();
        particle.lastFrame = lastFrame;
        ResetParticle(particle);
    }
}

void ParticleSystem::ResetParticle(Particle& particle)
{
    particle.motionX = 0.0f;
    particle.motionY = 0.0f;
    particle.direction = 0.0f;
    for (int i = 0; i < PARAM_COUNT; ++i) {
        DrawParticleValue(_params[i], particle.params[i], CurveOf(particle, i));
    }
    particle.framePhase = 0.0f;
    // Seeds the trapezoid in UpdateFrames with the rate drawn at birth.
    particle.previousFps = particle.params[PARAM_FPS].value;
    particle.currentFrame = Math::random(particle.firstFrame, particle.lastFrame);
}

void ParticleSystem::Spawn(Particle& particle, int index)
{
    // The spawn offset is kept apart from the emitter's position at birth.
    particle.baseX = _x;
    particle.baseY = _y;
    particle.spawnX = 0.0f;
    particle.spawnY = 0.0f;
    float shapeAngle = 0.0f;
    float px = 0.0f;
    float py = 0.0f;
    switch (_emitterType) {
    case EMITTER_LINE:
        // A point on a line of length shapeSize1 centred on the emitter. The emission base is
        // perpendicular to the line.
        px = Math::random(-_shapeSize1 / 2, _shapeSize1 / 2);
        Rotate(px, 0.0f, _emitterOrientation, particle.spawnX, particle.spawnY);
        shapeAngle = _emitterOrientation + Math::HALF_PI;
        break;
    case EMITTER_RECT:
        px = Math::random(-_shapeSize1 / 2, _shapeSize1 / 2);
        py = Math::random(-_shapeSize2 / 2, _shapeSize2 / 2);
        Rotate(px, py, _emitterOrientation, particle.spawnX, particle.spawnY);
        shapeAngle = _emitterOrientation + Math::HALF_PI;
        break;
    // A point on an elliptic ring. With shapeSize1 = 100 and shapeSize3 = 20, the horizontal
    // radius falls in 90..110. The base direction points outward along the drawn angle.
    case EMITTER_ELLIPSE: {
        float a = Math::random(0.0f, Math::TWO_PI);
        float rh = Math::random(_shapeSize1 - _shapeSize3 / 2, _shapeSize1 + _shapeSize3 / 2);
        float rv = Math::random(_shapeSize2 - _shapeSize3 / 2, _shapeSize2 + _shapeSize3 / 2);
        Rotate(Math::cos(a) * rh, Math::sin(a) * rv, _emitterOrientation, particle.spawnX, particle.spawnY);
        shapeAngle = _emitterOrientation + a;
        break;
    }
    default:
        break;
    }
    // This must come before direction is set, because ResetParticle sets direction to 0.
    ResetParticle(particle);
    float spread = 0.0f;
    // Equal mode fans particles by index. With angle 0, range 1 and 4 particles, the spreads are
    // -0.5, -0.25, 0 and 0.25, so the upper edge is never used.
    if (_isEqual) {
        spread = _emitterAngle - _emitterRange / 2 +
                 _emitterRange * static_cast<float>(index) / static_cast<float>(_particles.size());
    } else {
        spread = Math::random(_emitterAngle - _emitterRange / 2, _emitterAngle + _emitterRange / 2);
    }
    particle.direction = shapeAngle + spread;
}

void ParticleSystem::Reset()
{
    _time = 0.0f;
    _emitting = true;
    _countingDeaths = false;
    _deathCount = 0;
    PrepareCurves();
    int lastFrame = GetLastFrame();
    int n = GetParticleCount();
    for (int i = 0; i < n; ++i) {
        Particle& particle = _particles[static_cast<std::size_t>(i)];
        if (_isEqualCreateTime) {
            // Births are spaced evenly over startTime. With n = 3 and startTime = 2 the ages are
            // 0, -1 and -2. The n == 1 case avoids dividing by zero.
            particle.age = n == 1 ? 0.0f : -_startTime * static_cast<float>(i) / static_cast<float>(n - 1);
        } else {
            particle.age = -Math::random(0.0f, _startTime);
        }
        // Keeps age / life finite in UpdateParticle.
        particle.life = Math::max(DrawLife(), MIN_LIFE);
        particle.alive = true;
        particle.firstFrame = 0;
        particle.lastFrame = lastFrame;
        Spawn(particle, i);
    }
}

void ParticleSystem::StopEmitting()
{
    // From now on particles that die are counted and not reborn.
    _emitting = false;
    _countingDeaths = true;
}

void ParticleSystem::Advance(float dt)
{
    // A time that never runs out would never end the steps below.
    if (!Verify(std::isfinite(dt))) {
        return;
    }
    if (!_isVelocity) {
        Step(dt);
        return;
    }
    // In velocity mode, a dt of 0.012 runs as two steps of 0.005 and one of about 0.002.
    while (dt > VELOCITY_STEP) {
        Step(VELOCITY_STEP);
        dt -= VELOCITY_STEP;
    }
    if (dt > 0) {
        Step(dt);
    }
}

void ParticleSystem::Step(float dt)
{
    _time += dt;
    int n = GetParticleCount();
    for (int i = 0; i < n; ++i) {
        Particle& particle = _particles[static_cast<std::size_t>(i)];
        // A waiting particle follows the emitter, so its base is wherever the emitter stands when
        // it is born.
        if (particle.age < 0) {
            particle.baseX = _x;
            particle.baseY = _y;
        }
        particle.age += dt;
        if (particle.life > 0 && particle.age >= particle.life) {
            // Checking alive keeps a particle that is already dead from being counted again each
            // time its age wraps.
            if (_countingDeaths && particle.alive) {
                ++_deathCount;
            }
            // The age restarts at 0 and drops any overshoot.
            particle.age = 0.0f;
            if (_emitting) {
                particle.life = DrawLife();
                // A life drawn too short is raised to MIN_LIFE with no new spawn: the particle
                // keeps its old drawn values and dies again on the next step.
                if (particle.life < MIN_LIFE) {
                    particle.life = MIN_LIFE;
                } else {
                    Spawn(particle, i);
                }
            } else {
                particle.alive = false;
            }
        }
        if (particle.age >= 0 && particle.alive) {
            UpdateParticle(particle, dt);
        }
    }
}

void ParticleSystem::UpdateParticle(Particle& particle, float dt)
{
    // The fraction of the life that has passed, which curves are sampled at.
    float t = particle.age / particle.life;
    auto update = [&](int param) { UpdateParticleValue(particle.params[param], CurveOf(particle, param), dt, t); };
    // In position mode x and y are drawn values of their own. Velocity mode instead builds up
    // motionX and motionY from v and the heading.
    if (!_isVelocity) {
        for (int param : {PARAM_X, PARAM_Y, PARAM_SIZE, PARAM_ANGLE, PARAM_RED, PARAM_GREEN, PARAM_BLUE,
                 PARAM_ALPHA}) {
            update(param);
        }
        UpdateFrames(particle, dt, t);
        update(PARAM_YSIZE);
        return;
    }
    for (int param : {PARAM_SIZE, PARAM_ANGLE, PARAM_RED, PARAM_GREEN, PARAM_BLUE, PARAM_ALPHA}) {
        update(param);
    }
    UpdateFrames(particle, dt, t);
    update(PARAM_YSIZE);
    // Cosine and sine are computed again only when the heading changes, which saves the trig when
    // spin and direction stay constant.
    float heading = particle.direction + particle.params[PARAM_SPIN].value;
    if (heading != particle.headingAngle) {
        particle.headingAngle = heading;
        particle.headingCos = Math::cos(heading);
        particle.headingSin = Math::sin(heading);
    }
    float v = particle.params[PARAM_V].value;
    // Uses v from the start of the step; v and spin advance only after the move.
    particle.motionX += dt * (v * particle.headingCos);
    particle.motionY += dt * (v * particle.headingSin);
    update(PARAM_V);
    update(PARAM_SPIN);
}

void ParticleSystem::UpdateFrames(Particle& particle, float dt, float t)
{
    // With a single frame there is nothing to animate, and the fps value is not advanced.
    if (particle.firstFrame == particle.lastFrame) {
        return;
    }
    ParticleValue& fps = particle.params[PARAM_FPS];
    UpdateParticleValue(fps, CurveOf(particle, PARAM_FPS), dt, t);
    // Trapezoid of the old and new rates. Going from 10 to 20 fps over 0.1 s adds 1.5 frames of
    // phase.
    float step = (particle.previousFps + fps.value) * dt * 0.5f;
    particle.framePhase += step;
    particle.previousFps = fps.value;
    // Whole frames at once: the same as one frame per unit of phase, but a
    // huge rate cannot keep the loop going.
    double turns = 0.0;
    // A phase of 2.7 gives 2 turns and leaves 0.7. Going backward, a phase of -1.3 gives -2 turns
    // and leaves 0.7.
    if (step > 0 && particle.framePhase >= 1) {
        turns = std::floor(particle.framePhase);
        particle.framePhase -= static_cast<float>(turns);
    } else if (step <= 0 && particle.framePhase < 0) {
        turns = -std::ceil(-particle.framePhase);
        particle.framePhase -= static_cast<float>(turns);
    }
    // A turn count that is not finite leaves the current frame as it is.
    if (turns == 0.0 || !std::isfinite(turns)) {
        return;
    }
    int count = particle.lastFrame - particle.firstFrame + 1;
    if (count <= 0) {
        return;
    }
    // Wraps in double so a huge turn count never overflows an int. With 8 frames, offset 6 and 5
    // turns, fmod(11, 8) = 3. With offset 1 and -3 turns, fmod(-2, 8) = -2, which becomes 6.
    double offset = std::fmod(static_cast<double>(particle.currentFrame - particle.firstFrame) + std::fmod(turns, count),
        static_cast<double>(count));
    if (offset < 0) {
        offset += count;
    }
    particle.currentFrame = particle.firstFrame + static_cast<int>(offset);
}

bool ParticleSystem::HasSameSettings(const ParticleSystem& other) const
{
    // The emitter position and the _waiting and _done flags are not compared.
    return GetParticleCount() == other.GetParticleCount() && _lifeInitial == other._lifeInitial &&
           _lifeVariation == other._lifeVariation && _startTime == other._startTime &&
           _textureName == other._textureName && _isAnimation == other._isAnimation &&
           _frameWidth == other._frameWidth && _frameHeight == other._frameHeight &&
           _isScaledNonproportional == other._isScaledNonproportional &&
           _isEqualCreateTime == other._isEqualCreateTime && _additive == other._additive &&
           _emitterType == other._emitterType && _emitterAngle == other._emitterAngle &&
           _emitterRange == other._emitterRange && _emitterOrientation == other._emitterOrientation &&
           _shapeSize1 == other._shapeSize1 && _shapeSize2 == other._shapeSize2 && _shapeSize3 == other._shapeSize3 &&
           _params == other._params && _linkedParticles == other._linkedParticles &&
           _orientParticles == other._orientParticles && _isVelocity == other._isVelocity &&
           _isEqual == other._isEqual && _bornTime == other._bornTime &&
           _needStartDeadCounter == other._needStartDeadCounter && _deadCountTime == other._deadCountTime;
}
