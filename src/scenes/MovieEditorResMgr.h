#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class XmlElement;

namespace Render {
class RectangleTexture;
}

// The text of a scene's "text" object: an element describing one or more
// lines with their fonts, heights and scales, laid out for a width.
//
//   <text font="F" text="line 1\nline 2" scale="1" height="1"/>   the only source, or
//   <formatedText font="F" text="cut to the width" scale=".." height=".."/>
//   <string font="F" scale=".." height="..">one line</string>      in any order
//
// The element's own "height" multiplies every line's height.
class MovieEditorTextResource : public Interface {
public:
    struct Line {
        std::string text;
        std::string fontName;
        int height = 0;
        float scale = 1.0f;
    };

    explicit MovieEditorTextResource(const WeakPointer<XmlElement>& element);

    // Lays the lines out for the width; fonts that are not loaded are
    // reported ("Шрифт не загружен: " + name) and the layout goes on.
    void Load(int maxWidth);
    // The lines of the text split at "\n", empty ones dropped.
    static std::vector<std::string> SplitLines(const std::string& text);

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    const std::vector<Line>& GetLines() const { return _lines; }

private:
    void AddSource(const std::string& fontName, float scale, float lineFactor, float heightFactor,
        const std::vector<std::string>& lines);

    HardPointer<XmlElement> _element;
    int _width;
    int _height;
    std::vector<Line> _lines;
};

// The registry of scene texts, one for the program: created at start-up,
// destroyed at exit. It is filled on first use from the texts of the
// player's language, "local/<locale>/scenes/texts.xml", or where the game has
// none for it from "scenes/texts.xml": a "sceneTexts" element holding one
// element per text with its "id".
class MovieEditorResMgr {
public:
    static void Create();
    static void Destroy();
    static bool Exists();

    // The text of the id; a missing one is reported ("_texts.count(textId) >
    // 0") and answers none.
    static WeakPointer<MovieEditorTextResource> GetText(const std::string& textId);
    // Replaces the texts by those of the file (tests, tools); false when the
    // file has no "sceneTexts" root.
    static bool LoadTexts(const std::string& fileName);

private:
    MovieEditorResMgr() = default;
    WeakPointer<MovieEditorTextResource> FindText(const std::string& textId) const;
    static MovieEditorResMgr* _instance;

    bool _loaded = false;
    std::map<std::string, HardPointer<MovieEditorTextResource>> _texts;
};

// Renders a scene text into a new texture.
namespace MovieTextRendering {
// Lays the resource out for the width and draws its lines, top line first,
// into a texture of (width + 10) x height on a transparent background: from
// x 5 (align 0), centred on width / 2 + 5 (align 2) or ending at width + 5
// (align 1). None when the text has no lines.
std::unique_ptr<Render::RectangleTexture> RenderText(MovieEditorTextResource& resource, int width, int align);
} // namespace MovieTextRendering
