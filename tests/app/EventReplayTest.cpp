// Replayed input: a file of events at frame numbers, put into SDL's queue as
// their frames come.
#include "app/EventReplay.h"

#include "platform/Events.h"

#include "HiddenWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(EventReplayParse, BadLinesAreRefusedWithTheirLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1 move 10", "line 1: 'move' takes the x and y of a window position"},
        {"# comment\n\nx left-down", "line 3: a frame number is expected, not 'x'"},
        {"-4 quit", "line 1: a frame number is expected, not '-4'"},
        {"2 jump", "line 1: unknown event 'jump'"},
        {"2 quit now", "line 1: 'quit' takes no arguments"},
        {"2 key-down Hyper Space", "line 1: unknown key 'Hyper Space'"},
        {"2 text", "line 1: 'text' takes the typed text"},
        {"2 wheel lots", "line 1: 'wheel' takes the movement, 120 a notch"},
        {"2 double-click middle", "line 1: 'double-click' takes 'left' or 'right'"},
    };
    for (auto [text, expected] : cases) {
        EventReplay replay;
        std::string error;
        EXPECT_FALSE(replay.Parse(text, "events.txt", &error)) << text;
        EXPECT_EQ(error, std::string("events.txt, ") + expected);
    }
    EventReplay replay;
    std::string error;
    // A file that cannot be opened is reported without the file-name prefix or a line number.
    EXPECT_FALSE(replay.Load("/no/such/events.txt", &error));
    EXPECT_EQ(error, "Cannot open the events file /no/such/events.txt");
}

TEST(EventReplayQueue, EventsComeInFrameOrderThroughSdl)
{
    std::string error;
    auto window = testing_support::OpenHiddenWindow(&error);
    ASSERT_TRUE(window) << error;
    platform::Event event;
    // Empties the queue of whatever opening the window posted, so later polls see only replayed
    // events.
    while (platform::PollEvent(event, 1252)) {
    }

    EventReplay replay;
    // The lines are out of frame order. Lines of the same frame keep their file order, so the move
    // comes before the double-click, and the trailing "#" part is ignored.
    ASSERT_TRUE(replay.Parse("5 quit\n"
                             "2 move 30 40   # the press below happens here\n"
                             "2 double-click\n"
                             "3 key-down Escape\n"
                             "3 text \xC3\xA9\n"
                             "3 text \"  a b \"\n",
                    "events.txt", &error))
        << error;
    ASSERT_TRUE(replay.PushEventsUpTo(1, window->GetId(), &error));
    // Up to frame 1 nothing is due, so the queue must still be empty.
    EXPECT_FALSE(platform::PollEvent(event, 1252)) << "nothing before frame 2";
    ASSERT_TRUE(replay.PushEventsUpTo(3, window->GetId(), &error));
    // The quit at frame 5 is still pending, so the replay is not done.
    EXPECT_FALSE(replay.IsDone());

    std::vector<platform::Event> seen;
    // Polls until three polls in total have come back empty, since the counter is never reset, and
    // skips events of type None.
    for (int emptyPolls = 0; emptyPolls < 3;) {
        if (!platform::PollEvent(event, 1252)) {
            ++emptyPolls;
        } else if (event.type != platform::EventType::None) {
            seen.push_back(event);
        }
    }
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].type, platform::EventType::MouseMove);
    EXPECT_EQ(seen[0].x, 30);
    // The double-click arrives as one press with two clicks, at the preceding move's 30, 40.
    EXPECT_EQ(seen[1].type, platform::EventType::ButtonDown);
    EXPECT_EQ(seen[1].clicks, 2);
    EXPECT_EQ(seen[1].y, 40);
    EXPECT_EQ(seen[2].virtualKey, 27);
    // The two-byte text arrives as the single byte given here.
    EXPECT_EQ(seen[3].text, "\xE9");
    EXPECT_EQ(seen[4].text, "  a b ") << "quotes keep the blanks";

    // Frame 10 passes 5, releasing the quit and leaving nothing to replay.
    ASSERT_TRUE(replay.PushEventsUpTo(10, window->GetId(), &error));
    EXPECT_TRUE(replay.IsDone());
    ASSERT_TRUE(platform::PollEvent(event, 1252));
    EXPECT_EQ(event.type, platform::EventType::Quit);
}

} // namespace
