// The context help of a screen built from a UI file: buttons wrapped in help
// clients under one server, the tips built from real tool-tip templates in
// the generated font, driven through the root container as the window
// drives it, one frame (update, then draw with the repeated move) at a time.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "Utilites/HtmlLog.h"
#include "app/ScriptMap.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "scenes/ContextHelpServerControl.h"
#include "scenes/SceneClasses.h"
#include "storage/PermanentStorage.h"
#include "widgets/ToolTipControl.h"
#include "xml/XmlDocumentRead.h"

using namespace widgets_test;

namespace {

// One frame of the tests: an eighth of a second, so the times add up
// exactly. The clients' initial rest, 0.8 s, is over in the seventh.
const float FRAME_STEP = 0.125f;

const Rgba BOTTOM_STRIP{200, 200, 0, 255};
const Rgba LEFT_STRIP{200, 0, 0, 255};
const Rgba MIDDLE{0, 0, 120, 255};

Picture FramePicture()
{
    Picture picture = Solid(64, 64, MIDDLE);
    for (int yFromTop = 0; yFromTop < 64; ++yFromTop) {
        for (int x = 0; x < 64; ++x) {
            if (yFromTop >= 48) {
                picture.At(x, yFromTop) = BOTTOM_STRIP;
            } else if (x < 10) {
                picture.At(x, yFromTop) = LEFT_STRIP;
            }
        }
    }
    return picture;
}

std::string ToolTip(const std::string& mode, const std::string& text, const std::string& position = "")
{
    return "<ToolTipControl mode='" + mode + "'>" + position +
           "<texture textureId='frame'/><indent left='10' right='10' top='8' bottom='8'/>"
           "<fixed left='10' right='12' top='8' bottom='16'/><children><StaticTextControl>"
           "<div fontName='Gen' align='left' resourceName='" +
           text + "'/></StaticTextControl></children></ToolTipControl>";
}

std::string Button(int x, int y)
{
    return "<ButtonControl><position x='" + std::to_string(x) + "' y='" + std::to_string(y) +
           "'/><textures normalId='b_normal' activeId='b_active' pressedId='b_pressed'/></ButtonControl>";
}

const char* const TIMES = "<times initial='0.8' reshow='0.3'/>";

// Buttons (40 x 20) at (100, 100) with hide help, (300, 100), and (500, 100)
// in a variable client at that point; a recording control that never takes
// the mouse at (0, 400) under a client of its own.
std::string HelpScreen()
{
    return "<ControlContainer><ContextHelpServerControl><children>"
           "<MRContextHelpClientControl><messageReceiver name='Client A'/><controlToMonitor>" +
           Button(100, 100) + "</controlToMonitor><toolTipToShow name='HelpA'/>" + TIMES +
           "</MRContextHelpClientControl>"
           "<ContextHelpClientControl><controlToMonitor>" +
           Button(300, 100) + "</controlToMonitor><toolTipToShow name='HelpB'/>" + TIMES +
           "</ContextHelpClientControl>"
           "<VariableContextHelpControl><position x='500' y='100'/><messageReceiver name='Client V'/>"
           "<controlToMonitor>" +
           Button(0, 0) + "</controlToMonitor>" + TIMES +
           "</VariableContextHelpControl>"
           "<ContextHelpClientControl><controlToMonitor><RecordingControl name='deaf'><position x='0' y='400'/>"
           "</RecordingControl></controlToMonitor><toolTipToShow name='HelpA'/>" +
           TIMES + "</ContextHelpClientControl></children></ContextHelpServerControl></ControlContainer>";
}

const Point ON_A(120, 110);
const Point ON_B(320, 110);
const Point ON_V(520, 110);
const Point NOWHERE(700, 500);

class ContextHelpTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterSceneClasses();
        ScriptMap::CreateLuaState();
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
        generated_font::WriteGeneratedFont(_folder, "Gen");
        HardPointer<XmlDocumentRead> fonts =
            Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
        ResourceManager::LoadResources(fonts->GetRoot());
        AddTexture("frame", FramePicture());
        AddButtonTextures("b");
        ResourceManager::AddString("HelpA", "Alpha help");
        ResourceManager::AddString("HelpB", "Bb");
        ResourceManager::AddString("HelpV", "Variable help text");
        TemplateLib::RegisterTemplate("TooltipTemplate", Element(ToolTip("mouse-moving-down-right", "[id]")));
        // Centred above the client's control.
        TemplateLib::RegisterTemplate(
            "Named tip", Element(ToolTip("parent-center-bottom", "HelpV", "<position x='20' y='24'/>")));
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        _container = nullptr;
        ScriptMap::CloseLuaState();
        WidgetsTest::TearDown();
    }

    // The help screen, in place of the last one (whose receivers go first).
    void Start()
    {
        _container = nullptr;
        Load(HelpScreen());
        _server = Root<ContextHelpServerControl>();
        ASSERT_TRUE(_server != NULL);
    }

    void MoveTo(const Point& p) { Move(p.x, p.y); }

    // Frames as the application runs them: the update, then the draw with
    // the move repeated at the last position.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            DrawFrame(FRAME_STEP);
            EndFrame();
        }
    }

    WeakPointer<ToolTipControl> Tip() const { return _server->GetCurrentTip().DynamicCast<ToolTipControl>(); }
    bool Shows() const { return _server->GetCurrentTip() != NULL && _server->GetTipTime() > 0.0f; }

    // The text width of the tip's id, as its frame holds it.
    static int FrameWidthFor(const std::string& textId)
    {
        return Render::device.GetStringWidth(ResourceManager::GetString(textId), "Gen") + 20;
    }

    WeakPointer<ContextHelpServerControl> _server;
};

