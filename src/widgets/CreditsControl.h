#pragma once

#include "Utilites/CircularSway.h"
#include "Utilites/UsingPointer.h"
#include "controls/Control.h"
#include "controls/Sprites.h"
#include "render/Texture.h"
#include "widgets/Bubble.h"

#include <string>
#include <vector>

// The credits: a column of text lines, pictures and gaps, centred on the
// control's x, that scrolls up at a steady speed from the control's place
// and starts again once its last item has passed it; bubbles drift along,
// each maybe carrying a small control.
//
// XML: the required child "text" with "height" (line-height factor, default
// 1) and "speed" (units a second, default 1); its children, or those of the
// template named by its "resourceName", are the list: "blank" + N (a gap of
// N units), "image" ("texture": as high as the picture), "line" ("font" and
// the text of "resourceName" or its own text: the font's height times the
// factor) and "bubble" ("x", "bubble_up" and/or "bubble_bottom", "radius"
// (default 3), "templateName" of a control to carry at "controlX",
// "controlY" in the bubble, scaled by "zoom"), which takes no height: it
// stands where the next item begins.
class CreditsControl : public MouseTransparentControl {
public:
    // A control carried in a bubble: it bobs up and down by its sway and
    // tilts about its place, scaled about its own origin.
    class ContolInBubble : public BaseSprite {
    public:
        ContolInBubble(const HardPointer<Control>& control, int x, int y, float radius, float scale);
        ~ContolInBubble() override;

        void Draw() override;
        void Update(float dt) override;

        WeakPointer<Control> GetControl() const { return _control; }
        const CircularSway& GetSway() const { return _sway; }

    private:
        HardPointer<Control> _control;
        float _scale;
        CircularSway _sway;
    };

    struct Item {
        float height;
        UsingPointer<Render::Texture> texture;
        std::string font;
        std::string text;
    };

    struct DriftingBubble {
        HardPointer<Bubble> bubble;
        CircularSway sway;
    };

    CreditsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const std::vector<Item>& GetItems() const { return _items; }
    const std::vector<DriftingBubble>& GetBubbles() const { return _bubbles; }
    float GetScrollOffset() const { return _scrollOffset; }
    float GetTotalHeight() const;

private:
    void ReadList(const WeakPointer<XmlElement>& list, float heightFactor);
    void ReadItem(const WeakPointer<XmlElement>& itemXml, float heightFactor);
    void AddBubble(const WeakPointer<XmlElement>& bubbleXml);
    void DrawItems() const;

    float _speed;
    float _scrollOffset;
    std::vector<Item> _items;
    std::vector<DriftingBubble> _bubbles;
};
