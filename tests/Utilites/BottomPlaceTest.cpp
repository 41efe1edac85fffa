#include "ReportedChecks.h"

#include "Utilites/BottomPlace.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
    int x;
    int y;
    int tankType;
    bool valid;
};

// The sand line is held per 32-unit column; both column edges, the front of
// the sand and the line itself of each tank type.
TEST(BottomPlaceTest, SandProfilesOfTheThreeTankTypes)
{
    const PlaceCase cases[] = {
        // Below the front edge of the sand nothing is valid, whatever the type.
        {100, 19, 1, false}, {100, 19, 2, false}, {100, 19, 3, false}, {100, 20, 1, true},
        // Type 1: column 0 ends at 238, column 16 (x 512 .. 543) reaches 273.
        {0, 238, 1, true}, {0, 239, 1, false}, {31, 238, 1, true}, {32, 241, 1, true}, {32, 242, 1, false},
        {512, 273, 1, true}, {543, 273, 1, true}, {544, 273, 1, false}, {544, 264, 1, true},
        // Type 2: the right end is low (142).
        {799, 142, 2, true}, {799, 143, 2, false}, {768, 142, 2, true}, {767, 166, 2, true},
        {767, 167, 2, false}, {0, 196, 2, true}, {0, 197, 2, false},
        // Type 3: the dip at column 4 (168) next to 177.
        {128, 168, 3, true}, {128, 169, 3, false}, {160, 177, 3, true}, {160, 178, 3, false},
        // Outside the tank's width: the first and the last column.
        {-1, 238, 1, true}, {-500, 239, 1, false}, {800, 237, 1, true}, {5000, 238, 1, false},
        {800, 142, 2, true}, {-32, 228, 3, true},
    };
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(IsValidBottomPlace(c.x, c.y, c.tankType), c.valid)
            << "x " << c.x << ", y " << c.y << ", type " << c.tankType;
    }
}

TEST(BottomPlaceTest, UnknownTankTypeIsReportedAndNothingIsValid)
{
    testing_support::ClearLog();
    EXPECT_FALSE(IsValidBottomPlace(100, 100, 0));
    EXPECT_FALSE(IsValidBottomPlace(100, 100, 4));
    EXPECT_TRUE(checks::Logged("Unknown tank type 4"));
}

} // namespace
