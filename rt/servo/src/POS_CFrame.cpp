#include "POS_CFrame.h"

#include "POS_CSercosBoard.h"

#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/clock.h"
#include "qv/rt/console.h"
#include "qv/rt/hardware.h"
#include "qv/rtframe/shared_blocks.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

using namespace POS_Frame;
namespace rtf = qv::rtframe;

static_assert(rtf::kIpoBufferBlock.bytes == sizeof(IPO_TIpBuf));
static_assert(rtf::kBackupMapBlock.bytes == sizeof(MAP_TBData));
static_assert(rtf::kIoImageBlock.bytes == POS_Tick::kIoImageBytes);

namespace {

void realSleep(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
}

int nInt(double d) {
    const double v = d + 1e-6;
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
}

constexpr int kAxisBlockStride = 500;
// Path parameters of path 0.
constexpr int kPPBoard = 0, kPPIpoPeriod = 50, kPPPosPeriod = 51, kPPBoardType = 1410, kPPBatteryRam = 1415;
constexpr int kPPPlcIo = 1610, kPPPortIoBoards = 1626;
constexpr int kPPPortIo = 1418, kPPLateCheck = 1420, kPPLateL1 = 1422, kPPLateL2 = 1423, kPPCycleErr = 1424;
// Common parameters PM 4680-4683: the I/O boards configured.
constexpr int kPMIoBoardFirst = 4680, kPMIoBoards = 4;
constexpr int kPSType = 1, kPSSlot = 2, kPSKind = 3;
// The ten timing doubles of the backup map the diagnosis screens show, zeroed at every start.
constexpr int kBdTimingFirst = POS_Tick::kBdTickInterval, kBdTimingCount = 10;
// The stop sequence of a stopped process begins this long after the stop byte was seen, so the module
// keeps its outputs at zero for a few more cycles.
constexpr std::chrono::milliseconds kStopLook{100};
constexpr std::chrono::milliseconds kSemaRetry{100};
constexpr int kTickPer100ns = 10000; // ms to 100-ns units

std::optional<qv::rt::SharedBlock> oOpen(const rtf::BlockSpec& want) {
    std::optional<qv::rt::SharedBlock> b = qv::rt::SharedBlock::open(want.name);
    if (b && b->size() < want.bytes) b.reset();
    return b;
}

} // namespace

POS_CFrame::POS_CFrame(rtf::SleepFn sleep) : m_fnSleep(sleep ? std::move(sleep) : rtf::SleepFn(realSleep)) {}

POS_CFrame::~POS_CFrame() {
    // A frame left without its stop sequence (a test) still ends its tick and thread before its objects.
    m_oTimer.reset();
    POS_bCloseThread();
}

MAP_TData* POS_CFrame::pSMap() const {
    return m_oSMap ? m_oSMap->as<MAP_TData>() : nullptr;
}

// The lines carry their tag at their end; they are written as they stand.
void POS_CFrame::vConsole(const char* pszLine) const {
    qv::rt::consoleLine("", pszLine);
}

void POS_CFrame::vSetF(int word, int bit) {
    MAP_Atomic::ulOrBits(pSMap()->ulF[word], MAP_Atomic::ulBit(bit));
}

