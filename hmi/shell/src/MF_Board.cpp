#include "MF_Board.h"

#include <cstring>

#include "BRD_BoardDetect.h"
#include "MAP_TData.h"
#include "qv/rt/hardware.h"

namespace {

constexpr int kDevices = 32, kFunctions = 8;
constexpr std::size_t kConfigBytes = 64;
constexpr std::size_t kVendorAt = 0, kDeviceAt = 2, kBar2At = 0x18, kIrqAt = 0x3C;
constexpr std::uint16_t kNoVendor = 0xFFFF;

struct TPci {
    bool found = false;
    std::uint32_t bar[4] = {};
    std::uint8_t irq = 0;
    void* ram = nullptr;
} g_pci;

std::uint16_t u16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The shell's search of a board kind: the PCI boards (SERCOS, analog, Lite) by the scan of the
// configuration space; the port-I/O boards are reached through a card driver only, which this platform has
// not: not found.
bool bFindOnPci(qv::rt::MotionBoard board, qv::rt::MotionBoardResources* r) {
    if (board == qv::rt::MotionBoard::PortIo || BRD_bFindPciCard() == 0) return false;
    BRD_bGetPciResources(r->address[0], r->address[1], r->address[2], r->address[3], r->irq);
    return true;
}

} // namespace

int BRD_bFindPciCard() {
    g_pci = TPci{};
    for (int bus = 0; bus < kBRD_Buses; ++bus) {
        bool any = false;
        for (int dev = 0; dev < kDevices; ++dev)
            for (int fn = 0; fn < kFunctions; ++fn) {
                std::uint8_t c[kConfigBytes] = {};
                const int slot = dev | (fn << 5);
                if (qv::rt::readPciConfig(bus, slot, c, 0, kConfigBytes) < kConfigBytes) {
                    // An empty slot: the device's further functions are not looked at.
                    break;
                }
                any = true;
                if (u16(c + kVendorAt) == kNoVendor) break;
                if (u16(c + kVendorAt) != kBRD_Vendor || u16(c + kDeviceAt) != kBRD_Device) continue;
                g_pci.found = true;
                std::memcpy(g_pci.bar, c + kBar2At, sizeof g_pci.bar);
                g_pci.irq = c[kIrqAt];
                return 1;
            }
        // A bus without any device ends the scan: the buses behind it are not there either.
        if (!any) break;
    }
    return 0;
}

int BRD_bGetPciResources(std::uint32_t& bar2, std::uint32_t& bar3, std::uint32_t& bar4, std::uint32_t& bar5,
                         std::uint8_t& irq) {
    bar2 = g_pci.bar[0];
    bar3 = g_pci.bar[1];
    bar4 = g_pci.bar[2];
    bar5 = g_pci.bar[3];
    irq = g_pci.irq;
    return g_pci.found ? 1 : 0;
}

void* BRD_pMapCardRam() {
    if (!g_pci.found) return nullptr;
    if (g_pci.ram == nullptr) g_pci.ram = qv::rt::mapPhysical(g_pci.bar[2], kBRD_RamBytes);
    return g_pci.ram;
}

void BRD_vUnmapCardRam() {
    if (g_pci.ram != nullptr) qv::rt::unmapPhysical(g_pci.ram, kBRD_RamBytes);
    g_pci.ram = nullptr;
}

int MF_nDetectBoard(MAP_TData& map) {
    // A search that finds nothing keeps the parameters' resources, as the shell's start-up always has.
    const bool found = BRD_bDetectMotionBoard(map, bFindOnPci, BRD_ENotFound::kKeep);
    // The fixed resources of kind 10 are taken without any access.
    return found && BRD_nBoardKind(map) != BRD_Detect::kSercosIsa ? kBRD_AccessPci : kBRD_AccessNone;
}

void* MF_pMapBatteryRam(int access) {
    return access == kBRD_AccessPci ? BRD_pMapCardRam() : nullptr;
}

void MF_vReleaseBatteryRam(int access) {
    if (access == kBRD_AccessPci) BRD_vUnmapCardRam();
}
