// Static text and text buttons in control trees built from UI files, drawn
// on the headless device with a generated font and fed through the root
// container as the window feeds it.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "controls/CursorLook.h"
#include "controls/MessageServer.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/ButtonTextControl.h"
#include "widgets/HelpLineControl.h"
#include "widgets/StaticTextControl.h"
#include "xml/XmlDocumentRead.h"

#include <algorithm>
#include <climits>

using namespace widgets_test;
using text_test::Rgb;
using text_test::ScreenBlock;

namespace {

// The box of every lit pixel of a block of the screen (x, y of its lower
// left corner, exclusive right and top); empty when nothing is lit.
Rect InkBox(const ScreenBlock& block)
{
    int left = INT_MAX, bottom = INT_MAX, right = INT_MIN, top = INT_MIN;
    for (const Point& p : block.Find([](const Rgb& c) { return c.r > 0 || c.g > 0 || c.b > 0; })) {
        left = std::min(left, p.x);
        right = std::max(right, p.x + 1);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y + 1);
    }
    return left > right ? Rect() : Rect(left, bottom, right - left, top - bottom);
}

class TextControlsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // As the program starts: blanks are drawn.
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
        generated_font::WriteGeneratedFont(_folder, "Gen");
        HardPointer<XmlDocumentRead> fonts = Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
        ResourceManager::LoadResources(fonts->GetRoot());
        ASSERT_EQ(Render::device.GetFontHeight("Gen"), generated_font::LINE_HEIGHT);
        Core::SetCursorLookHook([this](Core::CursorLook look) { _cursor = look; });
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        _recorder = nullptr;
        WidgetsTest::TearDown();
    }

    static int Width(const std::string& text) { return Render::device.GetStringWidth(text, "Gen"); }

    HardPointer<controls_test::TestReceiver> _recorder{new controls_test::TestReceiver("Recorder")};
    Core::CursorLook _cursor = Core::CursorLook::Normal;
};

// The same two divisions, 20 and 15 high, at x 100 without and at x 500
// with "valign".
const char* const TWO_BLOCKS = R"(<ControlContainer>
  <FixedChildrenListControl>
    <StaticTextControl>
      <position x="100" y="300"/>
      <div fontName="Gen" heightScale="1.2" align="left"><line>Abc</line></div>
      <div fontName="Gen" heightScale="0.9" align="left"><line>Xyz</line></div>
    </StaticTextControl>
    <StaticTextControl valign="true">
      <position x="500" y="300"/>
      <div fontName="Gen" heightScale="1.2" align="left"><line>Abc</line></div>
      <div fontName="Gen" heightScale="0.9" align="left"><line>Xyz</line></div>
    </StaticTextControl>
  </FixedChildrenListControl>
</ControlContainer>)";

