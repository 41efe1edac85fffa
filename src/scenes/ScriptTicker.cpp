#include "scenes/ScriptTicker.h"

#include "Utilites/HtmlLog.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct TickerThread {
    std::mutex mutex;
    std::condition_variable wake;
    int holders = 0;
    // Each thread ticks while its generation is the current one: a thread
    // being ended stops even when a new holder has started the next.
    unsigned generation = 0;
    std::thread thread;
    std::function<void()> startHook;
    // The runs going now. A run that begins while the thread sleeps wakes
    // it: the run counts itself before it reads "asleep", the thread marks
    // itself asleep before it reads the runs (both sequentially
    // consistent), so one of the two sees the other.
    std::atomic<int> runs{0};
    std::atomic<bool> asleep{false};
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
    if (ticker.holders == 0) {
        try {
            if (ticker.startHook) {
                std::exchange(ticker.startHook, nullptr)();
            }
            ticker.thread = std::thread(&ScriptTicker::Run, ++ticker.generation);
        } catch (const std::exception& error) {
            LogError(std::string("The scene scripts' ticker cannot start (") + error.what() +
                     "): their runs look at the clock themselves");
            return;
        }
    }
    ++ticker.holders;
    _isTicked = true;
}

ScriptTicker::Holder::~Holder()
{
    if (!_isTicked) {
        return;
    }
    TickerThread& ticker = Ticker();
    std::thread ended;
    {
        std::lock_guard<std::mutex> lock(ticker.mutex);
        if (--ticker.holders == 0) {
            ended = std::move(ticker.thread);
            ++ticker.generation;
            ticker.wake.notify_all();
        }
    }
    if (ended.joinable()) {
        ended.join();
    }
}

void ScriptTicker::Holder::BeginRun() const
{
    if (!_isTicked) {
        return;
    }
    TickerThread& ticker = Ticker();
    ticker.runs.fetch_add(1);
    if (ticker.asleep.load()) {
        // Under the lock: the thread is either waiting or has not yet
        // looked at the runs again.
        std::lock_guard<std::mutex> lock(ticker.mutex);
        ticker.wake.notify_all();
    }
}

void ScriptTicker::Holder::EndRun() const
{
    if (_isTicked) {
        Ticker().runs.fetch_sub(1);
    }
}

void ScriptTicker::SetStartHook(std::function<void()> hook)
{
    TickerThread& ticker = Ticker();
    std::lock_guard<std::mutex> lock(ticker.mutex);
    ticker.startHook = std::move(hook);
}

void ScriptTicker::Run(unsigned generation)
{
    TickerThread& ticker = Ticker();
    auto isEnded = [&] { return ticker.generation != generation; };
    std::unique_lock<std::mutex> lock(ticker.mutex);
    while (!isEnded()) {
        ticker.asleep.store(true);
        ticker.wake.wait(lock, [&] { return isEnded() || ticker.runs.load() > 0; });
        ticker.asleep.store(false);
        // Ticks while runs go; a run's first instruction looks at the
        // clock itself, so the first tick may come a period after it.
        while (!ticker.wake.wait_for(lock, PERIOD, isEnded)) {
            _tick.store(true, std::memory_order_relaxed);
            if (ticker.runs.load() == 0) {
                break;
            }
        }
    }
}
