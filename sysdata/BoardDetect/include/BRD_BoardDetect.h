// The motion-board detection: before the real-time processes start, it finds the motion board of the
// configured board kind and writes the board's resources into the system map, where the position loop, the
// interpolator, the PLC executor and the interpreter process read them. The operator shell's start-up runs
// it once the parameter map is loaded, with its own search (a scan of the PCI configuration space,
// hmi/shell MF_nDetectBoard); the headless run asks the process's hardware bus
// (qv::rt::HardwareBus::findMotionBoard), which stands for the board drivers and the PCI configuration of
// the board's bridge.
#pragma once

#include <cstdint>
#include <functional>

#include "MAP_TData.h"
#include "qv/rt/hardware.h"

namespace BRD_Detect {

// Board kinds (system map double 349424, path parameter 1410 of path 0) and how each is found.
enum EBoardKind : int {
    kSercosPci = 0, // the PCI bridge of the SERCOS card
    kAnalog = 1,    // the PCI bridge of the analog interface board
    kPortIo = 2,    // the card driver of the port-I/O boards
    kLite = 3,      // the PCI bridge of the Lite board
    kSercosIsa = 10 // no detection: fixed resources
};

// The resources written for a SERCOS ISA card, which cannot be asked: card base, second card, battery
// RAM, board memory, interrupt line.
inline constexpr std::uint32_t kIsaResources[4] = {0x302, 0xD1000, 0xF00000, 0};
inline constexpr std::uint8_t kIsaIrq = 11;

// The board-found double (path parameter 0 of path 0): 1.0 found, 0.0 not.
inline constexpr double kFound = 1.0, kNotFound = 0.0;

} // namespace BRD_Detect

// The board kind of the map (path parameter 1410 of path 0, a double: a hair below a whole number counts
// as that number); -1 when it is no number of int's range.
int BRD_nBoardKind(const MAP_TData& map);

// A search for the board of one kind: true and its resources when there.
using BRD_FFindBoard = std::function<bool(qv::rt::MotionBoard, qv::rt::MotionBoardResources*)>;

// What a search that finds nothing leaves in the map's resources.
enum class BRD_ENotFound {
    kClear, // zeros: the map names no board that is not there
    kKeep   // the parameters' own values (the shell's start-up)
};

// Detects the board of the map's board kind with find. Kinds 0 to 3: the board-found double is cleared
// first; a board found writes its four addresses and interrupt line into the map and sets the double to
// 1.0; none found clears them or keeps them as notFound says. Kind 10 writes the fixed resources and sets
// the double without asking. Any other kind detects nothing and writes nothing. True when a board is taken
// as found.
bool BRD_bDetectMotionBoard(MAP_TData& map, const BRD_FFindBoard& find, BRD_ENotFound notFound);

// The same on bus: each kind is asked of the bus, and a board not found clears the resources.
bool BRD_bDetectMotionBoard(MAP_TData& map, qv::rt::HardwareBus& bus = qv::rt::hardware());
