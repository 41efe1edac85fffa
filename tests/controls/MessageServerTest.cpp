// Messages between named receivers: the routing of a receiver name, posted
// messages and their delivery, registration, questions and the script calls;
// the definitions that send messages or play a sound when a screen is built.

#include "ControlsTestSupport.h"
#include "RecordingAudioDevice.h"

#include "controls/Message.h"
#include "controls/MessageServer.h"
#include "controls/ScriptCalls.h"
#include "controls/SoundSystem.h"

#include <utility>

using namespace controls_test;

namespace {

using Call = std::pair<std::string, std::string>;

// A script host that records the calls made through it.
void InstallScriptDouble(std::vector<Call>& calls)
{
    // Only the with-text call is set; the other script calls keep their defaults.
    Core::ScriptCallHooks hooks;
    // Captures the caller's vector by reference, so the vector must outlive any call made through
    // these hooks.
    hooks.callWithText = [&calls](const std::string& function, const std::string& text) {
        calls.emplace_back(function, text);
    };
    Core::SetScriptCallHooks(hooks);
}

} // namespace

TEST_F(ControlsTest, NullReceiverTakesOnlyTheNullMessage)
{
    // The 'null' receiver takes the message 'null' silently and asserts on any other message.
    MessageServer::SendMessage("null", "null");
    EXPECT_EQ(testing_support::ReadLog(), "");
    EXPECT_EQ(checks::FirstFailure([] { MessageServer::SendMessage("null", "go"); }),
              "Assertion failed: message == \"null\"");
}

TEST_F(ControlsTest, PostedMessageArrivesAfterThePressAndBothItsMoves)
{
    TestReceiver log("Log");
    log._onMessage = [](const std::string& message) { Journal().push_back("Log " + message); };
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><RecordingControl name=\"P\"/></ControlContainer>");
    RecordingControl::Reactions()["P"] = [](RecordingControl&, const std::string& entry) {
        if (entry == "down") {
            // The posted message is queued and not delivered while the press is still being
            // handled.
            MessageServer::SendMessage("post:Log", "posted");
            EXPECT_TRUE(JournalOf("posted").empty());
        }
    };
    container->OnMouseDown(5, 6);
    // Delivery comes only after the press and both of its moves.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"P move 5,6", "P down", "P move 5,6", "Log posted"}));
}

TEST_F(ControlsTest, PostedScriptNameBecomesAScriptCallWhenDelivered)
{
    std::vector<Call> calls;
    InstallScriptDouble(calls);
    // 'post:' delays delivery, and 'lua:' turns the message into a call of F with the message as
    // its text.
    MessageServer::SendMessage("post:lua:F", "hello");
    EXPECT_TRUE(calls.empty());
    MessageServer::DeliverPostedMessages();
    EXPECT_EQ(calls, (std::vector<Call>{{"F", "hello"}}));

    // Without 'post:', the script call is made at once.
    MessageServer::SendMessage("lua:G", "now");
    EXPECT_EQ(calls.back(), Call("G", "now"));
    EXPECT_EQ(checks::FirstFailure([] { MessageServer::SendMessage("lua:", "x"); }),
              "Assertion failed: functionName != \"\"");
}

TEST_F(ControlsTest, WithoutAScriptHostEveryScriptCallIsAnError)
{
    // No script hooks are installed here, so the call is reported and the bool call answers false.
    MessageServer::SendMessage("lua:StartGame", "go");
    EXPECT_TRUE(checks::Logged("Error: Script function 'StartGame' cannot be called: no script host"));
    EXPECT_FALSE(Core::CallScriptFunctionBool("IsIdle", "x"));
}

