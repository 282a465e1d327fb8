// The main routine holds no logic of its own: it opens the blocks, builds the two interpreters, reports
// ready and waits for its stop byte; all interpretation runs in the interpreters' worker threads, which
// also watch the stop byte themselves. The process prints nothing, whatever happens: the shell learns of a
// failure from the ready byte (255) alone.
#include "IPR_ProcessMain.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "IPR_CInterpreter.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MapLayout.h"
#include "PA_TPData.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"
#include "qv/rt/hardware.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/shared_blocks.h"

// The one dialect family the build chose for this process (QV_RT_DIALECT), QM10 by default.
#include QV_RT_DIALECT_HEADER

using namespace qv::rtframe;

namespace {

constexpr unsigned char kPath = 0; // both interpreters run path 0

static_assert(kAutoProgDataBlock.bytes == sizeof(PA_TPData));
static_assert(kMdiProgDataBlock.bytes == sizeof(PA_TPData));
static_assert(kAutoRingBlock.bytes == sizeof(PG_TAFQue));
static_assert(kMdiRingBlock.bytes == sizeof(PG_TAFQue));
static_assert(kBackupMapBlock.bytes == sizeof(MAP_TBData));

// A block opened by name, only when it is at least as large as its format.
std::optional<qv::rt::SharedBlock> openBlock(const BlockSpec& wanted) {
    std::optional<qv::rt::SharedBlock> b = qv::rt::SharedBlock::open(wanted.name);
    if (b && b->size() < wanted.bytes) b.reset();
    return b;
}

// The backup map: the motion board's battery-backed RAM when the system map says it lives there (motion
// board present and backup map in board RAM, both 1.0), else the block "BMAP". Released by the same test.
class BackupMapping {
public:
    bool map(const MAP_TData& smap) {
        m_bOnBoard = la_bIsEQ(MAP_Layout::rdSys(smap, MAP_Layout::kdNCCardPresent), 1.0) &&
                     la_bIsEQ(MAP_Layout::rdSys(smap, MAP_Layout::kdCardBackupRam), 1.0);
        if (m_bOnBoard) {
            std::uint32_t address = 0;
            std::memcpy(&address, MAP_Layout::pszSys(smap, MAP_Layout::kbCardBackupRamAddr), sizeof(address));
            m_pBoard = qv::rt::mapPhysical(address, sizeof(MAP_TBData));
            return m_pBoard != nullptr;
        }
        m_Block = openBlock(kBackupMapBlock);
        return m_Block.has_value();
    }
    void release() {
        if (m_bOnBoard) {
            if (m_pBoard) qv::rt::unmapPhysical(m_pBoard, sizeof(MAP_TBData));
            m_pBoard = nullptr;
        } else {
            m_Block.reset();
        }
    }
    ~BackupMapping() { release(); }
    MAP_TBData* get() const {
        return static_cast<MAP_TBData*>(m_bOnBoard ? m_pBoard : (m_Block ? m_Block->data() : nullptr));
    }

private:
    bool m_bOnBoard = false;
    void* m_pBoard = nullptr;
    std::optional<qv::rt::SharedBlock> m_Block;
};

} // namespace

int IPR_nProcessMain() {
    // 1. The system map; without it there is no byte to report through.
    std::optional<qv::rt::SharedBlock> smapBlock = openSystemMap();
    if (!smapBlock) return kExitSetupFailed;
    auto* smap = smapBlock->as<MAP_TData>();
    ProcessFrame frame(Process::ProgInterpRt, smapBlock->as<std::uint8_t>());

    // 2. The backup map. The board RAM is reached through the machine's (simulated) hardware; a description
    // that cannot be used leaves no hardware, and the mapping then fails like a missing board.
    qv::rtframe::installSimulatedHardware();
    BackupMapping bmap;
    if (!bmap.map(*smap)) {
        frame.failSetup();
        return kExitSetupFailed;
    }

    // 3. The four channel blocks, in this order.
    std::optional<qv::rt::SharedBlock> autoData = openBlock(kAutoProgDataBlock);
    std::optional<qv::rt::SharedBlock> mdiData = autoData ? openBlock(kMdiProgDataBlock) : std::nullopt;
    std::optional<qv::rt::SharedBlock> autoRing = mdiData ? openBlock(kAutoRingBlock) : std::nullopt;
    std::optional<qv::rt::SharedBlock> mdiRing = autoRing ? openBlock(kMdiRingBlock) : std::nullopt;
    if (!mdiRing) {
        frame.failSetup();
        return kExitSetupFailed;
    }

    // 4. and 5. The AUTO, then the MDI interpreter. An object that cannot be made fails the start as a
    // missing block does; one already built stops its worker as it goes. Both write the path's modal state
    // in the backup map as they are built: neither worker begins before both are (the AUTO worker's first
    // reset writes the same slots).
    std::unique_ptr<IPR_CInterpreter> autoInterp;
    std::unique_ptr<IPR_CInterpreter> mdiInterp;
    IPR_CInterpreter::IPR_vHoldWorkers(true);
    try {
        autoInterp = std::make_unique<QV_RT_INTERPRETER>(smap, bmap.get(), autoData->as<PA_TPData>(),
                                                         autoRing->as<PG_TAFQue>(), IPR_CH_AUTO, kPath);
        mdiInterp = std::make_unique<QV_RT_INTERPRETER>(smap, bmap.get(), mdiData->as<PA_TPData>(),
                                                        mdiRing->as<PG_TAFQue>(), IPR_CH_MDI, kPath);
    } catch (const std::bad_alloc&) {
        autoInterp.reset();
        IPR_CInterpreter::IPR_vHoldWorkers(false);
        frame.failSetup();
        return kExitSetupFailed;
    }
    IPR_CInterpreter::IPR_vHoldWorkers(false);

    // 6. and 7.
    frame.setReady(kReadyRunning);
    frame.waitForStop();

    // 8. to 12.: the interpreters (each stops and joins its worker first), the backup map, the four
    // blocks; the acknowledgement just before the system map is closed.
    autoInterp.reset();
    mdiInterp.reset();
    bmap.release();
    autoData.reset();
    mdiData.reset();
    autoRing.reset();
    mdiRing.reset();
    frame.markEnded();
    smapBlock.reset();
    return kExitClosed;
}
