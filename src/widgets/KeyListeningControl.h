#pragma once

#include "controls/Control.h"
#include "controls/MessageDefinitions.h"

#include <map>
#include <string>

// Keyboard shortcuts of a screen: a key press that no control in front has
// taken sends the pair of its key and is taken. XML: "keys" with at least
// one "key" child ("value": a key name beginning with "VK_" or a decimal
// virtual-key code; "receiver", "message"), each key once.
class KeyListeningControl : public MouseTransparentControl {
public:
    KeyListeningControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override {}
    void Update(float) override {}

    // The virtual-key code of a key name ("VK_ESCAPE" 27, "VK_A" 65, "VK_F1"
    // 112 ...), matched exactly. An unknown name is reported once and gives 0.
    static int KeyCodeFromName(const std::string& image);

    bool ListensTo(int keyCode) const { return _map.find(keyCode) != _map.end(); }

private:
    std::map<int, HardPointer<ReceiverAndMessage>> _map;
};
