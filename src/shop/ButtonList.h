#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "Utilites/Variable.h"
#include "widgets/BaseButton.h"
#include "widgets/DelayedMessageList.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ButtonSet;
class Button;
class FlarePosition;
class SlideBar;
class XmlElement;

namespace Render {
class Texture;
}

// The strip of item cells in the middle of the shop: the items of the shown
// tab (0 fish, 1 beauty, 2 comfort) five at a time, scrolled by the arrows,
// the wheel and the slide bar, the cell under the mouse raised, the gain of
// buying it previewed on the tab's indicator bar, its description popup
// built on the fly, and the clicks that start a purchase. The shop screen
// owns it as its "Content" button and drives it through the BaseButton
// operations; the list's own buttons are the minus and plus of fish cells.
//
// It also owns the shop's item data: the item file of the current tank's
// type, one list of items per tab, and the bookkeeping that turns purchases
// and sales into the tank's three category indicators.
//
// XML ("Content"): "x", "y" (default 0), "width", "height" (the clip
// rectangle), "file" (the item file, '*' standing for the tank type),
// "MinusButton" and "PlusButton" (Button elements, positions inside a fish
// cell), "textures" (accepted, unused).
class ButtonList : public BaseButtonManager {
public:
    static const int FISH_TAB = 0;
    static const int BEAUTY_TAB = 1;
    static const int COMFORT_TAB = 2;
    static const int TAB_COUNT = 3;
    static const int VISIBLE_CELLS = 5;
    static const int CELL_GAP = 3;
    // Star thresholds: an implicit 0 and "_1" to "_5".
    static const int STAR_LEVELS = 6;

    // One item of a tab.
    struct Item {
        std::string id;
        std::string iconTextureId;
        UsingPointer<Render::Texture> icon;
        int cost;
        // -1 to 5.
        int stars;
        // Per player: id + "Amount" for fish and beauty (all tanks), the
        // tank's variable named by the id for a comfort.
        HardPointer<Variable<int>> count;

        int GetCount() const;
    };

    // The tab and slide bar belong to the shop screen, which outlives the
    // list; the list reads the tab and reads and writes the slide value.
    ButtonList(const WeakPointer<XmlElement>& xe, const WeakPointer<ButtonSet>& tabs,
        const WeakPointer<SlideBar>& slideBar);
    ~ButtonList() override;

    void Draw() override;
    void Update(float dt) override;
    bool HitTest(int x, int y) override;
    void OnMouseEnter() override {}
    void OnMouseLeave() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnMouseMove(int x, int y) override;
    // "stop" (true), "left", "right" (one cell), "reload data" (the item file
    // of the current tank); false for every other text.
    bool AcceptCommand(const std::string& command) override;

    // Item data.
    const std::vector<Item>& GetItems(int tab) const;
    // The tab's "first", "second", "third" from the last load (empty before).
    const std::vector<int>& GetUtilityThresholds(int tab) const;
    // The highest i from 5 down with value >= thresholds[i]; -1 below
    // thresholds[0].
    static int GetStars(int value, const int thresholds[STAR_LEVELS]);
    // The gain on the tab's indicator of buying item i once more; 0 for an
    // owned comfort or an index the tab lacks (reported).
    float GetUtility(int tab, int index);
    // Books a purchase (buy) or a sale of one item i into the tank's
    // category cost sum and the item's count and answers the category's new
    // indicator; the caller stores it. Refused after a report, answering the
    // current indicator and changing nothing: a comfort sale, a sale of an
    // item whose count is 0, an index or tab out of range.
    float AccountPurchase(int tab, int index, bool buy);
    // The same booking, answering whether it was made; the category's new
    // indicator (the current one after a refusal) goes to indicator.
    bool BookPurchase(int tab, int index, bool buy, float& indicator);
    // The indicator (0 to 3) of a category cost sum against the tab's three
    // thresholds.
    static float IndicatorFromSum(int sum, const std::vector<int>& thresholds);
    // What a fish or beauty item of that cost sells for: round(cost x 0.8 /
    // 5) x 5.
    static int GetSellPrice(int cost);

    // The strip.
    float GetPos() const { return _pos; }
    int GetHovered() const { return _hovered; }
    void SetHovered(int index) { _hovered = index; }
    int GetPressed() const { return _downOver; }
    int GetLastTab() const { return _lastTab; }
    void SetLastTab(int tab) { _lastTab = tab; }
    float GetSavedPosition(int tab) const;
    void SetSavedPosition(int tab, float pos);
    bool IsScrolling() const;
    // Centre of the hovered cell, in the shop's coordinates, where the money
    // of a purchase rises; (0, 0) until the mouse moved over a cell.
    Point GetEffectAnchor() const { return _effectAnchor; }
    bool IsOverMinusButton() const { return _isOverMinusButton; }

    // The beauty item picked up, -1 when none.
    int GetItemInHand() const { return _itemInHand; }
    void EmptyHand() { _itemInHand = -1; }
    // The tutorial's price of the beauty item picked up last, set when the
    // money did not cover it and taken once by its placing; -1 when none is
    // set (the item's cost is paid). Every pick-up sets it anew.
    int TakeTutorialPrice();
    bool HasTutorialPrice() const { return _tutorialPrice >= 0; }

