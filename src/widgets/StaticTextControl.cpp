/*
 * Builds one StaticTextDiv per consecutive "div" child and adds their heights into _totalHeight.
 * Drawing and mouse input are then forwarded to the divisions from an anchor point.
 */
#include "widgets/StaticTextControl.h"

#include "Utilites/Assert.h"
#include "xml/XmlElement.h"

StaticTextControl::StaticTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : InscribableControl(parent, xe), _valign(false), _totalHeight(0)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    _valign = xe->GetBoolAttributeOr("valign", false);
    WeakPointer<XmlElement> divXml = xe->GetChildElement("div");
    Assert(divXml != NULL);
    // The walk starts at the first "div"; with none, the lack is reported and the control stays
    // empty with height 0.
    for (; divXml != NULL; divXml = divXml->GetNextElement("div")) {
        _divs.push_back(HardPointer<Render::StaticTextDiv>(new Render::StaticTextDiv(divXml)));
        _totalHeight += _divs.back()->GetHeight();
    }
}

Point StaticTextControl::GetDrawAnchor() const
{
    Point p = GetScreenPos();
    if (_valign) {
        // Example: divisions of 30 and 50 pixels give 80, so the anchor lies 40 below the screen
        // position.
        p.y += _totalHeight / 2;
    }
    return p;
}

void StaticTextControl::Draw()
{
    Point p = GetDrawAnchor();
    for (const HardPointer<Render::StaticTextDiv>& div : _divs) {
        div->Draw(p);
    }
}

void StaticTextControl::Update(float) {}

void StaticTextControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // Presses and releases reach the last division first, in the same order as the move walk.
    for (auto div = _divs.rbegin(); div != _divs.rend(); ++div) {
        (*div)->MouseDown(event);
    }
}

void StaticTextControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    for (auto div = _divs.rbegin(); div != _divs.rend(); ++div) {
        (*div)->MouseUp(event);
    }
}

void StaticTextControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The walk starts below the block where it is drawn ("valign" lift
    // included) and goes up through the divisions, last first.
    Point p = GetDrawAnchor();
    // Example: with anchor y 140 and height 80, the walk starts at y 60.
    p.y -= _totalHeight;
    for (auto div = _divs.rbegin(); div != _divs.rend(); ++div) {
        (*div)->MouseMove(p, event);
    }
}

void StaticTextControl::CollectTextPoints(std::vector<FPoint>& points)
{
    Point p = GetScreenPos();
    for (const HardPointer<Render::StaticTextDiv>& div : _divs) {
        div->AppendOutline(points, p);
    }
}
