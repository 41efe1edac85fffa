#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/Sprites.h"
#include "render/Texture.h"
#include "render/TextureMesh.h"

#include <vector>

// A bright spot wandering along a row of picture columns: hidden, fading
// in, standing, walking or running left or right, fading out. Positions
// along the row run from 0 (start of the first column) to 1 (end of the
// last).
class ContrajurWave {
public:
    enum State {
        HIDDEN = 0,
        STANDING = 1,
        FADING_OUT = 2,
        FADING_IN = 3,
        WALKING_LEFT = 4,
        WALKING_RIGHT = 5,
        RUNNING_LEFT = 6,
        RUNNING_RIGHT = 7
    };

    void Update(float dt);
    // The brightness at u: a cosine bump of width w around x, 0 while hidden.
    float GetValue(float u) const;

    int GetState() const { return _state; }
    float GetX() const { return _x; }
    float GetAmplitude() const { return _amplitude; }
    float GetWidth() const { return _w; }

private:
    // True ever more likely the longer the state has lasted; never before
    // 0.9 P seconds.
    bool Chance(float p) const;
    // True with the probability.
    static bool WithProbability(float probability);
    void Enter(int state);
    // The step of the state; answers the spot's new centre.
    float Step(float dt);

    int _state = HIDDEN;
    float _t = 0.0f;
    float _w = 0.3f;
    float _speed = 0.05f;
    float _x = 0.5f;
    float _amplitude = 0.0f;
};

// The picture columns of a walking light ("galery" children: "textureId",
// "column" (the mesh's node columns, default 40, checked as every mesh side
// is), "x", "y"), each as a mesh of that many cells by one, the light's
// brightness on both node rows of every node column but each picture's
// last, which stays dark.
class WalkingLight {
public:
    explicit WalkingLight(const WeakPointer<XmlElement>& xe);

    void Update(float dt);
    void Draw(float x, float y);

    const ContrajurWave& GetWave() const { return _wave; }
    int GetTotalColumns() const { return _totalColumns; }
    struct Item {
        UsingPointer<Render::Texture> texture;
        HardPointer<Render::TextureMesh> mesh;
        int x;
        int y;
    };
    const std::vector<Item>& GetItems() const { return _items; }

private:
    void SetAlphas();

    std::vector<Item> _items;
    ContrajurWave _wave;
    int _totalColumns;
};

// The walking light of a tank background, at the sprite's position.
class WalkContrajur : public BaseSprite {
public:
    explicit WalkContrajur(const WeakPointer<XmlElement>& xe) : _light(xe) {}

    void Draw() override;
    void Update(float dt) override;

    const WalkingLight& GetLight() const { return _light; }

private:
    WalkingLight _light;
};

// The walking light of a screen, at the control's position.
class WalkContrajurControl : public MouseTransparentControl {
public:
    WalkContrajurControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const WalkingLight& GetLight() const { return _light; }

private:
    WalkingLight _light;
};
