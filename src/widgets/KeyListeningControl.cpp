/*
 * Maps key codes to receiver-and-message pairs read from XML and sends the matching message when
 * an unhandled key-down event reaches the control. Key values in XML are either names with the
 * "VK_" prefix, turned into platform codes through a lazily filled static table, or plain numbers.
 */
#include "widgets/KeyListeningControl.h"

#include "Utilites/Int.h"
#include "controls/InputEvents.h"
#include "platform/VirtualKeys.h"
#include "xml/XmlElement.h"

namespace {

// Digits, letters, numpad digits and F1 to F12 are computed as offsets from the first code of
// their run: "VK_F5" gives F1 + 4 and "VK_C" gives A + 2.
void FillKeyNames(std::map<std::string, int>& map)
{
    namespace vk = platform::vk;
    map = {{"VK_BACK", vk::Back},         {"VK_TAB", vk::Tab},         {"VK_RETURN", vk::Return},
           {"VK_SHIFT", vk::Shift},       {"VK_CONTROL", vk::Control}, {"VK_MENU", vk::Menu},
           {"VK_PAUSE", vk::Pause},       {"VK_CAPITAL", vk::Capital}, {"VK_ESCAPE", vk::Escape},
           {"VK_SPACE", vk::Space},       {"VK_PRIOR", vk::Prior},     {"VK_NEXT", vk::Next},
           {"VK_END", vk::End},           {"VK_HOME", vk::Home},       {"VK_LEFT", vk::Left},
           {"VK_UP", vk::Up},             {"VK_RIGHT", vk::Right},     {"VK_DOWN", vk::Down},
           {"VK_INSERT", vk::Insert},     {"VK_DELETE", vk::Delete},   {"VK_LWIN", vk::LeftWindows},
           {"VK_RWIN", vk::RightWindows}, {"VK_APPS", vk::Apps}};
    for (int digit = 0; digit <= 9; ++digit) {
        map["VK_" + Int::ToString(digit)] = vk::Digit0 + digit;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        map[std::string("VK_") + letter] = vk::A + (letter - 'A');
    }
    for (int digit = 0; digit <= 9; ++digit) {
        map["VK_NUMPAD" + Int::ToString(digit)] = vk::Numpad0 + digit;
    }
    map["VK_MULTIPLY"] = vk::Multiply;
    map["VK_ADD"] = vk::Add;
    map["VK_SEPARATOR"] = vk::Separator;
    map["VK_SUBTRACT"] = vk::Subtract;
    map["VK_DECIMAL"] = vk::Decimal;
    map["VK_DIVIDE"] = vk::Divide;
    for (int f = 1; f <= 12; ++f) {
        map["VK_F" + Int::ToString(f)] = vk::F1 + f - 1;
    }
    map["VK_NUMLOCK"] = vk::NumLock;
    map["VK_SCROLL"] = vk::ScrollLock;
}

} // namespace

int KeyListeningControl::KeyCodeFromName(const std::string& image)
{
    // Filled on the first call and kept for the program's run; every control shares it.
    static std::map<std::string, int> map;
    if (map.empty()) {
        FillKeyNames(map);
    }
    // An unknown name stays in the table with 0: reported only the first time.
    Assert(map.find(image) != map.end());
    return map[image];
}

KeyListeningControl::KeyListeningControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> keys = xe->GetRequiredChildElement("keys");
    if (keys == NULL) {
        return;
    }
    WeakPointer<XmlElement> oneKeyXml = keys->GetFirstChildElement();
    Assert(oneKeyXml != NULL);
    for (; oneKeyXml != NULL; oneKeyXml = oneKeyXml->GetNextElement()) {
        Assert(oneKeyXml->GetName() == "key");
        const std::string value = oneKeyXml->GetAttributeValue("value");
        // Only the first three characters decide the parse, so "VK_" names go through the table
        // and anything else is read as an integer.
        const int iValue = value.compare(0, 3, "VK_") == 0 ? KeyCodeFromName(value) : Int::Parse(value);
        HardPointer<ReceiverAndMessage> pair(new ReceiverAndMessage(oneKeyXml));
        // A key named twice keeps its first pair.
        if (Verify(_map.find(iValue) == _map.end())) {
            _map[iValue] = pair;
        }
    }
}

void KeyListeningControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Events arrive through the mouse-move handler; only key-down events are acted on.
    if (!event.IsKindOf<KeyDownEvent>()) {
        return;
    }
    WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
    // A key already taken by another control is left alone, so this control does not send for a
    // press that was handled elsewhere.
    if (key->IsKeyHandled()) {
        return;
    }
    auto found = _map.find(key->GetKeyCode());
    if (found == _map.end()) {
        return;
    }
    // Taken before the send: a handler may replace the screen, this
    // control with it.
    HardPointer<ReceiverAndMessage> pair = found->second;
    // Marking the key handled before sending keeps the press from triggering other listeners too.
    key->SetHandled();
    pair->Send();
}
