/*
 * Reads, searches and writes the level file and decodes the rows of its levels. Read loads the
 * whole document, and Find or ListIds walk the root's children. ReadTime and ReadShape then take
 * one level's time and rows. CheckPresets works on the Shape that ReadShape filled. DecodeCell and
 * EncodeCell translate single "Line" characters both ways.
 */
#include "gamefield/LevelFile.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "controls/XmlFiles.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <cctype>

namespace LevelFile {

const char* const FILE_NAME = "QvLevels.xml";
const char* const ERROR_CAPTION = "File QvLevels.xml error!";
const char* const NO_LEVEL_NAME = "imposiible it can't be level name";

namespace {

// The rows named name: the first such child and the following siblings of
// that name.
std::vector<std::string> Rows(const WeakPointer<XmlElement>& level, const std::string& name)
{
    std::vector<std::string> rows;
    for (WeakPointer<XmlElement> row = level->GetChildElement(name); row != NULL; row = row->GetNextElement(name)) {
        rows.push_back(TextOf(row));
    }
    return rows;
}

bool AllOfLength(const std::vector<std::string>& rows, std::size_t length)
{
    for (const std::string& row : rows) {
        if (row.size() != length) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string TextOf(const WeakPointer<XmlElement>& element)
{
    return element->HasChildren() ? element->GetText() : std::string();
}

HardPointer<XmlDocumentRead> Read()
{
    HardPointer<XmlDocumentRead> document = ReadXmlFile(FILE_NAME);
    // Every search reads the whole file but looks at one level.
    if (document) {
        document->GetRoot()->VisitAll();
    }
    return document;
}

bool Write(const HardPointer<XmlDocumentRead>& document)
{
    // The read document is copied into a plain XmlDocument, and the result of saving that copy
    // under FILE_NAME is returned.
    XmlDocument copy(*document);
    return copy.Save(FILE_NAME);
}

WeakPointer<XmlElement> Find(const HardPointer<XmlDocumentRead>& document, std::string& name, int& position)
{
    // Position counts every child passed, the found one included, so the first level is 1; when no
    // level matches, it ends as the number of children.
    position = 0;
    for (WeakPointer<XmlElement> levelXml = document->GetRoot()->GetFirstChildElement(); levelXml != NULL;
         levelXml = levelXml->GetNextElement()) {
        ++position;
        // An empty name takes the first child's id, which is "" when that child has none.
        if (name.empty()) {
            name = levelXml->GetStringAttributeOr("id", "");
            return levelXml;
        }
        if (levelXml->GetStringAttributeOr("id", "") == name) {
            return levelXml;
        }
    }
    return WeakPointer<XmlElement>();
}

std::vector<std::string> ListIds(const HardPointer<XmlDocumentRead>& document, bool checkNames)
{
    std::vector<std::string> ids;
    for (WeakPointer<XmlElement> levelXml = document->GetRoot()->GetFirstChildElement(); levelXml != NULL;
         levelXml = levelXml->GetNextElement()) {
        if (checkNames) {
            Assert(levelXml->GetName() == "Level");
        }
        ids.push_back(levelXml->GetStringAttributeOr("id", ""));
    }
    return ids;
}

int ReadTime(const WeakPointer<XmlElement>& level)
{
    bool isThere = level->HasAttribute("time");
    std::string text = isThere ? level->GetAttributeValue("time") : std::string();
    // "30" gives 30; "0", "-5" or "abc" fall through to the report below.
    if (Int::CanParse(text) && Int::Parse(text) > 0) {
        return Int::Parse(text);
    }
    std::string value = isThere ? "\"time\" = '" + text + "' is no number of seconds above 0" : "\"time\" is missing";
    ReportError(std::string(FILE_NAME) + ", level '" + level->GetStringAttributeOr("id", "") + "': " + value +
                "; the default of " + Int::ToString(DEFAULT_TIME) + " s is used");
    return DEFAULT_TIME;
}

int Shape::Preset(int x, int y) const
{
    if (y >= static_cast<int>(chipRows.size())) {
        return 0;
    }
    // Trace: "3" gives 3 - 1 = 2 and "0" gives -1; any other character below "1" also gives -1.
    // ReadShape makes every Chip row as long as the Line rows, so any x below sizeX lies within
    // the row.
    int digit = chipRows[y][x] - '0';
    return digit > 0 ? digit - 1 : -1;
}

bool ReadShape(const WeakPointer<XmlElement>& level, Shape& shape, std::string& problem)
{
    shape = Shape();
    shape.lines = Rows(level, "Line");
    shape.chipRows = Rows(level, "Chip");
    shape.hasPresets = !shape.chipRows.empty();
    if (shape.lines.empty() || shape.lines[0].empty()) {
        problem = "the level has no \"Line\" rows";
        return false;
    }
    shape.sizeX = static_cast<int>(shape.lines[0].size());
    shape.sizeY = static_cast<int>(shape.lines.size());
    // The size is checked before the lengths, so an 18-character first row is reported as too
    // large, while a longer later row is reported as unequal.
    if (shape.sizeX > MAX_COLUMNS || shape.sizeY > MAX_ROWS) {
        problem = "the board is " + Int::ToString(shape.sizeX) + " x " + Int::ToString(shape.sizeY) +
                  " cells, more than " + Int::ToString(MAX_COLUMNS) + " x " + Int::ToString(MAX_ROWS);
        return false;
    }
    // Chip rows are held to the first Line row's length too; a level with no Chip rows passes,
    // since AllOfLength of an empty list is true.
    if (!AllOfLength(shape.lines, shape.lines[0].size()) || !AllOfLength(shape.chipRows, shape.lines[0].size())) {
        problem = "its rows are not all " + Int::ToString(shape.sizeX) + " cells long";
        return false;
    }
    if (shape.chipRows.size() > shape.lines.size()) {
        problem = "it has more \"Chip\" than \"Line\" rows";
        return false;
    }
    return true;
}

bool CheckPresets(const Shape& shape, int colorCount, std::string& problem)
{
    // Without Chip rows every cell passes. With them, rows beyond the last Chip row give colour 0,
    // which fails only for a colorCount of 0.
    if (!shape.hasPresets) {
        return true;
    }
    for (int y = 0; y < shape.sizeY; ++y) {
        for (int x = 0; x < shape.sizeX; ++x) {
            if (y < static_cast<int>(shape.chipRows.size())) {
                int chip = shape.chipRows[y][x] - '0';
                if (chip > MAX_PRESET_DIGIT) {
                    // Reported through AssertionFailed, after which the check goes on with that
                    // digit.
                    AssertionFailed("Assertion failed", "chip <= 5", __FILE__, __LINE__);
                }
            }
            // Example: with 4 colours, the digit "5" gives colour 4 and fails.
            if (shape.Preset(x, y) >= colorCount) {
                problem = "a preset chip of row " + Int::ToString(y + 1) + " needs more than the " +
                          Int::ToString(colorCount) + " colours of the chip set";
                return false;
            }
        }
    }
    return true;
}

CellCode DecodeCell(char code)
{
    CellCode cell;
    // Trace: "F" is born and is read as "f", value 5, which gives paint 1 (silver) and 2 locks.
    if (code >= 'A' && code <= 'Z') {
        cell.born = true;
        code = static_cast<char>(code - 'A' + 'a');
    }
    if (code == '0') {
        cell.isCell = false;
    } else if (code >= 'a' && code <= 'i') {
        int value = code - 'a';
        cell.paint = value / 3;
        cell.locks = value % 3;
    } else {
        Assert(false);
    }
    return cell;
}

char EncodeCell(bool isCell, bool born, int paint, int locks)
{
    if (!isCell) {
        return '0';
    }
    char code = 'a';
    // Example: paint 2 and locks 1 give "a" + 7 = "h", or "H" when born; DecodeCell reads it back
    // the same.
    if (0 <= paint && paint <= 2 && 0 <= locks && locks <= 2) {
        code = static_cast<char>('a' + 3 * paint + locks);
    } else {
        Assert(false);
    }
    return born ? static_cast<char>(code - 'a' + 'A') : code;
}

int ChipKind(char chip)
{
    if (chip >= '0' && chip <= '9') {
        return chip - '0';
    }
    // CHIP_KINDS - 10 allows 8 letters, "A" .. "H". "A" is 65, so subtracting 55 gives 10 .. 17;
    // lower-case letters give -1.
    if (chip >= 'A' && chip < 'A' + CHIP_KINDS - 10) {
        return chip - 55;
    }
    return -1;
}

bool IsValidChipSet(const std::string& chips)
{
    if (chips.empty()) {
        return false;
    }
    for (char chip : chips) {
        if (ChipKind(chip) < 0) {
            return false;
        }
    }
    return true;
}

bool IsPlainName(const std::string& name)
{
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        // Only ASCII letters and digits count, and an empty name is not plain.
        bool isPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!isPlain) {
            return false;
        }
    }
    return true;
}

void TakeChipSets(const WeakPointer<XmlElement>& source, std::vector<std::string>& sets,
    const WeakPointer<XmlElement>& storeInto)
{
    WeakPointer<XmlElement> set = source->GetChildElement("set");
    while (set != NULL) {
        // The next sibling is taken before a possible Unlink, so removing the current set does not
        // end the walk.
        WeakPointer<XmlElement> next = set->GetNextElement();
        std::string chips = set->GetStringAttributeOr("chips", "");
        if (!IsValidChipSet(chips)) {
            ReportError("Chip set '" + chips + "': each character must name a chip kind, \"0\" .. \"9\" or \"A\" .. \"H\"");
            // When storeInto is given, an invalid set is only skipped and stays in source.
            if (storeInto == NULL) {
                set->Unlink();
            }
        } else {
            sets.push_back(chips);
            if (storeInto != NULL) {
                // A new XmlElement built from the set is appended to storeInto, and source keeps
                // the set itself.
                storeInto->AppendChild(HardPointer<XmlElement>(new XmlElement(set)));
            }
        }
        set = next;
    }
}

} // namespace LevelFile
