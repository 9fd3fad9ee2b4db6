// Content arena: the memory of the JSON documents a scene is built from.
//
// Building a scene parses its file into a document of thousands of small nodes, copies templates
// for every instance and drops it all when the scene stands: one heap allocation and one free per
// node cost more than reading the file. While a `ContentArena::Scope` is open on a thread, the
// documents made there take their nodes from large blocks instead, and a block goes back to the
// heap when the last node in it is freed, on whatever thread and however late that happens: a
// node that outlives the build (a value a component copied) keeps its block, never dangles.
#pragma once

#include <cstddef>
#include <new>

namespace rs {

class ContentArena {
public:
    // Makes a fresh arena current on this thread until it closes; scopes nest, the inner one
    // current while it is open.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ContentArena* outer_;
    };

    // From the current arena, or from the heap when none is open on this thread.
    static void* allocate(std::size_t bytes);
    // Either kind, with the size it was asked for; a block is given back with its last
    // allocation.
    static void deallocate(void* p, std::size_t bytes) noexcept;

private:
    struct Block;

    ContentArena() = default;
    ~ContentArena();
    void* take(std::size_t bytes);
    // Lets go of one hold on `block`, an allocation's or the arena's; the last one frees it.
    static void release(Block* block) noexcept;

    Block* current_ = nullptr;
};

// The allocator the scene documents' nodes use (`json`, ContentJson.h).
template <typename T>
struct ContentAllocator {
    using value_type = T;

    ContentAllocator() noexcept = default;
    template <typename U>
    ContentAllocator(const ContentAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(ContentArena::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { ContentArena::deallocate(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const ContentAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace rs
