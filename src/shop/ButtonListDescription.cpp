// The description popup of the hovered item: a frame template sized to the
// item's name, description and price (or "Bought"), built afresh each time
// and handed to the run-time template list "Over shop screen".

#include "shop/ButtonList.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

// The run-time template list that instances the popup. The built frame is registered as
// DESCRIPTION_COPY only while it is instanced.
const char* const LIST = "Over shop screen";
const char* const DESCRIPTION_COPY = "tav-template";
const char* const NAME_FONT = "Yellow_17";
const char* const TEXT_FONT = "White_14";
const char* const PRICE_FONT = "Orange_17";
// Layout sizes in pixels. The frame is at least MIN_WIDTH wide, with MARGIN on each side of the
// widest line.
const int MIN_WIDTH = 190;
const int MARGIN = 10;
const int NAME_SPACE = 30;
const int TEXT_SPACE = 15;
const int PRICE_SPACE = 10;
const int PRICED_BOTTOM = 36;
const int BOUGHT_BOTTOM = 14;
const int PRICE_Y = 30;
const int BOUGHT_Y = 46;
const int NAME_TOP = 20;

void Send(const std::string& message) { MessageServer::SendMessage(LIST, message); }

// The control is appended before it is filled, so the blocks stand in the order name, text, price.
HardPointer<XmlElement> NewControl(const HardPointer<XmlElement>& children)
{
    HardPointer<XmlElement> control(new XmlElement("StaticTextControl"));
    children->AppendChild(control);
    return control;
}

int FontHeight(const char* font) { return Render::device.GetFontHeight(font); }

} // namespace

// Counts the direct child elements, each taken as one line. It answers 0 after a report on null.
int ButtonList::CountLines(const WeakPointer<XmlElement>& xe)
{
    if (!Verify(xe != NULL)) {
        return 0;
    }
    int lines = 0;
    for (WeakPointer<XmlElement> line = xe->FindFirstChildElement(); line != NULL; line = line->FindNextElement()) {
        ++lines;
    }
    return lines;
}

// The widest line plus both margins, never under the minimum. A line without children counts as
// empty, giving 2 × margin. For example, lines of 150 and 210 with a minimum of 190 give 230.
int ButtonList::GetTextWidth(const WeakPointer<XmlElement>& xe, const std::string& font, int minimum, int margin)
{
    if (!Verify(xe != NULL)) {
        return minimum;
    }
    int width = minimum;
    for (WeakPointer<XmlElement> line = xe->FindFirstChildElement(); line != NULL; line = line->FindNextElement()) {
        const std::string text = line->HasChildren() ? line->GetText() : std::string();
        width = Math::max(width, Render::device.GetStringWidth(text, font) + 2 * margin);
    }
    return width;
}

HardPointer<XmlElement> ButtonList::MakePosition(int x, int y)
{
    HardPointer<XmlElement> position(new XmlElement("position"));
    position->SetIntAttribute("x", x);
    position->SetIntAttribute("y", y);
    return position;
}

// Each tank type names its compressors itself.
std::string ButtonList::GetNameKey(const Item& item) const
{
    // Tank type "1" is assumed when none is stored, giving "1 Compressor1" before "Name" is added.
    if (item.id == "Compressor1" || item.id == "Compressor2") {
        return PermanentStorage::GetLocalStringOrDef(TankVariables::Name(_tankId, "Tank Type"), "1") + " " + item.id;
    }
    return item.id;
}

void ButtonList::HideDescription()
{
    if (MessageServer::IsReceiverRegistered(DESCRIPTION_RECEIVER)) {
        MessageServer::SendMessage(DESCRIPTION_RECEIVER, "hide");
    }
    // This also cancels a popup still waiting on the delay.
    _descriptionDelay = 0.0f;
}

