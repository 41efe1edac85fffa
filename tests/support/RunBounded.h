#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace testing_support {

// Runs the body. One that has not returned within the bound ends the test
// program with the text on standard error: a loop that never ends fails
// the run, by its name, instead of holding it until ctest's timeout.
void RunBounded(const std::string& what, const std::function<void()>& body,
    std::chrono::seconds bound = std::chrono::seconds(60));

} // namespace testing_support
