/*
 * Starts the kernel manager as a child process, talks to it through a shared control block and
 * ends it. The expected order is bStopEarlier, bStart, bWaitBlocks, then the requests, and bStop
 * last. A request writes its parameters, then its request flag, and polls an answer field until it
 * is done, failed or out of looks. m_pid carries the child's state: 0 for not started, positive
 * for a child not yet reaped, -1 once it is gone. Waiting is done in steps of kMF_PollMs through
 * m_sleep, which the caller can replace.
 */
#include "MF_CKernelLink.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KM_Liveness.h"
#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rtframe/shared_blocks.h"

extern char** environ;

namespace {

constexpr const char* kLoader = "RTSSrun";
constexpr const char* kWarden = "qvWarden";
constexpr const char* kBackupFolder = "backup/";
constexpr int kStopBytes = 4;
constexpr int kTermLooks = 20;

// Another process writes these fields, so they are read with acquire order to match the release
// order of store(). The const_cast is there because atomic_ref is given a non-const type; nothing
// is written.
template <class T> T load(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_acquire);
}
template <class T> void store(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

void defaultSleep(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

} // namespace

MF_CKernelLink::MF_CKernelLink(std::string root, Sleep sleep)
    : m_root(std::move(root)), m_sleep(sleep ? std::move(sleep) : Sleep(defaultSleep)) {
    // File names are appended directly to the root, so it needs the slash. An empty root stays
    // empty and gives paths relative to the working directory.
    if (!m_root.empty() && m_root.back() != '/') m_root += '/';
}

MF_CKernelLink::~MF_CKernelLink() {
    if (m_pid > 0) bStop();
}

// Ends a kernel manager left from an earlier run; true when none runs any more. It opens the
// control block for itself and leaves m_ctrl alone, so bOpen later opens the block afresh. If the
// block cannot be opened, it still waits for the process to end.
bool MF_CKernelLink::bStopEarlier() {
    if (!KM_bKernelManagerRuns()) return true;
    if (auto ctrl = qv::rt::SharedBlock::open(qv::rtframe::kKernelControlBlock.name);
        ctrl && ctrl->size() >= sizeof(TKerMgrCtrl))
        store(ctrl->as<TKerMgrCtrl>()->bStopReq, std::uint8_t{1});
    for (int i = 0; i < kMF_WardenStopLooks && KM_bKernelManagerRuns(); ++i)
        m_sleep(kMF_PollMs);
    return !KM_bKernelManagerRuns();
}

bool MF_CKernelLink::bStart() {
    const std::string warden = m_root + kWarden;
    std::error_code ec; // a failed copy is ignored: the installed file is started as it is
    std::filesystem::copy_file(m_root + kBackupFolder + kWarden, warden,
                               std::filesystem::copy_options::overwrite_existing, ec);
    const std::string loader = m_root + kLoader;
    char* argv[] = {const_cast<char*>(loader.c_str()), const_cast<char*>(warden.c_str()), nullptr};
    // posix_spawn returns an error number rather than -1, hence the test against 0. After a
    // failure the pid's content is unspecified, so it is put back to 0.
    if (posix_spawn(&m_pid, loader.c_str(), nullptr, nullptr, argv, environ) != 0) {
        m_pid = 0;
        return false;
    }
    return true;
}

// Looks without blocking and reaps the child if it has ended. ECHILD means there is no such child
// left to wait for, so it counts as ended too. Setting -1 keeps a later kill() from hitting a
// process that has been given the same number.
bool MF_CKernelLink::bExited() {
    if (m_pid <= 0) return m_pid < 0;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno == ECHILD)) {
        m_pid = -1;
        return true;
    }
    return false;
}

// Can be called repeatedly; blocks already open are kept. The system map is opened only after the
// control block reports the basic shared memory done. A block smaller than its structure is
// dropped, since access through the structure would run past its end, and is tried again on the
// next call.
bool MF_CKernelLink::bOpen() {
    if (!m_ctrl) {
        m_ctrl = qv::rt::SharedBlock::open(qv::rtframe::kKernelControlBlock.name);
        if (m_ctrl && m_ctrl->size() < sizeof(TKerMgrCtrl)) m_ctrl.reset();
    }
    if (!m_ctrl || load(ctrl()->bBasicShm) != KM_kBasicShmDone) return false;
    if (!m_map) {
        m_map = qv::rt::SharedBlock::open(qv::rtframe::kSystemMapBlock.name);
        if (m_map && m_map->size() < sizeof(MAP_TData)) m_map.reset();
    }
    return m_map.has_value();
}