bool POS_CFrame::POS_bOpenShm() {
    m_oSMap = rtf::openSystemMap();
    if (!m_oSMap) return false;
    m_oFrame.emplace(rtf::Process::ServoLoop, m_oSMap->as<std::uint8_t>(), m_fnSleep);
    const double* d = m_oSMap->as<double>();
    const bool bBoard = nInt(MAP_Atomic::dLoad(d[MAP_Layout::kdKind3 + kPPBoard])) != 0;
    const bool bCardRam = nInt(MAP_Atomic::dLoad(d[MAP_Layout::kdKind3 + kPPBatteryRam])) != 0;
    if (bBoard && bCardRam) {
        // The address comes from the writable system map: only a region the (simulated) hardware has is
        // mapped; anything else is no backup map.
        std::uint32_t ulAddr = 0;
        std::memcpy(&ulAddr, m_oSMap->as<std::uint8_t>() + MAP_Layout::kbCardBackupRamAddr, sizeof ulAddr);
        m_pBMap = static_cast<MAP_TBData*>(qv::rt::mapPhysical(ulAddr, sizeof(MAP_TBData)));
        m_bBatteryRam = m_pBMap != nullptr;
    } else {
        m_oBMap = oOpen(rtf::kBackupMapBlock);
        if (m_oBMap) m_pBMap = m_oBMap->as<MAP_TBData>();
    }
    m_oIpBuf = oOpen(rtf::kIpoBufferBlock);
    m_oMapIo = oOpen(rtf::kIoImageBlock);
    m_pHw = std::make_unique<POS_THwIO>();
    std::memset(m_pHw.get(), 0, sizeof(POS_THwIO));
    return m_pBMap != nullptr && m_oIpBuf && m_oMapIo;
}

bool POS_CFrame::POS_bReadMotionParam() {
    const double* d = m_oSMap->as<double>();
    auto pp = [&](int n) { return nInt(MAP_Atomic::dLoad(d[MAP_Layout::kdKind3 + n])); };
    m_tTick.bBoard = pp(kPPBoard) != 0;
    m_tTick.nIpoPeriod = pp(kPPIpoPeriod);
    m_tTick.nPosPeriod = pp(kPPPosPeriod);
    m_nBoardType = pp(kPPBoardType);
    m_nPortIoParam = pp(kPPPortIo);
    m_tTick.nLateCheck = pp(kPPLateCheck);
    m_tTick.nLateL1 = pp(kPPLateL1);
    m_tTick.nLateL2 = pp(kPPLateL2);
    m_tTick.nCycleErrStatus = pp(kPPCycleErr);
    m_bIoBoard = false;
    for (int i = 0; i < kPMIoBoards; ++i)
        if (MAP_Atomic::dLoad(d[MAP_Layout::kdKind2 + kPMIoBoardFirst + i]) != 0) m_bIoBoard = true;
    m_bSercos = false;
    for (int a = 0; a < POS_Servo::kAxes; ++a) {
        auto ps = [&](int n) {
            return nInt(MAP_Atomic::dLoad(d[MAP_Layout::kdKind5 + kAxisBlockStride * a + n]));
        };
        m_naInUse[a] = ps(kPSType);
        m_naSlot[a] = m_naInUse[a] != 0 ? ps(kPSSlot) - 1 : -1;
        m_naKind[a] = m_naInUse[a] != 0 ? ps(kPSKind) : 0;
        if (m_naInUse[a] != 0 && m_naKind[a] == POS_Servo::kDriveSercos) m_bSercos = true;
    }
    for (int i = 0; i < kBdTimingCount; ++i)
        MAP_Atomic::vStore(reinterpret_cast<double*>(m_pBMap)[kBdTimingFirst + i], 0.0);
    return m_tTick.nIpoPeriod >= 1 && m_tTick.nPosPeriod >= 1;
}

bool POS_CFrame::POS_bOpenSercosShm() {
    // Only a machine with a SERCOS drive on a SERCOS board reaches the ring's block; without a board the
    // module simulates every drive, whatever its kind.
    if (!m_bSercos || !m_tTick.bBoard) return true;
    m_oSercos = qv::rt::SharedBlock::open(rtf::kSercosBlockName);
    return m_oSercos.has_value();
}

bool POS_CFrame::POS_bCreateModule() {
    try {
        m_pModule = std::make_unique<POS_CServo>(pSMap(), m_pBMap, m_pHw.get(), m_oIpBuf->as<IPO_TIpBuf>());
        m_pTick = std::make_unique<POS_CTick>(m_tTick, pSMap(), m_pBMap, m_oMapIo->as<std::uint8_t>(),
                                              m_pHw.get(), *m_oFrame);
    } catch (const std::bad_alloc&) {
        m_pModule.reset();
        m_pTick.reset();
        return false;
    }
    return true;
}

