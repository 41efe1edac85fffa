#pragma once

#include "controls/MessageReceiver.h"
#include "controls/SingleChildControl.h"

#include <string>

class ContextHelpServerControl;
class MouseMoveEvent;

// How long the mouse must rest on a control before its tip shows (initial),
// and how soon after a tip was hidden the next one may show without that
// rest (reshow), in seconds. XML: "initial", "reshow"; 0 <= reshow <=
// initial.
class HelpTimes : public Interface {
public:
    explicit HelpTimes(const WeakPointer<XmlElement>& xe);

    float GetInitialTime() const { return _initialTime; }
    float GetReshowTime() const { return _reshowTime; }

private:
    float _initialTime;
    float _reshowTime;
};

// Names the tool tip of one control of a screen: the monitored control is
// the client's only child, and whenever it takes a mouse move (marks it
// handled) the client asks the screen's context-help server, its nearest
// ancestor of that class, for its tip. While the monitored control holds
// the mouse capture the client tells the server so instead.
//
// XML: "controlToMonitor" (its first child element is the monitored
// control, lying at the client's position), "toolTipToShow" ("name": the
// tip's id), "times" (HelpTimes).
class ContextHelpClientControl : public SingleChildControl {
public:
    ContextHelpClientControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;

    const std::string& GetToolTipId() const { return _toolTipToShow; }

protected:
    // The server of the screen; empty (after the report) outside any.
    WeakPointer<ContextHelpServerControl> FindServer() const;

private:
    std::string _toolTipToShow;
    HardPointer<HelpTimes> _times;
};

// A client that can be told to keep its tip away: on "hide help" the server
// shows no tip of this client until the mouse has left it.
//
// XML: that of ContextHelpClientControl and "messageReceiver".
class MRContextHelpClientControl : public ContextHelpClientControl, public MessageReceiver {
public:
    MRContextHelpClientControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void AcceptMessage(const std::string& message) override;
    void HideHelp();
};

// A client whose tip id comes by message: any text becomes the id; "none"
// (the id at construction) names no tip.
//
// XML: "controlToMonitor", "times", "messageReceiver".
class VariableContextHelpControl : public SingleChildControl, public MessageReceiver {
public:
    VariableContextHelpControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void AcceptMessage(const std::string& message) override;

    const std::string& GetToolTipId() const { return _toolTipToShow; }

private:
    std::string _toolTipToShow;
    HardPointer<HelpTimes> _times;
};
