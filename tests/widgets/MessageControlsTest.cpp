// Controls that turn events into messages: the delayed-message list and its
// control, key listeners and the link watcher.

#include "LocaleScope.h"
#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "platform/Process.h"
#include "platform/VirtualKeys.h"
#include "widgets/DelayedMessageList.h"
#include "widgets/KeyListeningControl.h"
#include "widgets/LinkWatcherControl.h"
#include "widgets/TimedMessageControl.h"

#include <unistd.h>

#include <memory>

using namespace widgets_test;

namespace {

class MessageControlsTest : public WidgetsTest {
protected:
    void TearDown() override
    {
        // The shared receiver and the fake process starter are both dropped before the base
        // teardown, so neither outlives the test.
        _menu = nullptr;
        platform::SetProcessStarterForTesting(nullptr);
        WidgetsTest::TearDown();
    }

    void Send(const std::string& receiver, const std::string& message)
    {
        MessageServer::SendMessage(receiver, message);
    }

    // The receiver answers to "menu" and records each message it gets, in order; most tests send
    // to it.
    HardPointer<controls_test::TestReceiver> _menu{new controls_test::TestReceiver("menu")};
};

// The control answers to "Later". Requests read "receiver, message, delay", and "clear" drops
// every pending entry.
const char* const TIMED = R"(<ControlContainer><TimedMessageControl><messageReceiver name="Later"/>
  </TimedMessageControl></ControlContainer>)";

TEST_F(MessageControlsTest, ATimedMessageIsDeliveredWhenItsTimeHasComeUnlessClearedBefore)
{
    Load(TIMED);
    // Two 1 s steps leave 0.5 s of the 2.5 s delay, so delivery comes only on the third step.
    Send("Later", "menu, show options, 2.5");
    Update(1.0f);
    Update(1.0f);
    EXPECT_TRUE(_menu->_received.empty());
    Update(0.5f);
    EXPECT_EQ(_menu->_received, std::vector<std::string>{"show options"});

    Send("Later", "menu, show options, 2.5");
    Update(1.0f);
    // Cleared after 1 s, the second request is never delivered, even 3 s after it was made.
    Send("Later", "clear");
    Update(1.0f);
    Update(1.0f);
    EXPECT_EQ(_menu->_received.size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MessageControlsTest, MessagesDueInOneUpdateGoOutInTheOrderAdded)
{
    Load(TIMED);
    // At 0.02 s only the zero-delay entry is due. In the 0.5 s step both others fall due together
    // and go out in the order they were added, not by delay.
    Send("Later", "menu, second, 0.3");
    Send("Later", "menu, first, 0.2");
    Send("Later", "menu, at once, 0");
    Update(0.02f);
    EXPECT_EQ(_menu->_received, std::vector<std::string>{"at once"});
    Update(0.5f);
    EXPECT_EQ(_menu->_received, (std::vector<std::string>{"at once", "second", "first"}));
}

TEST_F(MessageControlsTest, DelaysAreReadWithADecimalPointAndMalformedRequestsAreReported)
{
    // Whatever the C locale says of decimal points.
    testing_support::LocaleScope german("de_DE.UTF-8");
    Load(TIMED);
    Send("Later", "menu, soon, 1.5");
    Send("Later", "menu, sooner, 1,5"); // a comma ends the number
    // At 1.0 s, "1,5" has been read as 1 and is due; "1.5" follows after another 0.5 s.
    Update(1.0f);
    EXPECT_EQ(_menu->_received, std::vector<std::string>{"sooner"});
    Update(0.5f);
    EXPECT_EQ(_menu->_received, (std::vector<std::string>{"sooner", "soon"}));
    EXPECT_EQ(testing_support::ReadLog(), "");
    // A missing delay, a missing message and an empty delay are each logged by request, and none
    // is queued, as the pending count of 0 shows.
    for (const char* malformed : {"menu", "menu, late", "menu,"}) {
        testing_support::ClearLog();
        Send("Later", malformed);
        EXPECT_TRUE(checks::Logged("Timed message '" + std::string(malformed) + "' is not")) << malformed;
    }
    EXPECT_EQ(Root<TimedMessageControl>()->GetPendingCount(), 0u);
}

TEST_F(MessageControlsTest, AMessageThatClearsOrExtendsItsOwnListIsSafe)
{
    Load(TIMED);
    // The receiver sends back to the same list while that list is delivering.
    _menu->_onMessage = [this](const std::string& message) {
        if (message == "clear") {
            Send("Later", "clear");
        } else if (message == "more") {
            Send("Later", "menu, added, 0.5");
        }
    };
    // Both entries fall due in one walk. The first one's clear empties the list, so "lost" is
    // never sent.
    Send("Later", "menu, clear, 0.1");
    Send("Later", "menu, lost, 0.1");
    Update(0.2f);
    EXPECT_EQ(_menu->_received, std::vector<std::string>{"clear"}) << "cleared during the walk: not sent";

    _menu->_received.clear();
    // "more" adds "added" with a 0.5 s delay, and the clear that follows in the same walk drops
    // it.
    Send("Later", "menu, more, 0.4");
    Send("Later", "menu, clear, 0.4");
    Update(0.5f);
    // "added" came before the clear and went with it; nothing after.
    EXPECT_EQ(_menu->_received, (std::vector<std::string>{"more", "clear"}));
    // This time, no clear follows, and the 0.5 s delay of "added" fits in the same 0.6 s step.
    Send("Later", "menu, more, 0.1");
    Update(0.6f);
    EXPECT_EQ(_menu->_received.back(), "added") << "an entry added during the walk is reached by it";
}

TEST_F(MessageControlsTest, AListGoneWithTheOwnerOfTheReceiverIsNotWalkedFurther)
{
    auto list = std::make_unique<DelayedMessageList>();
    // Delivering "one" destroys the list from inside its own Update. The raw pointer carries the
    // call, and "two" must not be sent.
    _menu->_onMessage = [&list](const std::string&) { list.reset(); };
    list->Add("menu", "one", 0.1f);
    list->Add("menu", "two", 0.1f);
    DelayedMessageList* walked = list.get();
    walked->Update(0.2f);
    EXPECT_EQ(_menu->_received, std::vector<std::string>{"one"});
    EXPECT_EQ(list, nullptr);
}

TEST_F(MessageControlsTest, OnlyRegisteredReceiversGetTheirEntriesWhenAsked)
{
    DelayedMessageList list;
    // With the fourth argument set, the entry for the unregistered "nobody" is dropped without a
    // log line. Both entries leave the list.
    list.Add("nobody", "lost", 0.1f, true);
    list.Add("menu", "kept", 0.1f, true);
    list.Update(0.1f);
    EXPECT_EQ(_menu->_received, std::vector<std::string>{"kept"});
    EXPECT_EQ(list.GetSize(), 0u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MessageControlsTest, KeyNamesGiveTheirVirtualKeyCodes)
{
    // Names give virtual-key codes, for example the letters their capital's code, with VK_A as 65.
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("VK_A"), 65);
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("VK_ESCAPE"), 27);
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("VK_9"), 57);
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("VK_NUMPAD3"), 99);
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("VK_F12"), 123);
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("VK_SCROLL"), 145);
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("VK_LWIN"), 91);
    // Lookup is case-sensitive: "vk_a" gives 0 and fails a check, and the same lookup again is
    // silent.
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("vk_a"), 0);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: map.find(image) != map.end()"));
    testing_support::ClearLog();
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("vk_a"), 0);
    EXPECT_EQ(testing_support::ReadLog(), "") << "reported only the first time";
}

