#pragma once

#include "aquarium/TankPoint.h"

// What every fish of a tank shares. For now the direction of a leg: a leg
// runs to the left when its start lies right of its end.
class FishBase {
public:
    // Only x counts; points with the same x are right of each other in
    // neither order.
    static bool IsRightOf(const TankPoint& a, const TankPoint& b) { return a.x > b.x; }
};
