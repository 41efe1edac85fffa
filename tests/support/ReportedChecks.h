#pragma once

#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"

#include <cstddef>
#include <string>

namespace checks {

// The first failed check of f, as "title: expression", when run under an
// exception guard; empty when every check passed.
template <class F>
std::string FirstFailure(F&& f)
{
    try {
        AssertThrowGuard guard;
        f();
    } catch (const AssertionFailedException& e) {
        const std::string& message = e.GetMessage();
        return message.substr(0, message.find("\n\n"));
    }
    return std::string();
}

// Whether the log holds the text anywhere (checks without a guard are logged
// and execution goes on).
inline bool Logged(const std::string& text)
{
    return testing_support::ReadLog().find(HtmlLog::Escape(text)) != std::string::npos;
}

// Whether the log holds exactly the report "title: expression", not merely a
// longer report that starts with it.
inline bool LoggedReport(const std::string& report)
{
    return Logged(report + "\n");
}

// Whether the log holds the report of the failed check of this expression.
inline bool LoggedFailedCheck(const std::string& expression)
{
    return LoggedReport("Assertion failed: " + expression);
}

// How many times the part occurs in the text, the occurrences not
// overlapping.
inline std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

} // namespace checks
