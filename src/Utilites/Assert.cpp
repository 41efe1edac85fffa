#include "Utilites/Assert.h"

#include "Utilites/HtmlLog.h"
#include "Utilites/String.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <utility>

int& AssertThrowDepth()
{
    static int depth = 0;
    return depth;
}

int& AssertQuietDepth()
{
    static int depth = 0;
    return depth;
}

namespace {

// A check that fails at every frame, on a picture or a file that is broken
// for good, would fill the log, and the disk, without end. Each check (one
// place in the source) logs the same report a few times, then one line says
// that this report's further repeats are left out; its other reports are
// still logged, so that a data error named once for each thing it concerns
// is logged whole. Past a bounded number of lines in all, one line says
// that the check's further failures are left out, whatever they report.
const int LOGGED_REPEATS_PER_REPORT = 5;
const int LOGGED_LINES_PER_CHECK = 100;

struct CheckReports {
    // How often each report failed, by the hash of its message.
    std::map<std::size_t, int> repeats;
    int logged = 0;
    bool leftOut = false;
};

using ReportsByCheck = std::map<std::pair<std::string, int>, CheckReports>;

ReportsByCheck& LoggedReports()
{
    // Never destroyed: checks still fail while the program's other statics
    // end (the object root's leak check runs last of all), and a map ended
    // before them would be read after its end.
    static ReportsByCheck& reports = *new ReportsByCheck();
    return reports;
}

std::string CheckPlace(const std::string& file, const char* lineImage)
{
    return "The check at " + file + ", line " + lineImage;
}

// Whether the text has a letter or digit (of any script).
bool HasText(const std::string& text, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) || c >= 0x80) {
            return true;
        }
    }
    return false;
}

// The line that stands for a report ("<title>: <expression>", then its
// place, which the repeat line names already): its first line when the
// expression starts there, else the first line after it that has text of
// its own. Reports that begin with a blank line would otherwise all read
// "<title>: ".
std::string QuotedLine(const std::string& message)
{
    const std::size_t reportEnd = message.rfind("\n\n");
    const std::size_t end = reportEnd == std::string::npos ? message.size() : reportEnd;
    std::size_t lineEnd = std::min(message.find('\n'), end);
    const std::size_t titleEnd = message.find(": ");
    if (titleEnd == std::string::npos || titleEnd >= lineEnd || HasText(message, titleEnd + 2, lineEnd)) {
        return message.substr(0, lineEnd);
    }
    for (std::size_t begin = lineEnd + 1; begin < end; begin = lineEnd + 1) {
        lineEnd = std::min(message.find('\n', begin), end);
        if (HasText(message, begin, lineEnd)) {
            return message.substr(begin, lineEnd - begin);
        }
    }
    return message.substr(0, std::min(message.find('\n'), end));
}

void LogFailure(const std::string& message, const std::string& file, const char* lineImage, int line)
{
    CheckReports& reports = LoggedReports()[std::make_pair(file, line)];
    if (reports.leftOut) {
        return;
    }
    if (reports.logged == LOGGED_LINES_PER_CHECK) {
        reports.leftOut = true;
        LogError(CheckPlace(file, lineImage) + " keeps failing: its further failures are left out of the log");
        return;
    }
    int& repeats = reports.repeats[std::hash<std::string>()(message)];
    if (repeats > LOGGED_REPEATS_PER_REPORT) {
        return;
    }
    ++repeats;
    ++reports.logged;
    if (repeats <= LOGGED_REPEATS_PER_REPORT) {
        LogError(message);
        return;
    }
    LogError(CheckPlace(file, lineImage) + " keeps failing with \"" + utils::Excerpt(QuotedLine(message)) +
             "\": its further repeats are left out of the log");
}

// Composes the report and, unless quiet, logs it; answers the message, or an
// empty text when nothing was reported because an exception is already
// propagating.
std::string Report(const std::string& title, const std::string& expression, const char* file, int line,
                   bool quiet = false)
{
    if (std::uncaught_exceptions() > 0) {
        return std::string();
    }
    char lineImage[16];
    int written = std::snprintf(lineImage, sizeof(lineImage), "%d", line);
    if (written < 0 || static_cast<size_t>(written) >= sizeof(lineImage)) {
        AssertionFailedNoThrow("Assertion failed", "sprintf(lineImage, \"%d\", line) < sizeof(lineImage)",
                               __FILE__, __LINE__);
    }
    const std::string fileName = file ? file : "";
    std::string message = title + ": " + expression + "\n\n" + fileName + ", line " + lineImage;
    if (!quiet) {
        LogFailure(message, fileName, lineImage, line);
    }
    return message;
}

} // namespace

void AssertionFailed(const std::string& title, const std::string& expression, const char* file, int line)
{
    // A quiet failure always throws: its message reaches the log only by
    // the handler that catches it.
    const bool quiet = AssertQuietDepth() > 0 && AssertThrowDepth() > 0;
    std::string message = Report(title, expression, file, line, quiet);
    if (message.empty()) {
        return;
    }
    int depth = AssertThrowDepth();
    if (depth > 0) {
        throw AssertionFailedException(message);
    }
    if (depth < 0) {
        // A guard was released more often than taken: an internal error that
        // must not be turned into a throw.
        LogError("assertion throw depth is negative");
    }
}

void AssertionFailedNoThrow(const std::string& title, const std::string& expression, const char* file, int line)
{
    Report(title, expression, file, line);
}

void ForgetLoggedFailures() { LoggedReports().clear(); }
