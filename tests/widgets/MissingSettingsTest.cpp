// Widgets of the UI files built without an element they need: the missing
// element is named once with its file, line and control, and the screen is
// drawn, updated and fed the mouse and keys all the same, the widget taking
// its default or leaving itself out.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/CheckBoxControl.h"
#include "widgets/MovingControls.h"
#include "widgets/SliderControl.h"
#include "xml/XmlDocumentRead.h"

#include <functional>

using namespace widgets_test;

namespace {

class MissingSettingsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("pic", Solid(20, 20, RED));
        AddTexture("pic_on", Solid(20, 20, BLUE));
        AddButtonTextures("b");
        generated_font::WriteGeneratedFont(_folder, "Gen");
        // The game's default font, for the text of a control that names none.
        generated_font::WriteGeneratedFont(_folder, "White_14");
        ResourceManager::LoadResources(Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/>"
                                             "<font name=\"White_14\" track=\"1\"/></Fonts></Resources>")
                                           ->GetRoot());
        TemplateLib::RegisterTemplate("slide", Element("<keys/>"));
        TemplateLib::RegisterTemplate("eased", Element("<keys><key time=\"0.5\" value=\"0.7\"/></keys>"));
        testing_support::ClearLog();
    }

    // The screen of the one control, read from a file named after the row:
    // a missing element is reported once a run for each file.
    void LoadControl(const std::string& file, const std::string& control)
    {
        Load("<ControlContainer>" + control + "</ControlContainer>", file);
    }

    // A character typed as the window sends it.
    void Type(char character)
    {
        _container->GetRoot()->OnMouseMove(HardPointer<CharEvent>(
            new CharEvent(0, 0, false, static_cast<unsigned char>(character), KEY_MODIFIER_NONE)));
    }

    // A frame of everything the window does to a screen.
    void RunFrame()
    {
        Move(110, 110);
        Press(110, 110);
        Release(110, 110);
        Key(27);
        Update(0.5f);
        DrawFrame();
        EndFrame();
    }
};

struct Missing {
    const char* control;
    const char* element;
    // The control's element without it.
    std::string screen;
    // What the control does without it, where that matters.
    std::function<void()> check;
};

} // namespace

