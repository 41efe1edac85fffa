// The layout of the tank screen and of the main screen's buttons, panel and
// hints in the game's own data (tools/datagen): the screen rectangles of
// every button, bar, label, equipment piece and scenery piece, read from
// the UI files and the sizes of their pictures. Nothing a player must see or
// click lies in another's rectangle, but for the few pairs meant so.
#include "render/ImageBuffer.h"
#include "xml/XmlDocumentRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string DATA = GAME_DATA_FOLDER;

// What a piece is to the player: the water's light and shade may lie under
// equipment and scenery (they are drawn over the wall, under everything
// standing in the water), never under a button, a bar or a label.
enum class Kind { FRONT, PIECE, LIGHT };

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
};

bool Intended(const Piece& a, const Piece& b)
{
    if ((a.kind == Kind::LIGHT && b.kind != Kind::FRONT) || (b.kind == Kind::LIGHT && a.kind != Kind::FRONT)) {
        return true;
    }
    return INTENDED.count({a.name, b.name}) + INTENDED.count({b.name, a.name}) > 0;
}

using Element = WeakPointer<XmlElement>;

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
        for (const char* file : {"resources.xml", "tank_resources.xml", "cups_resources.xml"}) {
            std::vector<Element> all;
            Walk(Root(file), all);
            for (const Element& e : all) {
                if (e->RefName() == "texture" && e->HasAttribute("id") && e->HasAttribute("path")) {
                    _paths[e->GetAttributeValue("id")] = e->GetAttributeValue("path");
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

    void ReadTankScreen()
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
                const Element cup = Child(Child(child, "children"), "CupRenderControl");
                const Element at = Child(cup, "position");
                Add("cup", Kind::FRONT, X(at), Y(at), Child(Child(cup, "tank_1"), "third")->GetAttributeValue("textureId"));
            }
        }
        for (const Element& tmpl : Children(Root("ui/tank_templates.xml"))) {
            const std::string name = tmpl->GetAttributeValue("templateName");
            if (name == "1 Comforts") {
                for (const Element& comfort : Children(Child(tmpl, "comforts"))) {
                    AddEquipment(comfort);
                }
            } else if (name == "1 Background") {
                std::vector<Element> all;
                Walk(Child(tmpl, "background"), all);
                for (const Element& e : all) {
                    AddScenery(e);
                }
            }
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
            }
        }
        for (const Element& tmpl : Children(Root("ui/menu_templates.xml"))) {
            const Element frame = Child(tmpl, "TextureFrameControl");
            if (frame) {
                Add(tmpl->GetAttributeValue("templateName"), Kind::FRONT, X(Child(frame, "position")),
                    Y(Child(frame, "position")), Child(frame, "texture")->GetAttributeValue("textureId"));
            }
        }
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

    std::map<std::string, std::string> _paths;
    std::vector<HardPointer<XmlDocumentRead>> _documents;
    std::vector<Piece> _pieces;
};

TEST_F(ScreenLayoutDataTest, NothingOnTheTankScreenHidesAnotherButThePairsMeantSo)
{
    ReadTankScreen();
    for (const char* name : {"MenuShop", "MenuTanks", "MenuBack", "MenuPhoto", "MenuScreensaver", "FishIndicator",
             "BeautyIndicator", "ComfortIndicator", "tank name", "cup", "compressor1Comfort", "compressor2Comfort",
             "medicComfort", "feederComfort", "spriteVariable", "SpriteRolShowVariable", "MovingThing", "contrajur"}) {
        EXPECT_TRUE(Has(name)) << name << " was not read";
    }
    EXPECT_EQ(Covered(), std::vector<std::string>());
}

TEST_F(ScreenLayoutDataTest, NothingOnTheMainScreensButtonsPanelAndHintsHidesAnother)
{
    ReadMainScreen();
    for (const char* name : {"MenuTank", "MenuPlay", "MenuExit", "MenuOptions", "MenuStory", "MenuAlbum", "panel",
             "Menu hint shop", "Menu hint help", "Menu hint players"}) {
        EXPECT_TRUE(Has(name)) << name << " was not read";
    }
    // The hints take turns in one place.
    std::vector<std::string> covered;
    for (const std::string& pair : Covered()) {
        if (pair.rfind("Menu hint", 0) != 0 || pair.find(" and Menu hint") == std::string::npos) {
            covered.push_back(pair);
        }
    }
    EXPECT_EQ(covered, std::vector<std::string>());
}

} // namespace
