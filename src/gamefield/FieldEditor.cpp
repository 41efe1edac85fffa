/*
 * Holds the level editor's palette and turns pointer input into edits of one board position's
 * values. The constructor reads the background, the born picture and a group of buttons from XML.
 * A button's value below FIRST_COMMAND is a tool, kept in _tool with its picture as the cursor;
 * from FIRST_COMMAND on it is a command, which OnClick sends as text to "GameField". The field
 * calls EditCell for each position, which paints with the tool while a press is held and the
 * pointer is off the palette, or erases one step. Draw shows the palette, the edited level's name
 * and time, and a translucent tool cursor.
 */
#include "gamefield/FieldEditor.h"

#include "Utilites/Int.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "gamefield/GameFieldCell.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>

FieldEditor::FieldEditor(const WeakPointer<XmlElement>& xe)
{
    // In builds where the check does not stop, a missing element leaves an editor with no textures
    // and no buttons.
    Assert(xe != NULL);
    if (xe == NULL) {
        return;
    }
    _backgroundTexture = ResourceManager::GetTexture(xe->GetAttributeValue("backgroundTextureId"));
    _bornTexture = ResourceManager::GetTexture(xe->GetAttributeValue("bornTextureId"));
    if (WeakPointer<XmlElement> group = xe->GetChildElement("group")) {
        ReadButtons(group);
    }
}

void FieldEditor::ReadButtons(const WeakPointer<XmlElement>& group)
{
    int stepX = group->GetIntAttribute("stepX");
    int stepY = group->GetIntAttribute("stepY");
    Point at;
    if (WeakPointer<XmlElement> position = group->GetChildElement("position")) {
        at = position->ReadPoint();
    }
    // Buttons are placed in document order, each one step past the last: position (10, 20) with
    // step (0, 40) puts them at y 20, 60, 100.
    for (WeakPointer<XmlElement> buttonXml = group->GetChildElement("button"); buttonXml != NULL;
         buttonXml = buttonXml->GetNextElement()) {
        EditorButton button;
        button.x = at.x;
        button.y = at.y;
        button.texture = ResourceManager::GetTexture(buttonXml->GetAttributeValue("textureId"));
        button.value = buttonXml->GetIntAttribute("value");
        // A button of value 0 also becomes the starting tool and cursor; if there are several, the
        // last one read wins.
        if (button.value == 0) {
            _tool = 0;
            _toolTexture = button.texture;
        }
        _buttons.push_back(button);
        at = Point(at.x + stepX, at.y + stepY);
    }
}

namespace {

const char* const COMMAND_TEXTS[] = {"Editor new level", "Editor open level", "Editor save level",
    "Editor delete level", "Editor set time", "Editor select level chips", "Editor reset born point"};
const char* const CLEAR_ALL_CHIPS = "Editor clear all chips";

const int BUTTON_SIZE = 38;
const float CURSOR_ALPHA = 0.6f;
// The palette's background stands upright at the left of the screen.
const float BACKGROUND_STRETCH = 4.0f / 3.0f;
const float BACKGROUND_SHIFT = -600.0f;
const Point NAME_AT(600, 520);
const Point TIME_AT(600, 500);

} // namespace

const char* FieldEditor::GetCommandText(int value)
{
    // With FIRST_COMMAND 16 and seven texts, 16 gives "Editor new level", 22 gives "Editor reset
    // born point", and 23 or more gives the clear-all command.
    int index = value - FIRST_COMMAND;
    int count = static_cast<int>(sizeof(COMMAND_TEXTS) / sizeof(COMMAND_TEXTS[0]));
    return index < count ? COMMAND_TEXTS[index] : CLEAR_ALL_CHIPS;
}

const FieldEditor::EditorButton* FieldEditor::FindButton(const Point& at) const
{
    for (const EditorButton& button : _buttons) {
        // The hit area is the texture's own rectangle from the button's corner, not BUTTON_SIZE;
        // the first match in list order wins.
        if (button.texture && button.texture->GetRectangle().Contains(at.x - button.x, at.y - button.y)) {
            return &button;
        }
    }
    return nullptr;
}

bool FieldEditor::OnClick()
{
    const EditorButton* button = FindButton(GetRememberedPos());
    if (button == nullptr) {
        return false;
    }
    // A tool button returns false just as a miss does, so only a command counts as handled.
    if (button->value < FIRST_COMMAND) {
        _tool = button->value;
        _toolTexture = button->texture;
        return false;
    }
    MessageServer::SendMessage("GameField", GetCommandText(button->value));
    return true;
}

void FieldEditor::OnMouseMove(const WeakPointer<MouseMoveEvent>& event) { RememberMousePos(event); }

bool FieldEditor::EditCell(CellValues& cell, bool erase)
{
    // Painting needs a held press, but erasing does not; a command held as the tool blocks both.
    if (_tool >= FIRST_COMMAND || (!erase && !_isPressed)) {
        return false;
    }
    if (erase) {
        EraseCell(cell);
        return true;
    }
    Point at = GetRememberedPos();
    const EditorButton* button = FindButton(at);
    // Dragging across a tool button switches the tool mid-drag, before the palette check ends this
    // edit.
    if (button != nullptr && button->value < FIRST_COMMAND) {
        _tool = button->value;
        _toolTexture = button->texture;
    }
    if (IsOnPalette(at)) {
        return false;
    }
    PaintCell(cell);
    return true;
}

