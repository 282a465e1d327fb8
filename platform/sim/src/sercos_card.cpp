/*
 * Simulates the SERCOS card as blocks of bytes that the driver reads and writes while step plays
 * the hardware's side once a tick. A step publishes the hand wheels, handles a reset request and
 * sets the status registers; with the gate on and the ring closed it then answers service requests
 * from phase 1 and moves the drives in phase 4. Service requests pass through containers in the
 * controller window, where the driver picks a parameter and then reads or writes its words. In
 * phase 4 exchange follows the telegram layout the driver wrote, taking commands from it and
 * putting drive status and counters back. Faults set on the card and its modules change these
 * answers.
 */
#include "qv/sim/sercos_card.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

namespace qv::sim {

namespace {

// Controller registers (offsets from R+0).
constexpr std::size_t kRegReset = 2;  // 2 requests a reset; 1 = done
constexpr std::size_t kRegTiming = 3; // bit 3: the card's timing strap
constexpr std::uint8_t kTimingBit = 0x08;
constexpr std::size_t kRegRingError = 5; // 0x30: ring open
constexpr std::size_t kRegEvents = 8;    // 16 bits
// Written as a single byte, since a 16-bit write here would also overwrite the step bits at R+11.
constexpr std::size_t kRegReady = 10;    // container ready bits (its high byte is R+11)
constexpr std::size_t kRegStep = 11;     // bit 1 ready for a configuration step, bit 0 telegram miss
constexpr std::size_t kRegPhase = 20;
constexpr std::uint8_t kResetRequest = 2, kResetDone = 1;
constexpr std::uint8_t kRingOpen = 0x30;
constexpr std::uint16_t kReceiveErrors = 0x0280;
constexpr std::uint8_t kClearAllLow = 0xFF; // the low byte of the driver's 0xFFFF
constexpr std::uint8_t kStepGranted = 2, kTelegramMiss = 1;

// Configuration block bytes that steer the scan telegram.
constexpr std::size_t kScanAddress = 22, kScanContainer = 33;

// Service containers: 37 words from word 594.
constexpr std::size_t kContainerWord0 = 594, kContainerWords = 37;
// One ready bit per container, so all eight fit in the byte at R+10.
constexpr int kContainers = 8;
constexpr std::uint16_t kCtlHandshake = 1, kCtlWrite = 2, kCtlReady = 0x80;
constexpr int kElementIdn = 1, kElementData = 7;
constexpr std::size_t kWordData = 5, kWordAnswer = 21;
constexpr std::uint16_t kSetupReadBase = 0x0F10;
// 37 - 21 leaves 16 words, the most one read can answer.
constexpr std::size_t kAnswerWords = kContainerWords - kWordAnswer;

// Procedure commands the modules know.
constexpr std::uint16_t kIdnPhase3Check = 127, kIdnPhase4Check = 128;
constexpr std::uint16_t kProcSetEnable = 3;

// Telegram blocks.
constexpr std::size_t kFirstAtBlock = 29; // word address of byte 58
constexpr std::uint16_t kAtMark = 0x1800, kMdtHeader = 0x50FF, kLastDescriptor = 0x8000;
constexpr std::uint16_t kLengthMask = 0x3FF; // of an MDT descriptor (bits 11-13 carry the module)
constexpr std::size_t kAtStatusWord = 7, kAtDataWord = 9;
constexpr std::uint8_t kAtErrorBit = 0x20;

// Universal module status and control bits.
constexpr std::uint16_t kUniReady = 0x8000, kUniStatusB = 0x2000, kUniMarker = 0x40;
constexpr std::uint16_t kUniEnable = 0x8000;
constexpr std::uint8_t kIncRun = 0xE0; // control byte 1 of an incremental module's MDT: drives run

// Byte offset of a word in container c. Word 5 of container 1 is 2 * (594 + 37 + 5) = 1272.
std::size_t containerByte(int c, std::size_t word) {
    return 2 * (kContainerWord0 + kContainerWords * static_cast<std::size_t>(c) + word);
}

} // namespace

// wheelWindow_ is taken from wheelMemory_, so the class must declare wheelMemory_ first. The
// zeroed windows mean gate off and phase 0: the card serves nothing until the driver writes to
// them.
SercosCard::SercosCard()
    : controller_(kControllerBytes, 0), timer_(kTimerBytes, 0), wheelMemory_(kWheelBytes, 0),
      wheelWindow_(wheelMemory_.data()) {}

// Moves the wheel window and the wheel counts into mapped files. Call it before the window's
// address is handed out, because earlier pointers would still lead to the old memory.
bool SercosCard::useFiles(const std::string& prefix, std::string* error) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(prefix).parent_path();
    // The error code is not examined; whether the mappings below succeed decides the result.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    prefix_ = prefix;
    auto window = BatteryRam::map(wheelWindowFile(), kWheelBytes, error);
    if (!window) return false;
    auto counts = BatteryRam::map(wheelFile(), kWheels * sizeof(std::int32_t), error);
    if (!counts) return false;
    // Both mappings exist by now, so a failure of the second leaves the card working on its own
    // memory.
    wheelWindowFile_ = std::move(*window);
    wheelCountFile_ = std::move(*counts);
    wheelWindow_ = wheelWindowFile_.data();
    wheelMemory_.clear();
    // Puts valid counts in the new window at once, without waiting for the first step.
    putWheels();
    return true;
}

