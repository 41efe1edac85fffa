/*
 * Answers one query, the screen position, and hands every other message to the receiver base.
 */
#include "widgets/PositionControl.h"

#include "Utilites/Int.h"

PositionControl::PositionControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), MessageReceiver(xe)
{
}

std::string PositionControl::QueryMessage(const std::string& message)
{
    if (message != "get screen pos") {
        return MessageReceiver::QueryMessage(message);
    }
    const Point at = GetScreenPos();
    // A control at (120, 45) answers "120,45".
    return Int::ToString(at.x) + "," + Int::ToString(at.y);
}
