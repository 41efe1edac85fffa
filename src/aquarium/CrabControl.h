#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/FlarePosition.h"
#include "render/Animation.h"
#include "render/Texture.h"

// A decoration that plays a short animation after random pauses and rests
// on its last frame in between: "animation" ("animationId") centred at
// "animationPos" ("x", "y") from the control's position, over the optional
// picture "staticFonId" ("null": none); "time" is one play, "firstPlay" the
// wait before the first, "minPause" .. "maxPause" the pause between plays.
class CrabControl : public MouseTransparentControl {
public:
    CrabControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    // The frame shown now: 0 .. frame count - 1.
    int GetCurrentFrame();

private:
    UsingPointer<Render::Animation> _animation;
    Point _animationPos;
    UsingPointer<Render::Texture> _background;
    HardPointer<FlarePosition> _timer;
};
