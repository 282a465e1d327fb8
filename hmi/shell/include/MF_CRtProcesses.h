// The four real-time processes the shell starts and stops: the interpreter process, the interpolator, the
// PLC executor and the position loop, named by rtss.txt and started through the loader RTSSrun.
//
// Each process is started with an argument vector (RTSSrun, root + name), never through a shell, and a
// name that could leave the root (a path separator or "..") is refused. The waits for a ready byte end
// on the byte, on the process's exit or after a bound, so a process that dies or hangs before it is ready
// cannot hold the boot. At shut-down every started process that still runs is asked to stop through its
// stop byte and, when it does not end within the bound, terminated; every one is reaped, so none outlives
// the shell. Waits are counted in looks of one injectable sleep.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <sys/types.h>

struct MAP_TData;

// The processes in rtss.txt's order (not the order of their stop and ready bytes).
enum MF_ERtProc : int { kMF_Ipr = 0, kMF_Ipo = 1, kMF_Plc = 2, kMF_Pos = 3, kMF_RtProcs = 4 };

// How a process's start ended, as its boot line says.
enum class MF_EReady { None, Success, Fail };

inline constexpr int kMF_RtssLineChars = 200;
inline constexpr int kMF_LookMs = 100;          // one look at a ready or stop byte
inline constexpr int kMF_IprReadyLooks = 600;   // the interpreter's own bound (60 s): it loads the most
inline constexpr int kMF_OtherReadyLooks = 300; // one budget for the other three together
inline constexpr int kMF_StopLooks = 10;        // about 1 s for a process to acknowledge its stop
inline constexpr int kMF_TermLooks = 10;        // then about 1 s to end after being terminated

class MF_CRtProcesses {
public:
    using Sleep = std::function<void(int ms)>;
    MF_CRtProcesses(MAP_TData* map, std::string root, Sleep sleep = {});
    ~MF_CRtProcesses(); // stops whatever is still running

    // Reads rtss.txt: four lines, the name the text before the last ';', none on a line with '#' or
    // without ';'. A missing file names no process.
    void vReadRtssList(const std::string& path);
    void vClearNames() { m_names = {}; }
    const std::string& name(MF_ERtProc p) const { return m_names[p]; }
    void vSetName(MF_ERtProc p, std::string n) { m_names[p] = std::move(n); }

    // Starts one process (stop and ready bytes cleared first). 1 when started; 0 for an empty name, a
    // refused name or when the process cannot be created (refused and failed starts set startFailed()).
    int cStart(MF_ERtProc p);
    // Starts all four in the order interpreter, interpolator, PLC executor, position loop, waiting for each
    // one's ready byte; the result of each for its boot line.
    std::array<MF_EReady, kMF_RtProcs> aStartAll();
    // Stops the started processes in the order interpreter, position loop, interpolator, PLC executor.
    void vStopAll();

    bool startFailed() const { return m_bStartFailed; }
    pid_t pid(MF_ERtProc p) const { return m_pid[p]; }
    static bool bNameAllowed(const std::string& name);
    // Why a process name is refused (a folder, "..", a control character, empty), or nullptr.
    static const char* pszRefusal(const std::string& name);
    // The boot line's text and colour (0x00BBGGRR) of a process's result.
    static std::string sBootText(MF_ERtProc p, MF_EReady r);
    static std::uint32_t ulBootColour(MF_EReady r);

private:
    std::uint8_t* byte(std::size_t offset) const;
    std::size_t stopByte(MF_ERtProc p) const;
    std::size_t readyByte(MF_ERtProc p) const;
    bool bExited(MF_ERtProc p);
    MF_EReady eWaitReady(MF_ERtProc p, int& looksLeft);
    void vStop(MF_ERtProc p);

    MAP_TData* m_map;
    std::string m_root;
    Sleep m_sleep;
    std::array<std::string, kMF_RtProcs> m_names;
    std::array<pid_t, kMF_RtProcs> m_pid{0, 0, 0, 0};
    bool m_bStartFailed = false;
};
