#include "qv/sim/sim_bus.h"

#include "qv/rt/periodic_timer.h"
#include "qv/rt/thread.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qv/rt/instance.h"
#include "qv/sim/battery_ram.h"
#include "qv/sim/run_folder.h"

namespace qv::sim {

// An attached board interrupt: its routine and the periodic timer that raises it every tick period (none
// for the probe, which the port-I/O boards' tick raises).
struct SimBus::Attached {
    int irq = -1;
    std::function<void()> routine;
    std::optional<qv::rt::PeriodicTimer> timer;

    // Called from the timer's own routine (a routine that releases its interrupt), the timer only stops:
    // its thread ends when the routine returns.
    void end() {
        if (timer) timer->cancel();
    }
};

SimBus::SimBus() = default;

SimBus::~SimBus() {
    for (auto& a : attached_)
        a->end();
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Mapping& m : mappings_)
        munmap(m.base, m.length);
}

bool SimBus::addBatteryRam(std::uint64_t base, std::size_t size, const std::string& path,
                           std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error != nullptr) *error = what;
        return false;
    };
    if (size == 0) return fail("battery RAM of size 0");
    if (base + size < base) return fail("battery RAM range wraps past the end of the address space");
    std::lock_guard<std::mutex> lock(mutex_);
    if (overlaps(base, size)) return fail("battery RAM overlaps memory already described");
    // Sizes the file now, so that the first mapping of any part of it finds it whole.
    if (!BatteryRam::map(path, size, error)) return false;
    regions_.push_back(Region{base, size, path});
    return true;
}

bool SimBus::overlaps(std::uint64_t base, std::size_t size) const {
    if (sercosOverlaps(base, size)) return true;
    for (const Region& r : regions_)
        if (base < r.base + r.size && r.base < base + size) return true;
    for (const Board& b : windowBoards_)
        for (int w = 0; w < WindowBoard::kWindows; ++w) {
            const std::uint64_t a = b.board->address(w);
            if (base < a + WindowBoard::kWindowBytes && a < base + size) return true;
        }
    return false;
}

bool SimBus::addWindowBoard(WindowBoard board, int irq, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int w = 0; w < WindowBoard::kWindows; ++w)
        for (int v = 0; v < w; ++v) {
            const std::uint64_t a = board.address(w), b = board.address(v);
            if (a < b + WindowBoard::kWindowBytes && b < a + WindowBoard::kWindowBytes) {
                if (error != nullptr) *error = "board windows overlap each other";
                return false;
            }
        }
    for (int w = 0; w < WindowBoard::kWindows; ++w)
        if (overlaps(board.address(w), WindowBoard::kWindowBytes)) {
            if (error != nullptr) *error = "board window overlaps memory already described";
            return false;
        }
    windowBoards_.push_back(Board{std::make_unique<WindowBoard>(std::move(board)), irq});
    return true;
}

bool SimBus::addPortIoBoards(PortIoBoards boards, int irq, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (portIo_) {
        if (error != nullptr) *error = "port-I/O boards described twice";
        return false;
    }
    portIo_ = std::make_unique<PortIoBoards>(std::move(boards));
    portIoIrq_ = irq;
    return true;
}

WindowBoard* SimBus::windowBoard(std::size_t i) {
    std::lock_guard<std::mutex> lock(mutex_);
    return i < windowBoards_.size() ? windowBoards_[i].board.get() : nullptr;
}

PortIoBoards* SimBus::portIoBoards() {
    std::lock_guard<std::mutex> lock(mutex_);
    return portIo_.get();
}

void SimBus::stepBoards(int irq, bool softwareTick) {
    const double dt = tickPeriodUs_ * 1e-6;
    for (Board& b : windowBoards_) {
        if (softwareTick ? b.irq >= 0 : b.irq != irq) continue;
        if (!b.board->timerRunning()) continue;
        b.board->step(dt);
    }
    if (!softwareTick && portIo_ && portIoIrq_ == irq && portIo_->timerRunning()) portIo_->step(dt);
}