TEST_F(ContextHelpTest, ATipShowsAfterTheRestFadesInBelowTheCursorAndFollowsIt)
{
    Start();
    MoveTo(ON_A);
    Frames(6);
    ASSERT_TRUE(Tip() != NULL) << "built at once, waiting";
    EXPECT_FALSE(Shows()) << "0.75 s of rest";
    Frames(1);
    ASSERT_TRUE(Shows());
    EXPECT_EQ(Tip()->GetFrame().width, FrameWidthFor("HelpA"));

    // Below and to the right of the cursor, 30 units down: the frame's
    // bottom strip and left strip, drawn fully once the fade is over.
    Frames(1);
    const Rect frame = Tip()->GetFrame();
    EXPECT_EQ(frame.x, ON_A.x);
    EXPECT_EQ(frame.y + frame.height, ON_A.y - 30);
    DrawFrame(FRAME_STEP);
    EXPECT_EQ(Pixel(frame.x + frame.width / 2, frame.y + 2), 0xC8C800u);
    EXPECT_EQ(Pixel(frame.x + 3, frame.y + frame.height / 2 + 1), 0xC80000u);
    EndFrame();

    // A real move takes the tip with it at once.
    Move(ON_A.x + 5, ON_A.y - 3);
    EXPECT_EQ(Tip()->GetFrame().x, ON_A.x + 5);
    EXPECT_TRUE(Shows());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ContextHelpTest, AnotherTipSoonAfterShowsWithoutTheRestAndTheOldOneFades)
{
    Start();
    MoveTo(ON_A);
    Frames(8);
    ASSERT_TRUE(Shows());
    const WeakPointer<Control> first = _server->GetCurrentTip();

    MoveTo(ON_B);
    EXPECT_EQ(_server->GetFadingTip(), first);
    Frames(1);
    EXPECT_TRUE(Shows()) << "within the reshow time of the last hide";
    EXPECT_EQ(Tip()->GetFrame().width, FrameWidthFor("HelpB"));
    Frames(1);
    EXPECT_TRUE(_server->GetFadingTip() == NULL) << "faded 1/6 s after the hide";
    EXPECT_FALSE(first.IsAlive());

    // Away for longer than the reshow time: the full rest again.
    MoveTo(NOWHERE);
    Frames(3);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);
    MoveTo(ON_A);
    Frames(6);
    EXPECT_FALSE(Shows());
    Frames(1);
    EXPECT_TRUE(Shows());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ContextHelpTest, WithContextHelpOffNothingIsAskedAndAShownTipFades)
{
    Start();
    MoveTo(ON_A);
    Frames(8);
    ASSERT_TRUE(Shows());
    PermanentStorage::SetLocalBool("temp:NoContextHelp", true);
    Frames(1);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);
    EXPECT_TRUE(_server->GetFadingTip() != NULL);
    MoveTo(ON_B);
    Frames(10);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);

    PermanentStorage::SetLocalBool("temp:NoContextHelp", false);
    Frames(1);
    EXPECT_TRUE(_server->GetCurrentTip() != NULL) << "the help is back where the mouse rests";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ContextHelpTest, HiddenHelpStaysAwayWhileTheMouseStaysAlsoWithTheButtonHeld)
{
    Start();
    MoveTo(ON_A);
    Frames(8);
    ASSERT_TRUE(Shows());
    MessageServer::SendMessage("Client A", "hide help");
    Frames(1);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);
    Frames(10);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);

    // Held on the client: the button takes the capture.
    Press(ON_A.x, ON_A.y);
    Move(ON_A.x + 2, ON_A.y);
    Frames(10);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);
    Release(ON_A.x + 2, ON_A.y);
    Frames(10);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);

    // Away and back: the help is there again.
    MoveTo(NOWHERE);
    Frames(1);
    MoveTo(ON_A);
    Frames(7);
    EXPECT_TRUE(Shows());

    // Any other message is not understood.
    MessageServer::SendMessage("Client A", "show help");
    EXPECT_TRUE(checks::Logged("show help")) << testing_support::ReadLog();
}

