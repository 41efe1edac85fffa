/*
 * Context-help clients wrap one monitored child and watch the mouse moves passed to it. After the
 * child handles a move, WatchMove tells the nearest ancestor ContextHelpServerControl either to
 * show the client's tip, with its HelpTimes, or that the client's child confirmed the capture. The
 * tip id comes from XML, from a message (VariableContextHelpControl), or is kept away on "hide
 * help" (MRContextHelpClientControl). HelpTimes reads the initial and reshow times.
 */
#include "scenes/ContextHelpClientControl.h"

#include "Utilites/Assert.h"
#include "controls/InputEvents.h"
#include "scenes/ContextHelpServerControl.h"
#include "xml/XmlElement.h"

namespace {

const char* const NO_TIP = "none";
const char* const HIDE_HELP = "hide help";

WeakPointer<ContextHelpServerControl> FindServerOf(const Control& client)
{
    // Climbs the parents until it meets a dead one, which gives an empty result, or one that casts
    // to ContextHelpServerControl.
    for (WeakPointer<Control> parent = client.GetParent();; parent = parent->GetParent()) {
        Assert(parent != NULL);
        if (!parent.IsAlive()) {
            return WeakPointer<ContextHelpServerControl>();
        }
        if (ContextHelpServerControl* server = dynamic_cast<ContextHelpServerControl*>(parent.Get())) {
            return WeakPointer<ContextHelpServerControl>(server);
        }
    }
}

// The monitored control, built from the first child element of
// "controlToMonitor" as the client's only child.
void BuildMonitoredControl(SingleChildControl& client, const XmlElement& xe)
{
    if (WeakPointer<XmlElement> monitored = xe.GetRequiredChildElement("controlToMonitor")) {
        // Only the first child element becomes the monitored control. Without "controlToMonitor"
        // the client has no child.
        client.CreateChild(monitored->GetFirstChildElement());
    }
}

// A client without its times (named as missing) shows its tip at once.
HardPointer<HelpTimes> ReadTimes(const XmlElement& xe)
{
    return HardPointer<HelpTimes>(new HelpTimes(xe.GetRequiredChildElement("times")));
}

// Passes the move on to the monitored control and tells the server what
// that control did with it: took a free move (the client's tip is asked
// for, when it may be) or confirmed its capture.
template <class PassOn>
void WatchMove(Control& client, const WeakPointer<MouseMoveEvent>& event, PassOn passOn,
    const HardPointer<HelpTimes>& times, const std::string& toolTipId, bool mayRequest)
{
    // These are taken before the child sees the move, so only what the child itself does with the
    // move counts. A move that was already handled on arrival requests nothing.
    const bool wasHandled = event->IsMouseHandled();
    const bool wasConfirmed = event->IsCaptureConfirmed();
    passOn();
    if (!event->IsMouseCaptured()) {
        // The id is read after the child's move: a child may name its tip
        // (or none) while it handles the move.
        if (mayRequest && toolTipId != NO_TIP && !wasHandled && event->IsMouseHandled()) {
            if (WeakPointer<ContextHelpServerControl> server = FindServerOf(client)) {
                server->RequestTooltip(times, WeakPointer<Control>(&client), toolTipId);
            }
        }
    } else if (!wasConfirmed && event->IsCaptureConfirmed()) {
        if (WeakPointer<ContextHelpServerControl> server = FindServerOf(client)) {
            server->SetCapturingClient(WeakPointer<Control>(&client));
        }
    }
}

} // namespace

HelpTimes::HelpTimes(const WeakPointer<XmlElement>& xe) : _initialTime(0.0f), _reshowTime(0.0f)
{
    // A null element leaves both times 0.
    if (xe != NULL) {
        const XmlElement* times = xe.Get();
        const float initialTime = times->GetFloatAttribute("initial");
        const float reshowTime = times->GetFloatAttribute("reshow");
        // For example, initial 1.0 with reshow 0.3 passes; a reshow of 1.5 would be reported but
        // still kept.
        Assert(0.0f <= reshowTime && reshowTime <= initialTime);
        _initialTime = initialTime;
        _reshowTime = reshowTime;
    }
}

ContextHelpClientControl::ContextHelpClientControl(const WeakPointer<Control>& parent,
    const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe)
{
    // On a null element the client has no child, an empty tip id and no times.
    if (!Verify(xe != NULL)) {
        return;
    }
    BuildMonitoredControl(*this, *xe);
    if (WeakPointer<XmlElement> tip = xe->GetRequiredChildElement("toolTipToShow")) {
        // The tip id is the "name" attribute. Without "toolTipToShow" the id stays empty.
        _toolTipToShow = tip->GetAttributeValue("name");
    }
    _times = ReadTimes(*xe);
}

WeakPointer<ContextHelpServerControl> ContextHelpClientControl::FindServer() const { return FindServerOf(*this); }

void ContextHelpClientControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    WatchMove(*this, event, [&] { SingleChildControl::OnMouseMove(event); }, _times, _toolTipToShow, true);
}

MRContextHelpClientControl::MRContextHelpClientControl(const WeakPointer<Control>& parent,
    const WeakPointer<XmlElement>& xe)
    : ContextHelpClientControl(parent, xe), MessageReceiver(xe)
{
}

void MRContextHelpClientControl::AcceptMessage(const std::string& message)
{
    // "hide help" is handled here and is not forwarded. Every other message goes to
    // MessageReceiver.
    if (message == HIDE_HELP) {
        HideHelp();
        return;
    }
    MessageReceiver::AcceptMessage(message);
}

void MRContextHelpClientControl::HideHelp()
{
    // Outside any server nothing happens.
    if (WeakPointer<ContextHelpServerControl> server = FindServer()) {
        server->SuppressClient(WeakPointer<Control>(this));
    }
}

VariableContextHelpControl::VariableContextHelpControl(const WeakPointer<Control>& parent,
    const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe), MessageReceiver(xe), _toolTipToShow(NO_TIP)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    BuildMonitoredControl(*this, *xe);
    _times = ReadTimes(*xe);
}

void VariableContextHelpControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    WatchMove(*this, event, [&] { SingleChildControl::OnMouseMove(event); }, _times, _toolTipToShow, true);
}

// Every message becomes the id as it stands, "hide help" included; "none" stops the requests.
void VariableContextHelpControl::AcceptMessage(const std::string& message) { _toolTipToShow = message; }
