// The layout of the tank screen and of the main screen in the game's own
// data (tools/datagen): the screen rectangles of every button, bar, label,
// text, equipment piece and scenery piece, read from the UI files, the sizes
// of their pictures and the widths of their texts in English and Russian.
// Nothing a player must see or click lies in another's rectangle, but for
// the few pairs meant so. Every text the screens draw has its letters in
// its font.
#include "render/ImageBuffer.h"
#include "xml/XmlDocumentRead.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string DATA = GAME_DATA_FOLDER;
// The main screen's texts without a font of their own are in this one.
const std::string MAIN_FONT = "White_14";
// The title's glint reaches this far past each end of the title.
const int TITLE_MARGIN = 20;
// How far the cup display moves its children (its label) to the left while
// it shows a cup.
const int CUP_SHIFT = 42;
const unsigned NO_BREAK_SPACE = 0xA0;
// A button's caption keeps this far off each end of its plate: clear of the
// capsule's rounded ends and their outline.
const int CAPTION_MARGIN = 8;
// An offer of the tanks row keeps this far off each side of its slot, so
// that two offers side by side stand twice as far apart.
const int OFFER_MARGIN = 12;

// What a piece is to the player: the water's light and shade may lie under
// equipment and scenery (they are drawn over the wall, under everything
// standing in the water), never under a button, a bar or a label. A hint
// shown while a plant is carried may cover the equipment and scenery for
// that moment, never a button, a bar, a label or another hint.
enum class Kind { FRONT, PIECE, LIGHT, HINT };

struct Piece {
    std::string name;
    Kind kind;
    int x, y, width, height;
};

