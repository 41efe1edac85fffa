// The tutorial's layer in a control tree built from a UI file, over buttons
// that show which clicks reach the screen beneath; its
// messages read from "TutorialMessages.xml" in the test's folder, its text
// in the generated font (lines 17 units high).

#include "WidgetsTestSupport.h"

#include "GeneratedFont.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "render/TextureMesh.h"
#include "scenes/SceneClasses.h"
#include "scenes/TutorialControl.h"
#include "storage/PermanentStorage.h"

#include <algorithm>
#include <clocale>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

// The layer at (100, 200); its panels 200 wide and 100, 110, 120 high.
const Point LAYER(100, 200);
// The no-buttons panel's height; the stretch test needs it to place the free space's top 20 below
// the panel's top (200 + 100 - 20 = 280).
const int NO_BUTTONS_HEIGHT = 100;
// Three far-apart colours, one per panel texture, so reading a single pixel tells which panel is
// drawn.
const Rgba PANEL_NO{200, 40, 40, 255};
const Rgba PANEL_ONE{40, 200, 40, 255};
const Rgba PANEL_TWO{40, 40, 200, 255};
// Buttons (40 x 20) relative to the layer; the skip button beside the panel.
const Point YES(10, 5);
const Point NO(60, 5);
const Point NEXT(110, 5);
const Point FINISH(150, 5);
// At x 210 the skip button starts past the panels' 200-pixel width.
const Point SKIP(210, 80);
const Rect MENU(0, 0, 50, 50);
// The same rectangle as the "holes" message's transparent element written in SetUp, as MENU is the
// screen's menu element; while a message is up, clicks inside either reach the screen beneath.
const Rect HOLE(500, 100, 60, 40);
// A step of the fades: half of one, which ends in the step after the
// second (a fade ends once its time is passed).
const float FADE_STEP = 0.15f;

// The element's tag is the button's name, and its click sends "<name> pressed" to the tutorial's
// own receiver, so sending "skip pressed" by hand acts as a click on skip.
std::string Button(const std::string& name, const Point& at)
{
    return "<" + name + "><position x='" + std::to_string(at.x) + "' y='" + std::to_string(at.y) +
           "'/><textures normalId='b_normal' activeId='b_active' pressedId='b_pressed' disabledId='b_disabled'/>"
           "<message value='" +
           name + " pressed' receiver='TutorialControl'/></" + name + ">";
}

// A button of the screen beneath, telling "Events" its name when clicked.
std::string Beneath(const std::string& name, const Point& at)
{
    // Only "Events" hears these clicks, so its received list shows which of them got past the
    // tutorial layer.
    return "<MessageButtonControl><position x='" + std::to_string(at.x) + "' y='" + std::to_string(at.y) +
           "'/><textures normalId='b_normal' activeId='b_active' pressedId='b_pressed' disabledId='b_disabled'/>"
           "<message value='" +
           name + "' receiver='Events'/></MessageButtonControl>";
}

// Beneath: buttons in the hole, in the menu rectangle, in the open and just
// left of the hole.
const Point IN_HOLE(HOLE.x + 10, HOLE.y + 5);
// The menu button's click lands at (25, 15), inside the 50 x 50 menu rectangle; IN_HOLE spans x
// 510 to 550, inside the hole's 500 to 560.
const Point IN_MENU(MENU.x + 5, MENU.y + 5);
const Point IN_OPEN(300, 120);
// The open button's click lands at (320, 130), away from both; the beside button spans x 455 to
// 495, so its click at (475, 115) falls 25 pixels short of the hole's left edge at 500.
const Point BESIDE_HOLE(HOLE.x - 45, HOLE.y + 5);

// The TutorialControl is the list's first child, which Start fetches, and sits at (100, 200) to
// match LAYER; the beneath buttons follow it. Its buttons are listed yes, no, next, skip, finish,
// the order the active buttons come back in.
std::string Screen()
{
    return "<ControlContainer><FixedChildrenListControl><children>"
           "<TutorialControl soundId='button_pressed'><position x='100' y='200'/>"
           "<messageReceiver name='TutorialControl'/><buttons>" +
           Button("yes", YES) + Button("no", NO) + Button("next", NEXT) + Button("skip", SKIP) +
           Button("finish", FINISH) +
           "</buttons><sandArrow x='400' y='60' textureId='arrow' direction='down'/>"
           "<menu x='0' y='0' width='50' height='50'/></TutorialControl>" +
           Beneath("hole", IN_HOLE) + Beneath("menu", IN_MENU) + Beneath("open", IN_OPEN) +
           Beneath("beside", BESIDE_HOLE) + "</children></FixedChildrenListControl></ControlContainer>";
}

