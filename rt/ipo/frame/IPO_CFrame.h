// The interpolator process MotionIpo: opens its blocks, reads the motion parameters, maps the hand-wheel
// counters, builds the module container, starts the interpolator thread, reports ready and waits for the
// stop byte; then its stop sequence undoes what was done, and the process ends with exit code 1.
//
// The interpolator thread runs one cycle each time the position thread, after its cycle of a period,
// releases the semaphore "SemaIPO", and after the cycle it releases "SemaPLC" for the PLC's scan. At the stop
// the tick has usually ended already (the shell stops the position loop first), so the stop sequence does not
// trust a release to come: it raises the quit flag, releases the semaphore itself to wake the thread, and
// waits a bounded number of looks for the thread to end before it frees the container and the blocks the
// thread works on. A thread that does not end within the bound keeps its objects (they go with the process)
// rather than running on freed memory.
//
// Every wait of the frame (stop-byte looks, the semaphore's open retry, the looks for the thread's end)
// goes through one injectable sleep, so tests count looks instead of time.
#pragma once

#include "IPO_CModule.h"
#include "qv/rt/shared_block.h"
#include "qv/rt/thread.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/tick_wait.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace IPO_Frame {
inline constexpr int kThreadPriority = 124;
inline constexpr std::chrono::milliseconds kLook{
    100};                             // semaphore open retry and the looks for the thread's end
inline constexpr int kJoinLooks = 10; // bound of the wait for the thread's end
inline constexpr int kChannel = 0;
inline constexpr int kMpgs = 3;
inline constexpr char kSemaIpo[] = "SemaIPO";
inline constexpr char kSemaPlc[] = "SemaPLC"; // the period handed on to the PLC after each cycle
// Console lines, written as they stand (the process tag is part of each line).
inline constexpr char kOpenShmFailed[] = "Open Shared Memory Failed [IPO]\n";
inline constexpr char kMotionParamError[] = "Motion Parameter Error [IPO]\n";
inline constexpr char kMpgMapFailed[] = "MPG Address Mapping Failed [IPO]\n";
inline constexpr char kCreateModuleFailed[] = "Create Module Failed [IPO]\n";
inline constexpr char kThreadInstallFailed[] = "Thread Install Failed [IPO]\n";
// Motion board types (IPO_Ctx::EBoard) and their hand-wheel counters.
using enum IPO_Ctx::EBoard;
inline constexpr std::size_t kMpgWindowBytes = 0x50000;
inline constexpr std::uint64_t kSercosMpgOffset = 0x80000; // + 4 x wheel
inline constexpr std::uintptr_t kBoardMpgOffset = 16;      // analog and Lite boards: all three counters
inline constexpr std::uintptr_t kPortIoMpgPort = 12;       // + 4 x wheel
inline constexpr std::uintptr_t kIsaMpgPort = 0x300;
} // namespace IPO_Frame

class IPO_CFrame {
public:
    using ModuleFactory =
        std::function<std::unique_ptr<IPO_CModule>(int nChannel, MAP_TData*, MAP_TBData*, PG_TAFQue*,
                                                   PG_TAFQue*, IPO_TIpBuf*, int, const std::uintptr_t*)>;

    // sleep: every wait of the frame (empty: real sleep). factory: builds the container (empty: new).
    explicit IPO_CFrame(qv::rtframe::SleepFn sleep = {}, ModuleFactory factory = {});
    ~IPO_CFrame();
    IPO_CFrame(const IPO_CFrame&) = delete;
    IPO_CFrame& operator=(const IPO_CFrame&) = delete;

    // The whole course of the process; the exit code (always 1).
    int IPO_nMain();

    bool IPO_bOpenShm();
    bool IPO_bCloseShm();
    bool IPO_bReadMotionParam();
    bool IPO_bMapMPG();
    bool IPO_bUnmapMPG();
    bool IPO_bCreateModule();
    void IPO_vDeleteModule();
    bool IPO_bCreateThread();
    bool IPO_bCloseThread();
    bool IPO_nStop();

    // State for tests and diagnosis.
    int IPO_nIpoPeriod() const { return m_nIpoPeriod; }
    int IPO_nPosPeriod() const { return m_nPosPeriod; }
    int IPO_nBoardType() const { return m_nBoardType; }
    bool IPO_bCardRam() const { return m_bCardRam; }
    const std::uintptr_t* IPO_puMpgAddr() const { return m_uaMpg; }
    IPO_CModule* IPO_pModule() const { return m_pModule.get(); }
    std::uint64_t IPO_nCycles() const { return m_nCycles.load(std::memory_order_acquire); }
    bool IPO_bThreadRunning() const { return m_pThread != nullptr; }

private:
    void vThreadProc();
    void vSleep(std::chrono::milliseconds d) { m_fnSleep(d); }
    MAP_TData* pSMap() const;
    void vConsole(const char* pszLine) const;

    qv::rtframe::SleepFn m_fnSleep;
    ModuleFactory m_fnFactory;
    std::optional<qv::rt::SharedBlock> m_oSMap, m_oIpBuf, m_oAutoQue, m_oMdiQue, m_oBMap;
    std::unique_ptr<qv::rtframe::ProcessFrame> m_pFrame;
    void* m_pCardRam = nullptr;
    bool m_bCardRam = false;
    int m_nCardFlag = 0;
    int m_nIpoPeriod = 0;
    int m_nPosPeriod = 0;
    int m_nBoardType = 0;
    std::uintptr_t m_uaMpg[IPO_Frame::kMpgs] = {};
    void* m_paMpgMap[IPO_Frame::kMpgs] = {};
    std::unique_ptr<IPO_CModule> m_pModule;
    std::unique_ptr<qv::rt::Thread> m_pThread;
    std::atomic<bool> m_bQuit{false};
    qv::rtframe::TickWait m_tTick{IPO_Frame::kSemaIpo, IPO_Frame::kSemaPlc};
    std::atomic<bool> m_bThreadEnded{false};
    std::atomic<std::uint64_t> m_nCycles{0};
    bool m_bAbandoned = false; // the thread did not end within the bound: its objects are kept
};