// A late tick: the window board's tick comes a period later (this one is skipped); the port-I/O board
// still ticks and shows the error in its cycle register.
void SimBus::tick(int irq) {
    std::function<void()> routine;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Board& b : windowBoards_)
            if (b.irq == irq && b.board->faults.lateTicks > 0) {
                --b.board->faults.lateTicks;
                return;
            }
        stepBoards(irq, false);
        stepSercos(irq);
        for (auto& a : attached_)
            if (a->irq == irq) routine = a->routine;
    }
    if (routine) routine();
    // The probe comes as an interrupt of its own, after the tick's routine (one processor: the two never
    // run at once).
    std::function<void()> probe;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (portIo_ && portIoIrq_ == irq && portIo_->probeEnable() == 0 && portIo_->probe() != 0)
            for (auto& a : attached_)
                if (a->irq == kProbeIrq) probe = a->routine;
    }
    if (probe) probe();
}

void SimBus::timerTick() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Board& b : windowBoards_)
        if (b.irq < 0 && b.board->faults.lateTicks > 0) {
            --b.board->faults.lateTicks;
            return;
        }
    stepBoards(-1, true);
}

void* SimBus::mapPhysical(std::uint64_t address, std::size_t length) {
    if (length == 0 || address + length < address) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    if (void* p = nullptr; sercosMap(address, length, &p)) return p;
    for (Board& b : windowBoards_)
        for (int w = 0; w < WindowBoard::kWindows; ++w) {
            const std::uint64_t a = b.board->address(w);
            if (address < a || address + length > a + WindowBoard::kWindowBytes) continue;
            return b.board->window(w) + (address - a);
        }
    for (const Region& r : regions_) {
        if (address < r.base || address + length > r.base + r.size) continue;
        const std::uint64_t offset = address - r.base;
        const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        const std::uint64_t aligned = offset - offset % page;
        const std::size_t mapLength = static_cast<std::size_t>(offset - aligned) + length;
        const int fd = ::open(r.path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return nullptr;
        void* base =
            mmap(nullptr, mapLength, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(aligned));
        ::close(fd);
        if (base == MAP_FAILED) return nullptr;
        void* user = static_cast<char*>(base) + (offset - aligned);
        mappings_.push_back(Mapping{user, base, mapLength});
        return user;
    }
    return nullptr;
}

void SimBus::unmapPhysical(void* p, std::size_t) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = mappings_.begin(); it != mappings_.end(); ++it) {
        if (it->user == p) {
            msync(it->base, it->length, MS_ASYNC);
            munmap(it->base, it->length);
            mappings_.erase(it);
            return;
        }
    }
}

std::uint8_t SimBus::readPort8(std::uint16_t port) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (AnalogInputCard* a = analogAt(port)) return a->read8(port);
    return portIo_ && portIo_->owns(port) ? portIo_->read8(port) : 0xFF;
}
std::uint16_t SimBus::readPort16(std::uint16_t port) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (AnalogInputCard* a = analogAt(port)) return a->read16(port);
    return portIo_ && portIo_->owns(port) ? portIo_->read16(port) : 0xFFFF;
}
void SimBus::writePort8(std::uint16_t port, std::uint8_t v) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (AnalogInputCard* a = analogAt(port)) return a->write8(port, v);
    if (portIo_ && portIo_->owns(port)) portIo_->write8(port, v);
}
void SimBus::writePort16(std::uint16_t port, std::uint16_t v) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (AnalogInputCard* a = analogAt(port)) return a->write16(port, v);
    if (portIo_ && portIo_->owns(port)) portIo_->write16(port, v);
}
bool SimBus::addAnalogInputCard(std::unique_ptr<AnalogInputCard> card, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!card) return false;
    for (const auto& other : analogCards_)
        if (card->base() < other->base() + AnalogInputCard::kPorts &&
            other->base() < card->base() + AnalogInputCard::kPorts) {
            if (error) *error = "analog input card ports overlap another card's";
            return false;
        }
    analogCards_.push_back(std::move(card));
    return true;
}