// Run as a test of its own, this is the table's first lookup.
TEST_F(MessageControlsTest, EveryKeyNameGivesItsCodeFromTheFirstLookupOn)
{
    // The full table: 31 named keys, digits 48..57, numpad keys 96..105, letters by their
    // capitals, and F1..F12 from 112, making 31 + 20 + 26 + 12 = 89 entries.
    std::vector<std::pair<std::string, int>> names = {
        {"VK_BACK", 8}, {"VK_TAB", 9}, {"VK_RETURN", 13}, {"VK_SHIFT", 16}, {"VK_CONTROL", 17}, {"VK_MENU", 18},
        {"VK_PAUSE", 19}, {"VK_CAPITAL", 20}, {"VK_ESCAPE", 27}, {"VK_SPACE", 32}, {"VK_PRIOR", 33}, {"VK_NEXT", 34},
        {"VK_END", 35}, {"VK_HOME", 36}, {"VK_LEFT", 37}, {"VK_UP", 38}, {"VK_RIGHT", 39}, {"VK_DOWN", 40},
        {"VK_INSERT", 45}, {"VK_DELETE", 46}, {"VK_LWIN", 91}, {"VK_RWIN", 92}, {"VK_APPS", 93},
        {"VK_MULTIPLY", 106}, {"VK_ADD", 107}, {"VK_SEPARATOR", 108}, {"VK_SUBTRACT", 109}, {"VK_DECIMAL", 110},
        {"VK_DIVIDE", 111}, {"VK_NUMLOCK", 144}, {"VK_SCROLL", 145}};
    for (int i = 0; i < 10; ++i) {
        names.push_back({"VK_" + std::to_string(i), 48 + i});
        names.push_back({"VK_NUMPAD" + std::to_string(i), 96 + i});
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        names.push_back({std::string("VK_") + c, c});
    }
    for (int i = 1; i <= 12; ++i) {
        names.push_back({"VK_F" + std::to_string(i), 111 + i});
    }
    ASSERT_EQ(names.size(), 89u);
    for (const auto& [name, code] : names) {
        EXPECT_EQ(KeyListeningControl::KeyCodeFromName(name), code) << name;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
    EXPECT_EQ(KeyListeningControl::KeyCodeFromName("VK_F13"), 0) << "not in the table";
}

TEST_F(MessageControlsTest, AKeyTakenByAListenerInFrontIsNotSeenBehind)
{
    // A second receiver, "game", is the target for the listener behind.
    HardPointer<controls_test::TestReceiver> game(new controls_test::TestReceiver("game"));
    Load(R"(<ControlContainer><FixedChildrenListControl>
      <KeyListeningControl><keys><key value="VK_ESCAPE" receiver="menu" message="back"/></keys></KeyListeningControl>
      <KeyListeningControl><keys><key value="27" receiver="game" message="pause"/>
        <key value="VK_SPACE" receiver="game" message="jump"/></keys></KeyListeningControl>
    </FixedChildrenListControl></ControlContainer>)");
    // The front listener claims Escape for "menu", so the back listener's entry for 27 never
    // fires. Space reaches the back listener, and Return matches no entry.
    Key(platform::vk::Escape);
    Key(platform::vk::Space);
    Key(platform::vk::Return);
    EXPECT_EQ(_menu->_received, std::vector<std::string>{"back"});
    EXPECT_EQ(game->_received, std::vector<std::string>{"jump"});
    EXPECT_EQ(testing_support::ReadLog(), "");
    game = nullptr;
}

TEST_F(MessageControlsTest, AKeyNamedTwiceAndAnEmptyOrForeignListAreReported)
{
    // 27 and VK_ESCAPE name the same key. The second entry fails a check, and the first one stays
    // in force.
    Load(R"(<ControlContainer><KeyListeningControl><keys><key value="27" receiver="menu" message="one"/>
      <key value="VK_ESCAPE" receiver="menu" message="two"/></keys></KeyListeningControl></ControlContainer>)");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _map.find(iValue) == _map.end()"));
    Key(platform::vk::Escape);
    EXPECT_EQ(_menu->_received, std::vector<std::string>{"one"});
    testing_support::ClearLog();
    // An empty key list and an element other than key each fail a check.
    Load(R"(<ControlContainer><KeyListeningControl><keys/></KeyListeningControl></ControlContainer>)");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: oneKeyXml != NULL"));
    Load(R"(<ControlContainer><KeyListeningControl><keys><button value="13" receiver="menu" message="x"/></keys>
            </KeyListeningControl></ControlContainer>)");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: oneKeyXml->GetName() == \"key\""));
}

