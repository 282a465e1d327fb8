// Byte layout of the output ring PG_TAFQue (shared blocks "AUTO_AFQUE"/"MDI_AFQUE", 110712 bytes) as far
// as the parts that only watch the ring need it: its indices and control bytes. The ring's writer keeps
// the full record type; it checks its struct against these offsets.
#pragma once

#include <cstddef>
#include <cstdint>

struct PG_TAFQue;

namespace PG_AFQueLayout {

inline constexpr std::size_t kBytes = 110712;
inline constexpr int kRecords = 101; // indices 0..100, 100 wraps to 0
inline constexpr std::size_t kRecordBytes = 1096;
inline constexpr std::size_t kbReadIndex = 110696;       // int32: next record the reader takes
inline constexpr std::size_t kbCopiedReadIndex = 110700; // int32: oldest record the reader still holds
inline constexpr std::size_t kbWriteIndex = 110704;      // int32: record the writer is filling
inline constexpr std::size_t kbWriterAbort = 110708;     // byte: non-zero makes every writer wait give up
inline constexpr std::size_t kbResetSeen = 110709;       // byte
inline constexpr std::size_t kbStartRequest = 110710;    // byte
static_assert(kbReadIndex == kRecords * kRecordBytes);

inline std::uint8_t* pBytes(PG_TAFQue* ring) {
    return reinterpret_cast<std::uint8_t*>(ring);
}
inline std::int32_t& rnField(PG_TAFQue* ring, std::size_t byte) {
    return *reinterpret_cast<std::int32_t*>(pBytes(ring) + byte);
}
inline std::uint8_t& rucField(PG_TAFQue* ring, std::size_t byte) {
    return pBytes(ring)[byte];
}

} // namespace PG_AFQueLayout
