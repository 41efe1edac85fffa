#pragma once

#include "Utilites/Point.h"
#include "Utilites/Variable.h"
#include "controls/FixedChildrenListControl.h"

#include <string>

class HelpTimes;

// The context help of one screen: it holds the screen's controls as its
// children, and the help clients among them (at any depth) name the tool tip
// for the control under the mouse. The server builds that tip from a
// template, shows it once the mouse has rested on the control for the
// client's initial time (or at once when another tip was hidden less than
// the client's reshow time ago), fades it in and moves it with the mouse,
// and fades it out when no client names it any more. Fades take 1/6 s.
//
// A tip id names the tip's text: the template "TooltipTemplate" is filled
// with it as "[id]". "Template:" and a name builds that template itself;
// "lua:" and a function name asks the global script function for the id
// (an empty answer, also that of a failed call, names no tip).
//
// While the player's "temp:NoContextHelp" is true no tip is asked for.
//
// XML: that of FixedChildrenListControl.
class ContextHelpServerControl : public FixedChildrenListControl {
public:
    // The player's switch that holds the tips back.
    static constexpr const char* NO_CONTEXT_HELP = "temp:NoContextHelp";

    ContextHelpServerControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& mouseEvent) override;
    // The children, the tip fading out, then the current tip.
    void Draw() override;
    // The tips themselves are never updated.
    void Update(float dt) override;

    // A client names its tip during the current move.
    void RequestTooltip(const WeakPointer<HelpTimes>& times, const WeakPointer<Control>& client,
        const std::string& templateId);
    // The client's control holds the mouse during the current move.
    void SetCapturingClient(const WeakPointer<Control>& client);
    // The client's tip stays away while the mouse stays on it.
    void SuppressClient(const WeakPointer<Control>& client);
    // Builds the tip of the id, with the requesting client as its parent;
    // the tip shown so far starts fading.
    void CreateTooltip(const std::string& templateId);

    WeakPointer<Control> GetCurrentTip() const { return _currentTip; }
    WeakPointer<Control> GetFadingTip() const { return _fadingTip; }
    // How long the current tip has been appearing; 0 while it waits.
    float GetTipTime() const { return _time; }

private:
    // A client that has gone (its part of the screen rebuilt) takes its tip
    // with it and is nobody's any more.
    void ForgetGoneClients();
    void ApplySuppression();
    // The named id differs from the one of the last move.
    void ChangeTooltip(const std::string& lastId);
    void HideTooltip();
    void DrawTip(Control& tip, float alpha);

    HardPointer<Control> _currentTip;
    HardPointer<Control> _fadingTip;
    float _time;
    float _speed;
    std::string _newTemplateId;
    WeakPointer<Control> _requester;
    WeakPointer<HelpTimes> _times;
    float _timeSinceHidden;
    Point _lastMousePos;
    float _stillTime;
    WeakPointer<Control> _suppressedClient;
    WeakPointer<Control> _capturingClient;
    HardPointer<Variable<bool>> _noContextHelp;
};
