// The scope sampler (cycle step 4) and the layout of the scope ring "SF_FIFO", which it owns.
//
// While the oscilloscope screen asks for samples (run word nonzero), one sample of up to eight signals is
// appended to the ring every interpolation period; the screen drains the ring on its own timer. The
// interpolator only opens the block (the kernel manager or the screen creates it) and retries the open
// every period while it is missing. There is no lock: the interpolator alone writes the write index and the
// records, the screen the rest, and the write index moves only after the whole record is written.
#pragma once

#include "IPO_CModuleBase.h"
#include "qv/rt/shared_block_watch.h"
#include "qv/rtframe/shared_blocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace IPO_Scope {
inline constexpr int kChannels = 8;
inline constexpr int kRecords = 500;
// Channel kinds, with the labels the screen shows for them.
enum EKind : int {
    kNone = 0,    // "None": nothing is written into the value
    kInput = 1,   // "X": input word n of the system map
    kOutput = 2,  // "Y": output word n
    kGWord = 3,   // "G": PLC-to-NC word n of the channel
    kFWord = 4,   // "F": NC-to-PLC word n of the channel
    kRelay = 5,   // "R": internal relay word n
    kTimer = 6,   // "T": backup-map integer n
    kCounter = 7, // "C": backup-map integer 512 + n
    kData = 8,    // "D": backup-map integer 1024 + n
    kBakVar = 9,  // "SN": backup-map double 3072 + 1000 x channel + n
    kSysVar = 10, // "SV": system-map double 70268 + 2000 x channel + n
    kKinds = 11
};
// Highest address number + 1 of each kind (index = kind).
inline constexpr int kaAddressLimit[kKinds] = {0, 256, 256, 1000, 1000, 2048, 512, 512, 4096, 1000, 2000};
// Map double indices the kinds 9 and 10 start from (the integers of kinds 6-8 are the T, C and D words).
inline constexpr int kdBakVarBase = 3072;
inline constexpr int kdBakVarPerChannel = 1000;
inline constexpr int kdSysVarBase = 70268;
inline constexpr int kdSysVarPerChannel = 2000;
// Module states.
enum EState : int { kOpen = 0, kSampling = 1, kIdle = 2 };
} // namespace IPO_Scope

// Header of "SF_FIFO" (176 bytes). Integers are 32-bit signed, little-endian.
struct IPO_TScopeHeader {
    std::int32_t nRun;                             // 0: screen: nonzero asks for samples
    std::int32_t nReadIdx;                         // 4: screen: next record it takes, 0..499
    std::int32_t nWriteIdx;                        // 8: interpolator (screen zeroes it before a start)
    std::int32_t naKind[IPO_Scope::kChannels];     // 12: EKind of channel 1..8
    std::int32_t naField[IPO_Scope::kChannels];    // 44: kinds 1-5: nonzero takes first..last bit
    std::int32_t naAddress[IPO_Scope::kChannels];  // 76: word, register or double number
    std::int32_t naFirstBit[IPO_Scope::kChannels]; // 108: kinds 1-5: lowest bit
    std::int32_t naLastBit[IPO_Scope::kChannels];  // 140: kinds 1-5 with the field flag: highest bit
    std::int32_t nReserved;                        // 172: keeps the records 8-byte aligned
};

// One sample (72 bytes).
struct IPO_TScopeRecord {
    std::int32_t nSample;                 // 0: 0 for the first sample after a start, +1 a period
    std::int32_t nTimeMs;                 // 4: ms since the start
    double daValue[IPO_Scope::kChannels]; // 8: channel 1..8
};

struct IPO_TScopeRing {
    IPO_TScopeHeader tHead;                      // 0
    IPO_TScopeRecord taRec[IPO_Scope::kRecords]; // 176
};

static_assert(sizeof(IPO_TScopeHeader) == 176);
static_assert(offsetof(IPO_TScopeHeader, nReadIdx) == 4);
static_assert(offsetof(IPO_TScopeHeader, nWriteIdx) == 8);
static_assert(offsetof(IPO_TScopeHeader, naKind) == 12);
static_assert(offsetof(IPO_TScopeHeader, naField) == 44);
static_assert(offsetof(IPO_TScopeHeader, naAddress) == 76);
static_assert(offsetof(IPO_TScopeHeader, naFirstBit) == 108);
static_assert(offsetof(IPO_TScopeHeader, naLastBit) == 140);
static_assert(offsetof(IPO_TScopeHeader, nReserved) == 172);
static_assert(sizeof(IPO_TScopeRecord) == 72);
static_assert(offsetof(IPO_TScopeRecord, nTimeMs) == 4);
static_assert(offsetof(IPO_TScopeRecord, daValue) == 8);
static_assert(offsetof(IPO_TScopeRing, taRec) == 176);
static_assert(sizeof(IPO_TScopeRing) == qv::rtframe::kScopeRingBlock.bytes);

class IPO_CScope : public IPO_CModuleBase {
public:
    explicit IPO_CScope(IPO_TContext* pCtx);
    ~IPO_CScope();
    IPO_CScope(const IPO_CScope&) = delete;
    IPO_CScope& operator=(const IPO_CScope&) = delete;
    void IPO_vCycle();

    int IPO_nState() const { return m_nState; }

private:
    void vSample(IPO_TScopeRing& r) const;
    bool bValue(const IPO_TScopeHeader& h, int i, double& rdValue) const;

    int m_nState;
    int m_nPrevRun;
    int m_nSample;
    int m_nTimeMs;
    IPO_TScopeRing* m_pRing;
    std::unique_ptr<qv::rt::SharedBlockWatch> m_pWatch; // opens the scope ring off the cycle
};
