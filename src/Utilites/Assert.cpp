#include "Utilites/Assert.h"

#include "Utilites/HtmlLog.h"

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
// place in the source) logs the same report a few times and a bounded
// number of reports in all, so that a data error named once for each thing
// it concerns is still logged whole; then one line says that the check's
// further failures are left out.
const int LOGGED_REPEATS_PER_REPORT = 5;
const int LOGGED_REPORTS_PER_CHECK = 100;

struct CheckReports {
    // How often each report was logged, by the hash of its message.
    std::map<std::size_t, int> repeats;
    int logged = 0;
    bool leftOut = false;
};

std::map<std::pair<std::string, int>, CheckReports>& LoggedReports()
{
    static std::map<std::pair<std::string, int>, CheckReports> reports;
    return reports;
}

void LogFailure(const std::string& message, const std::string& file, const char* lineImage, int line)
{
    CheckReports& reports = LoggedReports()[std::make_pair(file, line)];
    if (reports.leftOut) {
        return;
    }
    int& repeats = reports.repeats[std::hash<std::string>()(message)];
    if (repeats < LOGGED_REPEATS_PER_REPORT && reports.logged < LOGGED_REPORTS_PER_CHECK) {
        ++repeats;
        ++reports.logged;
        LogError(message);
        return;
    }
    reports.leftOut = true;
    LogError("The check at " + file + ", line " + lineImage +
             " keeps failing: its further failures are left out of the log");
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
