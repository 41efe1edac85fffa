// Controls that depend on state: children shown while a stored value holds,
// the watch for an inactive player, and the base of the tank's clients.

#include "ControlsTestSupport.h"

#include "controls/ScriptCalls.h"
#include "controls/ZOrderClientControl.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <utility>

using namespace controls_test;

TEST_F(ControlsTest, ConditionsFollowTheirVariables)
{
    PermanentStorage::SetGlobalString("mode", "shop");
    // In "not global:x" the negation comes before the scope. In "global:not x" the name itself is
    // "not x", which is created with its default of true.
    HardPointer<ControlContainer> container = LoadTree(
        "<ControlContainer><FixedChildrenListControl>"
        "<IfControl variable=\"not global:x\"><children><RecordingControl name=\"notX\"/></children></IfControl>"
        "<IfControl variable=\"global:not x\" default=\"true\"><children><RecordingControl name=\"varNotX\"/>"
        "</children></IfControl>"
        "<IfControl variable=\"local:flag\"><children><RecordingControl name=\"flag\"/></children></IfControl>"
        "<IfControlWithValue variable=\"global:mode\" value=\"shop\"><children><RecordingControl name=\"shop\"/>"
        "</children></IfControlWithValue>"
        "<IfControlWithValue variable=\"local:none\" value=\"x\" default=\"x\"><children>"
        "<RecordingControl name=\"byDefault\"/></children></IfControlWithValue>"
        "<IfControlWithValue variable=\"local:none\" value=\"\"><children><RecordingControl name=\"empty\"/>"
        "</children></IfControlWithValue>"
        "</FixedChildrenListControl></ControlContainer>");
    // Variables that did not exist are made with their defaults.
    EXPECT_FALSE(PermanentStorage::GetGlobalBool("x"));
    EXPECT_TRUE(PermanentStorage::GetGlobalBool("not x"));
    EXPECT_FALSE(PermanentStorage::GetLocalBool("flag"));
    // A valued condition on an undefined variable does not create it. The "byDefault" child is
    // shown because its default equals the value it looks for, and "empty" is shown because the
    // value "" matches the missing variable.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("none"));

    container->Update(0.1f);
    // Updates reach the children in list order, and each shown child receives the frame's 0.1.
    EXPECT_EQ(JournalOf("update"), (std::vector<std::string>{"notX 0.1", "varNotX 0.1", "shop 0.1", "byDefault 0.1",
                                                             "empty 0.1"}));

    // A change shows at the next frame; a value read once stays.
    PermanentStorage::SetGlobalBool("x", true);
    PermanentStorage::SetLocalBool("flag", true);
    PermanentStorage::SetGlobalString("mode", "tank");
    Journal().clear();
    container->Draw();
    // Draws run in reverse list order and moves in list order. "notX" disappears and "flag"
    // appears, while "shop" stays shown although the mode changed to "tank".
    EXPECT_EQ(JournalOf("draw"), (std::vector<std::string>{"empty", "byDefault", "shop", "flag", "varNotX"}));
    EXPECT_EQ(JournalOf("move"), (std::vector<std::string>{"varNotX 0,0", "flag 0,0", "shop 0,0", "byDefault 0,0",
                                                           "empty 0,0"}));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ControlsTest, ConditionWithoutScopeStaysInactive)
{
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><FixedChildrenListControl>"
                 "<IfControl variable=\"x\"><children><RecordingControl name=\"a\"/></children></IfControl>"
                 "<IfControlWithValue variable=\"x\" value=\"\"><children><RecordingControl name=\"b\"/>"
                 "</children></IfControlWithValue>"
                 "</FixedChildrenListControl></ControlContainer>");
    // A variable without a scope prefix raises an assertion at load, and its children are then
    // never updated or drawn.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    container->Update(0.1f);
    container->Draw();
    EXPECT_TRUE(Journal().empty());
}

