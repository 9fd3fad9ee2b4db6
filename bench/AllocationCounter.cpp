// Heap allocation counter: the C allocator's entry points, counting on their way to glibc's own.
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// Every heap allocation of the process ends up in one of these: operator new calls malloc, and
// Bullet's and SQLite's allocators do too, so counting here misses none of them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {
// Per thread, since the store's writer thread committing a save meanwhile is not the frame's
// doing; and for the whole process, a software renderer's threads with it.
thread_local long allocations = 0;
std::atomic<long> processAllocations{0};

void counted() {
    ++allocations;
    processAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace rs::bench {
long allocationCount() {
    return allocations;
}
long processAllocationCount() {
    return processAllocations.load(std::memory_order_relaxed);
}
}  // namespace rs::bench

extern "C" {

void* malloc(std::size_t size) noexcept {
    counted();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    counted();
    return __libc_calloc(count, size);
}

// Counted whether or not the block moves: a growing buffer is a cost either way.
void* realloc(void* block, std::size_t size) noexcept {
    counted();
    return __libc_realloc(block, size);
}

void free(void* block) noexcept {
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    counted();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    counted();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    counted();
    void* made = __libc_memalign(alignment, size);
    if (made == nullptr) {
        return ENOMEM;
    }
    *block = made;
    return 0;
}
}
