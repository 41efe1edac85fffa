#pragma once

// The main road of the game field as a player plays it with the mouse: the
// level "01" of a board the test writes, won in four moves from the main
// screen's Play button, its result screen and the way back to the main
// screen. The frames count from the main screen (GameDataProgramTest).

#include "Utilites/Int.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace field_road {

// The field of ui/field.xml is centred on (376, 290) of the logical screen,
// its cells are 38 units wide and high, and the window shows the 800 x 600
// screen unscaled with y down.
const int FIELD_X = 376;
const int FIELD_Y = 290;
const int CELL = 38;
const int SCREEN_HEIGHT = 600;

// The Play button's middle, (400, 328) on the logical screen.
const char* const PLAY_CLICK = "move 400 272\nleft-down\nleft-up";

// A board of the level file: its rows from the top, each a "Line" of cell
// codes and a "Chip" of preset colours (digit = colour + 1).
struct Board {
    std::vector<std::pair<std::string, std::string>> rows;

    int Columns() const { return static_cast<int>(rows.front().first.size()); }
    int Rows() const { return static_cast<int>(rows.size()); }

    // The middle of a cell in window coordinates: the board's lower left
    // corner stands half the board (truncated) left of and below the centre.
    std::string Middle(int column, int row, int dx = 0) const
    {
        int left = FIELD_X - Columns() * CELL / 2;
        int bottom = FIELD_Y - Rows() * CELL / 2;
        int x = left + column * CELL + CELL / 2 + dx;
        int y = bottom + (Rows() - 1 - row) * CELL + CELL / 2;
        return Int::ToString(x) + " " + Int::ToString(SCREEN_HEIGHT - y);
    }

    // The preset colour of a cell.
    int Colour(int column, int row) const { return rows[row].second[column] - '1'; }

    std::string Level(const std::string& id, int seconds) const
    {
        std::string level = "<Level id=\"" + id + "\" time=\"" + Int::ToString(seconds) + "\">";
        for (const auto& [line, chip] : rows) {
            level += "<Line>" + line + "</Line><Chip>" + chip + "</Chip>";
        }
        return level + "</Level>";
    }
};

// A press on the cell and a drag 20 units to the right, well past the 8
// units that take the neighbour ("CHANGE_CELL_D" of ini.xml), released
// there: the swap with the right neighbour.
inline std::string SwapRight(const Board& board, int column, int row)
{
    return "move " + board.Middle(column, row) + "\nleft-down\nmove " + board.Middle(column, row, 20) +
           "\nleft-up";
}

// A double press: a click, then the second press that SDL counts as the
// double click.
inline std::string DoublePress(const Board& board, int column, int row)
{
    return "move " + board.Middle(column, row) + "\nleft-down\nleft-up\ndouble-click\nleft-up";
}

// Input at frames counted from the main screen, each entry one or more
// event lines that take one frame each from the entry's frame on.
using Input = std::vector<std::pair<long, std::string>>;

// The event lines of the input before the frame, then the window's close
// button at that frame.
inline std::string EventsClosedAt(const Input& input, long closeFrame)
{
    std::string events;
    for (const auto& [frame, lines] : input) {
        std::istringstream stream(lines);
        long at = frame;
        for (std::string line; std::getline(stream, line); ++at) {
            if (at < closeFrame) {
                events += Int::ToString(static_cast<int>(at)) + " " + line + "\n";
            }
        }
    }
    return events + Int::ToString(static_cast<int>(closeFrame)) + " close\n";
}

// The main road's board, 7 x 6, new pieces born in the top row. Its preset
// colours hold no run; each move below makes the one run it is for, and
// the pieces that fall after it make none (only the new random pieces
// could). Paint: silver at (1, 1), (5, 4) and (1, 5), golden at (6, 4); a
// lock at (5, 5), in the bottom row, so that nothing has to slide past it.
const Board ROAD = {{
    {"AAAAAAA", "2352412"},
    {"adaaaaa", "1121523"},
    {"aaaaaaa", "4434213"},
    {"aaaaaaa", "3153434"},
    {"aaaaadg", "2424253"},
    {"adaaaba", "5515213"},
}};

// The frames of the road, from the main screen: the field stands (its
// start sequence played) 3 s after Play; each move has 2 to 3 s to settle.
// The refills follow the random numbers of the whole run, the load screen's
// frames included, so the last move's cascade runs longer or shorter as the
// game's data changes. The result screen counts for more than 6 s after it
// comes: its fast-forward is pressed 6.6 s after the last move, in the middle
// of the span in which the screen may come and still be counting.
const long SWAP_ONE = 150;
const long SWAP_FIVE = 250;
const long BOMB = 400;
const long LAST_SWAP = 550;
const long FAST_FORWARD = 880;
const long LEAVE = 930;
const long CLOSE = 1030;

inline Input RoadInput()
{
    return {
        {0, PLAY_CLICK},
        // Colour 1 at (2, 1) swaps with colour 0 at (3, 1): a run of three
        // (colour 0, columns 0 to 2 of row 1) over the silver cell.
        {SWAP_ONE, SwapRight(ROAD, 2, 1)},
        // Colour 2 at (5, 3) swaps with colour 3 at (6, 3): a run of five in
        // column 6, rows 1 to 5, over the golden cell; the swap's own cell
        // (6, 3) becomes the black bomb, which falls to the bottom, (6, 5).
        {SWAP_FIVE, SwapRight(ROAD, 5, 3)},
        // The bomb's blast (cells within 2.24 of it) breaks the lock at
        // (5, 5) and clears the silver at (5, 4) and the golden, now silver,
        // at (6, 4).
        {BOMB, DoublePress(ROAD, 6, 5)},
        // Colour 0 at (2, 5) swaps with colour 4 at (3, 5): a run of three
        // (colour 4, columns 0 to 2 of row 5) over the last silver cell.
        {LAST_SWAP, SwapRight(ROAD, 2, 5)},
        // Anywhere on the result screen: its counting takes more than 6 s
        // (the delays of its template), so a prompt within 1 s of this
        // click comes from the fast-forward; the click after it leaves.
        {FAST_FORWARD, "move 400 300\nleft-down\nleft-up"},
        {LEAVE, "left-down\nleft-up"},
    };
}

} // namespace field_road