AnalogInputCard* SimBus::analogInputCard(std::size_t i) {
    std::lock_guard<std::mutex> lock(mutex_);
    return i < analogCards_.size() ? analogCards_[i].get() : nullptr;
}

AnalogInputCard* SimBus::analogAt(std::uint16_t port) const {
    for (const auto& a : analogCards_)
        if (a->owns(port)) return a.get();
    return nullptr;
}

bool SimBus::analogPciConfig(int index, std::uint8_t* config) const {
    // The PCI analog cards in the order added; a port-scanned card has no configuration space.
    int k = 0;
    for (const auto& a : analogCards_) {
        if (a->kind() == AnalogInputCard::Kind::PortScanned) continue;
        if (k++ != index) continue;
        const std::uint16_t vendor = AnalogInputCard::kPciVendor, dev = a->pciDevice();
        const std::uint32_t bar = static_cast<std::uint32_t>(a->base()) | kPciIoSpace;
        std::memcpy(config + kPciVendorAt, &vendor, sizeof vendor);
        std::memcpy(config + kPciDeviceAt, &dev, sizeof dev);
        std::memcpy(config + kPciBar2At, &bar, sizeof bar);
        config[kPciIrqLineAt] = kPciNoIrq;
        return true;
    }
    return false;
}

std::uint64_t SimBus::clockUnits() {
    return clock_.fetch_add(clockStep_.load());
}

std::size_t SimBus::readPciConfig(int bus, int slot, void* buf, std::size_t offset, std::size_t length) {
    // Each window board sits on bus 0 as function 0 of the device numbered by its place in the
    // description, behind the PCI bridge that the real boards carry, its windows in the bridge's base
    // address registers 2 to 5 (timer, DAC, RAM, I/O) and its timer interrupt in the interrupt line.
    std::lock_guard<std::mutex> lock(mutex_);
    const int device = slot & 0x1F, function = (slot >> 5) & 0x7;
    std::uint8_t config[kPciConfigBytes] = {};
    // The SERCOS card follows the window boards.
    if (bus == 0 && function == 0 && buf != nullptr && offset < kPciConfigBytes &&
        sercosPciConfig(device - static_cast<int>(windowBoards_.size()), config)) {
        const std::size_t n = std::min(length, kPciConfigBytes - offset);
        std::memcpy(buf, config + offset, n);
        return n;
    }
    if (bus == 0 && function == 0 && buf != nullptr && offset < kPciConfigBytes &&
        analogPciConfig(device - static_cast<int>(windowBoards_.size()) - (sercos_ ? 1 : 0), config)) {
        const std::size_t n = std::min(length, kPciConfigBytes - offset);
        std::memcpy(buf, config + offset, n);
        return n;
    }
    if (bus != 0 || function != 0 || device >= static_cast<int>(windowBoards_.size()) || buf == nullptr)
        return 0;
    if (offset >= kPciConfigBytes) return 0;
    const Board& b = windowBoards_[static_cast<std::size_t>(device)];
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(config + at, &v, sizeof v); };
    auto put32 = [&](std::size_t at, std::uint64_t v) {
        const auto w = static_cast<std::uint32_t>(v);
        std::memcpy(config + at, &w, sizeof w);
    };
    put16(kPciVendorAt, kPciVendorPlx);
    put16(kPciDeviceAt, kPciDevice9050);
    put32(kPciBar2At, b.board->address(WindowBoard::kTimer));
    put32(kPciBar2At + 4, b.board->address(WindowBoard::kDac));
    put32(kPciBar2At + 8, b.board->address(WindowBoard::kRam));
    put32(kPciBar2At + 12, b.board->address(WindowBoard::kIo));
    config[kPciIrqLineAt] = b.irq >= 0 && b.irq < 0xFF ? static_cast<std::uint8_t>(b.irq) : kPciNoIrq;
    const std::size_t n = std::min(length, kPciConfigBytes - offset);
    std::memcpy(buf, config + offset, n);
    return n;
}
bool SimBus::findMotionBoard(qv::rt::MotionBoard kind, qv::rt::MotionBoardResources* out) {
    std::lock_guard<std::mutex> lock(mutex_);
    qv::rt::MotionBoardResources r;
    auto line = [](int irq) { return static_cast<std::uint8_t>(irq >= 0 && irq <= 0xFF ? irq : 0); };
    bool found = false;
    if (kind == qv::rt::MotionBoard::SercosPci) {
        found = sercosResources(&r);
    } else if (kind == qv::rt::MotionBoard::PortIo) {
        if (portIo_) {
            r.address[0] = portIo_->base();
            r.irq = line(portIoIrq_);
            found = true;
        }
    } else if (kind == qv::rt::MotionBoard::Analog || kind == qv::rt::MotionBoard::Lite) {
        const WindowBoard::Kind want =
            kind == qv::rt::MotionBoard::Lite ? WindowBoard::Kind::Lite : WindowBoard::Kind::Analog;
        for (const Board& b : windowBoards_) {
            if (b.board->kind() != want) continue;
            // The system map keeps 32-bit addresses: a board above them cannot be handed on.
            bool fits = true;
            for (int w = 0; w < WindowBoard::kWindows; ++w)
                fits = fits && b.board->address(w) <= 0xFFFFFFFFu;
            if (!fits) continue;
            // The bridge's address registers in the drivers' order: the timer window is the card base, the
            // DAC window the second card, then the RAM and the I/O window.
            const int order[4] = {WindowBoard::kTimer, WindowBoard::kDac, WindowBoard::kRam,
                                  WindowBoard::kIo};
            for (int i = 0; i < 4; ++i)
                r.address[i] = static_cast<std::uint32_t>(b.board->address(order[i]));
            r.irq = line(b.irq);
            found = true;
            break;
        }
    }
    if (found && out != nullptr) *out = r;
    return found;
}