bool MF_CKernelLink::bWaitBlocks() {
    for (int i = 0; i < kMF_CtrlLooks; ++i) {
        if (bOpen()) return true;
        // A child that has ended will not create the blocks any more, so the wait stops early.
        if (bExited()) return false;
        m_sleep(kMF_PollMs);
    }
    return false;
}

// Polls the given answer field, sleeping before each look. A reported failure and running out of
// looks both give false, so the caller cannot tell them apart.
bool MF_CKernelLink::bAnswer(std::int32_t TKerMgrCtrl::*answer) {
    for (int i = 0; i < kMF_AnswerLooks; ++i) {
        m_sleep(kMF_PollMs);
        const std::int32_t a = load(ctrl()->*answer);
        if (a == KM_kAnsDone) return true;
        if (a == KM_kAnsFailed) return false;
    }
    return false;
}

bool MF_CKernelLink::bRequestBackupMap(bool onBoard, bool watchdogOn) {
    if (ctrl() == nullptr) return false;
    store(ctrl()->nWatchdogOn, watchdogOn ? 1 : 0);
    store(ctrl()->nBMapOnBoard, onBoard ? 1 : 0);
    // The request flag goes last: its release store makes the parameters above visible to a reader
    // that sees the flag with acquire order. The other requests keep the same order.
    store(ctrl()->nBMapReq, 1);
    return bAnswer(&TKerMgrCtrl::nBMapAns);
}

bool MF_CKernelLink::bRequestSercos(std::int32_t lastAxis) {
    if (ctrl() == nullptr) return false;
    store(ctrl()->nSercosLastAxis, lastAxis);
    store(ctrl()->nSercosReq, 1);
    return bAnswer(&TKerMgrCtrl::nSercosAns);
}

bool MF_CKernelLink::bRequestPlc(std::uint32_t steps) {
    if (ctrl() == nullptr) return false;
    store(ctrl()->nPLCSteps, steps);
    store(ctrl()->nPLCReq, 1);
    return bAnswer(&TKerMgrCtrl::nPLCAns);
}

// Holds the stop bytes at 1 for kMF_StopPulseLooks polling steps, then clears them. The call
// blocks for that whole time.
void MF_CKernelLink::vStopPulse() {
    MAP_TData* map = systemMap();
    if (map == nullptr) return;
    auto* bytes = reinterpret_cast<std::uint8_t*>(map) + MAP_Layout::kbStop;
    for (int i = 0; i < kStopBytes; ++i)
        MAP_Atomic::vStore(bytes[i], std::uint8_t{1});
    for (int i = 0; i < kMF_StopPulseLooks; ++i)
        m_sleep(kMF_PollMs);
    for (int i = 0; i < kStopBytes; ++i)
        MAP_Atomic::vStore(bytes[i], std::uint8_t{0});
}

// Asks through the control block first, then sends SIGTERM, then SIGKILL. False means that a
// signal was needed; a child that had already ended by itself still counts as orderly.
bool MF_CKernelLink::bStop() {
    bool orderly = true;
    if (ctrl() != nullptr && load(ctrl()->bBasicShm) == KM_kBasicShmDone) {
        store(ctrl()->bStopReq, std::uint8_t{1});
        for (int i = 0; i < kMF_WardenStopLooks && m_pid > 0 && !bExited(); ++i)
            m_sleep(kMF_PollMs);
    }
    if (m_pid > 0 && !bExited()) {
        orderly = false;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < kTermLooks && !bExited(); ++i)
            m_sleep(kMF_PollMs);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            int status = 0;
            // SIGKILL cannot be caught or ignored, so this wait may block; it also keeps the child
            // from staying a zombie.
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    m_map.reset();
    m_ctrl.reset();
    return orderly;
}

// Searches from the top down, so the first match is the highest axis. If axes 0 to 2 have a
// non-zero [1] but axis 2 also has a non-zero [3], the result is 1.
std::int32_t MF_CKernelLink::nLastSercosAxis(const MAP_TData& map) {
    for (int a = MAP_Layout::kAxes - 1; a >= 0; --a)
        if (map.dKind5[a][1] != 0.0 && map.dKind5[a][3] == 0.0) return a;
    return KM_kNoSercosAxis;
}
