#pragma once
#include <cstdint>

// Counts heap allocations made through operator new in a benchmark program, so a benchmark can
// check that a steady-state frame allocates nothing.
namespace AllocationCounter {
std::uint64_t Count();
}
