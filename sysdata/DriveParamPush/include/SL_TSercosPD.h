// The drive-parameter block "SS_MEMNAME" and its records, as the SERCOS master of the position loop reads
// them: per axis number i, 500 records of 228 bytes at byte 114000 x i. The parameter files
// System/Sercos/PDAx_NN.qvs hold one axis's 500 records in the same layout, without a header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The block's name; the kernel manager creates it, (n + 1) x kSL_AxisBytes bytes for the highest SERCOS axis
// n.
inline constexpr std::string_view kSL_BlockName = "SS_MEMNAME";

inline constexpr int kSL_Records = 500;              // drive parameters of one axis
inline constexpr int kSL_MaxAxes = 32;               // machine axes 0-31
inline constexpr std::uint16_t kSL_IdnMask = 0x0FFF; // a record whose IDN has none of these bits is empty

// Transfer types (byte 224).
inline constexpr std::uint8_t kSL_TransferWrite = 2; // the value goes to the drive
inline constexpr std::uint8_t kSL_TransferRead = 3;  // the value is read from the drive
// Flags (byte 225), set by the loader, cleared by the SERCOS master once the transfer is done.
inline constexpr std::uint8_t kSL_FlagWritePending = 0x40;
inline constexpr std::uint8_t kSL_FlagReadPending = 0x80;

#pragma pack(push, 1)
struct SL_TSercosPD {
    std::uint16_t usIdn;       // IDN of the drive parameter
    std::uint8_t aucData[222]; // attributes and data: the words from byte 66 and data from byte 96 go
                               // to the service channel; the loader copies them as they stand
    std::uint8_t ucTransfer;   // kSL_Transfer*
    std::uint8_t ucFlags;      // kSL_Flag*
    std::uint8_t aucRest[2];
};
#pragma pack(pop)
static_assert(sizeof(SL_TSercosPD) == 228);
static_assert(offsetof(SL_TSercosPD, aucData) == 2);
static_assert(offsetof(SL_TSercosPD, ucTransfer) == 224);
static_assert(offsetof(SL_TSercosPD, ucFlags) == 225);
static_assert(offsetof(SL_TSercosPD, aucRest) == 226);

inline constexpr std::size_t kSL_AxisBytes = kSL_Records * sizeof(SL_TSercosPD);
static_assert(kSL_AxisBytes == 114000);