void POS_CFrame::POS_vDeleteModule() {
    m_pTick.reset();
    m_pModule.reset();
}

bool POS_CFrame::POS_bCreateSema() {
    m_oPos = qv::rt::Semaphore::create(POS_Tick::kSemaPos, 0, 1);
    m_oIpo = qv::rt::Semaphore::create(POS_Tick::kSemaIpo, 0, 1);
    m_oPlc = qv::rt::Semaphore::create(POS_Tick::kSemaPlc, 0, 1);
    if (!m_oPos || !m_oIpo || !m_oPlc) return false;
    m_pTick->POS_vSetSemaphores(&*m_oPos, &*m_oIpo);
    return true;
}

bool POS_CFrame::POS_bCloseSema() {
    if (m_pTick) m_pTick->POS_vSetSemaphores(nullptr, nullptr);
    // This process made the three names; it takes them away again, so no run leaves one behind. The
    // consumers' open handles keep working until they close them.
    for (auto [p, name] : {std::pair{&m_oPos, POS_Tick::kSemaPos}, std::pair{&m_oIpo, POS_Tick::kSemaIpo},
                           std::pair{&m_oPlc, POS_Tick::kSemaPlc}}) {
        if (!*p) continue;
        p->reset();
        qv::rt::Semaphore::remove(name);
    }
    return true;
}

int POS_CFrame::POS_nThreadProc() {
    std::optional<qv::rt::Semaphore> oPos;
    while (!(oPos = qv::rt::Semaphore::open(POS_Tick::kSemaPos))) {
        if (!m_bThreadRun.load(std::memory_order_acquire)) return 0;
        m_fnSleep(kSemaRetry);
    }
    for (;;) {
        oPos->wait();
        if (!m_bThreadRun.load(std::memory_order_acquire)) break;
        m_pTick->POS_vPositionCycle(*m_pModule);
    }
    return 0;
}

bool POS_CFrame::POS_bCreateThread() {
    m_bThreadRun.store(true, std::memory_order_release);
    m_oThread = qv::rt::Thread::start([this] { POS_nThreadProc(); }, kThreadPriority, "POS_thread");
    if (!m_oThread) m_bThreadRun.store(false, std::memory_order_release);
    return m_oThread.has_value();
}

bool POS_CFrame::POS_bCloseThread() {
    if (!m_oThread) return true;
    // The loop ends at its next wake-up; the wake-up is given here, since the tick is gone by now, and the
    // thread is joined before the module it runs is deleted.
    m_bThreadRun.store(false, std::memory_order_release);
    if (m_oPos) m_oPos->release(1);
    m_oThread->join();
    m_oThread.reset();
    return true;
}

