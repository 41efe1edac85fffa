// The modal dialog: building it from templates by message, the fade in and
// out, what it refuses while a dialog is up, and how it routes the mouse so
// that nothing beneath a visible dialog reacts.

#include "ControlsTestSupport.h"

#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/ModalDialogControl.h"
#include "controls/TemplateLib.h"

#include <algorithm>

using namespace controls_test;

namespace {

// Fixture whose container root is a ModalDialogControl answering messages sent to "Dialog". It
// registers three templates the dialog can build from, and it is loaded with a fade in of 1.0 s
// and a fade out of 0.4 s.
class ModalDialogTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // "button" differs from "plain" only in capturing the mouse, which decides whether a press
        // belongs to a child or to the dialog itself.
        TemplateLib::RegisterTemplate("plain", Element("<RecordingControl name=\"plain\"/>"));
        TemplateLib::RegisterTemplate("button", Element("<RecordingControl name=\"button\" capture=\"true\"/>"));
        // The name holds the placeholder [title]; a defineText message fills it before the dialog
        // is created.
        TemplateLib::RegisterTemplate("named", Element("<RecordingControl name=\"[title]\"/>"));
        // The rate values asserted below follow from these times: a fade in of 1.0 s and a fade
        // out of 0.4 s.
        Load("1.0", "0.4");
    }

    void TearDown() override
    {
        _dialog = nullptr;
        _container = nullptr;
        ControlsTest::TearDown();
    }

    // Rebuilds the whole tree so that a test can change the fade times. The weak pointer is
    // cleared before the container that owns the tree is released.
    void Load(const std::string& starting, const std::string& hiding)
    {
        _dialog = nullptr;
        _container = nullptr;
        // The two times are pasted into the XML as text, so "0" gives a fade that takes no time.
        _container = LoadTree("<ControlContainer><ModalDialogControl><messageReceiver name=\"Dialog\"/>"
                              "<times starting=\"" + starting + "\" hiding=\"" + hiding + "\"/>"
                              "</ModalDialogControl></ControlContainer>");
        // The root is the dialog. It is held weakly, so only the container keeps it alive.
        _dialog = _container->GetRoot().DynamicCast<ModalDialogControl>();
    }

    void Send(const std::string& message) { MessageServer::SendMessage("Dialog", message); }
    // The dialog's reply names its state; the tests see "invisible", "starting", "showing" and
    // "hiding".
    std::string State() { return MessageServer::SendMessageReply("Dialog", "get state"); }

    // Shows the template fully.
    void ShowShown(const std::string& templateName)
    {
        Send("instantiate " + templateName);
        // One second is the whole default fade in. Because the check is an ASSERT, a failure ends
        // only this helper, not the calling test.
        _dialog->Update(1.0f);
        ASSERT_EQ(State(), "showing");
    }

    // Each event on the dialog alone, as the root container would pass it;
    // answers whether the mouse is captured after it.
    bool Down(bool isCaptured)
    {
        // isCaptured says whether the mouse was already captured when the event arrives; the flag
        // read back tells whether the dialog left it captured.
        HardPointer<MouseDownEvent> event(new MouseDownEvent(isCaptured));
        _dialog->OnMouseDown(event);
        return event->IsMouseCaptured();
    }

    bool Up(bool isCaptured)
    {
        HardPointer<MouseUpEvent> event(new MouseUpEvent(isCaptured));
        _dialog->OnMouseUp(event);
        return event->IsMouseCaptured();
    }

    // Takes ownership of the raw event. Key, character and wheel events also go through here
    // because they are passed as mouse move events, and the event is returned so its handled flags
    // can be read.
    HardPointer<MouseMoveEvent> Move(MouseMoveEvent* raw)
    {
        HardPointer<MouseMoveEvent> event(raw);
        _dialog->OnMouseMove(event);
        return event;
    }

    int Count(const std::string& entry) const
    {
        // Counts only exact journal entries, so "plain update 0.25" does not match "plain update
        // 0.2".
        return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
    }

    HardPointer<ControlContainer> _container;
    WeakPointer<ModalDialogControl> _dialog;
};

} // namespace

