// The frame shared by the four real-time processes beside the kernel manager.
//
// The shell starts each process, waits for its ready byte, opens the start gate when all are up, and later
// stops each process through its stop byte; the kernel manager's watchdog may write the stop bytes too. A
// process's main routine therefore always runs the same course:
//
//   open its blocks by name (never create them)    -> on failure: failSetup() (ready 255), end
//   build its objects, start its cycle thread      -> on failure: failSetup()
//   setReady(kReadyRunning)
//   waitForStop()                                  (looks at the stop byte every 100 ms)
//   stop its thread, delete its objects, final outputs
//   markEnded()                                    (ready as the process leaves it, then stop back to 0)
//   close its blocks, the system map last, and return exitCode(...)
//
// The bytes are shared with the shell and the kernel manager without locks: every byte has its fixed
// writers, each access is a single atomic byte load or store, and nothing is cached between looks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MapLayout.h"
#include "qv/rt/shared_block.h"

namespace qv::rtframe {

// The processes in the order of their stop and ready bytes.
enum class Process : std::uint8_t {
    ProgInterpRt = MAP_Layout::kProcInterp,
    ServoLoop = MAP_Layout::kProcServo,
    MotionIpo = MAP_Layout::kProcIpo,
    LadderRunner = MAP_Layout::kProcPlc,
};
inline constexpr int kProcessCount = 4;

// Byte offsets in the system map of a process's stop and ready byte.
struct ProcessBytes {
    std::size_t stop;
    std::size_t ready;
};
ProcessBytes processBytes(Process p);

// Written only by the shell: 0 while the system starts, nonzero once start-up is complete.
inline constexpr std::size_t kStartGateByte = MAP_Layout::kbStartGate;

// Ready byte values: 0 not yet ready (the shell's zero before the start).
inline constexpr std::uint8_t kReadyNone = 0;
inline constexpr std::uint8_t kReadyRunning = MAP_Layout::kReadyRunning;
inline constexpr std::uint8_t kReadyFailed = MAP_Layout::kReadyFailed; // failed, or ended
// Stop byte values: the shell and the watchdog write 1; the process acknowledges with 0.
inline constexpr std::uint8_t kStopNone = 0;
inline constexpr std::uint8_t kStopAsked = 1;

// The stop byte is looked at this often: often enough that the shell's 500 ms stop pulse for processes of
// an earlier run is seen several times, rarely enough that the waiting main routine costs nothing.
inline constexpr std::chrono::milliseconds kStopPollPeriod{100};

// Exit codes. The interpreter process ends with 1 only after a failed set-up, otherwise with the success
// result of closing the system map (nonzero, so also 1); the interpolator and the position loop always end
// with 1; the PLC executor with 1 when every block closed cleanly and 0 otherwise. The shell does not read
// them; they say how the process ended to whoever started it by hand.
inline constexpr int kExitSetupFailed = 1;
inline constexpr int kExitClosed = 1;
inline constexpr int kExitCloseFailed = 0;

// What each process does differently at the frame's fixed points.
struct ProcessTraits {
    std::string_view name;   // the program's file name
    bool consoleLines;       // false: the process prints nothing at all
    std::string_view tag;    // tag of its console lines; empty: untagged
    std::uint8_t readyAtEnd; // ready byte left behind after a stop
    // Pause between seeing the stop byte and beginning the stop sequence: the position loop keeps cycling
    // with the stop flag set for one more look, so the drives see their outputs at 0 before it stops.
    std::chrono::milliseconds stopSettle;
};
const ProcessTraits& traits(Process p);

// Sleep used between two looks; tests inject one that counts instead of sleeping.
using SleepFn = std::function<void(std::chrono::milliseconds)>;

class LivenessLocks;

class ProcessFrame {
public:
    // systemMap: the first byte of the mapped system map (MAP_TData, at least its process bytes).
    // sleep: empty means the real sleep. Sets the process's console tag.
    ProcessFrame(Process p, std::uint8_t* systemMap, SleepFn sleep = {});
    ~ProcessFrame();
    ProcessFrame(const ProcessFrame&) = delete;
    ProcessFrame& operator=(const ProcessFrame&) = delete;