bool POS_CFrame::POS_bConfigBoard() {
    const std::uint8_t* b = m_oSMap->as<std::uint8_t>();
    auto u32 = [b](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, b + at, sizeof v);
        return v;
    };
    // The motion card settings the shell found: card base, second card, battery RAM, board memory, IRQ.
    POS_TBoardSetup s;
    s.ulCardBase = u32(MAP_Layout::kbCardSettings);
    s.ulSecondCard = u32(MAP_Layout::kbCardSettings + 4);
    s.ulBatteryRam = u32(MAP_Layout::kbCardSettings + 8);
    s.ulBoardMem = u32(MAP_Layout::kbCardSettings + 12);
    m_nIrq = b[MAP_Layout::kbCardIrq];
    s.nPosPeriodMs = m_tTick.nPosPeriod;
    s.pHw = m_pHw.get();
    s.pdSysMap = m_oSMap->as<double>();
    s.bAuxDevice = m_nPortIoParam != 0;
    int naPs1[POS_Servo::kAxes], naPs2[POS_Servo::kAxes];
    for (int a = 0; a < POS_Servo::kAxes; ++a) {
        naPs1[a] = m_naInUse[a];
        naPs2[a] = m_naSlot[a] + 1;
    }
    s.nServoBoardsNeeded = POS_Board::nServoBoardsNeeded(naPs1, naPs2, POS_Servo::kAxes);
    const double* d = m_oSMap->as<double>();
    auto pp = [&](int n) { return nInt(MAP_Atomic::dLoad(d[MAP_Layout::kdKind3 + n])); };
    s.nIoBoardsNeeded = POS_Board::nIoBoardsNeeded(pp(kPPPlcIo), pp(kPPPortIoBoards));
    s.sleep = m_fnSleep;
    s.print = [this](const char* line) { vConsole(line); };
    if (m_nBoardType == kBoardSercosPci || m_nBoardType == kBoardSercosIsa) {
        // The card base is the timer window, the second card the controller window.
        POS_TSercosSetup t;
        t.pMap = m_oSMap->as<std::uint8_t>();
        t.nMapBytes = m_oSMap->size();
        if (m_oSercos) {
            t.pShm = m_oSercos->as<std::uint8_t>();
            t.nShmBytes = m_oSercos->size();
        }
        t.pnInUse = m_naInUse;
        t.pnAddrM1 = m_naSlot;
        t.pnKind = m_naKind;
        // The controller answers at its next cycle: the start-up's passes are the hardware's pauses.
        s.sleep = [](std::chrono::milliseconds d) { qv::rt::pause(d); };
        m_pBoard = std::make_unique<POS_CSercosBoard>(s, t);
        return true;
    }
    m_pBoard = POS_CBoard::pCreate(m_nBoardType, s);
    return m_pBoard != nullptr;
}

bool POS_CFrame::POS_bInstallBoard() {
    switch (m_nBoardType) {
    case kBoardSercosPci:
    case kBoardSercosIsa: {
        auto* pSercos = static_cast<POS_CSercosBoard*>(m_pBoard.get());
        if (pSercos == nullptr || !pSercos->bInstall()) {
            char line[96];
            std::snprintf(line, sizeof line, kSercosInstallFailed,
                          pSercos != nullptr ? static_cast<unsigned>(pSercos->usError()) : 0u);
            vConsole(line);
            vSetF(kWordInstall, kBitSercosInstall);
            return false;
        }
        break;
    }
    case kBoardAnalog:
        if (!m_pBoard || !m_pBoard->bInstall()) {
            vConsole(kAnalogInstallFailed);
            return false;
        }
        break;
    default:
        // Port-I/O, Lite, and every type without a driver: a board that is named and cannot be driven is
        // a failed install, never a ready process without a tick.
        if (!m_pBoard || !m_pBoard->bInstall()) {
            vConsole(kHwInstallFailed);
            vSetF(kWordInstall, kBitBoardInstall);
            return false;
        }
        break;
    }
    m_pTick->POS_vSetBoard(m_pBoard.get());
    if (!POS_bAttachIOInterrupt()) return false;
    if (m_nBoardType == kBoardLite) return POS_bStartSWTimer();
    POS_CTick* pTick = m_pTick.get();
    if (!qv::rt::attachInterrupt(
            m_nIrq, [pTick] { pTick->POS_vTickHandler(); }, kTickPriority)) {
        vConsole(kAttachFailed);
        return false;
    }
    m_bIrqAttached = true;
    m_pTick->POS_vSetArmed(true);
    return true;
}

bool POS_CFrame::POS_bAttachIOInterrupt() {
    // Which configuration runs the probe is ours to choose: the handshake and the interrupt both run on
    // every port-I/O machine, so an armed probe is answered (IP_BUF word 2191 = 1) when it fires.
    if (m_nBoardType != kBoardPortIo) return true;
    POS_CTick* pTick = m_pTick.get();
    POS_CServo* pModule = m_pModule.get();
    if (!qv::rt::attachInterrupt(
            kIoIrq, [pTick, pModule] { pTick->POS_vIOInterruptHandler(*pModule); }, kTickPriority)) {
        vConsole(kIoAttachFailed);
        return false;
    }
    m_bIoIrqAttached = true;
    m_pTick->POS_vSetProbeHandshake(true);
    return true;
}

