// The simulated hardware bus: the devices of the simulated machine behind the HardwareBus interface.
//
// It carries battery RAM regions (a range of physical addresses backed by a file) and the motion boards:
// analog and Lite boards with their windows at physical addresses, the port-I/O boards at their ports.
// Everything not described is absent: no memory, ports read all ones, no interrupts; PCI bus 0 holds the
// window boards (device i is the i-th window board), then the SERCOS card, then the PCI analog input
// cards. The bus also carries the analog input cards' ports and a simulated real-time clock.
//
// A board's interrupt is its tick: attached, it fires every tick period from a periodic timer of the bus,
// each time after the board has advanced one period; periods the host let pass (a late wake-up) are
// missed, not made up, so the boards advance only as often as the control's cycles can follow. tick()
// does the same at once, for tests that count cycles.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qv/rt/hardware.h"
#include "qv/sim/analog_input.h"
#include "qv/sim/motion_boards.h"
#include "qv/sim/run_folder.h"
#include "qv/sim/sercos_card.h"

namespace qv::sim {

class SimBus : public qv::rt::HardwareBus {
public:
    // The configuration space a window board shows on PCI bus 0 (readPciConfig): the bridge the real
    // boards carry, with the board's windows in its base address registers.
    static constexpr std::size_t kPciConfigBytes = 64;
    static constexpr std::size_t kPciVendorAt = 0, kPciDeviceAt = 2;
    static constexpr std::size_t kPciBar2At = 0x18; // registers 2-5: timer, DAC, RAM, I/O window
    static constexpr std::size_t kPciIrqLineAt = 0x3C;
    static constexpr std::uint16_t kPciVendorPlx = 0x10B5, kPciDevice9050 = 0x9050;
    static constexpr std::uint8_t kPciNoIrq = 0xFF;   // a board paced by the software tick
    static constexpr std::uint32_t kPciIoSpace = 0x1; // base address register bit 0: a port range

    SimBus();
    ~SimBus() override;
    SimBus(const SimBus&) = delete;
    SimBus& operator=(const SimBus&) = delete;

    // Adds battery RAM of size bytes at physical address base, kept in the file at path. False (error set)
    // when the range is empty, wraps, or overlaps a region already added.
    bool addBatteryRam(std::uint64_t base, std::size_t size, const std::string& path,
                       std::string* error = nullptr);

    // Adds an analog or Lite board; irq: the interrupt its timer raises (-1: none, the Lite board runs from
    // the process's software tick). False (error set) when a window overlaps memory already added.
    bool addWindowBoard(WindowBoard board, int irq, std::string* error = nullptr);
    // Adds the port-I/O boards (one set per bus) raising irq. False (error set) when there are already some.
    bool addPortIoBoards(PortIoBoards boards, int irq, std::string* error = nullptr);
    // Adds the SERCOS master card: controller window at controller, timer window at timer, battery RAM
    // reported at ram (its base address register 4), the tick on irq. Until a routine is attached to irq the
    // card advances at every pause() of its driver. False (error set) when there is a card
    // already or a window overlaps memory already described.
    bool addSercosCard(std::unique_ptr<SercosCard> card, std::uint64_t controller, std::uint64_t timer,
                       std::uint64_t ram, int irq, std::string* error = nullptr);
    SercosCard* sercosCard();
    // Adds a module to the card's ring (before the card runs). False (error set) without a card or beyond
    // eight modules.
    static constexpr std::size_t kMaxSercosModules = 8;
    bool addSercosModule(SercosCard::Module m, std::string* error = nullptr);
    // Adds an analog input card: a PCI card joins PCI bus 0 as function 0 of the device after the window
    // boards and the SERCOS card (in the order added), its ports in base address register 2; a port-scanned
    // card is found at its ports only. False (error set) when its ports overlap another card's.
    bool addAnalogInputCard(std::unique_ptr<AnalogInputCard> card, std::string* error = nullptr);
    AnalogInputCard* analogInputCard(std::size_t i);
    // The simulated real-time clock: it stands still unless advanced, apart from a step at every read (so
    // that a driver's bounded wait on a device ends after a known number of polls without real time
    // passing). Default step 1 us.
    std::uint64_t clockUnits() override;
    void advanceClock(std::uint64_t units) { clock_.fetch_add(units); }
    void setClockStep(std::uint64_t units) { clockStep_.store(units); }
    // The boards in the order added (nullptr when there is no such board).
    WindowBoard* windowBoard(std::size_t i);
    PortIoBoards* portIoBoards();
    // The tick period of the boards' interrupts and software tick (default 4 ms).
    void setTickPeriodUs(int us) { tickPeriodUs_ = us; }
    // One tick of irq now: the boards on it advance one period, then the attached routine runs. A board
    // injected with late ticks skips the tick (window boards) or reports it late (port-I/O boards). On the
    // port-I/O boards' tick, a probe status that is set while the probe is armed (enable register 0) then
    // raises the probe interrupt, IRQ kProbeIrq, once (its routine reads and acknowledges the status).
    void tick(int irq);
    // The port-I/O system board's probe (I/O) interrupt line, as the ISA boards have it wired.
    static constexpr int kProbeIrq = 11;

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
    void timerTick() override;
    // Sleeps d, then the SERCOS card advances one step while no routine is attached to its interrupt (its
    // driver's start-up runs on these pauses, one card cycle a pass).
    void pause(std::chrono::milliseconds d) override;
    // The first board of that kind: an analog or Lite board reports its timer, DAC, RAM and I/O windows,
    // the port-I/O boards their system board's port; a board without an interrupt reports line 0. There is
    // the SERCOS card its timer window, controller window and RAM address.
    bool findMotionBoard(qv::rt::MotionBoard kind, qv::rt::MotionBoardResources* out) override;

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