bool SimBus::attachInterrupt(int irq, std::function<void()> routine, int priority) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool present = portIo_ && portIoIrq_ == irq && irq >= 0;
    if (portIo_ && irq == kProbeIrq && portIoIrq_ != kProbeIrq) {
        // The probe interrupt is raised by the port-I/O boards' tick, not paced by a thread of its own.
        for (const auto& a : attached_)
            if (a->irq == irq) return false;
        if (!routine) return false;
        auto a = std::make_unique<Attached>();
        a->irq = irq;
        a->routine = std::move(routine);
        attached_.push_back(std::move(a));
        return true;
    }
    for (const Board& b : windowBoards_)
        present = present || (b.irq == irq && irq >= 0);
    present = present || (sercosIrq() == irq && irq >= 0);
    for (const auto& a : attached_)
        if (a->irq == irq) return false;
    if (!present || !routine) return false;
    auto a = std::make_unique<Attached>();
    a->irq = irq;
    a->routine = std::move(routine);
    // The board's interrupt runs at the priority it is attached with, on the real-time processor, above
    // every thread of the control as an interrupt does. A tick the host woke late comes once: the
    // periods that passed meanwhile are missed, never raised in a burst. A burst would advance the boards'
    // axes period after period on the drive commands of one cycle, since the position loop below the
    // interrupt's priority runs only once the burst has ended, and an axis would run past its end point.
    const int level = priority >= 0 && priority <= qv::rt::kMaxPriority ? priority : qv::rt::kMaxPriority;
    // The timer counts in the real-time clock's units of 100 ns.
    const std::int64_t period =
        static_cast<std::int64_t>(tickPeriodUs_) * static_cast<std::int64_t>(kClockUnitsPerUs);
    auto timer = qv::rt::PeriodicTimer::start([this, irq] { tick(irq); }, level, period, period, "sim-irq");
    if (!timer) return false;
    a->timer = std::move(timer);
    attached_.push_back(std::move(a));
    return true;
}

bool SimBus::attachedTo(int irq) const {
    for (const auto& a : attached_)
        if (a->irq == irq) return true;
    return false;
}

void SimBus::releaseInterrupt(int irq) {
    std::unique_ptr<Attached> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = attached_.begin(); it != attached_.end(); ++it)
            if ((*it)->irq == irq) {
                gone = std::move(*it);
                attached_.erase(it);
                break;
            }
    }
    if (gone) gone->end();
}

