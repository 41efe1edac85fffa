#pragma once

#include "Utilites/Rect.h"
#include "controls/Control.h"
#include "controls/MousePosRememberer.h"
#include "storage/PermanentVariable.h"

#include <cstdint>
#include <functional>
#include <string>

// Read-outs for developers. The ones near the mouse fade out as it comes
// close, so that they never hide what lies under them: alpha is the
// distance of the mouse from the text's box (along x plus along y, 0
// inside) over FADE_DISTANCE, at most 1.
constexpr float FADE_DISTANCE = 30.0f;
float FadeNearMouse(const Rect& box, const Point& mouse);

// The mouse position as text ("120, 45") in the "font" "name", left-aligned
// at the control's position; "Please move mouse :)" until the first move.
class MousePosControl : public Control, public MousePosRememberer {
public:
    MousePosControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    // Reads every move without marking it.
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float) override {}

    const std::string& GetText() const { return _text; }
    float GetAlpha() const { return _alpha; }

private:
    std::string _fontName;
    float _alpha;
    std::string _text;
};

// Switched on by a global bool ("variable": "name", "defaultValue"); the
// switch is read at every draw, and the overlays count and track while it
// is off.
using OverlaySwitch = HardPointer<Variable<bool>>;

// The number of updates in the last whole second, right-aligned at the
// control's position in the "font" "name"; empty during the first second.
// It ignores the mouse.
class FpsControl : public MouseTransparentControl {
public:
    FpsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~FpsControl() override;

    void Draw() override;
    void Update(float dt) override;

    const std::string& GetText() const { return _text; }
    float GetSecondTime() const { return _thisSecondTime; }
    int GetFrameCount() const { return _frameCount; }

private:
    OverlaySwitch _switch;
    std::string _fontName;
    std::string _text;
    int _frameCount;
    float _thisSecondTime;
};

// The video memory the program's textures take and what the device still
// offers, in whole megabytes, and the mouse position on the line above, in
// the "font" "name" with its "align" ("left", "right" or "center").
class VideoMemoryControl : public Control {
public:
    // The device's free texture memory in bytes; tests stand in for it.
    using MemorySource = std::function<std::uint64_t()>;
    static void SetAvailableMemorySource(MemorySource source);

    VideoMemoryControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~VideoMemoryControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    // Reads every move without marking it.
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float) override {}

    // "Video: " + used + "MB, " + free + " Rest".
    static std::string GetMemoryText();
    const std::string& GetMouseText() const { return _mouseText; }
    float GetAlpha() const { return _alpha; }

private:
    OverlaySwitch _switch;
    std::string _fontName;
    int _align;
    float _alpha;
    std::string _mouseText;
    Point _lastMousePos;
};
