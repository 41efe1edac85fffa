#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
// logged a few times, then one line says that its further repeats are left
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
    const std::string leftOut = "The check at " + place +
                                " keeps failing with \"Assertion failed: i &lt; 0\": its further repeats are left out of the log";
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

namespace {

// One check that reports what it is given: every call is the same place.
const int REPORTING_LINE = __LINE__ + 1;
void FailWith(const std::string& report) { ReportError(report); }

// How often a report is logged, and whether its repeats are said to be left
// out, quoting it as "Error: <report>" or as given.
struct LoggedTimes {
    std::string report;
    int times;
    bool repeatsLeftOut;
    std::string quoted = "";
};

struct CapCase {
    const char* name;
    // Each report with how often it fails, in turn.
    std::vector<std::pair<std::string, int>> failures;
    std::vector<LoggedTimes> logged;
    // Whether the one line that ends the check's log is there.
    bool checkLeftOut;
};

// Reports "picture <first>" to "picture <first + count - 1>", once each.
std::vector<std::pair<std::string, int>> DistinctReports(int first, int count)
{
    std::vector<std::pair<std::string, int>> reports;
    for (int i = first; i < first + count; ++i) {
        reports.emplace_back("picture " + std::to_string(i), 1);
    }
    return reports;
}

std::vector<std::pair<std::string, int>> operator+(
    std::vector<std::pair<std::string, int>> first, const std::vector<std::pair<std::string, int>>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

// Only the report that repeats is left out: a report of the same check that
// comes after it is logged, up to the bound of the check's lines.
TEST(Assert, TheCapLeavesOutOnlyTheReportThatRepeatsUpToTheChecksBound)
{
    const std::string place = "The check at tests/Utilites/AssertTest.cpp, line " + std::to_string(REPORTING_LINE);
    const CapCase cases[] = {
        {"A six times, then B: B is logged", {{"A", 6}, {"B", 1}}, {{"A", 5, true}, {"B", 1, false}}, false},
        {"A and B each a thousand times, in turn", {{"A", 3}, {"B", 1000}, {"A", 1000}},
            {{"A", 5, true}, {"B", 5, true}}, false},
        {"A a hundred times among 90 others",
            DistinctReports(0, 40) + std::vector<std::pair<std::string, int>>{{"A", 100}} + DistinctReports(40, 50),
            {{"A", 5, true}, {"picture 39", 1, false}, {"picture 89", 1, false}}, false},
        {"reports that begin with a blank line are quoted by their first line with text",
            {{"\n\n  \nC is missing\nsecond line", 6}, {"\nD is missing", 6}},
            {{"\n\n  \nC is missing\nsecond line", 5, true, "C is missing"}, {"\nD is missing", 5, true, "D is missing"}},
            false},
        {"a hundred lines, then A", DistinctReports(0, 100) + std::vector<std::pair<std::string, int>>{{"A", 1}},
            {{"picture 99", 1, false}, {"A", 0, false}}, true},
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        for (const auto& failure : c.failures) {
            for (int i = 0; i < failure.second; ++i) {
                FailWith(failure.first);
            }
        }
        const std::string log = ReadLog();
        for (const LoggedTimes& report : c.logged) {
            const std::string& text = report.report;
            EXPECT_EQ(checks::CountOf(log, "Error: " + text + "\n\n"), static_cast<std::size_t>(report.times))
                << text << "\n" << log;
            const std::string quoted = report.quoted.empty() ? "Error: " + text : report.quoted;
            EXPECT_EQ(checks::CountOf(log, place + " keeps failing with \"" + quoted +
                                               "\": its further repeats are left out of the log"),
                report.repeatsLeftOut ? 1u : 0u)
                << text << "\n" << log;
        }
        EXPECT_EQ(checks::CountOf(log, place + " keeps failing: its further failures are left out of the log"),
            c.checkLeftOut ? 1u : 0u);
        EXPECT_LE(checks::CountOf(log, "ERROR"), 101u);
    }
}
