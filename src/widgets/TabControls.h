#pragma once

#include "Utilites/UsingPointer.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "render/Texture.h"
#include "storage/PlayerChangeListener.h"

#include <list>
#include <string>
#include <vector>

// One tab of a tab set: the picture of its state ("textures": "frontId",
// "rearId", "activeId") behind its children. The tab set makes it the front
// tab (state 0) or a rear one (1); a rear tab lights up (2, active) while the
// mouse is over its picture and captures a press there, which tells the tab
// set to bring it to the front.
class OneTabControl : public FixedChildrenListControl, public MousePosRememberer {
public:
    enum { FRONT_STATE = 0, REAR_STATE = 1, ACTIVE_STATE = 2 };

    OneTabControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;

    int GetState() const { return _state; }
    void SetState(int state) { _state = state; }
    bool IsMouseCapturedByThis() const { return _isMouseCapturedByThis; }

private:
    bool IsMouseIn(const UsingPointer<Render::Texture>& texture) const;
    void Capture(const WeakPointer<MouseDownEvent>& event);
    void OnFreeMove(const WeakPointer<MouseMoveEvent>& event);

    int _state;
    UsingPointer<Render::Texture> _frontTexture;
    UsingPointer<Render::Texture> _rearTexture;
    UsingPointer<Render::Texture> _activeTexture;
    bool _isMouseCapturedByThis;
};

// A row of overlapping tabs ("tabs": OneTabControl elements) in a stacking
// order, front first; the front tab is drawn last. A press that a rear tab
// captures brings it to the front, plays "tab_change" and sends the one-shot
// notice set by "report tab change to " + receiver and "set change message "
// + text. The order is the active player's "<name> tab order" (the indices
// front first, one blank between them).
class TabSetControl : public Control, public MessageReceiver, public PlayerChangeListener {
public:
    TabSetControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~TabSetControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    void AcceptMessage(const std::string& message) override;

    void BeforePlayerChange() override;
    void AfterPlayerChange() override;

    bool IsOrderValid() const;
    const std::list<int>& GetOrder() const { return _order; }
    const std::vector<HardPointer<OneTabControl>>& GetTabs() const { return _tabs; }

private:
    void SetDefaultOrder();
    // Parses the stored text; false when a piece is no integer.
    bool ReadOrder(const std::string& text);
    OneTabControl& FrontTab() const { return *_tabs[_order.front()]; }
    void BringToFront(std::list<int>::iterator tab);

    std::vector<HardPointer<OneTabControl>> _tabs;
    int _tabCount;
    std::list<int> _order;
    std::string _orderVariableName;
    std::string _reportTo;
    std::string _changeMessage;
};
