// A stand-in for the operator shell's side of the real-time start-up, for tests: it drives the kernel
// manager through "KERMGRCTRL" and the real-time processes through their bytes in the system map, as the
// shell does, one call per step, so that a test decides when each step happens.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "KM_TKerMgrCtrl.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/process_frame.h"

namespace qvtest {

class ShellStandIn {
public:
    // What the shell sends in its start-up.
    struct StartUp {
        bool bmapOnBoard = false;
        bool watchdogOn = false;
        std::int32_t lastSercosAxis = -1;
        std::uint32_t plcSteps = 10;
    };
    // How long the stop pulse for processes of an earlier run holds the stop bytes at 1.
    static constexpr std::chrono::milliseconds kStopPulse{500};

    // Opens "KERMGRCTRL" (and "SMAP" where it exists); false when the control block does not exist.
    bool open();
    bool opened() const { return m_Ctrl.has_value(); }
    // Opens "SMAP" again (after the kernel manager made it); false when missing.
    bool openSystemMap();
    TKerMgrCtrl& ctrl() const { return *m_Ctrl->as<TKerMgrCtrl>(); }
    std::uint8_t* systemMap() const { return m_Map ? m_Map->as<std::uint8_t>() : nullptr; }

    // The shell's start-up towards a kernel manager that runs: opens the blocks, sends the three requests,
    // each after the previous answer, and right after the SERCOS answer writes 1 into all four stop bytes
    // for kStopPulse and then 0 (which stops processes of an earlier run). False when a block is missing,
    // an answer does not come (waitUntil's looks) or is not KM_kAnsDone.
    bool startUp(const StartUp& s);
    bool startUp() { return startUp(StartUp{}); }

    // The three requests, with the fields the shell writes before each.
    void requestBackupMap(bool onBoard, bool watchdogOn);
    void requestSercos(std::int32_t lastAxis);
    void requestPlc(std::uint32_t steps);
    // The answers as they stand (0 while unanswered).
    std::int32_t bmapAnswer() const;
    std::int32_t sercosAnswer() const;
    std::int32_t plcAnswer() const;
    std::uint8_t basicShm() const;

    void setHeartbeat(std::int16_t value);
    void beat(); // one 16-bit increment, wrapping
    std::int16_t heartbeat() const;
    void setWatchdog(bool on);
    void requestStop();

    // The process bytes of the system map.
    void prepareStart(qv::rtframe::Process p); // stop and ready to 0, as before each start
    void askStop(qv::rtframe::Process p);
    void setStopBytes(std::uint8_t value); // all four, as the shell's stop pulse does
    std::uint8_t stopByte(qv::rtframe::Process p) const;
    std::uint8_t readyByte(qv::rtframe::Process p) const;
    void setStartGate(std::uint8_t value);

private:
    std::optional<qv::rt::SharedBlock> m_Ctrl;
    std::optional<qv::rt::SharedBlock> m_Map;
};

// Looks at cond up to `looks` times, sleeping `step` between two looks; true as soon as it holds. For
// waits on another process, where the test cannot count the other side's looks.
bool waitUntil(const std::function<bool()>& cond, int looks = 6000,
               std::chrono::milliseconds step = std::chrono::milliseconds(5));

} // namespace qvtest
