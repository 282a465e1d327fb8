// The position process's frame: its set-up, its run and its stop sequence.
//
// Opens the shared blocks, reads the motion parameters, builds the position module, creates the three tick
// semaphores, starts the position thread, attaches the tick, reports ready, waits for its stop byte and
// tears everything down again. Every failure is one console line ending in "[POS]" and ends the process;
// after any failure the process has closed what it opened and the shell sees ready 255.
//
// Without a motion board (motion board present = 0) the software timer is the tick and the module simulates
// its drives. With one, the frame builds the board's driver (the analog, port-I/O and Lite boards, or the
// SERCOS master card of board types 0 and 10), installs it and ticks on the board's interrupt; a board that
// cannot be installed fails with the board type's message.
#pragma once

#include "IPO_TIpBuf.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "POS_CBoard.h"
#include "POS_CServo.h"
#include "POS_CTick.h"
#include "POS_THwIO.h"
#include "qv/rt/periodic_timer.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"
#include "qv/rt/thread.h"
#include "qv/rtframe/process_frame.h"

#include <atomic>
#include <memory>
#include <optional>

namespace POS_Frame {
inline constexpr char kOpenShmFailed[] = "Open Shared Memory Failed [POS]\n";
inline constexpr char kMotionParamError[] = "Motion Parameter Error [POS]\n";
inline constexpr char kOpenSercosFailed[] = "Open Shared Memory(2) Failed [POS]\n";
inline constexpr char kCreateModuleFailed[] = "Create Module Failed [POS]\n";
inline constexpr char kSemaFailed[] = "Semaphore Install Failed [POS]\n";
inline constexpr char kThreadFailed[] = "Thread Install Failed [POS]\n";
inline constexpr char kTimerFailed[] = "S/W Timer Interrut Install Failed [POS]\n";
inline constexpr char kTimerArmFailed[] = "S/W Timer Interrupt Error [POS]\n";
inline constexpr char kSercosInstallFailed[] = "Sercos Install Failed (Error Code:%x)[POS]\n";
inline constexpr char kAnalogInstallFailed[] = "Analog Interface Install Failed [POS]\n";
inline constexpr char kHwInstallFailed[] = "H/W Install Failed [POS]\n";
inline constexpr char kAttachFailed[] = "Attach Timer Interrupt Vector Error [POS]\n";
inline constexpr char kIoAttachFailed[] = "Attach I/O Interrupt Vector Error [POS]\n";
// The port-I/O boards' probe (I/O) interrupt: IRQ 11 of the ISA bus.
inline constexpr int kIoIrq = 11;

inline constexpr int kTickPriority = 127;
inline constexpr int kThreadPriority = 125;

// Board types (PP 1410).
inline constexpr int kBoardSercosPci = 0;
inline constexpr int kBoardAnalog = 1;
inline constexpr int kBoardPortIo = 2;
inline constexpr int kBoardLite = 3;
inline constexpr int kBoardSercosIsa = 10;

// NC-to-PLC word 840 bit 4: motion parameter error; word 841: bit 14 SERCOS install, bit 10 other boards.
inline constexpr int kWordStatus = 840;
inline constexpr int kBitParamError = 4;
inline constexpr int kWordInstall = 841;
inline constexpr int kBitSercosInstall = 14;
inline constexpr int kBitBoardInstall = 10;
} // namespace POS_Frame

class POS_CFrame {
public:
    // sleep: the 100 ms looks at the stop byte and the thread's look for SemaPOS; empty means real sleeps.
    explicit POS_CFrame(qv::rtframe::SleepFn sleep = {});
    ~POS_CFrame();
    POS_CFrame(const POS_CFrame&) = delete;
    POS_CFrame& operator=(const POS_CFrame&) = delete;

    // The process's main routine; always returns the exit code 1.
    int POS_nMain();

    bool POS_bOpenShm();
    bool POS_bReadMotionParam();
    bool POS_bOpenSercosShm();
    bool POS_bCreateModule();
    void POS_vDeleteModule();
    bool POS_bCreateSema();
    bool POS_bCloseSema();
    bool POS_bCreateThread();
    bool POS_bCloseThread();
    bool POS_bConfigBoard();
    bool POS_bInstallBoard();
    bool POS_bStartSWTimer();
    // The probe interrupt and handshake of the port-I/O boards (board type 2, with or without the I/O-board
    // flag); every other configuration succeeds without attaching.
    bool POS_bAttachIOInterrupt();
    void POS_vDetachIOInterrupt();
    bool POS_bStopSWTimer();
    bool POS_bCloseShm();
    int POS_nStop(int nPhaseDown);

    // The position thread's body.
    int POS_nThreadProc();

    MAP_TData* pSMap() const;
    POS_CServo* pModule() const { return m_pModule.get(); }
    POS_CTick* pTick() const { return m_pTick.get(); }
    const POS_TTickCfg& rTickCfg() const { return m_tTick; }

private:
    void vSetF(int word, int bit);
    void vConsole(const char* pszLine) const;

    qv::rtframe::SleepFn m_fnSleep;
    std::optional<qv::rtframe::ProcessFrame> m_oFrame;
    std::optional<qv::rt::SharedBlock> m_oSMap, m_oIpBuf, m_oBMap, m_oMapIo, m_oSercos;
    MAP_TBData* m_pBMap = nullptr;
    bool m_bBatteryRam = false;
    std::unique_ptr<POS_THwIO> m_pHw;
    POS_TTickCfg m_tTick;
    int m_nBoardType = 0;
    int m_naInUse[POS_Servo::kAxes] = {};
    int m_naSlot[POS_Servo::kAxes] = {};
    int m_naKind[POS_Servo::kAxes] = {};
    bool m_bSercos = false;
    bool m_bIoBoard = false;
    int m_nPortIoParam = 0;
    std::unique_ptr<POS_CServo> m_pModule;
    std::unique_ptr<POS_CTick> m_pTick;
    std::optional<qv::rt::Semaphore> m_oPos, m_oIpo, m_oPlc;
    std::optional<qv::rt::Thread> m_oThread;
    std::atomic<bool> m_bThreadRun{false};
    std::optional<qv::rt::PeriodicTimer> m_oTimer;
    // The driver of the analog, port-I/O or Lite board, and the board interrupt that is its tick.
    std::unique_ptr<POS_CBoard> m_pBoard;
    int m_nIrq = -1;
    bool m_bIrqAttached = false;
    bool m_bIoIrqAttached = false;
};
