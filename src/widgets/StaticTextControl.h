#pragma once

#include "render/StaticTextDiv.h"
#include "widgets/InscribableControl.h"

#include <vector>

// A block of rich text on a screen: one or more "div" elements (see
// Render::StaticTextDiv: fonts, alignments, lines with spans, links and
// pictures), stacked downwards from the control's position. With "valign"
// ("true"; default "false") the whole block is centred vertically on the
// position. Links in it react to the mouse; values shown through markers
// follow their variables.
class StaticTextControl : public InscribableControl {
public:
    StaticTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    // The outline as the block lies without the "valign" lift.
    void CollectTextPoints(std::vector<FPoint>& points) override;

    int GetTotalHeight() const { return _totalHeight; }
    const std::vector<HardPointer<Render::StaticTextDiv>>& GetDivs() const { return _divs; }

private:
    // Where the first division is drawn.
    Point GetDrawAnchor() const;

    std::vector<HardPointer<Render::StaticTextDiv>> _divs;
    bool _valign;
    int _totalHeight;
};