TEST_F(ControlsTest, ReceiverPostingToItselfForeverIsCutOff)
{
    TestReceiver loop("Loop");
    // Each delivery posts again, so only the cap of MAX_DELIVERED_AT_ONCE ends the pass, with one
    // message left waiting.
    loop._onMessage = [](const std::string&) { MessageServer::SendMessage("post:Loop", "again"); };
    MessageServer::SendMessage("post:Loop", "again");
    MessageServer::DeliverPostedMessages();
    EXPECT_EQ(loop._received.size(), MessageServer::MAX_DELIVERED_AT_ONCE);
    EXPECT_TRUE(checks::Logged("More than 10000 posted messages in one delivery: the rest waits for the next one"));
    // The rest waits for the next delivery.
    EXPECT_EQ(MessageServer::GetPostedCount(), 1u);
    loop._onMessage = nullptr;
    MessageServer::DeliverPostedMessages();
    // With the handler gone, the waiting message arrives and nothing more is posted.
    EXPECT_EQ(loop._received.size(), MessageServer::MAX_DELIVERED_AT_ONCE + 1);
    EXPECT_EQ(MessageServer::GetPostedCount(), 0u);
}

TEST_F(ControlsTest, SelfPostInADeliveryArrivesInTheSamePass)
{
    TestReceiver echo("Echo");
    echo._onMessage = [](const std::string& message) {
        if (message == "first") {
            MessageServer::SendMessage("post:Echo", "second");
        }
    };
    MessageServer::SendMessage("post:Echo", "first");
    MessageServer::SendMessage("post:Echo", "waiting");
    MessageServer::DeliverPostedMessages();
    // A message posted during delivery is queued behind the ones already waiting, but still
    // arrives in this pass.
    EXPECT_EQ(echo._received, (std::vector<std::string>{"first", "waiting", "second"}));
}

TEST_F(ControlsTest, SecondRegistrationTakesTheName)
{
    HardPointer<TestReceiver> first(new TestReceiver("Twin"));
    EXPECT_EQ(testing_support::ReadLog(), "");
    // The second receiver takes the name and the first no longer receives messages sent to it.
    HardPointer<TestReceiver> second(new TestReceiver("Twin"));
    EXPECT_TRUE(checks::Logged("Error: Message receiver 'Twin' already registered"));
    MessageServer::SendMessage("Twin", "hi");
    EXPECT_TRUE(first->_received.empty());
    EXPECT_EQ(second->_received, std::vector<std::string>{"hi"});

    // The first one's destruction removes the name, which is reported.
    first = nullptr;
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: i->second == receiver"));
    EXPECT_FALSE(MessageServer::IsReceiverRegistered("Twin"));
    second = nullptr;
    // The name is already gone when the second receiver is destroyed, so that removal is reported
    // too.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: i != _receivers.end()"));
}

TEST_F(ControlsTest, MissingReceiversAndQuestions)
{
    TestReceiver asked("Asked");
    asked._answer = "42";
    struct Case {
        const char* receiver;
        const char* expectedAnswer;
        const char* expectedReport;
    };
    // Each case gives the receiver, the answer expected and the report expected, where an empty
    // report means none.
    const Case cases[] = {
        {"Asked", "42", ""},
        {"Nobody", "", "Error: Message receiver 'Nobody' not found"},
        // Prefixes mean nothing to a question.
        {"post:Asked", "", "Error: Message receiver 'post:Asked' not found"},
    };
    for (const Case& c : cases) {
        testing_support::ClearLog();
        EXPECT_EQ(MessageServer::SendMessageReply(c.receiver, "get value"), c.expectedAnswer) << c.receiver;
        if (*c.expectedReport != '\0') {
            EXPECT_TRUE(checks::Logged(c.expectedReport)) << c.receiver;
        }
    }
    // Only 'Asked' was reached, and it got the question once, marked with '? '.
    EXPECT_EQ(asked._received, std::vector<std::string>{"? get value"});

    testing_support::ClearLog();
    MessageServer::SendMessage("Nobody", "hello");
    EXPECT_TRUE(checks::Logged("Error: Message receiver 'Nobody' not found"));
    EXPECT_TRUE(MessageServer::GetReceiver("Nobody") == NULL);
}