// A "message" element: the button names send their name to "Events".
std::string TutorialMessage(const std::string& id, const std::vector<std::string>& buttons,
    const std::string& text = "OneLine", const std::string& skip = "<skip/>", const std::string& extra = "")
{
    // Each name becomes a child of <events> whose message is the name plus " event" for "Events",
    // which the tests expect once a panel has faded out, e.g. "next event".
    std::string events = "<events>";
    for (const std::string& button : buttons) {
        events += "<" + button + " receiver='Events' message='" + button + " event'/>";
    }
    // Extra elements go in before the skip element; the default skip is a plain "<skip/>".
    return "<message messageId='" + id + "' textResource='" + text + "'>" + events + "</events>" + extra + skip +
           "</message>";
}

std::string Messages(const std::string& body)
{
    // The "confirm skip" question, with yes and no and skip show='false', is added last, so n
    // messages built here make n + 1: SetUp's six give the seven counted in the first test, the
    // backup test's two give three.
    return "<TutorialMessages>" + body +
           TutorialMessage("confirm skip", {"yes", "no"}, "OneLine", "<skip show='false'/>") + "</TutorialMessages>";
}

// Each test writes the messages file before Start, since the control reads it when the screen
// loads.
class TutorialTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterSceneClasses();
        // The font is written to the test's folder as "Gen", then loaded by that name with a track
        // of 1.
        generated_font::WriteGeneratedFont(_folder, "Gen");
        ResourceManager::LoadResources(
            Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>")->GetRoot());
        // Solid panels of one width and three heights, so both the texture chosen and its
        // stretched top can be checked by pixel.
        AddTexture("tutorial_no_buttons_panel", Solid(200, NO_BUTTONS_HEIGHT, PANEL_NO));
        AddTexture("tutorial_one_button_panel", Solid(200, 110, PANEL_ONE));
        AddTexture("tutorial_two_buttons_panel", Solid(200, 120, PANEL_TWO));
        // Pure white, which the sand-arrow test counts as 0xFFFFFF pixels.
        AddTexture("arrow", Solid(16, 8, WHITE));
        AddButtonTextures("b");
        TemplateLib::RegisterTemplate("TutorialTextTemplate",
            Element("<StaticTextControl><div fontName='Gen' align='center' resourceName='[resourceName]'/>"
                    "</StaticTextControl>"));
        TemplateLib::RegisterTemplate("OneLine", Element("<div><line>Hello</line></div>"));
        // Eight lines of 17 make 136, more than the no-buttons panel's free space, which drives
        // the stretch test.
        std::string tall = "<div>";
        for (int i = 0; i < 8; ++i) {
            tall += "<line>Line</line>";
        }
        TemplateLib::RegisterTemplate("Tall", Element(tall + "</div>"));
        _events.reset(new TestReceiver("Events"));
        // "one" offers next, "tall" nothing, "two" yes and no, "hidden" and "holes" only hide,
        // "holes" adds a 60 x 40 hole, and "keep" sets its skip's hide to false.
        WriteFile(TutorialControl::MESSAGES_FILE,
            Messages(TutorialMessage("one", {"next"}) + TutorialMessage("tall", {}, "Tall") +
                     TutorialMessage("two", {"yes", "no"}) + TutorialMessage("hidden", {"hide"}) +
                     TutorialMessage("holes", {"hide"}, "OneLine", "<skip/>",
                                     "<transparent x='500' y='100' width='60' height='40'/>") +
                     TutorialMessage("keep", {"next"}, "OneLine", "<skip hide='false'/>")));
        // Setup's own log lines are cleared so tests can expect an empty log.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The control tree goes before the "Events" receiver it sends to and before the base
        // teardown.
        _container = nullptr;
        _events.reset();
        WidgetsTest::TearDown();
    }

    // Each call loads a fresh tree from Screen(), rereading the messages file; the previous tree
    // goes with the load.
    WeakPointer<TutorialControl> Start()
    {
        Load(Screen());
        return Child<TutorialControl>(0);
    }

    // Goes through the message server by name, as the buttons' own "pressed" messages do.
    static void Send(const std::string& message) { MessageServer::SendMessage("TutorialControl", message); }

    // Shows the message and lets the panel come up whole.
    void ShowWhole(const std::string& id)
    {
        // Three steps of 0.15 s make 0.45 s; a 0.3 s fade has not passed after two, so the third
        // ends it.
        Send("show " + id);
        Steps(3);
    }

    // A frame drawn without time passing; its pixels readable until EndFrame.
    void DrawStill()
    {
        // Without Update no time passes, so the state read before is the state drawn; the caller
        // ends the frame.
        BeginFrame();
        _container->Draw();
    }

    // The pixel is the colour, give or take the blending's rounding.
    bool IsColour(int x, int y, const Rgba& colour) const
    {
        // The low 24 bits hold red, green and blue in that order; alpha is not compared. Each
        // channel may miss by 2: PANEL_ONE's (40, 200, 40) still matches 0x28C629, which reads
        // (40, 198, 41).
        const std::uint32_t pixel = Pixel(x, y);
        const int channels[] = {static_cast<int>(pixel >> 16) & 255, static_cast<int>(pixel >> 8) & 255,
            static_cast<int>(pixel) & 255};
        const int wanted[] = {colour.r, colour.g, colour.b};
        for (int i = 0; i < 3; ++i) {
            if (std::abs(channels[i] - wanted[i]) > 2) {
                return false;
            }
        }
        return true;
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Posted messages are delivered after each update, so a message posted during it, such
            // as an event at the end of a fade, arrives within the step.
            Update(FADE_STEP);
            MessageServer::DeliverPostedMessages();
        }
    }

    void Click(const Point& p)
    {
        Move(p.x, p.y);
        Press(p.x, p.y);
        Release(p.x, p.y);
    }

    // A button is 40 x 20, so +20, +10 hits its centre: NEXT at (110, 5) is clicked at (230, 215).
    void ClickButton(const Point& relative) { Click(Point(LAYER.x + relative.x + 20, LAYER.y + relative.y + 10)); }

    // A click on the button beneath at that place.
    void ClickBeneath(const Point& at) { Click(Point(at.x + 20, at.y + 10)); }

    // Read with defaults, so a name never written reads as false or "?", which no expectation of
    // an id or "" matches.
    static bool InTutorial() { return PermanentStorage::GetLocalBoolOrDef("temp:inTutorial", false); }
    static bool NoContextHelp() { return PermanentStorage::GetLocalBoolOrDef("temp:NoContextHelp", false); }
    static std::string Current() { return PermanentStorage::GetLocalStringOrDef("current tutorial", "?"); }
    static std::string Last() { return PermanentStorage::GetLocalStringOrDef("last tutorial", "?"); }

    std::unique_ptr<TestReceiver> _events;
};

