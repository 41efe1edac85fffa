#pragma once

#include <chrono>
#include <vector>

// Keeps the frame loop at the display's rate where presenting a frame does
// not wait for the display. A driver that takes the vsync request is trusted
// while its presents come at least about a period apart; once the last
// presents show that its swap returns at once (a software driver, a virtual
// display) the loop is paced from then on. The pace follows deadlines a
// period apart, so oversleeping one frame does not slow the next ones; a
// loop that falls more than a period behind starts afresh from now instead
// of rushing to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // refreshRate: the display's frames a second (60 when unknown, 0 or
    // absurd). vsyncAccepted: the driver took the request to wait for the
    // display.
    FramePacer(int refreshRate, bool vsyncAccepted);

    // After each present, the moment it was done: when the next frame may
    // begin (that moment itself when the loop need not wait).
    Clock::time_point After(Clock::time_point presented);

    bool IsPacing() const { return _pacing; }
    Clock::duration GetPeriod() const { return _period; }

    // Presents looked at before a driver's swap counts as returning at once.
    static constexpr std::size_t MEASURED_PRESENTS = 30;

private:
    Clock::duration _period;
    bool _pacing;
    // The deadline of the next frame while pacing.
    bool _hasDue = false;
    Clock::time_point _due;
    bool _hasLastPresent = false;
    Clock::time_point _lastPresent;
    // The intervals between the last presents while not pacing.
    std::vector<Clock::duration> _intervals;
};
