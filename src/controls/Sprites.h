#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"

#include <string>

// A positioned element of a tank background, drawn and updated by the
// background layer that made it. The creator places it after construction.
class BaseSprite : public Interface {
public:
    virtual void Draw() = 0;
    virtual void Update(float dt);

    void SetPosition(int x, int y)
    {
        _x = x;
        _y = y;
    }
    int GetX() const { return _x; }
    int GetY() const { return _y; }

protected:
    int _x = 0;
    int _y = 0;
};

// A picture at the sprite's position (its lower-left corner there); the
// texture is in use while the sprite lives.
class Sprite : public BaseSprite {
public:
    explicit Sprite(const UsingPointer<Render::Texture>& texture) : _texture(texture) {}

    void Draw() override;

private:
    UsingPointer<Render::Texture> _texture;
};

// A particle effect of the library playing at the sprite's position. The
// global effect observer advances it; destroying the sprite ends it.
class EffectPlayer : public BaseSprite {
public:
    EffectPlayer(const std::string& effectName, float timeScale);

    // Starts the effect over at the sprite's position when the sprite has
    // been moved since, then draws it.
    void Draw() override;

    float GetTimeScale() const { return _timeScale; }
    // The running effect, or null once it has ended.
    ParticleEffect* GetEffect() const;

private:
    EffectList _effects;
    float _timeScale;
};
