#include "Utilites/CyclicFloat.h"

#include "Utilites/Assert.h"

#include <cmath>

CyclicFloat::CyclicFloat(float lifeTime, float lifeCounter)
    : _lifeTime(lifeTime)
    , _lifeCounter(lifeCounter)
{
    Assert(_lifeTime > 0);
}

float CyclicFloat::GetPhase() const
{
    Assert(_lifeCounter < _lifeTime);
    if (!(_lifeTime > 0)) {
        return 0.0f;
    }
    return _lifeCounter / _lifeTime;
}

float CyclicFloat::GetPhase(float scale) const { return GetPhase() * scale; }

int CyclicFloat::GetPhase(int count) const
{
    // In double the product of a phase below 1 stays below count.
    double product = static_cast<double>(GetPhase()) * count;
    if (!(product > -2147483648.0 && product < 2147483648.0)) {
        return 0;
    }
    return static_cast<int>(product);
}

float CyclicFloat::Add(float f)
{
    Assert(std::isfinite(f));
    if (!std::isfinite(f)) {
        return _lifeCounter;
    }
    _lifeCounter += f;
    Assert(f >= 0);
    Assert(_lifeTime > 0);
    if (!(_lifeTime > 0)) {
        return _lifeCounter;
    }
    // Step by step as long as that is short; far beyond the cycle one float
    // subtraction may not change the counter, so whole cycles go at once.
    if (_lifeCounter >= 1024.0f * _lifeTime) {
        _lifeCounter = std::fmod(_lifeCounter, _lifeTime);
    }
    while (_lifeCounter >= _lifeTime) {
        _lifeCounter -= _lifeTime;
    }
    return _lifeCounter;
}
