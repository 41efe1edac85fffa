#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "Utilites/Variable.h"
#include "controls/MessageReceiver.h"
#include "render/Texture.h"
#include "shop/ButtonList.h"
#include "storage/PlayerChangeListener.h"
#include "widgets/BaseButton.h"
#include "widgets/Button.h"
#include "widgets/ButtonSet.h"
#include "widgets/DelayedMessageList.h"
#include "widgets/SafeControl.h"
#include "widgets/SlideBar.h"

#include <memory>
#include <string>

// The shop panel that slides over the tank ("New Shop"): three tabs (fish,
// beauty, comfort), the item strip between two arrows, a slide bar under it
// and "Done". It routes the mouse to its buttons, keeps arrows and slide bar
// in step with the strip, remembers per tank which tab and scroll positions
// were shown (kept by the tank as "shopState"), tells the fish which item to
// wish for ("get hint icon"), gives advice after purchases and runs the
// purchases and sales that the strip and the tank start.
//
// XML: "background" (the panel picture, whose opaque pixels catch the
// mouse), "shadow" ("id", "x", "y"), the buttons "ButtonSet", "LeftArrow",
// "RightArrow", "Done", "SlideBar", "Content" (the strip), "SpecialMessage"
// (the advice tips' settings) and "messageReceiver" (always "New Shop").
class ShopControl : public SafeControl, public MessageReceiver, public PlayerChangeListener {
public:
    class Parts;
    // Below this a wish for the best item is not worth a cloud (unless the
    // player has not had a first fish wish yet).
    static constexpr float MIN_WISH_UTILITY = 0.05f;

    ShopControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~ShopControl() override;

    void Draw() override;
    void Update(float dt) override;

    using SafeControl::OnMouseDown;
    using SafeControl::OnMouseMove;
    using SafeControl::OnMouseUp;
    bool IsMouseInside() override;
    bool OnMouseDown() override;
    void OnRightButtonDown() override;
    void OnMouseUp() override;
    void OnMouseWheel(int direction) override;
    bool OnMouseMove() override;
    void OnMouseLeave() override;

    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;

    void BeforePlayerChange() override;
    void AfterPlayerChange() override;

    // The item a fish should wish for: "fish ", "beauty " or "comfort " and
    // its icon id, "" for none.
    std::string ChooseWish();

    int GetTab() const;
    ButtonList& GetList() const { return *_content; }
    SlideBar& GetSlideBar() const { return *_slideBar; }
    Parts& GetParts() const { return *_parts; }
    int GetBeauty() const { return _beauty; }

private:
    // The strip's leave: the item in hand goes into the tank.
    void OnManagerMouseLeave();
    void HandOverItemInHand();

    void ReadButtons(const WeakPointer<XmlElement>& xe);
    void BindTankVariables();
    void UpdateSlideBar();
    void UpdateTab(float dt);
    void AnswerTutorialTab();
    void UpdateArrowRepeat(float dt);
    void SetArrows(bool left, bool right);
    void Step(const std::string& direction);
    bool IsArrowEnabled(const HardPointer<Button>& arrow) const;
    int GetItemCount() const;

    // Purchases and sales.
    void BuyFish();
    void OfferFish();
    void SellFish(const std::string& fishId);
    void PlaceBeauty();
    void RememberIcon(const std::string& icon);
    void OfferBeauty(const std::string& itemId);
    void SellBeauty();
    void CancelBeautySale();
    // The list's anchor of the hovered cell, on the screen.
    Point GetEffectPoint() const;
    void BookLastItem(const std::string& item);
    void CheckForNewCup();
    std::string FindFishTemplateSide(const std::string& fishId, bool& isSchool) const;

    std::unique_ptr<Parts> _parts;
    std::string _cupOnEntry;
    DelayedMessageList _saleMessages;
    DelayedMessageList _hintMessages;
    HardPointer<BaseButtonManager> _buttons;
    HardPointer<ButtonSet> _buttonSet;
    HardPointer<Button> _leftArrow;
    HardPointer<Button> _rightArrow;
    HardPointer<Button> _done;
    HardPointer<SlideBar> _slideBar;
    HardPointer<ButtonList> _content;
    UsingPointer<Render::Texture> _background;
    UsingPointer<Render::Texture> _shadow;
    Point _shadowPosition;
    std::string _tankReceiver;
    int _arrowState;
    float _arrowTimer;
    int _lastTab;
    float _previousSlide;
    bool _wasTabShown;
    bool _needsCupCheck;
    float _minWishUtility;
    int _lastHovered;
    WeakPointer<BaseButton> _lastOverButton;
    int _beauty;
    int _sellPrice;
    std::string _rememberedIcon;
    // The sale the open fish dialog offers; empty once it is paid.
    std::string _offeredFish;
    // The tutorial step asking for a tab that has been told it is shown.
    std::string _answeredTutorialStep;

    HardPointer<Variable<int>> _money;
    HardPointer<Variable<bool>> _inItemBuy;
    HardPointer<Variable<float>> _fishIndicator;
    HardPointer<Variable<float>> _beautyIndicator;
    HardPointer<Variable<float>> _comfortIndicator;
    HardPointer<Variable<std::string>> _cup;
    HardPointer<Variable<std::string>> _lastItem;
    HardPointer<Variable<int>> _runCounter;
    HardPointer<Variable<int>> _tutorialMessages;
    // The tutorial step on show, looked at every update.
    HardPointer<Variable<std::string>> _currentTutorial;
};
