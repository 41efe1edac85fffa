#pragma once

#include "Utilites/Color.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/FlarePosition.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"
#include "storage/PermanentVariable.h"
#include "widgets/DelayedMessageList.h"

#include <memory>
#include <string>

// One per-tank indicator of the tank screen (its fish, beauty or comfort) as
// a bar inside the segment of the tank's cup: the indicator runs 0..3, 0..1
// filling the bar before the first cup, 1..2 after "Bronze", 2..3 after the
// next. A rise flashes the new part, a hint ("hint value add " + x) shows
// what the player could gain, reaching the segment's end plays
// "100percents", starts the effect, shows the picture "100percents" and
// tells "lua:TutorialFunc" "100percent " + the receiver's name (once, and
// never with the cup "Gold").
//
// Settings: "startTime"; "indPos" ("x", "y", "length" 194); "textures"
// ("backgroundId", "fillingId", "fillingStart", "fillingEnd"); "variables"
// ("ind", "cup"; ".tankId." becomes the current tank); "flash" ("color",
// "period", "maxAlpha"); "change" ("speed", pixels per second);
// "verticalLine" ("textureId", "startOffset", "flashOffset"); the optional
// "effect" ("name", "x", "y"). A missing required child is named and the bar
// goes without it.
class ProgressBarControl : public Control, public MessageReceiver, public MousePosRememberer {
public:
    enum State { IDLE = 0, HINT = 1, RISING = 2, HOLDING = 3 };

    ProgressBarControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    void AcceptMessage(const std::string& message) override;

    // Pixels of the bar filled by the value in the current cup's segment;
    // only the segment's real end fills all of it.
    int GetFilledCount(float value) const;
    float ClampToCup(float value) const;

    const std::string& GetCup() const { return _cup; }
    int GetState() const { return _state; }
    float GetSolidValue() const { return _solidValue; }
    float GetFlashValue() const { return _flashValue; }
    bool IsFullShown() const { return _fullShown; }
    int GetLength() const { return _length; }

private:
    void ReadSettings(const WeakPointer<XmlElement>& xe);
    float ReadIndicator();
    void StartTimer(float length, bool once);
    void StartChange(float fromValue, float toValue, bool once);
    void StepState();
    void FireFullEvent(float dt);
    void DrawFilling(int pixels);
    void DrawFlash(int solid, int flashEnd);

    int _length;
    std::string _cup;
    Point _indPos;
    UsingPointer<Render::Texture> _background;
    UsingPointer<Render::Texture> _fillingStart;
    UsingPointer<Render::Texture> _filling;
    UsingPointer<Render::Texture> _fillingEnd;
    UsingPointer<Render::Texture> _fullPicture;
    std::unique_ptr<PermanentVariableOrDef<Local, float>> _indicator;
    bool _badValueReported;
    Color _flashColor;
    float _flashPeriod;
    float _flashPhase;
    float _flashMaxAlpha;
    std::unique_ptr<FlarePosition> _changeTimer;
    float _from;
    float _to;
    float _last;
    float _shown;
    int _state;
    float _changeSpeed;
    UsingPointer<Render::Texture> _verticalLine;
    int _lineStartOffset;
    int _lineFlashOffset;
    float _startDelay;
    EffectList _effects;
    std::string _effectName;
    Point _effectPos;
    DelayedMessageList _delayedMessages;
    bool _fullShown;
    float _fullFadeTimer;
    Point _fullPos;
    float _solidValue;
    float _flashValue;
    float _fullCountdown;
};
