#include "scenes/ScriptTicker.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct TickerThread {
    std::mutex mutex;
    std::condition_variable wake;
    int holders = 0;
    // Each thread ticks while its generation is the current one: a thread
    // being ended stops even when a new holder has started the next.
    unsigned generation = 0;
    std::thread thread;
};

// Never destroyed: a holder that outlives the other statics still finds it.
TickerThread& Ticker()
{
    static TickerThread& ticker = *new TickerThread();
    return ticker;
}

} // namespace

std::atomic<bool> ScriptTicker::_tick{false};

ScriptTicker::Holder::Holder()
{
    TickerThread& ticker = Ticker();
    std::lock_guard<std::mutex> lock(ticker.mutex);
    if (ticker.holders++ == 0) {
        ticker.thread = std::thread(&ScriptTicker::Run, ++ticker.generation);
    }
}

ScriptTicker::Holder::~Holder()
{
    TickerThread& ticker = Ticker();
    std::thread ended;
    {
        std::lock_guard<std::mutex> lock(ticker.mutex);
        if (--ticker.holders == 0) {
            ended = std::move(ticker.thread);
            ++ticker.generation;
        }
    }
    if (ended.joinable()) {
        ticker.wake.notify_all();
        ended.join();
    }
}

void ScriptTicker::Run(unsigned generation)
{
    TickerThread& ticker = Ticker();
    std::unique_lock<std::mutex> lock(ticker.mutex);
    while (!ticker.wake.wait_for(lock, PERIOD, [&] { return ticker.generation != generation; })) {
        _tick.store(true, std::memory_order_relaxed);
    }
}
