#include "qv/sim/sim_bus.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qv/sim/battery_ram.h"

namespace qv::sim {

SimBus::~SimBus() {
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
    for (const Region& r : regions_) {
        if (base < r.base + r.size && r.base < base + size) return fail("battery RAM overlaps " + r.path);
    }
    // Sizes the file now, so that the first mapping of any part of it finds it whole.
    if (!BatteryRam::map(path, size, error)) return false;
    regions_.push_back(Region{base, size, path});
    return true;
}

void* SimBus::mapPhysical(std::uint64_t address, std::size_t length) {
    if (length == 0 || address + length < address) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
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

std::uint8_t SimBus::readPort8(std::uint16_t) {
    return 0xFF;
}
std::uint16_t SimBus::readPort16(std::uint16_t) {
    return 0xFFFF;
}
void SimBus::writePort8(std::uint16_t, std::uint8_t) {}
void SimBus::writePort16(std::uint16_t, std::uint16_t) {}
std::size_t SimBus::readPciConfig(int, int, void*, std::size_t, std::size_t) {
    return 0;
}
bool SimBus::attachInterrupt(int, std::function<void()>, int) {
    return false;
}
void SimBus::releaseInterrupt(int) {}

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
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        if (kind != "battery_ram") return fail(line, "unknown device \"" + kind + "\"");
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
        if (!bus->addBatteryRam(address, static_cast<std::size_t>(size), path, &why)) return fail(line, why);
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
