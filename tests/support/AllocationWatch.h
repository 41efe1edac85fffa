#pragma once

#include <cstddef>

namespace testing_support {

// The largest single block asked of the C heap (malloc, calloc and realloc,
// and so operator new and the picture and sound libraries) by any thread
// while the watch lives. Shows that a file asking for a huge size is refused
// before anything of that size is allocated. Sanitizer builds keep their own
// heap, which cannot be watched beside it: there IsAvailable() is false and
// Largest() stays 0.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    std::size_t Largest() const;
    static bool IsAvailable();
};

} // namespace testing_support
