#pragma once

#include <string>

// The small functions that the scripts call by their own names; the
// bindings hand them to the global script state as they stand.
namespace ScriptFunctions {

// The remainder of a by b with the sign of a: a - b x trunc(a / b).
float GetPeriod(float a, float b);

// Days from today (the calendar's date) to the next day.month: 0 on the day
// itself and negative for a day earlier in the current month; a date that
// has passed otherwise counts to that date of the next year. A month
// outside 1..12 is reported and answers 0.
int GetCountDaysFromNowToDate(int day, int month);

// "year", "month" or "day" of the calendar's date; any other part is
// reported ("false") and answers 0.
int GetDate(const std::string& part);

// Opens a web address (http or https) in the desktop's browser; anything
// else, or a browser that cannot be started, logs "ShellExecuteEx failed!".
void ShellExecute(const std::string& address);

// True when the file (a file, not a folder; the name as the file layer
// resolves it) can be opened for reading.
bool IsFileExist(const std::string& fileName);

// Bytes held by device textures, both families added.
int UsedVideoMemory();

} // namespace ScriptFunctions