struct VariableTip {
    const char* what;
    const char* id; // told to the variable client
    const char* script;
    int frameWidth; // 0: no tip
    int reports;
};

TEST_F(ContextHelpTest, TheVariableClientsIdNamesTemplatesScriptsOrNothing)
{
    const int named = FrameWidthFor("HelpV");
    const VariableTip cases[] = {
        {"a help id", "HelpV", "", named, 0},
        {"none", "none", "", 0, 0},
        {"a template of its own", "Template:Named tip", "", named, 0},
        {"a script's id", "lua:TipId", "function TipId() return 'HelpB' end", FrameWidthFor("HelpB"), 0},
        {"a script's template", "lua:TipId", "function TipId() return 'Template:Named tip' end", named, 0},
        {"a script without an id", "lua:TipId", "function TipId() return '' end", 0, 0},
        {"a failing script", "lua:TipId", "function TipId() error('no tip today') end", 0, 1},
    };
    for (const VariableTip& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ClearLog();
        ScriptMap::RunLuaString(std::string("TipId = nil ") + c.script);
        Start();
        MessageServer::SendMessage("Client V", c.id);
        MoveTo(ON_V);
        Frames(12);
        if (c.frameWidth == 0) {
            EXPECT_TRUE(_server->GetCurrentTip() == NULL);
        } else {
            ASSERT_TRUE(Shows());
            EXPECT_EQ(Tip()->GetFrame().width, c.frameWidth);
        }
        const std::string log = testing_support::ReadLog();
        int reports = 0;
        for (std::size_t at = log.find("ERROR"); at != std::string::npos; at = log.find("ERROR", at + 1)) {
            ++reports;
        }
        EXPECT_EQ(reports, c.reports) << log;
    }
}

// A tip whose frame cannot be placed (too wide for the screen) fails its
// check at every move while it shows, and again whenever it is built anew:
// the check is reported once for its template.
TEST_F(ContextHelpTest, ABrokenTipIsReportedOncePerTemplate)
{
    std::string wide = ToolTip("mouse-moving-down-right", "HelpV");
    const std::string indent = "<indent left='10' right='10'";
    ASSERT_NE(wide.find(indent), std::string::npos);
    wide.replace(wide.find(indent), indent.size(), "<indent left='400' right='400'");
    TemplateLib::RegisterTemplate("Wide tip", Element(wide));
    auto reports = []() {
        const std::string log = testing_support::ReadLog();
        const std::string report = HtmlLog::Escape("Assertion failed: x0 >= 10");
        int count = 0;
        for (std::size_t at = log.find(report); at != std::string::npos; at = log.find(report, at + 1)) {
            ++count;
        }
        return count;
    };
    Start();
    MessageServer::SendMessage("Client V", "Template:Wide tip");
    for (int visit = 0; visit < 3; ++visit) {
        MoveTo(ON_V);
        Frames(12);
        ASSERT_TRUE(Shows()) << visit;
        MoveTo(NOWHERE);
        Frames(2);
    }
    EXPECT_EQ(reports(), 1) << testing_support::ReadLog();

    // Another template with the same fault has its own report.
    TemplateLib::RegisterTemplate("Another wide tip", Element(wide));
    MessageServer::SendMessage("Client V", "Template:Another wide tip");
    MoveTo(ON_V);
    Frames(12);
    EXPECT_EQ(reports(), 2);
}

