#include "Utilites/Poolable.h"

#include "Utilites/Assert.h"

#include <cstdlib>
#include <cstring>
#include <new>

void** Heads()
{
    static void* heads[POOL_SIZE_LIMIT] = {};
    return heads;
}

namespace {

const unsigned char RELEASED_BYTE = 0xFE;

// A free cell's first word holds the next free cell; memcpy keeps cells of
// sizes that are not a multiple of the pointer alignment well-defined.
void* NextCell(void* cell)
{
    void* next;
    std::memcpy(&next, cell, sizeof(next));
    return next;
}

void SetNextCell(void* cell, void* next) { std::memcpy(cell, &next, sizeof(next)); }

void Refill(std::size_t size)
{
    char* block = static_cast<char*>(::operator new(POOL_BLOCK_CELLS * size));
    // In address order, so that the next allocation receives the block's last cell.
    for (std::size_t i = 0; i < POOL_BLOCK_CELLS; ++i) {
        void* cell = block + i * size;
        SetNextCell(cell, Heads()[size]);
        Heads()[size] = cell;
    }
}

bool IsPooled(std::size_t size)
{
#ifdef GAME_NO_POOL
    (void)size;
    return false;
#else
    return size < POOL_SIZE_LIMIT;
#endif
}

// The paths outside a free list (the heap, with a report for a size below a
// cell's, and the refill of an empty list) are kept out of line, so that the
// common case, a cell taken from or given back to its list, stays a few
// instructions long.
[[gnu::noinline]] void* AllocateSlowly(std::size_t size)
{
    // A cell must hold the free-list link; smaller requests go to the heap.
    if (!Verify(size >= sizeof(void*)) || !IsPooled(size)) {
        void* block = ::operator new(size);
        std::memset(block, 0, size);
        return block;
    }
    if (Heads()[size] == nullptr) {
        Refill(size);
        Assert(Heads()[size] != NULL);
    }
    void* cell = Heads()[size];
    Heads()[size] = NextCell(cell);
    std::memset(cell, 0, size);
    return cell;
}

[[gnu::noinline]] void ReleaseToHeap(void* pointer, std::size_t size)
{
    // Blocks below a cell's size were served by the heap (after a report).
    VerifyNoThrow(size >= sizeof(void*));
    ::operator delete(pointer);
}

} // namespace

void* Poolable::operator new(std::size_t size)
{
    if (size >= sizeof(void*) && IsPooled(size) && Heads()[size] != nullptr) {
        void* cell = Heads()[size];
        Heads()[size] = NextCell(cell);
        // The free list runs through cells released long ago, one dependent
        // cache miss after another: the next cell is requested now, so that
        // its miss overlaps the work done until the next allocation of this size.
        __builtin_prefetch(Heads()[size], 1);
        return std::memset(cell, 0, size);
    }
    return AllocateSlowly(size);
}

void Poolable::operator delete(void* pointer, std::size_t size)
{
    if (pointer == nullptr) {
        return;
    }
    std::memset(pointer, RELEASED_BYTE, size);
    if (size >= sizeof(void*) && IsPooled(size)) {
        SetNextCell(pointer, Heads()[size]);
        Heads()[size] = pointer;
        return;
    }
    ReleaseToHeap(pointer, size);
}
