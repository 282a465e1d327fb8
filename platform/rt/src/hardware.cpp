/*
 * Routes port, physical memory, PCI, interrupt and time calls to one process-wide bus object. The
 * free functions fetch the bus through hardware() on each call, so a bus given to setHardware()
 * serves the calls that follow. While none is installed, or after nullptr is, the built-in empty
 * bus answers as a machine without devices.
 */
#include "qv/rt/hardware.h"

#include <thread>

#include <atomic>

namespace qv::rt {

namespace {

EmptyHardware emptyHardware;
// Borrowed, not owned: nothing here deletes a bus, and a thread inside a call keeps using the one
// it fetched, so a replaced bus must outlive such calls.
std::atomic<HardwareBus*> installed{nullptr};

} // namespace

void* EmptyHardware::mapPhysical(std::uint64_t, std::size_t) {
    return nullptr;
}
void EmptyHardware::unmapPhysical(void*, std::size_t) {}
std::uint8_t EmptyHardware::readPort8(std::uint16_t) {
    // All ones is what a PC bus usually reads where no device answers; a zero could pass for a
    // real status.
    return 0xFF;
}
std::uint16_t EmptyHardware::readPort16(std::uint16_t) {
    return 0xFFFF;
}
void EmptyHardware::writePort8(std::uint16_t, std::uint8_t) {}
void EmptyHardware::writePort16(std::uint16_t, std::uint16_t) {}
std::size_t EmptyHardware::readPciConfig(int, int, void*, std::size_t, std::size_t) {
    return 0;
}
bool EmptyHardware::attachInterrupt(int, std::function<void()>, int) {
    return false;
}
void EmptyHardware::releaseInterrupt(int) {}

HardwareBus& hardware() {
    // Pairs with the release store in setHardware(): a thread that sees the pointer also sees the
    // bus as it was set up before installation.
    HardwareBus* bus = installed.load(std::memory_order_acquire);
    return bus != nullptr ? *bus : emptyHardware;
}

void setHardware(HardwareBus* bus) {
    installed.store(bus, std::memory_order_release);
}

void* mapPhysical(std::uint64_t address, std::size_t length) {
    return hardware().mapPhysical(address, length);
}
void unmapPhysical(void* p, std::size_t length) {
    hardware().unmapPhysical(p, length);
}
std::uint8_t readPort8(std::uint16_t port) {
    return hardware().readPort8(port);
}
std::uint16_t readPort16(std::uint16_t port) {
    return hardware().readPort16(port);
}
void writePort8(std::uint16_t port, std::uint8_t v) {
    hardware().writePort8(port, v);
}
void writePort16(std::uint16_t port, std::uint16_t v) {
    hardware().writePort16(port, v);
}
std::size_t readPciConfig(int bus, int slot, void* buf, std::size_t offset, std::size_t length) {
    return hardware().readPciConfig(bus, slot, buf, offset, length);
}
bool attachInterrupt(int irq, std::function<void()> routine, int priority) {
    return hardware().attachInterrupt(irq, std::move(routine), priority);
}
void releaseInterrupt(int irq) {
    hardware().releaseInterrupt(irq);
}
void HardwareBus::pause(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
}

void pause(std::chrono::milliseconds d) {
    hardware().pause(d);
}

std::uint64_t HardwareBus::clockUnits() {
    using Unit = std::chrono::duration<std::uint64_t, std::ratio<1, 10'000'000>>;
    // Counts 100-ns units and drops the remainder: 250 ns gives 2.
    return std::chrono::duration_cast<Unit>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t clockUnits() {
    return hardware().clockUnits();
}

void timerTick() {
    hardware().timerTick();
}

} // namespace qv::rt
