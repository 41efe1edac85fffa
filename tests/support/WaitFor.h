#pragma once

#include <chrono>
#include <thread>

namespace testing_support {

// Waits until another thread (the audio thread, a child process) has brought
// the condition about; false when it has not come within the generous bound.
// Tests wait for a state this way, never for a fixed time.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace testing_support
