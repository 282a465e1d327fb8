// The tool records of the tool life screen and their file System/toollife.dat: 16 records of 32 bytes,
// tool 1 first, little-endian, no header (512 bytes).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr int kTlTools = 16;

struct tl_TTool {
    double dTotal = 0.0;           // seconds used while cutting (0.1 per counted tick)
    std::int32_t nMinutes = 0;     // shown use time: whole minutes
    double dSeconds = 0.0;         // shown use time: seconds within the minute
    std::int32_t nTargetTime = 0;  // seconds; 0 none (entered in minutes)
    std::int32_t nCount = 0;       // loads during automatic operation
    std::int32_t nTargetCount = 0; // 0 none
};
typedef std::array<tl_TTool, kTlTools> tl_TTools;

// One record of the file.
#pragma pack(push, 1)
struct tl_TFileRecord {
    std::int32_t nMinutes;
    double dSeconds;
    double dTotal;
    std::int32_t nTargetTime;
    std::int32_t nCount;
    std::int32_t nTargetCount;
};
#pragma pack(pop)
static_assert(sizeof(tl_TFileRecord) == 32);
static_assert(offsetof(tl_TFileRecord, dSeconds) == 4);
static_assert(offsetof(tl_TFileRecord, dTotal) == 12);
static_assert(offsetof(tl_TFileRecord, nTargetTime) == 20);
static_assert(offsetof(tl_TFileRecord, nCount) == 24);
static_assert(offsetof(tl_TFileRecord, nTargetCount) == 28);
static_assert(std::endian::native == std::endian::little, "the file is little-endian");
inline constexpr std::size_t kTlFileBytes = sizeof(tl_TFileRecord) * kTlTools;

// The file under the system root (which ends with '/'); a reader finds it in any case.
inline constexpr const char* kTlFileName = "System/toollife.dat";
inline constexpr const char* kTlFolder = "System";
inline constexpr const char* kTlBaseName = "toollife.dat";

// Reads the records; a missing or short file leaves the records it does not hold as they are (false).
bool tl_bReadFile(const std::string& root, tl_TTools& tools);
// Writes the records to a temporary file beside the file and renames it over the old one; on any failure
// the old file is kept and the result is false.
bool tl_bWriteFile(const std::string& root, const tl_TTools& tools);

// The test host's seam: the write of the bytes to the temporary file (null restores fwrite).
typedef std::size_t (*tl_TWrite)(const void* bytes, std::size_t size, std::FILE* file);
void tl_vSetWriter(tl_TWrite writer);
