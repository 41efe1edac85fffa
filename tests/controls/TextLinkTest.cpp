// Links of rich text with the control framework's events, cursor, sounds and
// messages, and blocks whose content comes from the template library.

#include "ControlsTestSupport.h"
#include "RecordingAudioDevice.h"
#include "TextTestSupport.h"

#include "controls/ControlCoreClasses.h"
#include "controls/CursorLook.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/StaticTextLink.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/RichTextServices.h"
#include "render/StaticTextDiv.h"
#include "render/StaticTextSpan.h"
#include "xml/XmlDocumentRead.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

using namespace Render;

namespace {

// A one-line block whose second run is the link "ab", after the plain run "Go ". It uses the
// normal font Gen and the active font Flat, and sends "open" to the receiver Shop. Link() reads
// run 1, so the link has to stay right after "Go ".
const char* const LINK_LINE =
    "<div fontName=\"Gen\" align=\"left\"><line>Go {link normalFontName='Gen' activeFontName='Flat' "
    "receiver='Shop' message='open' activeSound='hover' pressedSound='press'}ab{/link}</line></div>";

// A block of text fed mouse events as the root container feeds a control:
// a capture lasts while a move confirms it.
class TextLinkTest : public text_test::TextTest {
protected:
    // The samples are loaded under the names the link's activeSound and pressedSound use. The
    // cursor hook records each look the link sets. Shop is registered so the link's message has a
    // target. The log is cleared last so the ERROR checks see only this test's output.
    void SetUp() override
    {
        TextTest::SetUp();
        RegisterControlCoreClasses();
        Sound::GetSoundSystem().Init(std::make_unique<sound_testing::RecordingAudioDevice>(_sounds, 24, 4));
        Sound::GetSoundSystem().LoadSample("hover", "hover.wav", 4);
        Sound::GetSoundSystem().LoadSample("press", "press.wav", 4);
        Core::SetCursorLookHook([this](Core::CursorLook look) { _looks.push_back(look); });
        _shop = HardPointer<controls_test::TestReceiver>(new controls_test::TestReceiver("Shop"));
        MessageServer::RegisterReceiver("Shop", _shop);
        testing_support::ClearLog();
    }

    // The block is dropped before the documents it was read from are cleared. The rich text
    // services and template library are reset because one test registers a template.
    void TearDown() override
    {
        _div = nullptr;
        MessageServer::UnregisterReceiver("Shop", _shop);
        _shop = nullptr;
        _documents.clear();
        Core::SetCursorLookHook(nullptr);
        Sound::GetSoundSystem().Shutdown();
        SetRichTextServices(RichTextServices());
        TemplateLib::UnregisterAll();
        TextTest::TearDown();
    }

    // Each parsed document is kept in _documents for the whole test, because the block is built
    // from the document's root element.
    HardPointer<StaticTextDiv> Div(const std::string& xml)
    {
        _documents.push_back(XmlDocumentRead::FromText("text", xml));
        return HardPointer<StaticTextDiv>(new StaticTextDiv(_documents.back()->GetRoot()));
    }

    // The new event carries the capture state left by the previous event, so a sequence of calls
    // plays out as one drag.
    void Move(int x, int y)
    {
        HardPointer<MouseMoveEvent> event(new MouseMoveEvent(x, y, _captured));
        // Clearing here means _looks.back() shows only a look set by this move.
        _looks.clear();
        // The block is placed at the anchor's x, with its y lowered by its own height, so the
        // tests give mouse positions relative to the anchor.
        Point point(ANCHOR_X, ANCHOR_Y - _div->GetHeight());
        _div->MouseMove(point, event);
        // A capture is kept only if it existed and this move confirms it. For example, setting
        // _captured to true and moving over a link that is not pressed leaves it false.
        _captured = _captured && event->IsCaptureConfirmed();
        _handled = event->IsMouseHandled();
    }

    void Down()
    {
        HardPointer<MouseDownEvent> event(new MouseDownEvent(_captured));
        _div->MouseDown(event);
        // After a press, _captured is whatever the event reports, so a press off every link leaves
        // it false.
        _captured = event->IsMouseCaptured();
    }

