#include "AllocationWatch.h"

#include <atomic>

namespace {

std::atomic<int> watches{0};
std::atomic<std::size_t> largest{0};

void Note(std::size_t size)
{
    if (watches.load(std::memory_order_relaxed) == 0) {
        return;
    }
    std::size_t known = largest.load(std::memory_order_relaxed);
    while (size > known && !largest.compare_exchange_weak(known, size, std::memory_order_relaxed)) {
    }
}

} // namespace

// The program's own definitions stand before the C library's for every
// library it loads; the blocks still come from the C library's heap, so its
// free() takes them back.
#if defined(__GLIBC__) && !defined(GAME_SANITIZE)
#define GAME_WATCHES_HEAP 1

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size)
{
    Note(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    Note(size != 0 && count > static_cast<std::size_t>(-1) / size ? static_cast<std::size_t>(-1) : count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    Note(size);
    return __libc_realloc(block, size);
}
}
#endif

namespace testing_support {

AllocationWatch::AllocationWatch()
{
    if (watches.fetch_add(1) == 0) {
        largest = 0;
    }
}

AllocationWatch::~AllocationWatch() { watches.fetch_sub(1); }

std::size_t AllocationWatch::Largest() const { return largest.load(); }

bool AllocationWatch::IsAvailable()
{
#ifdef GAME_WATCHES_HEAP
    return true;
#else
    return false;
#endif
}

} // namespace testing_support
