// Content arena.
#include "platform/content/ContentArena.h"

#include <sanitizer/asan_interface.h>

#include <atomic>
#include <utility>

namespace rs {

namespace {

// Every allocation starts with the block it came from (none for the heap's), kept at the
// alignment any node needs.
struct alignas(16) Header {
    void* block;
};

// A block holds a few thousand nodes; a request that would fill a good part of one, such as a
// long list's storage, goes to the heap on its own.
constexpr std::size_t blockBytes = 64 * 1024;
constexpr std::size_t largestInBlock = 4 * 1024;

thread_local ContentArena* openArena = nullptr;

std::size_t roundedUp(std::size_t bytes) {
    return (bytes + alignof(Header) - 1) & ~(alignof(Header) - 1);
}

}  // namespace

struct ContentArena::Block {
    // The allocations in it, and one more for the arena while it still takes from it.
    std::atomic<std::size_t> live{1};
    std::size_t used = roundedUp(sizeof(Block));

    unsigned char* at(std::size_t offset) {
        return reinterpret_cast<unsigned char*>(this) + offset;
    }
};

ContentArena::Scope::Scope() : outer_(openArena) {
    openArena = new ContentArena();
}

ContentArena::Scope::~Scope() {
    delete openArena;
    openArena = outer_;
}

ContentArena::~ContentArena() {
    if (current_ != nullptr) {
        release(current_);
    }
}

void* ContentArena::allocate(std::size_t bytes) {
    if (openArena != nullptr && bytes <= largestInBlock) {
        return openArena->take(bytes);
    }
    auto* header = static_cast<Header*>(::operator new(sizeof(Header) + bytes));
    header->block = nullptr;
    return header + 1;
}

void* ContentArena::take(std::size_t bytes) {
    const std::size_t needed = sizeof(Header) + roundedUp(bytes);
    if (current_ == nullptr || current_->used + needed > blockBytes) {
        if (current_ != nullptr) {
            release(std::exchange(current_, nullptr));
        }
        current_ = ::new (::operator new(blockBytes)) Block();
        // Under AddressSanitizer the space not handed out, and every allocation once freed, stays
        // poisoned, so a read past a node or after its free is caught as it would be on the heap.
        ASAN_POISON_MEMORY_REGION(current_->at(current_->used), blockBytes - current_->used);
    }
    auto* header = reinterpret_cast<Header*>(current_->at(current_->used));
    ASAN_UNPOISON_MEMORY_REGION(header, needed);
    current_->used += needed;
    current_->live.fetch_add(1, std::memory_order_relaxed);
    header->block = current_;
    return header + 1;
}

void ContentArena::deallocate(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) {
        return;
    }
    Header* header = static_cast<Header*>(p) - 1;
    if (header->block == nullptr) {
        ::operator delete(header);
        return;
    }
    ASAN_POISON_MEMORY_REGION(p, bytes);
    release(static_cast<Block*>(header->block));
}

void ContentArena::release(Block* block) noexcept {
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        ASAN_UNPOISON_MEMORY_REGION(block, blockBytes);
        ::operator delete(block);
    }
}

}  // namespace rs
