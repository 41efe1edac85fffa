/*
 * Tests the definition controls loaded into a screen tree. A holidays definition writes the name
 * of the first date range that holds today into the global string "temp:Current Holiday". It works
 * that name out again on the message "define current holiday", and any other message fails an
 * assertion. A def/undef definition defines a player string while its screen lives. Each test
 * fixes "today" through the calendar clock hook, builds the screen XML, loads it with LoadTree and
 * reads storage. TearDown removes the hook so later tests see the real clock.
 */
#include "ControlsTestSupport.h"

#include "Utilites/Timer.h"
#include "controls/MessageServer.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controls_test;

namespace {

// A range given as "day.month" text, so "1.5" is the first of May. The holiday's name is written
// when the range holds today.
struct Date {
    const char* from;
    const char* till;
    const char* holiday;
};

// The receiver name Holidays is the one that the message test sends to. The dates keep their
// order, and that order sets their priority.
std::string Calendar(const std::vector<Date>& dates)
{
    std::string text = "<ControlContainer><DefinitionContainerControl><children><HolidaysDefinition>"
                       "<messageReceiver name=\"Holidays\"/>";
    for (const Date& date : dates) {
        text += std::string("<date from=\"") + date.from + "\" till=\"" + date.till + "\" holiday=\"" +
                date.holiday + "\"/>";
    }
    return text + "</HolidaysDefinition></children></DefinitionContainerControl></ControlContainer>";
}

class VariableDefinitionsTest : public ControlsTest {
protected:
    void TearDown() override
    {
        utils::SetCalendarClockForTesting(nullptr);
        ControlsTest::TearDown();
    }

    // The month is taken 1-based and stored 0-based in tm_mon, so SetToday(1, 5) gives tm_mon 4
    // and tm_mday 1. The year and hour are fixed.
    static void SetToday(int day, int month)
    {
        utils::SetCalendarClockForTesting([day, month] {
            std::tm today{};
            today.tm_year = 2024 - 1900;
            today.tm_mon = month - 1;
            today.tm_mday = day;
            today.tm_hour = 12;
            return today;
        });
    }

    static std::string CurrentHoliday() { return PermanentStorage::GetGlobalString("temp:Current Holiday"); }
};

struct HolidayCase {
    const char* name;
    std::vector<Date> dates;
    int day;
    int month;
    const char* expected;
};

TEST_F(VariableDefinitionsTest, TheFirstDateThatHoldsTodayNamesTheHoliday)
{
    const std::vector<Date> mayFirst = {{"1.5", "9.5", "May"}, {"1.1", "31.12", "Any"}};
    const std::vector<Date> anyFirst = {{"1.1", "31.12", "Any"}, {"1.5", "9.5", "May"}};
    // Both the December and January days expect no holiday, so a range whose from is later than
    // its till holds no day.
    const std::vector<Date> acrossNewYear = {{"20.12", "10.1", "Winter"}};
    const std::vector<Date> oneDay = {{"15.3", "15.3", "Ides"}};
    // 1 March matches, but 24 February and 4 April do not. This checks the day bounds only in the
    // from and till months.
    const std::vector<Date> twoMonths = {{"25.2", "3.4", "Spring"}};
    const HolidayCase cases[] = {
        {"within the first date", mayFirst, 5, 5, "May"},
        {"first day of a range", mayFirst, 1, 5, "May"},
        {"last day of a range", mayFirst, 9, 5, "May"},
        {"after the first date", mayFirst, 10, 5, "Any"},
        {"order is priority", anyFirst, 5, 5, "Any"},
        {"a range across the new year, December", acrossNewYear, 31, 12, ""},
        {"a range across the new year, January", acrossNewYear, 1, 1, ""},
        {"one day, before", oneDay, 14, 3, ""},
        {"one day", oneDay, 15, 3, "Ides"},
        {"one day, after", oneDay, 16, 3, ""},
        {"a month between from and till", twoMonths, 1, 3, "Spring"},
        {"from month before from day", twoMonths, 24, 2, ""},
        {"till month after till day", twoMonths, 4, 4, ""},
    };
    for (const HolidayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale value proves that each load writes the result, including the empty name when
        // no range holds.
        PermanentStorage::SetGlobalString("temp:Current Holiday", "stale");
        SetToday(c.day, c.month);
        // Reassigning screen in the next iteration releases the previous tree.
        HardPointer<ControlContainer> screen = LoadTree(Calendar(c.dates));
        EXPECT_EQ(CurrentHoliday(), c.expected);
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(VariableDefinitionsTest, TheMessageWorksTheHolidayOutAgainAndOthersAreReported)
{
    // On 30 April no range holds. Moving the clock alone changes nothing until the message asks
    // for a new result.
    SetToday(30, 4);
    HardPointer<ControlContainer> screen = LoadTree(Calendar({{"1.5", "9.5", "May"}}));
    EXPECT_EQ(CurrentHoliday(), "");
    SetToday(1, 5);
    MessageServer::SendMessage("Holidays", "define current holiday");
    EXPECT_EQ(CurrentHoliday(), "May");

    EXPECT_EQ(checks::FirstFailure([] { MessageServer::SendMessage("Holidays", "reset"); }),
              "Assertion failed: false");
    screen = nullptr;
    // Nothing clears the value with the screen.
    EXPECT_EQ(CurrentHoliday(), "May");
}

TEST_F(VariableDefinitionsTest, ADateWithoutADotIsReportedAndTheNextDateCounts)
{
    SetToday(5, 5);
    // The first entry has no dot, so it is reported and skipped, and the catch-all second entry
    // names the holiday.
    HardPointer<ControlContainer> screen = LoadTree(Calendar({{"1-5", "9.5", "Broken"}, {"1.1", "31.12", "Any"}}));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: dotPos != std::string::npos"));
    EXPECT_EQ(CurrentHoliday(), "Any");
}

TEST_F(VariableDefinitionsTest, DefUndefKeepsAPlayerStringWhileItsScreenLives)
{
    HardPointer<ControlContainer> screen =
        LoadTree("<ControlContainer><DefinitionContainerControl><children><DefUndefVariableDefinition>"
                 "<variable name=\"x\" value=\"y\"/></DefUndefVariableDefinition></children>"
                 "</DefinitionContainerControl></ControlContainer>");
    EXPECT_EQ(PermanentStorage::GetLocalString("x"), "y");
    screen = nullptr;
    // Releasing the screen undefines the string it defined.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("x"));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(VariableDefinitionsTest, AMissingVariableElementIsReportedAndNothingIsDropped)
{
    PermanentStorage::SetLocalString("x", "kept");
    HardPointer<ControlContainer> screen = LoadTree(
        "<ControlContainer><DefinitionContainerControl><children><DefUndefVariableDefinition/></children>"
        "</DefinitionContainerControl></ControlContainer>");
    EXPECT_TRUE(
        checks::LoggedReport("Error: 'test.xml', line 1: DefUndefVariableDefinition has no element \"variable\""));
    screen = nullptr;
    // With no variable element nothing is defined, so releasing the screen leaves the earlier
    // value in place.
    EXPECT_EQ(PermanentStorage::GetLocalString("x"), "kept");
}

} // namespace
