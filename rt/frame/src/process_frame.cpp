/*
 * Carries one process through its course over the shared system map: report ready, poll the stop
 * byte, settle, report the end. ProcessFrame finds its bytes by the process number and its
 * peculiarities in kTraits. A normal run calls setReady, waitForStop, settleAfterStop and
 * markEnded in that order; failSetup replaces them when the set-up fails and leaves the stop byte
 * as it was.
 */
#include "qv/rtframe/process_frame.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "FL_File.h"
#include "MapAtomic.h"
#include "qv/rt/console.h"
#include "qv/rtframe/process_liveness.h"
#include "qv/rtframe/shared_blocks.h"
#include "qv/sim/sim_bus.h"

namespace qv::rtframe {

static_assert(kSystemMapBlock.bytes == MAP_Layout::kSMapBytes);
// processBytes adds the process number to both bases, so the stop bytes, ready bytes and gate must
// follow each other without gaps or overlap.
static_assert(MAP_Layout::kbReady == MAP_Layout::kbStop + kProcessCount);
static_assert(MAP_Layout::kbStartGate == MAP_Layout::kbReady + kProcessCount);
// A zero period would turn waitForStop into a busy loop.
static_assert(kStopPollPeriod.count() > 0);

namespace {

using std::chrono::milliseconds;

// Indexed by Process.
constexpr ProcessTraits kTraits[kProcessCount] = {
    {"ProgInterpRt", false, "", kReadyRunning, milliseconds{0}},
    {"ServoLoop", true, "[POS]", kReadyFailed, kStopPollPeriod},
    {"MotionIpo", true, "[IPO]", kReadyFailed, milliseconds{0}},
    {"LadderRunner", true, "", kReadyFailed, milliseconds{0}},
};

int index(Process p) {
    return static_cast<int>(p);
}

void realSleep(milliseconds d) {
    std::this_thread::sleep_for(d);
}

} // namespace

// For ServoLoop, number 1, this gives the second stop byte and the second ready byte.
ProcessBytes processBytes(Process p) {
    const auto i = static_cast<std::size_t>(index(p));
    return {MAP_Layout::kbStop + i, MAP_Layout::kbReady + i};
}

const ProcessTraits& traits(Process p) {
    return kTraits[index(p)];
}

// The map pointer is kept but not owned: the mapping must outlive the frame. An empty sleep
// function selects the real one.
ProcessFrame::ProcessFrame(Process p, std::uint8_t* systemMap, SleepFn sleep)
    : process_(p), systemMap_(systemMap), sleep_(sleep ? std::move(sleep) : SleepFn(realSleep)) {
    if (processTraits().consoleLines) qv::rt::setConsoleTag(processTraits().tag);
}

ProcessFrame::~ProcessFrame() = default;

void ProcessFrame::setReady(std::uint8_t value) {
    // The alive lock is asked for before the byte is written, so a reader of the running value
    // does not come too early for it. It is made once: markEnded may write the running value again
    // without marking the process alive anew.
    if (value == kReadyRunning && !liveness_) {
        liveness_ = std::make_unique<LivenessLocks>();
        liveness_->markAlive(process_);
    }
    MAP_Atomic::vStore(byte(processBytes(process_).ready), value);
}

std::uint8_t ProcessFrame::ready() const {
    return MAP_Atomic::ucLoad(byte(processBytes(process_).ready));
}

bool ProcessFrame::stopRequested() const {
    return MAP_Atomic::ucLoad(byte(processBytes(process_).stop)) != kStopNone;
}

std::uint64_t ProcessFrame::waitForStop() {
    // The first look comes before any sleep: a byte already set returns 1, one set during the
    // seventh sleep returns 8.
    std::uint64_t looks = 1;
    while (!stopRequested()) {
        sleep_(kStopPollPeriod);
        ++looks;
    }
    return looks;
}

void ProcessFrame::acknowledgeStop() {
    MAP_Atomic::vStore(byte(processBytes(process_).stop), kStopNone);
}

void ProcessFrame::settleAfterStop() {
    if (processTraits().stopSettle.count() > 0) sleep_(processTraits().stopSettle);
}

void ProcessFrame::markEnded() {
    if (liveness_) liveness_->markEnding(process_, kEndingWaitBound);
    setReady(processTraits().readyAtEnd);
    // Cleared last, so whoever waits for the acknowledgement finds the final ready value already
    // written.
    acknowledgeStop();
}

void ProcessFrame::failSetup(const char* line) {
    if (line != nullptr) console(line);
    setReady(kReadyFailed);
}

bool ProcessFrame::startGatePassed() {
    // Once seen open, the gate stays passed for this frame: a byte going 1, then 0 still gives
    // true.
    if (gatePassed_.load(std::memory_order_acquire)) return true;
    if (MAP_Atomic::ucLoad(byte(kStartGateByte)) == 0) return false;
    gatePassed_.store(true, std::memory_order_release);
    return true;
}

void ProcessFrame::console(const char* line) const {
    if (!processTraits().consoleLines || line == nullptr) return;
    qv::rt::consoleLine(processTraits().tag, line);
}

std::string installRoot() {
    return FL_sInstallRoot();
}

std::string processFile(std::string_view name, double machineType) {
    if (name != kInterpreterProcess) return std::string(name);
    // The type is a double of the map: its whole part counts, as the screens read it.
    const double type = std::trunc(machineType);
    // 1.9 selects the lathe file, while 3, -1 or a NaN match neither type and keep the plain name.
    if (type == kMachineTypeLathe) return std::string(kLatheInterpreterFile);
    if (type == kMachineTypePunch) return std::string(kPunchInterpreterFile);
    return std::string(name);
}

bool installSimulatedHardware(std::string* error) {
    const std::string path = qv::sim::simHardwarePath(installRoot());
    std::error_code ec;
    // No description file means no simulated hardware, which counts as success and leaves error
    // untouched.
    if (!std::filesystem::exists(path, ec)) return true;
    return qv::sim::installSimHardware(path, error);
}

std::optional<qv::rt::SharedBlock> openSystemMap() {
    std::optional<qv::rt::SharedBlock> block = qv::rt::SharedBlock::open(kSystemMapBlock.name);
    // A block shorter than the layout is refused, since offsets near its end would reach past the
    // mapping.
    if (!block || block->size() < kSystemMapBlock.bytes) return std::nullopt;
    return block;
}

} // namespace qv::rtframe
