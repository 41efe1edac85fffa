/*
 * Decides whether a position lies on the sand by comparing y against a fixed per-column height
 * table for the tank type.
 */
#include "Utilites/BottomPlace.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"

namespace {

const int COLUMN_WIDTH = 32;
const int COLUMN_COUNT = 25;
const int SAND_FRONT = 20;

// The height of the sand line in each column, left to right, per tank type.
const int SAND_LINE[3][COLUMN_COUNT] = {
    {238, 241, 244, 237, 221, 208, 202, 203, 213, 225, 220, 232, 232, 231, 245, 251, 273, 264, 236, 228, 225, 224,
        226, 227, 237},
    {196, 186, 186, 186, 191, 211, 210, 210, 216, 220, 232, 244, 237, 236, 236, 234, 214, 204, 189, 173, 164, 161,
        160, 166, 142},
    {228, 228, 185, 172, 168, 177, 219, 218, 213, 213, 213, 220, 225, 235, 250, 257, 257, 240, 237, 231, 222, 211,
        215, 222, 222},
};

} // namespace

bool IsValidBottomPlace(int x, int y, int tankType)
{
    // Only tank types 1 to 3 have a row in the table.
    if (tankType < 1 || tankType > 3) {
        ReportError("Unknown tank type " + Int::ToString(tankType) + ": no place on its sand is valid");
        return false;
    }
    if (y < SAND_FRONT) {
        return false;
    }
    // For example, x 100 falls in column 3 (100 / 32), x -40 is taken as column 0, and x 900 gives
    // 28, which is clamped to 24.
    int column = x < 0 ? 0 : x / COLUMN_WIDTH;
    if (column >= COLUMN_COUNT) {
        column = COLUMN_COUNT - 1;
    }
    // Tank type 1 uses row 0 of the table.
    return y <= SAND_LINE[tankType - 1][column];
}