namespace {

bool parseNumber(const std::string& token, bool hexDefault, std::uint64_t* value) {
    if (token.empty()) return false;
    std::size_t start = 0;
    int base = hexDefault ? 16 : 10;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        start = 2;
        base = 16;
    }
    if (token[start] == '-' || token[start] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(token.c_str() + start, &end, base);
    if (errno != 0 || end == token.c_str() + start || *end != '\0') return false;
    *value = v;
    return true;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The position of channel k of a window board as its I/O window shows it: the 24-bit counter at bytes
// 4k..4k+2, sign-extended. The window is the file every process of the machine maps; the process that
// steps the board writes it byte by byte, so a reading is taken again until two agree.
std::int32_t windowCounter(WindowBoard& board, int k) {
    const std::uint8_t* io = board.window(WindowBoard::kIo);
    auto once = [&] {
        std::uint32_t v = 0;
        for (int b = 2; b >= 0; --b)
            v = v << 8 | std::atomic_ref<const std::uint8_t>(io[4 * k + b]).load(std::memory_order_relaxed);
        return static_cast<std::int32_t>(v << 8) >> 8;
    };
    std::int32_t v = once();
    for (int tries = 0; tries < 4; ++tries) {
        const std::int32_t again = once();
        if (again == v) break;
        v = again;
    }
    return v;
}

// Parses "name value" pairs of decimal numbers (a sensor line) into the map; false on a word without its
// value, a name not listed or a value that is no number.
bool decimalPairs(const std::vector<std::string>& words, std::size_t from,
                  std::initializer_list<const char*> names, std::map<std::string, double>* out) {
    for (std::size_t i = from; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) return false;
        if (std::find_if(names.begin(), names.end(), [&](const char* n) { return words[i] == n; }) ==
            names.end())
            return false;
        char* end = nullptr;
        const double v = std::strtod(words[i + 1].c_str(), &end);
        if (end == words[i + 1].c_str() || *end != '\0' || !std::isfinite(v)) return false;
        (*out)[words[i]] = v;
    }
    return true;
}

} // namespace