// Shows each wheel as a 24-bit counter, low byte first, in a four-byte slot whose last byte is not
// touched. A counter of 0x012345 is stored as 45, 23, 01.
void SercosCard::putWheels() {
    for (int n = 0; n < kWheels; ++n) {
        // The sum is formed unsigned so that it wraps on overflow, which for signed integers would
        // be undefined.
        std::uint32_t turned = static_cast<std::uint32_t>(handWheel[n]);
        if (std::uint8_t* f = wheelCountFile_.data(); f != nullptr) {
            // Another process writes the counts while the card runs: one aligned word each.
            turned += std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(f + 4 * n)).load();
        }
        const std::uint32_t c = wheelCounter(static_cast<std::int32_t>(turned));
        for (int i = 0; i < 3; ++i)
            std::atomic_ref<std::uint8_t>(wheelWindow_[4 * n + i])
                .store(static_cast<std::uint8_t>(c >> (8 * i)), std::memory_order_relaxed);
    }
}

// Gathers the eight input bytes into one word and adds the axes' limit switches. withLimits works
// on 32 bits, so each half goes through with its own first bit number: bit 32 of the whole is bit
// 0 of the high half.
std::uint64_t SercosCard::moduleContacts(const Module& m) const {
    std::uint64_t in = 0;
    for (int i = 0; i < 8; ++i)
        in |= std::uint64_t{m.inputBytes[i]} << (8 * i);
    const auto low = withLimits(static_cast<std::uint32_t>(in), m.axis, kIncAxes, 0);
    const auto high = withLimits(static_cast<std::uint32_t>(in >> 32), m.axis, kIncAxes, 32);
    return low | (std::uint64_t{high} << 32);
}

// The driver may touch these bytes while the card runs, hence the atomic access. Relaxed order
// keeps a single value whole but promises nothing about the order of different registers.
std::uint8_t SercosCard::r8(std::size_t off) const {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(controller_[off]))
        .load(std::memory_order_relaxed);
}
void SercosCard::w8(std::size_t off, std::uint8_t v) {
    std::atomic_ref<std::uint8_t>(controller_[off]).store(v, std::memory_order_relaxed);
}
// The offset must be even, since atomic_ref needs an aligned word.
std::uint16_t SercosCard::r16(std::size_t off) const {
    auto* p = reinterpret_cast<std::uint16_t*>(const_cast<std::uint8_t*>(&controller_[off]));
    return std::atomic_ref<std::uint16_t>(*p).load(std::memory_order_relaxed);
}
void SercosCard::w16(std::size_t off, std::uint16_t v) {
    auto* p = reinterpret_cast<std::uint16_t*>(&controller_[off]);
    std::atomic_ref<std::uint16_t>(*p).store(v, std::memory_order_relaxed);
}

// Set by the driver; the card only reads it.
int SercosCard::phase() const {
    return r8(kRegisters + kRegPhase);
}
// Only the exact value 1 opens the gate.
bool SercosCard::gateOn() const {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(timer_[kTimerGate]))
               .load(std::memory_order_relaxed) == 1;
}
std::uint8_t SercosCard::timerControl() const {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(timer_[kTimerControl]))
        .load(std::memory_order_relaxed);
}

// If two modules share an address, the first one described answers. Null if none has it.
SercosCard::Module* SercosCard::moduleAt(int address) {
    for (Module& m : modules)
        if (m.address == address) return &m;
    return nullptr;
}

// Finds the module behind a container, or null. Before phase 3 that is the scanned address in the
// one container the scan names: a byte of 0x10 at kScanContainer selects container 2. From phase 3
// on, container c belongs to the c-th module by address, which relies on the order_ built in step.
SercosCard::Module* SercosCard::moduleOfContainer(int c) {
    if (!layoutDone()) {
        // The scan telegram reaches one module through one container.
        const int scanContainer = (r8(kScanContainer) >> 3) & 7;
        return c == scanContainer ? moduleAt(r8(kScanAddress)) : nullptr;
    }
    return c < static_cast<int>(order_.size()) ? &modules[static_cast<std::size_t>(order_[c])] : nullptr;
}

