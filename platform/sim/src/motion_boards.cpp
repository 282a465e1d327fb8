/*
 * Moves simulated axes from the DAC words and enables a driver writes, and shows positions,
 * alarms, markers and contacts in the registers it reads. A window board is plain memory, so its
 * step picks up what the driver left there, moves the axes and then publishes the new registers.
 * The port boards answer each access as a call, and their step merely moves the axes and updates
 * markers and the cycle error. Both kinds share the axis model, the hand-wheel scaling and the way
 * limit and dog switches flip input bits. Input words are kept upright inside and inverted when
 * read.
 */
#include "qv/sim/motion_boards.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qv::sim {

namespace {
// Full scale of the DAC word.
constexpr double kDacFullScale = 32767.0;

// Register numbers of the analog and Lite boards' I/O window, as the drivers use them.
constexpr std::size_t kRegLatch = 20, kRegStatus = 24, kRegEnables = 25, kRegAnalogIn = 26, kRegLiteTick = 26,
                      kRegAnalogOut = 28, kRegLiteAlarm = 28, kRegMarkers = 30, kRegMarkerAck = 31,
                      kRegLiteIn = 32, kRegLiteId = 46, kRegLiteVariant = 47;
constexpr std::size_t kTimerEnable = 0x40000;
constexpr std::uint8_t kLiteId = 0x05;
constexpr std::uint8_t kLiteAlarmQuiet = 7, kLiteAlarmLost = 0;
// The counter control register reads this while the board waits for a clear: bit 1 is the counter
// status (set: the counter is in error, the position loop clears it), bit 7 tells the board's own value
// from the driver's 0.
constexpr std::uint8_t kCounterIdle = 0x80, kCounterError = 0x02;
// The hand-wheel counter: 24 bits, the pulses shifted left by 2 (the counter counts each edge of both
// channels); on the analog and Lite boards in the I/O window behind the four axis counters.
constexpr std::size_t kRegHandWheel = 16;
constexpr int kWheelShift = 2;
constexpr std::uint32_t kWheelMask = 0xFFFFFF;

// Both variants share eight bytes from register 32 differently: variant 1 has inputs at 32 to 35
// and outputs at 36 to 39, variant 2 inputs at 32 to 36 and outputs at 37 to 39. outReg must
// therefore stay 32 + inBytes.
struct LiteVariant {
    int inBytes;
    std::size_t outReg;
    int outBytes;
    std::uint8_t id;
};
constexpr LiteVariant kLite[2] = {{4, 36, 4, 0x0A}, {5, 37, 3, 0x0B}};
// A window's registers, each byte read and written in one access: the driver uses them from the position
// thread while the board steps in the tick.
class Regs {
public:
    explicit Regs(std::uint8_t* p) : p_(p) {}
    // Stands for one register, so that plain-looking reads and assignments become single atomic
    // accesses. Relaxed order keeps each byte whole but sets no order between registers.
    class Ref {
    public:
        explicit Ref(std::uint8_t& b) : b_(b) {}
        operator std::uint8_t() const {
            return std::atomic_ref<std::uint8_t>(b_).load(std::memory_order_relaxed);
        }
        Ref& operator=(std::uint8_t v) {
            std::atomic_ref<std::uint8_t>(b_).store(v, std::memory_order_relaxed);
            return *this;
        }
        // A load followed by a separate store, wrapping from 255 to 0. It suits a register that
        // one thread alone advances.
        Ref& operator++() { return *this = static_cast<std::uint8_t>(static_cast<std::uint8_t>(*this) + 1); }