bool Overlap(const Piece& a, const Piece& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The pairs that lie one over the other on purpose.
const std::set<std::pair<std::string, std::string>> INTENDED = {
    // The anchor swings round its pivot in the corner its picture is drawn
    // from; its ring shows above the button and its flukes below.
    {"MenuTanks", "MovingThing"},
    // The feeder hangs from the top edge on its rope, which runs behind the
    // Back button and the fish bar.
    {"MenuBack", "feederComfort rope"},
    {"FishIndicator", "feederComfort rope"},
    {"BarFish", "feederComfort rope"},
    // While a plant is carried the basket slides in over the Shop button,
    // which a held mouse button cannot press.
    {"MenuShop", "basket"},
    // The light columns fall through the water behind the main screen's
    // panel.
    {"panel", "ContrajurControl"},
    // Without a cup the cup display's label stands where its picture would;
    // it stands in one of its two places at a time.
    {"cup", "CupLabel without a cup"},
    {"CupLabel", "CupLabel without a cup"},
};

bool Intended(const Piece& a, const Piece& b)
{
    if ((a.kind == Kind::LIGHT && b.kind != Kind::FRONT) || (b.kind == Kind::LIGHT && a.kind != Kind::FRONT)) {
        return true;
    }
    const auto hintOver = [](const Piece& hint, const Piece& other) {
        return hint.kind == Kind::HINT && (other.kind == Kind::PIECE || other.kind == Kind::LIGHT);
    };
    if (hintOver(a, b) || hintOver(b, a)) {
        return true;
    }
    return INTENDED.count({a.name, b.name}) + INTENDED.count({b.name, a.name}) > 0;
}

using Element = WeakPointer<XmlElement>;

// Whether a text holds a letter of some language (ASCII letters, and every
// character beyond ASCII: no other signs are written).
bool HasLetters(const std::string& text)
{
    return std::any_of(text.begin(), text.end(),
        [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80; });
}

std::vector<Element> Children(const Element& parent)
{
    std::vector<Element> children;
    for (Element child = parent ? parent->FindFirstChildElement() : Element(); child;
         child = child->FindNextElement()) {
        children.push_back(child);
    }
    return children;
}

Element Child(const Element& parent, const std::string& name)
{
    for (const Element& child : Children(parent)) {
        if (child->RefName() == name) {
            return child;
        }
    }
    return Element();
}

// Every element of the tree in document order.
void Walk(const Element& element, std::vector<Element>& all)
{
    all.push_back(element);
    for (const Element& child : Children(element)) {
        Walk(child, all);
    }
}

class ScreenLayoutDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file : {"resources.xml", "tank_resources.xml", "cups_resources.xml",
                 "shop_screen_resources.xml", "field_resources.xml", "choosetank_resources.xml"}) {
            std::vector<Element> all;
            Walk(Root(file), all);
            for (const Element& e : all) {
                if (e->RefName() == "texture" && e->HasAttribute("id") && e->HasAttribute("path")) {
                    _paths[e->GetAttributeValue("id")] = e->GetAttributeValue("path");
                } else if (e->RefName() == "texture" && e->GetAttributeValue("kind") == "partial") {
                    _parts[e->GetAttributeValue("id")] = {e->GetIntAttribute("width"), e->GetIntAttribute("height")};
                }
            }
        }
    }

    Element Root(const std::string& file)
    {
        _documents.push_back(XmlDocumentRead::Open(DATA + file));
        EXPECT_NE(_documents.back(), nullptr) << file;
        return _documents.back() ? _documents.back()->GetRoot() : Element();
    }

    std::pair<int, int> Size(const std::string& textureId)
    {
        if (_parts.count(textureId)) {
            return _parts.at(textureId);
        }
        ImageBuffer picture;
        const auto path = _paths.find(textureId);
        EXPECT_TRUE(path != _paths.end() && picture.Load(DATA + path->second)) << textureId;
        return {picture.width, picture.height};
    }

    void Add(const std::string& name, Kind kind, int x, int y, const std::string& textureId)
    {
        const auto [width, height] = Size(textureId);
        _pieces.push_back({name, kind, x, y, width, height});
    }

    // The texts of a text id in each language of the text table (its "en"
    // and "ru" columns, a cell's column moved on by "ss:Index"), read as the
    // game reads it: by TinyXML, blanks and line breaks kept.
    std::vector<std::string> Texts(const std::string& id)
    {
        if (_texts.empty()) {
            const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
            TiXmlBase::SetCondenseWhiteSpace(false);
            TiXmlDocument table(DATA + "text/texts.xml");
            EXPECT_TRUE(table.LoadFile(TIXML_ENCODING_UTF8)) << table.ErrorDesc();
            TiXmlBase::SetCondenseWhiteSpace(condensed);
            const TiXmlElement* rows = TiXmlHandle(&table).FirstChildElement("Workbook").FirstChildElement("Worksheet")
                .FirstChildElement("Table").Element();
            for (const TiXmlElement* row = rows ? rows->FirstChildElement("Row") : nullptr; row;
                 row = row->NextSiblingElement("Row")) {
                std::map<int, std::string> cells;
                int column = 0;
                for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell;
                     cell = cell->NextSiblingElement("Cell")) {
                    const char* index = cell->Attribute("ss:Index");
                    column = index ? std::atoi(index) : column + 1;
                    const TiXmlElement* data = cell->FirstChildElement("Data");
                    cells[column] = data && data->GetText() ? data->GetText() : "";
                }
                _texts[cells[1]] = {cells[3], cells[4]};
            }
        }
        const auto found = _texts.find(id);
        EXPECT_TRUE(found != _texts.end()) << id;
        return found != _texts.end() ? found->second : std::vector<std::string>();
    }

    struct Font {
        int height = 0;
        int tracking = 0;
        int space = 0;
        std::map<unsigned, int> advances;
    };

    // A font's line height and advances, from its metrics file and its entry
    // in the resources.
    const Font& FontOf(const std::string& name)
    {
        Font& font = _fonts[name];
        if (font.height > 0) {
            return font;
        }
        std::vector<Element> all;
        Walk(Root("resources.xml"), all);
        for (const Element& e : all) {
            if (e->RefName() == "font" && e->GetAttributeValue("name") == name) {
                font.tracking = e->GetIntAttributeOr("track", 0);
                font.space = e->GetIntAttributeOr("spaceSize", 0);
            }
        }
        std::ifstream metrics(DATA + "fonts/" + name + ".txt");
        EXPECT_TRUE(metrics.good()) << name;
        for (std::string line; std::getline(metrics, line);) {
            unsigned code = 0;
            int a = 0, b = 0, c = 0;
            if (std::sscanf(line.c_str(), "char = %u; A = %d; B = %d; C = %d;", &code, &a, &b, &c) == 4) {
                font.advances[code] = a + b + c;
            } else {
                std::sscanf(line.c_str(), "height = %d", &font.height);
            }
        }
        return font;
    }

    // The character codes of a UTF-8 text.
    static std::vector<unsigned> Codes(const std::string& text)
    {
        std::vector<unsigned> codes;
        for (std::size_t i = 0; i < text.size();) {
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            unsigned code = length == 1 ? lead : lead & (0x3F >> (length - 1));
            for (int k = 1; k < length && i + k < text.size(); ++k) {
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            codes.push_back(code);
            i += static_cast<std::size_t>(length);
        }
        return codes;
    }

    // The width of a line of text in the font: its glyphs' advances, the
    // tracking after each; a blank or a no-break space takes the font's
    // space.
    int Width(const std::string& fontName, const std::string& text)
    {
        const Font& font = FontOf(fontName);
        int width = 0;
        for (const unsigned code : Codes(text)) {
            const auto advance = font.advances.find(code);
            const bool blank = code == ' ' || code == NO_BREAK_SPACE;
            width += (blank ? font.space : advance != font.advances.end() ? advance->second : 0) + font.tracking;
        }
        return width;
    }

    // The widest of a text id's texts, line by line, in the font.
    int WidestText(const std::string& fontName, const std::string& id)
    {
        int widest = 0;
        for (const std::string& text : Texts(id)) {
            std::size_t start = 0;
            for (std::size_t end = text.find('\n'); start != std::string::npos;
                 start = end == std::string::npos ? end : end + 1, end = text.find('\n', start)) {
                widest = std::max(widest, Width(fontName, text.substr(start, end - start)));
            }
        }
        return widest;
    }

    // A line of text in its font, "align" (left, center or right of x) and
    // "valign" middle (centred on y) or the line hanging below y.
    Piece Line(const std::string& name, Kind kind, int x, int y, const std::string& font, int width,
        const std::string& align, bool middle)
    {
        const int height = FontOf(font).height;
        const int left = align == "left" ? x : align == "right" ? x - width : x - width / 2;
        return {name, kind, left, middle ? y - height / 2 : y - height, width, height};
    }

    void AddLine(const std::string& name, Kind kind, int x, int y, const std::string& font, int width,
        const std::string& align, bool middle)
    {
        _pieces.push_back(Line(name, kind, x, y, font, width, align, middle));
    }

    void AddStaticText(const Element& text, Kind kind, int dx, int dy) { _pieces.push_back(StaticText(text, kind, dx, dy)); }

    // A static text of one div and one text id (the div's own or its
    // line's, or the one given for a template's placeholder). The div's
    // "fontScale" scales its lines' widths; their height stays the font's.
    Piece StaticText(const Element& text, Kind kind, int dx, int dy, const std::string& shown = "")
    {
        const Element div = Child(text, "div");
        const Element line = Child(div, "line");
        const bool ownBlock = div->HasAttribute("resourceName");
        const std::string id = !shown.empty() ? shown
                               : ownBlock     ? div->GetAttributeValue("resourceName")
                                              : line->GetAttributeValue("resourceName");
        const std::string font = div->GetAttributeValue("fontName");
        const Element at = Child(text, "position");
        const int width = static_cast<int>(div->GetFloatAttributeOr("fontScale", 1.0f) * WidestText(font, id));
        Piece block = Line(id, kind, X(at) + dx, Y(at) + dy, font, width,
            div->HasAttribute("align") ? div->GetAttributeValue("align") : "center", false);
        // The lines of a text of several stack downwards from the block's
        // top. The control's "valign" centres the whole block on its place;
        // a div's "valign" middle lifts the block by half its height, and a
        // div that names the text itself holds the text's own block, which
        // the inherited "valign" lifts once more.
        const int height = LineCount(id) * FontOf(font).height;
        const std::string valign = div->GetAttributeValue("valign");
        const int lift = valign == "middle" ? height - height / 2 : valign == "top" ? height : 0;
        const int top = Y(at) + dy + (text->GetAttributeValue("valign") == "true" ? height / 2 : 0) +
                        lift * (ownBlock ? 2 : 1);
        block.height = height;
        block.y = top - height;
        return block;
    }

    // The most lines a text id has in any language.
    int LineCount(const std::string& id)
    {
        int most = 0;
        for (const std::string& text : Texts(id)) {
            most = std::max(most, 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')));
        }
        return most;
    }

    static void ExpectInside(const Piece& outer, const Piece& inner)
    {
        EXPECT_TRUE(outer.x <= inner.x && inner.x + inner.width <= outer.x + outer.width && outer.y <= inner.y &&
                    inner.y + inner.height <= outer.y + outer.height)
            << inner.name << " runs off " << outer.name;
    }

    // The clear middle of a frame's picture at its place: the picture less
    // its opaque rim, measured along its middle row and column.
    Piece ClearMiddle(const std::string& name, int x, int y, const std::string& textureId)
    {
        ImageBuffer picture;
        const auto path = _paths.find(textureId);
        EXPECT_TRUE(path != _paths.end() && picture.Load(DATA + path->second)) << textureId;
        const auto alpha = [&picture](int px, int py) {
            return SharedPixelBuffer[(static_cast<std::size_t>(py) * picture.width + px) * 4 + 3];
        };
        int side = 0;
        while (side < picture.width / 2 && alpha(side, picture.height / 2) > 0) {
            ++side;
        }
        int rim = 0;
        while (rim < picture.height / 2 && alpha(picture.width / 2, rim) > 0) {
            ++rim;
        }
        return {name, Kind::FRONT, x + side, y + rim, picture.width - 2 * side, picture.height - 2 * rim};
    }

    // A panel at its place less its rim: the clear margin round the panel,
    // if any, and the outline round its face, measured along its middle row
    // and column as the run of pixels of the outline's outermost pixel's
    // colour.
    Piece InsideRim(const std::string& name, int x, int y, const std::string& textureId)
    {
        ImageBuffer picture;
        const auto path = _paths.find(textureId);
        EXPECT_TRUE(path != _paths.end() && picture.Load(DATA + path->second)) << textureId;
        const auto pixel = [&picture](int px, int py) {
            return SharedPixelBuffer + (static_cast<std::size_t>(py) * picture.width + px) * 4;
        };
        const auto run = [](int length, const auto& at) {
            int n = 0;
            while (n < length / 2 && at(n)[3] == 0) {
                ++n;
            }
            const int outline = n;
            while (n < length / 2 && std::equal(at(outline), at(outline) + 4, at(n),
                                         [](unsigned char a, unsigned char b) { return std::abs(a - b) <= 24; })) {
                ++n;
            }
            return n;
        };
        const int side = run(picture.width, [&](int i) { return pixel(i, picture.height / 2); });
        const int rim = run(picture.height, [&](int i) { return pixel(picture.width / 2, i); });
        return {name, Kind::FRONT, x + side, y + rim, picture.width - 2 * side, picture.height - 2 * rim};
    }

    // A hint's text lies on its plate: the plate stands for both.
    void AddHint(const Piece& plate, const Piece& text)
    {
        ExpectInside(plate, text);
        if (!Has(plate.name)) {
            _pieces.push_back(plate);
        }
    }

    Piece Picture(const std::string& name, Kind kind, int x, int y, const std::string& textureId)
    {
        const auto [width, height] = Size(textureId);
        return {name, kind, x, y, width, height};
    }

    static int X(const Element& e) { return e ? e->GetIntAttributeOr("x", 0) : 0; }
    static int Y(const Element& e) { return e ? e->GetIntAttributeOr("y", 0) : 0; }

    // A text button: its caption's text id, its picture at its position
    // (moved by the offset of a wrapper).
    void AddButton(const Element& button, int dx = 0, int dy = 0)
    {
        const Element position = Child(button, "position");
        const Element caption = Child(Child(button, "div"), "line");
        Add(caption ? caption->GetAttributeValue("resourceName") : "button", Kind::FRONT, X(position) + dx,
            Y(position) + dy, Child(button, "textures")->GetAttributeValue("normalId"));
    }

    // The tank screen of a tank of the kind (1, 2 or 3): its cup's pictures,
    // its equipment and its scenery are the kind's.
    void ReadTankScreen(int tankKind)
    {
        for (const Element& child : Children(Child(Child(Root("ui/tank.xml"), "FixedChildrenListControl"),
                 "children"))) {
            const std::string& name = child->RefName();
            const Element position = Child(child, "position");
            if (name == "MessageButtonTextControl") {
                AddButton(child);
            } else if (name == "ProgressBarControl") {
                Add(Child(child, "messageReceiver")->GetAttributeValue("name"), Kind::FRONT, X(position),
                    Y(position), Child(child, "textures")->GetAttributeValue("backgroundId"));
            } else if (name == "TankNameControl") {
                // Centred on its position: the room of a name as long as the
                // longest default name, "Coral tank", in its 17-unit font.
                _pieces.push_back({"tank name", Kind::FRONT, X(position) - 60, Y(position), 120, 20});
            } else if (name == "ContextHelpServerControl") {
                AddCup(Child(Child(child, "children"), "CupRenderControl"), tankKind);
            } else if (name == "StaticTextControl") {
                AddStaticText(child, Kind::FRONT, 0, 0);
            }
        }
        ReadCarriedPlant();
        const std::string templates = std::to_string(tankKind) + " ";
        for (const Element& tmpl : Children(Root("ui/tank_templates.xml"))) {
            const std::string name = tmpl->GetAttributeValue("templateName");
            if (name == templates + "Comforts") {
                for (const Element& comfort : Children(Child(tmpl, "comforts"))) {
                    AddEquipment(comfort);
                }
            } else if (name == templates + "Background") {
                std::vector<Element> all;
                Walk(Child(tmpl, "background"), all);
                for (const Element& e : all) {
                    AddScenery(e);
                }
            }
        }
    }

    // The cup display: the kind's gold picture (the largest) and its label,
    // which steps aside by CUP_SHIFT while a cup shows and stands in the
    // picture's place while none does.
    void AddCup(const Element& cup, int tankKind)
    {
        const Element at = Child(cup, "position");
        Add("cup", Kind::FRONT, X(at), Y(at),
            Child(Child(cup, "tank_" + std::to_string(tankKind)), "third")->GetAttributeValue("textureId"));
        const Element label = Child(Child(cup, "children"), "StaticTextControl");
        AddStaticText(label, Kind::FRONT, X(at) - CUP_SHIFT, Y(at));
        Piece alone = StaticText(label, Kind::FRONT, X(at), Y(at));
        alone.name += " without a cup";
        _pieces.push_back(alone);
    }

    // What comes in while a plant is carried: the basket (its back and its
    // closed lid's frame), its help (the longer of its two, a plate and a
    // line) and the hint where the plant may go.
    void ReadCarriedPlant()
    {
        std::vector<Element> all;
        Walk(Root("ui/shop_screen_templates.xml"), all);
        for (const Element& e : all) {
            if (e->RefName() == "BasketControl") {
                const Element at = Child(e, "position");
                Add("basket", Kind::HINT, X(at), Y(at), Child(e, "textures")->GetAttributeValue("backId"));
                AddBasketHelp(X(at), Y(at));
            } else if (e->RefName() == "InOutMovingControl" &&
                       Child(e, "messageReceiver")->GetAttributeValue("name") == "Mouse help mover") {
                const Element text = Child(Child(e, "children"), "StaticTextControl");
                const Element plate = Child(Child(e, "children"), "StaticTextureControl");
                const Element at = Child(plate, "position");
                AddHint(Picture("mouse help", Kind::HINT, X(at), Y(at),
                            Child(plate, "texture")->GetAttributeValue("textureId")),
                    StaticText(text, Kind::HINT, 0, 0));
            }
        }
    }

    // The basket's two helps take turns in one place.
    void AddBasketHelp(int x, int y)
    {
        for (const Element& tmpl : Children(Root("ui/cups_templates.xml"))) {
            const Element help = Child(tmpl, "FixedChildrenListControl");
            const int left = x + X(Child(help, "position"));
            const int bottom = y + Y(Child(help, "position"));
            const Element plate = Child(Child(help, "children"), "StaticTextureControl");
            AddHint(Picture("basket help", Kind::HINT, left + X(Child(plate, "position")),
                        bottom + Y(Child(plate, "position")), Child(plate, "texture")->GetAttributeValue("textureId")),
                StaticText(Child(Child(help, "children"), "StaticTextControl"), Kind::HINT, left, bottom));
        }
    }

    // One rectangle round the pictures of a comfort; the feeder's rope is a
    // piece of its own, from the box's top to the top edge.
    void AddEquipment(const Element& comfort)
    {
        std::vector<Piece> pictures;
        const Element feederPosition = Child(comfort, "position");
        for (const Element& e : Children(Child(comfort, "textures"))) {
            if (e->HasAttribute("textureId") && e->HasAttribute("x")) {
                const auto [w, h] = Size(e->GetAttributeValue("textureId"));
                pictures.push_back({"", Kind::PIECE, X(e), Y(e), w, h});
            }
        }
        const Element textures = Child(comfort, "textures");
        const Element texture = Child(comfort, "texture");
        if (textures && textures->HasAttribute("face")) {
            const auto [w, h] = Size(textures->GetAttributeValue("face"));
            pictures.push_back({"", Kind::PIECE, X(textures), Y(textures), w, h});
        } else if (texture && texture->HasAttribute("backId")) {
            const auto [w, h] = Size(texture->GetAttributeValue("backId"));
            pictures.push_back({"", Kind::PIECE, X(texture), Y(texture), w, h});
        } else if (textures && feederPosition) {
            const auto [w, h] = Size(textures->GetAttributeValue("backId"));
            pictures.push_back({"", Kind::PIECE, X(feederPosition), Y(feederPosition), w, h});
            const int top = Y(feederPosition) + h;
            _pieces.push_back({comfort->RefName() + " rope", Kind::PIECE, X(feederPosition), top,
                Size(textures->GetAttributeValue("ropeId")).first, 600 - top});
        }
        if (pictures.empty()) {
            return; // the sunlight: rays over the whole water
        }
        Piece all = pictures.front();
        int right = all.x + all.width;
        int top = all.y + all.height;
        for (const Piece& p : pictures) {
            all.x = std::min(all.x, p.x);
            all.y = std::min(all.y, p.y);
            right = std::max(right, p.x + p.width);
            top = std::max(top, p.y + p.height);
        }
        _pieces.push_back({comfort->RefName(), Kind::PIECE, all.x, all.y, right - all.x, top - all.y});
    }

    // A scenery piece at its place, or over the area it is drawn in.
    void AddScenery(const Element& e)
    {
        static const std::set<std::string> lights = {"contrajur", "DustInLight", "UnderWaterLight", "SnowLight",
            "WalkingShadow", "shadow"};
        const std::string& name = e->RefName();
        const Kind kind = lights.count(name) ? Kind::LIGHT : Kind::PIECE;
        if (name == "sprite") {
            return; // the wall and the water's light band, behind everything
        }
        if (name == "DustInLight") {
            const int x = e->GetIntAttribute("minX");
            const int y = e->GetIntAttribute("minY");
            _pieces.push_back({name, kind, x, y, e->GetIntAttribute("maxX") - x, e->GetIntAttribute("maxY") - y});
        } else if (name == "SnowLight" || name == "WalkingShadow") {
            std::vector<Element> all;
            Walk(e, all);
            int left = 800, bottom = 600, right = 0, top = 0;
            for (const Element& point : all) {
                if (point->RefName() == "point") {
                    left = std::min(left, X(point));
                    right = std::max(right, X(point));
                    bottom = std::min(bottom, Y(point));
                    top = std::max(top, Y(point));
                }
            }
            // The walker's picture travels with its middle on the line.
            const auto [w, h] = name == "WalkingShadow" ? Size(e->GetAttributeValue("texture")) : std::make_pair(0, 0);
            _pieces.push_back({name, kind, left - w / 2, bottom - h / 2, right - left + w, top - bottom + h});
        } else if (name == "ChristmasMeshLamps") {
            // The wire's picture hangs up from its place; the lamp at its
            // lower end is drawn "ty" further (below, ty being negative).
            const auto [wireWidth, wireHeight] = Size(e->GetAttributeValue("meshId"));
            const auto [lampWidth, lampHeight] = Size(e->GetAttributeValue("textureId"));
            const int bottom = Y(e) + std::min(0, e->GetIntAttributeOr("ty", 0)) - lampHeight / 2;
            _pieces.push_back({name, kind, X(e) - lampWidth / 2, bottom, std::max(wireWidth, lampWidth),
                Y(e) + wireHeight - bottom});
        } else if (name == "MovingThing") {
            Add(name, kind, 0, 0, e->GetAttributeValue("textureId"));
        } else if (e->HasAttribute("textureId") && e->HasAttribute("x")) {
            Add(name, kind, X(e), Y(e), e->GetAttributeValue("textureId"));
        }
    }

    void ReadMainScreen()
    {
        const Element screen = Root("ui/mainscreen.xml");
        for (const Element& child : Children(Child(Child(screen, "ContextHelpServerControl"), "children"))) {
            if (child->RefName() == "MessageButtonTextControl") {
                AddButton(child);
            } else if (child->RefName() == "ContextHelpClientControl" ||
                       child->RefName() == "VariableContextHelpControl") {
                const Element at = Child(child, "position");
                for (const Element& inner : Children(Child(child, "controlToMonitor"))) {
                    if (inner->RefName() == "MessageButtonTextControl") {
                        AddButton(inner, X(at), Y(at));
                    }
                }
            }
        }
        std::vector<Element> all;
        Walk(screen, all);
        for (const Element& e : all) {
            if (e->RefName() == "BorderControl") {
                const Element at = Child(e, "position");
                _pieces.push_back({"panel", Kind::FRONT, X(at), Y(at), e->GetIntAttribute("width"),
                    e->GetIntAttribute("height")});
            } else if (e->RefName() == "ButtonWithEffectControl") {
                ExpectCaptionOnFace(e);
            }
        }
        for (const Element& tmpl : Children(Root("ui/menu_templates.xml"))) {
            const Element frame = Child(tmpl, "TextureFrameControl");
            if (frame) {
                // The frame clips its text, and its rim covers the text's
                // edges: the text lies in the frame's clear middle.
                const std::string name = tmpl->GetAttributeValue("templateName");
                const Element at = Child(frame, "position");
                const std::string texture = Child(frame, "texture")->GetAttributeValue("textureId");
                Add(name, Kind::FRONT, X(at), Y(at), texture);
                ExpectInside(ClearMiddle(name, X(at), Y(at), texture),
                    StaticText(Child(Child(frame, "children"), "StaticTextControl"), Kind::FRONT, X(at), Y(at)));
            }
        }
        for (const Element& child : Children(Child(Child(screen, "ContextHelpServerControl"), "children"))) {
            ReadMainScreenPiece(child);
        }
    }

    // The main screen's texts, its title and its scenery.
    void ReadMainScreenPiece(const Element& e)
    {
        static const std::map<std::string, Kind> scenery = {{"LampsControl", Kind::LIGHT},
            {"GirlandsControl", Kind::PIECE}, {"PumkinEyesControl", Kind::PIECE},
            {"WaterPlantNewControl", Kind::PIECE}, {"TentenakiControl", Kind::PIECE},
            {"ContrajurControl", Kind::LIGHT}};
        const std::string& name = e->RefName();
        const Element at = Child(e, "position");
        if (scenery.count(name)) {
            Add(name, scenery.at(name), X(at), Y(at), Child(e, "texture")->GetAttributeValue("textureId"));
        } else if (name == "BlicControl") {
            // The glint sweeps the title, which the background holds, and
            // reaches its margin past each end.
            const auto [width, height] = Size(Child(e, "texture")->GetAttributeValue("textureId"));
            _pieces.push_back({"title", Kind::FRONT, X(at) + TITLE_MARGIN, Y(at), width - 2 * TITLE_MARGIN, height});
        } else if (name == "RotationExtControl") {
            Add("sand dollar", Kind::PIECE, X(at), Y(at),
                Child(Child(Child(e, "children"), "BlinkingTextureControl"), "texture")->GetAttributeValue("textureId"));
        } else if (name == "DynamicTextControl") {
            // Drawn a line and a half of its font below its place.
            const Element div = Child(e, "div");
            const std::string font = div->GetAttributeValue("fontName");
            const std::string id = Child(div, "line")->GetAttributeValue("resourceName");
            const int y = Y(at) - (3 * FontOf(font).height + 1) / 2;
            AddLine(id, Kind::FRONT, X(at), y, font, WidestText(font, id), "center", true);
        } else if (name == "VariableTextChangeControl") {
            for (const Element& state : Children(Child(e, "states"))) {
                const std::string id = state->GetAttributeValue("resourceName");
                AddLine(id, Kind::FRONT, X(at), Y(at), MAIN_FONT, WidestText(MAIN_FONT, id), "center", true);
            }
        } else if (name == "StaticTextControl" && at) {
            AddBlock(e);
        } else if (name == "MoneyControl") {
            const std::string font = Child(e, "options")->GetAttributeValue("font");
            AddLine("money", Kind::FRONT, X(at), Y(at), font, Width(font, "$99999"), "center", true);
        } else if (name == "StretchPanelControl") {
            AddStretchPanel(e);
        } else if (name == "IfMoneyControl") {
            for (const char* note : {"MoneyEnough", "MoneyShort"}) {
                AddLine(note, Kind::FRONT, X(at), Y(at), MAIN_FONT, WidestText(MAIN_FONT, note), "center", false);
            }
        } else if (name == "StaticTextureControl" && Child(e, "texture")->GetAttributeValue("textureId") == "coin") {
            Add("coin", Kind::FRONT, X(at), Y(at), "coin");
        }
    }

    // A button face's caption, a text of the table in the button's font, its
    // block centred on the text's place, lies on the face in every language;
    // a sign of its own (no letters) is no word to translate.
    void ExpectCaptionOnFace(const Element& button)
    {
        const Element text = Child(button, "text");
        if (!text || (!text->HasAttribute("resourceName") && !HasLetters(text->GetAttributeValue("value")))) {
            return;
        }
        const std::string id = text->GetAttributeValue("resourceName");
        ASSERT_FALSE(id.empty()) << "a caption of its own: " << text->GetAttributeValue("value");
        const std::string font = text->GetAttributeValue("font");
        const int width = WidestText(font, id);
        const int height = LineCount(id) * FontOf(font).height;
        ExpectInside(Picture("face", Kind::FRONT, 0, 0, Child(button, "textures")->GetAttributeValue("normalId")),
            {id, Kind::FRONT, X(text) - width / 2, Y(text) - height / 2, width, height});
    }

    // The panel of the caption and the money widens to the left by what its
    // caption (in the wider language) and the money ("$99999") lack of
    // their columns' room, its right edge kept; it stays on the screen.
    void AddStretchPanel(const Element& e)
    {
        const Element at = Child(e, "position");
        const Element caption = Child(e, "text");
        const Element money = Child(e, "invisibleText");
        const std::string moneyFont = Child(money, "options")->GetAttributeValue("font");
        const int widened =
            std::max(0, WidestText(caption->GetAttributeValue("font"), caption->GetAttributeValue("id")) -
                            caption->GetIntAttribute("width")) +
            std::max(0, Width(moneyFont, "$99999") - money->GetIntAttribute("width"));
        const auto [width, height] = Size(Child(e, "texture")->GetAttributeValue("textureId"));
        const Piece panel{"stretch panel", Kind::FRONT, X(at) - widened, Y(at), width + widened, height};
        ExpectInside(Piece{"the screen", Kind::FRONT, 0, 0, 800, 600}, panel);
        _pieces.push_back(panel);
    }

    // A block of divs hanging below its place, each a text id (the div's own,
    // its line's, or the text resource of its link) in the div's font, scale
    // and line height. The player's name stands for itself at its default.
    void AddBlock(const Element& block)
    {
        const Element at = Child(block, "position");
        int top = Y(at);
        for (const Element& div : Children(block)) {
            if (div->RefName() != "div") {
                continue;
            }
            const Element line = Child(div, "line");
            std::string id = div->HasAttribute("resourceName") ? div->GetAttributeValue("resourceName")
                                                               : line->GetAttributeValue("resourceName");
            if (id.empty()) {
                const std::string markup = line->GetText();
                const std::size_t from = markup.find("textResource:") + 13;
                id = markup.substr(from, markup.find('{', from) - from);
            }
            const std::string font = div->GetAttributeValue("fontName");
            const float scale = div->GetFloatAttributeOr("fontScale", 1.0f);
            const float lineHeight = FontOf(font).height * scale * div->GetFloatAttributeOr("heightScale", 1.0f);
            // The widest of each line over the languages.
            std::vector<int> widths;
            for (std::string text : Texts(id)) {
                const std::string player = "#active-player-name#";
                if (text.find(player) != std::string::npos) {
                    text.replace(text.find(player), player.size(), "Player");
                }
                std::size_t line = 0;
                for (std::size_t start = 0, end = text.find('\n'); start != std::string::npos;
                     start = end == std::string::npos ? end : end + 1, end = text.find('\n', start), ++line) {
                    widths.resize(std::max(widths.size(), line + 1));
                    widths[line] = std::max(widths[line], static_cast<int>(scale * Width(font, text.substr(start, end - start))));
                }
            }
            for (const int width : widths) {
                const int bottom = static_cast<int>(top - lineHeight + 0.5f);
                _pieces.push_back({id, Kind::FRONT, X(at) - width / 2, bottom, width, top - bottom});
                top = bottom;
            }
        }
    }

    // A text of the table as a screen draws it: its id (empty for any text
    // of the table), the font and the UI file (and template) naming them.
    struct DrawnText {
        std::string id;
        std::string font;
        std::string where;
    };

    // The texts of the table an element of a UI file and its children draw,
    // each in the font it names or else the nearest one its enclosing
    // elements name: a "resourceName" (a control's, a div's, a line's), a
    // stretch panel's caption (its text's "id"), a result line's "res:" text
    // and the "textResource:" ids of a line's markup (inside a link or a
    // span in the fonts that names). A template's placeholder ("[text]") is
    // filled by the program with a text of its choosing: any text of the
    // table. Written texts ("text:", "hack:") are no ids, and a font given
    // as a template's parameter is named where the template is used.
    void ReadDrawnTexts(const Element& e, std::string font, std::string where, std::vector<DrawnText>& drawn)
    {
        for (const char* attribute : {"fontName", "font"}) {
            if (e->HasAttribute(attribute)) {
                font = e->GetAttributeValue(attribute);
            }
        }
        if (e->RefName() == "Template") {
            where += " " + e->GetAttributeValue("templateName");
        }
        std::vector<std::pair<std::string, std::vector<std::string>>> named;
        if (e->HasAttribute("resourceName")) {
            named.push_back({e->GetAttributeValue("resourceName"), {font}});
        }
        if (e->RefName() == "text" && e->HasAttribute("id")) {
            named.push_back({e->GetAttributeValue("id"), {font}});
        }
        if (e->GetAttributeValue("text").rfind("res:", 0) == 0) {
            named.push_back({e->GetAttributeValue("text").substr(4), {font}});
        }
        if (e->RefName() == "line" && e->HasChildren()) {
            for (auto& markup : MarkupTexts(e->GetText(), font)) {
                named.push_back(std::move(markup));
            }
        }
        for (const auto& [id, fonts] : named) {
            if (id.rfind("text:", 0) == 0 || id.rfind("hack:", 0) == 0) {
                continue;
            }
            for (const std::string& name : fonts) {
                if (name.empty()) {
                    AddUnnamedFont(e, id, where, drawn);
                } else if (name[0] != '[') {
                    drawn.push_back({id[0] == '[' ? "" : id, name, where});
                }
            }
        }
        for (const Element& child : Children(e)) {
            ReadDrawnTexts(child, font, where, drawn);
        }
    }

    // The text ids of a line's markup, each with the fonts of the innermost
    // link or span round it that names some (a link's normal and lit font),
    // else the line's font.
    static std::vector<std::pair<std::string, std::vector<std::string>>> MarkupTexts(
        const std::string& markup, const std::string& font)
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> found;
        std::vector<std::vector<std::string>> open = {{font}};
        const std::regex piece("\\{(/?)\\w+([^}]*)\\}|textResource:(\\w+)");
        const std::regex fontName("[fF]ontName='([^']*)'");
        for (std::sregex_iterator run(markup.begin(), markup.end(), piece); run != std::sregex_iterator(); ++run) {
            if ((*run)[3].matched) {
                found.push_back({(*run)[3], open.back()});
            } else if ((*run)[1].length() > 0) {
                open.pop_back();
                if (open.empty()) {
                    open.push_back({font});
                }
            } else {
                const std::string attributes = (*run)[2];
                std::vector<std::string> fonts;
                for (std::sregex_iterator name(attributes.begin(), attributes.end(), fontName);
                     name != std::sregex_iterator(); ++name) {
                    fonts.push_back((*name)[1]);
                }
                open.push_back(fonts.empty() ? open.back() : fonts);
            }
        }
        return found;
    }

    // A text id that no font round it names is drawn in a font the program
    // gives it: the level's prefix stands in the game panel's level caption;
    // the main screen's tips fill the template BuyTankDescriptionTemplate,
    // whose placeholder is read with its template.
    void AddUnnamedFont(
        const Element& e, const std::string& id, const std::string& where, std::vector<DrawnText>& drawn)
    {
        if (e->RefName() == "levelPrefix") {
            drawn.push_back({id, LevelCaptionFont(), where});
        } else if (e->RefName() != "state") {
            ADD_FAILURE() << where << ": no font named for " << id;
        }
    }

    // The font of the game panel's item that shows the field's level caption.
    std::string LevelCaptionFont()
    {
        std::vector<Element> all;
        Walk(Root("ui/field.xml"), all);
        std::string caption;
        for (const Element& e : all) {
            if (e->RefName() == "receivers") {
                caption = e->GetAttributeValue("levelId");
            }
        }
        for (const Element& e : all) {
            if (e->RefName() == "item" && !caption.empty() && e->GetAttributeValue("variable") == caption) {
                return e->GetAttributeValue("font");
            }
        }
        ADD_FAILURE() << "no panel item shows the level caption";
        return "";
    }

    // The characters of a text that the font has no glyph for, each with its
    // code; a blank, a no-break space or a line break needs none.
    std::string Missing(const std::string& fontName, const std::string& text)
    {
        const Font& font = FontOf(fontName);
        std::set<unsigned> missing;
        for (const unsigned code : Codes(text)) {
            if (code != ' ' && code != NO_BREAK_SPACE && code != '\n' && !font.advances.count(code)) {
                missing.insert(code);
            }
        }
        std::string listed;
        for (const unsigned code : missing) {
            char number[16];
            std::snprintf(number, sizeof(number), "U+%04X", code);
            listed += (listed.empty() ? "" : ", ") + Utf8(code) + " (" + number + ")";
        }
        return listed;
    }

    static std::string Utf8(unsigned code)
    {
        if (code < 0x80) {
            return std::string(1, static_cast<char>(code));
        }
        if (code < 0x800) {
            return {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
        }
        return {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
    }

    // The overlaps that are not meant, one line each.
    std::vector<std::string> Covered() const
    {
        std::vector<std::string> found;
        for (std::size_t i = 0; i < _pieces.size(); ++i) {
            for (std::size_t j = i + 1; j < _pieces.size(); ++j) {
                const Piece& a = _pieces[i];
                const Piece& b = _pieces[j];
                if (Overlap(a, b) && !Intended(a, b)) {
                    found.push_back(a.name + " and " + b.name);
                }
            }
        }
        return found;
    }

    bool Has(const std::string& name) const
    {
        return std::any_of(_pieces.begin(), _pieces.end(), [&name](const Piece& p) { return p.name == name; });
    }

    std::map<std::string, std::vector<std::string>> _texts;
    std::map<std::string, Font> _fonts;
    std::map<std::string, std::string> _paths;
    // The sizes of the pictures that are pieces of a sheet.
    std::map<std::string, std::pair<int, int>> _parts;
    std::vector<HardPointer<XmlDocumentRead>> _documents;
    std::vector<Piece> _pieces;
};

// In every kind of tank, the cup's label beside a cup shown as in its place.
TEST_F(ScreenLayoutDataTest, NothingOnTheTankScreenHidesAnotherButThePairsMeantSo)
{
    for (int tankKind = 1; tankKind <= 3; ++tankKind) {
        SCOPED_TRACE("tank kind " + std::to_string(tankKind));
        _pieces.clear();
        ReadTankScreen(tankKind);
        for (const char* name : {"MenuShop", "MenuTanks", "MenuBack", "MenuPhoto", "MenuScreensaver",
                 "FishIndicator", "BeautyIndicator", "ComfortIndicator", "BarFish", "BarBeauty", "BarComfort",
                 "tank name", "cup", "CupLabel", "CupLabel without a cup", "compressor1Comfort",
                 "compressor2Comfort", "medicComfort", "feederComfort", "spriteVariable", "SpriteRolShowVariable",
                 "MovingThing", "contrajur", "basket", "basket help", "mouse help"}) {
            EXPECT_TRUE(Has(name)) << name << " was not read";
        }
        EXPECT_EQ(Covered(), std::vector<std::string>());
    }
}

TEST_F(ScreenLayoutDataTest, NothingOnTheMainScreensButtonsPanelAndHintsHidesAnother)
{
    ReadMainScreen();
    for (const char* name : {"MenuTank", "MenuPlay", "MenuExit", "MenuOptions", "MenuStory", "MenuAlbum", "panel",
             "Menu hint shop", "Menu hint help", "Menu hint players", "title", "MenuWelcome", "MenuTip0", "MenuTip1",
             "Greeting", "Tagline", "LinkShop", "money", "coin", "stretch panel", "MoneyEnough", "MoneyShort",
             "sand dollar", "LampsControl", "GirlandsControl", "PumkinEyesControl", "WaterPlantNewControl",
             "TentenakiControl", "ContrajurControl"}) {
        EXPECT_TRUE(Has(name)) << name << " was not read";
    }
    // The hints take turns in one place, as do the tips and the money's two
    // notes.
    const std::vector<std::pair<std::string, std::string>> turns = {
        {"Menu hint", "Menu hint"}, {"MenuTip", "MenuTip"}, {"MoneyEnough", "MoneyShort"}};
    std::vector<std::string> covered;
    for (const std::string& pair : Covered()) {
        const bool takesTurns = std::any_of(turns.begin(), turns.end(), [&pair](const auto& turn) {
            return pair.rfind(turn.first, 0) == 0 && pair.find(" and " + turn.second) != std::string::npos;
        });
        if (!takesTurns) {
            covered.push_back(pair);
        }
    }
    EXPECT_EQ(covered, std::vector<std::string>());
}

// The texts the message boxes show: the script's notices and questions and
// those of the players dialog, the level editor and the field.
const char* const MESSAGE_BOX_TEXTS[] = {"DeleteTankQuestion", "DeletePhotoQuestion",
    "DoYouReallyWantToDeleteThisPlayer", "YouCannotDeleteActivePlayer", "PlayerAlreadyExists", "StorageRestored",
    "ScreensaverInstalled", "ScreensaverNotInstalled", "ScreensaverNeedsXScreenSaver", "ScreensaverNeedsProgram",
    "WallpaperUnknownDesktop", "WallpaperNeedsTool", "WallpaperNotSet", "TimeIsUp", "EditorTimeRefused"};

// Every text a message box shows lies inside its panel's rim in English and
// Russian: no line runs over the sides, the first stays clear of the top;
// and a question's text keeps off its Yes and No.
TEST_F(ScreenLayoutDataTest, MessageBoxTextsLieInsideTheirPanel)
{
    for (const Element& tmpl : Children(Root("ui/dialogs.xml"))) {
        const std::string name = tmpl->GetAttributeValue("templateName");
        if (name != "OkDialog" && name != "YesNoDialog") {
            continue;
        }
        SCOPED_TRACE(name);
        Element text;
        Piece panel{"panel", Kind::FRONT, 0, 0, 0, 0};
        std::vector<Piece> buttons;
        for (const Element& child : Children(Child(Child(tmpl, "FixedChildrenListControl"), "children"))) {
            const Element at = Child(child, "position");
            if (child->RefName() == "StaticTextControl") {
                text = child;
            } else if (child->RefName() == "StaticTextureControl" &&
                       Child(child, "texture")->GetAttributeValue("textureId") == "dialog_panel") {
                panel = InsideRim("panel", X(at), Y(at), "dialog_panel");
            } else if (child->RefName() == "MessageButtonTextControl" && at->GetAttributeValue("y")[0] != '[') {
                // OK's place follows its text's size: only fixed buttons.
                buttons.push_back(
                    Picture("button", Kind::FRONT, X(at), Y(at), Child(child, "textures")->GetAttributeValue("normalId")));
            }
        }
        ASSERT_TRUE(text);
        ASSERT_GT(panel.width, 0);
        for (const char* id : MESSAGE_BOX_TEXTS) {
            const Piece block = StaticText(text, Kind::FRONT, 0, 0, id);
            ExpectInside(panel, block);
            for (const Piece& button : buttons) {
                EXPECT_FALSE(Overlap(block, button)) << id << " covers a button";
            }
        }
    }
}

// Every word a player reads on the screens comes from the text table, so
// that a Russian game shows Russian words: the lines of the UI files hold
// only markup, placeholders, numbers and signs around text ids, and the
// captions of the buttons with an entrance are text ids. (The level
// editor's "hack:" captions are the developer's own.)
TEST_F(ScreenLayoutDataTest, TheScreensWordsAllComeFromTheTextTable)
{
    for (const auto& file : std::filesystem::directory_iterator(DATA + "ui")) {
        std::vector<Element> all;
        Walk(Root("ui/" + file.path().filename().string()), all);
        for (const Element& e : all) {
            std::string shown;
            if (e->RefName() == "line" && e->HasChildren()) {
                // The markup's tags, text ids and placeholders taken out.
                shown = std::regex_replace(e->GetText(), std::regex("\\{[^}]*\\}|textResource:\\w+|\\[\\w+\\]"), "");
            } else if (e->RefName() == "text" && e->HasAttribute("value")) {
                shown = e->GetAttributeValue("value");
            }
            EXPECT_FALSE(HasLetters(shown)) << file.path().filename() << ": " << shown;
        }
    }
}

// The game speaks to the player with the informal "ты" in Russian, as its
// greeting and its hints do: no text of the table takes the formal address,
// the pronoun "вы" and its forms or a plural imperative ("нажмите").
TEST_F(ScreenLayoutDataTest, TheRussianTextsAddressThePlayerInformally)
{
    const std::set<std::string> pronouns = {"вы", "Вы", "вас", "Вас", "вам", "Вам", "вами", "Вами"};
    const auto formal = [&pronouns](const std::string& word) {
        const auto endsWith = [&word](const std::string& end) {
            return word.size() > end.size() && word.compare(word.size() - end.size(), end.size(), end) == 0;
        };
        return pronouns.count(word) > 0 || word.rfind("ваш", 0) == 0 || word.rfind("Ваш", 0) == 0 ||
               endsWith("ите") || endsWith("йте") || endsWith("ьте") || endsWith("итесь") || endsWith("йтесь");
    };
    Texts("MenuPlay");
    ASSERT_GT(_texts.size(), 100u);
    for (const auto& [id, texts] : _texts) {
        std::string word;
        for (const char c : texts.back() + " ") {
            if (std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) {
                word += c;
                continue;
            }
            EXPECT_FALSE(formal(word)) << id << ": " << texts.back();
            word.clear();
        }
    }
}

// The level result's big total is centred on the table's x in the table's
// last row; a total of four digits starts no further left than the value
// column of that row, where the amounts above it start.
TEST_F(ScreenLayoutDataTest, TheResultsTotalStartsAtItsValueColumn)
{
    std::vector<Element> all;
    Walk(Root("ui/field_templates.xml"), all);
    const auto table = std::find_if(all.begin(), all.end(), [](const Element& e) { return e->RefName() == "delayText"; });
    ASSERT_TRUE(table != all.end());
    const std::vector<Element> lines = Children(*table);
    ASSERT_FALSE(lines.empty());
    const int x = X(*table);
    const int column = x + X(lines.back());
    EXPECT_GE(x - Width("Orange_65", "$1234") / 2, column);
    // Inside the board it stands on, centred on the screen.
    EXPECT_LE(x + Width("Orange_65", "$1234") / 2, 400 + Size("result_back").first / 2);
}

// The players dialog's buttons lie on its panel, inside the panel's rim,
// and each caption, in each state's font and scale (a lit button's caption
// grows), lies on its plate clear of the plate's ends in English and
// Russian.
TEST_F(ScreenLayoutDataTest, ThePlayersDialogsCaptionsLieOnTheirButtons)
{
    std::vector<Element> all;
    Walk(Root("ui/mainscreen.xml"), all);
    const auto list = std::find_if(all.begin(), all.end(), [](const Element& e) {
        const Element receiver = Child(e, "messageReceiver");
        return e->RefName() == "InOutMovingControl" && receiver &&
               receiver->GetAttributeValue("name") == "Players list mover";
    });
    ASSERT_TRUE(list != all.end());
    Piece panel{"panel", Kind::FRONT, 0, 0, 0, 0};
    std::vector<Element> buttons;
    for (const Element& child : Children(Child(*list, "children"))) {
        const Element at = Child(child, "position");
        if (child->RefName() == "MessageButtonTextControl") {
            buttons.push_back(child);
        } else if (child->RefName() == "StaticTextureControl" &&
                   Child(child, "texture")->GetAttributeValue("textureId") == "players_panel") {
            panel = InsideRim("panel", X(at), Y(at), "players_panel");
        }
    }
    ASSERT_EQ(buttons.size(), 5u) << "Select, New, Rename, Delete and Cancel";
    ASSERT_GT(panel.width, 0);
    for (const Element& button : buttons) {
        const Element at = Child(button, "position");
        const Piece plate =
            Picture("plate", Kind::FRONT, X(at), Y(at), Child(button, "textures")->GetAttributeValue("normalId"));
        ExpectInside(panel, plate);
        const Piece face{"the plate less its ends", Kind::FRONT, plate.x + CAPTION_MARGIN, plate.y,
            plate.width - 2 * CAPTION_MARGIN, plate.height};
        for (const Element& div : Children(button)) {
            if (div->RefName() != "div") {
                continue;
            }
            const std::string id = Child(div, "line")->GetAttributeValue("resourceName");
            const std::string font = div->GetAttributeValue("fontName");
            const float scale = div->GetFloatAttributeOr("fontScale", 1.0f);
            const int width = static_cast<int>(std::ceil(scale * WidestText(font, id)));
            const int height = static_cast<int>(std::ceil(scale * FontOf(font).height));
            ExpectInside(face, {id + " " + div->GetAttributeValue("textForState"), Kind::FRONT,
                                   plate.x + (plate.width - width) / 2, plate.y + (plate.height - height) / 2, width,
                                   height});
        }
    }
}

// An empty slot of the tanks row offers a further tank: its caption (the
// offer, of one line or several, and the price below it, centred on the
// slot) keeps clear of the slot's sides in English and Russian, so that the
// captions of two offers side by side stand apart.
TEST_F(ScreenLayoutDataTest, TheTanksRowsOffersKeepInsideTheirSlotsAndApart)
{
    std::vector<Element> all;
    Walk(Root("ui/choosetank.xml"), all);
    const auto row = std::find_if(all.begin(), all.end(), [](const Element& e) { return e->RefName() == "ChooseTankControl"; });
    ASSERT_TRUE(row != all.end());
    const Element block = Child(Child(Child(*row, "BuyNewTankText"), "StaticTextControl"), "div");
    ASSERT_TRUE(block);
    const std::string blockFont = block->GetAttributeValue("fontName");
    int widest = 0;
    int lines = 0;
    for (const Element& part : Children(block)) {
        const std::string font = part->HasAttribute("fontName") ? part->GetAttributeValue("fontName") : blockFont;
        if (part->HasAttribute("resourceName")) {
            // A text of several lines is drawn in its own font (its
            // parameters' or White_14) unless the block that names it names
            // one.
            EXPECT_TRUE(part->HasAttribute("fontName")) << part->GetAttributeValue("resourceName");
            widest = std::max(widest, WidestText(font, part->GetAttributeValue("resourceName")));
            lines += LineCount(part->GetAttributeValue("resourceName"));
            continue;
        }
        // A line of markup: its spans' texts of the table, in each language.
        const std::string markup = part->GetText();
        for (std::size_t language = 0; language < 2; ++language) {
            std::string shown;
            const std::regex span("\\{span\\}(textResource:)?([^{]*)\\{/span\\}");
            std::sregex_iterator run(markup.begin(), markup.end(), span);
            std::size_t end = 0;
            for (; run != std::sregex_iterator(); ++run) {
                shown += (*run)[1].matched ? Texts((*run)[2]).at(language) : std::string((*run)[2]);
                end = static_cast<std::size_t>(run->position() + run->length());
            }
            widest = std::max(widest, Width(font, shown + markup.substr(end)));
        }
        ++lines;
    }
    ASSERT_GT(widest, 0);
    const int step = Size("choose_tank_item_back_normal").first - 1;
    const int height = lines * FontOf(blockFont).height;
    std::vector<Piece> captions;
    for (int slot = 0; slot < 2; ++slot) {
        const Piece caption{"the offer in slot " + std::to_string(slot), Kind::FRONT,
            step * slot + step / 2 - widest / 2, 0, widest, height};
        ExpectInside({"the slot less its margins", Kind::FRONT, step * slot + OFFER_MARGIN, 0,
                         step - 2 * OFFER_MARGIN, height},
            caption);
        captions.push_back(caption);
    }
    EXPECT_GE(captions[1].x - (captions[0].x + captions[0].width), 2 * OFFER_MARGIN);
}

// The level result's tiles row with silver and golden tiles, as the result
// screen lays it out: the counts ("x" and a digit, the font's widest, each)
// end at their line's place, the golden last with six no-break spaces before
// it, and each tile's picture stands before its count, a no-break space and
// a colon's width off it. The row's label, in English and Russian, meets
// neither picture nor the counts.
TEST_F(ScreenLayoutDataTest, TheResultsTilePicturesKeepOffTheRowsLabel)
{
    std::vector<Element> all;
    Walk(Root("ui/field_templates.xml"), all);
    const auto table = std::find_if(all.begin(), all.end(), [](const Element& e) { return e->RefName() == "delayText"; });
    ASSERT_TRUE(table != all.end());
    Element label;
    Element counts;
    for (const Element& line : Children(*table)) {
        const std::string text = line->GetAttributeValue("text");
        if (text == "res:StatTiles") {
            label = line;
        } else if (text == "%silverTiles%%goldenTiles%") {
            counts = line;
        }
    }
    ASSERT_TRUE(label && counts);
    ASSERT_EQ(counts->GetAttributeValue("align"), "Right");
    const int x = X(*table);
    const std::string font = counts->GetAttributeValue("font");
    std::string digit = "0";
    for (char d = '1'; d <= '9'; ++d) {
        if (Width(font, std::string(1, d)) > Width(font, digit)) {
            digit = std::string(1, d);
        }
    }
    const std::string nbsp = "\xC2\xA0";
    std::string gap;
    for (int i = 0; i < 6; ++i) {
        gap += nbsp;
    }
    const std::string count = "x" + digit;
    const int end = x + X(counts);
    const int offset = -Width(font, nbsp + ":");
    const Piece golden = Picture("golden", Kind::FRONT, end + offset - (Width(font, count) + Size("golden_middle").first),
        0, "golden_middle");
    const int silverEnd = end + offset - Width(font, gap + count);
    const Piece silver =
        Picture("silver", Kind::FRONT, silverEnd - (Width(font, count) + Size("silver_middle").first), 0, "silver_middle");
    const int countsWidth = Width(font, count + gap + count);
    const Piece numbers{"the counts", Kind::FRONT, end - countsWidth, 0, countsWidth, 1};
    const std::string labelFont = label->GetAttributeValue("font");
    const Piece name{"the label", Kind::FRONT, x + X(label), 0, WidestText(labelFont, "StatTiles"), 1};
    for (const Piece& piece : {silver, golden, numbers}) {
        EXPECT_FALSE(Overlap(name, piece)) << piece.name << " from " << piece.x << ", the label to "
                                           << name.x + name.width;
    }
}

// The level result's title, in its font and scale, lies inside the frame of
// the board it stands on (drawn centred on its place) in English and
// Russian.
TEST_F(ScreenLayoutDataTest, TheResultsTitleLiesInsideItsBoardsFrame)
{
    std::vector<Element> all;
    Walk(Root("ui/field_templates.xml"), all);
    const auto title = std::find_if(all.begin(), all.end(), [](const Element& e) {
        const Element div = Child(e, "div");
        return e->RefName() == "StaticTextControl" && div && div->GetAttributeValue("resourceName") == "LevelComplete";
    });
    const auto board = std::find_if(all.begin(), all.end(), [](const Element& e) { return e->RefName() == "main"; });
    ASSERT_TRUE(title != all.end() && board != all.end());
    const std::string texture = (*board)->GetAttributeValue("texture");
    const auto [width, height] = Size(texture);
    Piece frame = InsideRim("the board's frame", X(*board) - width / 2, Y(*board) - height / 2, texture);
    Piece text = StaticText(*title, Kind::FRONT, 0, 0);
    for (Piece* piece : {&frame, &text}) {
        piece->name += " (x " + std::to_string(piece->x) + " to " + std::to_string(piece->x + piece->width) + ")";
    }
    ExpectInside(frame, text);
}

// Every text of the table that a screen draws in a font the UI files name
// has each of its letters in that font, in English and Russian: a letter the
// font lacks is silently left out of the drawn text. A template's
// placeholder may take any text of the table, so its font holds every letter
// the table writes.
TEST_F(ScreenLayoutDataTest, EveryDrawnTextHasItsLettersInItsFont)
{
    std::vector<DrawnText> drawn;
    for (const auto& file : std::filesystem::directory_iterator(DATA + "ui")) {
        const std::string name = file.path().filename().string();
        ReadDrawnTexts(Root("ui/" + name), "", name, drawn);
    }
    for (const char* id : {"LevelComplete", "HurryUp", "ClickToContinue", "StatTiles", "LevelPrefix", "MoneyCaption",
             "LinkShop", "MoneyPrefix", "IntroLine1", ""}) {
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [id](const DrawnText& text) { return text.id == id; }))
            << "'" << id << "' was not read";
    }
    Texts("MenuPlay");
    ASSERT_GT(_texts.size(), 100u);
    const char* const languages[] = {"en", "ru"};
    std::set<std::pair<std::string, std::string>> checked;
    for (const DrawnText& text : drawn) {
        std::vector<std::string> ids = {text.id};
        if (text.id.empty()) {
            ids.clear();
            for (const auto& row : _texts) {
                ids.push_back(row.first);
            }
        }
        for (const std::string& id : ids) {
            if (!checked.insert({id, text.font}).second) {
                continue;
            }
            const std::vector<std::string> texts = Texts(id);
            for (std::size_t language = 0; language < texts.size() && language < 2; ++language) {
                const std::string missing = Missing(text.font, texts[language]);
                EXPECT_TRUE(missing.empty()) << id << " in " << languages[language] << " (" << text.where
                                             << "): the font " << text.font << " lacks " << missing;
            }
        }
    }
}

} // namespace
