// The simulated SERCOS master card: a SERCOS controller behind a 524288-byte memory window and an
// 8254-compatible interval timer behind a 327680-byte window, with a ring of up to four modules.
//
// The windows are plain memory: the card cannot see the driver's writes as they happen. It takes them at
// its next step() (one communication cycle, or one pass of the driver's start-up loop in a test) and then
// puts its own registers back. So a driver that writes a request reads the answer only after a step:
//   - R+2: a 2 requests a reset; the card answers 1 (done) and waits for the driver to clear bit 0.
//   - R+5 (ring error), R+8 (events) and R+11 (bit 1 ready for a configuration step, bit 0 telegram miss)
//     show the card's state at every step; writes to them are taken as acknowledgements.
//   - R+10: the ready bits of the service containers; a container whose control bit 7 the driver cleared
//     is served at the next step (bit 7 and the ready bit set again); 0xFFFF clears every ready bit.
//   - R+20: the phase the driver requested is the phase the ring runs in.
// Until the telegrams are laid out (configuration block word 0 back at 11 after the layout), the single scan
// telegram addresses the module at configuration byte 22 through the container in bits 3-5 of byte 33;
// afterwards container k belongs to module k in scan (address) order, and in phase 4 every module follows
// its MDT data and answers in its AT block.
//
// The card also carries the three hand-wheel counters, in a window of their own 0x80000 bytes above the timer
// window (the card base): wheel n at byte 4n, 24 bits low byte first, four counts a pulse, as the
// interpolator maps and reads them. A card whose windows are kept in files (useFiles) keeps that window in a
// file, so every process of the machine sees the counters, and beside it a file of three 32-bit pulse counts
// (wheel n at byte 4n, low byte first) that another process writes to turn the wheels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qv/sim/battery_ram.h"
#include "qv/sim/motion_boards.h"

namespace qv::sim {

class SercosCard {
public:
    static constexpr std::size_t kControllerBytes = 524288;
    static constexpr std::size_t kTimerBytes = 327680;
    static constexpr std::size_t kRegisters = 0x40000; // R+0 in the controller window
    static constexpr std::size_t kTimerGate = 0x40000; // in the timer window: 1 runs, 0 stops
    static constexpr std::size_t kTimerCounter0 = 0, kTimerControl = 3;
    static constexpr std::size_t kWheelOffset = 0x80000; // the wheel window, from the timer window
    // The interpolator maps 0x50000 bytes at each counter (wheel window + 4n) and latches at + 0x40008.
    static constexpr std::size_t kWheelBytes = 0x50010;
    static constexpr int kWheels = 3;
    static constexpr int kMaxModules = 4;
    static constexpr int kIncAxes = 8; // axes of an incremental interface module

    // Module kinds as the machine data codes them.
    static constexpr int kKindUniversal = 10;
    static constexpr int kKindIncremental = 5;

    // Procedure command status values the modules answer (operation data of a command IDN).
    static constexpr std::uint16_t kProcCleared = 0;
    static constexpr std::uint16_t kProcDone = 3;    // set, enabled, finished
    static constexpr std::uint16_t kProcFailed = 11; // set, enabled, error bit 3

    struct Module {
        int address = 1;
        int kind = kKindIncremental;
        // Universal module: channel counts it reports (IDN 40000, 40001: pairs; 40002: inputs).
        int servoPairs = 0, steppingPairs = 0, inputs = 0;
        std::map<std::uint16_t, std::vector<std::uint16_t>> idn; // IDN store (data words as sent)
        SimAxis axis[kIncAxes];
        // Standing contacts, closed = 1 (the AT shows them inverted); the axes' limit switches and dogs
        // (their input bits 0-63 of these bytes) change them as the axes move.
        std::uint8_t inputBytes[8] = {};
        std::uint8_t outputBytes[8] = {};
        // Fault injection.
        bool atError = false;        // AT status bit 5
        bool neverReady = false;     // its containers are never served once the scan has passed
        bool holdErrorBit3 = false;  // IDN 127 answers with error bit 3 set, also after a cancel
        bool failCommand128 = false; // IDN 128 ends with error bit 3
        // What the module saw.
        int resets128 = 0;
        std::uint16_t lastControl = 0; // the control word of its last MDT
        std::uint16_t counterClearSum = 0;
    };

    SercosCard();
    std::uint8_t* controller() { return controller_.data(); }
    std::uint8_t* timer() { return timer_.data(); }
    std::uint8_t* wheels() { return wheelWindow_; }
    // Keeps the wheel window in <prefix>.wheels and the pulse counts turned from outside in <prefix>.wheel
    // (made on first use). False (error set) when a file cannot be made.
    bool useFiles(const std::string& prefix, std::string* error = nullptr);
    std::string wheelFile() const { return prefix_.empty() ? std::string() : prefix_ + ".wheel"; }
    std::string wheelWindowFile() const { return prefix_.empty() ? std::string() : prefix_ + ".wheels"; }
    // Pulses turned by a test, per wheel (added to the file's counts).
    std::int32_t handWheel[kWheels] = {};
    // The contacts module m shows (its standing contacts changed by its axes' switches), closed = 1.
    std::uint64_t moduleContacts(const Module& m) const;

    // One step of dt seconds (a communication cycle).
    void step(double dt);

    std::vector<Module> modules; // the ring, in any order (the scan finds them by address)
    // Card faults.
    bool ringBreak = false;    // R+5 0x30
    bool receiveError = false; // R+8 0x0280
    bool telegramMiss = false; // R+11 bit 0
    bool neverGrant = false;   // R+11 bit 1 never set
    bool timingBit = false;    // R+3 bit 3: the timing strap the driver reads for the MDT end time

    // What the card saw.
    int resets() const { return resets_; }
    int phase() const;
    bool gateOn() const;
    std::uint8_t timerControl() const; // the last control word written

    // Register access (bytes and little-endian words of the controller window, one access each).
    std::uint8_t r8(std::size_t off) const;
    void w8(std::size_t off, std::uint8_t v);
    std::uint16_t r16(std::size_t off) const;
    void w16(std::size_t off, std::uint16_t v);

private:
    Module* moduleAt(int address);
    Module* moduleOfContainer(int c);
    void serveContainer(int c, Module& m);
    void exchange(double dt);
    bool layoutDone() const;

    void putWheels();

    std::vector<std::uint8_t> controller_;
    std::vector<std::uint8_t> timer_;
    std::vector<std::uint8_t> wheelMemory_;
    BatteryRam wheelWindowFile_, wheelCountFile_;
    std::uint8_t* wheelWindow_ = nullptr;
    std::string prefix_;
    int resets_ = 0;
    std::uint16_t readyMask_ = 0;
    std::map<const Module*, std::uint16_t> currentIdn_;
    std::vector<int> order_; // module indexes in address order
};

} // namespace qv::sim