TEST_F(TutorialTest, AShowDelayKeepsThePanelAwayThenTheSoundAndAFadeAndZoomIn)
{
    WeakPointer<TutorialControl> tutorial = Start();
    ASSERT_TRUE(tutorial != NULL);
    // Six messages from SetUp plus the added confirmation.
    EXPECT_EQ(tutorial->GetMessageCount(), 7u);
    Send("set show delay 2");
    Send("show one");
    // The tutorial flags and the current id are set at the show, before the delay has run.
    EXPECT_TRUE(InTutorial());
    EXPECT_TRUE(NoContextHelp());
    EXPECT_EQ(Current(), "one");

    // 1.75 s: nothing to see or hear.
    for (int i = 0; i < 7; ++i) {
        // Seven updates of 0.25 s reach 1.75 s, short of the 2 s delay.
        Update(0.25f);
    }
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_APPEAR);
    EXPECT_FLOAT_EQ(tutorial->GetPanelAlpha(), 0.0f);
    EXPECT_EQ(CountPlays("button_pressed"), 0);
    DrawStill();
    EXPECT_FALSE(IsColour(LAYER.x + 100, LAYER.y + 50, PANEL_ONE));
    EndFrame();

    // The delay over: the sound once, the zoom from 0.5 through 1.1 to 1.
    Update(0.25f);
    // The eighth update reaches 2 s: the sound plays and the zoom starts at 0.5.
    EXPECT_EQ(CountPlays("button_pressed"), 1);
    EXPECT_NEAR(tutorial->GetPanelZoom(), 0.5f, 1e-5f);
    // Half a fade in, the zoom has overshot to 1.1 and the alpha stands at 0.5.
    Update(FADE_STEP);
    EXPECT_NEAR(tutorial->GetPanelZoom(), 1.1f, 1e-5f);
    EXPECT_NEAR(tutorial->GetPanelAlpha(), 0.5f, 1e-5f);
    // 0.35 s in all passes the 0.3 s fade: zoom 1, and the sound has not played again.
    Update(0.2f);
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_SHOW);
    EXPECT_FLOAT_EQ(tutorial->GetPanelZoom(), 1.0f);
    EXPECT_EQ(CountPlays("button_pressed"), 1);
    DrawStill();
    EXPECT_TRUE(IsColour(LAYER.x + 100, LAYER.y + 50, PANEL_ONE)) << "the one-button panel, whole";
    EndFrame();

    // The delay was for that show only.
    Send("show two");
    // Even 0.01 s plays the second sound, so the 2 s delay no longer applies.
    Update(0.01f);
    EXPECT_EQ(CountPlays("button_pressed"), 2);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Under a locale that writes decimals with a comma, "0.5" is still half a
