// The SERCOS card's place on the simulated bus: its windows, its PCI function, its clock and its lines of
// the hardware description.
#include <cstdlib>
#include <cstring>
#include <thread>

#include "qv/sim/sim_bus.h"

namespace qv::sim {

// What the bus keeps for its single SERCOS card. The struct owns the card, and the three addresses
// are bases on the simulated bus. Only the controller and timer windows are mapped; ram is just a
// number reported to the driver.
struct SimBus::Sercos {
    std::unique_ptr<SercosCard> card;
    std::uint64_t controller = 0, timer = 0, ram = 0;
    // -1 stands for no interrupt line. stepSercos never steps such a card.
    int irq = -1;
};

// Sercos is a complete type only in this source file, so the delete has to be compiled here rather
// than in the header.
void SimBus::SercosDelete::operator()(Sercos* s) const {
    delete s;
}

namespace {
// True if the whole access fits in the window, whose end is exclusive. With base 0x1000 and size
// 0x100, four bytes at 0x10FC end exactly at 0x1100 and pass, while four at 0x10FD do not.
bool within(std::uint64_t address, std::size_t length, std::uint64_t base, std::size_t size) {
    return address >= base && address + length <= base + size;
}
// Overlap of two half-open ranges. Ranges that merely touch do not meet: 0x100 bytes at 0x1000 and
// a window starting at 0x1100 can stand side by side.
bool meets(std::uint64_t a, std::size_t na, std::uint64_t b, std::size_t nb) {
    return a < b + nb && b < a + na;
}
} // namespace

// Takes ownership of the card, which is destroyed if a check fails; the bus is then left as it
// was. The ram address takes no part in the overlap checks, because no window is served for it.
bool SimBus::addSercosCard(std::unique_ptr<SercosCard> card, std::uint64_t controller, std::uint64_t timer,
                           std::uint64_t ram, int irq, std::string* error) {
    auto fail = [error](const char* what) {
        if (error != nullptr) *error = what;
        return false;
    };
    if (!card) return fail("no card");
    // The wheel window has no address of its own in the description. It follows the timer base at
    // a fixed offset, so moving the timer moves it too.
    const std::uint64_t wheels = timer + SercosCard::kWheelOffset;
    if (meets(controller, SercosCard::kControllerBytes, timer, SercosCard::kTimerBytes) ||
        meets(controller, SercosCard::kControllerBytes, wheels, SercosCard::kWheelBytes))
        return fail("SERCOS card windows overlap each other");
    {
        // One lock spans the duplicate check, the overlap check and the store, so that two callers
        // cannot both find the place free.
        std::lock_guard<std::mutex> lock(mutex_);
        if (sercos_) return fail("SERCOS card described twice");
        if (overlaps(controller, SercosCard::kControllerBytes) || overlaps(timer, SercosCard::kTimerBytes) ||
            overlaps(wheels, SercosCard::kWheelBytes))
            return fail("SERCOS card window overlaps memory already described");
        sercos_.reset(new Sercos());
        sercos_->card = std::move(card);
        sercos_->controller = controller;
        sercos_->timer = timer;
        sercos_->ram = ram;
        sercos_->irq = irq;
    }
    return true;
}

void SimBus::pause(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
    std::lock_guard<std::mutex> lock(mutex_);
    if (sercos_ && !attachedTo(sercos_->irq)) sercos_->card->step(tickPeriodUs_ * 1e-6);
}

// Appends a module to the card, which must already have been described. On failure the module list
// is unchanged.
bool SimBus::addSercosModule(SercosCard::Module m, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!sercos_) {
        if (error != nullptr) *error = "sercos_module before any sercos_card";
        return false;
    }
    if (sercos_->card->modules.size() >= kMaxSercosModules) {
        if (error != nullptr) *error = "too many SERCOS modules";
        return false;
    }
    // Growing the vector can move the modules already in it, so a Module pointer or reference
    // taken earlier must not be used after this call.
    sercos_->card->modules.push_back(std::move(m));
    return true;
}

