#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/TankPoint.h"
#include "controls/EffectBase.h"
#include "render/Texture.h"

#include <vector>

// A burst of small bubbles that a fish blows out: they leave a point
// towards a target, slow down, turn upwards, wobble and vanish after two to
// four seconds. Drawn additively with the picture "bubble"; the effect is
// finished when its last bubble is gone.
class BubblesPuf : public EffectBase {
public:
    // count bubbles starting at speed units per second from "from" towards
    // "to" (no start speed when the two points coincide); the nearer the
    // front glass the point, the bigger the bubbles.
    BubblesPuf(const TankPoint& from, const TankPoint& to, int count, float speed);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override;

    struct Bubble {
        // The velocity scaled by a random factor 0.8 .. 1.2; life 2 .. 4 s
        // after a delay of 0 .. 0.25 s in which the bubble is not shown.
        Bubble(const FPoint& position, const FPoint& velocity);
        void Update(float dt);

        float drag;
        FPoint position;
        FPoint velocity;
        float life;
        float delay;
    };

    const std::vector<Bubble>& GetBubbles() const { return _bubbles; }
    float GetRadius() const { return _radius; }

private:
    UsingPointer<Render::Texture> _texture;
    float _radius;
    std::vector<Bubble> _bubbles;
};
