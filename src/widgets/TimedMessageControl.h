#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"
#include "widgets/DelayedMessageList.h"

#include <string>

// Sends messages later for scripts and controls: "R, M, T" delivers M to R
// after T seconds (R and M hold no comma; one character after each comma is
// skipped); "clear" drops everything pending. Pending messages go with the
// control unsent.
class TimedMessageControl : public MouseTransparentControl, public MessageReceiver {
public:
    TimedMessageControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override {}
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    std::size_t GetPendingCount() const { return _messages.GetSize(); }

private:
    DelayedMessageList _messages;
};