bool SercosCard::layoutDone() const {
    return phase() >= 3;
}

// Answers one request of the driver. Element 1 selects a parameter and element 7 reads or writes
// its data, so a transfer takes at least two requests. Other elements are acknowledged without
// data.
void SercosCard::serveContainer(int c, Module& m) {
    const std::uint16_t ctl = r16(containerByte(c, 0));
    // A set ready bit means the request was already answered; the driver clears it to start
    // another. A neverReady module still answers in phase 1 and falls silent from phase 2.
    if ((ctl & kCtlReady) != 0 || (m.neverReady && phase() >= 2)) return;
    // A control word of 0x3A has 7 in bits 3 to 5 and the write bit set, so it writes data.
    const int element = (ctl >> 3) & 7;
    const bool write = (ctl & kCtlWrite) != 0;
    // The selected parameter is remembered per module between requests, 0 until one is chosen. The
    // key is the module's address in memory.
    std::uint16_t& cur = currentIdn_[&m];
    auto status = [&](std::uint16_t idn) -> std::uint16_t {
        auto it = m.idn.find(idn);
        return it == m.idn.end() || it->second.empty() ? 0 : it->second[0];
    };
    if (element == kElementIdn) {
        if (write) cur = r16(containerByte(c, kWordData));
        w16(containerByte(c, kWordAnswer), status(cur));
    } else if (element == kElementData) {
        if (write) {
            // The high byte holds the word count less one: 0x0100 means two words. The loop stops
            // at the container's end, after at most 32.
            const std::size_t n = (r16(containerByte(c, 2)) >> 8) + 1u;
            std::vector<std::uint16_t> words;
            for (std::size_t i = 0; i < n && kWordData + i < kContainerWords; ++i)
                words.push_back(r16(containerByte(c, kWordData + i)));
            // For the two check commands the outcome is stored in place of the written value, so
            // the driver's next read shows how the command went.
            if (cur == kIdnPhase3Check || cur == kIdnPhase4Check) {
                const bool fails = (cur == kIdnPhase3Check && m.holdErrorBit3) ||
                                   (cur == kIdnPhase4Check && m.failCommand128);
                const std::uint16_t v = words.empty() ? 0 : words[0];
                std::uint16_t st = kProcCleared;
                if (v == kProcSetEnable)
                    st = fails ? kProcFailed : kProcDone;
                else if (cur == kIdnPhase3Check && m.holdErrorBit3)
                    st = kProcFailed;
                if (cur == kIdnPhase4Check && v == kProcSetEnable) ++m.resets128;
                m.idn[cur] = {st};
            } else {
                m.idn[cur] = words;
            }
        } else {
            const std::uint16_t setup = r16(containerByte(c, 3)); // n x 256 + 0x0F10
            // A setup word of 0x1110 asks for (0x1110 - 0x0F10) >> 8 = 2 words. Anything below the
            // base asks for none.
            const std::size_t n = std::min<std::size_t>(
                setup >= kSetupReadBase ? static_cast<std::size_t>((setup - kSetupReadBase) >> 8) : 0,
                kAnswerWords);
            auto it = m.idn.find(cur);
            for (std::size_t i = 0; i < n; ++i) {
                // Words the parameter does not have are answered as 0, so nothing from an earlier
                // answer stays behind.
                const std::uint16_t v = it != m.idn.end() && i < it->second.size() ? it->second[i] : 0;
                w16(containerByte(c, kWordAnswer + i), v);
            }
        }
    }
    const std::uint16_t st = r16(containerByte(c, 1));
    // The handshake bit is copied from the request and the other status bits are kept.
    w16(containerByte(c, 1), static_cast<std::uint16_t>((st & ~kCtlHandshake) | (ctl & kCtlHandshake)));
    w16(containerByte(c, 0), static_cast<std::uint16_t>(ctl | kCtlReady));
    readyMask_ = static_cast<std::uint16_t>(readyMask_ | (1u << c));
}

