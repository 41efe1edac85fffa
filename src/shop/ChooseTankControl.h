#pragma once

#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "Utilites/Variable.h"
#include "controls/MessageReceiver.h"
#include "controls/ParticleEffect.h"
#include "render/OldTexture.h"
#include "render/Texture.h"
#include "widgets/SingleTextureControl.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The tank-choice screen: the player's tanks side by side (picture, name,
// delete icon, three cups, an indicator panel), then empty slots that offer a
// further tank. Clicks go to the game script's "lua:ChooseTankFunc"; the script
// answers with "Add tank " + type, "Delete tank " + number, "Activate tank" and
// "Reset titles". The row scrolls with the buttons R + " min button" /
// R + " max button", the slide bar R + " bar" and the wheel, and animates
// additions and deletions. Building the screen saves the tank scene's content
// and refreshes the active tank's picture from the last presented frame.
//
// XML: as a picture control and a receiver, plus the attributes
// "TankContentName", "sliderBarScroll", "speed", "acceleration" and the
// children "BuyNewTankText" (one text control), "cupEffect", "addEffect",
// "sheetSize", "frameTextures", "trashPos", "thumbSize", "location",
// "viewArea", "viewItemArea".
class ChooseTankControl : public SingleTextureControl, public MessageReceiver {
public:
    enum Cup { BRONZE, SILVER, GOLD, CUPS };

    // One tank of the row.
    struct Item {
        Item() = default;
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        ~Item();

        void Update(float dt);
        std::string GetCup() const;
        std::string GetLastShownCup() const;
        void SetLastShownCup(const std::string& cup);

        std::unique_ptr<Render::RectangleTexture> _picture;
        std::vector<std::string> _templateNames;
        std::string _picturePath;
        std::string _name;
        bool _isHovered = false;
        int _number = 0;
        bool _isDeleteHovered = false;
        float _glow = 0.0f;
        bool _isNameHovered = false;
        std::array<bool, CUPS> _revealed{{false, false, false}};
        bool _cupsOff = false;
        float _cupsFade = 0.0f;
        UsingPointer<Render::Texture> _frame;
        HardPointer<Control> _indicators;
        // A deleted tank fades out of the row after its state has left the
        // store (its number now names the next tank): it shows the type and
        // cups it had; its indicator panel went with its state.
        bool _isLeaving = false;
        int _leftType = 1;
        std::string _leftCup;
        std::string _leftShownCup;
    };

    // What lies under a point of the row.
    struct HitInfo {
        bool _delete = false;
        bool _name = false;
        std::array<bool, CUPS> _cups{{false, false, false}};
        bool _buyText = false;
        int _slot = -1;
    };

    ChooseTankControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~ChooseTankControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;

    // The list index under the point (relative to the screen position) of a
    // picture area, or -1; an empty slot answers an index >= GetItemCount().
    int HitTest(int x, int y, HitInfo& info);
    // The context-help id of a hit.
    std::string ContextId(int result, const HitInfo& info) const;

    int GetItemCount() const { return static_cast<int>(_items.size()); }
    const Item& GetItem(int i) const { return *_items[static_cast<std::size_t>(i)]; }
    int GetFirst() const { return _first; }
    int GetSelected() const { return _selectedIndex; }
    bool IsScrolling() const { return _scrollingBack || _scrollingForward; }
    bool IsDeleting() const { return _deleting; }
    bool IsAdding() const { return _adding; }
    // The left edge of slot j at rest, in screen units.
    int SlotX(int j) const;
    int PictureX(int slotX) const { return slotX + (_step - _thumbWidth) / 2; }
    // Where an empty slot at slotX draws the buy text; a press on the text
    // as drawn there buys.
    Point BuyTextAnchor(int slotX) const;
    int RowBase() const { return _rowBase; }
    int ThumbWidth() const { return _thumbWidth; }
    int ThumbHeight() const { return _thumbHeight; }

private:
    void ReadSettings(const WeakPointer<XmlElement>& xe);
    void TakeSnapshot();
    void BuildItems();
    std::unique_ptr<Item> MakeItem(int number, const std::string& defaultName);
    void CreateIndicators(Item& item);

