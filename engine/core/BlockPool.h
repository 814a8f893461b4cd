#pragma once
// Blocks of a few sizes, kept for reuse once given back: memory for small objects that come and go
// in the middle of a race (tweens, routine frames), so a steady frame never reaches the heap. A
// pool keeps what the most objects ever alive at once needed, for the life of the process. Larger
// requests go to the heap, and so does every request in an AddressSanitizer build, where a reused
// block would hide a use after free. Main thread only: no lock.
#include <array>
#include <cstddef>

class BlockPool {
public:
    static constexpr int kMaxClasses = 6;

    // The block sizes, smallest first.
    template <class... Sizes>
    constexpr explicit BlockPool(Sizes... sizes)
        : sizes_{static_cast<std::size_t>(sizes)...}, classes_(static_cast<int>(sizeof...(sizes))) {
        static_assert(sizeof...(sizes) <= kMaxClasses);
    }

    void* Allocate(std::size_t size);
    // `size` is the size that was asked of Allocate.
    void Release(void* block, std::size_t size) noexcept;
    // At least `blocks` blocks waiting in each class up to `size`, made now: a scene that knows
    // how many objects its busiest moment holds makes them while it builds.
    void Reserve(std::size_t size, int blocks);
    // Blocks waiting to be reused.
    int FreeBlocks() const;
    // False in sanitizer builds, where every block comes from the heap and goes back to it.
    static bool Pooling();

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    int ClassOf(std::size_t size) const;

    std::array<std::size_t, kMaxClasses> sizes_{};
    std::array<FreeBlock*, kMaxClasses> free_{};
    int classes_ = 0;
};