// The background is drawn stretched, turned upright and shifted (Draw): the
// screen point is taken back into the picture's own pixels before its
// opacity is read, so that the strip as seen is what keeps the brush off.
bool FieldEditor::IsOnPalette(const Point& at) const
{
    if (!_backgroundTexture) {
        return false;
    }
    // This undoes Draw's transform: screen (40, 100) gives u = 600 - 100 = 500 and v = floor(40 /
    // 1.333) = 30.
    const int u = static_cast<int>(-BACKGROUND_SHIFT) - at.y;
    const int v = static_cast<int>(std::floor(static_cast<float>(at.x) / BACKGROUND_STRETCH));
    return _backgroundTexture->IsPointOpaque(Point(u, v));
}

void FieldEditor::PaintCell(CellValues& cell) const
{
    // Chip tools only recolour existing cells, with colour tool - 6 (tool 8 gives 2); a NO_CELL
    // position is left as it is.
    if (_tool >= TOOL_FIRST_CHIP && _tool <= TOOL_LAST_CHIP) {
        if (cell.color != GameFieldCell::NO_CELL) {
            cell.color = _tool - TOOL_FIRST_CHIP;
        }
        return;
    }
    // Values 11 to 15 are no tool here and change nothing.
    if (_tool > TOOL_LAST_CHIP) {
        return;
    }
    // Any other tool makes the position a cell and drops its chip colour to EMPTY_CELL, while
    // born, paint and locks are kept unless this tool sets them.
    cell.color = GameFieldCell::EMPTY_CELL;
    if (_tool == TOOL_BORN) {
        cell.born = true;
    } else if (_tool == TOOL_SILVER || _tool == TOOL_GOLDEN) {
        cell.paint = _tool == TOOL_SILVER ? 1 : 2;
    } else if (_tool == TOOL_LOCK || _tool == TOOL_DOUBLE_LOCK) {
        cell.locks = _tool == TOOL_LOCK ? 1 : 2;
    }
}

void FieldEditor::EraseCell(CellValues& cell) const
{
    bool isCell = cell.color != GameFieldCell::NO_CELL;
    if (!isCell) {
        return;
    }
    // Paint is peeled one level per erase (golden 2, then silver 1, then 0); only then is the cell
    // removed, with every value reset.
    if (_tool == TOOL_CELL || _tool == TOOL_SILVER || _tool == TOOL_GOLDEN) {
        if (cell.paint > 0) {
            --cell.paint;
        } else {
            cell = CellValues();
            cell.color = GameFieldCell::NO_CELL;
        }
    } else if ((_tool == TOOL_LOCK || _tool == TOOL_DOUBLE_LOCK) && cell.locks > 0) {
        --cell.locks;
    } else if (_tool == TOOL_BORN) {
        cell.born = false;
    } else if (_tool >= TOOL_FIRST_CHIP && _tool <= TOOL_LAST_CHIP) {
        // A chip tool removes the chip but keeps the cell.
        cell.color = GameFieldCell::EMPTY_CELL;
    }
}

void FieldEditor::Draw()
{
    Render::RenderDevice& device = Render::device;
    if (_backgroundTexture) {
        device.PushMatrix();
        device.Scale3(BACKGROUND_STRETCH, 1.0f, 1.0f);
        device.Rotate(Vec3(0.0f, 0.0f, 1.0f), -90.0f);
        device.Translate(BACKGROUND_SHIFT, 0.0f);
        _backgroundTexture->Draw(0, 0);
        device.PopMatrix();
    }
    for (const EditorButton& button : _buttons) {
        if (button.texture) {
            // Buttons are drawn as BUTTON_SIZE squares, whatever their texture's size.
            button.texture->DrawRect(Rect(button.x, button.y, BUTTON_SIZE, BUTTON_SIZE), 0.0f, 1.0f, 0.0f, 1.0f);
        }
    }
    device.SetCurrentFont("arial");
    device.PrintString(NAME_AT, "Level name: " + _editedId, 1.0f, Render::TEXT_ALIGN_LEFT, false);
    device.PrintString(TIME_AT, "Level time: " + Int::ToString(_editedTime), 1.0f, Render::TEXT_ALIGN_LEFT, false);
    // The cursor is hidden while a press is held; it is centred on the pointer by its texture's
    // half size but drawn at BUTTON_SIZE.
    if (!_isPressed && _toolTexture) {
        Rect size = _toolTexture->GetRectangle();
        Point at = GetRememberedPos();
        device.PushAlpha(CURSOR_ALPHA);
        _toolTexture->DrawRect(
            Rect(at.x - size.width / 2, at.y - size.height / 2, BUTTON_SIZE, BUTTON_SIZE), 0.0f, 1.0f, 0.0f, 1.0f);
        device.PopAlpha();
    }
}
