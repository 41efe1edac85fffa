#include "ReportedChecks.h"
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

// A check that fails at every frame cannot fill the log: the same report is
// logged a few times, then one line says that the further failures are left
// out. Under a guard every failure still throws, and another check keeps
// its own count.
TEST(Assert, ACheckThatFailsWithoutEndLeavesAFewLines)
{
    ClearLog();
    const int line = __LINE__ + 1;
    auto check = [](int i) { Assert(i < 0); };
    for (int i = 0; i < 10000; ++i) {
        check(i);
    }
    const std::string place = "tests/Utilites/AssertTest.cpp, line " + std::to_string(line);
    const std::string leftOut =
        "The check at " + place + " keeps failing: its further failures are left out of the log";
    std::string log = ReadLog();
    EXPECT_EQ(checks::CountOf(log, "Assertion failed: i &lt; 0\n\n" + place), 5u) << log;
    EXPECT_EQ(checks::CountOf(log, leftOut), 1u) << log;
    EXPECT_EQ(checks::CountOf(log, "ERROR"), 6u);
    EXPECT_LT(log.size(), 4000u);

    int thrown = 0;
    for (int i = 0; i < 10; ++i) {
        try {
            AssertThrowGuard guard;
            check(i);
        } catch (const AssertionFailedException& e) {
            thrown += e.GetMessage() == "Assertion failed: i < 0\n\n" + place ? 1 : 0;
        }
    }
    EXPECT_EQ(thrown, 10);
    Assert(3 > 4);
    log = ReadLog();
    EXPECT_EQ(checks::CountOf(log, "ERROR"), 7u) << log;
    EXPECT_EQ(checks::CountOf(log, "Assertion failed: 3 &gt; 4"), 1u);

    // A fresh log logs the check again.
    ClearLog();
    check(1);
    EXPECT_EQ(checks::CountOf(ReadLog(), "Assertion failed: i &lt; 0"), 1u);
}

// A data error reported once for each thing it concerns is logged whole,
// however many things it concerns up to a bound; past it, and for reports
// that differ at every failure, the one line again.
TEST(Assert, ReportsOfOneCheckThatDifferAreLoggedUpToABound)
{
    ClearLog();
    const int line = __LINE__ + 1;
    auto report = [](int i) { ReportError("no texture 'picture " + std::to_string(i) + "'"); };
    for (int i = 0; i < 8; ++i) {
        report(i);
        report(i);
    }
    std::string log = ReadLog();
    EXPECT_EQ(checks::CountOf(log, "ERROR"), 16u);
    EXPECT_EQ(checks::CountOf(log, "no texture 'picture 7'"), 2u);

    for (int i = 0; i < 10000; ++i) {
        report(i);
    }
    log = ReadLog();
    EXPECT_EQ(checks::CountOf(log, "ERROR"), 101u);
    EXPECT_EQ(checks::CountOf(log, "no texture 'picture 83'"), 1u);
    EXPECT_EQ(checks::CountOf(log, "no texture 'picture 84'"), 0u);
    EXPECT_EQ(checks::CountOf(log, "The check at tests/Utilites/AssertTest.cpp, line " + std::to_string(line) +
                                       " keeps failing: its further failures are left out of the log"),
        1u);
    EXPECT_LT(log.size(), 40000u);
}