// The bus keeps ownership of the card. The lock covers fetching the pointer, not what the caller
// then does with it.
SercosCard* SimBus::sercosCard() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sercos_ ? sercos_->card.get() : nullptr;
}

// Advances the card by one tick if irq is its line. The test for irq >= 0 keeps a call with -1
// from matching a card that has no interrupt. No lock is taken here, unlike in pause.
void SimBus::stepSercos(int irq) {
    if (sercos_ && sercos_->irq == irq && irq >= 0) sercos_->card->step(tickPeriodUs_ * 1e-6);
}

// Turns a bus address into a pointer into the card's own memory, so the driver and the card's step
// work on the same bytes. The access must lie wholly inside one window; otherwise the result is
// false and out is not written. An address inside the battery RAM is not answered here.
bool SimBus::sercosMap(std::uint64_t address, std::size_t length, void** out) const {
    if (!sercos_) return false;
    if (within(address, length, sercos_->controller, SercosCard::kControllerBytes)) {
        *out = sercos_->card->controller() + (address - sercos_->controller);
        return true;
    }
    if (within(address, length, sercos_->timer, SercosCard::kTimerBytes)) {
        *out = sercos_->card->timer() + (address - sercos_->timer);
        return true;
    }
    const std::uint64_t wheels = sercos_->timer + SercosCard::kWheelOffset;
    if (within(address, length, wheels, SercosCard::kWheelBytes)) {
        *out = sercos_->card->wheels() + (address - wheels);
        return true;
    }
    return false;
}

// -1 means either that there is no card or that the card has no interrupt.
int SimBus::sercosIrq() const {
    return sercos_ ? sercos_->irq : -1;
}

// Lets other memory be checked against the card's three windows, the counterpart of the check
// addSercosCard makes the other way round. False without a card.
bool SimBus::sercosOverlaps(std::uint64_t base, std::size_t size) const {
    return sercos_ && (meets(base, size, sercos_->controller, SercosCard::kControllerBytes) ||
                       meets(base, size, sercos_->timer, SercosCard::kTimerBytes) ||
                       meets(base, size, sercos_->timer + SercosCard::kWheelOffset, SercosCard::kWheelBytes));
}

// Fills in the card's fields of a PCI configuration block. The card answers as device 0 only; for
// another device, or without a card, config is left untouched.
bool SimBus::sercosPciConfig(int device, std::uint8_t* config) const {
    // The card's bridge: base address register 2 the timer window (the card base), 3 the controller
    // window, 4 the battery RAM, 5 unused.
    if (!sercos_ || device != 0) return false;
    // memcpy is used because config is a plain byte array with no promised alignment.
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(config + at, &v, sizeof v); };
    // A base address register here is 32 bits wide, so the low half of the address is what gets
    // stored.
    auto put32 = [&](std::size_t at, std::uint64_t v) {
        const auto w = static_cast<std::uint32_t>(v);
        std::memcpy(config + at, &w, sizeof w);
    };
    put16(kPciVendorAt, kPciVendorPlx);
    put16(kPciDeviceAt, kPciDevice9050);
    put32(kPciBar2At, sercos_->timer);
    put32(kPciBar2At + 4, sercos_->controller);
    put32(kPciBar2At + 8, sercos_->ram);
    put32(kPciBar2At + 12, 0);
    config[kPciIrqLineAt] =
        sercos_->irq >= 0 && sercos_->irq < 0xFF ? static_cast<std::uint8_t>(sercos_->irq) : kPciNoIrq;
    return true;
}

// Hands over the same addresses as the PCI registers, in the same order: timer, controller,
// battery RAM, unused. It refuses a timer or controller base above 32 bits, as the fields could
// not hold it, and then leaves r untouched.
bool SimBus::sercosResources(qv::rt::MotionBoardResources* r) const {
    if (!sercos_ || sercos_->timer > 0xFFFFFFFFu || sercos_->controller > 0xFFFFFFFFu) return false;
    r->address[0] = static_cast<std::uint32_t>(sercos_->timer);
    r->address[1] = static_cast<std::uint32_t>(sercos_->controller);
    r->address[2] = static_cast<std::uint32_t>(sercos_->ram);
    r->address[3] = 0;
    // A card without an interrupt is reported as 0 here, not as kPciNoIrq, and 255 passes through
    // unchanged.
    r->irq = static_cast<std::uint8_t>(sercos_->irq >= 0 && sercos_->irq <= 0xFF ? sercos_->irq : 0);
    return true;
}

