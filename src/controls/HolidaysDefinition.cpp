/*
 * Finds which holiday, if any, covers today's date and stores its name in permanent storage under
 * CURRENT_HOLIDAY, or an empty string when none does. The calendar is the definition's XML, kept
 * from construction; the lookup runs at construction and again on the message "define current
 * holiday".
 */
#include "controls/HolidaysDefinition.h"

#include "Utilites/Int.h"
#include "Utilites/Timer.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

struct DayOfYear {
    int day = 0;
    int month = 0;
};

// "day.month", each a plain decimal number (a malformed one is reported by
// the number reader and reads as 0). False after the report when there is
// no dot.
bool ReadDayOfYear(const std::string& text, DayOfYear& date)
{
    const std::string::size_type dotPos = text.find('.');
    if (!Verify(dotPos != std::string::npos)) {
        return false;
    }
    date.day = Int::Parse(text.substr(0, dotPos));
    date.month = Int::Parse(text.substr(dotPos + 1));
    return true;
}

// Example: from 20.12, till 31.12 and today 25.12 give months 12 <= 12 <= 12, 25 >= 20 and 25 <=
// 31, so today is within; the day tests apply only in the first and last month.
bool IsWithin(const DayOfYear& today, const DayOfYear& from, const DayOfYear& till)
{
    return from.month <= today.month && today.month <= till.month &&
           (today.month != from.month || today.day >= from.day) &&
           (today.month != till.month || today.day <= till.day);
}

} // namespace

const char* const HolidaysDefinition::CURRENT_HOLIDAY = "temp:Current Holiday";

HolidaysDefinition::HolidaysDefinition(const WeakPointer<XmlElement>& xe)
    : Definition(xe)
    , MessageReceiver(xe)
{
    if (xe == NULL) {
        return;
    }
    _calendar = HardPointer<XmlElement>(new XmlElement(xe));
    DefineCurrentHoliday();
}

void HolidaysDefinition::AcceptMessage(const std::string& message)
{
    if (message == "define current holiday") {
        DefineCurrentHoliday();
        return;
    }
    // Any other message is reported.
    Assert(false);
}

void HolidaysDefinition::DefineCurrentHoliday()
{
    if (_calendar == NULL) {
        return;
    }
    const std::tm now = utils::GetCalendarTime();
    DayOfYear today;
    today.day = now.tm_mday;
    // tm_mon counts from 0, so January becomes 1 to match the calendar.
    today.month = now.tm_mon + 1;
    for (WeakPointer<XmlElement> date = _calendar->FindChildElement("date"); date != NULL;
         date = date->FindNextElement("date")) {
        const std::string fromText = date->GetAttributeValue("from");
        const std::string tillText = date->GetAttributeValue("till");
        const std::string holiday = date->GetAttributeValue("holiday");
        DayOfYear from;
        DayOfYear till;
        // The first date whose range holds today wins; a date whose from or till has no dot is
        // skipped after the report.
        if (ReadDayOfYear(fromText, from) && ReadDayOfYear(tillText, till) && IsWithin(today, from, till)) {
            PermanentStorage::SetGlobalString(CURRENT_HOLIDAY, holiday);
            return;
        }
    }
    PermanentStorage::SetGlobalString(CURRENT_HOLIDAY, "");
}