TEST_F(ContextHelpTest, ATemplateTipStandsAtItsClient)
{
    Start();
    MessageServer::SendMessage("Client V", "Template:Named tip");
    MoveTo(ON_V);
    Frames(8);
    ASSERT_TRUE(Shows());
    // Centred on the client's (500, 100) + (20, 24), its bottom there.
    const Rect frame = Tip()->GetFrame();
    EXPECT_EQ(frame.x + frame.width / 2, 520);
    EXPECT_EQ(frame.y, 124);
    Move(ON_V.x + 4, ON_V.y + 2);
    const Rect after = Tip()->GetFrame();
    EXPECT_EQ(after.x, frame.x) << "it does not follow the mouse";
    EXPECT_EQ(after.y, frame.y);
}

TEST_F(ContextHelpTest, AControlThatDoesNotTakeTheMouseNeverShowsATip)
{
    Start();
    Move(10, 410);
    Frames(12);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ContextHelpTest, AClientThatGoesWithItsTipLeavesNothingBehind)
{
    TemplateLib::RegisterTemplate("Helped button",
        Element("<VariableContextHelpControl><position x='500' y='100'/><messageReceiver name='Client V'/>"
                "<controlToMonitor>" +
                Button(0, 0) + "</controlToMonitor>" + TIMES + "</VariableContextHelpControl>"));
    Load("<ControlContainer><ContextHelpServerControl><children><MutableChildrenListControl>"
         "<messageReceiver name='Pile'/></MutableChildrenListControl></children></ContextHelpServerControl>"
         "</ControlContainer>");
    _server = Root<ContextHelpServerControl>();
    MessageServer::SendMessage("Pile", "template Helped button");
    MessageServer::SendMessage("Pile", "create top instance");
    MessageServer::SendMessage("Client V", "Template:Named tip");
    MoveTo(ON_V);
    Frames(8);
    ASSERT_TRUE(Shows());

    // The same client built again names the same tip: the tip is the new
    // client's.
    MessageServer::SendMessage("Pile", "clear children list");
    MessageServer::SendMessage("Pile", "template Helped button");
    MessageServer::SendMessage("Pile", "create top instance");
    MessageServer::SendMessage("Client V", "Template:Named tip");
    Move(ON_V.x + 1, ON_V.y);
    ASSERT_TRUE(_server->GetCurrentTip() != NULL);
    EXPECT_TRUE(_server->GetCurrentTip()->GetParent().IsAlive());
    Frames(3);
    EXPECT_TRUE(Shows()) << "at once: the old client's tip went just now";

    MessageServer::SendMessage("Pile", "clear children list");
    Move(ON_V.x + 2, ON_V.y);
    Frames(3);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ContextHelpTest, MisplacedClientsAndAMissingTemplateAreReported)
{
    Load("<ControlContainer><ContextHelpClientControl><controlToMonitor>" + Button(100, 100) +
         "</controlToMonitor><toolTipToShow name='HelpA'/>" + TIMES + "</ContextHelpClientControl></ControlContainer>");
    MoveTo(ON_A);
    Frames(1);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: parent != NULL")) << testing_support::ReadLog();

    testing_support::ClearLog();
    TemplateLib::UnregisterTemplate("TooltipTemplate");
    Start();
    MoveTo(ON_A);
    Frames(12);
    EXPECT_TRUE(_server->GetCurrentTip() == NULL);
    const std::string log = testing_support::ReadLog();
    EXPECT_NE(log.find("Template TooltipTemplate not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("Template TooltipTemplate not found"), log.rfind("Template TooltipTemplate not found"))
        << "one report for one rest";

    testing_support::ClearLog();
    Load("<ControlContainer><ContextHelpServerControl><children><ContextHelpClientControl><controlToMonitor>" +
         Button(100, 100) + "</controlToMonitor><toolTipToShow name='HelpA'/>"
         "<times initial='0.2' reshow='0.5'/></ContextHelpClientControl></children></ContextHelpServerControl>"
         "</ControlContainer>");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: 0.0f <= reshowTime && reshowTime <= initialTime"))
        << testing_support::ReadLog();
}

// A client without its times is named; its tip then waits for no rest.
TEST_F(ContextHelpTest, AClientWithoutItsTimesIsNamedAndItsTipShowsAtOnce)
{
    std::string screen = HelpScreen();
    const std::size_t first = screen.find(TIMES);
    screen.erase(first, std::string(TIMES).size());
    _container = nullptr;
    Load(screen);
    _server = Root<ContextHelpServerControl>();
    ASSERT_TRUE(_server != NULL);
    EXPECT_TRUE(checks::Logged("'test.xml', line 1: MRContextHelpClientControl has no element \"times\""))
        << testing_support::ReadLog();
    MoveTo(ON_A);
    Frames(2);
    EXPECT_TRUE(Shows());
}

} // namespace