TEST_F(ModalDialogTest, FadesInStaysAndFadesOutThenDropsTheDialog)
{
    EXPECT_EQ(State(), "invisible");
    // Instantiating starts the fade in at rate 0 before any update.
    Send("instantiate plain");
    EXPECT_EQ(State(), "starting");
    EXPECT_FLOAT_EQ(_dialog->GetRate(), 0.0f);
    _dialog->Update(0.25f);
    // The rate is the elapsed time over the fade in time: 0.25 s / 1.0 s = 0.25.
    EXPECT_FLOAT_EQ(_dialog->GetRate(), 0.25f);
    EXPECT_EQ(Count("plain update 0.25"), 1);
    // 0.25 + 0.75 reaches the full second, so the rate is 1 and the state is showing.
    _dialog->Update(0.75f);
    EXPECT_EQ(State(), "showing");
    EXPECT_FLOAT_EQ(_dialog->GetRate(), 1.0f);
    Send("hide");
    EXPECT_EQ(State(), "hiding");
    _dialog->Update(0.2f);
    // Fading out takes 0.4 s, so 0.2 s takes the rate from 1.0 down to 0.5.
    EXPECT_FLOAT_EQ(_dialog->GetRate(), 0.5f);
    // The second 0.2 s brings the rate to 0. The dialog is then dropped and is not updated in that
    // frame, so its child logged only the first 0.2.
    _dialog->Update(0.2f);
    EXPECT_EQ(State(), "invisible");
    EXPECT_TRUE(_dialog->GetDialog() == NULL);
    EXPECT_EQ(Count("plain update 0.2"), 1); // not updated in the frame it goes
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, HideHalfwayInFadesOutFromHalfInHalfTheTime)
{
    Send("instantiate plain");
    _dialog->Update(0.5f);
    // The fade out starts from the current rate of 0.5, not from 1.
    Send("hide");
    EXPECT_FLOAT_EQ(_dialog->GetRate(), 0.5f);
    _dialog->Update(0.1f);
    // Each 0.1 s removes 0.1 / 0.4 = 0.25 of the rate. Going from 0.5 to 0 therefore takes 0.2 s,
    // half the fade out time.
    EXPECT_FLOAT_EQ(_dialog->GetRate(), 0.25f);
    _dialog->Update(0.1f);
    EXPECT_EQ(State(), "invisible");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, WithoutFadeInTheDialogIsFullBeforeTheFirstUpdate)
{
    Load("0", "0.4");
    Send("instantiate plain");
    // With a fade in time of 0 the rate is already 1 right after instantiate.
    EXPECT_FLOAT_EQ(_dialog->GetRate(), 1.0f);
    _dialog->Update(0.01f);
    EXPECT_EQ(State(), "showing");
    // Hidden before any update: gone at the next one.
    Load("0", "0.4");
    Send("instantiate plain");
    Send("hide");
    // With no update between instantiate and hide, the rate reads 0 at once, and the next update
    // makes the dialog invisible.
    EXPECT_FLOAT_EQ(_dialog->GetRate(), 0.0f);
    _dialog->Update(0.01f);
    EXPECT_EQ(State(), "invisible");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, FilledCopyIsBuiltAndTheTemplateUsedUp)
{
    // Three separate messages do the work of instantiate: choose the template, fill its
    // placeholder, then build the dialog.
    Send("template named");
    Send("defineText [title] Question");
    Send("create instance");
    _dialog->Update(0.1f);
    // The child was named from the filled placeholder.
    EXPECT_EQ(Count("Question update 0.1"), 1);
    // The registered body is untouched: a second dialog fills it anew.
    _dialog->Update(1.0f);
    Send("hide");
    _dialog->Update(1.0f);
    Send("template named");
    Send("defineText [title] Again");
    Send("create instance");
    _dialog->Update(0.1f);
    // Filling "Again" works, so the first fill did not alter the registered template.
    EXPECT_EQ(Count("Again update 0.1"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, RefusedStepsAreReportedAndChangeNothing)
{
    // Hide while invisible is refused by an assertion and leaves the state as it is.
    Send("hide");
    EXPECT_TRUE(checks::Logged("Assertion failed"));
    EXPECT_EQ(State(), "invisible");
    testing_support::ClearLog();

    // Creating with no chosen template is refused.
    Send("create instance");
    EXPECT_TRUE(checks::Logged("instance != NULL"));
    EXPECT_EQ(State(), "invisible");
    testing_support::ClearLog();

    ShowShown("plain");
    WeakPointer<Control> shown = _dialog->GetDialog();
    // While a dialog is shown, neither instantiate nor template followed by create replaces it.
    Send("instantiate named");
    EXPECT_TRUE(checks::Logged("_showingState == STATE_INVISIBLE"));
    Send("template plain");
    Send("create instance");
    EXPECT_EQ(_dialog->GetDialog(), shown);
    Send("hide");
    testing_support::ClearLog();
    // A second hide during the fade out is refused, and the state stays hiding.
    Send("hide");
    EXPECT_TRUE(checks::Logged("Assertion failed"));
    EXPECT_EQ(State(), "hiding");
    testing_support::ClearLog();
    // An unknown message is reported in the log.
    Send("unknown words");
    EXPECT_NE(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, ButtonAskingForAnotherDialogIsRefusedAndKeepsRunning)
{
    // The button's own press handler asks for a new dialog, so the request arrives while the
    // dialog is routing the press.
    RecordingControl::Reactions()["button"] = [this](RecordingControl&, const std::string& entry) {
        if (entry == "down") {
            Send("instantiate plain");
        }
    };
    ShowShown("button");
    WeakPointer<Control> shown = _dialog->GetDialog();
    // The press is still captured. The request is refused by the same assertion as outside a
    // press, and the shown dialog stays.
    EXPECT_TRUE(Down(false));
    EXPECT_TRUE(checks::Logged("_showingState == STATE_INVISIBLE"));
    EXPECT_EQ(_dialog->GetDialog(), shown);
    EXPECT_FALSE(Up(true));
    EXPECT_EQ(Count("button up"), 1);
    // No plain dialog was built, so nothing logged an update under that name.
    EXPECT_EQ(Count("plain update 1"), 0);
}

TEST_F(ModalDialogTest, PressBesideTheButtonsIsTakenByTheDialogItself)
{
    ShowShown("plain");
    // The plain child does not capture, so the dialog captures the press itself. The child still
    // receives it, as the journal below shows.
    EXPECT_TRUE(Down(false));
    EXPECT_EQ(_dialog->GetMouseState(), ModalDialogControl::MOUSE_CAPTURED_BY_THE_DIALOG);
    // A move during the capture is confirmed as captured.
    HardPointer<MouseMoveEvent> move = Move(new MouseMoveEvent(10, 10, true));
    EXPECT_TRUE(move->IsCaptureConfirmed());
    // The release frees the mouse, and Up reports it as no longer captured.
    EXPECT_FALSE(Up(true));
    EXPECT_EQ(_dialog->GetMouseState(), ModalDialogControl::MOUSE_FREE);
    EXPECT_EQ(Count("plain down"), 1);
    EXPECT_EQ(Count("plain up"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, PressOnACapturingChildStaysWithItUntilItReleases)
{
    ShowShown("button");
    EXPECT_TRUE(Down(false));
    // The button captured the press, so the dialog records the capture as the child's.
    EXPECT_EQ(_dialog->GetMouseState(), ModalDialogControl::MOUSE_CAPTURED_BY_A_CHILD);
    Move(new MouseMoveEvent(10, 10, true));
    EXPECT_FALSE(Up(true));
    EXPECT_EQ(_dialog->GetMouseState(), ModalDialogControl::MOUSE_FREE);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, WhileHidingTheDialogTakesTheMouseOverFromItsChild)
{
    ShowShown("button");
    EXPECT_TRUE(Down(false));
    Send("hide");
    // The journal is cleared so that only what reaches the child after hide is counted.
    Journal().clear();
    // A press while hiding goes to no child.
    HardPointer<MouseMoveEvent> move = Move(new MouseMoveEvent(10, 10, true));
    // Once hiding, the capture passes from the child to the dialog, and the move is confirmed and
    // handled there.
    EXPECT_EQ(_dialog->GetMouseState(), ModalDialogControl::MOUSE_CAPTURED_BY_THE_DIALOG);
    EXPECT_TRUE(move->IsCaptureConfirmed());
    EXPECT_TRUE(move->IsMouseHandled());
    EXPECT_FALSE(Up(true));
    // The child received neither the move nor the release.
    EXPECT_EQ(Journal(), std::vector<std::string>{});
    EXPECT_TRUE(Down(false));
    // A new press while hiding is also captured by the dialog, and the child does not see it.
    EXPECT_EQ(_dialog->GetMouseState(), ModalDialogControl::MOUSE_CAPTURED_BY_THE_DIALOG);
    EXPECT_EQ(Journal(), std::vector<std::string>{});
    _dialog->Update(1.0f);
    // After the fade out ends, the release still ends the capture.
    EXPECT_FALSE(Up(true));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, ChildGoneWhileHoldingThePressStillEndsTheCapture)
{
    ShowShown("button");
    EXPECT_TRUE(Down(false));
    Send("hide");
    _dialog->Update(1.0f);
    // The child that held the press was dropped together with the dialog, before the release came.
    EXPECT_EQ(State(), "invisible");
    // The next press of the root's capture cycle is the dialog's own.
    EXPECT_TRUE(Down(true));
    EXPECT_EQ(_dialog->GetMouseState(), ModalDialogControl::MOUSE_CAPTURED_BY_THE_DIALOG);
    EXPECT_FALSE(Up(true));
    EXPECT_EQ(_dialog->GetMouseState(), ModalDialogControl::MOUSE_FREE);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, InvisibleDialogLetsEverythingThroughAndDropsItsCapture)
{
    // When invisible, the dialog neither captures a press nor holds a release.
    EXPECT_FALSE(Down(false));
    EXPECT_FALSE(Up(false));
    ShowShown("plain");
    // A press captured by the dialog, which then goes away before the release.
    Down(false);
    Send("hide");
    _dialog->Update(1.0f);
    // The first move after the dialog is gone frees its mouse state.
    Move(new MouseMoveEvent(1, 1, true));
    EXPECT_EQ(_dialog->GetMouseState(), ModalDialogControl::MOUSE_FREE);
    // A key event passes through an invisible dialog unhandled.
    HardPointer<MouseMoveEvent> key = Move(new KeyDownEvent(1, 1, false, 13));
    EXPECT_FALSE(key->IsMouseHandled());
    EXPECT_FALSE(key.DynamicCast<KeyDownEvent>()->IsKeyHandled());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ModalDialogTest, VisibleDialogConsumesMovesKeysCharactersAndTheWheel)
{
    // The dialog is not yet updated, so it is still fading in, but it already takes input.
    Send("instantiate plain");
    // All four kinds are sent as mouse move events, and each keeps its own handled flag.
    HardPointer<MouseMoveEvent> move = Move(new MouseMoveEvent(1, 1, false));
    HardPointer<MouseMoveEvent> key = Move(new KeyDownEvent(1, 1, false, 13));
    HardPointer<MouseMoveEvent> character = Move(new CharEvent(1, 1, false, 'a'));
    HardPointer<MouseMoveEvent> wheel = Move(new MouseWheelEvent(1, 1, false, true));
    EXPECT_TRUE(move->IsMouseHandled());
    EXPECT_TRUE(key.DynamicCast<KeyDownEvent>()->IsKeyHandled());
    EXPECT_TRUE(character.DynamicCast<CharEvent>()->IsCharHandled());
    EXPECT_TRUE(wheel.DynamicCast<MouseWheelEvent>()->IsWheelHandled());
    // The child receives the key code and the character code: 'a' arrives as 97.
    EXPECT_EQ(Count("plain key 13"), 1);
    EXPECT_EQ(Count("plain char 97"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}