namespace {

using Call = std::pair<std::string, std::string>;

class InactivityTest : public ControlsTest {
protected:
    // The hook records each script call as a pair of function and text, and it answers with
    // _answer. The tree puts a recording control ahead of an inactivity control whose delay is 2
    // s.
    void SetUp() override
    {
        ControlsTest::SetUp();
        Core::ScriptCallHooks hooks;
        hooks.callBool = [this](const std::string& function, const std::string& text) {
            _calls.emplace_back(function, text);
            return _answer;
        };
        Core::SetScriptCallHooks(hooks);
        _container = LoadTree("<ControlContainer><FixedChildrenListControl>"
                              "<RecordingControl name=\"cover\"/>"
                              "<InactivityCheckingControl><luaFunction name=\"Idle\" paramInactivate=\"sleep\" "
                              "paramActivate=\"wake\"/><delay value=\"2\"/></InactivityCheckingControl>"
                              "</FixedChildrenListControl></ControlContainer>");
    }

    void TearDown() override
    {
        // The tree is released before the base teardown runs.
        _container = nullptr;
        ControlsTest::TearDown();
    }

    // A frame as the application runs it.
    void Frame(float dt)
    {
        _container->Update(dt);
        _container->Draw();
    }

    std::vector<Call> _calls;
    // While the answer stays false, the control asks the script again on every frame.
    bool _answer = false;
    HardPointer<ControlContainer> _container;
};

const Call SLEEP("Idle", "sleep");
const Call WAKE("Idle", "wake");

} // namespace

TEST_F(InactivityTest, AsksEveryFrameAfterTheDelayUntilTheScriptAgrees)
{
    // Two seconds of frames bring no call. The frames at 2.5, 2.6 and 2.7 s each ask once.
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_TRUE(_calls.empty());
    Frame(0.5f);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(_calls, (std::vector<Call>{SLEEP, SLEEP, SLEEP}));
    _answer = true;
    Frame(0.1f);
    Frame(0.1f);
    // The frame whose call returns true is the fourth call, and after it the asking stops.
    EXPECT_EQ(_calls.size(), 4u);

    // Draws at the same position change nothing; moving elsewhere wakes once.
    _container->OnMouseMove(0, 0);
    EXPECT_EQ(_calls.size(), 4u);
    _container->OnMouseMove(5, 5);
    _container->OnMouseMove(6, 6);
    EXPECT_EQ(_calls, (std::vector<Call>{SLEEP, SLEEP, SLEEP, SLEEP, WAKE}));
    // Moving while active does not restart the count.
    Frame(1.0f);
    Frame(0.75f);
    _container->OnMouseMove(7, 7);
    // The count restarts from the wake. The move at 1.75 s does not reset it, so 1.0 + 0.75 + 0.5
    // = 2.25 s passes the 2 s delay and one more SLEEP is sent.
    Frame(0.5f);
    EXPECT_EQ(_calls, (std::vector<Call>{SLEEP, SLEEP, SLEEP, SLEEP, WAKE, SLEEP}));
}

TEST_F(InactivityTest, ButtonsRestartTheCountAndAPressWakes)
{
    _answer = true;
    Frame(1.0f);
    Frame(1.0f);
    // With a button held, three seconds go by without any call. Releasing it starts the count
    // again, so the SLEEP only comes at 2.5 s after the release.
    _container->OnMouseDown(0, 0);
    Frame(1.0f);
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_TRUE(_calls.empty());
    _container->OnMouseUp(0, 0);
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_TRUE(_calls.empty());
    Frame(0.5f);
    EXPECT_EQ(_calls, std::vector<Call>{SLEEP});
    _container->OnMouseDown(0, 0);
    // A press after SLEEP sends WAKE at once, without waiting for a frame.
    EXPECT_EQ(_calls, (std::vector<Call>{SLEEP, WAKE}));
}