// Plays one tick of dt seconds. dt matters only in phase 4, so the drives stand still in the other
// phases.
void SercosCard::step(double dt) {
    const std::size_t R = kRegisters;
    putWheels();
    // Reset.
    if (r8(R + kRegReset) == kResetRequest) {
        // A reset forgets pending answers and selected parameters but keeps the modules' stored
        // values. Writing kResetDone also keeps the next step from counting the same request
        // again.
        ++resets_;
        readyMask_ = 0;
        currentIdn_.clear();
        w8(R + kRegReset, kResetDone);
    }
    // Built anew each step, as modules may have been added since. Addresses 9 and 3 in that order
    // give 1, 0, so container 0 serves address 3.
    order_.clear();
    for (std::size_t i = 0; i < modules.size(); ++i)
        order_.push_back(static_cast<int>(i));
    std::sort(order_.begin(), order_.end(),
              [&](int a, int b) { return modules[a].address < modules[b].address; });

    // Changes the strap bit alone; the register's other bits stay as they were.
    w8(R + kRegTiming, static_cast<std::uint8_t>(timingBit ? r8(R + kRegTiming) | kTimingBit
                                                           : r8(R + kRegTiming) & ~kTimingBit));
    w8(R + kRegRingError, ringBreak ? kRingOpen : 0);
    w16(R + kRegEvents, receiveError ? kReceiveErrors : 0);
    w8(R + kRegStep,
       static_cast<std::uint8_t>((neverGrant ? 0 : kStepGranted) | (telegramMiss ? kTelegramMiss : 0)));
    // Must come before the mask is written back below, or the driver's request to clear it would
    // be lost.
    if (r8(R + kRegReady) == kClearAllLow) readyMask_ = 0;
    // The status registers above are already up to date, so the driver can see an open ring even
    // though nothing is served.
    if (!gateOn() || ringBreak) {
        w8(R + kRegReady, static_cast<std::uint8_t>(readyMask_));
        return;
    }
    // A container the driver started anew has lost its ready bit.
    for (int c = 0; c < kContainers; ++c)
        if ((r16(containerByte(c, 0)) & kCtlReady) == 0)
            readyMask_ = static_cast<std::uint16_t>(readyMask_ & ~(1u << c));
    if (phase() >= 1) {
        for (int c = 0; c < kContainers; ++c)
            if (Module* m = moduleOfContainer(c)) serveContainer(c, *m);
    }
    // Written after the containers are served, so an answer given in this step shows its ready bit
    // at once.
    w8(R + kRegReady, static_cast<std::uint8_t>(readyMask_));
    if (phase() == 4) exchange(dt);
}

