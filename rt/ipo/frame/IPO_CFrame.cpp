/*
 * Runs the process as a chain of stages that return success or failure; each stage uses members
 * filled by the ones before it, and IPO_nStop undoes them whichever stage failed. IPO_bOpenShm
 * decides where the backup map lives, and later stages follow that choice through m_bCardRam. Once
 * started, the thread drives the container's passes, while the main thread reaches it through
 * m_bQuit, m_bThreadEnded and the tick. If the thread does not end in time, m_bAbandoned makes the
 * remaining stop steps and the destructor leave its objects in place.
 */
#include "IPO_CFrame.h"
#include "IPO_Numeric.h"

#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_AFQueLayout.h"
#include "qv/rt/clock.h"
#include "qv/rt/console.h"
#include "qv/rt/hardware.h"
#include "qv/rt/semaphore.h"
#include "qv/rtframe/shared_blocks.h"

#include <new>
#include <thread>

namespace {

using namespace IPO_Frame;
using namespace MAP_Layout;
namespace rtf = qv::rtframe;

void realSleep(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
}

constexpr int kBoardTypeElement = 1410; // channel parameter: the motion board type
constexpr int kCycleTimeEntry = 1;      // timing double 4063: the interpolator's cycle time, microseconds
constexpr double k100nsToMicro = 0.1;

// Opens a block by name; only a block at least as large as its format counts (never reach past its end).
std::optional<qv::rt::SharedBlock> oOpen(const rtf::BlockSpec& want) {
    std::optional<qv::rt::SharedBlock> b = qv::rt::SharedBlock::open(want.name);
    if (b && b->size() < want.bytes) b.reset();
    return b;
}

} // namespace

// oOpen compares a block only with its declared byte count, so a struct that drifts from that
// count must stop the build here.
static_assert(rtf::kIpoBufferBlock.bytes == sizeof(IPO_TIpBuf));
static_assert(rtf::kAutoRingBlock.bytes == PG_AFQueLayout::kBytes);
static_assert(rtf::kBackupMapBlock.bytes == kBMapBytes);

// Both functions are set after construction, so later code calls them without testing for an empty
// std::function, which would throw.
IPO_CFrame::IPO_CFrame(rtf::SleepFn sleep, ModuleFactory factory)
    : m_fnSleep(sleep ? std::move(sleep) : rtf::SleepFn(realSleep)), m_fnFactory(std::move(factory)) {
    if (!m_fnFactory)
        m_fnFactory = [](int ch, MAP_TData* s, MAP_TBData* b, PG_TAFQue* a, PG_TAFQue* m, IPO_TIpBuf* i,
                         int addr, const std::uintptr_t* mpg) {
            return std::make_unique<IPO_CModule>(ch, s, b, a, m, i, addr, mpg);
        };
}

IPO_CFrame::~IPO_CFrame() {
    if (m_bAbandoned) {
        // The thread may still touch these: leave them to the end of the process.
        (void)m_pThread.release();
        (void)m_pModule.release();
        // Each block moves into a heap object that is never deleted, so destroying the members
        // does not close the mappings.
        for (std::optional<qv::rt::SharedBlock>* p : {&m_oSMap, &m_oIpBuf, &m_oAutoQue, &m_oMdiQue, &m_oBMap})
            (void)new std::optional<qv::rt::SharedBlock>(std::move(*p));
    }
}

// Null before IPO_bOpenShm and after IPO_bCloseShm; the stages in between dereference it without a
// test.
MAP_TData* IPO_CFrame::pSMap() const {
    return m_oSMap ? m_oSMap->as<MAP_TData>() : nullptr;
}

void IPO_CFrame::vConsole(const char* pszLine) const {
    qv::rt::consoleLine("", pszLine); // the line carries its tag
}

// The chain ends at the first failing stage, so one message is printed and no later stage works on
// missing pieces.
int IPO_CFrame::IPO_nMain() {
    const char* pszFailure = nullptr;
    if (!IPO_bOpenShm())
        pszFailure = kOpenShmFailed;
    else if (!IPO_bReadMotionParam())
        pszFailure = kMotionParamError;
    else if (!IPO_bMapMPG())
        pszFailure = kMpgMapFailed;
    else if (!IPO_bCreateModule())
        pszFailure = kCreateModuleFailed;
    else if (!IPO_bCreateThread())
        pszFailure = kThreadInstallFailed;

    if (pszFailure != nullptr) {
        vConsole(pszFailure);
    } else {
        m_pFrame->setReady(rtf::kReadyRunning);
        m_pFrame->waitForStop();
    }
    // Also runs after a failed start; the stop steps skip whatever was never opened, mapped or
    // built.
    IPO_nStop();
    return rtf::kExitClosed;
}

