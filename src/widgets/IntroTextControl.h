#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/SplinePath.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MessageReceiver.h"

#include <string>
#include <vector>

// The lines of an introduction: text blocks that each wait for their
// moment, fade in (gliding along a short path into place, if they have
// one), stay, and fade out within a second. Each block is a control built
// from the template "IntroTextElementTemplate" with the parameters "[x]",
// "[y]", "[resourceName]", "[font]" and "[align]". Nothing moves before
// "start"; other commands are taken and ignored.
//
// XML besides the children list's: "textElement" children with "text"
// ("resourceName", "x", "y", "font", "align"), optional "splinePath"
// ("point" children: "x", "y", points the block enters through) and
// "attributes" ("timeView": seconds before the fade-in, "showTime": the
// fade-in's length, "timeLife": seconds at full strength).
class IntroTextControl : public FixedChildrenListControl, public MessageReceiver {
public:
    class TextElement {
    public:
        enum Phase { PHASE_WAITING = 0, PHASE_FADING_IN = 1, PHASE_SHOWN = 2, PHASE_FADING_OUT = 3 };

        TextElement(const WeakPointer<Control>& owner, const WeakPointer<XmlElement>& xe);

        // A phase that ends in the step hands on to the next at once.
        void Update(float dt);
        void Draw();

        int GetPhase() const { return _phase; }
        float GetPhaseTime() const { return _phaseTime; }
        // Where the block is drawn from its own place, and how strongly.
        FPoint GetOffset() const;
        float GetAlpha() const;
        WeakPointer<Control> GetControl() const { return _control; }

    private:
        int _phase;
        float _phaseTime;
        float _viewTime;
        float _showTime;
        float _lifeTime;
        FPoint _position;
        SplinePath<FPoint> _entryPath;
        HardPointer<Control> _control;
    };

    IntroTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~IntroTextControl() override;

    // Only the text blocks.
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    bool IsStarted() const { return _isStarted; }
    const std::vector<TextElement>& GetElements() const { return _elements; }

private:
    bool _isStarted;
    std::vector<TextElement> _elements;
};