TEST_F(ControlsTest, UnhandledMessagesAreReportedInUtf8)
{
    HardPointer<MessageReceiver> plain(new MessageReceiver("Plain"));
    MessageServer::SendMessage("Plain", "jump");
    // The base receiver handles nothing, and both messages and questions are reported as unhandled
    // in UTF-8 text.
    EXPECT_TRUE(checks::Logged("Error: Сообщение jump не обработано получателем Plain"));
    EXPECT_EQ(MessageServer::SendMessageReply("Plain", "get x"), "");
    EXPECT_TRUE(checks::Logged("Сообщение get x не обработано получателем Plain"));
}

TEST_F(ControlsTest, NullNamedReceiverIsNeverRegistered)
{
    {
        // A receiver named 'null' is never registered, so destroying it logs nothing.
        MessageReceiver silent("null");
        EXPECT_FALSE(MessageServer::IsReceiverRegistered("null"));
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
    EXPECT_EQ(checks::FirstFailure([] { MessageReceiver nameless(""); }),
              "Assertion failed: _receiverName != \"\"");
}

TEST_F(ControlsTest, ReceiverNameComesFromTheElement)
{
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><MutableChildrenListControl><messageReceiver name=\"Pile\"/>"
                 "</MutableChildrenListControl></ControlContainer>");
    EXPECT_TRUE(MessageServer::IsReceiverRegistered("Pile"));
    container = nullptr;
    EXPECT_FALSE(MessageServer::IsReceiverRegistered("Pile"));
    // Without a messageReceiver element the load fails, and the report names the file and line.
    EXPECT_EQ(checks::FirstFailure([this] {
                  LoadTree("<ControlContainer><MutableChildrenListControl/></ControlContainer>");
              }),
              "Error: 'test.xml', line 1: MutableChildrenListControl has no element \"messageReceiver\"");
}

TEST_F(ControlsTest, CreationMessagesCanCallScripts)
{
    std::vector<Call> calls;
    InstallScriptDouble(calls);
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><CreationMessageDefinition>"
                 "<construction receiver=\"lua:ScreenShown\" message=\"shop\"/>"
                 "<destruction receiver=\"lua:ScreenGone\" message=\"shop\"/>"
                 "</CreationMessageDefinition></ControlContainer>");
    // The construction message is sent while the tree is built; the destruction message is sent
    // when it is destroyed.
    EXPECT_EQ(calls, (std::vector<Call>{{"ScreenShown", "shop"}}));
    container = nullptr;
    EXPECT_EQ(calls, (std::vector<Call>{{"ScreenShown", "shop"}, {"ScreenGone", "shop"}}));
}

TEST(MessageRecord, ComparesNameAndParameter)
{
    Message key("KeyPress", "-13");
    EXPECT_TRUE(key.Is("KeyPress"));
    EXPECT_TRUE(key.Is("KeyPress", "-13"));
    EXPECT_FALSE(key.Is("KeyPress", "13"));
    EXPECT_FALSE(key.Is("MouseWheel"));
    // A number parameter goes into value, and with no parameter param is empty.
    EXPECT_EQ(Message("Level", 3).value, 3);
    EXPECT_EQ(Message("Level").param, "");
}

TEST_F(ControlsTest, PlaySampleDefinitionPlaysOnceWhileTheScreenIsBuilt)
{
    auto record = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(record, 24, Sound::SoundSystemImpl::TRACK_CHANNELS));
    sound.LoadSample("click", "click.wav", 2, Sound::SoundSystemImpl::OWN_VOLUME, 30);
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><FixedChildrenListControl><PlaySampleDefinition name=\"click\"/>"
                 "<PlaySampleDefinition/></FixedChildrenListControl></ControlContainer>");
    // Only the named definition plays; the one without a name is reported below.
    EXPECT_EQ(record->CountCalls("Play sound/click.wav"), 1);
    ASSERT_NE(record->Playing("sound/click.wav"), nullptr);
    EXPECT_FALSE(record->Playing("sound/click.wav")->loop);
    EXPECT_FLOAT_EQ(record->Playing("sound/click.wav")->pan, 0.3f); // the sample's own pan
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _object != NULL"));
    container = nullptr;
    // Destroying the screen plays nothing more.
    EXPECT_EQ(record->CountCalls("Play"), 1);
    sound.Shutdown();
}