void ButtonList::ShowDescription()
{
    const int tab = GetTab();
    // The popup is refused while scrolling, in the tutorial, or for an index the tab lacks. An
    // ended animation arms the delay to try again.
    if (_hovered < 0 || IsScrolling() || _inTutorial->Get() || !IsItemIndex(tab, _hovered)) {
        return;
    }
    BuildDescription(_content[tab][_hovered]);
}

void ButtonList::BuildDescription(const Item& item)
{
    const int tab = GetTab();
    // Clearing first leaves only one popup instance on the list.
    Send("clear children list");
    HardPointer<XmlElement> frame = TemplateLib::CopyTemplate("ShopItemDescription", true);
    HardPointer<XmlElement> children(new XmlElement("children"));
    frame->AppendChild(children);

    HardPointer<XmlElement> nameBlock = NewControl(children);
    HardPointer<XmlElement> name = TemplateLib::CopyTemplate(GetNameKey(item) + "Name", true);
    name->SetAttribute("fontName", NAME_FONT);
    nameBlock->AppendChild(name);
    // For example, 2 lines of a 20 px font give 2 × 20 + 30 = 70.
    const int nameHeight = CountLines(name) * FontHeight(NAME_FONT) + NAME_SPACE;
    int height = nameHeight;
    int width = GetTextWidth(name, NAME_FONT, MIN_WIDTH, MARGIN);

    HardPointer<XmlElement> textBlock;
    // The description is optional: with no template there is no text block, and the height and
    // width ignore it.
    HardPointer<XmlElement> text = TemplateLib::CopyTemplate(item.id + "Desc", false);
    if (text) {
        textBlock = NewControl(children);
        text->SetAttribute("fontName", TEXT_FONT);
        // The name's width is passed as the minimum, so the frame fits the wider of the two.
        width = GetTextWidth(text, TEXT_FONT, width, MARGIN);
        textBlock->AppendChild(text);
        height += CountLines(text) * FontHeight(TEXT_FONT) + TEXT_SPACE;
    }

    int stars = item.stars;
    const bool isOwnedComfort = tab == COMFORT_TAB && item.GetCount() > 0;
    HardPointer<XmlElement> priceBlock = NewControl(children);
    priceBlock->AppendChild(MakePosition(width / 2, isOwnedComfort ? BOUGHT_Y : PRICE_Y));
    HardPointer<XmlElement> price = TemplateLib::CopyTemplate(isOwnedComfort ? "Bought" : "Price", true);
    priceBlock->AppendChild(price);
    height += CountLines(price) * FontHeight(PRICE_FONT) + PRICE_SPACE;
    if (isOwnedComfort) {
        // An owned comfort gets the shorter bottom, and its cost is not defined.
        stars = -1;
    }
    height += stars >= 0 ? PRICED_BOTTOM : BOUGHT_BOTTOM;

    // The positions are set only once the full height is known, measured from the bottom. With
    // height 150 and nameHeight 70, the text sits at 80.
    nameBlock->AppendChild(MakePosition(width / 2, height - NAME_TOP));
    if (textBlock) {
        textBlock->AppendChild(MakePosition(width / 2, height - nameHeight));
    }

    // The frame stays registered from the "template" message until the instance is created, then
    // it is removed.
    TemplateLib::RegisterTemplate(DESCRIPTION_COPY, frame);
    Send(std::string("template ") + DESCRIPTION_COPY);
    Send("defineText [stars] " + Int::ToString(stars));
    Send("defineText [height] " + Int::ToString(height));
    Send("defineText [width] " + Int::ToString(width));
    if (stars >= 0) {
        Send("defineText [cost] " + Int::ToString(item.cost));
        // The price is red when the money is below the cost.
        Send(std::string("defineText [priceFont] ") + (item.cost <= _money->Get() ? "Orange_17" : "Red_17"));
    }
    Send("create top instance");
    MessageServer::SendMessage(DESCRIPTION_RECEIVER, "show");
    TemplateLib::UnregisterTemplate(DESCRIPTION_COPY);
}
