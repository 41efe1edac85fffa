#pragma once

#include "Utilites/CircularSway.h"
#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "controls/FlarePosition.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"
#include "storage/PermanentVariable.h"

#include <string>
#include <vector>

// One puff of a wish cloud: it waits for its delay, grows in 0.3 s from half
// size to full, sways on a small circle and, once told to close, stretches
// upwards and fades away in 0.3 s after its own closing delay.
class FishWishRecord {
public:
    FishWishRecord(const FPoint& leftPoint, const FPoint& rightPoint, const UsingPointer<Render::Texture>& texture,
        float delay);

    // Restarts the timer as a closing one that begins after delay.
    void Close(float delay);
    void Update(float dt);
    // fromLeft 0 stands at the left point, 1 at the right one.
    void Draw(float fromLeft);

    // A closing puff whose fade has ended.
    bool IsGone() const { return _closing && _timer.IsDone(); }
    bool IsClosing() const { return _closing; }
    // The effect drawn inside the puff: one of the cloud's effects, drawn
    // only while that list still holds it.
    void SetContent(ParticleEffect* effect, const EffectList* owner);
    void FollowSway(const FishWishRecord& other) { _sway = other._sway; }

private:
    // Drawn at all: growing, holding or closing, not waiting for its delay.
    bool IsShown() const;
    // 0 at the start of the timer's flare, 1 at its end and afterwards.
    float GetProgress() const;
    void DrawContent();

    float _growTime;
    FPoint _leftPoint;
    FPoint _rightPoint;
    UsingPointer<Render::Texture> _texture;
    FlarePosition _timer;
    SplinePath<float> _scale;
    bool _closing;
    ParticleEffect* _content;
    const EffectList* _contentOwner;
    CircularSway _sway;
};

// A fish's thought cloud: three puffs of a colour that names the kind of the
// wish, growing out of the fish one after another, holding for the wish's
// duration and popping away, with the wished shop item's icon or a particle
// effect inside the big one. While a cloud exists the player's bool
// "FishWishVisible" is true.
class FishWishes : public Interface {
public:
    // Kinds of wishes: things of the shop's pages and the fish's own needs.
    static const char* const KIND_COMFORT;
    static const char* const KIND_FISH;
    static const char* const KIND_WATER_PLANT;
    static const char* const KIND_WISH;

    // A shop item's wish: the icon stands in the big puff. An unknown kind
    // is reported and gives an empty cloud.
    FishWishes(const UsingPointer<Render::Texture>& icon, const std::string& kind, float duration);
    // A wish with the named particle effect at (x, y) in the big puff.
    FishWishes(const std::string& effectName, float x, float y, const std::string& kind, float duration);
    ~FishWishes() override;

    FishWishes(const FishWishes&) = delete;
    FishWishes& operator=(const FishWishes&) = delete;

    // Where the following draws put the cloud, in the current transform.
    void SetPosition(const FPoint& position) { _position = position; }
    // Steps longer than 0.1 s count as 0.1 s.
    void Update(float dt);
    // fromLeft in [0, 1]: from the left layout (0) to the right one (1).
    void Draw(float scale, float fromLeft);
    // No puff left: the owner lets the cloud go.
    bool IsEmpty() const { return _puffs.empty(); }

    const std::vector<FishWishRecord>& GetPuffs() const { return _puffs; }
    bool IsClosing() const { return _closing; }

private:
    void Begin(const std::string& kind, float duration);
    void CloseAll();

    HardPointer<PermanentVariable<Local, bool>> _visible;
    std::vector<FishWishRecord> _puffs;
    float _delays[3];
    FPoint _leftLayout[3];
    FPoint _rightLayout[3];
    float _timeLeft;
    bool _closing;
    FPoint _position;
    EffectList _effects;
};
