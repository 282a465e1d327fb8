// The PLC executor process LadderRunner: its blocks, its objects, the PLC thread and the main routine.
//
// Once per interpolation period the interpolator releases "SemaPLC" after its cycle (the position loop's
// tick exchanged the I/O image at the start of the period); the PLC thread then takes the inputs into the X
// words, runs level 1, writes the Y words out, and runs a slice of level 2 (after a finished level-2 scan the
// outputs are written once more).
//
// Stopping: the main routine sets the thread's quit flag, releases "SemaPLC" once itself (the
// interpolator that releases it is usually stopped first) and joins the thread before any object is deleted,
// so the thread never runs on freed objects.
#pragma once

#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "PLC_CExec.h"
#include "PLC_CIO.h"

#include "qv/rt/shared_block.h"
#include "qv/rt/thread.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/tick_wait.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

inline constexpr char kSemaPLCName[] = "SemaPLC";
inline constexpr int kPLCThreadPriority = 123;

class CPLCProcess {
public:
    // sleep: the 100 ms pauses (the stop look, the retries of the semaphore); empty means real sleeps.
    explicit CPLCProcess(qv::rtframe::SleepFn sleep = {});
    ~CPLCProcess();
    CPLCProcess(const CPLCProcess&) = delete;
    CPLCProcess& operator=(const CPLCProcess&) = delete;

    // The whole course of the process; its result is the exit code.
    int PLC_nMain();

    bool PLC_bOpenShm();
    bool PLC_bCreateExec();
    bool PLC_bCreateIO();
    bool PLC_bCreateThread();
    void PLC_bCloseThread();
    void PLC_vDeleteExec();
    void PLC_vDeleteIO();
    bool PLC_vCloseShm();

    // One PLC cycle as the thread runs it after each release of "SemaPLC" (tests call it directly).
    void vCycle();

    MAP_TData* pMap() const { return m_pMap; }
    MAP_TBData* pBMap() const { return m_pBMap; }
    std::uint8_t* pIoImage() const { return m_pIo; }
    CPLCExec* pExec() const { return m_pExec.get(); }
    CPLCIO* pIO() const { return m_pIO.get(); }
    std::uint64_t ulCycles() const { return m_ulCycles.load(); }

private:
    void vThreadProc();
    void vConsole(const char* line) const;
    bool bStopByte() const;

    qv::rtframe::SleepFn m_fSleep;
    std::optional<qv::rt::SharedBlock> m_hIo, m_hMap, m_hBMap, m_hLdr, m_hRun;
    void* m_pCardRam = nullptr; // backup map in the board's battery-backed RAM
    void* m_pWindow = nullptr;  // the type-2 I/O board's register window
    std::uint32_t m_ulWindowAddr = 0;
    MAP_TData* m_pMap = nullptr;
    MAP_TBData* m_pBMap = nullptr;
    std::uint8_t* m_pIo = nullptr;
    std::unique_ptr<qv::rtframe::ProcessFrame> m_pFrame;
    std::unique_ptr<CPLCExec> m_pExec;
    std::unique_ptr<CPLCIO> m_pIO;
    std::unique_ptr<PLC_CMappedBoard> m_pBoard;
    std::optional<qv::rt::Thread> m_thread;
    std::atomic<bool> m_bQuit{false};
    qv::rtframe::TickWait m_tTick{kSemaPLCName};
    std::atomic<std::uint64_t> m_ulCycles{0};
    // Scan state of the thread
    bool m_bScanBegins = true;
    std::int64_t m_llScanStart = 0;
    std::int32_t m_lAlive = 0;
};
