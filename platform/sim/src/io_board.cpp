#include "qv/sim/io_board.h"

namespace qv::sim {

namespace {
// The two halves of the board: the latch/strobe registers and the first byte of each of their words.
struct Half {
    std::uint8_t latchA, latchB;   // input latch: latchA := 55, then latchB := 59
    std::uint8_t strobeA, strobeB; // output strobe: strobeA := 95, then strobeB := 66
    std::uint8_t in[2], out[2];    // first bytes of the input and output words
    int firstWord;
};
constexpr Half kHalves[2] = {
    {0x20, 0x21, 0x10, 0x11, {0x27, 0x2B}, {0x17, 0x1B}, 0},
    {0x40, 0x41, 0x30, 0x31, {0x47, 0x4B}, {0x37, 0x3B}, 2},
};
constexpr std::uint8_t kLatchA = 0x55, kLatchB = 0x59, kStrobeA = 0x95, kStrobeB = 0x66;
constexpr std::uint8_t kRegControl = 0x00, kRegInitMark = 0x1F, kInitMark = 0x20;
} // namespace

std::uint32_t IoBoard::word(std::uint8_t reg) const {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(window_[(reg + i) & 0xFF]) << (8 * i);
    return v;
}

void IoBoard::putWord(std::uint8_t reg, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        window_[(reg + i) & 0xFF] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint8_t IoBoard::read(std::uint8_t reg) {
    if (reg == kRegStatus && faultReads_ > 0) {
        --faultReads_;
        return static_cast<std::uint8_t>(window_[reg] | kStatusFault);
    }
    return window_[reg];
}

void IoBoard::write(std::uint8_t reg, std::uint8_t value) {
    writes_.emplace_back(reg, value);
    window_[reg] = value;
    if (reg == kRegInitMark && value == kInitMark) initStarted_ = true;
    if (reg == kRegControl && value == 0 && initStarted_) {
        initStarted_ = false;
        ++inits_;
    }
    for (const Half& h : kHalves) {
        if (reg == h.latchB && value == kLatchB && window_[h.latchA] == kLatchA)
            for (int i = 0; i < 2; ++i)
                putWord(h.in[i], ~inputs_[h.firstWord + i]);
        if (reg == h.strobeB && value == kStrobeB && window_[h.strobeA] == kStrobeA)
            for (int i = 0; i < 2; ++i)
                outputs_[h.firstWord + i] = word(h.out[i]);
    }
}

} // namespace qv::sim
