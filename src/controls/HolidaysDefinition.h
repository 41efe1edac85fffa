#pragma once

#include "controls/Definition.h"
#include "controls/MessageReceiver.h"

class XmlElement;

// Names today's holiday in the global string "temp:Current Holiday", from a
// calendar of "date" elements ("from" and "till" as day.month, both ends
// included, and the "holiday" text), the first matching date winning; "" on
// a day no date holds. A range never runs over the end of the year: a
// holiday across the new year is written as two dates. The value is set when
// the screen is built and again on the message "define current holiday"
// (after midnight, say); nothing clears it when the screen goes.
class HolidaysDefinition : public Definition, public MessageReceiver {
public:
    explicit HolidaysDefinition(const WeakPointer<XmlElement>& xe);

    void AcceptMessage(const std::string& message) override;

    static const char* const CURRENT_HOLIDAY;

private:
    void DefineCurrentHoliday();

    // The calendar, read afresh every time the holiday is worked out.
    HardPointer<XmlElement> _calendar;
};
