#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "controls/Control.h"
#include "widgets/SmoothTextureChanger.h"

#include <memory>
#include <vector>

// A row of cups that light one after another, stay lit until the last one
// has lit, then go dark together, and so on. The chaser runs only while the
// control rests at its active screen position: in a panel that slides in it
// starts afresh each time the panel has arrived and goes dark while it moves.
//
// XML: "stateChangeTime" (seconds per step, above 0), "activeScreenPos" ("x",
// "y") and any number of "frame" children ("x", "y", "normalTextureId",
// "activeTextureId", "textureChangeTime").
class CupAnimationControl : public MouseTransparentControl {
public:
    struct Frame {
        Point offset;
        UsingPointer<Render::Texture> normal;
        UsingPointer<Render::Texture> active;
        std::unique_ptr<SmoothTextureChanger> changer;
    };

    CupAnimationControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const std::vector<Frame>& GetFrames() const { return _frames; }
    // The index of the next frame to light.
    int GetState() const { return _state; }
    float GetTimer() const { return _timer; }

private:
    void Darken();

    std::vector<Frame> _frames;
    float _stateChangeTime;
    float _timer = 0.0f;
    int _state = 0;
    Point _activeScreenPos;
};
