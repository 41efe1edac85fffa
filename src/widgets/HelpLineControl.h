#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <string>

// A screen's line of help about what lies under the pointer: each message
// names a text of the text table to show, centred at the control's position
// in its font; "none" clears the line. A name the table lacks is reported
// by the table and shows nothing.
//
// XML: "position", "messageReceiver", "font" ("name").
class HelpLineControl : public MouseTransparentControl, public MessageReceiver {
public:
    HelpLineControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float) override {}
    void AcceptMessage(const std::string& message) override;

    const std::string& GetTextId() const { return _textId; }
    const std::string& GetText() const { return _text; }

private:
    std::string _fontName;
    std::string _textId;
    std::string _text;
};