    struct Attached;
    bool overlaps(std::uint64_t base, std::size_t size) const;
    void stepBoards(int irq, bool softwareTick);

    std::mutex mutex_;
    std::vector<Region> regions_;
    std::vector<Mapping> mappings_;
    struct Board {
        std::unique_ptr<WindowBoard> board;
        int irq;
    };
    std::vector<Board> windowBoards_;
    std::unique_ptr<PortIoBoards> portIo_;
    std::vector<std::unique_ptr<AnalogInputCard>> analogCards_;
    AnalogInputCard* analogAt(std::uint16_t port) const;         // under mutex_
    bool analogPciConfig(int index, std::uint8_t* config) const; // under mutex_
    std::atomic<std::uint64_t> clock_{0};
    std::atomic<std::uint64_t> clockStep_{qv::rt::HardwareBus::kClockUnitsPerUs};
    int portIoIrq_ = -1;
    int tickPeriodUs_ = 4000;
    std::vector<std::unique_ptr<Attached>> attached_;
    struct Sercos;
    struct SercosDelete {
        void operator()(Sercos* s) const;
    };
    std::unique_ptr<Sercos, SercosDelete> sercos_;
    bool attachedTo(int irq) const; // under mutex_
    // The SERCOS card's part of the bus (sercos_bus.cpp), under mutex_.
    void stepSercos(int irq);
    bool sercosMap(std::uint64_t address, std::size_t length, void** out) const;
    int sercosIrq() const;
    bool sercosPciConfig(int device, std::uint8_t* config) const;
    bool sercosResources(qv::rt::MotionBoardResources* r) const;
    bool sercosOverlaps(std::uint64_t base, std::size_t size) const;
};

// A description line of the SERCOS card, one of its modules, or an axis or fault line below them
// (sercos_bus.cpp); false (error set) when the line is bad.
bool addSercosLine(SimBus& bus, const std::string& kind, const std::vector<std::string>& args,
                   const std::string& descriptionPath, std::string* error);
// The settings of an axis line from args[first] on (lag_ms, max_speed, ...) applied to a's dynamics; false
// (error set) on a bad or unknown setting, a left unchanged.
bool applyAxisSettings(const std::vector<std::string>& args, std::size_t first, SimAxis& a,
                       std::string* error);

// Reads a description of the simulated hardware, one device a line:
//     battery_ram <physical address, hex> <size> <file path>
//     analog_board dac <hex> timer <hex> ram <hex> io <hex> [irq <n>] [contacts <hex>] [files <path prefix>]
//     lite_board variant <1|2> dac <hex> timer <hex> ram <hex> io <hex> [contacts <hex>] [files <path
//     prefix>] portio_board base <hex> [irq <n>] [servo <hex>...] [io <hex>...] [contacts <hex>]
//          (contacts: the machine's standing contacts on the board's 32 inputs, closed = 1; of the port-I/O
//          boards' first I/O board)
//     axis <channel> [lag_ms <x>] [max_speed <counts/s>] [accel <counts/s2>] [counts_rev <n>]
//          [limits <neg> <pos>] [limit_inputs <neg bit> <pos bit>] [dog <from> <to> <input bit>]
//          (a drive of the board above; the dog a normally open contact closed from..to counts;
//          port-I/O: channel 4 x servo board + j)
//     fault lost_drive <channel> | encoder_error <channel> | late_ticks <n> | silent   (the board above)
//     tick_us <period>
//     sercos_card controller <hex> timer <hex> [ram <hex>] [irq <n>] [files <path prefix>]
//          (files: the hand-wheel window in <prefix>.<instance>.wheels, the pulses turned from outside in
//          <prefix>.<instance>.wheel, as the window boards' files)
//     fault ring_break | receive_error | telegram_miss | no_step_grant   (the card above)
//     sercos_module address <n> [kind <5|10>] [servo <pairs>] [stepping <pairs>] [inputs <n>]
//          [contacts <hex>]
//          (a module on the card's ring: kind 5 an incremental interface module of eight axes, 10 a
//          universal module with the channels given; contacts: its standing contacts on its 64 inputs,
//          closed = 1, input byte i bits 8i to 8i + 7)
//     axis <channel 0-7> ...   (a drive of the module above, with the settings of the boards' axes; its
//          limit_inputs and dog bits are the module's inputs 0-63)
//     fault at_error | never_ready | error_bit_3 | command_128_fails | lost_drive <channel> |
//          encoder_error <channel>   (the module above)
//     analog_input pci1711 | pci1731 | port base <hex>   (an analog input card of the sensor tracking)
//     sensor <channel 0-15> axis <k> [along <j> slope <s>] surface <counts> counts_per_volt <c>
//          (a distance sensor on that channel of the card above, carried by drive k of the analog board:
//          it reads (position of k - (surface + s x position of j)) / c volts, within +-10 V, the positions
//          as the board's counters show them in its I/O window)
// Windows kept in files (files ...) are seen alike by every process of one instance that loads the
// description (the interpolator maps the I/O window for the hand wheels); the files are
// <prefix>.<instance>.dac/.timer/.ram/.io, so machines of other instances never share them. A relative
// prefix lies in the instance's private run-time folder (run_folder.h), never in the installation root; an
// absolute one stands as it is. A run-time folder that fails its check fails the description's line.
// The size is decimal or 0x-prefixed hex; the path is the rest of the line, relative to the description
// file's folder unless it starts with '/'. Blank lines and lines starting with '#' are skipped. Any other
// line is an error that names its line number. nullptr (error set) on any error; nothing is installed then.
std::unique_ptr<SimBus> loadSimBus(const std::string& descriptionPath, std::string* error = nullptr);

// The description a machine of the installation root reads: the file the setting QV_SIM_HARDWARE names
// (a variant of the machine with hardware of its own, e.g. Machines/sercos.SimHardware.txt), else
// <root>SimHardware.txt. Every process of one machine reads the same one (they inherit the setting).
inline constexpr const char* kSimHardwareSetting = "QV_SIM_HARDWARE";
inline constexpr const char* kSimHardwareFile = "SimHardware.txt";
std::string simHardwarePath(const std::string& root);

// Loads the description and installs the bus as the process's hardware (it lives until the process ends).
// False (error set) when the description cannot be read; the hardware stays as it was.
bool installSimHardware(const std::string& descriptionPath, std::string* error = nullptr);

} // namespace qv::sim
