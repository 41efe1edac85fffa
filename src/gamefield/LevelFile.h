#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>
#include <vector>

class XmlDocumentRead;
class XmlElement;

// The level file "QvLevels.xml": its root's children are the levels, in
// play order, each with an "id", a "time" and its board as "Line" rows
// (one character per cell) and optional "Chip" rows of preset colours. The
// field reads it, and the level editor writes it back.
namespace LevelFile {

extern const char* const FILE_NAME;
// The caption of the message boxes about the file.
extern const char* const ERROR_CAPTION;
// A name no level has: the field holds no level yet.
extern const char* const NO_LEVEL_NAME;

const int MAX_COLUMNS = 17;
const int MAX_ROWS = 13;
const int CHIP_KINDS = 18;
// Preset digits "1" .. "5" give the colours 0 .. 4.
const int MAX_PRESET_DIGIT = 5;
// The time of a new level, in seconds, and of a level whose "time" is no
// number of seconds.
const int DEFAULT_TIME = 45;

// The file as the crash-safe reader reads it, or null after its report.
HardPointer<XmlDocumentRead> Read();
// Saves a copy of the document crash-safely.
bool Write(const HardPointer<XmlDocumentRead>& document);
// The level of that id, or for an empty name the first level (whose id the
// name then receives); position counts the levels from 1. Null when there
// is none.
WeakPointer<XmlElement> Find(const HardPointer<XmlDocumentRead>& document, std::string& name, int& position);
// The ids in file order; with checkNames a child not named "Level" is
// reported (and listed all the same).
std::vector<std::string> ListIds(const HardPointer<XmlDocumentRead>& document, bool checkNames);

// The level's "time": a whole number of seconds above 0. Any other value
// (missing, negative, 0, not a number, beyond the int range) is reported
// with the file and the level's id, and DEFAULT_TIME stands for it.
int ReadTime(const WeakPointer<XmlElement>& level);

// The rows of one level, checked to fit the board.
struct Shape {
    int sizeX = 0;
    int sizeY = 0;
    std::vector<std::string> lines;
    bool hasPresets = false;
    std::vector<std::string> chipRows;

    // The preset colour of a cell: -1 none; rows beyond the last "Chip"
    // row take colour 0.
    int Preset(int x, int y) const;
};
// False with the problem when the rows do not make a board: no "Line", a
// board over 17 x 13, rows of unequal length, more "Chip" than "Line" rows.
bool ReadShape(const WeakPointer<XmlElement>& level, Shape& shape, std::string& problem);
// False with the problem when a preset colour is not below colorCount;
// digits above "5" are reported as the file's fault and still used.
bool CheckPresets(const Shape& shape, int colorCount, std::string& problem);

// One "Line" character: "0" no cell, else "a" + 3 x paint + locks, upper
// case for a born cell. Any other character is reported and read as a
// plain cell (born when it is upper case).
struct CellCode {
    bool isCell = true;
    bool born = false;
    int locks = 0;
    int paint = 0;
};
CellCode DecodeCell(char code);
// The character of a cell; a paint or lock outside 0 .. 2 is reported and
// written as a plain cell.
char EncodeCell(bool isCell, bool born, int paint, int locks);

// A chip-set character's kind ("0" .. "9" are 0 .. 9, "A" .. "H" 10 .. 17),
// or -1.
int ChipKind(char chip);
// A chip set: at least one character, each a chip kind.
bool IsValidChipSet(const std::string& chips);
// Letters, digits, "_" and "-" only: safe as part of a file name.
bool IsPlainName(const std::string& name);
// Appends the "chips" of the first child "set" of source and of every
// element after it to sets, with a copy of each element in storeInto when
// that is given. Invalid sets are reported and skipped; in a stored bag
// (storeInto null) they are removed.
void TakeChipSets(const WeakPointer<XmlElement>& source, std::vector<std::string>& sets,
    const WeakPointer<XmlElement>& storeInto);

// The text of an element, "" for one without children.
std::string TextOf(const WeakPointer<XmlElement>& element);

} // namespace LevelFile