// Applies one line of the description. Order matters: the card comes first, then its modules, and
// an axis line or module fault acts on the module described last. A kind other than axis, fault or
// sercos_card is read as a module line.
bool addSercosLine(SimBus& bus, const std::string& kind, const std::vector<std::string>& args,
                   const std::string& descriptionPath, std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error != nullptr) *error = what;
        return false;
    };
    // Accepts a number only if it fills the whole text. strtoull alone would take an empty text as
    // 0 and wrap a negative one to a huge value. The 0x is skipped by hand so that the sign check
    // also catches "0x-5"; a bare "0x" fails because parsing stops at the x.
    auto number = [](const std::string& t, int base, std::uint64_t* v) {
        char* end = nullptr;
        const char* p = t.c_str();
        if (base == 16 && t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) p += 2;
        if (*p == '\0' || *p == '-' || *p == '+') return false;
        *v = std::strtoull(p, &end, base);
        return *end == '\0';
    };
    SercosCard* card = bus.sercosCard();
    if (kind == "axis" || kind == "fault") {
        if (card == nullptr) return fail(kind + " before any board");
        // The lines below a module are its drives and faults; the card's own faults may follow the card.
        SercosCard::Module* m = card != nullptr && !card->modules.empty() ? &card->modules.back() : nullptr;
        if (args.empty()) return fail(kind + " needs " + (kind == "axis" ? "a channel" : "a fault"));
        std::uint64_t n = 0;
        // n is a usable drive index only while withNumber is true. The axis case reads its channel
        // from args[0] instead and overwrites n.
        const bool withNumber = args.size() >= 2 && number(args[1], 10, &n) && n < SercosCard::kIncAxes;
        if (kind == "axis") {
            if (m == nullptr) return fail("axis before any sercos_module");
            if (!number(args[0], 10, &n) || n >= SercosCard::kIncAxes)
                return fail("no drive \"" + args[0] + "\" on the module above");
            // Settings start at index 1, since args[0] was the channel.
            return applyAxisSettings(args, 1, m->axis[n], error);
        }
        struct CardFault {
            const char* name;
            bool SercosCard::*flag;
        };
        // A new card fault needs only a row here and its flag in SercosCard.
        static constexpr CardFault kCard[] = {{"ring_break", &SercosCard::ringBreak},
                                              {"receive_error", &SercosCard::receiveError},
                                              {"telegram_miss", &SercosCard::telegramMiss},
                                              {"no_step_grant", &SercosCard::neverGrant}};
        struct ModuleFault {
            const char* name;
            bool SercosCard::Module::*flag;
        };
        static constexpr ModuleFault kModule[] = {{"at_error", &SercosCard::Module::atError},
                                                  {"never_ready", &SercosCard::Module::neverReady},
                                                  {"error_bit_3", &SercosCard::Module::holdErrorBit3},
                                                  {"command_128_fails", &SercosCard::Module::failCommand128}};
        const std::string& what = args[0];
        // The assignment yields true, so one statement both sets the flag and reports success.
        // Extra words after the name fall through to the error below. Card faults are tried first
        // because they need no module.
        for (const CardFault& f : kCard)
            if (what == f.name && args.size() == 1) return card->*f.flag = true;
        for (const ModuleFault& f : kModule)
            if (what == f.name && args.size() == 1 && m != nullptr) return m->*f.flag = true;
        // These two faults belong to a single drive: "lost_drive 0" marks axis 0 of the module
        // above.
        if ((what == "lost_drive" || what == "encoder_error") && args.size() == 2 && withNumber &&
            m != nullptr) {
            SimAxis& a = m->axis[n];
            (what == "lost_drive" ? a.lost : a.encoderError) = true;
            return true;
        }
        std::string text = "fault";
        for (const std::string& a : args)
            text += " " + a;
        return fail("bad fault \"" + text + "\"");
    }
    // An even count is what makes args[i + 1] valid in both loops below. An empty list passes here
    // and is refused later for its missing address.
    if (args.size() % 2 != 0) return fail(kind + " takes pairs of a name and a value");
    if (kind == "sercos_card") {
        std::uint64_t controller = 0, timer = 0, ram = 0, irq = 0;
        // The flags tell a missing setting from one given as 0, which is an accepted address.
        bool haveC = false, haveT = false, haveIrq = false;
        std::string prefix;
        for (std::size_t i = 0; i < args.size(); i += 2) {
            const std::string& n = args[i];
            const std::string& v = args[i + 1];
            bool ok = false;
            if (n == "controller")
                ok = haveC = number(v, 16, &controller);
            else if (n == "timer")
                ok = haveT = number(v, 16, &timer);
            else if (n == "ram")
                ok = number(v, 16, &ram);
            else if (n == "irq")
                ok = haveIrq = number(v, 10, &irq) && irq < 256;
            else if (n == "files")
                ok = !(prefix = v).empty();
            else
                return fail("unknown sercos_card setting \"" + n + "\"");
            if (!ok) return fail("bad " + n + " \"" + v + "\"");
        }
        if (!haveC || !haveT) return fail("sercos_card needs controller and timer addresses");
        auto made = std::make_unique<SercosCard>();
        if (!prefix.empty()) {
            // As the window boards' files: out of the installation root, one machine an instance.
            const std::size_t slash = descriptionPath.find_last_of('/');
            // The folder part keeps its slash: "a/b/rig.txt" gives "a/b/", and a name without a
            // slash gives an empty folder.
            std::string path;
            if (!runFilePrefix(
                    prefix, slash == std::string::npos ? std::string() : descriptionPath.substr(0, slash + 1),
                    &path, error))
                return false;
            // The files are mapped before the card joins the bus, so a failure adds nothing and no
            // pointer to the old wheel memory has been handed out.
            if (!made->useFiles(path, error)) return false;
        }
        return bus.addSercosCard(std::move(made), controller, timer, ram,
                                 haveIrq ? static_cast<int>(irq) : -1, error);
    }
    SercosCard::Module m;
    bool haveAddress = false;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& n = args[i];
        std::uint64_t v = 0;
        // Handled ahead of the other settings, which are decimal and limited to 255, because this
        // value is a 64-bit hex mask.
        if (n == "contacts") {
            // The module's eight input bytes, closed = 1: byte i is bits 8i to 8i + 7.
            if (!number(args[i + 1], 16, &v)) return fail("bad contacts (64 bits, hex)");
            // Contacts 0x0102 give inputBytes[0] = 2 and inputBytes[1] = 1, with the other six
            // bytes 0.
            for (int b = 0; b < 8; ++b)
                m.inputBytes[b] = static_cast<std::uint8_t>(v >> (8 * b));
            continue;
        }
        if (!number(args[i + 1], 10, &v) || v > 255) return fail("bad " + n + " \"" + args[i + 1] + "\"");
        const int x = static_cast<int>(v);
        if (n == "address") {
            m.address = x;
            // Address 0 counts as not given, so the line is refused after the loop.
            haveAddress = x > 0;
        } else if (n == "kind") {
            m.kind = x;
        } else if (n == "servo") {
            m.servoPairs = x;
            // The count is held twice and both must agree: servoPairs shapes the cyclic telegram
            // in exchange, and this entry is what the driver reads through a service container.
            // The stepping and inputs settings do the same.
            m.idn[40000] = {static_cast<std::uint16_t>(x)};
        } else if (n == "stepping") {
            m.steppingPairs = x;
            m.idn[40001] = {static_cast<std::uint16_t>(x)};
        } else if (n == "inputs") {
            m.inputs = x;
            m.idn[40002] = {static_cast<std::uint16_t>(x)};
        } else {
            return fail("unknown sercos_module setting \"" + n + "\"");
        }
    }
    if (!haveAddress) return fail("sercos_module needs an address from 1 to 254");
    return bus.addSercosModule(std::move(m), error);
}

} // namespace qv::sim
