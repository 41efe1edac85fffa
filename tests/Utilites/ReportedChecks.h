#pragma once

#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"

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
        return message.substr(0, message.find('\n'));
    }
    return std::string();
}

// Whether the log holds a report "title: expression" (checks without a guard
// are logged and execution goes on).
inline bool Logged(const std::string& report)
{
    return testing_support::ReadLog().find(HtmlLog::Escape(report + "\n")) != std::string::npos;
}

} // namespace checks
