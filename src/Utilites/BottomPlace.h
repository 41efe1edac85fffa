#pragma once

// Whether an item may stand on the sand of a tank at (x, y) (logical screen
// units, y upwards): y must be at least 20 (the front edge of the sand) and
// not above the sand line of the tank type (1, 2 or 3) in the column of x.
// The sand line is kept per 32-unit column across the 800-unit width; an x
// left of the tank uses the first column, one right of it the last. Another
// tank type is reported and has no valid place.
bool IsValidBottomPlace(int x, int y, int tankType);
