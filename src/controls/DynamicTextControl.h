#pragma once

#include "controls/Changers.h"
#include "controls/Control.h"
#include "controls/FlarePosition.h"

#include <string>
#include <vector>

// A few lines of text centred on the control's position, animated in one of
// two forms. The phase form zooms, turns and slides the text in while it
// fades in ("start" seconds), holds it ("idle"), then zooms and turns it away
// while it fades out ("finish"), and then shows nothing. The alpha form
// (when "alphaSpline" has keys) follows one alpha and one scale curve over
// "time" seconds and stays at their ends. Both wait "pause" seconds first.
//
// A phase whose timer has not advanced yet (during the pause, before the
// first update, and in the frame in which the hide phase takes over) is
// shown at its beginning: nothing at the start, full alpha when the hide
// begins.
class DynamicTextControl : public MouseTransparentControl {
public:
    DynamicTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    // A frame counts at most 0.1 s; one phase advances per update, the next
    // one begins on the following update.
    void Update(float dt) override;

    const std::vector<std::string>& GetLines() const { return _lines; }
    int GetFontHeight() const { return _fontHeight; }
    // The running phase: 0 start, 1 idle, 2 finish, -1 none (or the alpha
    // form).
    int GetPhase() const;
    // The progress of the running timer as drawn (0 before it advances).
    float GetProgress() const;

private:
    void ReadLines(const WeakPointer<XmlElement>& xe);
    void DrawLines() const;
    // Scales by s about the local origin and turns by angle degrees about
    // the centre of the block of lines.
    void TurnAndScale(float angle, float s) const;
    FlarePosition* RunningPhase() const;

    HardPointer<FlarePosition> _start;
    HardPointer<FlarePosition> _idle;
    HardPointer<FlarePosition> _finish;
    std::string _fontName;
    std::vector<std::string> _lines;
    ScaleChanger _showScale;
    ScaleChanger _hideScale;
    AngleChanger _showAngle;
    AngleChanger _hideAngle;
    PathMover _moveIn;
    AlphaChanger _alpha;
    float _pause;
    HardPointer<FlarePosition> _total;
    int _fontHeight;
};
