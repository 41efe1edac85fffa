#include "Utilites/Assert.h"

#include "Utilites/HtmlLog.h"

#include <cstdio>
#include <exception>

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
    std::string message = title + ": " + expression + "\n\n" + (file ? file : "") + ", line " + lineImage;
    if (!quiet) {
        LogError(message);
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
