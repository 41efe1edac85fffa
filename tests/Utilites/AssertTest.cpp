#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"

#include <gtest/gtest.h>

using testing_support::ClearLog;
using testing_support::ReadLog;

namespace {

struct FailsInDestructor {
    ~FailsInDestructor() { Assert(1 == 2); }
};

} // namespace

TEST(Assert, FailedCheckWithoutGuardLogsOneEntryAndContinues)
{
    ClearLog();
    bool continued = false;
    Assert(2 + 2 == 5);
    continued = true;
    EXPECT_TRUE(continued);
    std::string log = ReadLog();
    EXPECT_NE(log.find("ERROR : </B></Font><Font Size = 2 Color = Black Face = Verdana>"
                       "Assertion failed: 2 + 2 == 5\n\ntests/Utilites/AssertTest.cpp, line "),
              std::string::npos)
        << log;
}

TEST(Assert, GuardThrowsTheLoggedMessageAndRestoresDepth)
{
    ClearLog();
    int before = AssertThrowDepth();
    std::string message;
    try {
        AssertThrowGuard outer;
        AssertThrowGuard inner;
        EXPECT_EQ(AssertThrowDepth(), before + 2);
        ReportError("unknown UTF8 prefix");
        ADD_FAILURE() << "no exception";
    } catch (const AssertionFailedException& e) {
        message = e.GetMessage();
    }
    EXPECT_EQ(AssertThrowDepth(), before);
    EXPECT_EQ(message.rfind("Error: unknown UTF8 prefix\n\n", 0), 0u) << message;
    EXPECT_NE(ReadLog().find(HtmlLog::Escape(message)), std::string::npos);
}

TEST(Assert, CheckDuringUnwindingIsSilent)
{
    ClearLog();
    try {
        AssertThrowGuard guard;
        FailsInDestructor failing;
        throw 42;
    } catch (int) {
    }
    EXPECT_EQ(ReadLog(), "");
}

TEST(HtmlLog, EscapesOnlyMarkupCharacters)
{
    EXPECT_EQ(HtmlLog::Escape("a<b>&\"c'\n"), "a&lt;b&gt;&amp;\"c'\n");
}

TEST(HtmlLog, TimestampHasTwoDigitFieldsAndFullYear)
{
    std::tm t{};
    t.tm_mday = 7;
    t.tm_mon = 2;
    t.tm_year = 109;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 1;
    EXPECT_EQ(HtmlLog::FormatTimestamp(t), "<07.03.2009 - 09:05:01> ");
}

TEST(Assert, MessageNamesTheExpressionFileAndLine)
{
    std::string message;
    int line = 0;
    try {
        AssertThrowGuard guard;
        line = __LINE__; Assert(sizeof(int) > 8);
    } catch (const AssertionFailedException& e) {
        message = e.GetMessage();
    }
    EXPECT_EQ(message, "Assertion failed: sizeof(int) > 8\n\ntests/Utilites/AssertTest.cpp, line " + std::to_string(line));
}

TEST(Assert, ThrowsWhileAnyNestedGuardIsAlive)
{
    int before = AssertThrowDepth();
    {
        AssertThrowGuard outer;
        {
            AssertThrowGuard inner;
            EXPECT_EQ(AssertThrowDepth(), before + 2);
        }
        EXPECT_EQ(AssertThrowDepth(), before + 1);
        EXPECT_THROW(Assert(false), AssertionFailedException);
    }
    EXPECT_EQ(AssertThrowDepth(), before);
    ClearLog();
    EXPECT_NO_THROW(Assert(false));
    EXPECT_NE(ReadLog().find("Assertion failed: false"), std::string::npos);
}

// A step whose failure its caller handles throws the report without logging
// it; checks that never throw are logged all the same, and once the quiet
// guard is gone a failed check is logged again.
TEST(Assert, QuietGuardThrowsTheReportWithoutLoggingIt)
{
    ClearLog();
    const int before = AssertThrowDepth();
    std::string message;
    try {
        AssertQuietGuard quiet;
        AssertThrowGuard inner;
        AssertNoThrow(3 == 4);
        ReportError("a broken line");
    } catch (const AssertionFailedException& e) {
        message = e.GetMessage();
    }
    EXPECT_EQ(AssertThrowDepth(), before);
    EXPECT_EQ(AssertQuietDepth(), 0);
    EXPECT_EQ(message.rfind("Error: a broken line\n\n", 0), 0u) << message;
    const std::string log = ReadLog();
    EXPECT_EQ(log.find("a broken line"), std::string::npos) << log;
    EXPECT_NE(log.find("Assertion failed: 3 == 4"), std::string::npos) << log;
    Assert(5 == 6);
    EXPECT_NE(ReadLog().find("Assertion failed: 5 == 6"), std::string::npos);
}