    private:
        std::uint8_t& b_;
    };
    // Const covers the pointer and not the bytes, so a const Regs can still write registers.
    Ref operator[](std::size_t i) const { return Ref(p_[i]); }

private:
    std::uint8_t* p_;
};

// Indexed by window number, so the order here must match the window indices; a changed text makes
// the board open a different file.
const char* const kWindowExt[WindowBoard::kWindows] = {".dac", ".timer", ".ram", ".io"};

// Port offsets of the port-I/O boards, as the drivers use them.
constexpr std::uint16_t kSysCycle = 1, kSysReset = 2, kSysTimerCount = 4, kSysTimerCtl = 7, kSysTimerStop = 8,
                        kSysDisplay = 9, kSysProbeEnable = 23, kSysInput = 26, kSysProbe = 27, kSysPorts = 32;
// The system board's hand-wheel counters: wheel w at kSysWheel + 4w (three bytes), latched together by a
// write to kSysWheelLatch.
constexpr std::uint16_t kSysWheel = 12, kSysWheelStride = 4, kSysWheelLatch = 24;
constexpr std::uint16_t kServoDac = 16, kServoAlarm = 25, kServoStatus = 27, kServoMarkers = 28,
                        kServoLatch = 29, kServoId = 30, kServoReset = 31, kServoPorts = 36;
constexpr std::uint8_t kServoIdValue = 0xA3;
constexpr std::uint16_t kIoIdLow = 0, kIoIdHigh = 1, kIoWordLow = 2, kIoWordHigh = 4, kIoPorts = 8;
constexpr std::uint8_t kIoId = 0xA2;
// Channels 0 and 1 are swapped on the servo board's registers: channel 0 uses group 1. Counter
// ports, DAC ports, enables, status and marker bits go by group, while the axis, dac and latched
// arrays go by channel.
constexpr int kGroupOfChannel[4] = {1, 0, 2, 3};
} // namespace

// ---- axis

void SimAxis::step(double dt, std::int16_t dac, bool enabled) {
    // A disabled or lost drive aims at speed 0 but still obeys the lag and the acceleration limit,
    // so it coasts down instead of stopping dead.
    const bool driven = enabled && !lost;
    const double target = driven ? dac / kDacFullScale * dyn_.maxSpeed : 0.0;
    // Each tick closes a share of the speed gap: with lagMs 20 and dt 0.001 that is 0.05. The cap
    // of 1.0 prevents overshoot when a tick is longer than the lag, and a lag of 0 closes the gap
    // at once without dividing by it.
    double dv =
        dyn_.lagMs > 0.0 ? (target - speed_) * std::min(1.0, dt * 1000.0 / dyn_.lagMs) : target - speed_;
    const double maxDv = dyn_.maxAccel * dt;
    dv = std::clamp(dv, -maxDv, maxDv);
    speed_ = std::clamp(speed_ + dv, -dyn_.maxSpeed, dyn_.maxSpeed);
    const double before = pos_;
    pos_ += speed_ * dt;
    const double rev = dyn_.countsPerRev > 0 ? dyn_.countsPerRev : 1;
    // floor, unlike truncation, also sees the crossing at zero: -0.4 and 0.4 counts lie in
    // revolutions -1 and 0. The flag covers this step alone, so boards must collect it after every
    // step.
    marker_ = std::floor(before / rev) != std::floor(pos_ / rev);
    // Differences of rounded positions keep fractions from being lost: 0 to 0.4 to 0.8 to 1.2 adds
    // 0, 1 and 0. During an encoder error the axis still moves, and the counts missed are not made
    // up later.
    if (!encoderError) counts_ += std::llround(pos_) - std::llround(before);
}

// ---- analog and Lite boards

