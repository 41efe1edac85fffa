#pragma once

#include <atomic>
#include <chrono>
#include <functional>

// A flag that a thread of its own raises every PERIOD while a run of a
// scene script goes. The scene scripts' hook runs before every instruction,
// where a look at the clock would cost many times the instruction; it reads
// the flag instead, which costs a load, and looks at the clock when the flag
// is up. Between runs (a paused story, a scene without a script) the thread
// sleeps.
class ScriptTicker {
public:
    static constexpr std::chrono::milliseconds PERIOD{10};

    // The thread lives from the first holder made to the last one ended. A
    // holder whose thread could not start (a limit of threads or memory;
    // logged) has no ticker: its runs look at the clock themselves.
    class Holder {
    public:
        Holder();
        ~Holder();
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;

        bool IsTicked() const { return _isTicked; }
        // The ticker ticks while a run of a ticked holder goes.
        void BeginRun() const;
        void EndRun() const;

    private:
        bool _isTicked = false;
    };

    // Whether the flag has been raised since the last call that answered
    // true; lowers it.
    static bool TakeTick()
    {
        return _tick.load(std::memory_order_relaxed) && _tick.exchange(false, std::memory_order_relaxed);
    }

    // For tests: called once, where the thread is next about to start; what
    // it throws stands for the thread's failure to start.
    static void SetStartHook(std::function<void()> hook);

private:
    static void Run(unsigned generation);

    static std::atomic<bool> _tick;
};
