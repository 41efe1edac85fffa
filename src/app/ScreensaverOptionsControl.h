#pragma once

#include "Utilites/ParamSpline.h"
#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "Utilites/Variable.h"
#include "controls/MessageReceiver.h"
#include "render/OldTexture.h"
#include "render/Texture.h"
#include "widgets/SingleTextureControl.h"

#include <memory>
#include <string>
#include <vector>

// The panel of the screensaver settings screen: one slot per tank of the
// active player (the tank's picture with its name under it), at least three,
// in a row of three visible slots that scrolls. A click on a tank stores its
// 1-based number as the player's string "Screensaver Tank" at once.
//
// With P its receiver name, the panel works with P + " min button" and
// P + " max button" (the scroll buttons, which report "min pressed" ... to
// it) and P + " bar" (a slide bar sharing the player's float named by the
// attribute "sliderBarScroll"). The wheel scrolls wherever the pointer is.
// Each hover step tells "ScreensaverOptionsContext" what lies under the
// pointer: "ScreensaverOptionsActive", "ScreensaverOptionsInactive",
// "EmptySlot" or "none".
//
// XML: as a picture control, plus "messageReceiver", the attribute
// "sliderBarScroll" and the child "viewArea" ("x", "y", "width", "height"
// relative to the panel, "itemWidth": the scroll step).
class ScreensaverOptionsControl : public SingleTextureControl, public MessageReceiver {
public:
    static constexpr int VISIBLE_SLOTS = 3;
    static constexpr float BASE_SCROLL_SPEED = 2.0f;
    static constexpr float ACCELERATION_RATE = 5.0f;
    static constexpr float HIGHLIGHT_SPEED = 7.0f;
    // Scroll flags.
    static constexpr int SCROLLING_BACK = 1;
    static constexpr int SCROLLING_FORWARD = 2;
    static constexpr int MIN_HELD = 4;
    static constexpr int MAX_HELD = 8;

    ScreensaverOptionsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    // One slot of the row.
    class Item {
    public:
        // An empty slot (no picture) or a tank's slot with its picture file.
        Item(const std::string& name, bool isEmpty, const std::string& pictureFile);
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;

        // Whether the point, relative to the slot's corner, is on its frame.
        bool Contains(const Point& point) const;
        void Update(float dt);
        void Draw(int x, int y);

        std::string _name;
        bool _isEmpty;
        bool _isActive;
        bool _isHovered;
        Render::RectangleTexture _picture;
        UsingPointer<Render::Texture> _frame;
        UsingPointer<Render::Texture> _shadow;
        UsingPointer<Render::Texture> _activeBackground;
        UsingPointer<Render::Texture> _lockedBorder;
        UsingPointer<Render::Texture> _lockedShadow;
        float _highlight;

    private:
        // The frame's corner relative to the slot's corner.
        Point GetFrameOffset() const;
        void DrawPicture(int x, int y, const Point& frame);
    };

    int GetItemCount() const { return static_cast<int>(_items.size()); }
    const Item& GetItem(int i) const { return *_items[i]; }
    int GetFirstVisible() const { return _firstVisible; }
    int GetTarget() const { return _target; }
    int GetSelected() const { return _selected; }
    int GetScrollFlags() const { return _scrollFlags; }
    bool IsScrolling() const { return (_scrollFlags & (SCROLLING_BACK | SCROLLING_FORWARD)) != 0; }
    // The row's horizontal shift in pixels.
    int GetRowShift() const;
    float GetSliderValue() { return _sliderValue->Get(); }
    // The slot under the point (relative to the panel's screen position), or
    // -1.
    int HitTestItem(const Point& point) const;

private:
    int Count() const { return static_cast<int>(_items.size()); }
    void ReadViewArea(const WeakPointer<XmlElement>& xe);
    void BuildItems();
    std::unique_ptr<Item> MakeTankItem(int tank);
    // Starts a motion to slot p (first visible), f the start shift.
    void SetPosition(int p, float f);
    float GetScrollFactor() const;
    void SendButtonStates(int p);
    void SendToMinButton(const std::string& message) const;
    void SendToMaxButton(const std::string& message) const;
    void SliderStep(float direction);
    void SetUpSlider();
    void StepForward(float step);
    void ChainStep(int direction);
    void StepBack(float step);
    void FollowSlider();
    void Choose(int i);
    void HoverStep(const WeakPointer<MouseMoveEvent>& event);

    bool _isMouseCaptured;
    std::vector<std::unique_ptr<Item>> _items;
    Rect _viewArea;
    int _itemWidth;
    ParamSpline _scrollCurve;
    float _scrollTime;
    bool _isLinearScroll;
    float _acceleration;
    int _scrollFlags;
    int _firstVisible;
    int _target;
    int _selected;
    float _startOffset;
    float _endOffset;
    std::string _pictureFolder;
    UsingPointer<Render::Texture> _panelShadow;
    HardPointer<Variable<float>> _sliderValue;
    bool _isFirstUpdatePending;
};
