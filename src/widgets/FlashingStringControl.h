#pragma once

#include "Utilites/Color.h"
#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <string>

// A line of localized text ("line": "fontName", "align" left, right or
// center, "resourceName") that on "flash" lights up once in the "flash"
// colour: over "period" seconds its highlight rises to "maxAlpha" (at most
// 1) and falls again. A "flash" during a flash changes nothing.
class FlashingStringControl : public MouseTransparentControl, public MessageReceiver {
public:
    FlashingStringControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    bool IsFlashing() const { return _isFlashing; }
    // The highlight's alpha now: 0 outside a flash.
    float GetFlashAlpha() const;
    const std::string& GetText() const { return _text; }

private:
    std::string _fontName;
    int _align;
    std::string _text;
    Color _flashColor;
    float _phase;
    bool _isFlashing;
    float _period;
    float _maxAlpha;
};
