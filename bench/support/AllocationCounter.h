#pragma once
#include <cstdint>

// Counts every heap allocation a benchmark program makes: operator new, the C allocator
// (malloc, calloc, realloc and the aligned ones, whoever calls them) and Bullet's own allocator,
// so a benchmark can check that a steady-state frame allocates nothing at all.
namespace AllocationCounter {
// All allocations so far.
std::uint64_t Count();
// Those Bullet made.
std::uint64_t BulletCount();
}  // namespace AllocationCounter
