#pragma once

#include <cstdint>

// One position of the match-3 board.
struct GameFieldCell {
    // The position is not part of the board.
    static constexpr std::int32_t NO_CELL = -2;
    // A board cell without a piece.
    static constexpr std::int32_t EMPTY_CELL = -1;
    // Colours 0 .. LAST_CHIP_COLOR are chips (indexes into the level's
    // colours) and take part in runs; a bonus piece of kind k has the colour
    // FIRST_BONUS_COLOR - 1 + k.
    static constexpr std::int32_t LAST_CHIP_COLOR = 31;
    static constexpr std::int32_t FIRST_BONUS_COLOR = 32;

    // Scratch marks of the two feeding searches.
    bool _isReachable = false;
    bool _isFed = false;
    // New pieces appear here when it is empty.
    bool _isBorn = false;
    std::int32_t _color = NO_CELL;
    // 0 none, 1 locked, 2 double locked: a locked piece neither moves, falls
    // nor swaps.
    std::int32_t _locks = 0;
    // PaintKind: 0 blue (not painted), 1 silver, 2 golden.
    std::int32_t _paint = 0;
    // Seconds the piece takes to vanish when cleared.
    float _hideTime = 0.0f;
    // Countdown to the piece's next idle animation.
    float _idleTime = 0.0f;
    // The speed of the piece's last move: the start speed of its next fall.
    float _speed = 0.0f;
    // BonusKind.
    std::int32_t _bonus = 0;

    bool HasPiece() const { return _color >= 0; }
    bool IsChip() const { return _color >= 0 && _color <= LAST_CHIP_COLOR; }
};

enum PaintKind { PAINT_BLUE = 0, PAINT_SILVER = 1, PAINT_GOLDEN = 2 };

enum BonusKind {
    BONUS_NONE = 0,
    BONUS_FIRE_CRACKER = 1,
    BONUS_BLACK_BOMB = 2,
    BONUS_DYNAMIT = 3,
    BONUS_NUKE = 4,
    BONUS_LIGHTING = 5,
};