    Process process() const { return process_; }
    const ProcessTraits& processTraits() const { return traits(process_); }

    // 1 ready, 255 failed. Ready also takes the process's alive lock (see process_liveness.h), which the
    // host drops with the process however it ends.
    void setReady(std::uint8_t value);
    std::uint8_t ready() const;

    // The stop byte is nonzero (read afresh at every call; safe in a cycle).
    bool stopRequested() const;
    // Looks at the stop byte, sleeping kStopPollPeriod between two looks, until it is nonzero; returns the
    // number of looks (1 when the byte was already set).
    std::uint64_t waitForStop();
    // The stop byte back to 0: the process has stopped.
    void acknowledgeStop();
    // The stop sequence's pause of this process (none but for the position loop), through the sleep.
    void settleAfterStop();
    // End of a stopped process: the orderly end of its alive lock (the kernel manager sees a stop, not a
    // death), the ready byte it leaves behind (255; the interpreter process keeps 1), then the
    // acknowledgement, so that a shell that sees the acknowledgement reads the final ready byte.
    void markEnded();
    // A set-up step failed: the console line (where the process has console lines, nullptr for none), then
    // ready = 255. The stop byte is left as it was.
    void failSetup(const char* line = nullptr);

    // The start gate, latched: true from the first call that finds the gate nonzero, whatever the shell
    // writes afterwards (its clearing at shut-down must not freeze a cycle that is being stopped anyway).
    // No allocation, no lock: callable from a tick handler.
    bool startGatePassed();

    // One console line with the process's tag, written whole; nothing for a process without console lines.
    void console(const char* line) const;

private:
    std::uint8_t& byte(std::size_t offset) const { return systemMap_[offset]; }

    Process process_;
    std::uint8_t* systemMap_;
    SleepFn sleep_;
    std::atomic<bool> gatePassed_{false};
    std::unique_ptr<LivenessLocks> liveness_;
};

// The kinds of machine the system map's machine type (S[42288], the double the tool-path screens choose
// their interpreter by) names, and the real-time interpreter process each kind runs: every kind's process
// is its family's (one family a process), installed side by side in the root. A mill (any other value)
// runs ProgInterpRt, the family the build chose (QV_RT_DIALECT, milling QM10 by default); a lathe (1) runs
// ProgInterpRtLathe (the turning family QT10, as its tool-path screens); a punch press (2) ProgInterpRtPunch
// (the punch family NCT).
inline constexpr int kSysMachineType = 42288;
inline constexpr int kMachineTypeLathe = 1, kMachineTypePunch = 2;
inline constexpr std::string_view kInterpreterProcess = "ProgInterpRt";
inline constexpr std::string_view kLatheInterpreterFile = "ProgInterpRtLathe";
inline constexpr std::string_view kPunchInterpreterFile = "ProgInterpRtPunch";
// The file of the root that runs the process named (as rtss.txt names it) on a machine of that type: the
// interpreter of the machine's kind for ProgInterpRt, the name itself for every other process.
std::string processFile(std::string_view name, double machineType);

// The installation root the process belongs to: $QV_ROOT, else where the program is installed (its folder,
// the root's parent for a tool in the root's tools/ folder; FL_sInstallRoot). Ends with '/'.
std::string installRoot();

// The simulated machine's hardware (battery RAM of the motion board, later the boards) is described by this
// file in the root. Every process installs its own view of it at its start, before it maps physical memory.
inline constexpr std::string_view kSimHardwareFile = "SimHardware.txt";
// Installs the hardware that <root>SimHardware.txt describes (or the file the setting QV_SIM_HARDWARE names,
// qv::sim::simHardwarePath); true also when there is no such file (the machine then has no hardware at
// all). False (error set) when the file exists but cannot be used.
bool installSimulatedHardware(std::string* error = nullptr);

// The system map opened by name for a process of the frame: std::nullopt when the block does not exist or is
// smaller than the map (a process must never reach past the block's end).
std::optional<qv::rt::SharedBlock> openSystemMap();

} // namespace qv::rtframe