    void Up()
    {
        HardPointer<MouseUpEvent> event(new MouseUpEvent(_captured));
        _div->MouseUp(event);
        _captured = event->IsMouseCaptured();
    }

    // Run 0 is the plain "Go ", so run 1 is the link.
    const StaticTextLink& Link() const { return dynamic_cast<const StaticTextLink&>(*LineRuns()[1]); }
    const std::vector<HardPointer<StaticTextSpanOrLink>>& LineRuns() const
    {
        return dynamic_cast<const StaticTextLine&>(*_div->GetLines()[0]).GetRuns();
    }

    // Counts the recorded device calls made for one sample file, such as "hover.wav".
    int Plays(const std::string& sample) const { return _sounds->CountCalls("Play sound/" + sample); }

    static constexpr int ANCHOR_X = 100;
    static constexpr int ANCHOR_Y = 200;

    std::shared_ptr<sound_testing::RecordingAudioDevice::Record> _sounds =
        std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    std::vector<Core::CursorLook> _looks;
    HardPointer<controls_test::TestReceiver> _shop;
    HardPointer<StaticTextDiv> _div;
    std::vector<HardPointer<XmlDocumentRead>> _documents;
    // Whether the block held the mouse capture after the last event; _handled is the last move's
    // handled flag.
    bool _captured = false;
    bool _handled = false;
};

TEST_F(TextLinkTest, ALinkLightsUpAndSendsOnlyWhenReleasedOverIt)
{
    _div = Div(LINK_LINE);
    ASSERT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    // One pixel past the width of "Go " in Gen is the first column inside the link. Three hundred
    // pixels right of the anchor is past the whole line.
    const int over = ANCHOR_X + device.GetStringWidth("Go ", "Gen") + 1;
    const int y = ANCHOR_Y - 10;
    const int off = ANCHOR_X + 300;

    Move(off, y);
    EXPECT_FALSE(Link().IsActive());
    EXPECT_FALSE(_handled);
    // Moving onto the link makes it active, marks the move handled, sets the Active cursor and
    // plays the hover sound once. The next move over it plays nothing more.
    Move(over, y);
    EXPECT_TRUE(Link().IsActive());
    EXPECT_TRUE(_handled);
    EXPECT_EQ(_looks.back(), Core::CursorLook::Active);
    EXPECT_EQ(Plays("hover.wav"), 1);
    Move(over + 1, y);
    EXPECT_EQ(Plays("hover.wav"), 1);

    // Press, move off, release: nothing is sent.
    Down();
    EXPECT_TRUE(_captured);
    EXPECT_TRUE(Link().IsMouseCapturedByThis());
    EXPECT_EQ(Plays("press.wav"), 1);
    // While pressed, moving off turns the link inactive but keeps the capture, so the release
    // still goes to the link.
    Move(off, y);
    EXPECT_TRUE(_captured);
    EXPECT_FALSE(Link().IsActive());
    Up();
    EXPECT_FALSE(_captured);
    EXPECT_TRUE(_shop->_received.empty());

    // Press, move off, move back, release: sent once.
    Move(over, y);
    Down();
    Move(off, y);
    Move(over, y);
    EXPECT_TRUE(Link().IsActive());
    EXPECT_EQ(_looks.back(), Core::CursorLook::Pressed);
    // The first press gave one play. The second press and the return over the link while still
    // held add two more.
    EXPECT_EQ(Plays("press.wav"), 3);
    Up();
    EXPECT_EQ(_shop->_received, std::vector<std::string>{"open"});
    EXPECT_FALSE(_captured);
    // A second release with no capture sends nothing.
    Up();
    EXPECT_EQ(_shop->_received.size(), 1u);

    // A press another control took: the link stays normal and only marks
    // the move handled while the mouse is over it.
    Move(off, y);
    // Stands for a press that another control captured.
    _captured = true;
    Move(over, y);
    EXPECT_FALSE(Link().IsActive());
    EXPECT_FALSE(_captured);
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
}

TEST_F(TextLinkTest, TheActiveFontShowsUnderTheMouse)
{
    _div = Div(LINK_LINE);
    // The link's width is read as the x distance between outline points 4 and 5.
    auto linkWidth = [this]() {
        std::vector<FPoint> outline;
        Point point(0, 0);
        _div->AppendOutline(outline, point);
        return static_cast<int>(outline[5].x - outline[4].x);
    };
    EXPECT_EQ(linkWidth(), device.GetStringWidth("ab", "Gen"));
    Move(ANCHOR_X + device.GetStringWidth("Go ", "Gen") + 1, ANCHOR_Y - 10);
    // When hovered, the link is laid out again in its active font, so its width changes to the
    // Flat width.
    EXPECT_EQ(linkWidth(), device.GetStringWidth("ab", "Flat"));
}

TEST_F(TextLinkTest, LinkAttributesAreRequiredAndChecked)
{
    // A link that lacks required attributes fails a map lookup. An attribute outside the known set
    // is reported by its name.
    EXPECT_EQ(checks::FirstFailure([this] { Div("<div fontName=\"Gen\"><line>{link receiver='a'}x{/link}</line></div>"); }),
        "Assertion failed: i != map.end()");
    EXPECT_EQ(checks::FirstFailure([this] {
        Div("<div fontName=\"Gen\"><line>{link normalFontName='Gen' activeFontName='Gen' receiver='a' message='m' "
            "activeSound='s' pressedSound='p' color='#FFFFFF'}x{/link}</line></div>");
    }),
        "Error: Unknown attribute 'color' of a text link");
}

// A block's resourceName can name a registered template, a Text resource or a string resource.
// Each is set up here before the blocks are read.
TEST_F(TextLinkTest, ResourceNamesTakeTemplatesTextsAndStrings)
{
    HardPointer<XmlDocumentRead> body =
        XmlDocumentRead::FromText("template", "<div heightScale=\"2\"><line>Bye</line><line>now</line></div>");
    TemplateLib::RegisterTemplate("Farewell", HardPointer<XmlElement>(new XmlElement(body->GetRoot())));
    ResourceManager::AddString("Hello", "Привет {span color='#00FF00'}всем{/span}");
    TiXmlDocument greeting;
    greeting.Parse("<text><string font=\"Gen\" text=\"Hi\" height=\"1.5\"/><string font=\"Gen\" text=\"there\" "
                   "height=\"1.5\"/></text>");
    Text text;
    text.Read(greeting.RootElement());
    ResourceManager::AddText("Greeting", text);

    // The block's font replaces the template's; the template's height scale
    // is computed for it.
    HardPointer<StaticTextDiv> farewell = Div("<div fontName=\"Flat\" resourceName=\"Farewell\"/>");
    EXPECT_EQ(farewell->GetHeight(), 72);
    HardPointer<StaticTextDiv> texts = Div("<div fontName=\"Gen\" resourceName=\"Greeting\"/>");
    EXPECT_EQ(texts->GetHeight(), 50);
    // A string resource is read as rich text, so its span markup stays a separate run.
    HardPointer<StaticTextDiv> hello = Div("<div fontName=\"Gen\" resourceName=\"Hello\"/>");
    ASSERT_EQ(hello->GetLines().size(), 1u);
    // The string becomes a single nested block whose first line has two runs: the plain words and
    // the coloured span.
    const auto& nested = dynamic_cast<const StaticTextDiv&>(*hello->GetLines()[0]);
    EXPECT_EQ(dynamic_cast<const StaticTextLine&>(*nested.GetLines()[0]).GetRuns().size(), 2u);
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();

    // A name that none of the three kinds holds is reported as a missing string resource.
    EXPECT_EQ(checks::FirstFailure([this] { Div("<div fontName=\"Gen\" resourceName=\"Nothing\"/>"); }),
        "Error: String resource 'Nothing' not found");
}

} // namespace