// Carries out one cycle: reads each module's commands, moves its axes and writes back status,
// counters and inputs. A layout without the MDT header after the AT blocks moves nothing.
void SercosCard::exchange(double dt) {
    // The telegram layout as the driver wrote it: AT blocks from word 29, then the MDT header.
    std::vector<std::pair<Module*, std::size_t>> at; // module, word address of its AT block
    std::size_t w = kFirstAtBlock;
    // The limits on count and address stop the walk if the chain in the driver's memory is not a
    // proper one.
    while (at.size() < static_cast<std::size_t>(kMaxModules) + 4 && 2 * w + 2 < kRegisters) {
        const std::uint16_t w0 = r16(2 * w);
        if ((w0 & 0xFF00) != kAtMark) break;
        // The low byte is the module address: 0x1805 is module 5. An unknown address is kept as
        // null, so that blocks and descriptors still pair up by position.
        at.emplace_back(moduleAt(w0 & 0xFF), w);
        const std::size_t next = r16(2 * (w + 3));
        // The link must lead forward, which rules out an endless loop.
        if (next <= w) break;
        w = next;
    }
    if (r16(2 * w) != kMdtHeader) return;
    // The first descriptor lies four words past the header, and the k-th descriptor belongs to the
    // k-th AT block.
    std::size_t desc = w + 4;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const std::uint16_t d = r16(2 * desc);
        const std::size_t len = d & kLengthMask;
        const std::size_t mdt = 2 * (desc + 1); // byte offset of the module's MDT data
        const std::size_t atb = 2 * at[k].second;
        if (Module* m = at[k].first) {
            const std::uint16_t ctl = r16(mdt);
            m->lastControl = ctl;
            if (m->kind == kKindUniversal) {
                const int servo = 2 * m->servoPairs, stepping = 2 * m->steppingPairs;
                std::size_t a = 2 * (at[k].second + kAtDataWord), o = mdt + 2;
                // Servo channels come first, then stepping ones, whose records are longer. One
                // pair of each puts the AT records at bytes 0, 6, 12 and 20, with the inputs from
                // 28.
                for (int ch = 0; ch < servo + stepping && ch < kIncAxes; ++ch) {
                    const bool isStep = ch >= servo;
                    const std::uint16_t cw = r16(o);
                    // The command is 32 bits, low word first. Words 0x86A0 and 0x0001 make 100000,
                    // which is clamped to 32767 so that the cast cannot wrap.
                    const auto cmd =
                        static_cast<std::int32_t>(r16(o + 2) | (std::uint32_t{r16(o + 4)} << 16));
                    SimAxis& ax = m->axis[ch];
                    ax.step(dt, static_cast<std::int16_t>(std::clamp(cmd, -32767, 32767)),
                            (cw & kUniEnable) != 0);
                    std::uint16_t st = 0;
                    // Status A is the amplifier's ready, status B its alarm output.
                    if (!ax.lost) st |= kUniReady;
                    if (ax.lost) st |= kUniStatusB;
                    if (ax.markerPassed()) st |= kUniMarker;
                    w16(a, st);
                    w16(a + 2, static_cast<std::uint16_t>(ax.counter() & 0xFFFF));
                    w16(a + 4, static_cast<std::uint16_t>(ax.counter() >> 16));
                    a += isStep ? 8 : 6;
                    o += isStep ? 12 : 6;
                }
                // Read after the axes have moved, so the limit switches match the new positions.
                const std::uint64_t in = moduleContacts(*m);
                for (int i = 0; i < m->inputs; ++i, a += 4) {
                    // Inputs go out inverted, a closed contact reading 0. The 64 contacts fill
                    // four records, and a fifth repeats the first.
                    w16(a, static_cast<std::uint16_t>(~(in >> (16 * (i % 4)))));
                    w16(a + 2, 0xFFFF);
                }
                const std::uint8_t statusHigh = m->atError ? kAtErrorBit : 0;
                w16(atb + 2 * kAtStatusWord, static_cast<std::uint16_t>(statusHigh << 8));
            } else {
                // Every kind other than universal is handled as an incremental module with this
                // fixed layout.
                const std::uint8_t run = static_cast<std::uint8_t>(ctl >> 8);
                const std::uint16_t enables = r16(mdt + 20);
                m->counterClearSum = r16(mdt + 50);
                for (int i = 0; i < 8; ++i)
                    m->outputBytes[i] = r8(mdt + 22 + static_cast<std::size_t>(i));
                const std::size_t a = 2 * (at[k].second + kAtDataWord);
                std::uint16_t status = 0;
                std::uint8_t markers = 0;
                for (int n = 0; n < kIncAxes; ++n) {
                    SimAxis& ax = m->axis[n];
                    // A drive runs only if the module's run byte is exactly 0xE0 and its own
                    // enable bit, two apart per axis, is set. Axis 3 needs bit 6.
                    const bool enabled = run == kIncRun && (enables & (1u << (2 * n))) != 0;
                    ax.step(dt, static_cast<std::int16_t>(r16(mdt + 4 + 2 * static_cast<std::size_t>(n))),
                            enabled);
                    const std::uint32_t cnt = ax.counter();
                    const std::size_t p = a + 4 * static_cast<std::size_t>(n);
                    w8(p, static_cast<std::uint8_t>(cnt));
                    w8(p + 1, static_cast<std::uint8_t>(cnt >> 8));
                    w8(p + 2, static_cast<std::uint8_t>(cnt >> 16));
                    w8(p + 3, ax.encoderError ? 0x02 : 0);
                    // Two status bits per axis, exactly one of them set: axis 1 gives 0x4 when
                    // present and 0x8 when lost.
                    if (!ax.lost) status = static_cast<std::uint16_t>(status | (1u << (2 * n)));
                    if (ax.lost) status = static_cast<std::uint16_t>(status | (1u << (2 * n + 1)));
                    if (ax.markerPassed()) {
                        markers = static_cast<std::uint8_t>(markers | (1u << n));
                        // The count at the marker has its own slot, written only when the marker
                        // passes, so the last value stays readable until the next one.
                        const std::size_t q = a + 46 + 4 * static_cast<std::size_t>(n);
                        w8(q, static_cast<std::uint8_t>(cnt));
                        w8(q + 1, static_cast<std::uint8_t>(cnt >> 8));
                        w8(q + 2, static_cast<std::uint8_t>(cnt >> 16));
                    }
                }
                w16(a + 32, status);
                const std::uint64_t in = moduleContacts(*m);
                for (int i = 0; i < 8; ++i)
                    w8(a + 34 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(~(in >> (8 * i))));
                w8(a + 42, markers);
                w8(atb + 9, m->atError ? kAtErrorBit : 0);
            }
        }
        if ((d & kLastDescriptor) != 0) break;
        // Moves past this descriptor and its data: from word 100 with a length of 25, the next is
        // at word 126. Unknown modules are skipped the same way.
        desc += len + 1;
    }
}

} // namespace qv::sim
