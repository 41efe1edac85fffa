#pragma once

#include "controls/Control.h"
#include "controls/FixedChildrenListControl.h"

#include <vector>

// Slides shown one after another, each for its own time, the next one
// showing through while the current fades out over its last "replaceTime"
// seconds; with "stayLastFrame" the last one stays for ever, otherwise
// nothing shows once every slide is over. A click on a slide marked
// "skiped" runs it on to the next at once; a click on a slide with time
// left goes no further than this control.
//
// XML: "replaceTime" (default 0), "stayLastFrame" (default false); the
// first "frame" child and every element after it is a slide: "pause"
// (seconds), "skiped" (default false), and the "position" and "children"
// of a list of controls.
class FrameChangerControl : public Control {
public:
    // The most steps a click runs a slide on by; whatever pause is left
    // after them is dropped in one step.
    static const int MAX_SKIP_STEPS = 2000;

    FrameChangerControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~FrameChangerControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    int GetCurrentFrame() const { return _current; }
    int GetFrameCount() const { return static_cast<int>(_frames.size()); }
    float GetPause(int frame) const { return _frames[frame].pause; }

private:
    struct Frame {
        HardPointer<FixedChildrenListControl> control;
        float pause;
        bool skipped;
    };

    void SkipFrame();

    std::vector<Frame> _frames;
    int _current;
    float _replaceTime;
    bool _stayLastFrame;
    bool _justAdvanced;
};
