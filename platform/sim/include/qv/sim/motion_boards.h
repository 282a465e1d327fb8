// The simulated motion boards: the analog interface board and the Lite board (registers in memory windows
// at physical addresses) and the port-I/O servo and I/O boards (registers at I/O ports), each with drives
// and axes that follow the DAC commands.
//
// An axis follows its command with a first-order lag behind the commanded speed, limited in speed and
// acceleration; its encoder counts on a 24-bit counter, its reference mark comes once a revolution and its
// limit switches open at the ends of the travel. Time advances only through step(), called once a tick
// (by the bus's tick source, or by a test), so tests count cycles, never seconds.
//
// Memory windows cannot see the driver's writes as they happen: the board takes them at its next step
// (a 0 in a counter's control register clears that counter; the bits in the marker acknowledge register
// clear those markers) and then puts its read registers back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qv/sim/battery_ram.h"

namespace qv::sim {

struct AxisDynamics {
    double lagMs = 10.0;               // time constant of the speed loop
    double maxSpeed = 200000.0;        // counts/s at full DAC (32767)
    double maxAccel = 2000000.0;       // counts/s^2
    std::int32_t countsPerRev = 10000; // a reference mark once a revolution
    double negLimit = -1e12;           // counts; beyond them the limit switch opens
    double posLimit = 1e12;
    // Input bits (of the board's inputs; port-I/O: of every I/O board's in turn, 32 each) where the limit
    // switches show: beyond the limit the contact changes from its standing state (the board's contacts),
    // so a normally open switch closes and a normally closed one opens. -1: not wired.
    int negLimitInput = -1;
    int posLimitInput = -1;
    // The reference dog: a normally open contact on input bit dogInput (-1: none), closed while the axis
    // lies within dogFrom..dogTo counts.
    double dogFrom = 0.0;
    double dogTo = 0.0;
    int dogInput = -1;
};

class SimAxis {
public:
    SimAxis() = default;
    explicit SimAxis(const AxisDynamics& d) : dyn_(d) {}
    // One step of dt seconds under the DAC value; a disabled or lost drive coasts to rest at full
    // deceleration.
    void step(double dt, std::int16_t dac, bool enabled);
    double position() const { return pos_; }
    double speed() const { return speed_; }
    std::uint32_t counter() const { return static_cast<std::uint32_t>(counts_) & 0xFFFFFF; }
    bool markerPassed() const { return marker_; } // in the last step
    bool negLimit() const { return pos_ <= dyn_.negLimit; }
    bool posLimit() const { return pos_ >= dyn_.posLimit; }
    bool onDog() const { return dyn_.dogInput >= 0 && pos_ >= dyn_.dogFrom && pos_ <= dyn_.dogTo; }
    void clearCounter() { counts_ = 0; }
    void setDynamics(const AxisDynamics& d) { dyn_ = d; }
    const AxisDynamics& dynamics() const { return dyn_; }

    // Fault injection.
    bool lost = false;         // the drive drops out: not ready, alarm, no torque
    bool encoderError = false; // counter stops and its status bit (counter in error) is set

private:
    AxisDynamics dyn_;
    double pos_ = 0.0;
    double speed_ = 0.0;
    std::int64_t counts_ = 0;
    bool marker_ = false;
};

// A hand-wheel counter as the boards show it: 24 bits, the pulses shifted left by 2 (the counter counts each
// edge of both channels).
std::uint32_t wheelCounter(std::int32_t pulses);
// Switches the limit-switch and reference-dog contacts of the axes that lie in inputs first to first + 31: an
// axis beyond its limit (or on its dog) changes that contact from the standing one, so a normally open
// switch (standing 0) closes and a normally closed one (standing 1) opens.
std::uint32_t withLimits(std::uint32_t in, const SimAxis* axes, int n, int first);

// Board that never answers, late tick: common to every board.
struct BoardFaults {
    bool silent = false; // identification and every read register show nothing (all ones)
    int lateTicks = 0;   // the next n ticks are late (port-I/O: the cycle register shows the error)
};

// The analog interface board (kind Analog) or the Lite board (variant 1 or 2): four windows of 0x50000 bytes.
class WindowBoard {
public:
    enum class Kind { Analog, Lite };
    static constexpr std::size_t kWindowBytes = 0x50000;
    static constexpr int kChannels = 4;
    enum Window { kDac, kTimer, kRam, kIo, kWindows };

    // filePrefix: windows kept in files <prefix>.dac/.timer/.ram/.io (shared with every process that
    // maps them, as the hand-wheel window of the interpolator is); empty: process memory. std::nullopt
    // (error set) when a file cannot be made.
    static std::optional<WindowBoard> make(Kind kind, int variant, const std::uint64_t (&address)[kWindows],
                                           const std::string& filePrefix, std::string* error = nullptr);
    WindowBoard(WindowBoard&&) noexcept = default;

    Kind kind() const { return kind_; }
    std::uint64_t address(int w) const { return address_[w]; }
    std::uint8_t* window(int w) { return ptr_[w]; }
    // The file of window w, or empty.
    std::string file(int w) const;

