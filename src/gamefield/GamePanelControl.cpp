/*
 * Builds a panel of counters from XML and shows the subset that a message asks for. The
 * constructor reads every "item" child into _items and keeps the two index lists of "modes".
 * AcceptMessage hides all items and, for the two mode messages, activates the listed indexes.
 * Update copies each item's variable into its text every frame. Draw, translated to the control's
 * screen position, draws the active items and then layer 1 of the effect collection.
 */
#include "gamefield/GamePanelControl.h"

#include "Utilites/Int.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// Drawn after the items, in the panel's translated coordinates.
const int EFFECT_LAYER = 1;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cuts spaces, tabs, carriage returns and line feeds from both ends, so " 2" from "0, 2" reads as
// "2"; an all-space text gives "".
std::string TrimmedWhitespace(const std::string& text)
{
    std::string::size_type begin = 0;
    std::string::size_type end = text.size();
    while (begin < end && IsSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// An empty value, or a counter of the form "x" + number that has reached 0.
bool HasRunOut(const std::string& text) { return text.empty() || text == "0" || text == "x0"; }

} // namespace

GamePanelControl::GamePanelControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> items = xe->GetChildElement("items");
    if (items == NULL) {
        ReportError("GamePanelControl " + _receiverName + ": no element 'items'");
        return;
    }
    for (WeakPointer<XmlElement> item = items->GetChildElement("item"); item != NULL; item = item->GetNextElement()) {
        ReadItem(item);
    }
    // A panel without items needs no modes.
    if (_items.empty()) {
        return;
    }
    // When there are items but no "modes", both lists stay empty, so the mode messages show
    // nothing.
    WeakPointer<XmlElement> modes = xe->GetChildElement("modes");
    if (modes == NULL) {
        ReportError("GamePanelControl " + _receiverName + ": no element 'modes'");
        return;
    }
    _silverOnlyItems = modes->GetAttributeValue("silverOnly");
    _bothItems = modes->GetAttributeValue("both");
}

// An item gets a variable only when both "variable" and "type" are given and the type is "int" or
// "string", and only such an item reads a font. Its text is filled at once, so a Draw before any
// Update already shows the value.
void GamePanelControl::ReadItem(const WeakPointer<XmlElement>& itemXml)
{
    GamePanelItem item;
    item.position = itemXml->ReadPoint();
    item.effectOffset = Point(itemXml->GetIntAttributeOr("effectX", 0), itemXml->GetIntAttributeOr("effectY", 0));
    if (itemXml->HasAttribute("variable") && itemXml->HasAttribute("type")) {
        const std::string name = itemXml->GetAttributeValue("variable");
        const std::string type = itemXml->GetAttributeValue("type");
        if (type == "int") {
            item.intVariable = HardPointer<PermanentVariableOrDef<Local, int>>(
                new PermanentVariableOrDef<Local, int>(name, 0));
            item.text = Int::ToString(item.intVariable->Get());
        } else if (type == "string") {
            item.textVariable = HardPointer<PermanentVariableOrDef<Local, std::string>>(
                new PermanentVariableOrDef<Local, std::string>(name, std::string()));
            item.text = item.textVariable->Get();
        }
    }
    if (item.intVariable != NULL || item.textVariable != NULL) {
        item.font = itemXml->GetAttributeValue("font");
    }
    // A textured item shows the picture while its text has run out; an item without a variable
    // keeps the text "", so it always shows its picture.
    if (itemXml->HasAttribute("textureId")) {
        item.texture = ResourceManager::GetTexture(itemXml->GetAttributeValue("textureId"));
    }
    _items.push_back(std::move(item));
}

void GamePanelControl::AcceptMessage(const std::string& message)
{
    // Every message hides all items first, so an unknown message leaves the panel blank before the
    // base receiver handles it.
    for (GamePanelItem& item : _items) {
        item.isActive = false;
    }
    if (message == "Silver only") {
        ActivateItems(_silverOnlyItems);
    } else if (message == "Both") {
        ActivateItems(_bothItems);
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void GamePanelControl::ActivateItems(const std::string& list)
{
    // Trace of "0, 3,1": the pieces are "0", "3" and "1" in turn. A trailing comma ends the loop
    // with nothing left, an empty list activates nothing, and an index listed twice is simply
    // active.
    std::string rest = list;
    while (!rest.empty()) {
        const std::string::size_type comma = rest.find(',');
        const std::string piece = TrimmedWhitespace(rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        // A piece that Int::CanParse rejects becomes -1, so it is reported like an index out of
        // range.
        const int index = Int::CanParse(piece) ? Int::Parse(piece) : -1;
        if (index < 0 || index >= static_cast<int>(_items.size())) {
            ReportError("GamePanelControl " + _receiverName + ": the item list '" + list + "' names no item '" +
                        piece + "'");
            continue;
        }
        _items[static_cast<std::size_t>(index)].isActive = true;
    }
}

void GamePanelControl::Update(float dt)
{
    _effects.Update(dt);
    // Inactive items are refreshed too, so an item shows its current value as soon as a message
    // activates it.
    for (GamePanelItem& item : _items) {
        if (item.intVariable != NULL) {
            item.text = Int::ToString(item.intVariable->Get());
        } else if (item.textVariable != NULL) {
            item.text = item.textVariable->Get();
        }
    }
}

void GamePanelControl::Draw()
{
    const ::Point screen = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(screen.x), static_cast<float>(screen.y));
    for (const GamePanelItem& item : _items) {
        if (item.isActive) {
            DrawItem(item);
        }
    }
    _effects.Draw(EFFECT_LAYER);
    Render::device.PopMatrix();
}

void GamePanelControl::DrawItem(const GamePanelItem& item)
{
    // A run-out value ("", "0" or "x0") with a texture draws the picture centred on the item's
    // position; without a texture it falls through to the text, so "0" is printed.
    if (HasRunOut(item.text) && item.texture != NULL) {
        const Rect size = item.texture->GetRectangle();
        item.texture->Draw(item.position.x - size.width / 2, item.position.y - size.height / 2);
        return;
    }
    // Items without a font, such as those without a variable, draw nothing here.
    if (item.font.empty()) {
        return;
    }
    Render::device.SetCurrentFont(item.font);
    Render::device.PrintString(item.position, item.text, 1.0f, Render::TEXT_ALIGN_CENTER, true);
}
