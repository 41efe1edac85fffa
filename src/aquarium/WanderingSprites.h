#pragma once

#include "Utilites/CircularSway.h"
#include "Utilites/FPoint.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/MeshSprites.h"
#include "controls/Sprites.h"
#include "render/Texture.h"

#include <vector>

class XmlElement;

// Scenery of a tank background that travels: a ghost that drifts and flees
// the pointer, flakes glittering inside a polygon and a shadow walking along
// a spline.

// A translucent ghost (its picture on a 5 x 5 mesh, one node swaying) that
// drifts from the sprite's position along a random path over 8 s, tilting as
// it goes, and rests at its end, pulsing. When the pointer touches it while
// it drifts it runs along a new path four times as fast, fading out over
// 1 s; it then fades in over 1 s at the start of another path.
class Prizrak : public BaseSprite {
public:
    enum State { DRIFTING = 1, FLEEING = 2, REAPPEARING = 3 };

    explicit Prizrak(const UsingPointer<Render::Texture>& texture);

    void Draw() override;
    void Update(float dt) override;

    // A new path from the offset (x0, y0) to a random one, tilting from a0
    // degrees (-100: from 0).
    void SetPath(int x0, int y0, float a0);

    int GetState() const { return _state; }
    float GetAlpha() const { return _alpha; }
    // The offset from the sprite's position at the current path time.
    FPoint GetOffset() const;

private:
    float PathParameter() const;
    bool IsMouseOver() const;

    UsingPointer<Render::Texture> _texture;
    SwayingMesh _grid;
    CircularSway _sway;
    SplinePath<float> _pathX;
    SplinePath<float> _pathY;
    SplinePath<float> _tilt;
    float _t;
    int _state;
    float _fade;
    float _alpha;
    FPoint _drawnOffset;
};

// Flakes at random places inside a polygon ("points"/"point" x, y), each
// fading in and out once at its own speed and then replaced; a new flake
// outside the polygon is replaced at the next update. "texture"/"textureId",
// "attributes"/"timeScale", "countP" (above 10,000 reported and cut). The
// sprite's position is unused.
class SnowLight : public BaseSprite {
public:
    static const int MAX_FLAKES = 10000;

    // The element must have a "point" (checked by the creator).
    explicit SnowLight(const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    // Whether the point lies inside the polygon, in whole units, a point on
    // an edge counting that edge.
    bool IsInside(float x, float y) const;

    struct Flake {
        float x;
        float y;
        float t;
        float speed;
        bool dead;
    };
    const std::vector<Flake>& GetFlakes() const { return _flakes; }

private:
    void Spawn(Flake& flake) const;

    UsingPointer<Render::Texture> _texture;
    std::vector<FPoint> _polygon;
    float _minX;
    float _minY;
    float _maxX;
    float _maxY;
    float _timeScale;
    std::vector<Flake> _flakes;
};

// A picture travelling back and forth along a spline ("spline"/"point" x, y)
// with an alpha along another ("alpha"/"value" val); "texture" and
// "timeScale" attributes. The sprite's position is unused.
class WalkingShadow : public BaseSprite {
public:
    // The element must have a "point" (checked by the creator).
    explicit WalkingShadow(const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    // Where along the splines the shadow is, 0..1.
    float GetParameter() const;
    FPoint GetPoint() const;

private:
    UsingPointer<Render::Texture> _texture;
    float _timeScale;
    float _clock;
    SplinePath<float> _pathX;
    SplinePath<float> _pathY;
    SplinePath<float> _alpha;
};