void POS_CFrame::POS_vDetachIOInterrupt() {
    if (m_bIoIrqAttached) qv::rt::releaseInterrupt(kIoIrq);
    m_bIoIrqAttached = false;
}

bool POS_CFrame::POS_bStartSWTimer() {
    const std::int64_t lPeriod = static_cast<std::int64_t>(m_tTick.nPosPeriod) * kTickPer100ns;
    POS_CTick* pTick = m_pTick.get();
    m_oTimer = qv::rt::PeriodicTimer::start(
        [pTick] {
            // Devices that run from this timer (the Lite board) advance first.
            qv::rt::timerTick();
            pTick->POS_vTickHandler();
        },
        kTickPriority, lPeriod, lPeriod);
    if (!m_oTimer) {
        vConsole(kTimerArmFailed);
        return false; // a timer that does not run is no tick: the start fails
    }
    m_pTick->POS_vSetArmed(true);
    return true;
}

bool POS_CFrame::POS_bStopSWTimer() {
    if (m_pTick) m_pTick->POS_vSetArmed(false);
    m_oTimer.reset();
    return true;
}

bool POS_CFrame::POS_bCloseShm() {
    bool bOk = true;
    if (m_bBatteryRam && m_pBMap) qv::rt::unmapPhysical(m_pBMap, sizeof(MAP_TBData));
    m_pBMap = nullptr;
    m_bBatteryRam = false;
    m_oSercos.reset();
    m_oMapIo.reset();
    m_oIpBuf.reset();
    m_oBMap.reset();
    m_pHw.reset();
    m_oFrame.reset();
    m_oSMap.reset();
    return bOk;
}

int POS_CFrame::POS_nStop(int) {
    // The tick goes first, so no semaphore is released any more; then the thread, joined, then the rest.
    POS_bStopSWTimer();
    if (m_pTick) m_pTick->POS_vSetArmed(false);
    if (m_bIrqAttached) qv::rt::releaseInterrupt(m_nIrq);
    m_bIrqAttached = false;
    POS_vDetachIOInterrupt();
    POS_bCloseThread();
    if (m_pTick) m_pTick->POS_vSetBoard(nullptr);
    if (m_pBoard) m_pBoard->vClose();
    m_pBoard.reset();
    POS_bCloseSema();
    POS_vDeleteModule();
    if (m_oFrame) m_oFrame->markEnded();
    return POS_bCloseShm() ? 1 : 0;
}

int POS_CFrame::POS_nMain() {
    rtf::installSimulatedHardware();
    const char* pszFailure = nullptr;
    if (!POS_bOpenShm()) {
        pszFailure = kOpenShmFailed;
    } else if (!POS_bReadMotionParam()) {
        vSetF(kWordStatus, kBitParamError);
        pszFailure = kMotionParamError;
    } else if (!POS_bOpenSercosShm()) {
        pszFailure = kOpenSercosFailed;
    } else if (!POS_bCreateModule()) {
        pszFailure = kCreateModuleFailed;
    } else if (!POS_bCreateSema()) {
        pszFailure = kSemaFailed;
    } else if (!POS_bCreateThread()) {
        pszFailure = kThreadFailed;
    } else if (m_tTick.bBoard) {
        POS_bConfigBoard();
        if (!POS_bInstallBoard()) {
            POS_nStop(0);
            return rtf::kExitSetupFailed;
        }
    } else if (!POS_bStartSWTimer()) {
        pszFailure = kTimerFailed;
    }
    if (pszFailure != nullptr) {
        vConsole(pszFailure);
        if (m_oFrame) m_oFrame->failSetup();
        POS_nStop(1);
        return rtf::kExitSetupFailed;
    }
    m_oFrame->setReady(rtf::kReadyRunning);
    m_oFrame->waitForStop();
    m_fnSleep(kStopLook);
    POS_nStop(1);
    return rtf::kExitClosed;
}