// Only a missing system map returns early. The other blocks are judged together at the end, so
// after their failure m_pFrame exists and IPO_nStop can still mark the process ended.
bool IPO_CFrame::IPO_bOpenShm() {
    m_oSMap = rtf::openSystemMap();
    if (!m_oSMap) return false;
    m_pFrame =
        std::make_unique<rtf::ProcessFrame>(rtf::Process::MotionIpo, m_oSMap->as<std::uint8_t>(), m_fnSleep);
    m_oIpBuf = oOpen(rtf::kIpoBufferBlock);
    m_oAutoQue = oOpen(rtf::kAutoRingBlock);
    m_oMdiQue = oOpen(rtf::kMdiRingBlock);
    MAP_TData& s = *pSMap();
    m_nCardFlag = IPO_nRound(MAP_Atomic::dLoad(rdSys(s, kdNCCardPresent)));
    // Both values must be nonzero to use the card's RAM. With card flag 1 and backup setting 0,
    // the named block is opened instead.
    if (m_nCardFlag != 0 && MAP_Atomic::dLoad(rdSys(s, kdCardBackupRam)) != 0.0) {
        m_pCardRam = qv::rt::mapPhysical(s.ulCardBackupRam, kBMapBytes);
        m_bCardRam = true;
    } else {
        m_bCardRam = false;
        m_oBMap = oOpen(rtf::kBackupMapBlock);
    }
    const bool bBMap = m_bCardRam ? m_pCardRam != nullptr : m_oBMap.has_value();
    return bBMap && m_oIpBuf && m_oAutoQue && m_oMdiQue;
}

bool IPO_CFrame::IPO_bReadMotionParam() {
    MAP_TData& s = *pSMap();
    m_nIpoPeriod = IPO_nRound(MAP_Atomic::dLoad(rdSys(s, kdIpoPeriod)));
    m_nPosPeriod = IPO_nRound(MAP_Atomic::dLoad(rdSys(s, kdPosPeriod)));
    m_nBoardType = IPO_nRound(MAP_Atomic::dLoad(rdSys(s, nKind3(0, kBoardTypeElement))));
    MAP_TBData* pB = m_bCardRam ? static_cast<MAP_TBData*>(m_pCardRam) : m_oBMap->as<MAP_TBData>();
    // Cleared before the thread exists, so a cycle time left in the map cannot pass for one
    // measured in this run.
    for (int i = 0; i < kTimingCount; ++i)
        MAP_Atomic::vStore(rdBak(*pB, kdTiming + i), 0.0);
    // A period below 1 stops the start. The board type is judged later, in IPO_bMapMPG, and only
    // when a card is present.
    return m_nIpoPeriod >= 1 && m_nPosPeriod >= 1;
}

// Fills m_uaMpg with either mapped addresses or port numbers, depending on the board. Without a
// card it succeeds and leaves zeros; an unknown board type also leaves zeros, but fails the final
// test.
bool IPO_CFrame::IPO_bMapMPG() {
    if (m_nCardFlag == 0) return true;
    const MAP_TData& s = *pSMap();
    switch (m_nBoardType) {
    case kSercosPci:
        for (int i = 0; i < kMpgs; ++i) {
            // Each wheel gets its own window, 4 bytes after the previous one: wheel 2 starts at
            // ulCardBase + 0x80000 + 8.
            m_paMpgMap[i] = qv::rt::mapPhysical(s.ulCardBase + kSercosMpgOffset + 4 * i, kMpgWindowBytes);
            m_uaMpg[i] = reinterpret_cast<std::uintptr_t>(m_paMpgMap[i]);
        }
        break;
    case kAnalog:
    case kLite:
        m_paMpgMap[0] = qv::rt::mapPhysical(s.ulBoardMem, kMpgWindowBytes);
        // One window serves all three wheels. A failed mapping must give 0 and not 0 + 16, or the
        // final test would accept it.
        for (std::uintptr_t& u : m_uaMpg)
            u = m_paMpgMap[0] != nullptr ? reinterpret_cast<std::uintptr_t>(m_paMpgMap[0]) + kBoardMpgOffset
                                         : 0;
        break;
    case kPortIo:
        // These are port numbers with nothing to unmap: card base + 12, + 16 and + 20.
        for (int i = 0; i < kMpgs; ++i)
            m_uaMpg[i] = s.ulCardBase + kPortIoMpgPort + 4 * i;
        break;
    case kSercosIsa:
        for (std::uintptr_t& u : m_uaMpg)
            u = kIsaMpgPort;
        return true;
    default:
        break;
    }
    return m_uaMpg[0] != 0 && m_uaMpg[1] != 0 && m_uaMpg[2] != 0;
}

// Relies on the card flag and board type still being those used for mapping. Null entries are
// skipped, so a partly failed mapping or a second call is handled.
bool IPO_CFrame::IPO_bUnmapMPG() {
    if (m_nCardFlag == 0) return true;
    if (m_nBoardType == kSercosPci || m_nBoardType == kAnalog || m_nBoardType == kLite) {
        for (void*& p : m_paMpgMap) {
            if (p != nullptr) qv::rt::unmapPhysical(p, kMpgWindowBytes);
            p = nullptr;
        }
    }
    for (std::uintptr_t& u : m_uaMpg)
        u = 0;
    return true;
}

