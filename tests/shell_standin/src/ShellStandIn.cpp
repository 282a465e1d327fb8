/*
 * Plays the shell's side of a start handshake over two shared memory blocks. Requests, answers and
 * the heartbeat go through fields of the control block, while the per-process stop and ready bytes
 * and the start gate are bytes of the system map. startUp runs the whole order, sending each
 * request after the answer to the one before, with waitUntil as its polling loop. The accessors
 * use the mapped blocks without a check of their own, so open has to succeed before they are
 * called.
 */
#include "ShellStandIn.h"

#include <atomic>
#include <thread>

#include "MapAtomic.h"
#include "qv/rtframe/shared_blocks.h"

using namespace qv::rtframe;

namespace qvtest {

namespace {

// The const_cast is there because atomic_ref takes a non-const object; nothing is written. The
// field must be suitably aligned for atomic_ref<T>.
template <class T> T load(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_acquire);
}
// Release order: whoever acquires this value also sees the fields stored before it.
template <class T> void store(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

} // namespace

bool ShellStandIn::open() {
    m_Ctrl = qv::rt::SharedBlock::open(kKernelControlBlock.name);
    // A block shorter than the expected layout is dropped, so that no accessor reads past its end.
    if (m_Ctrl && m_Ctrl->size() < kKernelControlBlock.bytes) m_Ctrl.reset();
    openSystemMap();
    return opened();
}

bool ShellStandIn::openSystemMap() {
    // The qualified name picks the free function; unqualified, the method would call itself.
    m_Map = qv::rtframe::openSystemMap();
    return m_Map.has_value();
}

bool ShellStandIn::startUp(const StartUp& s) {
    // Each look opens the blocks again, and && keeps basicShm from reading a control block that is
    // not mapped.
    if (!waitUntil([&] { return open() && basicShm() != 0 && systemMap() != nullptr; })) return false;
    requestBackupMap(s.bmapOnBoard, s.watchdogOn);
    // Any nonzero answer ends the wait, so an answer other than done fails at once instead of
    // using up the looks.
    if (!waitUntil([&] { return bmapAnswer() != 0; }) || bmapAnswer() != KM_kAnsDone) return false;
    requestSercos(s.lastSercosAxis);
    if (!waitUntil([&] { return sercosAnswer() != 0; }) || sercosAnswer() != KM_kAnsDone) return false;
    setStopBytes(kStopAsked);
    std::this_thread::sleep_for(kStopPulse);
    setStopBytes(kStopNone);
    requestPlc(s.plcSteps);
    return waitUntil([&] { return plcAnswer() != 0; }) && plcAnswer() == KM_kAnsDone;
}

void ShellStandIn::requestBackupMap(bool onBoard, bool watchdogOn) {
    // The parameters go first and the request flag last, so that a reader who sees the flag finds
    // them set.
    store(ctrl().nWatchdogOn, watchdogOn ? 1 : 0);
    store(ctrl().nBMapOnBoard, onBoard ? 1 : 0);
    store(ctrl().nBMapReq, 1);
}

void ShellStandIn::requestSercos(std::int32_t lastAxis) {
    store(ctrl().nSercosLastAxis, lastAxis);
    store(ctrl().nSercosReq, 1);
}

void ShellStandIn::requestPlc(std::uint32_t steps) {
    store(ctrl().nPLCSteps, steps);
    store(ctrl().nPLCReq, 1);
}

std::int32_t ShellStandIn::bmapAnswer() const {
    return load(ctrl().nBMapAns);
}
std::int32_t ShellStandIn::sercosAnswer() const {
    return load(ctrl().nSercosAns);
}
std::int32_t ShellStandIn::plcAnswer() const {
    return load(ctrl().nPLCAns);
}
std::uint8_t ShellStandIn::basicShm() const {
    return load(ctrl().bBasicShm);
}

void ShellStandIn::setHeartbeat(std::int16_t value) {
    store(ctrl().sHeartbeat, value);
}

void ShellStandIn::beat() {
    // The shell's 16-bit increment: 32767 wraps to -32768.
    const auto next = static_cast<std::uint16_t>(static_cast<std::uint16_t>(heartbeat()) + 1u);
    setHeartbeat(static_cast<std::int16_t>(next));
}

std::int16_t ShellStandIn::heartbeat() const {
    return load(ctrl().sHeartbeat);
}

void ShellStandIn::setWatchdog(bool on) {
    store(ctrl().nWatchdogOn, on ? 1 : 0);
}

void ShellStandIn::requestStop() {
    store(ctrl().bStopReq, std::uint8_t{1});
}

void ShellStandIn::prepareStart(Process p) {
    MAP_Atomic::vStore(systemMap()[processBytes(p).stop], kStopNone);
    MAP_Atomic::vStore(systemMap()[processBytes(p).ready], kReadyNone);
}

void ShellStandIn::askStop(Process p) {
    MAP_Atomic::vStore(systemMap()[processBytes(p).stop], kStopAsked);
}

void ShellStandIn::setStopBytes(std::uint8_t value) {
    for (int i = 0; i < kProcessCount; ++i)
        MAP_Atomic::vStore(systemMap()[processBytes(static_cast<Process>(i)).stop], value);
}

std::uint8_t ShellStandIn::stopByte(Process p) const {
    return MAP_Atomic::ucLoad(systemMap()[processBytes(p).stop]);
}

std::uint8_t ShellStandIn::readyByte(Process p) const {
    return MAP_Atomic::ucLoad(systemMap()[processBytes(p).ready]);
}

void ShellStandIn::setStartGate(std::uint8_t value) {
    MAP_Atomic::vStore(systemMap()[kStartGateByte], value);
}

// Tests the condition up to looks + 1 times: with looks 3 and step 10 ms, at about 0, 10, 20 and
// 30 ms. With looks 0 it tests once without sleeping.
bool waitUntil(const std::function<bool()>& cond, int looks, std::chrono::milliseconds step) {
    for (int i = 0; i < looks; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(step);
    }
    return cond();
}

} // namespace qvtest