    bool AcceptTankMessage(const std::string& message);
    bool AcceptScreenMessage(const std::string& message);
    void AddTank(const std::string& argument);
    void DeleteTank(const std::string& argument);
    void RenumberAfter(int deleted);
    void ResetTitles();
    void TurnOffCups(const std::string& argument);

    // Scrolling.
    void ScrollTo(int p, float offset);
    float GetScrollEase() const;
    float GetOffset() const;
    void AdvanceScrollForward(float d);
    void AdvanceScrollBack(float d);
    void NotifyScrollButtons(int first);
    void UpdateSlideBar();
    void StepSlider(float direction);
    void FollowSlideBar();
    void UpdateAnimations(float dt);
    void FinishDeletion();
    void FinishAddition();

    // Drawing.
    struct SlotLook {
        float alpha = 1.0f;
        bool animated = false;
    };
    void DrawRow();
    void DrawDeleting();
    void DrawAdding();
    void DrawSlot(int i, int x, const SlotLook& look);
    void DrawPicture(Item& item, int x, int y);
    void DrawCups(int i, int x, int y, bool animated);
    void DrawIndicators(Item& item, int x);
    void UpdateCupTiming(float dt);

    // Input.
    int PressKind(int result, const HitInfo& info) const;
    void Release(int result, const HitInfo& info);
    bool IsOverCup(int cupIndex, int type, int x, int y) const;

    int ItemType(int i) const;

    std::vector<std::unique_ptr<Item>> _items;
    // The active tank's snapshot, until its item takes it as its picture
    // (the file just written need not be read back).
    std::unique_ptr<Render::RectangleTexture> _snapshot;
    std::string _snapshotTank;
    std::vector<std::string> _defaultNames;
    std::string _pictureFolder;
    std::string _tankContentName;
    HardPointer<Control> _buyText;
    // The text's outline, relative to its position.
    Rect _buyTextBox;

    Rect _viewArea;
    int _step = 0;
    int _left = 0;
    int _rowBase = 0;
    int _thumbWidth = 0;
    int _thumbHeight = 0;
    int _top = 120;
    int _sheetHeight = 1;
    int _scrollItems = 1;
    float _speed = 1.0f;
    float _acceleration = 1.0f;

    UsingPointer<Render::Texture> _frameNormal;
    UsingPointer<Render::Texture> _frameActive;
    UsingPointer<Render::Texture> _frameEmpty;
    UsingPointer<Render::Texture> _backNormal;
    UsingPointer<Render::Texture> _backActive;
    UsingPointer<Render::Texture> _backEmpty;
    UsingPointer<Render::Texture> _inactive;
    UsingPointer<Render::Texture> _trashNormal;
    UsingPointer<Render::Texture> _trashActive;
    UsingPointer<Render::Texture> _lockedBorder;
    UsingPointer<Render::Texture> _lockedShadow;
    // [type - 1][cup]: active and inactive.
    std::array<std::array<UsingPointer<Render::Texture>, CUPS>, 3> _cupActive;
    std::array<std::array<UsingPointer<Render::Texture>, CUPS>, 3> _cupInactive;

    // Cups.
    Point _cupEffectOffset;
    std::string _cupEffectName;
    float _cupDelay = 0.0f;
    bool _armed = false;
    float _wonCupAlpha = 0.0f;
    EffectList _cupEffects;
    Point _addEffectPos;
    std::string _addEffectName;
    EffectList _addEffects;

    // The row.
    int _first = 0;
    int _target = 0;
    int _selectedIndex = 0;
    int _currentTank = 1;
    int _hovered = -1;
    bool _isMouseCaptured = false;
    int _pressKind = 0;
    int _pressSlot = -1;
    float _start = 0.0f;
    float _end = 0.0f;
    float _t = 0.0f;
    bool _chaining = false;
    float _v = 0.0f;
    bool _scrollingBack = false;
    bool _scrollingForward = false;
    bool _minHeld = false;
    bool _maxHeld = false;
    bool _deleting = false;
    bool _adding = false;
    bool _addDelayed = false;
    int _deleted = 0;
    int _newItem = 0;
    float _p = 0.0f;
    HardPointer<Variable<float>> _slider;
    bool _isFirstFrame = true;
};
