/*
 * Builds a column of credit items and drifting bubbles from XML and scrolls it. Items are laid out
 * from the control's origin toward negative y, each one its height beyond the one before. Update
 * grows _scrollOffset by speed times dt. Draw shifts the whole column and its bubbles by that
 * offset and resets it to 0 once it passes the items' total height. Each bubble sits at the depth
 * the items had reached when it was read. It moves by its own update and by a drift sway, and may
 * carry a control built from a template.
 */
#include "widgets/CreditsControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/ControlFactory.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// The drift of a whole credits bubble.
const float DRIFT_MIN_RADIUS = 5.0f;
// Range of the radius of each bubble's drift sway.
const float DRIFT_MAX_RADIUS = 10.0f;
// Alignment passed to DrawTextAt to centre each line on x 0.
const int TEXT_ALIGN_CENTRE = 2;

} // namespace

// The carried control.

CreditsControl::ContolInBubble::ContolInBubble(const HardPointer<Control>& control, int x, int y, float radius,
                                               float scale)
    : _control(control), _scale(scale)
{
    SetPosition(x, y);
    // One radius for both axes; Draw uses the x offset as a tilt angle and the y offset as a
    // vertical bob.
    _sway.Init(radius, radius, Bubble::MIN_SWAY_SPEED, Bubble::MAX_SWAY_SPEED);
}

CreditsControl::ContolInBubble::~ContolInBubble() { _control = nullptr; }

void CreditsControl::ContolInBubble::Draw()
{
    if (_control == NULL) {
        return;
    }
    const FPoint offset = _sway.GetOffset();
    const float x = static_cast<float>(_x);
    const float y = static_cast<float>(_y);
    // Translate, rotate, translate back: the tilt turns about the control's place, not the origin.
    Render::device.PushMatrix();
    Render::device.Translate(x, y);
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), offset.x);
    Render::device.Translate(-x, -y);
    // Then move to the place, bobbing by the sway's y offset.
    Render::device.Translate(x, y + offset.y);
    // Scaling gets its own matrix level, so it applies about the control's origin and only to the
    // control.
    if (_scale != 1.0f) {
        Render::device.PushMatrix();
        Render::device.Scale3(_scale, _scale, 1.0f);
        _control->Draw();
        Render::device.PopMatrix();
    } else {
        _control->Draw();
    }
    Render::device.PopMatrix();
}

void CreditsControl::ContolInBubble::Update(float dt)
{
    if (_control != NULL) {
        _control->Update(dt);
    }
    // The sway advances even when no control is carried.
    _sway.Update(dt);
}

// The credits.

CreditsControl::CreditsControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _speed(1.0f), _scrollOffset(0.0f)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> text = xe->GetRequiredChildElement("text");
    // Without "text" the credits stay empty and scroll at speed 1.
    if (text == NULL) {
        return;
    }
    const float heightFactor = text->GetFloatAttributeOr("height", 1.0f);
    _speed = text->GetFloatAttributeOr("speed", 1.0f);
    const std::string resourceName = text->GetStringAttributeOr("resourceName", "");
    // No resource name: the list is the "text" element's own children.
    if (resourceName.empty()) {
        ReadList(text, heightFactor);
        return;
    }
    WeakPointer<XmlElement> list = TemplateLib::GetTemplate(resourceName);
    // A template is used only when found and fully instantiated; otherwise no items are read.
    if (list != NULL && TemplateLib::CheckFullyInstantiated(list)) {
        ReadList(list, heightFactor);
    }
}

void CreditsControl::ReadList(const WeakPointer<XmlElement>& list, float heightFactor)
{
    for (WeakPointer<XmlElement> item = list->GetFirstChildElement(); item != NULL; item = item->GetNextElement()) {
        ReadItem(item, heightFactor);
    }
}

