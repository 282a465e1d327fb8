#include "tp_CPathChannel.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "CAL_CCalc.h"
#include "IPR_CInterpreter.h"
#include "MAP_CMapMnger.h"
#include "NCT_Dialect.h"
#include "PA_CPAccess.h"
#include "PA_ProgName.h"
#include "PA_TPAhead.h"
#include "PA_TPData.h"
#include "PG_TAutoFIFO.h"
#include "QM10_Dialect.h"
#include "QT10_Dialect.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"
#include "tp_Params.h"

namespace {
// The feeder's semaphores are the process's own (not the real-time extension's).
constexpr char kLocalSemaphores = 0;
// The worker looks at its requests every few milliseconds.
constexpr auto kResetTaken = std::chrono::seconds(1);
constexpr auto kResetPoll = std::chrono::milliseconds(1);
// Interpreter states the screens wait for.
constexpr int kIdle = 0, kAlarm = 2;
// The feeder's and interpreter's named objects of this screen's channel. They are the process's own (no
// other process runs a tool-path channel): names left by an earlier channel of this screen, or by a
// shell that died, would hand the new interpreter the old one's counts as answers.
void vRemoveNames(char channel) {
    char cons[PA_kSemNameSize], prod[PA_kSemNameSize];
    PA_vFormatSemNames(tp::kToolPathPath, static_cast<unsigned char>(channel), cons, prod);
    qv::rt::Semaphore::remove(cons);
    qv::rt::Semaphore::remove(prod);
    char ahead[PA_kAheadNameSize];
    PA_vFormatAheadName(tp::kToolPathPath, static_cast<unsigned char>(channel), ahead);
    qv::rt::SharedBlock::remove(ahead);
}

// The tool-path interpreters of the shell share one calculator lock (its name is theirs alone); it goes
// with the last of them, so that an ending shell leaves no named object behind.
int& nChannelsBuilt() {
    static int n = 0;
    return n;
}

} // namespace

tp_CPathChannel::tp_CPathChannel() = default;

tp_CPathChannel::~tp_CPathChannel() {
    vDestroy();
}

bool tp_CPathChannel::bBuild(MAP_CMapMnger& mm, char channel, bool punchAllowed) {
    vDestroy();
    MAP_TData* map = mm.MAP_tpGetMap();
    MAP_TBData* bmap = mm.MAP_tpGetBMap();
    if (map == nullptr || bmap == nullptr) return false;
    vRemoveNames(channel);
    m_cChannel = channel;
    ++nChannelsBuilt();
    m_tpData = std::make_unique_for_overwrite<PA_TPData>();
    m_tpRing = std::make_unique_for_overwrite<PG_TAFQue>();
    std::memset(static_cast<void*>(m_tpData.get()), 0, sizeof(PA_TPData));
    std::memset(static_cast<void*>(m_tpRing.get()), 0, sizeof(PG_TAFQue));
    m_opFeeder = std::make_unique<PA_CPAccess>(&mm, m_tpData.get(), nullptr, channel, tp::kToolPathPath,
                                               kLocalSemaphores, nullptr);
    if (!m_opFeeder->PA_bIsRunning()) {
        vDestroy();
        return false;
    }
    const int dialect = tp::nSysInt(*map, tp::kdDialect);
    PA_TPData* data = m_tpData.get();
    PG_TAFQue* ring = m_tpRing.get();
    if (dialect == tp::kDialectTurn)
        m_opInterp = std::make_unique<QT10_CInterpreter>(map, bmap, data, ring, channel, tp::kToolPathPath);
    else if (dialect == tp::kDialectPunch && punchAllowed)
        m_opInterp = std::make_unique<NCT_CInterpreter>(map, bmap, data, ring, channel, tp::kToolPathPath);
    else
        m_opInterp = std::make_unique<QM10_CInterpreter>(map, bmap, data, ring, channel, tp::kToolPathPath);
    return true;
}

bool tp_CPathChannel::bCycleStart() {
    if (!m_opInterp) return false;
    const auto until = std::chrono::steady_clock::now() + kResetTaken;
    while (m_opInterp->IPR_nGetReset() != 0) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kResetPoll);
    }
    m_opInterp->IPR_vSetCycStart();
    return true;
}

bool tp_CPathChannel::bResetAndWait() {
    if (!m_opInterp) return false;
    m_opInterp->IPR_vSetReset();
    const auto until = std::chrono::steady_clock::now() + kResetTaken;
    for (;;) {
        const int state = m_opInterp->IPR_nGetState();
        if (m_opInterp->IPR_nGetReset() == 0 && (state == kIdle || state == kAlarm)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kResetPoll);
    }
}

void tp_CPathChannel::vDestroy() {
    if (m_opInterp) m_opInterp->IPR_vSetReset();
    // The interpreter stops its thread before the feeder it asks goes.
    m_opInterp.reset();
    m_opFeeder.reset();
    m_tpRing.reset();
    m_tpData.reset();
    if (m_cChannel >= 0) {
        vRemoveNames(m_cChannel);
        if (--nChannelsBuilt() == 0) qv::rt::Semaphore::remove(CAL_CCalc::kLockNameHmi);
    }
    m_cChannel = -1;
}

bool tp_bUsableProgName(const char* name) {
    return name != nullptr && PA_bIsSafeProgName(name, PA_kProgNameSize);
}