// second (the game's settings may set such a locale).
TEST_F(TutorialTest, TheShowDelayReadsTheSameUnderACommaLocale)
{
    // Copied into a string because the text setlocale returns may be overwritten by the next call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr) {
        // Skipped rather than failed where the system lacks the locale.
        GTEST_SKIP() << "no German locale here";
    }
    WeakPointer<TutorialControl> tutorial = Start();
    Send("set show delay 0.5");
    Send("show one");
    // At 0.25 s the sound must not have played; a reading that stopped at the point would give a 0
    // s delay and play it here.
    Update(0.25f);
    const int early = CountPlays("button_pressed");
    Update(0.25f);
    // Restored before any check, so later tests keep the locale they started with.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(early, 0);
    EXPECT_EQ(CountPlays("button_pressed"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TutorialTest, TheButtonsAMessageOffersChooseThePanel)
{
    struct Case {
        std::vector<std::string> buttons;
        std::string panel;
        std::vector<Point> shown;
    };
    // Next with finish and yes with next both take the one-button panel, finish alone the
    // no-buttons panel, and names that are not buttons show none. Shown buttons keep the screen's
    // order, so "no, yes" comes back as YES, NO.
    const Case cases[] = {
        {{"next", "finish"}, "tutorial_one_button_panel", {NEXT, FINISH}},
        {{"finish"}, "tutorial_no_buttons_panel", {FINISH}},
        {{"no", "yes"}, "tutorial_two_buttons_panel", {YES, NO}},
        {{"yes", "next"}, "tutorial_one_button_panel", {YES, NEXT}},
        {{"hide", "ok"}, "tutorial_no_buttons_panel", {}},
    };
    std::string body;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        body += TutorialMessage("case" + std::to_string(i), cases[i].buttons);
    }
    // Written over SetUp's file before Start, as the control reads it at load.
    WriteFile(TutorialControl::MESSAGES_FILE, Messages(body));
    WeakPointer<TutorialControl> tutorial = Start();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        ShowWhole("case" + std::to_string(i));
        // Compared as texture pointers: the very texture registered under that name.
        EXPECT_EQ(tutorial->GetPanelTexture(), ResourceManager::GetTexture(cases[i].panel).Get());
        std::vector<Point> shown;
        for (const WeakPointer<MessageButtonControl>& button : tutorial->GetActiveButtons()) {
            shown.push_back(button->GetPosition());
        }
        EXPECT_EQ(shown, cases[i].shown);
        // With buttons the text stands above them.
        const int textBottom = tutorial->GetTextPosition().y - generated_font::LINE_HEIGHT;
        // The text's line bottom stays at least 45 above the layer's origin when buttons show and
        // 20 when none do.
        EXPECT_GE(textBottom, LAYER.y + (cases[i].shown.empty() ? 20 : 45));
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TutorialTest, ATallTextStretchesTheMiddleBandByTheExcessAShortOneIsCentred)
{
    WeakPointer<TutorialControl> tutorial = Start();
    ShowWhole("tall");
    // 8 lines of 17 from 20 above the bottom; the free space ends 20 below the top.
    const int excess = (LAYER.y + 20 + 8 * generated_font::LINE_HEIGHT) - (LAYER.y + NO_BUTTONS_HEIGHT - 20);
    // The excess is (200 + 20 + 136) - (200 + 100 - 20) = 356 - 280 = 76.
    WeakPointer<Render::TextureMesh> mesh = tutorial->GetPanelMesh();
    ASSERT_TRUE(mesh != NULL);
    // In both columns rows 0 and 1 keep their points and rows 2 and 3 move by the full 76,
    // stretching the band between rows 1 and 2.
    for (int column = 0; column <= 1; ++column) {
        EXPECT_FLOAT_EQ(mesh->GetVertex(column, 0).y, mesh->GetPoint(column, 0).y);
        EXPECT_FLOAT_EQ(mesh->GetVertex(column, 1).y, mesh->GetPoint(column, 1).y);
        EXPECT_FLOAT_EQ(mesh->GetVertex(column, 2).y, mesh->GetPoint(column, 2).y + excess);
        EXPECT_FLOAT_EQ(mesh->GetVertex(column, 3).y, mesh->GetPoint(column, 3).y + excess);
    }
    DrawStill();
    // The panel now reaches 100 + 76 from the layer's origin: the pixel at y 374, 2 inside that
    // top, still has the no-buttons colour.
    EXPECT_TRUE(IsColour(LAYER.x + 2, LAYER.y + NO_BUTTONS_HEIGHT + excess - 2, PANEL_NO)) << "the lifted top";
    EndFrame();

    // One line of the no-buttons panel: centred in the free space.
    ShowWhole("hidden");
    // With one line, top is 280 and afterText 237, so the text sits at 237 + 43 / 2 = 258 and the
    // mesh keeps its top row.
    const int top = LAYER.y + NO_BUTTONS_HEIGHT - 20;
    const int afterText = LAYER.y + 20 + generated_font::LINE_HEIGHT;
    EXPECT_EQ(tutorial->GetTextPosition().y, afterText + (top - afterText) / 2);
    EXPECT_FLOAT_EQ(tutorial->GetPanelMesh()->GetVertex(0, 3).y, tutorial->GetPanelMesh()->GetPoint(0, 3).y);
}

