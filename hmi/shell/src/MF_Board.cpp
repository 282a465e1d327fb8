#include "MF_Board.h"

#include <cstring>

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/hardware.h"

namespace {

using namespace MAP_Layout;

constexpr int kDevices = 32, kFunctions = 8;
constexpr std::size_t kConfigBytes = 64;
constexpr std::size_t kVendorAt = 0, kDeviceAt = 2, kBar2At = 0x18, kIrqAt = 0x3C;
constexpr std::uint16_t kNoVendor = 0xFFFF;
// A board at fixed resources: card base, second card, battery RAM, board memory, interrupt line.
constexpr std::uint32_t kFixed[4] = {0x302, 0xD1000, 0xF00000, 0};
constexpr std::uint8_t kFixedIrq = 11;
constexpr double kKindRound = 0.000001;      // the kind is a double of the parameter file
constexpr int kdBoardKind = nKind3(0, 1410); // PP 1410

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

void vWriteResources(MAP_TData& map, const std::uint32_t (&r)[4], std::uint8_t irq) {
    auto* b = reinterpret_cast<std::uint8_t*>(&map);
    for (int i = 0; i < 4; ++i)
        std::memcpy(b + kbCardSettings + 4 * i, &r[i], sizeof r[i]);
    MAP_Atomic::vStore(b[kbCardIrq], irq);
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

int MF_nBoardKind(const MAP_TData& map) {
    return nTrunc(rdSys(map, kdBoardKind) + kKindRound, -1);
}

int MF_nDetectBoard(MAP_TData& map) {
    double& found = rdSys(map, kdNCCardPresent);
    switch (MF_nBoardKind(map)) {
    case kBRD_KindSercos:
    case kBRD_KindAnalog:
    case kBRD_KindLite: {
        MAP_Atomic::vStore(found, 0.0);
        if (BRD_bFindPciCard() == 0) return kBRD_AccessNone;
        std::uint32_t r[4];
        std::uint8_t irq;
        BRD_bGetPciResources(r[0], r[1], r[2], r[3], irq);
        vWriteResources(map, r, irq);
        MAP_Atomic::vStore(found, 1.0);
        return kBRD_AccessPci;
    }
    case kBRD_KindPortIo:
        // Reached through a card driver only, which this platform has not: no board.
        MAP_Atomic::vStore(found, 0.0);
        return kBRD_AccessNone;
    case kBRD_KindFixed:
        vWriteResources(map, kFixed, kFixedIrq);
        MAP_Atomic::vStore(found, 1.0);
        return kBRD_AccessNone;
    default:
        return kBRD_AccessNone;
    }
}

void* MF_pMapBatteryRam(int access) {
    return access == kBRD_AccessPci ? BRD_pMapCardRam() : nullptr;
}

void MF_vReleaseBatteryRam(int access) {
    if (access == kBRD_AccessPci) BRD_vUnmapCardRam();
}
