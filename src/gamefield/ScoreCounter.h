#pragma once

#include <cstdint>

// A total and the value shown for it: after each addition the shown value
// rolls from where it stood to the new total over MAX_LIFE_TIME seconds.
class ScoreCounter {
public:
    void Add(std::int32_t amount);
    // Answers whether the shown value changed.
    bool Update(float dt);
    // Total and shown value 0, no roll running.
    void Reset();

    std::int32_t GetRealScore() const { return _realScore; }
    std::int32_t GetLastAdded() const { return _lastAdded; }
    std::int32_t GetScore() const { return _score; }
    // Total and shown value set at once (a stored field state).
    void SetAll(std::int32_t score);

    static constexpr float MAX_LIFE_TIME = 1.0f;

private:
    std::int32_t _realScore = 0;
    std::int32_t _lastAdded = 0;
    std::int32_t _score = 0;
    std::int32_t _startScore = 0;
    float _lifeTime = 0.0f;
};
