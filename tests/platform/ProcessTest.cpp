// Starting programs without a shell, and opening web links only.
#include "platform/Clipboard.h"
#include "platform/Process.h"
#include "platform/SystemCursor.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

class OpenLinkTest : public ::testing::Test {
protected:
    // Each started process goes through this starter, which records the argument list and reports
    // success, so OpenLink can be checked without running a browser; TearDown passes nullptr to
    // remove it again.
    void SetUp() override
    {
        platform::SetProcessStarterForTesting([this](const std::vector<std::string>& arguments, std::string*) {
            _started.push_back(arguments);
            return true;
        });
    }
    void TearDown() override { platform::SetProcessStarterForTesting(nullptr); }

    std::vector<std::vector<std::string>> _started;
};

TEST_F(OpenLinkTest, WebAddressesGoToTheBrowserAsOneArgument)
{
    // The shell characters in the query must reach xdg-open unchanged, as one argument after the
    // program name.
    const std::string address = "https://example.org/page?a=1&b=$(reboot);x|y`id`";
    EXPECT_TRUE(platform::OpenLink(address));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(platform::OpenLink("HTTP://example.org"));
    ASSERT_EQ(_started.size(), 2u);
    EXPECT_EQ(_started[0], (std::vector<std::string>{"xdg-open", address}));
    EXPECT_EQ(_started[1], (std::vector<std::string>{"xdg-open", "HTTP://example.org"}));
}

TEST_F(OpenLinkTest, AnythingButAWebAddressIsRefused)
{
    // Refused here: other schemes, bare paths, a scheme with no host or a path in place of one, a
    // leading space, an embedded space or newline, an option-like word and the empty string; each
    // must fail with "Not a web address" and start nothing.
    for (const char* address : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "https://",
             "https:///etc/passwd", " https://example.org", "https://example.org/a b", "https://example.org\n-x",
             "ftp://example.org", "--help", ""}) {
        std::string error;
        EXPECT_FALSE(platform::OpenLink(address, &error)) << address;
        EXPECT_NE(error.find("Not a web address"), std::string::npos) << address;
    }
    EXPECT_TRUE(_started.empty());
}

TEST(StartProcess, StartsWithoutAShellAndReportsAMissingProgram)
{
    // The argument would create the file if a shell read it.
    const std::string marker = testing_support::MakeTempFolder("spawn") + "made";
    std::string error;
    EXPECT_TRUE(platform::StartProcess({"true", "; touch " + marker}, &error)) << error;
    EXPECT_TRUE(platform::StartProcess({"touch", marker}, &error)) << error;
    struct stat info;
    // The marker appears only once the started touch has run, so it is polled for up to 500 times
    // at 20 ms, about ten seconds in all.
    for (int i = 0; i < 500 && ::stat(marker.c_str(), &info) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(::stat(marker.c_str(), &info), 0) << "the program got its argument list";

    // A program that cannot be started fails with an error naming it, and an empty argument list
    // fails as well.
    EXPECT_FALSE(platform::StartProcess({"no-such-program-here"}, &error));
    EXPECT_NE(error.find("Cannot start no-such-program-here"), std::string::npos) << error;
    EXPECT_FALSE(platform::StartProcess({}, &error));
}

TEST(ReadProgramOutput, GivesTheOutputOfAProgramThatEndsWell)
{
    std::string output;
    std::string error;
    // No shell reads the arguments; the standard error is not the output.
    EXPECT_TRUE(platform::ReadProgramOutput({"printf", "%s\\n", "a;b", "$(id)"}, &output, &error)) << error;
    EXPECT_EQ(output, "a;b\n$(id)\n");
    // Only standard output is collected; the "noise" line written to standard error is left out.
    EXPECT_TRUE(platform::ReadProgramOutput({"sh", "-c", "echo out; echo noise >&2"}, &output, &error)) << error;
    EXPECT_EQ(output, "out\n");

    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } failures[] = {
        {{"sh", "-c", "echo partial; exit 3"}, "sh failed with exit status 3"},
        {{"no-such-program-here"}, "Cannot start no-such-program-here"},
        {{}, "No program to run"},
        // Endless output is cut at the limit, and the program ended.
        {{"yes"}, "yes wrote more than"},
        // A program that hangs is ended when its time is up.
        {{"sleep", "60"}, "sleep did not end within"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.reason);
        // The error is cleared so each reason is looked for only in this call's message.
        error.clear();
        EXPECT_FALSE(platform::ReadProgramOutput(failure.arguments, &output, &error));
        EXPECT_NE(error.find(failure.reason), std::string::npos) << error;
        // Even on failure, any partial or cut output stays within PROGRAM_OUTPUT_LIMIT.
        EXPECT_LE(output.size(), platform::PROGRAM_OUTPUT_LIMIT);
    }
}

TEST(Clipboard, KeepsTextWithinTheProgramWithoutVideo)
{
    // The bytes must come back unchanged, with no video running.
    platform::SetClipboardText("Fish \xC3\xA9");
    EXPECT_EQ(platform::GetClipboardText(), "Fish \xC3\xA9");
}

TEST(SystemCursor, SelectionAndVisibilityAreRemembered)
{
    platform::SelectSystemCursor(platform::SystemCursor::IBeam);
    EXPECT_EQ(platform::GetSelectedSystemCursor(), platform::SystemCursor::IBeam);
    // Hiding twice and then showing once leaves the cursor shown, so visibility acts as a flag
    // rather than a nesting count.
    platform::ShowSystemCursor(false);
    platform::ShowSystemCursor(false);
    EXPECT_FALSE(platform::IsSystemCursorShown());
    platform::ShowSystemCursor(true);
    EXPECT_TRUE(platform::IsSystemCursorShown());
    platform::ReleaseSystemCursors();
}

} // namespace
