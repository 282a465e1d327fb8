// The memory-mapped I/O board of the simulated machine (PLC I/O type 2): four 32-bit input and four
// 32-bit output words behind single bytes of a 256-byte register window.
//
// The board latches its inputs into the window when the driver opens the input half (20 := 55, 21 := 59
// for words 0-1; 40 := 55, 41 := 59 for words 2-3), and takes its outputs from the window when the driver
// strobes the output half (10 := 95, 11 := 66 for words 0-1; 30 := 95, 31 := 66 for words 2-3). Inputs are
// active low, as on the real board: a contact that is closed reads as 0.
//
// Fault injection: the status register 01 shows bits 6 and 7 for the next n reads of it. Every register
// write is recorded in order (tests compare the driver's sequences byte for byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qv::sim {

class IoBoard {
public:
    static constexpr std::size_t kWindowBytes = 256;
    static constexpr int kWords = 4;
    static constexpr std::uint8_t kRegStatus = 0x01;
    static constexpr std::uint8_t kStatusFault = 0xC0;

    IoBoard() = default;

    std::uint8_t read(std::uint8_t reg);
    void write(std::uint8_t reg, std::uint8_t value);

    // The contacts of input word k (what the board shows inverted once latched).
    void setInput(int k, std::uint32_t contacts) { inputs_[k] = contacts; }
    // Output word k as last strobed.
    std::uint32_t output(int k) const { return outputs_[k]; }
    // The next n reads of the status register show the fault bits.
    void injectFaults(int n) { faultReads_ = n; }
    // Number of completed initialisations (the final 00 := 00 after 1F := 20).
    int initialisations() const { return inits_; }

    const std::vector<std::pair<std::uint8_t, std::uint8_t>>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }
    const std::uint8_t* window() const { return window_; }

private:
    std::uint32_t word(std::uint8_t reg) const;
    void putWord(std::uint8_t reg, std::uint32_t v);

    std::uint8_t window_[kWindowBytes] = {};
    std::uint32_t inputs_[kWords] = {};
    std::uint32_t outputs_[kWords] = {};
    int faultReads_ = 0;
    bool initStarted_ = false;
    int inits_ = 0;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> writes_;
};

} // namespace qv::sim
