// The simulated hardware bus: the devices of the simulated machine behind the HardwareBus interface.
//
// For now it carries battery RAM regions: a range of physical addresses backed by a file. Everything not
// described is absent: no memory, ports read all ones, PCI slots empty, no interrupts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qv/rt/hardware.h"

namespace qv::sim {

class SimBus : public qv::rt::HardwareBus {
public:
    SimBus() = default;
    ~SimBus() override;
    SimBus(const SimBus&) = delete;
    SimBus& operator=(const SimBus&) = delete;

    // Adds battery RAM of size bytes at physical address base, kept in the file at path. False (error set)
    // when the range is empty, wraps, or overlaps a region already added.
    bool addBatteryRam(std::uint64_t base, std::size_t size, const std::string& path,
                       std::string* error = nullptr);

    // A mapping of a range that lies wholly inside one region; nullptr otherwise (or when the file cannot be
    // mapped). Each call maps anew; every mapping must be ended with unmapPhysical.
    void* mapPhysical(std::uint64_t address, std::size_t length) override;
    void unmapPhysical(void* p, std::size_t length) override;
    std::uint8_t readPort8(std::uint16_t port) override;
    std::uint16_t readPort16(std::uint16_t port) override;
    void writePort8(std::uint16_t port, std::uint8_t v) override;
    void writePort16(std::uint16_t port, std::uint16_t v) override;
    std::size_t readPciConfig(int bus, int slot, void* buf, std::size_t offset, std::size_t length) override;
    bool attachInterrupt(int irq, std::function<void()> routine, int priority) override;
    void releaseInterrupt(int irq) override;

private:
    struct Region {
        std::uint64_t base;
        std::size_t size;
        std::string path;
    };
    struct Mapping {
        void* user; // what mapPhysical returned
        void* base; // what mmap returned (page aligned)
        std::size_t length;
    };

    std::mutex mutex_;
    std::vector<Region> regions_;
    std::vector<Mapping> mappings_;
};

// Reads a description of the simulated hardware, one device a line:
//     battery_ram <physical address, hex> <size> <file path>
// The size is decimal or 0x-prefixed hex; the path is the rest of the line, relative to the description
// file's folder unless it starts with '/'. Blank lines and lines starting with '#' are skipped. Any other
// line is an error that names its line number. nullptr (error set) on any error; nothing is installed then.
std::unique_ptr<SimBus> loadSimBus(const std::string& descriptionPath, std::string* error = nullptr);

// Loads the description and installs the bus as the process's hardware (it lives until the process ends).
// False (error set) when the description cannot be read; the hardware stays as it was.
bool installSimHardware(const std::string& descriptionPath, std::string* error = nullptr);

} // namespace qv::sim
