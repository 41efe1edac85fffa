#pragma once

#include <cstddef>

// Small instances of the object model are carved from exact-size free lists:
// one list per cell size, refilled 64 cells at a time from the heap and never
// given back. Every allocation is zero-filled and every release filled with
// 0xFE, so that a read of a released instance shows a recognisable pattern.
// Cells are at least pointer-sized because a free cell stores the link to the
// next one; smaller requests are reported and served by the heap. Built with
// GAME_NO_POOL (the sanitizer build) everything goes to the heap, so that the
// address sanitizer sees each block.
class Poolable {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size);
};

// Sizes from POOL_MIN_SIZE up to POOL_SIZE_LIMIT - 1 bytes are pooled.
const std::size_t POOL_SIZE_LIMIT = 1024;
const std::size_t POOL_MIN_SIZE = sizeof(void*);
const std::size_t POOL_BLOCK_CELLS = 64;

// The head table: entry [size] is the first free cell of that size, or null.
void** Heads();