    // The description popup of the hovered cell.
    void ShowDescription();
    void HideDescription();
    static int CountLines(const WeakPointer<XmlElement>& xe);
    static int GetTextWidth(const WeakPointer<XmlElement>& xe, const std::string& font, int minimum, int margin);
    static HardPointer<XmlElement> MakePosition(int x, int y);

    // Shared by every purchase: the not-enough-money panel and sample.
    static void ShowNotEnoughMoney();
    // The amount rising from the point, after the sign ('-' paid, '+' sold).
    static void SendMoneyEffect(char sign, int amount, const Point& at);

private:
    // The panel that describes the item under the mouse.
    static constexpr const char* DESCRIPTION_RECEIVER = "Description";

    // Loading.
    void ReloadData();
    std::string GetItemFileName() const;
    void BindTankVariables();
    bool ReadTab(const WeakPointer<XmlElement>& tab, int index, const std::string& itemName,
        const std::string& countPrefix);
    bool ReadItem(const WeakPointer<XmlElement>& xe, int tab, const std::string& countPrefix, Item& item);
    // Reports the item of the file being read as not sold, for the reason;
    // answers false.
    bool RefuseItem(const std::string& id, const std::string& reason) const;
    bool IsIdTaken(const std::string& id) const;
    std::string FindTemplateIcon(const std::string& id) const;
    void RecountFish();

    // Scrolling.
    int GetItemCount() const;
    int GetPitch() const;
    int GetScroll() const;
    // The part of the animation offset not yet eased out.
    int GetEasedOffset() const;
    void Step(bool toLeft);
    void Snap();
    void StartAnimation(float life);
    void UpdateAnimation(float dt);
    void SwitchTab();
    int GetTab() const;
    float GetSlideValue() const;
    void SetSlideValue(float value);

    // Hover, hints and description.
    void UpdateGraceTimer(float dt);
    void UpdateHover();
    void UpdateFishCorner();
    void SendHint(int tab, const std::string& value) const;
    void ClearHints() const;
    void SendUtilityHint(int tab, int index);
    int FindCellAt(int x, int y) const;
    int GetCellLeft(int index) const;
    Point GetCellOrigin(int index) const;
    bool IsRaised(int index) const;
    // Coordinates for the cell buttons: relative to the hovered cell.
    Point ToCellButtonSpace(int x, int y) const;
    std::string GetNameKey(const Item& item) const;
    void BuildDescription(const Item& item);

    // Drawing.
    // The parts of a cell, in the order they are drawn.
    enum class CellPart { Background, Icon, Buttons, Text };
    // Cells at rest (index, left edge), part by part.
    void DrawRun(const std::vector<std::pair<int, int>>& cells);
    void DrawCell(int index, int x);
    void DrawCellPart(int index, const Point& origin, bool isRaised, CellPart part);
    void DrawCellButtons(const Point& origin, bool isRaised);
    void PrintTextResource(const std::string& id, const std::string& font, int x, int y);

    // Purchases started by the strip.
    void PressCell();
    void ReleaseCell();
    void PickUpBeauty(int index);
    void BuyComfort(int index);
    bool IsNearFishCorner() const;
    bool IsItemIndex(int tab, int index) const;

    // Geometry and data from the element.
    Point _position;
    int _width;
    int _height;
    std::string _fileMask;
    HardPointer<Button> _minusButton;
    HardPointer<Button> _plusButton;
    WeakPointer<ButtonSet> _tabs;
    WeakPointer<SlideBar> _slideBar;
    UsingPointer<Render::Texture> _cellTexture;
    UsingPointer<Render::Texture> _fishCellTexture;

    // Item data (index = tab).
    std::vector<Item> _content[TAB_COUNT];
    std::vector<int> _utility[TAB_COUNT];
    HardPointer<Variable<float>> _indicators[TAB_COUNT];
    HardPointer<Variable<int>> _costSums[TAB_COUNT];
    std::string _tankId;
    // The item file of the last load.
    std::string _itemFileName;

    // The strip's state.
    float _pos;
    std::unique_ptr<FlarePosition> _animation;
    int _animationOffset;
    float _savedPositions[TAB_COUNT];
    int _lastTab;
    int _hovered;
    int _downOver;
    int _itemInHand;
    int _lastHovered;
    Point _mouse;
    Point _previousMouse;
    Point _effectAnchor;
    bool _isOverMinusButton;
    int _hintZone;
    float _graceTimer;
    float _descriptionDelay;
    float _delayAfterScrolling;
    DelayedMessageList _delayedMessages;
    bool _isCornerPress;
    int _tutorialPrice;

    // Per-player variables; the tank's own are bound again at every load, so
    // that they always belong to the tank the items describe.
    HardPointer<Variable<int>> _money;
    HardPointer<Variable<std::string>> _cup;
    HardPointer<Variable<std::string>> _lastItem;
    HardPointer<Variable<int>> _sameItemsCounter;
    HardPointer<Variable<bool>> _inTutorial;
};
