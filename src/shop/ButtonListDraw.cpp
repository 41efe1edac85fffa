// The strip's drawing: the visible cells, the raised one under the mouse
// with its shadow, icons, the fish cells' buttons and counts, and "Bought"
// on owned comforts.

#include "shop/ButtonList.h"

#include "Utilites/Int.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/Text.h"
#include "render/Texture.h"
#include "widgets/Button.h"

namespace {

const Color SHADOW_COLOUR(0, 0, 0, 0x80);
// The raised cell moves up and to the left; its shadow falls to the right.
const Point RAISE(-2, 2);
const Point SHADOW(1, -1);
const int COUNT_Y = 5;
const Point BOUGHT_AT(40, 30);

} // namespace

void ButtonList::Draw()
{
    if (!_cellTexture) {
        return;
    }
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(_position.x), static_cast<float>(_position.y));
    Render::device.PushClipRect(Rect(0, 0, _width, _height), Render::ClipEdges::All());
    Render::device.Translate(static_cast<float>(GetEasedOffset() - GetScroll()), 0.0f);
    const int pitch = GetPitch();
    const int count = GetItemCount();
    // Only the visible cells: the walk stops at the first beyond the edge.
    // Cells at rest stand side by side without overlapping, so a run of them
    // is drawn part by part (every background, then every icon...): the
    // draws of one picture follow each other and reach the driver together.
    // A raised cell, whose shadow falls on its neighbours, is drawn whole
    // between the runs before and after it.
    std::vector<std::pair<int, int>> run;
    for (int i = 0; i < count; ++i) {
        if (GetCellLeft(i) >= _width) {
            break;
        }
        if (GetCellLeft(i) <= -pitch) {
            continue;
        }
        const int x = CELL_GAP + 1 + i * pitch;
        if (IsRaised(i)) {
            DrawRun(run);
            run.clear();
            DrawCell(i, x);
        } else {
            run.emplace_back(i, x);
        }
    }
    DrawRun(run);
    Render::device.PopClipRect();
    Render::device.PopMatrix();
}

void ButtonList::DrawRun(const std::vector<std::pair<int, int>>& cells)
{
    for (CellPart part : {CellPart::Background, CellPart::Icon, CellPart::Buttons, CellPart::Text}) {
        for (const auto& [index, x] : cells) {
            DrawCellPart(index, Point(x, 0), false, part);
        }
    }
}

void ButtonList::DrawCell(int index, int x)
{
    const bool isRaised = IsRaised(index);
    const Point origin = isRaised ? Point(x + RAISE.x, RAISE.y) : Point(x, 0);
    if (isRaised) {
        Render::device.PushColor(SHADOW_COLOUR);
        _cellTexture->DrawSilhouette(x + SHADOW.x, SHADOW.y);
        Render::device.PopColor();
    }
    for (CellPart part : {CellPart::Background, CellPart::Icon, CellPart::Buttons, CellPart::Text}) {
        DrawCellPart(index, origin, isRaised, part);
    }
}

void ButtonList::DrawCellPart(int index, const Point& origin, bool isRaised, CellPart part)
{
    const int tab = GetTab();
    const Item& item = _content[tab][index];
    const Rect cell = _cellTexture->GetRectangle();
    switch (part) {
    case CellPart::Background: {
        const UsingPointer<Render::Texture>& background =
            tab == FISH_TAB && _fishCellTexture ? _fishCellTexture : _cellTexture;
        background->Draw(origin.x, origin.y);
        break;
    }
    case CellPart::Icon:
        if (item.icon && !(tab == BEAUTY_TAB && index == _itemInHand)) {
            const Rect icon = item.icon->GetRectangle();
            item.icon->Draw(origin.x + cell.width / 2 - icon.width / 2, origin.y + cell.height / 2 - icon.height / 2);
        }
        break;
    case CellPart::Buttons:
        if (tab == FISH_TAB) {
            DrawCellButtons(origin, isRaised);
        }
        break;
    case CellPart::Text:
        if (tab == FISH_TAB) {
            Render::device.SetCurrentFont("Blue_11");
            Render::device.PrintString(Point(origin.x + cell.width / 2, origin.y + COUNT_Y),
                Int::ToString(item.GetCount()), 1.0f, 2, false);
        } else if (tab == COMFORT_TAB && item.GetCount() > 0) {
            PrintTextResource("Bought", "White_14", origin.x + BOUGHT_AT.x, origin.y + BOUGHT_AT.y);
        }
        break;
    }
}

// The raised cell's buttons show their hover and press; the others' idle
// pictures stand in.
void ButtonList::DrawCellButtons(const Point& origin, bool isRaised)
{
    if (isRaised) {
        Render::device.PushMatrix();
        Render::device.Translate(static_cast<float>(origin.x), static_cast<float>(origin.y));
        BaseButtonManager::Draw();
        Render::device.PopMatrix();
        return;
    }
    for (const HardPointer<Button>& button : {_minusButton, _plusButton}) {
        if (button) {
            button->DrawNormalAt(origin.x, origin.y);
        }
    }
}

// Each line of the text centred on x, the first at y, the next one line
// lower; a plain string is one line.
void ButtonList::PrintTextResource(const std::string& id, const std::string& font, int x, int y)
{
    Render::device.SetCurrentFont(font);
    const int lineHeight = Render::device.GetFontHeight(font);
    const Render::Text* text = ResourceManager::FindTextResource(id);
    if (text == nullptr) {
        Render::device.PrintString(Point(x, y), ResourceManager::GetString(id), 1.0f, 2, false);
        return;
    }
    float lineY = static_cast<float>(y);
    for (const Render::TextResource& line : text->lines) {
        Render::device.PrintString(static_cast<float>(x), lineY, line.text, line.scale, 2, false);
        lineY -= static_cast<float>(lineHeight) * line.scale;
    }
}
