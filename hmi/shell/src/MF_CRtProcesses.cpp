/*
 * Launches up to four real-time processes through a loader program, waits for each to report
 * itself ready, and stops them again. vReadRtssList has to fill the names before aStartAll, which
 * calls cStart and eWaitReady for one process at a time. Shell and processes talk through two
 * bytes per process in the shared map, one asking for a stop and one reporting the state, while
 * m_pid tracks the children. The destructor stops whatever still runs.
 */
#include "MF_CRtProcesses.h"

#include "FL_Text.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rtframe/process_frame.h"

extern char** environ;

namespace {

constexpr const char* kLoader = "RTSSrun";
constexpr const char* kTags[kMF_RtProcs] = {"IPR", "IPO", "PLC", "POS"};
// The map's stop/ready byte of each process in rtss.txt's order.
constexpr int kByteIndex[kMF_RtProcs] = {MAP_Layout::kProcInterp, MAP_Layout::kProcIpo, MAP_Layout::kProcPlc,
                                         MAP_Layout::kProcServo};
constexpr MF_ERtProc kStartOrder[] = {kMF_Ipr, kMF_Ipo, kMF_Plc, kMF_Pos};
// The order differs from the start: POS goes right after IPR, before IPO and PLC.
constexpr MF_ERtProc kStopOrder[] = {kMF_Ipr, kMF_Pos, kMF_Ipo, kMF_Plc};

// Boot-line colours (0x00BBGGRR).
constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00;

void defaultSleep(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

} // namespace

MF_CRtProcesses::MF_CRtProcesses(MAP_TData* map, std::string root, Sleep sleep)
    : m_map(map), m_root(std::move(root)), m_sleep(sleep ? std::move(sleep) : Sleep(defaultSleep)) {
    // An empty root stays empty, which makes the paths relative to the working directory.
    if (!m_root.empty() && m_root.back() != '/') m_root += '/';
}

MF_CRtProcesses::~MF_CRtProcesses() {
    vStopAll();
}

void MF_CRtProcesses::vReadRtssList(const std::string& path) {
    m_names = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return;
    char line[kMF_RtssLineChars + 2];
    for (int i = 0; i < kMF_RtProcs && std::fgets(line, sizeof line, f) != nullptr; ++i) {
        std::string text(line);
        // A line longer than the limit: the rest of it is skipped, not read as the next name, and the
        // line names no process.
        if (!text.empty() && text.back() != '\n' && !std::feof(f)) {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
            std::fprintf(stderr,
                         "QVStation: line %d of %s is longer than %d characters; it names no process\n",
                         i + 1, path.c_str(), kMF_RtssLineChars);
            continue;
        }
        if (text.find('#') != std::string::npos) continue;
        // The last semicolon ends the name; text behind it is ignored, and a line without one
        // names nothing.
        const auto semi = text.rfind(';');
        if (semi == std::string::npos) continue;
        m_names[i] = text.substr(0, semi);
    }
    std::fclose(f);
}

const char* MF_CRtProcesses::pszRefusal(const std::string& name) {
    if (name.empty()) return "it is empty";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "it names a folder";
    if (name.find("..") != std::string::npos) return "it holds \"..\"";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "it holds a control character";
    return nullptr;
}

bool MF_CRtProcesses::bNameAllowed(const std::string& name) {
    return pszRefusal(name) == nullptr;
}

std::uint8_t* MF_CRtProcesses::byte(std::size_t offset) const {
    return reinterpret_cast<std::uint8_t*>(m_map) + offset;
}
std::size_t MF_CRtProcesses::stopByte(MF_ERtProc p) const {
    return MAP_Layout::kbStop + static_cast<std::size_t>(kByteIndex[p]);
}
std::size_t MF_CRtProcesses::readyByte(MF_ERtProc p) const {
    return MAP_Layout::kbReady + static_cast<std::size_t>(kByteIndex[p]);
}

// Gives 1 once the loader is spawned, else 0. An empty name is no failure; a refused name or a
// failed spawn also sets m_bStartFailed.
int MF_CRtProcesses::cStart(MF_ERtProc p) {
    const std::string& name = m_names[p];
    if (name.empty()) return 0;
    if (const char* why = pszRefusal(name)) {
        // The name is shown with its control characters as escapes, so that the line stays one line.
        std::fprintf(stderr, "QVStation: the real-time process name \"%s\" is refused: %s\n",
                     FL_sShownText(name).c_str(), why);
        m_bStartFailed = true;
        return 0;
    }
    // Both bytes are cleared before the spawn: a stop request left from an earlier run would reach
    // the new process, and an old ready value would satisfy eWaitReady at once.
    MAP_Atomic::vStore(*byte(stopByte(p)), std::uint8_t{0});
    MAP_Atomic::vStore(*byte(readyByte(p)), std::uint8_t{0});
    const std::string loader = m_root + kLoader;
    // The interpreter of the machine's kind (a lathe's, a punch press's) in place of the mill's.
    const std::string file =
        m_root + qv::rtframe::processFile(
                     name, MAP_Atomic::dLoad(MAP_Layout::rdSys(*m_map, qv::rtframe::kSysMachineType)));
    char* argv[] = {const_cast<char*>(loader.c_str()), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, loader.c_str(), nullptr, nullptr, argv, environ) != 0) {
        m_bStartFailed = true;
        return 0;
    }
    m_pid[p] = pid;
    return 1;
}

