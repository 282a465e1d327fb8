#include "PLC_CProcess.h"

#include "MapAtomic.h"
#include "MapLayout.h"

#include "qv/rt/clock.h"
#include "qv/rt/console.h"
#include "qv/rt/hardware.h"
#include "qv/rt/semaphore.h"
#include "qv/rtframe/shared_blocks.h"

#include <cstdio>

namespace {

using namespace MAP_Layout;
using qv::rtframe::kPlcStepBytes;

constexpr double kIntBias = 1e-9;
constexpr std::size_t kBoardWindowBytes = 256;
constexpr std::chrono::milliseconds kRetry{100};
constexpr double kClockToMicroseconds = 0.1; // the clock counts 100 ns
constexpr std::int32_t kAliveWrap = 65535;   // the alive counter runs 0 .. 65534

std::uint32_t ulSysInt(const MAP_TData& map, std::size_t byte) {
    return MAP_Atomic::ulLoad(
        *reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(&map) + byte));
}

// The loader and the kernel manager name the ladder blocks each in its own layer; they must agree.
static_assert(std::string_view(kPLCLdrBlockName) == qv::rtframe::kPlcStepsBlockName);
static_assert(std::string_view(kPLCRunBlockName) == qv::rtframe::kPlcRunDataBlock.name);
static_assert(kPLCStepBytes == qv::rtframe::kPlcStepBytes &&
              kPLCRunBytes == qv::rtframe::kPlcRunDataBlock.bytes);

} // namespace

CPLCProcess::CPLCProcess(qv::rtframe::SleepFn sleep) : m_fSleep(std::move(sleep)) {
    if (!m_fSleep)
        m_fSleep = [](std::chrono::milliseconds ms) { qv::rt::sleepMs(static_cast<unsigned>(ms.count())); };
}

CPLCProcess::~CPLCProcess() {
    PLC_bCloseThread();
    PLC_vDeleteExec();
    PLC_vDeleteIO();
    PLC_vCloseShm();
}

void CPLCProcess::vConsole(const char* line) const {
    if (m_pFrame)
        m_pFrame->console(line);
    else
        qv::rt::consoleLine("", line);
}

bool CPLCProcess::bStopByte() const {
    return m_pFrame && m_pFrame->stopRequested();
}

bool CPLCProcess::PLC_bOpenShm() {
    using namespace qv::rtframe;
    m_hMap = openSystemMap();
    if (!m_hMap) return false;
    m_pMap = m_hMap->as<MAP_TData>();
    m_pFrame = std::make_unique<ProcessFrame>(Process::LadderRunner, m_hMap->as<std::uint8_t>(), m_fSleep);

    bool ok = true;
    m_hIo = qv::rt::SharedBlock::open(kIoImageBlock.name);
    if (m_hIo && m_hIo->size() >= kIoImageBlock.bytes)
        m_pIo = m_hIo->as<std::uint8_t>();
    else
        ok = false;

    const bool card = nTrunc(MAP_Atomic::dLoad(rdSys(*m_pMap, kdNCCardPresent)) + kIntBias, 0) != 0 &&
                      nTrunc(MAP_Atomic::dLoad(rdSys(*m_pMap, kdCardBackupRam)) + kIntBias, 0) != 0;
    if (card) {
        m_pCardRam = qv::rt::mapPhysical(ulSysInt(*m_pMap, kbCardBackupRamAddr), kBMapBytes);
        if (m_pCardRam != nullptr)
            m_pBMap = static_cast<MAP_TBData*>(m_pCardRam);
        else
            ok = false;
    } else {
        m_hBMap = qv::rt::SharedBlock::open(kBackupMapBlock.name);
        if (m_hBMap && m_hBMap->size() >= kBMapBytes)
            m_pBMap = m_hBMap->as<MAP_TBData>();
        else
            ok = false;
    }
    m_hLdr = qv::rt::SharedBlock::open(kPlcStepsBlockName);
    if (!m_hLdr || m_hLdr->size() < kPlcStepBytes) ok = false;
    m_hRun = qv::rt::SharedBlock::open(kPlcRunDataBlock.name);
    if (!m_hRun || m_hRun->size() < kPlcRunDataBlock.bytes) ok = false;
    if (!ok) vConsole("OpenSharedMemory Failed in the PLC\n");
    return ok;
}

bool CPLCProcess::PLC_bCreateExec() {
    m_pExec = std::make_unique<CPLCExec>();
    m_pExec->InitExec(m_hLdr->as<TPLCLdrData>(), m_hRun->as<TPLCRunData>(), m_pMap, m_pBMap,
                      static_cast<std::uint32_t>(m_hLdr->size() / kPlcStepBytes));
    return true;
}

bool CPLCProcess::PLC_bCreateIO() {
    m_pIO = std::make_unique<CPLCIO>();
    m_pIO->vClearFaults();
    m_pIO->vConfigure(*m_pMap);
    if (!m_pIO->bNeedsBoard()) return true;
    m_ulWindowAddr = ulSysInt(*m_pMap, kbBoardMemAddr);
    m_pWindow = qv::rt::mapPhysical(m_ulWindowAddr, kBoardWindowBytes);
    if (m_pWindow == nullptr) {
        char line[96];
        std::snprintf(line, sizeof line, "Failure on RtMapMemory( 0x%08X, %d,%d).\n", m_ulWindowAddr,
                      static_cast<int>(kBoardWindowBytes), 0);
        vConsole(line);
        return false; // a board that cannot be reached is not initialised
    }
    m_pBoard = std::make_unique<PLC_CMappedBoard>(m_pWindow);
    m_pIO->vAttachBoard(m_pBoard.get());
    m_pIO->vInitBoard();
    return true;
}

