/*
 * Parses "receiver, text, seconds" messages and queues them in a DelayedMessageList that Update
 * advances, or empties the queue on "clear".
 */
#include "widgets/TimedMessageControl.h"

#include "Utilites/Float.h"

TimedMessageControl::TimedMessageControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), MessageReceiver(xe)
{
}

void TimedMessageControl::Update(float dt) { _messages.Update(dt); }

void TimedMessageControl::AcceptMessage(const std::string& message)
{
    if (message == "clear") {
        _messages.Clear();
        return;
    }
    // One character (the blank) after each comma is skipped.
    const std::string::size_type firstComma = message.find(',');
    // Without a comma npos stays npos instead of wrapping to 1 on the addition, so such a message
    // fails the test below.
    const std::string::size_type textStart = firstComma == std::string::npos ? firstComma : firstComma + 2;
    const std::string::size_type secondComma =
        textStart >= message.size() ? std::string::npos : message.find(',', textStart);
    // Also taken when the first comma is one of the last two characters. Example: "door, open,
    // 2.5" gives receiver "door" (0 to 4), text "open" (6 to 10) and delay "2.5" from index 12.
    if (secondComma == std::string::npos) {
        // Not "receiver, message, seconds": nothing to deliver.
        ReportError("Timed message '" + message + "' is not 'receiver, message, seconds'");
        return;
    }
    const std::string receiver = message.substr(0, firstComma);
    const std::string text = message.substr(textStart, secondComma - textStart);
    // A second comma at the very end, or one before it, leaves the delay empty instead of reading
    // past the string.
    const std::string delay = secondComma + 2 <= message.size() ? message.substr(secondComma + 2) : std::string();
    _messages.Add(receiver, text, utils::StringToFloat(delay));
}
