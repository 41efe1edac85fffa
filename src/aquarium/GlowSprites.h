#pragma once

#include "Utilites/UsingPointer.h"
#include "controls/Sprites.h"
#include "render/Texture.h"

#include <vector>

// Scenery of a tank background that makes light out of one picture: eyes
// that open now and then and when the pointer comes near, a pulsing light,
// a blinking lamp with a halo, a picture swinging about a pivot and
// glittering dust in a light band. Each holds its picture for its life.

// Eyes at the sprite's position: closed until a random wait runs out, then
// they fade in over 0.5 s, stay open 2 s and fade out over 0.5 s. While the
// pointer is within the picture's larger side of the position they open from
// where they are at 1 per second and stay open; once it leaves they close
// from there at 2 per second.
class HelloweenEyes : public BaseSprite {
public:
    enum State { OPENING = 0, CLOSING = 1, OPEN = 2, CLOSED = 3, HELD = 4 };

    explicit HelloweenEyes(const UsingPointer<Render::Texture>& texture);

    void Draw() override;
    void Update(float dt) override;

    int GetState() const { return _state; }
    float GetPhase() const { return _phase; }
    float GetAlpha() const { return _alpha; }

private:
    bool IsMouseNear() const;
    void StepAlone(float dt);

    UsingPointer<Render::Texture> _texture;
    int _state;
    float _phase;
    float _alpha;
    float _wait;
};

// A picture at the sprite's position whose alpha pulses between minAlpha and
// maxAlpha (0..255) at the time scale.
class UnderWaterLight : public BaseSprite {
public:
    UnderWaterLight(const UsingPointer<Render::Texture>& texture, float timeScale, float minAlpha, float maxAlpha);

    void Draw() override;
    void Update(float dt) override;

    float GetAlpha() const;

private:
    UsingPointer<Render::Texture> _texture;
    float _maxAlpha;
    float _minAlpha;
    float _clock;
    float _timeScale;
};

// A lamp at the sprite's position that blinks, drawn a second time
// additively at a third of its alpha as its halo.
class CristmasSmallLamp : public BaseSprite {
public:
    explicit CristmasSmallLamp(const UsingPointer<Render::Texture>& texture);

    void Draw() override;
    void Update(float dt) override;

private:
    UsingPointer<Render::Texture> _texture;
    float _clock;
};

// A picture laid out in tank coordinates (drawn at the origin, the sprite's
// position unused) that swings between -10 and 10 degrees about the pivot.
class MovingThing : public BaseSprite {
public:
    MovingThing(const UsingPointer<Render::Texture>& texture, int pivotX, int pivotY, float timeScale);

    void Draw() override;
    void Update(float dt) override;

    // Degrees.
    float GetAngle() const;

private:
    UsingPointer<Render::Texture> _texture;
    int _pivotX;
    int _pivotY;
    float _timeScale;
    float _clock;
};

// Motes at random places of an area (the sprite's position unused), each the
// picture at a fifth of its size, drawn additively in a flickering colour
// and wandering a few units about its place. A count of 0 or below has no
// motes.
class DustInLight : public BaseSprite {
public:
    // Counts above this are reported and cut.
    static const int MAX_MOTES = 10000;

    DustInLight(const UsingPointer<Render::Texture>& texture, float timeScale, int count, float minX, float maxX,
        float minY, float maxY);

    void Draw() override;
    void Update(float dt) override;

    struct Mote {
        float x;
        float y;
        float phase;
    };
    const std::vector<Mote>& GetMotes() const { return _motes; }
    // The colour a mote of the phase is drawn in.
    static Color MoteColour(float phase);

private:
    UsingPointer<Render::Texture> _texture;
    float _timeScale;
    std::vector<Mote> _motes;
};
