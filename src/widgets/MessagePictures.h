#pragma once

#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"
#include "widgets/MessageButtonControl.h"
#include "widgets/SingleTextureControl.h"

#include <string>

// Pictures driven by text messages.

// A picture that pops up on "show": it grows from its centre and fades in
// for a second (overshooting a little), stays three seconds, and shrinks
// away in the last one. "show" while it grows changes nothing, while it
// stays starts the stay again, while it shrinks grows it again from the
// size it has. A press anywhere while it stays sends it shrinking; its
// children never get the mouse. It starts hidden.
class ExpandingTextureControl : public SingleTextureControl, public MessageReceiver {
public:
    ExpandingTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>&) override {}
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    float GetTime() const { return _time; }
    // The drawn size and alpha at the current time; 0 while hidden.
    float GetScale() const;

private:
    void Show();

    float _time;
    float _expandingStartTime;
    float _expandingFinishTime;
    float _shrinkingStartTime;
    float _shrinkingFinishTime;
    SplinePath<float> _scaleCurve;
};

// A clickable picture: a press on its opaque pixels sends the "message"
// ("value" to "receiver") and plays "beauty_take". "hide" takes it away and
// "show" brings it back; it starts shown. It has no children.
class McStaticTextureControl : public SingleTextureControl, public MessageReceiver {
public:
    McStaticTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    // The press is only kept from the others: the tree drops the capture.
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float) override {}
    void AcceptMessage(const std::string& message) override;

    bool IsShown() const { return _doShow; }

private:
    ButtonMessage _message;
    bool _doShow;
};

// A picture centred on the mouse pointer while the player drags something
// another control holds: "show " + texture id starts it, "reply to " +
// receiver names who hears "mouse up" when the drag ends (a release after
// the pointer moved more than 3 units, or the right button), "hide" ends it
// silently.
class McMovableTextureControl : public Control, public MessageReceiver, public MousePosRememberer {
public:
    McMovableTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float) override {}
    void AcceptMessage(const std::string& message) override;

    bool IsShown() const { return static_cast<bool>(_texture); }
    bool IsMoved() const { return _isMoved; }

private:
    void StartDrag(const std::string& textureId);
    void EndDrag();

    UsingPointer<Render::Texture> _texture;
    Point _startMousePos;
    bool _isMoved;
    std::string _replyTo;
};