std::unique_ptr<SimBus> loadSimBus(const std::string& descriptionPath, std::string* error) {
    auto fail = [error, &descriptionPath](int line, const std::string& what) -> std::unique_ptr<SimBus> {
        if (error != nullptr) {
            std::string text = descriptionPath;
            if (line > 0) text.append(":").append(std::to_string(line));
            *error = text.append(": ").append(what);
        }
        return nullptr;
    };
    std::ifstream in(descriptionPath);
    if (!in) return fail(0, "cannot open");
    auto bus = std::make_unique<SimBus>();
    // The board the axis and fault lines below it belong to.
    enum class Last { None, Window, PortIo, Sercos } last = Last::None;
    std::size_t windowBoards = 0;
    std::vector<AnalogInputCard*> analogCards; // of this description, for its sensor lines
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        if (kind == "battery_ram") {
            std::string addressText, sizeText, path;
            words >> addressText >> sizeText;
            std::getline(words >> std::ws, path);
            while (!path.empty() && (path.back() == ' ' || path.back() == '\t'))
                path.pop_back();
            std::uint64_t address = 0, size = 0;
            if (!parseNumber(addressText, true, &address))
                return fail(line, "bad physical address \"" + addressText + "\"");
            if (!parseNumber(sizeText, false, &size) || size == 0)
                return fail(line, "bad size \"" + sizeText + "\"");
            if (path.empty()) return fail(line, "battery_ram needs a file path");
            if (path[0] != '/') path = folderOf(descriptionPath) + path;
            std::string why;
            if (!bus->addBatteryRam(address, static_cast<std::size_t>(size), path, &why))
                return fail(line, why);
            continue;
        }
        if (kind == "sercos_card" || kind == "sercos_module" ||
            (last == Last::Sercos && (kind == "axis" || kind == "fault"))) {
            std::vector<std::string> args;
            for (std::string w; words >> w;)
                args.push_back(w);
            std::string why;
            if (!addSercosLine(*bus, kind, args, descriptionPath, &why)) return fail(line, why);
            last = Last::Sercos;
            continue;
        }
        if (kind == "analog_input" || kind == "sensor") {
            std::vector<std::string> args;
            for (std::string w; words >> w;)
                args.push_back(w);
            if (kind == "analog_input") {
                // analog_input pci1711|pci1731|port base HEX: an analog input card, PCI or port-scanned.
                static const std::pair<const char*, AnalogInputCard::Kind> kCards[] = {
                    {"pci1711", AnalogInputCard::Kind::Pci1711},
                    {"pci1731", AnalogInputCard::Kind::Pci1731},
                    {"port", AnalogInputCard::Kind::PortScanned}};
                const auto* card = args.empty()
                                       ? std::end(kCards)
                                       : std::find_if(std::begin(kCards), std::end(kCards),
                                                      [&](const auto& c) { return args[0] == c.first; });
                if (card == std::end(kCards))
                    return fail(line, "analog_input needs pci1711, pci1731 or port");
                std::uint64_t base = 0;
                if (args.size() != 3 || args[1] != "base" || !parseNumber(args[2], true, &base) ||
                    base > 0xFFFF - AnalogInputCard::kPorts)
                    return fail(line, "analog_input needs base PORT (hex)");
                std::string why;
                auto made = std::make_unique<AnalogInputCard>(card->second, static_cast<std::uint16_t>(base));
                AnalogInputCard* added = made.get();
                if (!bus->addAnalogInputCard(std::move(made), &why)) return fail(line, why);
                analogCards.push_back(added);
                continue;
            }
            // sensor CHANNEL axis K [along J slope S] surface COUNTS counts_per_volt C: a distance sensor on
            // the card above, carried by drive K of the analog board described above it; it reads the gap
            // from that drive's position down to a surface at COUNTS (rising by S counts a count of drive
            // J), C counts a volt, within the card's +-10 V.
            if (analogCards.empty()) return fail(line, "sensor before any analog_input");
            WindowBoard* board = nullptr;
            for (std::size_t i = 0; i < windowBoards && board == nullptr; ++i)
                if (bus->windowBoard(i)->kind() == WindowBoard::Kind::Analog) board = bus->windowBoard(i);
            if (board == nullptr) return fail(line, "sensor without an analog board above it");
            char* end = nullptr;
            const long channel = args.empty() ? -1 : std::strtol(args[0].c_str(), &end, 10);
            if (args.empty() || *end != '\0' || channel < 0 || channel >= AnalogInputCard::kChannels)
                return fail(line, "sensor needs a channel 0-15");
            std::map<std::string, double> v;
            if (!decimalPairs(args, 1, {"axis", "along", "slope", "surface", "counts_per_volt"}, &v) ||
                v.count("axis") == 0 || v.count("surface") == 0 || v.count("counts_per_volt") == 0 ||
                v.count("along") != v.count("slope"))
                return fail(line, "sensor needs axis, surface and counts_per_volt (along with slope)");
            auto drive = [](double d) { return d >= 0 && d < WindowBoard::kChannels && d == std::floor(d); };
            if (!drive(v["axis"]) || (v.count("along") != 0 && !drive(v["along"])) ||
                !(std::fabs(v["counts_per_volt"]) > 0))
                return fail(line, "sensor: no such drive, or counts_per_volt 0");
            const int head = static_cast<int>(v["axis"]);
            const int along = v.count("along") != 0 ? static_cast<int>(v["along"]) : -1;
            const double surface = v["surface"], slope = v.count("slope") != 0 ? v["slope"] : 0.0,
                         perVolt = v["counts_per_volt"];
            analogCards.back()->setSource(static_cast<int>(channel), [=] {
                const double under = surface + (along >= 0 ? slope * windowCounter(*board, along) : 0.0);
                return std::clamp((windowCounter(*board, head) - under) / perVolt, -10.0, 10.0);
            });
            continue;
        }
        static const char* const kKinds[] = {"analog_board", "lite_board", "portio_board",
                                             "axis",         "fault",      "tick_us"};
        if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds))
            return fail(line, "unknown device \"" + kind + "\"");
        std::vector<std::string> args;
        for (std::string w; words >> w;)
            args.push_back(w);
        // Keyword arguments: "name value"; the names of a list (servo, io of the port-I/O boards) take every
        // value up to the next name. Values are hex without a prefix, so only these words are names.
        static const char* const kNames[] = {"dac",   "timer",   "ram",  "io",    "irq",
                                             "files", "variant", "base", "servo", "contacts"};
        std::map<std::string, std::vector<std::string>> opt;
        std::string current;
        for (const std::string& a :
             kind == "axis" || kind == "fault" || kind == "tick_us" ? std::vector<std::string>{} : args) {
            const bool name = std::find(std::begin(kNames), std::end(kNames), a) != std::end(kNames);
            if (name && current != "files") {
                current = a;
                opt[current];
            } else if (current.empty()) {
                return fail(line, "value \"" + a + "\" without a name");
            } else {
                opt[current].push_back(a);
                if (current == "files") current.clear();
            }
        }
        auto hex = [&](const std::string& name, std::uint64_t* v) {
            auto it = opt.find(name);
            return it != opt.end() && it->second.size() == 1 && parseNumber(it->second[0], true, v);
        };
        auto dec = [&](const std::string& name, long long* v, bool required) {
            auto it = opt.find(name);
            if (it == opt.end()) return !required;
            if (it->second.size() != 1) return false;
            char* end = nullptr;
            *v = std::strtoll(it->second[0].c_str(), &end, 10);
            return *end == '\0';
        };
        // The machine's standing contacts on the board's inputs (closed = 1): 32 bits, of the window
        // board's inputs or of the first I/O board's.
        std::uint64_t contacts = 0;
        if (kind == "analog_board" || kind == "lite_board") {
            const bool lite = kind == "lite_board";
            std::uint64_t addr[WindowBoard::kWindows];
            const char* names[WindowBoard::kWindows] = {"dac", "timer", "ram", "io"};
            for (int w = 0; w < WindowBoard::kWindows; ++w)
                if (!hex(names[w], &addr[w]))
                    return fail(line, std::string("bad or missing ") + names[w] + " address");
            long long variant = 1, irq = -1;
            if (lite && !dec("variant", &variant, true)) return fail(line, "lite_board needs variant 1 or 2");
            if (!lite && !dec("irq", &irq, false)) return fail(line, "bad irq");
            std::string prefix;
            if (auto it = opt.find("files"); it != opt.end()) {
                if (it->second.size() != 1) return fail(line, "files needs one path prefix");
                // Run-time files stay out of the installation root, in the instance's private run-time
                // folder; each instance is a machine of its own, whose windows are not another machine's.
                std::string why;
                if (!runFilePrefix(it->second[0], folderOf(descriptionPath), &prefix, &why))
                    return fail(line, why);
            }
            std::string why;
            auto board = WindowBoard::make(lite ? WindowBoard::Kind::Lite : WindowBoard::Kind::Analog,
                                           static_cast<int>(variant), addr, prefix, &why);
            if (!board) return fail(line, why);
            if (opt.count("contacts") != 0 && !hex("contacts", &contacts))
                return fail(line, "bad contacts (32 bits, hex)");
            board->inputs = static_cast<std::uint32_t>(contacts);
            if (!bus->addWindowBoard(std::move(*board), static_cast<int>(irq), &why)) return fail(line, why);
            last = Last::Window;
            ++windowBoards;
        } else if (kind == "portio_board") {
            std::uint64_t base = 0;
            long long irq = -1;
            if (!hex("base", &base) || base > 0xFFFF) return fail(line, "bad or missing base port");
            if (!dec("irq", &irq, false)) return fail(line, "bad irq");
            PortIoBoards boards(static_cast<std::uint16_t>(base));
            for (const char* list : {"servo", "io"})
                for (const std::string& t : opt[list]) {
                    std::uint64_t port = 0;
                    if (!parseNumber(t, true, &port) || port > 0xFFFF)
                        return fail(line, "bad port \"" + t + "\"");
                    if (list[0] == 's')
                        boards.addServoBoard(static_cast<std::uint16_t>(port));
                    else
                        boards.addIoBoard(static_cast<std::uint16_t>(port));
                }
            if (opt.count("contacts") != 0) {
                if (!hex("contacts", &contacts) || boards.ioBoards() < 1)
                    return fail(line, "bad contacts (32 bits, hex, for the first I/O board)");
                boards.setInputs(0, static_cast<std::uint32_t>(contacts));
            }
            std::string why;
            if (!bus->addPortIoBoards(std::move(boards), static_cast<int>(irq), &why)) return fail(line, why);
            last = Last::PortIo;
        } else if (kind == "axis" || kind == "fault") {
            if (last == Last::None) return fail(line, kind + " before any board");
            auto axisAt = [&](long long channel) -> SimAxis* {
                if (last == Last::Window)
                    return channel >= 0 && channel < WindowBoard::kChannels
                               ? &bus->windowBoard(windowBoards - 1)->axis[channel]
                               : nullptr;
                PortIoBoards* p = bus->portIoBoards();
                const long long boardIndex = channel / PortIoBoards::kChannels;
                return channel >= 0 && boardIndex < p->servoBoards()
                           ? &p->axis(static_cast<int>(boardIndex),
                                      static_cast<int>(channel % PortIoBoards::kChannels))
                           : nullptr;
            };
            BoardFaults& faults = last == Last::Window ? bus->windowBoard(windowBoards - 1)->faults
                                                       : bus->portIoBoards()->faults;
            if (args.empty())
                return fail(line, kind + " needs " + (kind == "axis" ? "a channel" : "a fault"));
            if (kind == "axis") {
                char* end = nullptr;
                const long long channel = std::strtoll(args[0].c_str(), &end, 10);
                SimAxis* a = *end == '\0' ? axisAt(channel) : nullptr;
                if (a == nullptr) return fail(line, "no drive \"" + args[0] + "\" on the board above");
                std::string why;
                if (!applyAxisSettings(args, 1, *a, &why)) return fail(line, why);
            } else {
                const std::string& what = args[0];
                long long n = 0;
                char* end = nullptr;
                if (args.size() == 2) n = std::strtoll(args[1].c_str(), &end, 10);
                const bool withNumber = args.size() == 2 && *end == '\0';
                if (what == "silent" && args.size() == 1) {
                    faults.silent = true;
                } else if (what == "late_ticks" && withNumber && n >= 0) {
                    faults.lateTicks = static_cast<int>(n);
                } else if ((what == "lost_drive" || what == "encoder_error") && withNumber &&
                           axisAt(n) != nullptr) {
                    (what == "lost_drive" ? axisAt(n)->lost : axisAt(n)->encoderError) = true;
                } else {
                    return fail(line, "bad fault \"" + text + "\"");
                }
            }
        } else if (kind == "tick_us") {
            char* end = nullptr;
            const long long us = args.size() == 1 ? std::strtoll(args[0].c_str(), &end, 10) : 0;
            if (us <= 0 || *end != '\0') return fail(line, "bad tick period");
            bus->setTickPeriodUs(static_cast<int>(us));
        } else {
            return fail(line, "unknown device \"" + kind + "\"");
        }
    }
    return bus;
}

bool installSimHardware(const std::string& descriptionPath, std::string* error) {
    std::unique_ptr<SimBus> bus = loadSimBus(descriptionPath, error);
    if (!bus) return false;
    // The bus serves the process until it ends; a bus replaced by a later install stays alive too, since
    // mappings taken from it may still be in use. The list is never freed (no access during exit finds a
    // destroyed bus).
    static std::mutex installMutex;
    static auto* installed = new std::vector<std::unique_ptr<SimBus>>;
    std::lock_guard<std::mutex> lock(installMutex);
    qv::rt::setHardware(bus.get());
    installed->push_back(std::move(bus));
    return true;
}

} // namespace qv::sim
