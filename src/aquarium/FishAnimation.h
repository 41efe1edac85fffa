#pragma once

#include "Utilites/Color.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "render/Animation.h"

#include <string>
#include <vector>

class XmlElement;
class ZOrderClientControl;

// The frame animations of a fish kind: the side animations it swims with
// (the first, "side", and the rolls "side_1", "side_2" ...), and the front
// and back animations of a turn towards or away from the viewer. One of
// them is current; a frame is chosen by the phase of the swim cycle.
//
// Also the depth fog of a fish: the fog table's height for a depth, the
// depth value that gives the device fog that amount, and the colour mix
// that fogs higher fish warmer.
class FishAnimation {
public:
    // The child "animations": "side", "front" and "back" required, then
    // "side_1", "side_2" ... while present. Animation ids.
    explicit FishAnimation(const WeakPointer<XmlElement>& description);
    virtual ~FishAnimation();

    // "side_swim": the first side animation; "side_swim_<n>": side animation
    // n; "front_turn", "back_turn". Any other name (or a side animation the
    // kind lacks) is reported and keeps the current one.
    void SetAnimation(const std::string& name);
    // The current animation's frame at the phase of its cycle, taken into
    // [0, 1) by whole cycles (a phase that is not a number gives 0).
    UsingPointer<Render::Texture> GetTexture(float phase);

    int GetSideAnimationCount() const { return static_cast<int>(_sideAnimations.size()); }
    // The first frame of the first side animation: the size of the fish.
    UsingPointer<Render::Texture> GetFirstSideFrame();
    WeakPointer<Render::Animation> GetCurrentAnimation() const
    {
        return _current ? _current.Get() : WeakPointer<Render::Animation>();
    }

    // The phase brought into [0, 1) (0 for a phase that is not a number).
    static float WrapPhase(float phase);
    // The frame of count frames at a phase in [0, 1).
    static int GetFrameIndex(int count, float phase);

    // The height at which a fish at the depth fraction reads the fog table:
    // 40 + trunc((1 - depth) x 280).
    static int GetFogTableY(float depth);
    // The depth at which the device fog gives the fog rate.
    static float FogRateToDepth(float rate);
    // The drawing depth that fogs a tank client at the depth fraction by its
    // fog table (or its fixed fog rate).
    static float GetFogDepth(const ZOrderClientControl& client, float depth);
    // The fog colour for a fish at tank height y: the current colour mixed
    // towards (200, 200, 127) by (y - 20) / (maxY - 20), limited to 0 .. 1.
    static Color MixFogColour(const Color& current, float y, float maxY);

private:
    UsingPointer<Render::Animation> _front;
    UsingPointer<Render::Animation> _back;
    std::vector<UsingPointer<Render::Animation>> _sideAnimations;
    UsingPointer<Render::Animation> _current;
};

// Fogs what a fish draws while it lives: fog on (with the flag that particle
// effects read, so that they leave themselves unfogged) in the colour given,
// or in the one in force; at its end the colour in force before comes back
// and fog goes off.
class FishFogScope {
public:
    FishFogScope();
    explicit FishFogScope(const Color& colour);
    ~FishFogScope();
    FishFogScope(const FishFogScope&) = delete;
    FishFogScope& operator=(const FishFogScope&) = delete;

private:
    Color _previous;
};
