#pragma once

#include "Utilites/ParamSpline.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"
#include "storage/PermanentVariable.h"
#include "widgets/MessageButtonControl.h"

#include <string>
#include <vector>

// A message button that makes an entrance and answers hovering: after its
// delay it swings into view about its centre (from 30 degrees through -5 to
// rest) while fading in; once shown it casts a soft black shadow of its
// picture and lifts off it up and to the right while the mouse is over it.
// It can carry a picture and lines of text over its face, and can set a
// per-player text variable while the mouse is over it. Presses and releases
// are the message button's in every phase; moves before the entrance ends
// are ignored.
//
// XML besides the message button's: "shift" (the lift, default 3) and
// "speed" (hover progress per second, default 10); optional "show" ("delay",
// "speed": entrance progress per second; without it 0.2 s and 2), "image"
// ("id", "x", "y", "align" "center" to centre it on x, y), "text" ("font",
// "value" with backslash-n line breaks, or "resourceName", the id of a text
// written so, "x", "y": the centre of the block),
// "variable" ("name", "onOverValue"): the variable holds the value only
// while the mouse is over the shown button; building or destroying the
// button clears it.
class ButtonWithEffectControl : public MessageButtonControl {
public:
    ButtonWithEffectControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~ButtonWithEffectControl() override;

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    // The lines of a text value: backslash-n ends a line (an empty one too),
    // a backslash before another character keeps that character, a last
    // backslash is dropped, and an empty last line is not one.
    static std::vector<std::string> SplitLines(const std::string& value);

    const std::vector<std::string>& GetLines() const { return _lines; }
    float GetDelay() const { return _delay; }
    float GetShowProgress() const { return _showProgress; }
    float GetHoverProgress() const { return _hoverProgress; }
    // The swing's angle in degrees at an entrance progress.
    float GetSwingAngle(float progress) const { return _swing.GetValue(progress); }

private:
    void ReadImage(const WeakPointer<XmlElement>& image);
    void ReadText(const WeakPointer<XmlElement>& text);
    void DrawSwinging();
    void DrawShown();
    void DrawContents();
    // Clears the hover variable when it holds this button's value.
    void LeaveHover();

    float _delay;
    float _showProgress;
    float _showSpeed;
    ParamSpline _swing;
    float _hoverProgress;
    float _hoverSpeed;
    int _shift;
    UsingPointer<Render::Texture> _image;
    Point _imageOffset;
    std::string _fontName;
    std::vector<std::string> _lines;
    Point _textOffset;
    HardPointer<PermanentVariableOrDef<Local, std::string>> _hoverVariable;
    std::string _onOverValue;
};