TEST_F(TutorialTest, AButtonFadesThePanelOutAndThenSendsItsEvent)
{
    WeakPointer<TutorialControl> tutorial = Start();
    ShowWhole("one");
    // The click starts the fade out at once; the event waits for its end, and the tutorial flag
    // stays set till then.
    ClickButton(NEXT);
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_DISAPPEAR);
    EXPECT_TRUE(_events->_received.empty()) << "only when the fade is over";
    EXPECT_TRUE(InTutorial());
    // After three steps: hidden, the event sent, the flags cleared and the current id emptied.
    Steps(3);
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_HIDDEN);
    EXPECT_EQ(_events->_received, std::vector<std::string>{"next event"});
    EXPECT_FALSE(InTutorial());
    EXPECT_FALSE(NoContextHelp());
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Escape answers a question (a message offering No) as its No would, once
// it is up; on any other message it is held like every key.
TEST_F(TutorialTest, EscapeAnswersAQuestionWithNo)
{
    WeakPointer<TutorialControl> tutorial = Start();
    ShowWhole("one");
    // The first Escape falls on "one", which offers no No, and is held: only one event arrives by
    // the end.
    Key(27);
    Send("show two");
    // While "two" is still appearing, Escape is held too.
    Key(27);
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_APPEAR);
    Steps(3);
    // Now it is shown, Escape fades it out as a click on No would, giving "no event".
    Key(27);
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_DISAPPEAR);
    Steps(3);
    EXPECT_EQ(_events->_received, std::vector<std::string>{"no event"});
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TutorialTest, HideWhileAppearingFadesOutFromTheVisibilityReached)
{
    WeakPointer<TutorialControl> tutorial = Start();
    Send("show hidden");
    Update(FADE_STEP);
    // One step is half the fade in: alpha 0.5.
    const float reached = tutorial->GetPanelAlpha();
    EXPECT_NEAR(reached, 0.5f, 1e-5f);
    Send("hide");
    // The fade out starts from that alpha, without a jump.
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_DISAPPEAR);
    EXPECT_NEAR(tutorial->GetPanelAlpha(), reached, 1e-5f) << "no jump";
    // One 0.15 s step covers the remaining half, bringing the alpha to 0.
    Steps(1);
    EXPECT_NEAR(tutorial->GetPanelAlpha(), 0.0f, 1e-5f) << "the rest of the way only";
    // The fade ends in the step after its time is reached; the event is the message's own hide
    // entry.
    Steps(1);
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_HIDDEN);
    EXPECT_EQ(_events->_received, std::vector<std::string>{"hide event"});

    // With nothing on show the tank's "hide" is ignored quietly.
    Send("hide");
    // A second "hide" finds nothing on show and leaves no log line.
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_HIDDEN);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TutorialTest, HideForMenuSendsNoEventAndRemembersTheStep)
{
    WeakPointer<TutorialControl> tutorial = Start();
    ShowWhole("keep");
    // Context help is allowed again at once, before the fade.
    Send("hide for menu");
    EXPECT_FALSE(NoContextHelp());
    Steps(3);
    EXPECT_TRUE(_events->_received.empty());
    // The step is recorded as the last tutorial and no event goes out.
    EXPECT_EQ(Last(), "keep");
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(tutorial->GetSkipState(), TutorialControl::STATE_HIDDEN);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The screen goes (the player leaves by the menu) with a step on show.
TEST_F(TutorialTest, LeavingTheScreenMidStepEndsTheTutorialMode)
{
    Start();
    ShowWhole("keep");
    // Loading a new tree drops the one holding the tutorial: the flags are cleared and "keep" kept
    // as the last step, with no event sent.
    Load("<ControlContainer><FixedChildrenListControl/></ControlContainer>");
    EXPECT_FALSE(InTutorial());
    EXPECT_FALSE(NoContextHelp());
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(Last(), "keep");
    EXPECT_TRUE(_events->_received.empty());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TutorialTest, SkipAsksForConfirmationAndTurnsTheTutorialOff)
{
    PermanentStorage::SetLocalBool("Want tutorial", true);
    WeakPointer<TutorialControl> tutorial = Start();
    ShowWhole("one");
    EXPECT_EQ(tutorial->GetSkipState(), TutorialControl::STATE_SHOW);
    ClickButton(SKIP);
    // The player's choice is cleared on the click, before any fade.
    EXPECT_FALSE(PermanentStorage::GetLocalBoolOrDef("Want tutorial", true)) << "at once";
    Steps(3);
    // After the fade the shown step is kept as last, and the confirmation replaces it without an
    // event.
    EXPECT_EQ(Last(), "one");
    EXPECT_TRUE(_events->_received.empty());
    ASSERT_TRUE(tutorial->GetCurrentMessage() != NULL);
    EXPECT_EQ(tutorial->GetCurrentMessage()->GetId(), "confirm skip");
    EXPECT_EQ(Current(), "confirm skip");
    // The confirmation's skip element has show='false', so the skip button goes.
    EXPECT_EQ(tutorial->GetSkipState(), TutorialControl::STATE_HIDDEN) << "the confirmation has none";
    // Lets the confirmation finish appearing before Yes is clicked.
    Steps(3);
    ClickButton(YES);
    Steps(3);
    // Yes sends the confirmation's own event; the last step stays "one".
    EXPECT_EQ(_events->_received, std::vector<std::string>{"yes event"});
    EXPECT_EQ(Last(), "one");
    EXPECT_FALSE(NoContextHelp());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TutorialTest, SkipBeforeAnyShowFadesNothingAndStillAsks)
{
    WeakPointer<TutorialControl> tutorial = Start();
    // Sent by hand, as no panel is up to click.
    Send("skip pressed");
    for (int i = 0; i < 3; ++i) {
        // Frames drawn with time, three fade steps' worth, then the posted messages delivered
        // once.
        DrawFrame(FADE_STEP);
        EndFrame();
    }
    MessageServer::DeliverPostedMessages();
    ASSERT_TRUE(tutorial->GetCurrentMessage() != NULL);
    EXPECT_EQ(tutorial->GetCurrentMessage()->GetId(), "confirm skip");
    // With nothing shown before, the last step is left empty.
    EXPECT_EQ(Last(), "");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TutorialTest, ASkipHideOfFalseKeepsContextHelpOffAndTheSkipButtonUntilALaterClose)
{
    WeakPointer<TutorialControl> tutorial = Start();
    ShowWhole("keep");
    // "keep" has skip hide='false': after its event context help stays off and the skip button
    // stays up, though the tutorial flag is cleared.
    ClickButton(NEXT);
    Steps(3);
    EXPECT_EQ(_events->_received, std::vector<std::string>{"next event"});
    EXPECT_TRUE(NoContextHelp());
    EXPECT_FALSE(InTutorial());
    EXPECT_EQ(tutorial->GetSkipState(), TutorialControl::STATE_SHOW);

    // A following step with a plain skip finds the button already up.
    ShowWhole("hidden");
    EXPECT_EQ(tutorial->GetSkipState(), TutorialControl::STATE_SHOW) << "kept, not faded in again";
    Send("hide");
    // Its hide lets context help back at once; the skip button fades with the panel.
    EXPECT_FALSE(NoContextHelp());
    Steps(3);
    EXPECT_EQ(tutorial->GetSkipState(), TutorialControl::STATE_HIDDEN);
}

TEST_F(TutorialTest, TheSandArrowFadesInWhenAPlantIsBoughtAndOutWhenTold)
{
    WeakPointer<TutorialControl> tutorial = Start();
    // With no arrow up this changes nothing.
    Send("hide sand arrow");
    Steps(1);
    EXPECT_EQ(tutorial->GetSandState(), TutorialControl::STATE_HIDDEN) << "nothing to hide";
    // The arrow starts to appear on the first update after this flag is set, with no message sent.
    PermanentStorage::SetLocalBool("tutorial buy beauty", true);
    Steps(1);
    EXPECT_EQ(tutorial->GetSandState(), TutorialControl::STATE_APPEAR);
    Steps(3);
    EXPECT_EQ(tutorial->GetSandState(), TutorialControl::STATE_SHOW);
    DrawStill();
    // Counts pure white pixels in the 80 x 120 box from x 360 and y 0, around the arrow's place at
    // (400, 60).
    const auto white = [this]() {
        int count = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 360; x < 440; ++x) {
                count += Pixel(x, y) == 0xFFFFFFu ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(white(), 0) << "the arrow at the sand";
    EndFrame();

    Send("hide sand arrow");
    // Three steps fade the arrow out fully; none of its white is left.
    Steps(3);
    EXPECT_EQ(tutorial->GetSandState(), TutorialControl::STATE_HIDDEN);
    DrawStill();
    EXPECT_EQ(white(), 0);
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TutorialTest, WhileAMessageIsUpOnlyItsHolesAndTheMenuLetClicksThrough)
{
    WeakPointer<TutorialControl> tutorial = Start();
    // With nothing on show the open button's click reaches "Events".
    ClickBeneath(IN_OPEN);
    EXPECT_EQ(_events->_received, std::vector<std::string>{"open"}) << "no message: everything passes";

    ShowWhole("holes");
    _events->_received.clear();
    // Of the four clicks only those in the hole and in the menu get through, and the state stays
    // shown.
    for (const Point& at : {IN_HOLE, IN_MENU, IN_OPEN, BESIDE_HOLE}) {
        ClickBeneath(at);
    }
    EXPECT_EQ(_events->_received, (std::vector<std::string>{"hole", "menu"}));
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_SHOW);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TutorialTest, TheGuardTurnsTheTutorialOffOnlyForAPlayerWhoHasIt)
{
    // Runs once with the player's choice set to true and once with it undefined.
    for (const bool defined : {true, false}) {
        SCOPED_TRACE(defined ? "defined" : "undefined");
        if (defined) {
            PermanentStorage::SetLocalBool("Want tutorial", true);
        } else {
            PermanentStorage::UndefLocalName("Want tutorial");
        }
        Load("<ControlContainer><DefinitionContainerControl><children><SkipTutorialGuard/></children>"
             "</DefinitionContainerControl></ControlContainer>");
        // The guard changes nothing while its screen stands.
        EXPECT_EQ(PermanentStorage::IsLocalNameDefined("Want tutorial"), defined) << "kept while the screen stands";
        // Dropping the screen sets a defined choice to false and leaves an undefined one
        // undefined.
        _container = nullptr;
        EXPECT_EQ(PermanentStorage::IsLocalNameDefined("Want tutorial"), defined);
        if (defined) {
            EXPECT_FALSE(PermanentStorage::GetLocalBoolOrDef("Want tutorial", true));
        }
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Broken files and messages: each is reported, what is sound stays usable.
TEST_F(TutorialTest, RepeatedIdsAMissingConfirmationAndUnknownShowsAreReported)
{
    // Written without Messages, so the file has no "confirm skip" question.
    WriteFile(TutorialControl::MESSAGES_FILE,
        "<TutorialMessages>" + TutorialMessage("one", {"next"}) + TutorialMessage("one", {"yes", "no"}) +
            "</TutorialMessages>");
    WeakPointer<TutorialControl> tutorial = Start();
    // The repeated id leaves one message.
    EXPECT_EQ(tutorial->GetMessageCount(), 1u);
    std::string log = testing_support::ReadLog();
    EXPECT_NE(log.find("a second message \"one\""), std::string::npos) << log;
    EXPECT_NE(log.find("has no message \"confirm skip\""), std::string::npos) << log;

    ShowWhole("one");
    // The first "one" is kept: one button, next, not yes and no.
    EXPECT_EQ(tutorial->GetActiveButtons().size(), 1u) << "the first of the two kept";
    testing_support::ClearLog();
    // An unknown id and a delay that is no number are both reported; the step on show stays.
    Send("show nothing");
    Send("set show delay soon");
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_SHOW);
    EXPECT_EQ(tutorial->GetCurrentMessage()->GetId(), "one");
    EXPECT_EQ(Current(), "one");
    log = testing_support::ReadLog();
    EXPECT_NE(log.find("has no message \"nothing\" to show"), std::string::npos) << log;
    EXPECT_NE(log.find("\"set show delay soon\" gives no delay"), std::string::npos) << log;

    // Skipping without a confirmation to show: reported, the player's choice kept.
    testing_support::ClearLog();
    PermanentStorage::SetLocalBool("Want tutorial", true);
    // The choice is still cleared and the panel fades out, while the missing confirmation is
    // reported.
    ClickButton(SKIP);
    Steps(3);
    EXPECT_FALSE(PermanentStorage::GetLocalBoolOrDef("Want tutorial", true));
    EXPECT_EQ(tutorial->GetState(), TutorialControl::STATE_HIDDEN);
    EXPECT_NE(testing_support::ReadLog().find("has no message \"confirm skip\" to show"), std::string::npos);
}

TEST_F(TutorialTest, AFileCutInHalfIsReplacedByItsBackup)
{
    const std::string good = Messages(TutorialMessage("one", {"next"}) + TutorialMessage("two", {"yes", "no"}));
    WriteFile(std::string(TutorialControl::MESSAGES_FILE) + ".bak", good);
    // The main file is cut at half its length; the backup holds the whole text.
    WriteFile(TutorialControl::MESSAGES_FILE, good.substr(0, good.size() / 2));
    WeakPointer<TutorialControl> tutorial = Start();
    // Read from the backup: its two messages plus the confirmation.
    EXPECT_EQ(tutorial->GetMessageCount(), 3u);
    ShowWhole("two");
    EXPECT_EQ(tutorial->GetActiveButtons().size(), 2u);
    // The main file is written back from the backup.
    EXPECT_EQ(testing_support::ReadFile(_folder + TutorialControl::MESSAGES_FILE), good) << "restored";

    // Neither readable: reported, and the layer stays, showing nothing.
    WriteFile(std::string(TutorialControl::MESSAGES_FILE) + ".bak", "<TutorialMessages>");
    // Neither file parses: the layer loads with no messages and a report is logged.
    WriteFile(TutorialControl::MESSAGES_FILE, "<TutorialMessages");
    testing_support::ClearLog();
    // Start loads a fresh tree, which reads both files again.
    tutorial = Start();
    ASSERT_TRUE(tutorial != NULL);
    EXPECT_EQ(tutorial->GetMessageCount(), 0u);
    EXPECT_NE(testing_support::ReadLog(), "");
}

} // namespace
