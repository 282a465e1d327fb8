// Register access to the memory-mapped I/O board of PLC I/O type 2 (four input and four output words
// behind single bytes of a 256-byte window).
#pragma once

#include <cstdint>

class PLC_IBoard {
public:
    virtual ~PLC_IBoard() = default;
    virtual std::uint8_t ucRead(std::uint8_t reg) = 0;
    virtual void vWrite(std::uint8_t reg, std::uint8_t value) = 0;
    // The board's settle time during its initialisation.
    virtual void vWaitMs(unsigned ms) = 0;
};

// The board as the platform maps it: every access is one volatile byte access of the window.
class PLC_CMappedBoard : public PLC_IBoard {
public:
    explicit PLC_CMappedBoard(void* window) : m_pWindow(static_cast<volatile std::uint8_t*>(window)) {}
    std::uint8_t ucRead(std::uint8_t reg) override { return m_pWindow[reg]; }
    void vWrite(std::uint8_t reg, std::uint8_t value) override { m_pWindow[reg] = value; }
    void vWaitMs(unsigned ms) override;

private:
    volatile std::uint8_t* m_pWindow;
};
