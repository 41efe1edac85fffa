/*
 * Runs the body on the calling thread while a watcher thread waits on a condition variable for the
 * done flag. If the bound passes first, the watcher ends the whole process. When the body ends, by
 * return or by exception, the guard's destructor sets the flag and joins the watcher.
 */
#include "RunBounded.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace testing_support {

void RunBounded(const std::string& what, const std::function<void()>& body, std::chrono::seconds bound)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!changed.wait_for(lock, bound, [&] { return done; })) {
            std::fprintf(stderr, "%s: not done within %lld s; the test program ends\n", what.c_str(),
                static_cast<long long>(bound.count()));
            // _Exit ends the process at once without running destructors or exit handlers, so a
            // stuck body cannot hold up the exit.
            std::_Exit(1);
        }
    });
    // The watch ends with the body, however the body ends.
    struct EndWatch {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& done;
        std::thread& watch;
        ~EndWatch()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                done = true;
            }
            changed.notify_one();
            watch.join();
        }
    } endWatch{mutex, changed, done, watch};
    body();
}

} // namespace testing_support
