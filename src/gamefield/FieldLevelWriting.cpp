// The level editor's writer: the board as a level of the level file.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/HostServices.h"
#include "Utilites/Int.h"
#include "app/ScriptMap.h"
#include "controls/MessageServer.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/LevelFile.h"
#include "platform/MessageBox.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"
#include "xml/XmlText.h"

#include <algorithm>

namespace {

// An element of that name whose only child is the text.
HardPointer<XmlElement> Row(const std::string& name, const std::string& text)
{
    HardPointer<XmlElement> row(new XmlElement(name));
    row->AppendChild(HardPointer<XmlText>(new XmlText(text)));
    return row;
}

// The levels of the root in the byte order of their ids; levels of equal
// ids keep their order.
void SortLevels(const WeakPointer<XmlElement>& root)
{
    std::vector<HardPointer<XmlNode>> levels;
    // The next level is taken before the current one is unlinked, since the walk goes on from it;
    // every child element of the root is moved, whatever its name.
    for (WeakPointer<XmlElement> level = root->FindFirstChildElement(); level != NULL;) {
        WeakPointer<XmlElement> next = level->FindNextElement();
        levels.push_back(level->Unlink());
        level = next;
    }
    // Ids compare as strings, so "10" sorts before "2", and a level without an id counts as "" and
    // comes first.
    std::stable_sort(levels.begin(), levels.end(), [](const HardPointer<XmlNode>& a, const HardPointer<XmlNode>& b) {
        return a->ToElement()->GetStringAttributeOr("id", "") < b->ToElement()->GetStringAttributeOr("id", "");
    });
    for (HardPointer<XmlNode>& level : levels) {
        root->AppendChild(level);
    }
}

} // namespace

void RifGameFieldControl::SaveLevel(bool askOverwrite)
{
    // Without a board or an editor nothing is read or written.
    if (_sizeY == 0 || !_editor) {
        return;
    }
    _levelName = _editor->GetEditedId();
    HardPointer<XmlDocumentRead> document = LevelFile::Read();
    if (!document) {
        return;
    }
    std::string id = _levelName;
    int position = 0;
    // An empty id is never looked up, so such a level is added as a new one.
    WeakPointer<XmlElement> existing = id.empty() ? WeakPointer<XmlElement>() : LevelFile::Find(document, id, position);
    // Nothing is written now: the dialog reports the player's answer to "GameField" as one of the
    // two messages named here.
    if (askOverwrite && existing != NULL) {
        ScriptMap::CallLuaFunctionTexts("YesNoDialog", "Overwrite confirmation modal dialog", "hack:Overwrite?",
            "GameField", "Overwrite level yes pressed", "Overwrite level no pressed");
        return;
    }
    // When asked to confirm but no level of that id exists, the modal dialog is hidden and the
    // level is written at once.
    if (askOverwrite) {
        MessageServer::SendMessage("Game field modal dialog", "hide");
    }
    WriteLevel(document, existing);
}

// A level of the same id is replaced where it stands, so that the file is
// written once: a failed write leaves every level on disk as it was.
void RifGameFieldControl::WriteLevel(
    const HardPointer<XmlDocumentRead>& document, const WeakPointer<XmlElement>& existing)
{
    HardPointer<XmlElement> level(new XmlElement("Level"));
    level->SetAttribute("id", _editor->GetEditedId());
    level->SetIntAttribute("time", _editor->GetEditedTime());
    level->SetAttribute("chips", _editor->GetEditedChips());
    bool hasPiece = false;
    // Each board row gives a "Line" of cell codes and a "Chip" row of digits: colour 2 is written
    // as '3', and a cell without a chip as '0'.
    for (int y = 0; y < _sizeY; ++y) {
        std::string line;
        std::string chips;
        for (int x = 0; x < _sizeX; ++x) {
            const GameFieldCell& cell = _index.At(x).At(y);
            bool isCell = cell._color != GameFieldCell::NO_CELL;
            line += LevelFile::EncodeCell(isCell, cell._isBorn, cell._paint, cell._locks);
            chips += cell._color >= 0 ? static_cast<char>('1' + cell._color) : '0';
            hasPiece = hasPiece || cell._color >= 0;
        }
        level->AppendChild(Row("Line", line));
        level->AppendChild(Row("Chip", chips));
    }
    // A board without a single chip keeps no "Chip" rows, so the level has no preset chips.
    if (!hasPiece) {
        for (WeakPointer<XmlElement> chip = level->FindChildElement("Chip"); chip != NULL;) {
            WeakPointer<XmlElement> next = chip->FindNextElement("Chip");
            chip->Unlink();
            chip = next;
        }
    }
    WeakPointer<XmlElement> root = document->GetRoot();
    if (existing != NULL) {
        // The new level takes the old one's place before the old one is removed; the sort below
        // orders it by id anyway.
        existing->InsertBefore(level);
        existing->Unlink();
    } else {
        root->AppendChild(level);
    }
    SortLevels(root);
    // The editor's changes count as saved only after a successful write.
    if (WriteLevelFile(document)) {
        _hasEditorChanges = false;
    }
}

bool RifGameFieldControl::WriteLevelFile(const HardPointer<XmlDocumentRead>& document)
{
    if (LevelFile::Write(document)) {
        return true;
    }
    Core::ShowMessageBox(
        "The level file could not be written", LevelFile::ERROR_CAPTION, platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

void RifGameFieldControl::DeleteLevel(const std::string& name)
{
    HardPointer<XmlDocumentRead> document = LevelFile::Read();
    if (!document) {
        return;
    }
    std::string id = name;
    int position = 0;
    // An empty name is never looked up and counts as not found.
    WeakPointer<XmlElement> level = id.empty() ? WeakPointer<XmlElement>() : LevelFile::Find(document, id, position);
    if (level == NULL) {
        Core::ShowMessageBox("Level not found!", LevelFile::ERROR_CAPTION, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // The level is removed from a freshly read file, and any write failure is reported by
    // WriteLevelFile.
    level->Unlink();
    WriteLevelFile(document);
}
