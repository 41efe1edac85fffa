// The program's switches.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool Parse(std::vector<const char*> arguments, CommandLine& line, std::string& error)
{
    arguments.insert(arguments.begin(), "aquarium");
    return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), line, &error);
}

TEST(CommandLine, SwitchesSetTheRunsOptions)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse({}, line, error));
    EXPECT_EQ(line.options.frameLimit, -1);
    EXPECT_EQ(line.options.fixedStep, 0.0f);
    EXPECT_FALSE(line.options.hasSeed);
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
        EXPECT_TRUE(Parse(c.arguments, line, error)) << error;
        EXPECT_EQ(line.screensaver, c.screensaver) << (c.arguments.empty() ? "" : c.arguments[0]);
    }
    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse({"-screensaver", "--frames", "9"}, line, error)) << error;
    EXPECT_EQ(line.options.frameLimit, 9) << "the test switches still count after it";
}

TEST(CommandLine, BadArgumentsAreRefusedWithTheReason)
{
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
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(c.arguments, line, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