class LinkWatcherTest : public MessageControlsTest {
protected:
    void SetUp() override
    {
        MessageControlsTest::SetUp();
        // Launches are replaced: each one records its arguments and returns _starts, and nothing
        // runs.
        platform::SetProcessStarterForTesting([this](const std::vector<std::string>& arguments, std::string*) {
            _started.push_back(arguments);
            return _starts;
        });
        // A name given twice keeps its later value; the other entries are targets that must be
        // refused.
        WriteFile("links.xml", R"(<links>
  <link name="site" value="https://example.org/aquarium?a=1&amp;b=2"/>
  <link name="passwords" value="file:///etc/passwd"/>
  <link name="script" value="javascript:x"/>
  <link name="sneaky" value="https://example.org/; touch MARKER"/>
  <link name="site" value="https://example.org/new"/>
</links>)");
        Load(R"(<ControlContainer><LinkWatcherControl links="links.xml"><messageReceiver name="Links"/>
                </LinkWatcherControl></ControlContainer>)");
        // Clears whatever loading wrote, so each test reads only its own log lines.
        testing_support::ClearLog();
    }

    std::vector<std::vector<std::string>> _started;
    bool _starts = true;
};

TEST_F(LinkWatcherTest, AWebLinkIsOpenedByTheDesktopWithTheTargetAsOneArgument)
{
    Send("Links", "site");
    ASSERT_EQ(_started.size(), 1u);
    // The opener receives the target as a single argument, not joined into one command line.
    EXPECT_EQ(_started[0], (std::vector<std::string>{"xdg-open", "https://example.org/new"}))
        << "the later link of a name replaces the earlier";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(LinkWatcherTest, OtherTargetsAreRefusedAndLoggedAndNothingRuns)
{
    // A file link, a script link and a web link carrying a shell command are each refused and
    // logged by target, and no launch is recorded.
    for (const char* link : {"passwords", "script", "sneaky"}) {
        Send("Links", link);
    }
    EXPECT_TRUE(_started.empty());
    EXPECT_TRUE(checks::Logged("Link 'file:///etc/passwd' not opened"));
    EXPECT_TRUE(checks::Logged("Link 'javascript:x' not opened"));
    EXPECT_TRUE(checks::Logged("Link 'https://example.org/; touch MARKER' not opened"));
    // No MARKER file exists in the test folder or the working directory, so the embedded command
    // did not run.
    EXPECT_NE(::access((_folder + "MARKER").c_str(), F_OK), 0);
    EXPECT_NE(::access("MARKER", F_OK), 0);
}

TEST_F(LinkWatcherTest, AFailedStartIsLoggedAndAnUnknownLinkReported)
{
    // The fake starter now reports failure, which is logged.
    _starts = false;
    Send("Links", "site");
    EXPECT_TRUE(checks::Logged("ShellExecuteEx failed!"));
    testing_support::ClearLog();
    // "forum" is not in links.xml, so the server logs it as not handled by Links.
    Send("Links", "forum");
    EXPECT_TRUE(checks::Logged("не обработано получателем Links"));
}

} // namespace
