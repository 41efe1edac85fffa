/*
 * Builds the two end buttons of a scroll panel from one class, set up by a table of texts for its
 * end. The constructor gets the panel's name by cutting the suffix off the receiver name.
 * OnMouseMove reports press changes to that panel. AcceptMessage disables or re-enables the button
 * on the panel's notices, and _isAtLimit keeps repeated notices from changing the state again.
 */
#include "widgets/ScrollButtonControls.h"

#include "controls/MessageServer.h"

namespace {

// The min button reports "min ..." and is disabled by "position maximal". These tables live for
// the whole program, as _end keeps only a reference to them.
const ScrollEndButtonControl::End MIN_END = {" min button", "min pressed", "min not pressed", "position maximal",
                                             "position not maximal"};
const ScrollEndButtonControl::End MAX_END = {" max button", "max pressed", "max not pressed", "position minimal",
                                             "position not minimal"};

} // namespace

ScrollEndButtonControl::ScrollEndButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe,
                                               const End& end)
    : ButtonControl(parent, xe), MessageReceiver(xe), _end(end), _isAtLimit(false)
{
    const std::string& messageReceiverName = GetReceiverName();
    // A name without room for a panel's name names no panel: the button
    // then never reports.
    // 11: the length of " min button" and of " max button".
    if (!Verify(messageReceiverName.length() > 11)) {
        return;
    }
    // Example: "list min button" (15 characters) gives a panel length of 4, the suffix " min
    // button" and the panel name "list".
    const std::size_t panelLength = messageReceiverName.length() - 11;
    const std::string receiverSuffix = messageReceiverName.substr(panelLength);
    Assert(receiverSuffix == _end.receiverSuffix);
    _panelName = messageReceiverName.substr(0, panelLength);
}

void ScrollEndButtonControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    ButtonControl::OnMouseMove(event);
    // The report is compared with the last one so that the panel hears each change once. The first
    // move always reports, because _lastReport starts empty.
    const std::string report = GetState() == PRESSED_STATE ? _end.pressedReport : _end.notPressedReport;
    if (report == _lastReport || _panelName.empty()) {
        return;
    }
    _lastReport = report;
    MessageServer::SendMessage(_panelName, report);
}

void ScrollEndButtonControl::AcceptMessage(const std::string& message)
{
    if (message == _end.atLimitNotice) {
        if (!_isAtLimit) {
            // The state is changed only when it differs, and re-enabling below happens only when
            // the button is disabled, so a button that was never disabled keeps its state.
            if (GetState() != DISABLED_STATE) {
                SetDisabledState();
            }
            _isAtLimit = true;
        }
    } else if (message == _end.notAtLimitNotice) {
        if (_isAtLimit) {
            if (GetState() == DISABLED_STATE) {
                SetNormalState();
            }
            _isAtLimit = false;
        }
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

MinScrollButtonControl::MinScrollButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ScrollEndButtonControl(parent, xe, MIN_END)
{
}

MaxScrollButtonControl::MaxScrollButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ScrollEndButtonControl(parent, xe, MAX_END)
{
}