std::optional<WindowBoard> WindowBoard::make(Kind kind, int variant, const std::uint64_t (&address)[kWindows],
                                             const std::string& filePrefix, std::string* error) {
    // The variant later indexes kLite as variant - 1, so other values must stop here. An analog
    // board doesn't use it.
    if (kind == Kind::Lite && variant != 1 && variant != 2) {
        if (error != nullptr) *error = "Lite board variant must be 1 or 2";
        return std::nullopt;
    }
    WindowBoard b;
    b.kind_ = kind;
    b.variant_ = variant;
    b.prefix_ = filePrefix;
    if (!filePrefix.empty()) {
        // The folder of the window files is made on first use, as battery RAM's file is.
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(filePrefix).parent_path();
        // The error code is not looked at here: if the folder is still missing, mapping the first
        // file fails and reports it.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    }
    for (int w = 0; w < kWindows; ++w) {
        b.address_[w] = address[w];
        if (filePrefix.empty()) {
            b.memory_[w].assign(kWindowBytes, 0);
            b.ptr_[w] = b.memory_[w].data();
        } else {
            auto ram = BatteryRam::map(filePrefix + kWindowExt[w], kWindowBytes, error);
            if (!ram) return std::nullopt;
            b.files_[w] = std::move(*ram);
            b.ptr_[w] = b.files_[w].data();
        }
    }
    if (!filePrefix.empty()) {
        auto wheel = BatteryRam::map(filePrefix + kWheelExt, sizeof(std::int32_t), error);
        if (!wheel) return std::nullopt;
        b.wheelFile_ = std::move(*wheel);
    }
    // Fills in the counter controls and, on a Lite board, the identification before the first
    // tick. Without it the zeroed control bytes would look like clear requests to the first step.
    b.putReadRegisters();
    return b;
}

std::string WindowBoard::file(int w) const {
    return prefix_.empty() ? std::string() : prefix_ + kWindowExt[w];
}

std::string WindowBoard::wheelFile() const {
    return prefix_.empty() ? std::string() : prefix_ + kWheelExt;
}

bool WindowBoard::timerRunning() const {
    return kind_ == Kind::Lite || Regs(ptr_[kTimer])[kTimerEnable] == 1;
}

void WindowBoard::step(double dt) {
    const Regs io(ptr_[kIo]);
    const Regs dac(ptr_[kDac]);
    // Read once, so all channels of this tick follow the same enables.
    const std::uint8_t enables = io[kRegEnables];
    for (int k = 0; k < kChannels; ++k) {
        // A 0 from the driver asks for a clear. It is done before the axis moves, so this tick's
        // motion counts from the cleared value; putReadRegisters then overwrites the 0, so that
        // one request clears once.
        if (io[4 * k + 3] == 0) axis[k].clearCounter();
        // Low byte first, two's complement: bytes 0x00 and 0xC0 give -16384, about half speed
        // backwards.
        const auto word = static_cast<std::int16_t>(dac[2 * k] | (dac[2 * k + 1] << 8));
        axis[k].step(dt, word, ((enables >> (2 * k)) & 1) != 0);
        if (axis[k].markerPassed()) markers_ = static_cast<std::uint8_t>(markers_ | (1u << k));
    }
    // A 1 bit acknowledges its marker; unacknowledged markers stay set over later ticks. The
    // register is zeroed again when the board publishes.
    markers_ = static_cast<std::uint8_t>(markers_ & ~io[kRegMarkerAck]);
    if (kind_ == Kind::Analog) {
        outputs_ = io[kRegAnalogOut] | (io[kRegAnalogOut + 1] << 8);
    } else {
        const LiteVariant& v = kLite[variant_ - 1];
        outputs_ = 0;
        for (int i = 0; i < v.outBytes; ++i)
            outputs_ |= static_cast<std::uint32_t>(io[v.outReg + static_cast<std::size_t>(i)]) << (8 * i);
    }
    // Must come last: it overwrites the request bytes read above and shows the state after the
    // motion.
    putReadRegisters();
}

void WindowBoard::putReadRegisters() {
    const Regs io(ptr_[kIo]);
    // The enables and the analog output word are spared because step reads them back as the
    // driver's own values.
    if (faults.silent) {
        // Nothing drives the bus: every register reads all ones.
        for (std::size_t r = 0; r <= kRegLiteVariant; ++r)
            if (r != kRegEnables &&
                !(kind_ == Kind::Analog && (r == kRegAnalogOut || r == kRegAnalogOut + 1)))
                io[r] = 0xFF;
        // Leaving here also holds the Lite tick register at 0xFF, as its increment lies further
        // down.
        return;
    }
    std::uint8_t status = 0;
    unsigned nibbles = 0;
    for (int k = 0; k < kChannels; ++k) {
        const SimAxis& a = axis[k];
        const std::uint32_t c = a.counter();
        io[4 * k] = static_cast<std::uint8_t>(c & 0xFF);
        io[4 * k + 1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
        io[4 * k + 2] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
        io[4 * k + 3] = static_cast<std::uint8_t>(kCounterIdle | (a.encoderError ? kCounterError : 0));
        // Status A is the amplifier's ready, status B its alarm output. Enable B is the alarm reset: it
        // clears an alarm and raises none, so a reset of a sound drive shows nothing.
        status = static_cast<std::uint8_t>(status | (a.lost ? 2u << (2 * k) : 1u << (2 * k)));
        // One nibble per channel: with channel 1 lost the word is 0x7707, and the status byte
        // above is 0x59.
        nibbles |= static_cast<unsigned>(a.lost ? kLiteAlarmLost : kLiteAlarmQuiet) << (4 * k);
    }
    // Added as unsigned, so a sum beyond the 32-bit range wraps instead of overflowing. The
    // board's own count and the file's count add up; an in-memory board has no file and uses the
    // first alone.
    std::uint32_t turned = static_cast<std::uint32_t>(handWheel);
    if (std::uint8_t* f = wheelFile_.data(); f != nullptr) {
        // Another process writes the count while the board runs: one aligned word (the mapping starts on a
        // page), read at once; the host is little-endian, as the file's layout.
        turned += std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(f)).load();
    }
    const std::uint32_t wheel = wheelCounter(static_cast<std::int32_t>(turned));
    for (std::size_t i = 0; i < 3; ++i)
        io[kRegHandWheel + i] = static_cast<std::uint8_t>((wheel >> (8 * i)) & 0xFF);
    io[kRegLatch] = 0xFF;
    io[kRegStatus] = status;
    io[kRegMarkers] = markers_;
    io[kRegMarkerAck] = 0;
    const std::uint32_t shown = ~contacts();
    if (kind_ == Kind::Analog) {
        io[kRegAnalogIn] = static_cast<std::uint8_t>(shown & 0xFF);
        io[kRegAnalogIn + 1] = static_cast<std::uint8_t>((shown >> 8) & 0xFF);
    } else {
        const LiteVariant& v = kLite[variant_ - 1];
        // Advances once per publish, the one in make included, so an in-memory board shows 1
        // before its first step.
        ++io[kRegLiteTick];
        io[kRegLiteAlarm] = static_cast<std::uint8_t>(nibbles & 0xFF);
        io[kRegLiteAlarm + 1] = static_cast<std::uint8_t>(nibbles >> 8);
        // The contacts fill four bytes, so variant 2's fifth byte repeats the first; the remainder
        // also keeps the shift below 32.
        for (int i = 0; i < v.inBytes; ++i)
            io[kRegLiteIn + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>((shown >> (8 * (i % 4))) & 0xFF);
        io[kRegLiteId] = kLiteId;
        io[kRegLiteVariant] = v.id;
    }
}

// The unsigned conversion comes before the shift, so turning backwards wraps within 24 bits: 1
// pulse gives 4 and -1 gives 0xFFFFFC.
std::uint32_t wheelCounter(std::int32_t pulses) {
    return (static_cast<std::uint32_t>(pulses) << kWheelShift) & kWheelMask;
}

// An active switch flips its input rather than setting it, so an input resting at 1 drops to 0.
// Inputs are numbered across all words: with first = 32, input 35 flips bit 3. An input of -1
// means not wired and never passes the range test.
std::uint32_t withLimits(std::uint32_t in, const SimAxis* axes, int n, int first) {
    for (int i = 0; i < n; ++i) {
        const AxisDynamics& d = axes[i].dynamics();
        const int bits[3] = {axes[i].negLimit() ? d.negLimitInput : -1,
                             axes[i].posLimit() ? d.posLimitInput : -1, axes[i].onDog() ? d.dogInput : -1};
        for (int bit : bits)
            if (bit >= first && bit < first + 32) in ^= 1u << (bit - first);
    }
    return in;
}

std::uint32_t WindowBoard::contacts() const {
    return withLimits(inputs, axis, kChannels, 0);
}

// ---- port-I/O boards

std::uint32_t PortIoBoards::contacts(int b) const {
    // Switches of any servo board can be wired to any I/O board, so all axes are passed through;
    // board b holds inputs 32b to 32b + 31.
    std::uint32_t in = io_[static_cast<std::size_t>(b)].inputs;
    for (const Servo& s : servo_)
        in = withLimits(in, s.axis, kChannels, 32 * b);
    return in;
}

// The inverse of kGroupOfChannel. Callers use the result directly as an index, so they must pass a
// group from 0 to 3.
int PortIoBoards::channelOfGroup(int a) {
    for (int j = 0; j < kChannels; ++j)
        if (kGroupOfChannel[j] == a) return j;
    return -1;
}

bool PortIoBoards::owns(std::uint16_t port) const {
    if (port == kAuxPort) return true;
    if (port >= base_ && port < base_ + kSysPorts) return true;
    for (const Servo& s : servo_)
        if (port >= s.port && port < s.port + kServoPorts) return true;
    for (const Io& b : io_)
        if (port >= b.port && port < b.port + kIoPorts) return true;
    return false;
}

std::uint8_t PortIoBoards::read8(std::uint16_t port) {
    if (faults.silent) return 0xFF;
    if (port >= base_ && port < base_ + kSysPorts) {
        switch (port - base_) {
        case kSysCycle:
            return cycleError_ ? 0xFE : 0xFF;
        case kSysInput:
            return static_cast<std::uint8_t>(~sysInputs_);
        case kSysProbe:
            return probe_;
        default:
            break;
        }
        // Three ports per wheel, low byte first: base_ + 13 gives r = 1, the middle byte of wheel
        // 0. The bytes come from the latched copy, so they belong to one count even if the wheel
        // turns between reads.
        const int r = port - base_ - kSysWheel;
        if (r >= 0 && r < kHandWheels * kSysWheelStride && r % kSysWheelStride < 3)
            return static_cast<std::uint8_t>(
                (wheelLatched_[r / kSysWheelStride] >> (8 * (r % kSysWheelStride))) & 0xFF);
        return 0xFF;
    }
    for (Servo& s : servo_) {
        if (port < s.port || port >= s.port + kServoPorts) continue;
        const int r = port - s.port;
        // Four ports per group: port 5 is group 1, byte 1, hence channel 0. The count is the one
        // taken at the last latch write, while the error bit is live.
        if (r < 16) {
            const int a = r / 4, j = channelOfGroup(a);
            if (r % 4 == 3) return s.axis[j].encoderError ? 2 : 0; // bit 1: counter in error
            return static_cast<std::uint8_t>((s.latched[j] >> (8 * (r % 4))) & 0xFF);
        }
        std::uint8_t v = 0;
        switch (r) {
        // A lost drive sets both bits of its group: channel 0 lost reads 0x0C.
        case kServoAlarm:
            for (int j = 0; j < kChannels; ++j)
                if (s.axis[j].lost) v = static_cast<std::uint8_t>(v | (3u << (2 * kGroupOfChannel[j])));
            return v;
        case kServoStatus:
            for (int j = 0; j < kChannels; ++j) {
                const int a = kGroupOfChannel[j];
                // Ready (status A) or the amplifier's alarm output (status B), as on the window boards.
                v = static_cast<std::uint8_t>(v | (s.axis[j].lost ? 2u << (2 * a) : 1u << (2 * a)));
            }
            return v;
        case kServoMarkers:
            return s.markers;
        case kServoId:
            return kServoIdValue;
        default:
            return 0xFF;
        }
    }
    for (Io& b : io_) {
        // The identification is split into nibbles: the low port reads 0x02 and the high one 0x0A.
        if (port == b.port + kIoIdLow) return kIoId & 0x0F;
        if (port == b.port + kIoIdHigh) return kIoId >> 4;
    }
    return 0xFF;
}

std::uint16_t PortIoBoards::read16(std::uint16_t port) {
    if (faults.silent) return 0xFFFF;
    for (std::size_t i = 0; i < io_.size(); ++i) {
        const std::uint32_t shown = ~contacts(static_cast<int>(i));
        if (port == io_[i].port + kIoWordLow) return static_cast<std::uint16_t>(shown & 0xFFFF);
        if (port == io_[i].port + kIoWordHigh) return static_cast<std::uint16_t>((shown >> 16) & 0xFFFF);
    }
    // Other ports are read as two bytes, low port first, each with read8's rules.
    return static_cast<std::uint16_t>(read8(port) | (read8(static_cast<std::uint16_t>(port + 1)) << 8));
}

void PortIoBoards::write8(std::uint16_t port, std::uint8_t v) {
    // Logged before decoding, so writes to ports without any effect appear as well.
    writes.emplace_back(port, v);
    if (port == kAuxPort) aux_ = v;
    if (port >= base_ && port < base_ + kSysPorts) {
        switch (port - base_) {
        case kSysReset:
            if (v != 0) outEnable_ = 0;
            break;
        case kSysWheelLatch:
            for (int w = 0; w < kHandWheels; ++w)
                wheelLatched_[w] = wheelCounter(handWheel[w]);
            break;
        case kSysTimerCount:
            // The count arrives low byte first: 0x10 then 0x27 gives 0x2710, or 10000. The first
            // byte also clears the old high half; a control or stop write starts a new pair.
            timerCount_ = countByte_++ == 0 ? v : static_cast<std::uint16_t>((timerCount_ & 0xFF) | (v << 8));
            break;
        case kSysTimerCtl:
            countByte_ = 0;
            break;
        case kSysTimerStop:
            timerStopped_ = v != 0;
            if (v != 0) countByte_ = 0;
            break;
        case kSysDisplay:
            display_ = v;
            break;
        case kSysProbeEnable:
            probeEnable_ = v;
            break;
        // This port has two roles: reading gives the inverted inputs, writing sets the output
        // enables.
        case kSysInput:
            outEnable_ = v;
            break;
        case kSysProbe:
            // Zeros clear here, the reverse of the window boards' marker acknowledge: writing 0xFE
            // drops bit 0 and keeps the rest.
            probe_ = static_cast<std::uint8_t>(probe_ & v);
            break;
        default:
            break;
        }
        return;
    }
    for (Servo& s : servo_) {
        if (port < s.port || port >= s.port + kServoPorts) continue;
        const int r = port - s.port;
        // Clears the live counter; the latched copy keeps its old value until the next latch
        // write.
        if (r < 16 && r % 4 == 3 && v == 0) s.axis[channelOfGroup(r / 4)].clearCounter();
        if (r == kServoStatus) s.enables = v;
        if (r == kServoMarkers) s.markers = static_cast<std::uint8_t>(s.markers & v);
        if (r == kServoLatch)
            for (int j = 0; j < kChannels; ++j)
                s.latched[j] = s.axis[j].counter();
        // A reset drops enables, markers and DAC values, so the drives slow to a stop. Positions
        // and counters are kept.
        if (r == kServoReset && v != 0) {
            s.enables = 0;
            s.markers = 0;
            for (std::int16_t& d : s.dac)
                d = 0;
        }
        return;
    }
}

// The DAC word is offset binary, unlike the window boards' signed word: 32768 is standstill, 65535
// gives 32767 and 0 gives -32768.
void PortIoBoards::write16(std::uint16_t port, std::uint16_t v) {
    writes.emplace_back(port, v);
    for (Servo& s : servo_)
        for (int a = 0; a < kChannels; ++a)
            if (port == s.port + kServoDac + 2 * a)
                s.dac[channelOfGroup(a)] = static_cast<std::int16_t>(v - 32768);
    for (Io& b : io_) {
        // Each half is replaced alone, so between the two writes the output word mixes new and old
        // bits.
        if (port == b.port + kIoWordLow) b.outputs = (b.outputs & 0xFFFF0000u) | v;
        if (port == b.port + kIoWordHigh)
            b.outputs = (b.outputs & 0xFFFFu) | (static_cast<std::uint32_t>(v) << 16);
    }
}

void PortIoBoards::step(double dt) {
    for (Servo& s : servo_)
        for (int j = 0; j < kChannels; ++j) {
            // Enable and marker bits follow the group, the axis and its DAC value the channel.
            const int a = kGroupOfChannel[j];
            s.axis[j].step(dt, s.dac[j], ((s.enables >> (2 * a)) & 1) != 0);
            if (s.axis[j].markerPassed()) s.markers = static_cast<std::uint8_t>(s.markers | (1u << a));
        }
    // Set before the countdown, so lateTicks = 2 shows the error after each of the next two steps
    // and clears it on the third.
    cycleError_ = faults.lateTicks > 0;
    if (faults.lateTicks > 0) --faults.lateTicks;
}

} // namespace qv::sim
