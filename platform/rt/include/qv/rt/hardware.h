// Where physical memory, port I/O, interrupts and PCI configuration reads go.
//
// This machine has no cards: a process installs a bus (the simulated hardware of platform/sim) at start;
// until then every access reaches the empty hardware, which behaves as a bus with nothing on it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace qv::rt {

// The motion boards a board driver can report.
enum class MotionBoard { SercosPci, Analog, PortIo, Lite };

// What a motion board's driver reports of the board: its four addresses (windows or ports) and its
// interrupt line, in the order the system map keeps them (card base, second card, battery RAM, board
// memory).
struct MotionBoardResources {
    std::uint32_t address[4] = {};
    std::uint8_t irq = 0;
};

class HardwareBus {
public:
    virtual ~HardwareBus() = default;
    virtual void* mapPhysical(std::uint64_t address, std::size_t length) = 0; // nullptr: nothing there
    virtual void unmapPhysical(void* p, std::size_t length) = 0;
    virtual std::uint8_t readPort8(std::uint16_t port) = 0;   // absent device reads as 0xFF
    virtual std::uint16_t readPort16(std::uint16_t port) = 0; // absent device reads as 0xFFFF
    virtual void writePort8(std::uint16_t port, std::uint8_t v) = 0;
    virtual void writePort16(std::uint16_t port, std::uint16_t v) = 0;
    // Reads length bytes of the configuration space of the device at (bus, slot) from offset into buf;
    // the number of bytes read, 0 for an empty slot.
    virtual std::size_t readPciConfig(int bus, int slot, void* buf, std::size_t offset,
                                      std::size_t length) = 0;
    // Attaches routine to irq, to run above every thread; false when there is nothing to attach to.
    virtual bool attachInterrupt(int irq, std::function<void()> routine, int priority) = 0;
    virtual void releaseInterrupt(int irq) = 0;
    // The process's software tick fired (the position process's timer, where no board interrupt paces it):
    // devices that run from that timer advance one period. Called first in the tick.
    virtual void timerTick() {}
    // A driver's pause while it waits for a device that answers in its own time (a controller that takes a
    // request at its next cycle): sleeps d; a simulated device advances once after it.
    virtual void pause(std::chrono::milliseconds d);
    // The real-time clock, in units of 100 ns since an arbitrary start; drivers time a device's answer by it
    // (a conversion that must be done within 100 us). Never goes back.
    static constexpr std::uint64_t kClockUnitsPerUs = 10;
    virtual std::uint64_t clockUnits();
    // The resources of the bus's board of that kind, as its driver (or the PCI configuration of its bridge)
    // reports them; false when the bus has no such board.
    virtual bool findMotionBoard(MotionBoard, MotionBoardResources*) { return false; }
};

// A bus with nothing on it: no memory, ports read all ones, empty PCI slots, no interrupts.
class EmptyHardware : public HardwareBus {
public:
    void* mapPhysical(std::uint64_t address, std::size_t length) override;
    void unmapPhysical(void* p, std::size_t length) override;
    std::uint8_t readPort8(std::uint16_t port) override;
    std::uint16_t readPort16(std::uint16_t port) override;
    void writePort8(std::uint16_t port, std::uint8_t v) override;
    void writePort16(std::uint16_t port, std::uint16_t v) override;
    std::size_t readPciConfig(int bus, int slot, void* buf, std::size_t offset, std::size_t length) override;
    bool attachInterrupt(int irq, std::function<void()> routine, int priority) override;
    void releaseInterrupt(int irq) override;
};

HardwareBus& hardware();            // the process's bus; default = empty hardware
void setHardware(HardwareBus* bus); // installed by the simulation at process start; nullptr: empty again

// Free helpers forwarding to hardware().
void* mapPhysical(std::uint64_t address, std::size_t length);
void unmapPhysical(void* p, std::size_t length);
std::uint8_t readPort8(std::uint16_t port);
std::uint16_t readPort16(std::uint16_t port);
void writePort8(std::uint16_t port, std::uint8_t v);
void writePort16(std::uint16_t port, std::uint16_t v);
std::size_t readPciConfig(int bus, int slot, void* buf, std::size_t offset, std::size_t length);
bool attachInterrupt(int irq, std::function<void()> routine, int priority);
void releaseInterrupt(int irq);
void timerTick();
void pause(std::chrono::milliseconds d);
std::uint64_t clockUnits();

} // namespace qv::rt
