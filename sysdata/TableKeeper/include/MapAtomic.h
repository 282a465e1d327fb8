// Lock-free access to fields of the system and backup maps that several processes write at once.
//
// The maps are used without locks; each field normally has one writer. Signal words are the exception:
// the PLC, the interpolator, the shell and the screens each set and clear their own bits of the same 32-bit
// words (X, Y, G, F, alarm words). A plain read-modify-write of such a word loses another writer's bit, so
// every change of some bits of a shared word goes through these helpers (one atomic instruction or a
// compare-exchange loop on the word). Whole words, bytes and doubles are loaded and stored atomically as
// well, so a reader never sees a half-written value.
//
// std::atomic_ref works across processes only when it is lock-free, which is checked below.
#pragma once

#include <atomic>
#include <cstdint>

namespace MAP_Atomic {

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic_ref<std::uint8_t>::is_always_lock_free);
static_assert(std::atomic_ref<double>::is_always_lock_free);

// Bits first to last set (0 <= first <= last <= 31); 0 when the range is empty or outside 0-31.
// ulMask(0, 31) is all ones (no shift by 32).
constexpr std::uint32_t ulMask(int first, int last) {
    if (first < 0 || last > 31 || last < first) return 0;
    const int width = last - first + 1;
    const std::uint32_t ones = width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
    return ones << first;
}
constexpr std::uint32_t ulBit(int bit) {
    return bit >= 0 && bit <= 31 ? (1u << bit) : 0u;
}

inline std::uint32_t ulLoad(const std::uint32_t& word) {
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(word)).load(std::memory_order_acquire);
}
inline void vStore(std::uint32_t& word, std::uint32_t value) {
    std::atomic_ref<std::uint32_t>(word).store(value, std::memory_order_release);
}
// Sets the bits of mask; returns the word before.
inline std::uint32_t ulOrBits(std::uint32_t& word, std::uint32_t mask) {
    return std::atomic_ref<std::uint32_t>(word).fetch_or(mask, std::memory_order_acq_rel);
}
// Keeps only the bits of mask; returns the word before.
inline std::uint32_t ulAndBits(std::uint32_t& word, std::uint32_t mask) {
    return std::atomic_ref<std::uint32_t>(word).fetch_and(mask, std::memory_order_acq_rel);
}
// Clears the bits of mask; returns the word before.
inline std::uint32_t ulClearBits(std::uint32_t& word, std::uint32_t mask) {
    return ulAndBits(word, ~mask);
}
inline bool bTestBit(const std::uint32_t& word, int bit) {
    return (ulLoad(word) & ulBit(bit)) != 0;
}
inline void vSetBit(std::uint32_t& word, int bit, bool on) {
    if (on)
        ulOrBits(word, ulBit(bit));
    else
        ulClearBits(word, ulBit(bit));
}
// Replaces the bits of mask by those of bits (other bits of bits are ignored) in one atomic step; bits of
// the word outside mask, written meanwhile by others, are kept. Returns the word before.
inline std::uint32_t ulWriteField(std::uint32_t& word, std::uint32_t mask, std::uint32_t bits) {
    std::atomic_ref<std::uint32_t> ref(word);
    std::uint32_t old = ref.load(std::memory_order_relaxed);
    while (!ref.compare_exchange_weak(old, (old & ~mask) | (bits & mask), std::memory_order_acq_rel,
                                      std::memory_order_relaxed)) {
    }
    return old;
}

inline std::uint8_t ucLoad(const std::uint8_t& byte) {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(byte)).load(std::memory_order_acquire);
}
inline void vStore(std::uint8_t& byte, std::uint8_t value) {
    std::atomic_ref<std::uint8_t>(byte).store(value, std::memory_order_release);
}

inline double dLoad(const double& value) {
    return std::atomic_ref<double>(const_cast<double&>(value)).load(std::memory_order_acquire);
}
inline void vStore(double& target, double value) {
    std::atomic_ref<double>(target).store(value, std::memory_order_release);
}

} // namespace MAP_Atomic
