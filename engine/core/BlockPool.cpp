/*
 * Serves small blocks from one linked list of free blocks per size class, with the heap behind
 * them. Release pushes a block on its class's list and Allocate pops the last one pushed; the
 * links live inside the unused blocks themselves.
 */
#include "engine/core/BlockPool.h"

#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

}  // namespace

int BlockPool::ClassOf(std::size_t size) const {
    if (!kPooled) return -1;
    for (int c = 0; c < classes_; ++c)
        if (size <= sizes_[c]) return c;
    return -1;
}

void* BlockPool::Allocate(std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    if (FreeBlock* block = free_[c]) {
        free_[c] = block->next;
        return block;
    }
    // The whole class size, not just the request, so the block fits any later request in its
    // class: with classes 64 and 128, asking for 100 takes 128 bytes.
    return ::operator new(sizes_[c]);
}

void BlockPool::Release(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    // Must land in the class Allocate chose, or the block joins a list of another size.
    const int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(block);
        return;
    }
    free_[c] = new (block) FreeBlock{free_[c]};
}

void BlockPool::Reserve(std::size_t size, int blocks) {
    if (!kPooled) return;
    for (int c = 0; c < classes_ && sizes_[c] <= size; ++c) {
        int free = 0;
        for (const FreeBlock* b = free_[c]; b != nullptr; b = b->next) ++free;
        for (; free < blocks; ++free) free_[c] = new (::operator new(sizes_[c])) FreeBlock{free_[c]};
    }
}

int BlockPool::FreeBlocks() const {
    int n = 0;
    for (int c = 0; c < classes_; ++c)
        for (const FreeBlock* b = free_[c]; b != nullptr; b = b->next) ++n;
    return n;
}

bool BlockPool::Pooling() { return kPooled; }