bool MF_CRtProcesses::bExited(MF_ERtProc p) {
    // waitpid would take 0 or -1 as any child of the group or of the shell, so such values must
    // not reach it.
    if (m_pid[p] <= 0) return true;
    int status = 0;
    const pid_t r = waitpid(m_pid[p], &status, WNOHANG);
    if (r == m_pid[p] || (r < 0 && errno == ECHILD)) {
        m_pid[p] = -1; // reaped; -1 remembers that it was started
        return true;
    }
    return false;
}

// Counts looksLeft down in the caller's variable. With 3 looks left the ready byte is read up to
// four times, with three sleeps between. A process that runs out of looks is reported as failed
// but not stopped here.
MF_EReady MF_CRtProcesses::eWaitReady(MF_ERtProc p, int& looksLeft) {
    for (;;) {
        const std::uint8_t ready = MAP_Atomic::ucLoad(*byte(readyByte(p)));
        if (ready == MAP_Layout::kReadyRunning) return MF_EReady::Success;
        if (ready == MAP_Layout::kReadyFailed) return MF_EReady::Fail;
        if (bExited(p) || looksLeft <= 0) return MF_EReady::Fail;
        --looksLeft;
        m_sleep(kMF_LookMs);
    }
}

std::array<MF_EReady, kMF_RtProcs> MF_CRtProcesses::aStartAll() {
    std::array<MF_EReady, kMF_RtProcs> out{};
    int othersLeft = kMF_OtherReadyLooks;
    for (MF_ERtProc p : kStartOrder) {
        if (cStart(p) == 0) {
            out[p] = MF_EReady::None;
            continue;
        }
        // IPR has a budget of its own. The others share othersLeft, so looks spent on IPO are
        // missing for PLC and POS, which still get at least one look each.
        int iprLeft = kMF_IprReadyLooks;
        out[p] = eWaitReady(p, p == kMF_Ipr ? iprLeft : othersLeft);
    }
    return out;
}

// Escalates from the stop byte to SIGTERM and then SIGKILL, with a bounded wait after each of the
// first two.
void MF_CRtProcesses::vStop(MF_ERtProc p) {
    if (m_pid[p] <= 0) return;
    if (bExited(p)) return;
    // Asked first, so that the process leaves its blocks and devices in order.
    MAP_Atomic::vStore(*byte(stopByte(p)), std::uint8_t{1});
    for (int i = 0; i < kMF_StopLooks && !bExited(p); ++i)
        m_sleep(kMF_LookMs);
    if (bExited(p)) return;
    kill(m_pid[p], SIGTERM);
    for (int i = 0; i < kMF_TermLooks && !bExited(p); ++i)
        m_sleep(kMF_LookMs);
    if (bExited(p)) return;
    kill(m_pid[p], SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught, so the wait may block here; it also reaps the child.
    waitpid(m_pid[p], &status, 0);
    m_pid[p] = -1;
}

void MF_CRtProcesses::vStopAll() {
    for (MF_ERtProc p : kStopOrder)
        vStop(p);
}

std::string MF_CRtProcesses::sBootText(MF_ERtProc p, MF_EReady r) {
    const char* word = r == MF_EReady::Success ? "Success" : r == MF_EReady::Fail ? "Fail" : "None";
    return std::string(word) + " " + kTags[p];
}

std::uint32_t MF_CRtProcesses::ulBootColour(MF_EReady r) {
    return r == MF_EReady::Success ? kWhite : r == MF_EReady::Fail ? kRed : kGreen;
}
