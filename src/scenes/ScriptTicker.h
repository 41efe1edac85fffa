#pragma once

#include <atomic>
#include <chrono>

// A flag that a thread of its own raises every PERIOD while any holder
// lives. The scene scripts' hook runs before every instruction, where a look
// at the clock would cost many times the instruction; it reads the flag
// instead, which costs a load, and looks at the clock when the flag is up.
class ScriptTicker {
public:
    static constexpr std::chrono::milliseconds PERIOD{10};

    // The thread runs from the first holder made to the last one ended.
    class Holder {
    public:
        Holder();
        ~Holder();
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
    };

    // Whether the flag has been raised since the last call that answered
    // true; lowers it.
    static bool TakeTick()
    {
        return _tick.load(std::memory_order_relaxed) && _tick.exchange(false, std::memory_order_relaxed);
    }

private:
    static void Run(unsigned generation);

    static std::atomic<bool> _tick;
};
