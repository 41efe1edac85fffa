#pragma once

// A place in a tank: x in screen units, y the height above the tank floor
// and the depth from 0 at the back wall to 280 at the front glass.
struct TankPoint {
    static constexpr int MAX_DEPTH = 280;

    TankPoint() : x(0.0f), y(0.0f), depth(0) {}
    // z: the depth as a fraction 0 .. 1, rounded to the nearest depth step.
    TankPoint(float x, float y, float z);

    // The depth as a fraction 0 .. 1.
    float GetDepthFraction() const { return static_cast<float>(depth) / MAX_DEPTH; }

    float x;
    float y;
    int depth;
};

// One queued piece of a fish path: where to go, how long it may take (-1:
// the fish's own speed), the pitch at the end in degrees and whether the fish
// stays there.
struct FishWayStep {
    static constexpr float FREE_SPEED = -1.0f;

    FishWayStep(const TankPoint& point, float time, float endAngle, bool stopAtEnd)
        : point(point), time(time), endAngle(endAngle), stopAtEnd(stopAtEnd)
    {
    }

    TankPoint point;
    float time;
    float endAngle;
    bool stopAtEnd;
};

// The limits of a fish way that decide whether a move from one point to
// another is steep: far enough sideways, climbing more than the way's
// largest angle allows, and within a small depth change. A fish goes
// straight to a place only when the move is not steep.
struct SteepMoveLimits {
    explicit SteepMoveLimits(float maxAngle) : minTravel(200.0f), maxDepthStep(40), maxAngle(maxAngle) {}

    bool IsSteepMove(const TankPoint& a, const TankPoint& b) const;

    float minTravel;
    int maxDepthStep;
    // Degrees.
    float maxAngle;
};
