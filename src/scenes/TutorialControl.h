#pragma once

#include "Utilites/Point.h"
#include "Utilites/Progress.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "Utilites/Variable.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"
#include "widgets/DirectArrow.h"
#include "widgets/GlassControls.h"
#include "widgets/MessageButtonControl.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Render {
class TextureMesh;
}

// One message of the tutorial, read from a "message" element of
// "TutorialMessages.xml": its id ("messageId"), its text (the template
// "TutorialTextTemplate" with "[resourceName]" set to "textResource"), the
// buttons it offers with the event each sends ("events": one child per
// button name with "receiver" and "message"), an optional pointing arrow
// ("arrow"), the rectangles through which the screen beneath stays
// clickable ("transparent": "x", "y", "width", "height") and its "skip"
// flags: "show" (the skip button comes with it) and "hide" (closing it ends
// the tutorial mode), both true unless given.
class TutorialMessage : public Interface {
public:
    explicit TutorialMessage(const WeakPointer<XmlElement>& xe);

    const std::string& GetId() const { return _id; }
    // The text is built at its first use (most messages of a file are never
    // shown on a screen); empty when the template could not be built
    // (reported then).
    WeakPointer<Control> GetText();
    int GetTextHeight();
    bool HasButton(const std::string& buttonName) const;
    // Sends the button's event; a name the message does not offer is
    // reported and sends nothing.
    void SendEvent(const std::string& buttonName) const;
    WeakPointer<DirectArrow> GetArrow() const { return _arrow; }
    bool IsInTransparentRect(const Point& point) const;
    bool IsSkipShown() const { return _skipShow; }
    bool IsSkipHidden() const { return _skipHide; }

private:
    void BuildText();

    std::string _id;
    std::string _textResource;
    bool _isTextBuilt = false;
    HardPointer<Control> _text;
    int _textHeight = 0;
    std::map<std::string, std::pair<std::string, std::string>> _events;
    HardPointer<DirectArrow> _arrow;
    std::vector<Rect> _transparent;
    bool _skipShow = true;
    bool _skipHide = true;
};

// The tutorial's layer on top of a screen ("TutorialControl"): told by
// "show " + id, it shows that message of "TutorialMessages.xml" (read once,
// at construction) on a panel that fades and zooms in after the show delay,
// with the message's text, its buttons and arrow. While a message is up the
// layer takes all input except inside the message's transparent
// rectangles and the "menu" rectangle, the player's "temp:inTutorial" is
// true and context help is off ("temp:NoContextHelp"). A button, "hide" or
// "hide for menu" fades the panel out; at the end of the fade the button's
// event goes out; Escape answers a message that offers No as that button
// would. The skip button asks "confirm skip" and turns "Want tutorial" off;
// the sand arrow pulses while a bought plant waits to be placed ("tutorial
// buy beauty").
//
// XML: "position", "messageReceiver", "soundId" (played as the panel starts
// to appear), "buttons" with "yes", "no", "next", "skip" and "finish" (each
// a MessageButtonControl, placed relative to the layer), "sandArrow" (a
// DirectArrow) and "menu" ("x", "y", "width", "height").
class TutorialControl : public ZGlassControl, public MessageReceiver, public MousePosRememberer {
public:
    enum State { STATE_APPEAR = 0, STATE_SHOW = 1, STATE_DISAPPEAR = 2, STATE_HIDDEN = 3 };

    static constexpr float FADE_TIME = 0.3f;
    static const char* const MESSAGES_FILE;
    // The player's switch for the tutorial; a player without it has never
    // been asked.
    static constexpr const char* WANT_TUTORIAL = "Want tutorial";

    TutorialControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~TutorialControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    State GetState() const { return _state; }
    State GetSandState() const { return _sandState; }
    State GetSkipState() const { return _skipState; }
    WeakPointer<TutorialMessage> GetCurrentMessage() const { return _curMessage; }
    std::size_t GetMessageCount() const { return _messages.size(); }
    // The panel's alpha and zoom of the coming draw.
    float GetPanelAlpha() const;
    float GetPanelZoom() const;
    WeakPointer<Render::Texture> GetPanelTexture() const { return _panelTexture.Get(); }
    WeakPointer<Render::TextureMesh> GetPanelMesh() const { return _panelMesh; }
    Point GetTextPosition() const { return _textPosition; }
    // The buttons of the message on show, in the order yes, no, next, finish.
    const std::vector<WeakPointer<MessageButtonControl>>& GetActiveButtons() const { return _activeButtons; }

private:
    void LoadMessages();
    void ReadButtons(const WeakPointer<XmlElement>& buttons);
    HardPointer<MessageButtonControl> ReadButton(const WeakPointer<XmlElement>& buttons, const std::string& name);

    void Show(const std::string& id);
    void ChooseButtons();
    void LayOutText();
    void OnButtonMessage(const std::string& buttonName);
    void Hide();
    void SkipPressed();
    void HideForMenu();
    void HideSandArrow();
    void SetShowDelay(const std::string& number);
    void StartDisappearing(float visibility);
    void AfterMessageClosed();
    void LeaveTutorialMode();
    void EndDisappearance();

    void UpdatePanel(float dt);
    void UpdateMessageParts(float dt);
    void UpdateSandArrow(float dt);
    void UpdateSkipButton(float dt);
    void DrawPanel(float alpha, float zoom);
    // The alpha of a fading part: 0 for a hidden one.
    float FadeAlpha(State state, const HardPointer<Progress>& timer) const;
    bool IsPassingThrough() const;
    // Escape on a message that offers No: that answer; true when taken.
    bool AnswersEscape(const WeakPointer<MouseMoveEvent>& event);

    std::string _soundId;
    HardPointer<MessageButtonControl> _yesButton;
    HardPointer<MessageButtonControl> _noButton;
    HardPointer<MessageButtonControl> _nextButton;
    HardPointer<MessageButtonControl> _skipButton;
    HardPointer<MessageButtonControl> _finishButton;
    UsingPointer<Render::Texture> _noButtonsPanel;
    UsingPointer<Render::Texture> _oneButtonPanel;
    UsingPointer<Render::Texture> _twoButtonsPanel;
    UsingPointer<Render::Texture> _panelTexture;
    HardPointer<Render::TextureMesh> _panelMesh;
    State _state = STATE_HIDDEN;
    std::map<std::string, HardPointer<TutorialMessage>> _messages;
    WeakPointer<TutorialMessage> _curMessage;
    HardPointer<Progress> _panelTimer;
    SplinePath<float> _zoomCurve;
    SplinePath<float> _fadeCurve;
    Point _textPosition;
    std::vector<WeakPointer<MessageButtonControl>> _activeButtons;
    std::string _pressedName;
    HardPointer<DirectArrow> _sandArrow;
    State _sandState = STATE_HIDDEN;
    HardPointer<Progress> _sandTimer;
    HardPointer<Variable<bool>> _buyBeauty;
    bool _lastBuyBeauty = false;
    float _showDelay = 0.0f;
    State _skipState = STATE_HIDDEN;
    HardPointer<Progress> _skipTimer;
    Rect _menu;
};
