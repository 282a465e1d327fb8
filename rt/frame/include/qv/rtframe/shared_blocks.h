// Names and sizes of the shared blocks of the real-time side.
//
// The kernel manager creates every one of them (except the scope ring, which the oscilloscope screen may
// create first); every other process opens them by these names and never creates them. The inner layouts
// belong to the blocks' owners; names and sizes here bind all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SL_TSercosPD.h"

namespace qv::rtframe {

struct BlockSpec {
    std::string_view name;
    std::size_t bytes;
};

inline constexpr BlockSpec kKernelControlBlock{"KERMGRCTRL", 48};
inline constexpr BlockSpec kSystemMapBlock{"SMAP", 672776};
inline constexpr BlockSpec kAutoProgDataBlock{"AUTO_PD", 16016};
inline constexpr BlockSpec kDncBufferBlock{"DNC_BUFF", 123208};
inline constexpr BlockSpec kMdiProgDataBlock{"MDI_PD", 16016};
inline constexpr BlockSpec kAutoRingBlock{"AUTO_AFQUE", 110712};
inline constexpr BlockSpec kMdiRingBlock{"MDI_AFQUE", 110712};
inline constexpr BlockSpec kIpoBufferBlock{"IP_BUF", 10976};
inline constexpr BlockSpec kIoImageBlock{"MAP_IO", 512};
inline constexpr BlockSpec kScopeRingBlock{"SF_FIFO", 36176};
inline constexpr BlockSpec kBackupMapBlock{"BMAP", 70192};

// Blocks sized by the shell's requests. The drive-parameter block's name and its bytes per axis belong to
// its format (sysdata/DriveParamPush, SL_TSercosPD.h).
inline constexpr std::string_view kSercosBlockName = kSL_BlockName;
inline constexpr std::size_t kSercosBytesPerAxis = kSL_AxisBytes; // drive data of one SERCOS axis
inline constexpr std::string_view kPlcStepsBlockName = "PLCSharedLdrData";
inline constexpr std::size_t kPlcStepBytes = 6; // one ladder step
inline constexpr BlockSpec kPlcRunDataBlock{"PLCSharedRunData", 804};

// The nine basic blocks, made at the kernel manager's start in this order.
inline constexpr BlockSpec kBasicBlocks[] = {kSystemMapBlock,   kAutoProgDataBlock, kDncBufferBlock,
                                             kMdiProgDataBlock, kAutoRingBlock,     kMdiRingBlock,
                                             kIpoBufferBlock,   kIoImageBlock,      kScopeRingBlock};

} // namespace qv::rtframe