TEST_F(TextControlsTest, VerticalCentringLiftsTheDrawnBlockByHalfItsHeightButNotItsOutline)
{
    Load(TWO_BLOCKS);
    WeakPointer<StaticTextControl> plain = Child<StaticTextControl>(0);
    WeakPointer<StaticTextControl> centred = Child<StaticTextControl>(1);
    ASSERT_TRUE(plain != NULL && centred != NULL);
    EXPECT_EQ(plain->GetTotalHeight(), 35);
    ASSERT_EQ(centred->GetDivs().size(), 2u);

    DrawFrame();
    const Rect plainInk = InkBox(ScreenBlock(90, 220, 100, 120));
    const Rect centredInk = InkBox(ScreenBlock(490, 220, 100, 120));
    EndFrame();
    ASSERT_GT(plainInk.height, 20);
    EXPECT_EQ(centredInk.y, plainInk.y + 17);
    EXPECT_EQ(centredInk.height, plainInk.height);
    // The divisions stack downwards from the position.
    EXPECT_LE(plainInk.y + plainInk.height, 300 + 2);
    EXPECT_GE(plainInk.y, 300 - 35 - 2);

    std::vector<FPoint> plainOutline;
    std::vector<FPoint> centredOutline;
    plain->CollectTextPoints(plainOutline);
    centred->CollectTextPoints(centredOutline);
    ASSERT_EQ(plainOutline.size(), 8u);
    ASSERT_EQ(centredOutline.size(), plainOutline.size());
    for (std::size_t i = 0; i < plainOutline.size(); ++i) {
        EXPECT_EQ(centredOutline[i].x, plainOutline[i].x + 400.0f);
        EXPECT_EQ(centredOutline[i].y, plainOutline[i].y);
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A centred block of two lines 17 high at (200, 300): the greeting's line
// lies between 300 and 317, the link's line between 283 and 300.
const char* const LINK_BLOCK = R"(<ControlContainer>
  <FixedChildrenListControl>
    <StaticTextControl valign="true">
      <position x="200" y="300"/>
      <div fontName="Gen" align="left"><line>Hello, #active-player-name#!</line></div>
      <div fontName="Gen" align="left"><line>Go {link normalFontName='Gen' activeFontName='Gen' receiver='Recorder' message='open shop' activeSound='button_active' pressedSound='button_pressed'}shop{/link} now</line></div>
    </StaticTextControl>
  </FixedChildrenListControl>
</ControlContainer>)";

TEST_F(TextControlsTest, ALinkReactsWhereItIsDrawnAndSendsOnlyWhenReleasedOverIt)
{
    Load(LINK_BLOCK);
    const int overX = 200 + Width("Go ") + 2;
    const int overY = 290;
    const int offX = 600;

    Move(overX, overY);
    EXPECT_EQ(_cursor, Core::CursorLook::Active);
    EXPECT_EQ(CountPlays("button_active"), 1);
    // Where the link would lie without the lift nothing reacts.
    Move(overX, overY - 17);
    EXPECT_EQ(_cursor, Core::CursorLook::Normal);

    // Press, move off, release: nothing.
    Move(overX, overY);
    Press(overX, overY);
    EXPECT_EQ(CountPlays("button_pressed"), 1);
    Move(offX, overY);
    Release(offX, overY);
    EXPECT_TRUE(_recorder->_received.empty());

    // Press, move off, move back, release: the message once.
    Move(overX, overY);
    Press(overX, overY);
    Move(offX, overY);
    Move(overX + 1, overY);
    EXPECT_EQ(_cursor, Core::CursorLook::Pressed);
    Release(overX + 1, overY);
    EXPECT_EQ(_recorder->_received, std::vector<std::string>{"open shop"});
    Release(overX + 1, overY);
    EXPECT_EQ(_recorder->_received.size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TextControlsTest, TheActivePlayersNameIsDrawnInTheGreeting)
{
    Load(LINK_BLOCK);
    DrawFrame();
    const Rect ink = InkBox(ScreenBlock(190, 299, 400, 20));
    EndFrame();
    // Every glyph of the font has one blank column before it and the
    // tracking after it.
    EXPECT_EQ(ink.x, 201);
    EXPECT_EQ(ink.width, Width("Hello, Tester!") - 2);
}

// A 40 x 20 button at (100, 100) whose active picture is 60 x 30; the
// pressed state has no text of its own.
const char* const TEXT_BUTTON = R"(<ControlContainer>
  <FixedChildrenListControl>
    <MessageButtonTextControl>
      <position x="100" y="100"/>
      <textures normalId="b_normal" activeId="wide_active" pressedId="b_pressed" disabledId="b_disabled"/>
      <div textForState="normal" fontName="Gen" align="center" valign="middle"><line>Play</line></div>
      <div textForState="active" fontName="Gen" align="center" valign="middle"><line>Pla</line></div>
      <div textForState="active" fontName="Gen" align="center" valign="middle"><line>PLAY</line></div>
      <message value="Play" receiver="Recorder"/>
    </MessageButtonTextControl>
  </FixedChildrenListControl>
</ControlContainer>)";

class TextButtonTest : public TextControlsTest {
protected:
    void SetUp() override
    {
        TextControlsTest::SetUp();
        AddButtonTextures("b");
        AddTexture("wide_active", Solid(60, 30, GREEN));
        Load(TEXT_BUTTON);
        _button = Child<MessageButtonTextControl>(0);
        ASSERT_TRUE(_button != NULL);
    }

    // The text drawn now: the box of its ink and whether any of the
    // button's pictures showed.
    Rect DrawnText(bool* picturesShown = nullptr)
    {
        DrawFrame();
        ScreenBlock block(60, 60, 140, 100);
        const Rect ink = InkBox(block);
        if (picturesShown != nullptr) {
            *picturesShown = !block.Find([](const Rgb& c) { return c.r != c.g || c.g != c.b; }).empty();
        }
        EndFrame();
        return ink;
    }

    WeakPointer<MessageButtonTextControl> _button;
};

TEST_F(TextButtonTest, TheFaceFollowsTheStateAndIsCentredOnTheStatesPicture)
{
    const Render::StaticTextDiv* normalText = _button->GetCurrentText().Get();
    bool picturesShown = true;
    Rect ink = DrawnText(&picturesShown);
    EXPECT_FALSE(picturesShown);
    EXPECT_NEAR(ink.x + ink.width / 2.0, 120.0, 1.0);
    EXPECT_NEAR(ink.width, Width("Play") - 2, 1.0);

    // Hovered: the later active text, centred on the wider picture.
    Move(120, 110);
    ASSERT_EQ(_button->GetState(), ButtonControl::ACTIVE_STATE);
    ink = DrawnText();
    EXPECT_NEAR(ink.x + ink.width / 2.0, 130.0, 1.0);
    EXPECT_NEAR(ink.y + ink.height / 2.0, 115.0, 2.0);
    EXPECT_NEAR(ink.width, Width("PLAY") - 2, 1.0);

    // Pressed, without a text of its own: the normal text.
    Press(120, 110);
    ASSERT_EQ(_button->GetState(), ButtonControl::PRESSED_STATE);
    EXPECT_EQ(_button->GetCurrentText().Get(), normalText);
    ink = DrawnText();
    EXPECT_NEAR(ink.x + ink.width / 2.0, 120.0, 1.0);
    EXPECT_NEAR(ink.width, Width("Play") - 2, 1.0);
    Release(120, 110);

    _button->SetDisabledState();
    ink = DrawnText(&picturesShown);
    EXPECT_FALSE(picturesShown);
    EXPECT_NEAR(ink.width, Width("Play") - 2, 1.0);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TextButtonTest, AClickSendsTheMessageAndAReleaseOutsideSendsNothing)
{
    Move(120, 110);
    Press(120, 110);
    Move(300, 300);
    Release(300, 300);
    EXPECT_TRUE(_recorder->_received.empty());
    EXPECT_EQ(_button->GetState(), ButtonControl::NORMAL_STATE);

    Move(120, 110);
    Press(120, 110);
    Move(300, 300);
    Move(121, 110);
    Release(121, 110);
    EXPECT_EQ(_recorder->_received, std::vector<std::string>{"Play"});
    // The move after each release lights the button again.
    EXPECT_EQ(CountPlays("button_active"), 3);
    EXPECT_EQ(CountPlays("button_pressed"), 3);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A picture that cannot be read (the resting one, with nothing in it or with
// the size its header gave) or whose id names no texture (the lit one): the
// button stands where its other pictures say, with its face centred there in
// each state, and answers the mouse on their shape.
TEST_F(TextButtonTest, ARestingPictureThatCannotBeReadLeavesTheButtonInPlaceAndClickable)
{
    const std::string png =
        image_test_files::EncodePng(WithClearCorner(Solid(40, 20, RED), 8), image_test_files::PngForm::Rgba);
    const struct {
        const char* name;
        // The picture file given, if any, under the resting picture's id.
        std::string file;
        std::string bytes;
        std::string activeId;
    } cases[] = {
        {"cut after its header", "cut.png", png.substr(0, 33), "b_active"},
        {"a header of 65535 x 65535", "huge.png", image_test_files::WithPngSize(png, 65535, 65535), "b_active"},
        {"a lit picture's id that names no texture", "", "", "nowhere_active"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string screen = TEXT_BUTTON;
        if (!c.file.empty()) {
            AddTextureFile(c.file, c.file, c.bytes);
            screen.replace(screen.find("b_normal"), 8, c.file);
        }
        screen.replace(screen.find("wide_active"), 11, c.activeId);
        Load(screen);
        _button = Child<MessageButtonTextControl>(0);
        ASSERT_TRUE(_button != NULL);
        _recorder->_received.clear();
        testing_support::ClearLog();

        Move(103, 103);
        EXPECT_EQ(_button->GetState(), ButtonControl::NORMAL_STATE) << "the clear corner";
        const Rect ink = DrawnText();
        EXPECT_NEAR(ink.x + ink.width / 2.0, 120.0, 1.0);
        EXPECT_NEAR(ink.y + ink.height / 2.0, 110.0, 2.0);
        Move(120, 110);
        EXPECT_EQ(_button->GetState(), ButtonControl::ACTIVE_STATE);
        const Rect litInk = DrawnText();
        EXPECT_NEAR(litInk.x + litInk.width / 2.0, 120.0, 1.0);
        EXPECT_NEAR(litInk.y + litInk.height / 2.0, 110.0, 2.0);
        Move(121, 110);
        EXPECT_EQ(_button->GetState(), ButtonControl::ACTIVE_STATE) << "a move over the lit button";
        Press(120, 110);
        Release(120, 110);
        EXPECT_EQ(_recorder->_received, std::vector<std::string>{"Play"});
        EXPECT_EQ(testing_support::ReadLog(), "");
    }
}

TEST_F(TextControlsTest, ElementsWithoutTheirTextsAreReported)
{
    struct Case {
        const char* screen;
        const char* report;
    };
    const Case cases[] = {
        {"<StaticTextControl><position x=\"0\" y=\"0\"/></StaticTextControl>", "divXml != NULL"},
        {"<ButtonTextControl><position x=\"0\" y=\"0\"/>"
         "<textures normalId=\"b_normal\" activeId=\"b_active\" pressedId=\"b_pressed\"/>"
         "<div textForState=\"active\" fontName=\"Gen\"><line>A</line></div></ButtonTextControl>",
         "_currentText != NULL"},
        {"<ButtonTextControl><position x=\"0\" y=\"0\"/>"
         "<textures normalId=\"b_normal\" activeId=\"b_active\" pressedId=\"b_pressed\"/>"
         "<div textForState=\"normal\" fontName=\"Gen\"><line>A</line></div>"
         "<div textForState=\"hover\" fontName=\"Gen\"><line>B</line></div></ButtonTextControl>",
         "Assertion failed: false"},
    };
    AddButtonTextures("b");
    for (const Case& c : cases) {
        testing_support::ClearLog();
        Load(std::string("<ControlContainer>") + c.screen + "</ControlContainer>");
        EXPECT_TRUE(checks::LoggedReport(std::string("Assertion failed: ") + c.report) ||
                    checks::Logged(c.report))
            << c.screen << "\n" << testing_support::ReadLog();
        // Drawn and fed the mouse all the same, without a crash.
        DrawFrame();
        EndFrame();
        Move(5, 5);
        Press(5, 5);
        Release(5, 5);
    }
}

// The help line shows the text a message names, centred on its position;
// "none" clears it, and a name the text table lacks is reported and shows
// nothing.
TEST_F(TextControlsTest, TheHelpLineShowsTheNamedTextUntilNone)
{
    WriteFile("texts.xml", "<Workbook><Worksheet><Table><Row><Cell><Data>id</Data></Cell><Cell><Data>params</Data>"
                           "</Cell><Cell><Data>en</Data></Cell></Row><Row><Cell><Data>Tip</Data></Cell>"
                           "<Cell ss:Index=\"3\"><Data>Abc</Data></Cell></Row></Table></Worksheet></Workbook>");
    ResourceManager::LoadText("texts.xml");
    Load("<ControlContainer><HelpLineControl><position x=\"400\" y=\"300\"/><messageReceiver name=\"Help\"/>"
         "<font name=\"Gen\"/></HelpLineControl></ControlContainer>");
    auto ink = [this] {
        DrawFrame();
        const Rect box = InkBox(ScreenBlock(300, 280, 200, 40));
        EndFrame();
        return box;
    };
    EXPECT_EQ(ink().width, 0);

    MessageServer::SendMessage("Help", "Tip");
    const Rect box = ink();
    EXPECT_NEAR(box.x + box.width / 2, 400, 2);
    EXPECT_NEAR(box.width, Width("Abc"), 2);

    MessageServer::SendMessage("Help", "none");
    EXPECT_EQ(ink().width, 0);
    EXPECT_EQ(testing_support::ReadLog(), "");

    MessageServer::SendMessage("Help", "NoSuchTip");
    EXPECT_TRUE(checks::Logged("NoSuchTip")) << testing_support::ReadLog();
    EXPECT_EQ(ink().width, 0);
}

} // namespace