    // One tick of dt seconds: take the driver's writes, move the axes, put the read registers back.
    void step(double dt);
    bool timerRunning() const; // analog: the timer enable register

    SimAxis axis[kChannels];
    std::uint32_t inputs = 0; // contacts of the input bytes, closed = 1 (the board shows them active low)
    std::uint32_t outputs() const { return outputs_; }
    BoardFaults faults;
    // The hand wheel's pulses turned so far (a test turns the wheel here). The board shows them at bytes
    // 16-18 of its I/O window as a 24-bit counter of four counts a pulse, low byte first, wrapping.
    std::int32_t handWheel = 0;
    // With its windows in files the board keeps a wheel file beside them, <prefix>.wheel: the pulses the
    // wheel was turned by from outside the process that steps the board (a 32-bit count, low byte first),
    // so that a test or a tool turns the wheel of a running machine. The board shows handWheel plus that
    // count. Empty without window files.
    static constexpr char kWheelExt[] = ".wheel";
    std::string wheelFile() const;

private:
    WindowBoard() = default;
    void putReadRegisters();
    std::uint32_t contacts() const; // inputs with the limit switches

    Kind kind_ = Kind::Analog;
    int variant_ = 1;
    std::uint64_t address_[kWindows] = {};
    BatteryRam files_[kWindows];
    BatteryRam wheelFile_; // mapped with the window files: pulses turned from outside
    std::vector<std::uint8_t> memory_[kWindows];
    std::uint8_t* ptr_[kWindows] = {};
    std::string prefix_;
    std::uint8_t markers_ = 0;
    std::uint32_t outputs_ = 0;
};

// The port-I/O boards: the system board at port base, servo boards and I/O boards at the ports given.
class PortIoBoards {
public:
    static constexpr int kChannels = 4;
    explicit PortIoBoards(std::uint16_t base) : base_(base) {}
    std::uint16_t base() const { return base_; }
    void addServoBoard(std::uint16_t port) { servo_.emplace_back(port); }
    void addIoBoard(std::uint16_t port) { io_.emplace_back(port); }

    // True when the port belongs to one of the boards.
    bool owns(std::uint16_t port) const;
    std::uint8_t read8(std::uint16_t port);
    std::uint16_t read16(std::uint16_t port);
    void write8(std::uint16_t port, std::uint8_t v);
    void write16(std::uint16_t port, std::uint16_t v);
    void step(double dt);

    // Axis j of servo board b (in the order added); inputs and outputs of I/O board b.
    SimAxis& axis(int b, int j) { return servo_[b].axis[j]; }
    int servoBoards() const { return static_cast<int>(servo_.size()); }
    int ioBoards() const { return static_cast<int>(io_.size()); }
    void setInputs(int b, std::uint32_t contacts) { io_[b].inputs = contacts; }
    std::uint32_t outputs(int b) const { return io_[b].outputs; }
    std::uint8_t display() const { return display_; }
    std::uint8_t outputEnable() const { return outEnable_; }
    bool timerRunning() const { return !timerStopped_; }
    std::uint16_t timerCount() const { return timerCount_; }
    void setSystemInputs(std::uint8_t contacts) { sysInputs_ = contacts; }
    void setProbe(std::uint8_t bits) { probe_ = bits; }
    // Hand wheels 1-3 (index 0-2): their pulses turned so far (a test turns a wheel here). The system board
    // shows wheel w at ports base + 12 + 4w (low byte first) as a 24-bit counter of four counts a pulse, as
    // latched by the last write to port base + 24.
    static constexpr int kHandWheels = 3;
    std::int32_t handWheel[kHandWheels] = {};
    std::uint8_t probe() const { return probe_; }
    std::uint8_t probeEnable() const { return probeEnable_; }
    // The auxiliary device at port 768: what was written to it last.
    static constexpr std::uint16_t kAuxPort = 768;
    std::uint8_t aux() const { return aux_; }
    BoardFaults faults;
    // Every port write in order (tests compare the driver's sequences).
    std::vector<std::pair<std::uint16_t, std::uint16_t>> writes;

private:
    struct Servo {
        explicit Servo(std::uint16_t p) : port(p) {}
        std::uint16_t port;
        SimAxis axis[kChannels];
        std::int16_t dac[kChannels] = {};
        std::uint8_t enables = 0;
        std::uint8_t markers = 0;
        std::uint32_t latched[kChannels] = {};
    };
    struct Io {
        explicit Io(std::uint16_t p) : port(p) {}
        std::uint16_t port;
        std::uint32_t inputs = 0;
        std::uint32_t outputs = 0;
    };
    static int channelOfGroup(int a);
    std::uint32_t contacts(int b) const; // inputs of I/O board b with the limit switches

    std::uint16_t base_;
    std::vector<Servo> servo_;
    std::vector<Io> io_;
    std::uint8_t display_ = 0xFF, outEnable_ = 0, sysInputs_ = 0, probe_ = 0, probeEnable_ = 1;
    bool timerStopped_ = true;
    std::uint16_t timerCount_ = 0;
    int countByte_ = 0;
    std::uint32_t wheelLatched_[kHandWheels] = {};
    bool cycleError_ = false;
    std::uint8_t aux_ = 0;
};

} // namespace qv::sim