TEST_F(MissingSettingsTest, AMissingElementIsNamedOnceAndTheScreenStillRuns)
{
    const std::string box = "<position x=\"100\" y=\"100\"/>";
    const std::string slider = "<SliderControl>" + box +
                               "<textures backNormalId=\"pic\" backActiveId=\"pic\" frontNormalId=\"pic\" "
                               "frontActiveId=\"pic\" buttonNormalId=\"pic_on\" buttonActiveId=\"pic_on\"/>"
                               "<button minX=\"0\" maxX=\"10\" range=\"5\" defaultDragX=\"5\"/></SliderControl>";
    const Missing rows[] = {
        {"StaticTextureControl", "texture", "<StaticTextureControl>" + box + "</StaticTextureControl>", nullptr},
        {"CheckBoxControl", "textures",
         "<CheckBoxControl>" + box + "<variable name=\"Option\" mode=\"local\" defaultValue=\"false\"/>"
         "</CheckBoxControl>",
         // Without pictures there is nothing to click on.
         [] { EXPECT_FALSE(PermanentStorage::GetLocalBoolOrDef("Option", false)); }},
        {"CheckBoxControl", "variable",
         "<CheckBoxControl>" + box + "<textures uncheckedNormalId=\"pic\" uncheckedActiveId=\"pic\" "
         "checkedNormalId=\"pic_on\" checkedActiveId=\"pic_on\"/></CheckBoxControl>",
         // The box switches a value of its own.
         [this] { EXPECT_TRUE(Root<CheckBoxControl>()->IsChecked()); }},
        {"KeyListeningControl", "keys", "<KeyListeningControl/>", nullptr},
        {"InOutMovingControl", "namedPositions",
         "<InOutMovingControl time=\"1\"><messageReceiver name=\"Panel\"/><path templateName=\"slide\"/>"
         "</InOutMovingControl>",
         [] { MessageServer::SendMessage("Panel", "move to out"); }},
        {"InOutMovingControl", "path",
         "<InOutMovingControl time=\"1\"><messageReceiver name=\"Panel\"/><position x=\"0\" y=\"500\"/>"
         "<namedPositions><position name=\"in\"/><position name=\"out\" x=\"0\" y=\"500\"/></namedPositions>"
         "</InOutMovingControl>",
         // The slide of a path without keys of its own.
         [this] {
             MessageServer::SendMessage("Panel", "move to in");
             Update(0.5f);
             EXPECT_EQ(Root<InOutMovingControl>()->GetPosition(), Point(0, 250));
         }},
        {"MessageButtonTextControl", "message",
         "<MessageButtonTextControl>" + box + "<textures normalId=\"b_normal\" activeId=\"b_active\" "
         "pressedId=\"b_pressed\"/><div textForState=\"normal\" fontName=\"Gen\"><line>Go</line></div>"
         "</MessageButtonTextControl>",
         nullptr},
        {"ToolTipControl", "indent",
         "<ToolTipControl mode=\"parent-center-middle\">" + box +
             "<texture textureId=\"pic\"/><fixed left=\"2\" right=\"2\" top=\"2\" bottom=\"2\"/></ToolTipControl>",
         nullptr},
        {"SmartMoveControl", "stateVariable",
         "<SmartMoveControl time=\"0.5\" hideOut=\"4\" pathTemplate=\"eased\"><position x=\"-20\" y=\"0\"/>"
         "<inPosition x=\"20\" y=\"0\"/></SmartMoveControl>",
         nullptr},
        {"SliderControl", "variable", slider,
         // Left out: it neither follows the mouse nor writes a setting.
         [this] {
             Move(104, 110);
             EXPECT_FALSE(Root<SliderControl>()->IsActive());
             EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(""));
         }},
        {"HelpLineControl", "font",
         "<HelpLineControl>" + box + "<messageReceiver name=\"Help\"/></HelpLineControl>",
         [] { MessageServer::SendMessage("Help", "none"); }},
        {"ListboxControl", "templates",
         "<ListboxControl><messageReceiver name=\"List\"/>"
         "<dimensions itemDistance=\"-20\" minActiveIndex=\"0\" maxActiveIndex=\"2\"/>"
         "<doubleClickMessage value=\"open\" receiver=\"Script\"/></ListboxControl>",
         // Nothing is built from templates it has not got.
         [] { EXPECT_FALSE(checks::Logged("not found")); }},
        {"EditControl", "font",
         "<EditControl>" + box + "<messageReceiver name=\"Name\"/><width value=\"100\"/>"
         "<cursor width=\"2\" color=\"#ffffff\"/><disallowedSymbols template=\"true\" textFormat=\"true\" "
         "dos=\"true\"/></EditControl>",
         // The name is typed, drawn and read back in the default font.
         [this] {
             for (char character : std::string("Anna")) {
                 Type(character);
             }
             RunFrame();
             EXPECT_EQ(MessageServer::SendMessageReply("Name", "get value"), "Anna");
             for (const char* fontCheck : {"DoesFontExist", "_fonts.find", "_currentFont"}) {
                 EXPECT_FALSE(checks::Logged(fontCheck)) << fontCheck;
             }
         }},
        {"GameLogoControl", "options", "<GameLogoControl><messageReceiver name=\"Logo\"/></GameLogoControl>", nullptr},
        {"TabSetControl", "tabs", "<TabSetControl><messageReceiver name=\"Tabs\"/></TabSetControl>", nullptr},
        {"ZoomChangeControl", "namedZooms",
         "<ZoomChangeControl zoom=\"1\" speed=\"1\"><messageReceiver name=\"Zoom\"/></ZoomChangeControl>", nullptr},
        {"InvisibleControl", "rect", "<InvisibleControl drawRect=\"true\"/>", nullptr},
    };
    for (const Missing& row : rows) {
        const std::string file = std::string("missing-") + row.control + "-" + row.element + ".xml";
        SCOPED_TRACE(file);
        testing_support::ClearLog();
        LoadControl(file, row.screen);
        RunFrame();
        if (row.check) {
            row.check();
        }
        RunFrame();
        const std::string report =
            "Error: '" + file + "', line 1: " + row.control + " has no element \"" + row.element + "\"";
        const std::string log = testing_support::ReadLog();
        EXPECT_EQ(checks::CountOf(log, HtmlLog::Escape(report)), 1u) << log;
        // Nothing was read through the element that is not there.
        EXPECT_FALSE(checks::Logged("_object != NULL")) << log;
    }
    _container = nullptr;
}

// Elements that a control can do without are not asked for.
TEST_F(MissingSettingsTest, OptionalElementsLeftOutAreNotReported)
{
    const char* const screens[] = {
        "<ExpandingControl><messageReceiver name=\"Panel\"/></ExpandingControl>",
        "<ButtonWithEffectControl><textures normalId=\"b_normal\" activeId=\"b_active\" pressedId=\"b_pressed\"/>"
        "<message value=\"go\" receiver=\"null\"/></ButtonWithEffectControl>",
        "<StaticTextureControl><texture textureId=\"pic\"/></StaticTextureControl>",
        "<InOutMovingControl time=\"1\"><messageReceiver name=\"Panel\"/><namedPositions><position name=\"in\"/>"
        "<position name=\"out\" x=\"0\" y=\"500\"/></namedPositions><path templateName=\"slide\"/>"
        "</InOutMovingControl>",
    };
    for (const char* screen : screens) {
        testing_support::ClearLog();
        LoadControl("optional.xml", screen);
        RunFrame();
        EXPECT_FALSE(checks::Logged("has no element")) << screen << "\n" << testing_support::ReadLog();
    }
}