void CreditsControl::ReadItem(const WeakPointer<XmlElement>& itemXml, float heightFactor)
{
    const std::string name = itemXml->GetName();
    // Height 0 by default, so an unreadable item still takes its place but no room.
    Item item{0.0f, UsingPointer<Render::Texture>(), "", ""};
    std::string gap = name;
    // "blank40" loses its prefix and leaves "40", a gap of height 40; a non-number is reported and
    // keeps height 0.
    if (String::RemoveHead(gap, "blank")) {
        if (Verify(Int::CanParse(gap))) {
            item.height = static_cast<float>(Int::Parse(gap));
        }
    } else if (name == "image") {
        item.texture = ResourceManager::GetTexture(itemXml->GetAttributeValue("texture"));
        // A missing texture leaves an item of height 0 that draws nothing.
        if (item.texture) {
            item.height = static_cast<float>(item.texture->GetRectangle().height);
        }
    } else if (name == "line") {
        item.font = itemXml->GetAttributeValue("font");
        const std::string resourceName = itemXml->GetStringAttributeOr("resourceName", "");
        item.text = resourceName.empty() ? itemXml->GetText() : ResourceManager::GetString(resourceName);
        item.height = static_cast<float>(Render::device.GetFontHeight(item.font)) * heightFactor;
    } else if (name == "bubble") {
        AddBubble(itemXml);
        return;
    } else {
        // Unknown names are reported and still pushed as empty items of height 0.
        Assert(false);
    }
    _items.push_back(item);
}

void CreditsControl::AddBubble(const WeakPointer<XmlElement>& bubbleXml)
{
    // Sum of the item heights read so far: after a 30-high line and "blank40", depth 70 and y
    // becomes -70 minus _y.
    float depth = 0.0f;
    for (const Item& item : _items) {
        depth += item.height;
    }
    // Bubble coordinates are taken relative to the control's _x and _y.
    const int x = bubbleXml->GetIntAttributeOr("x", 0) - _x;
    const int y = Math::TruncateToInt(-depth) - _y;
    const float radius = bubbleXml->GetFloatAttributeOr("radius", 3.0f);
    DriftingBubble drifting;
    drifting.bubble = HardPointer<Bubble>(new Bubble(x, y, Bubble::ReadTexture(bubbleXml, "bubble_up"), radius,
                                                     Bubble::ReadTexture(bubbleXml, "bubble_bottom")));
    drifting.sway.Init(DRIFT_MIN_RADIUS, DRIFT_MAX_RADIUS, Bubble::MIN_SWAY_SPEED, Bubble::MAX_SWAY_SPEED);
    const std::string templateName = bubbleXml->GetStringAttributeOr("templateName", "");
    if (!templateName.empty()) {
        HardPointer<XmlElement> copy = TemplateLib::CopyTemplate(templateName, true);
        if (copy != NULL) {
            // Built without a parent; the bubble holds it through ContolInBubble.
            HardPointer<Control> control = ControlFactory::CreateControl(WeakPointer<Control>(), copy);
            drifting.bubble->SetInner(HardPointer<BaseSprite>(new ContolInBubble(
                control, bubbleXml->GetIntAttributeOr("controlX", 0), bubbleXml->GetIntAttributeOr("controlY", 0),
                radius, bubbleXml->GetFloatAttributeOr("zoom", 1.0f))));
        }
    }
    _bubbles.push_back(drifting);
}

float CreditsControl::GetTotalHeight() const
{
    float total = 0.0f;
    for (const Item& item : _items) {
        total += item.height;
    }
    return total;
}

void CreditsControl::Update(float dt)
{
    // Grows without bound here; only Draw wraps it.
    _scrollOffset += _speed * dt;
    for (DriftingBubble& drifting : _bubbles) {
        drifting.bubble->Update(dt);
        drifting.sway.Update(dt);
    }
}

void CreditsControl::DrawItems() const
{
    // Each item is placed after moving by its height: heights 30 and 40 put items at -30 and -70.
    float y = 0.0f;
    for (const Item& item : _items) {
        y -= item.height;
        if (item.texture) {
            const float width = static_cast<float>(item.texture->GetRectangle().width);
            // Drawn at minus half its width, so the picture is centred on x 0.
            item.texture->Draw(-width / 2.0f, y);
        } else if (!item.text.empty()) {
            Render::device.SetCurrentFont(item.font);
            Render::device.DrawTextAt(0, Math::TruncateToInt(y), item.text, 1.0f, TEXT_ALIGN_CENTRE, false);
        }
    }
}

void CreditsControl::Draw()
{
    const Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y) + _scrollOffset);
    DrawItems();
    for (const DriftingBubble& drifting : _bubbles) {
        const FPoint offset = drifting.sway.GetOffset();
        Render::device.PushMatrix();
        // Drift is added inside the scroll transform, so bubbles move with the column.
        Render::device.Translate(offset.x, offset.y);
        drifting.bubble->Draw();
        Render::device.PopMatrix();
    }
    Render::device.PopMatrix();
    // The last item has moved past the control's place: from the start.
    if (_scrollOffset - GetTotalHeight() > 0.0f) {
        _scrollOffset = 0.0f;
    }
}
