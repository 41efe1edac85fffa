#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class Text;
class XmlElement;

// The one place where the game's named assets live, found by id (exact,
// case-sensitive). So far it holds what the template library asks of it: the
// string table, the text resources (blocks of lines, each with its own font,
// scale, height and colour) and the cache of elements the library builds from
// them. The text tables fill the strings and texts.
class ResourceManager {
public:
    // Whether the string table holds the id.
    static bool HasString(const std::string& id);
    // The localised string of the id. A missing id is reported as "String
    // resource '" + id + "' not found"; given an error flag, the flag is set
    // to -1 instead, without a report. Either way the answer is empty.
    static std::string GetString(const std::string& id, int* errorFlag = nullptr);
    // Puts a string into the table (the text-table loader checks ids first).
    static void AddString(const std::string& id, const std::string& text);

    // The text resource of the id, or null.
    static const Text* FindTextResource(const std::string& id);
    // A text resource as the template library uses it: a "div" element with
    // "fontName" and "heightScale" of the first line and one "line" child per
    // line of text. Null when the id names no text resource.
    static HardPointer<XmlElement> CreateTextDivElement(const std::string& id);

    // The element stored under the id, or null.
    static WeakPointer<XmlElement> FindElementResource(const std::string& id);
    // Keeps the element under the id until ReleaseAll; an id is stored once.
    static void StoreElementResource(const std::string& id, const HardPointer<XmlElement>& element);

    // Empties every table, at shutdown.
    static void ReleaseAll();
};
