#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "controls/MousePosRememberer.h"
#include "gamefield/LevelFile.h"
#include "render/Texture.h"

#include <string>
#include <vector>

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

    // The element "FieldEditor" of the field; a missing one is a failed check.
    explicit FieldEditor(const WeakPointer<XmlElement>& xe);

    bool IsEditing() const { return _isEditing; }
    void SetEditing(bool editing) { _isEditing = editing; }
    bool IsPressed() const { return _isPressed; }
    void SetPressed(bool pressed) { _isPressed = pressed; }

    int GetTool() const { return _tool; }
    const std::vector<EditorButton>& GetButtons() const { return _buttons; }

    const std::string& GetEditedId() const { return _editedId; }
    void SetEditedId(const std::string& id) { _editedId = id; }
    int GetEditedTime() const { return _editedTime; }
    void SetEditedTime(int time) { _editedTime = time; }
    const std::string& GetEditedChips() const { return _editedChips; }
    void SetEditedChips(const std::string& chips) { _editedChips = chips; }

private:
    void ReadButtons(const WeakPointer<XmlElement>& group);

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
