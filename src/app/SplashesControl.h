#pragma once

#include "controls/Control.h"
#include "render/OldTexture.h"

#include <memory>
#include <vector>

// The branding pictures of the splash phase, one after the other, each faded
// in from black, held and faded out; a click skips to the fade-out. When the
// last picture has faded out (at once when there is none, or when the global
// bool "splashes" is false) it ends the application's splash phase, and the
// screen stays black until the tree is replaced.
//
// The pictures are the "..\screenbranding\*.jpg" files, in name order.
class SplashesControl : public Control {
public:
    static constexpr float FADE_IN_TIME = 0.5f;
    static constexpr float HOLD_TIME = 3.5f;
    static constexpr float FADE_OUT_TIME = 0.5f;

    SplashesControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~SplashesControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    int GetStage() const { return _stage; }
    float GetStageTime() const { return _time; }
    int GetPictureIndex() const { return _index; }
    int GetPictureCount() const { return static_cast<int>(_pictures.size()); }

    // How many splash controls exist: without one the splash phase could not
    // end.
    static int GetLiveCount();

private:
    enum Stage { FADE_IN = 0, HOLD = 1, FADE_OUT = 2 };

    void LoadPictures();
    void EndSplashPhase();

    std::vector<std::unique_ptr<Render::RectangleTexture>> _pictures;
    int _stage;
    float _time;
    int _index;
};
