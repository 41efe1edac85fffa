/*
 * Answers the scripts' questions about the calendar, files and texture memory, using the standard
 * calendar, stat and fopen calls and the texture loaders' counters. The date functions read
 * utils::GetCalendarTime afresh on every call. GetCountDaysFromNowToDate walks forward one month
 * at a time through DaysInMonth, which uses the Gregorian leap rule in IsLeapYear.
 */
#include "app/ScriptFunctions.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Timer.h"
#include "platform/Process.h"
#include "render/NativeTextureLoader.h"
#include "render/OldTexture.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace {

// A year divisible by 400 is a leap year; one divisible by 100 but not by 400 is not; any other
// year divisible by 4 is.
bool IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int DaysInMonth(int month, int year)
{
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be in 1..12, because it indexes DAYS at month - 1. GetCountDaysFromNowToDate
    // checks the month before it gets here.
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

} // namespace

namespace ScriptFunctions {

// Traced: GetPeriod(7, 3) = 7 - 3 x trunc(2.33) = 1, and GetPeriod(-7, 3) = -7 - 3 x trunc(-2.33)
// = -1, so the result takes the sign of a.
float GetPeriod(float a, float b) { return a - b * std::trunc(a / b); }

int GetCountDaysFromNowToDate(int day, int month)
{
    if (month < 1 || month > 12) {
        ReportError("GetCountDaysFromNowToDate: no month " + std::to_string(month));
        return 0;
    }
    const std::tm today = utils::GetCalendarTime();
    const int year = today.tm_year + 1900;
    const int thisMonth = today.tm_mon + 1;
    const int thisDay = today.tm_mday;
    if (month == thisMonth && day >= thisDay) {
        return thisDay - day;
    }
    // A month already gone this year, or this month with its day already passed, is counted in the
    // next year. For example, asking for month 3 while in month 10 targets next year.
    const int targetYear = month < thisMonth || (month == thisMonth && day < thisDay) ? year + 1 : year;
    // Starts with the days left in the current month after today, then adds each whole month in
    // between. Traced: today is the 20th of a 31-day month and the target is the 5th of the next
    // month; days = 11, the loop breaks at once, and the result is 11 + 5 = 16.
    int days = DaysInMonth(thisMonth, year) - thisDay;
    int m = thisMonth;
    int y = year;
    for (;;) {
        // December wraps to January of the next year, so a target in the next year is still
        // reached.
        if (++m > 12) {
            m = 1;
            ++y;
        }
        if (m == month && y == targetYear) {
            break;
        }
        days += DaysInMonth(m, y);
    }
    return days + day;
}

int GetDate(const std::string& part)
{
    const std::tm today = utils::GetCalendarTime();
    if (part == "year") {
        return today.tm_year + 1900;
    }
    if (part == "month") {
        return today.tm_mon + 1;
    }
    if (part == "day") {
        return today.tm_mday;
    }
    // An unknown part is reported through the assertion, and the function still answers 0
    // afterwards.
    Assert(false);
    return 0;
}

void ShellExecute(const std::string& address)
{
    // platform::OpenLink decides what it accepts. Only its false result is logged here; nothing is
    // returned to the script.
    if (!platform::OpenLink(address)) {
        HtmlLog::Instance().WriteError("ShellExecuteEx failed!");
    }
}

bool IsFileExist(const std::string& fileName)
{
    const std::string path = utils::ResolvePath(fileName);
    struct stat info;
    // A folder opens for reading here, but it is not a file.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // stat only proves that a regular file exists. Opening it also checks that it can be read, and
    // the file is closed again at once.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

int UsedVideoMemory()
{
    // Adds the bytes counted by the native texture loader to the bytes uploaded for the older
    // texture family.
    return Render::NativeTextureLoader::GetCurrentLoaded() + Render::OldTexture::GetUploadedBytes();
}

} // namespace ScriptFunctions
