/*
 * Turns a display rate into a frame period and, after each present, decides when the next frame
 * may start. It first watches the intervals between presents. Once their median shows swaps
 * returning early, it paces the loop on deadlines a period apart.
 */
#include "app/FramePacer.h"

#include <algorithm>

namespace {

constexpr int UNKNOWN_RATE = 60;
constexpr int HIGHEST_RATE = 1000;

} // namespace

FramePacer::FramePacer(int refreshRate, bool vsyncAccepted)
    : _period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
          1.0 / (refreshRate > 0 && refreshRate <= HIGHEST_RATE ? refreshRate : UNKNOWN_RATE))))
    , _pacing(!vsyncAccepted)
{
}

FramePacer::Clock::time_point FramePacer::After(Clock::time_point presented)
{
    if (!_pacing) {
        if (_hasLastPresent) {
            _intervals.push_back(presented - _lastPresent);
            if (_intervals.size() > MEASURED_PRESENTS) {
                _intervals.erase(_intervals.begin());
            }
        }
        _hasLastPresent = true;
        _lastPresent = presented;
        if (_intervals.size() < MEASURED_PRESENTS) {
            return presented;
        }
        // A swap that waits never lets two presents come much closer than a
        // period; the median passes over a few late or early ones.
        std::vector<Clock::duration> sorted = _intervals;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        // At 60 Hz the period is about 16.7 ms, so a median of at least 12.5 ms (three quarters of
        // it) keeps trusting the driver.
        if (sorted[sorted.size() / 2] * 4 >= _period * 3) {
            return presented;
        }
        _pacing = true;
        _intervals.clear();
    }
    if (!_hasDue) {
        _hasDue = true;
        _due = presented;
    }
    _due += _period;
    if (_due + _period < presented) {
        _due = presented;
    }
    return std::max(_due, presented);
}
