// The long cascade run, kept out of the test suite: 300 seeded games of 40
// swaps each (FIELD_CASCADE_GAMES sets another count), every swap chosen
// among the oracle's moves and played to rest at 60 frames a second, every
// rest checked. Prints what the games did and the first faults found.
//
//   build/test/tests/field_cascade_run
#include "FieldPlaySupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace field_test;

namespace {

const int DEFAULT_GAMES = 300;
const int SWAPS = 40;
const int SHOWN_FAULTS = 3;

struct BoardSize {
    int width;
    int height;
};
const BoardSize SIZES[] = {{7, 7}, {9, 9}, {12, 10}, {17, 13}};

int GameCount()
{
    const char* text = std::getenv("FIELD_CASCADE_GAMES");
    int count = text ? std::atoi(text) : DEFAULT_GAMES;
    return count > 0 ? count : DEFAULT_GAMES;
}

class CascadeRun : public FieldPlayTest {};

TEST_F(CascadeRun, SeededGamesRestWithoutRunsHolesOrPiecesOffTheirCells)
{
    int games = GameCount();
    CascadeGame total;
    int wins = 0;
    int faultyGames = 0;
    auto start = std::chrono::steady_clock::now();
    for (int seed = 1; seed <= games; ++seed) {
        const BoardSize& size = SIZES[seed % (sizeof(SIZES) / sizeof(SIZES[0]))];
        CascadeGame game = PlayCascadeGame(seed, size.width, size.height, SWAPS);
        total.swaps += game.swaps;
        total.cascades += game.cascades;
        total.frames += game.frames;
        wins += game.won ? 1 : 0;
        faultyGames += game.faults.empty() ? 0 : 1;
        for (const std::string& fault : game.faults) {
            if (static_cast<int>(total.faults.size()) < SHOWN_FAULTS) {
                total.faults.push_back(fault);
            }
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("games %d, swaps %d, swaps with cascades %d, frames %d (%.0f s of play), won %d, "
                "games with faults %d, run time %.1f s\n",
        games, total.swaps, total.cascades, total.frames, total.frames * FRAME, wins, faultyGames, seconds);
    for (const std::string& fault : total.faults) {
        std::printf("%s\n", fault.c_str());
    }
    EXPECT_EQ(faultyGames, 0);
}

} // namespace
