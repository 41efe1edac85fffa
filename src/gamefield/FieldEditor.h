#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "controls/MousePosRememberer.h"
#include "gamefield/LevelFile.h"
#include "render/Texture.h"

#include <string>
#include <vector>

class MouseMoveEvent;
class XmlElement;

// The developers' level editor of the game field: a palette of tool and
// command buttons and the values of the level being edited. The field owns
// it and forwards its input and drawing to it while editing.
class FieldEditor : public MousePosRememberer {
public:
    struct EditorButton {
        int x = 0;
        int y = 0;
        UsingPointer<Render::Texture> texture;
        // Below FIRST_COMMAND a tool, from it on a command.
        int value = 0;
    };
    static constexpr int FIRST_COMMAND = 16;
    // Tool values: cells, paints, locks and the chips of colours 0 to 4.
    static constexpr int TOOL_CELL = 0;
    static constexpr int TOOL_BORN = 1;
    static constexpr int TOOL_SILVER = 2;
    static constexpr int TOOL_GOLDEN = 3;
    static constexpr int TOOL_LOCK = 4;
    static constexpr int TOOL_DOUBLE_LOCK = 5;
    static constexpr int TOOL_FIRST_CHIP = 6;
    static constexpr int TOOL_LAST_CHIP = 10;

    // The values of one board position that the editor changes.
    struct CellValues {
        bool born = false;
        int color = 0;
        int paint = 0;
        int locks = 0;
    };

    // The element "FieldEditor" of the field; a missing one is a failed check.
    explicit FieldEditor(const WeakPointer<XmlElement>& xe);

    bool IsEditing() const { return _isEditing; }
    void SetEditing(bool editing) { _isEditing = editing; }
    bool IsPressed() const { return _isPressed; }
    void SetPressed(bool pressed) { _isPressed = pressed; }

    int GetTool() const { return _tool; }
    // Chooses a tool without its button (the cursor keeps its picture).
    void SetTool(int tool) { _tool = tool; }
    // A left press while editing: a tool button becomes the tool, a command
    // button sends its command to the field. True when it was a command.
    bool OnClick();
    // Applies the tool to a position's values, or erases one step; false
    // when nothing may be edited (a command as the tool, no press held, the
    // pointer on the palette).
    bool EditCell(CellValues& cell, bool erase);
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event);
    // The palette, the level's name and time, and the tool cursor.
    void Draw();
    // The command that a command button's value sends.
    static const char* GetCommandText(int value);
    const std::vector<EditorButton>& GetButtons() const { return _buttons; }
    const UsingPointer<Render::Texture>& GetBornTexture() const { return _bornTexture; }

    const std::string& GetEditedId() const { return _editedId; }
    void SetEditedId(const std::string& id) { _editedId = id; }
    int GetEditedTime() const { return _editedTime; }
    void SetEditedTime(int time) { _editedTime = time; }
    const std::string& GetEditedChips() const { return _editedChips; }
    void SetEditedChips(const std::string& chips) { _editedChips = chips; }

private:
    void ReadButtons(const WeakPointer<XmlElement>& group);
    const EditorButton* FindButton(const Point& at) const;
    // Whether the screen point lies on the palette's background as drawn.
    bool IsOnPalette(const Point& at) const;
    void PaintCell(CellValues& cell) const;
    void EraseCell(CellValues& cell) const;

    int _tool = 0;
    UsingPointer<Render::Texture> _toolTexture;
    std::vector<EditorButton> _buttons;
    UsingPointer<Render::Texture> _backgroundTexture;
    UsingPointer<Render::Texture> _bornTexture;
    bool _isEditing = false;
    bool _isPressed = false;
    std::string _editedId;
    int _editedTime = LevelFile::DEFAULT_TIME;
    std::string _editedChips = "0123";
};
