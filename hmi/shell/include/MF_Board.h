// The motion board's detection before the real-time processes start, and its battery-backed RAM.
//
// The detection's rules are those of sysdata/BoardDetect (BRD_bDetectMotionBoard: the board kind of
// PP 1410 chooses, the board-found double PP 0 is cleared before a search and 1.0 on success, kind 10 takes
// fixed resources); the shell brings its own search: kinds 0, 1 and 3 are PCI boards behind a PLX 9050
// bridge, found by a scan of the configuration space through the process's hardware bus (the simulated
// hardware here), whose base address registers 2-5 and interrupt line become the motion card settings
// that the position loop, the PLC executor and the interpreter process read. Kind 2 is reached through a
// card driver, which this platform does not have: it is reported as not found. A search that finds
// nothing leaves the card settings as the parameters have them.
#pragma once

#include <cstddef>
#include <cstdint>

struct MAP_TData;

// How the board was reached (0: not at all).
enum MF_EBoardAccess : int {
    kBRD_AccessNone = 0,
    kBRD_AccessPlxDriver = 1,
    kBRD_AccessPci = 2,
    kBRD_AccessCardNt = 3,
    kBRD_AccessCardWdm = 4,
};

inline constexpr std::uint16_t kBRD_Vendor = 0x10B5; // the PLX bridge on the board
inline constexpr std::uint16_t kBRD_Device = 0x9050;
inline constexpr std::size_t kBRD_RamBytes = 0x20000; // the battery-backed RAM behind register 4
inline constexpr int kBRD_Buses = 256;

// The PCI path: the scan keeps the first board's registers 2-5 and interrupt line.
int BRD_bFindPciCard();
// The kept resources (zeros when no board was found).
int BRD_bGetPciResources(std::uint32_t& bar2, std::uint32_t& bar3, std::uint32_t& bar4, std::uint32_t& bar5,
                         std::uint8_t& irq);
// Maps the battery RAM (register 4, kBRD_RamBytes); null when nothing is there.
void* BRD_pMapCardRam();
void BRD_vUnmapCardRam();

// Detects the board of the map's kind, writes its resources and the board-found double; the access kind.
int MF_nDetectBoard(MAP_TData& map);
// The battery RAM by the access kind; null when the access has none.
void* MF_pMapBatteryRam(int access);
// Releases what MF_pMapBatteryRam mapped.
void MF_vReleaseBatteryRam(int access);
