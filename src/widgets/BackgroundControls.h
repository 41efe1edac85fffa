#pragma once

#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/MessageReceiver.h"
#include "render/Texture.h"

#include <string>
#include <vector>

// One of several alternative backgrounds, chosen when the control is built:
// the "background" child whose "backgroundId" is the "selectedId", or, with
// an empty "selectedId", the next in turn of those whose "holiday" is the
// player's "currentgamebackground" (the turn is kept per player under "Last
// <holiday> background", "Last background" for none). The chosen child's
// elements are built as controls; the mouse passes through.
class BackgroundSelectorControl : public MouseTransparentControl {
public:
    BackgroundSelectorControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~BackgroundSelectorControl() override;

    // The last control first, so that the first is on top.
    void Draw() override;
    void Update(float dt) override;

    const std::vector<HardPointer<Control>>& GetChildren() const { return _children; }

private:
    WeakPointer<XmlElement> ChooseSelected(const WeakPointer<XmlElement>& xe, const std::string& selectedId) const;
    WeakPointer<XmlElement> ChooseInTurn(const WeakPointer<XmlElement>& xe) const;

    std::vector<HardPointer<Control>> _children;
};

// One picture stretched over the whole screen, wherever the control stands
// ("texture" "id"). It takes no messages of its own.
class StretchBackgroundControl : public MouseTransparentControl, public MessageReceiver {
public:
    StretchBackgroundControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

private:
    UsingPointer<Render::Texture> _texture;
};