TEST_F(InactivityTest, MoveHandledOnTopStopsTheCount)
{
    // This tree draws before it updates, and its top control handles moves. Five 1 s frames
    // against a 0.5 s delay still bring no call.
    HardPointer<ControlContainer> covered =
        LoadTree("<ControlContainer><FixedChildrenListControl>"
                 "<RecordingControl name=\"top\" handle=\"true\"/>"
                 "<InactivityCheckingControl><luaFunction name=\"Idle\" paramInactivate=\"sleep\" "
                 "paramActivate=\"wake\"/><delay value=\"0.5\"/></InactivityCheckingControl>"
                 "</FixedChildrenListControl></ControlContainer>");
    for (int frame = 0; frame < 5; ++frame) {
        covered->Draw();
        covered->Update(1.0f);
    }
    EXPECT_TRUE(_calls.empty());
}

TEST_F(ControlsTest, InactivityWithoutItsElementsIsReported)
{
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><InactivityCheckingControl/></ControlContainer>");
    // Both missing elements are reported at load, and later updates log nothing further.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: functionXml != NULL"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: delayXml != NULL"));
    testing_support::ClearLog();
    container->Update(1.0f);
    container->Update(1.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

namespace {

// A tank client with fixed measures.
class Client : public ZOrderClientControl {
public:
    // The client has no parent control. Its measures are fixed: x 100, y 50, width 40, height 30.
    Client(const WeakPointer<XmlElement>& xe) : ZOrderClientControl(WeakPointer<Control>(), xe) {}

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>&) override {}
    void Draw() override {}
    void Update(float) override {}
    HardPointer<XmlElement> SaveState() override { return HardPointer<XmlElement>(); }
    float GetDepth() override { return 0.5f; }
    float GetX() override { return 100.0f; }
    float GetY() override { return 50.0f; }
    float GetWidth() override { return 40.0f; }
    float GetHeight() override { return 30.0f; }
    bool HandleCommand(const std::string&) override { return false; }
};

} // namespace

TEST_F(ControlsTest, TankClientFogAndBox)
{
    struct Case {
        int y;
        float fog;
    };
    // The fog is 0 for y 30 and 60, and 0.15 at y 207. It then rises linearly to 0.475 at y 298
    // over a span of 91, so y 250 gives 0.15 + 0.325 * 43 / 91. It stays at 0.475 beyond 298.
    const Case cases[] = {{30, 0.0f}, {60, 0.0f}, {207, 0.15f}, {250, 0.15f + 0.325f * 43.0f / 91.0f}, {298, 0.475f},
                          {400, 0.475f}};
    for (const Case& c : cases) {
        HardPointer<Client> client(new Client(Element("<Fish><position y=\"" + std::to_string(c.y) + "\"/></Fish>")));
        // The fog rate reads 0 until fog is enabled. A fixed rate then overrides the
        // position-based one, and disabling the fog brings it back to 0 even with a fixed rate
        // set.
        EXPECT_EQ(client->GetFogRate(), 0.0f) << c.y;
        client->EnableFog(true);
        EXPECT_NEAR(client->GetFogRate(), c.fog, 1e-6f) << c.y;
        client->SetFixedFogRate(0.2f);
        EXPECT_EQ(client->GetFogRate(), 0.2f) << c.y;
        client->EnableFog(false);
        EXPECT_EQ(client->GetFogRate(), 0.0f) << c.y;
    }
    EXPECT_NEAR(0.15f + 0.325f * 43.0f / 91.0f, 0.3036f, 1e-4f);

    HardPointer<Client> client(new Client(Element("<Fish/>")));
    std::vector<HardPointer<VolumeObject>> boxes;
    client->AddVolumeObjects(boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->GetKind(), VolumeObject::BOX);
    const Rect& box = boxes[0]->GetRect();
    // The box starts half the width left of x, so 100 - 40 / 2 = 80. It keeps y, width and height
    // as they are.
    EXPECT_EQ((std::vector<int>{box.x, box.y, box.width, box.height}), (std::vector<int>{80, 50, 40, 30}));
    EXPECT_EQ(client->GetIconTextureId(), "");
    EXPECT_FALSE(client->IsUnderMouse());
    // The unsupported operation reports an assertion failure instead of doing anything.
    EXPECT_EQ(checks::FirstFailure([&client] { client->UnsupportedOperation(); }), "Assertion failed: false");
}