bool CPLCProcess::PLC_bCreateThread() {
    m_bQuit = false;
    m_thread = qv::rt::Thread::start([this] { vThreadProc(); }, kPLCThreadPriority, "LadderRunner");
    return m_thread.has_value();
}

void CPLCProcess::PLC_bCloseThread() {
    if (!m_thread) return;
    m_bQuit = true;
    // Wake the thread should it wait for a tick that no longer comes.
    m_tTick.wake();
    m_thread->join();
    m_thread.reset();
    m_tTick.drain();
}

void CPLCProcess::PLC_vDeleteExec() {
    m_pExec.reset();
}

void CPLCProcess::PLC_vDeleteIO() {
    if (m_pWindow != nullptr) qv::rt::unmapPhysical(m_pWindow, kBoardWindowBytes);
    m_pWindow = nullptr;
    m_pBoard.reset();
    m_pIO.reset();
}

bool CPLCProcess::PLC_vCloseShm() {
    if (m_pCardRam != nullptr) qv::rt::unmapPhysical(m_pCardRam, kBMapBytes);
    m_pCardRam = nullptr;
    m_hIo.reset();
    m_hBMap.reset();
    m_hLdr.reset();
    m_hRun.reset();
    m_pIo = nullptr;
    m_pBMap = nullptr;
    m_pFrame.reset();
    m_hMap.reset(); // the system map last
    m_pMap = nullptr;
    // Unmapping on this platform cannot fail: every block held is closed.
    return true;
}

void CPLCProcess::vThreadProc() {
    if (!m_tTick.open(m_bQuit, m_fSleep, kRetry)) return;
    m_bScanBegins = true;
    while (!m_bQuit) {
        if (m_tTick.wait() != qv::rt::WaitResult::Acquired) {
            m_fSleep(kRetry);
            continue;
        }
        if (m_bQuit) break;
        vCycle();
    }
}

void CPLCProcess::vCycle() {
    const std::int64_t t0 = qv::rt::clockTime100ns();
    if (m_bScanBegins) {
        m_llScanStart = t0;
        m_bScanBegins = false;
    }
    m_pIO->vInput(*m_pMap, m_pIo);
    m_pExec->RunExecLevel1(0);
    const std::int64_t t1 = qv::rt::clockTime100ns();
    MAP_Atomic::vStore(rdBak(*m_pBMap, kdPLCLevel1Time), static_cast<double>(t1 - t0) * kClockToMicroseconds);
    // A PLC stopped on a level-1 overrun holds its outputs off as a stopping process does.
    const bool stop = bStopByte() || m_pExec->bFaulted();
    m_pIO->vOutput(*m_pMap, m_pIo, stop);
    const int ended = m_pExec->RunExecLevel2(0);
    const std::int64_t t2 = qv::rt::clockTime100ns();
    MAP_Atomic::vStore(rdBak(*m_pBMap, kdPLCLevel2Time), static_cast<double>(t2 - t1) * kClockToMicroseconds);
    MAP_Atomic::vStore(rdBak(*m_pBMap, kdPLCCycleTime), static_cast<double>(t2 - t0) * kClockToMicroseconds);
    if (ended) {
        m_pIO->vOutput(*m_pMap, m_pIo, stop);
        const std::int64_t t3 = qv::rt::clockTime100ns();
        MAP_Atomic::vStore(rdBak(*m_pBMap, kdPLCScanTime),
                           static_cast<double>(t3 - m_llScanStart) * kClockToMicroseconds);
        MAP_Atomic::vStore(rdSys(*m_pMap, kdPLCAlive), static_cast<double>(m_lAlive));
        m_lAlive = (m_lAlive + 1) % kAliveWrap;
        m_bScanBegins = true;
    }
    ++m_ulCycles;
}

int CPLCProcess::PLC_nMain() {
    if (!PLC_bOpenShm()) {
        vConsole("Open Shared Memory Failed\n");
    } else {
        bool ok = PLC_bCreateExec();
        if (!ok) vConsole("Create Module Failed\n");
        if (ok && !(ok = PLC_bCreateIO())) vConsole("IO Initialize Failed\n");
        if (ok && !(ok = PLC_bCreateThread())) vConsole("Thread Install Failed\n");
        if (ok) {
            m_pFrame->setReady(qv::rtframe::kReadyRunning);
            m_pFrame->waitForStop();
        }
        PLC_bCloseThread();
        if (m_pMap != nullptr && m_pIo != nullptr && m_pIO) m_pIO->vOutput(*m_pMap, m_pIo, true);
        PLC_vDeleteExec();
        PLC_vDeleteIO();
    }
    if (m_pFrame) m_pFrame->markEnded();
    return PLC_vCloseShm() ? qv::rtframe::kExitClosed : qv::rtframe::kExitCloseFailed;
}
