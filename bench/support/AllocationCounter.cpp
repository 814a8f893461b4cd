/*
 * Puts counting versions of the C allocation functions and of global new and delete in front of
 * glibc's, and hooks Bullet's allocator to a counter of its own. Each request adds one to a
 * counter and goes straight to glibc; releases are not counted, so the totals only grow and a
 * caller measures a stretch of code by subtracting two readings. All blocks come from the one
 * glibc heap, so whichever release function gets a block can free it.
 */
#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

// glibc's own allocator, under the names it exports for programs that put their own malloc in
// front of it.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
// Constant-initialised, so an allocation made before any constructor has run still counts
// correctly.
std::atomic<std::uint64_t> heap{0};
std::atomic<std::uint64_t> bullet{0};

void Count() { heap.fetch_add(1, std::memory_order_relaxed); }

// Goes to glibc directly, not through the counting malloc below, so a Bullet block lands in one
// counter only.
void* BulletAllocateAligned(std::size_t size, int alignment) {
    bullet.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}
void* BulletAllocate(std::size_t size) {
    bullet.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size == 0 ? 1 : size);
}
void BulletFree(void* p) { __libc_free(p); }

// Bullet allocates through these from before any other static object is made, so nothing it
// holds came from its default allocator.
struct BulletHook {
    BulletHook() {
        btAlignedAllocSetCustom(BulletAllocate, BulletFree);
        btAlignedAllocSetCustomAligned(BulletAllocateAligned, BulletFree);
    }
};
__attribute__((init_priority(101))) const BulletHook bulletHook;

// Operator new may not return null: a request for 0 bytes becomes 1, and failure throws. The count
// comes first, so a failed request counts too.
void* Allocate(std::size_t size) {
    Count();
    if (void* p = __libc_malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Count();
    if (void* p = __libc_memalign(static_cast<std::size_t>(align), size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace AllocationCounter {
// Bullet's share is included: 5 heap and 3 Bullet requests read as 8 here and 3 from BulletCount.
std::uint64_t Count() { return heap.load(std::memory_order_relaxed) + bullet.load(std::memory_order_relaxed); }
std::uint64_t BulletCount() { return bullet.load(std::memory_order_relaxed); }
}  // namespace AllocationCounter

// The C allocator, for C libraries and whatever else calls it directly.
extern "C" {
void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}
// One call counts once, even when the block grows in place.
void* realloc(void* p, std::size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count();
    void* p = __libc_memalign(alignment, size);
    // Failure is told by the return value, and the caller's pointer stays untouched.
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Size and alignment can be ignored, since glibc finds both from the pointer, memalign blocks
// included.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