// A null result from the factory and std::bad_alloc both count as failure; other exceptions pass
// through to the caller.
bool IPO_CFrame::IPO_bCreateModule() {
    MAP_TBData* pB = m_bCardRam ? static_cast<MAP_TBData*>(m_pCardRam) : m_oBMap->as<MAP_TBData>();
    try {
        m_pModule =
            m_fnFactory(kChannel, pSMap(), pB, m_oAutoQue->as<PG_TAFQue>(), m_oMdiQue->as<PG_TAFQue>(),
                        m_oIpBuf->as<IPO_TIpBuf>(), static_cast<int>(pSMap()->ulCardBase), m_uaMpg);
    } catch (const std::bad_alloc&) {
        m_pModule.reset();
    }
    return m_pModule != nullptr;
}

void IPO_CFrame::IPO_vDeleteModule() {
    if (!m_bAbandoned) m_pModule.reset();
}

bool IPO_CFrame::IPO_bCreateThread() {
    // Cleared before the start, because the new thread reads m_bQuit and a leftover true would end
    // it at once.
    m_bQuit.store(false);
    m_bThreadEnded.store(false);
    std::optional<qv::rt::Thread> t =
        qv::rt::Thread::start([this] { vThreadProc(); }, kThreadPriority, "MotionIpo");
    if (!t) return false;
    m_pThread = std::make_unique<qv::rt::Thread>(std::move(*t));
    return true;
}

void IPO_CFrame::vThreadProc() {
    const bool bOpen = m_tTick.open(m_bQuit, m_fnSleep, kLook);
    MAP_TBData& b = *m_pModule->IPO_pContext()->pBMap;
    while (bOpen && !m_bQuit.load(std::memory_order_acquire)) {
        const qv::rt::WaitResult r = m_tTick.wait();
        // The stop releases the semaphore itself, so a successful wait need not be a tick; without
        // this second look another pass would run during the stop.
        if (m_bQuit.load(std::memory_order_acquire)) break;
        if (r != qv::rt::WaitResult::Acquired) {
            vSleep(kLook); // a broken semaphore must not turn the thread into a busy loop
            continue;
        }
        const std::int64_t t0 = qv::rt::clockTime100ns();
        m_pModule->IPO_vInputCopy();
        m_pModule->IPO_vCycle();
        m_pModule->IPO_vOutputCopy();
        const std::int64_t t1 = qv::rt::clockTime100ns();
        // The time covers both copies and the cycle: 2500 units of 100 ns are stored as 250
        // microseconds.
        MAP_Atomic::vStore(rdBak(b, kdTiming + kCycleTimeEntry),
                           static_cast<double>(t1 - t0) * k100nsToMicro);
        // Comes after the output copy, so the PLC is released on a finished pass; a failed wait
        // passes nothing on.
        m_tTick.passOn();
        m_nCycles.fetch_add(1, std::memory_order_acq_rel);
    }
    // Set on every way out of the loop, also when the semaphore never opened, since
    // IPO_bCloseThread waits for it.
    m_bThreadEnded.store(true, std::memory_order_release);
}

bool IPO_CFrame::IPO_bCloseThread() {
    if (!m_pThread) return true;
    m_bQuit.store(true, std::memory_order_release);
    // The tick may have ended already: wake the thread ourselves.
    m_tTick.wake();
    // Ten looks of 100 ms bound the wait to about one second with the real sleep; a thread that
    // has already ended costs no sleep.
    for (int i = 0; i < kJoinLooks && !m_bThreadEnded.load(std::memory_order_acquire); ++i)
        vSleep(kLook);
    if (!m_bThreadEnded.load(std::memory_order_acquire)) {
        m_bAbandoned = true;
        return false;
    }
    m_pThread->join();
    m_pThread.reset();
    m_tTick.drain();
    return true;
}

// The order matters: first the thread, then the container it runs, then the counter windows and
// blocks the container was given. markEnded must precede IPO_bCloseShm, which destroys m_pFrame.
// After an abandoned thread the skipped steps count as done, but the result is still false.
bool IPO_CFrame::IPO_nStop() {
    const bool bThread = IPO_bCloseThread();
    IPO_vDeleteModule();
    const bool bMpg = m_bAbandoned ? true : IPO_bUnmapMPG();
    if (m_pFrame) m_pFrame->markEnded(); // ready 255, then the acknowledgement
    const bool bClose = m_bAbandoned ? true : IPO_bCloseShm();
    return bThread && bMpg && bClose;
}

bool IPO_CFrame::IPO_bCloseShm() {
    if (m_bCardRam) {
        if (m_pCardRam != nullptr) qv::rt::unmapPhysical(m_pCardRam, kBMapBytes);
        m_pCardRam = nullptr;
    }
    m_oBMap.reset();
    m_oIpBuf.reset();
    m_oAutoQue.reset();
    m_oMdiQue.reset();
    // Built on a pointer into the system map, so it goes before that map is closed.
    m_pFrame.reset();
    m_oSMap.reset(); // the system map last
    return true;
}
