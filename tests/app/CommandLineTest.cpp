// The program's switches.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the case's list and puts a program name in front, as argv would hold it, so the switches
// start at the second entry and the count passed includes that name.
bool Parse(std::vector<const char*> arguments, CommandLine& line, std::string& error)
{
    arguments.insert(arguments.begin(), "aquarium");
    return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), line, &error);
}

TEST(CommandLine, SwitchesSetTheRunsOptions)
{
    CommandLine line;
    std::string error;
    // With no switches, frameLimit stays -1, fixedStep 0 and hasSeed false; the same line object
    // is then parsed again with every switch set.
    ASSERT_TRUE(Parse({}, line, error));
    EXPECT_EQ(line.options.frameLimit, -1);
    EXPECT_EQ(line.options.fixedStep, 0.0f);
    EXPECT_FALSE(line.options.hasSeed);
    // 4294967295 is the largest 32-bit unsigned value and is taken as a seed; one more,
    // 4294967296, is refused among the bad arguments.
    ASSERT_TRUE(Parse({"--frames", "120", "--fixed-step", "0.0166667", "--seed", "4294967295", "--events",
                          "input.txt"},
        line, error))
        << error;
    EXPECT_EQ(line.options.frameLimit, 120);
    EXPECT_FLOAT_EQ(line.options.fixedStep, 0.0166667f);
    EXPECT_TRUE(line.options.hasSeed);
    EXPECT_EQ(line.options.seed, 4294967295u);
    EXPECT_EQ(line.eventsFile, "input.txt");
}

TEST(CommandLine, OnlyAnExactFirstScreensaverSwitchStartsTheScreensaver)
{
    // Only the first argument counts, and only its two exact lowercase spellings with '-' or '/':
    // capitals, prefixes, '/s' or a later position leave the flag false.
    const struct {
        std::vector<const char*> arguments;
        bool screensaver;
    } cases[] = {
        {{"-screensaver"}, true},
        {{"/screensaver"}, true},
        {{"-screensaver", "/p", "1234"}, true},
        {{"-Screensaver"}, false},
        {{"/SCREENSAVER"}, false},
        {{"-screen"}, false},
        {{"/s"}, false},
        {{"--frames", "3", "-screensaver"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        // Each case parses without error, near misses included; they differ only in the flag.
        EXPECT_TRUE(Parse(c.arguments, line, error)) << error;
        // The label is the first argument, guarded because the last case has none.
        EXPECT_EQ(line.screensaver, c.screensaver) << (c.arguments.empty() ? "" : c.arguments[0]);
    }
    CommandLine line;
    std::string error;
    // A fresh line object, so a frame limit of 9 can only come from this parse.
    ASSERT_TRUE(Parse({"-screensaver", "--frames", "9"}, line, error)) << error;
    EXPECT_EQ(line.options.frameLimit, 9) << "the test switches still count after it";
}

TEST(CommandLine, BadArgumentsAreRefusedWithTheReason)
{
    // Each message is matched exactly and names the switch as written, so '-window-id' keeps its
    // single dash; missing values, trailing junk, a zero, nan or too large step, an empty events
    // name and values past 32 bits are all refused.
    const struct {
        std::vector<const char*> arguments;
        const char* error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "Bad value \"-1\" for --frames"},
        {{"--frames", "12x"}, "Bad value \"12x\" for --frames"},
        {{"--fixed-step", "0"}, "Bad value \"0\" for --fixed-step"},
        {{"--fixed-step", "nan"}, "Bad value \"nan\" for --fixed-step"},
        {{"--fixed-step", "2"}, "Bad value \"2\" for --fixed-step"},
        {{"--seed", "4294967296"}, "Bad value \"4294967296\" for --seed"},
        {{"--seed", "-1"}, "Bad value \"-1\" for --seed"},
        {{"--events", ""}, "Bad value \"\" for --events"},
        {{"--fullscreen"}, "Unknown argument \"--fullscreen\""},
        {{"--window-id"}, "--window-id needs a value"},
        {{"-window-id", "0"}, "Bad value \"0\" for -window-id"},
        {{"--window-id", "0x"}, "Bad value \"0x\" for --window-id"},
        {{"--window-id", "0x1g"}, "Bad value \"0x1g\" for --window-id"},
        {{"--window-id", "12a"}, "Bad value \"12a\" for --window-id"},
        {{"--window-id", "-5"}, "Bad value \"-5\" for --window-id"},
        {{"--window-id", "0x100000000"}, "Bad value \"0x100000000\" for --window-id"},
        {{"--window-id", "4294967296"}, "Bad value \"4294967296\" for --window-id"},
    };
    // Each case gets a new line and error string, so the message compared is the one this parse
    // wrote.
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(c.arguments, line, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(CommandLine, XScreenSaversSwitchesNameTheWindowToDrawIn)
{
    using Kind = platform::HostWindow::Kind;
    // The single-dash '-root' and '-window-id' are recorded with the double-dash origin; ids read
    // as hex after 0x or 0X, otherwise as decimal, up to 0xFFFFFFFF; when both switches appear,
    // the later one decides the kind.
    const struct {
        std::vector<const char*> arguments;
        Kind kind;
        unsigned long id;
        const char* origin;
    } cases[] = {
        {{"-screensaver"}, Kind::None, 0, ""},
        {{"-screensaver", "--root"}, Kind::Root, 0, "--root"},
        {{"-screensaver", "-root"}, Kind::Root, 0, "--root"},
        {{"-screensaver", "--window-id", "0x3a00007"}, Kind::Id, 0x3a00007, "--window-id"},
        {{"-screensaver", "-window-id", "0X3A00007"}, Kind::Id, 0x3a00007, "--window-id"},
        {{"-screensaver", "--window-id", "60817415"}, Kind::Id, 60817415, "--window-id"},
        {{"-screensaver", "--window-id", "0xFFFFFFFF"}, Kind::Id, 0xFFFFFFFFul, "--window-id"},
        {{"-screensaver", "--window-id", "7", "--root"}, Kind::Root, 0, "--root"},
        {{"-screensaver", "--root", "--window-id", "7"}, Kind::Id, 7, "--window-id"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        ASSERT_TRUE(Parse(c.arguments, line, error)) << error;
        const platform::HostWindow& host = line.options.hostWindow;
        // The last argument labels a failing case; no case here is empty.
        EXPECT_EQ(host.kind, c.kind) << c.arguments.back();
        EXPECT_EQ(host.id, c.id) << c.arguments.back();
        EXPECT_EQ(host.origin, c.origin) << c.arguments.back();
    }
}

} // namespace
