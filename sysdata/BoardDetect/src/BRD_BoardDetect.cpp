#include "BRD_BoardDetect.h"

#include "MapAtomic.h"
#include "MapLayout.h"

using namespace BRD_Detect;

namespace {

constexpr int kdBoardKind = MAP_Layout::nKind3(0, 1410);
// Board-kind doubles stand for integers: a value a hair below one still counts as that one.
constexpr double kIntBias = 1e-6;

void vWriteResources(MAP_TData& map, const std::uint32_t (&address)[4], std::uint8_t irq) {
    std::uint32_t* const fields[4] = {&map.ulCardBase, &map.ulCard2Base, &map.ulCardBackupRam,
                                      &map.ulBoardMem};
    for (int i = 0; i < 4; ++i)
        MAP_Atomic::vStore(*fields[i], address[i]);
    MAP_Atomic::vStore(map.ucCardIrq, irq);
}

} // namespace

int BRD_nBoardKind(const MAP_TData& map) {
    return MAP_Layout::nTrunc(MAP_Atomic::dLoad(MAP_Layout::rdSys(map, kdBoardKind)) + kIntBias, -1);
}

bool BRD_bDetectMotionBoard(MAP_TData& map, const BRD_FFindBoard& find, BRD_ENotFound notFound) {
    using qv::rt::MotionBoard;
    double& found = MAP_Layout::rdSys(map, MAP_Layout::kdNCCardPresent);
    MotionBoard board;
    switch (BRD_nBoardKind(map)) {
    case kSercosPci:
        board = MotionBoard::SercosPci;
        break;
    case kAnalog:
        board = MotionBoard::Analog;
        break;
    case kPortIo:
        board = MotionBoard::PortIo;
        break;
    case kLite:
        board = MotionBoard::Lite;
        break;
    case kSercosIsa:
        vWriteResources(map, kIsaResources, kIsaIrq);
        MAP_Atomic::vStore(found, kFound);
        return true;
    default:
        return false;
    }
    MAP_Atomic::vStore(found, kNotFound);
    qv::rt::MotionBoardResources r;
    if (!find(board, &r)) {
        if (notFound == BRD_ENotFound::kClear)
            vWriteResources(map, qv::rt::MotionBoardResources{}.address, 0);
        return false;
    }
    vWriteResources(map, r.address, r.irq);
    MAP_Atomic::vStore(found, kFound);
    return true;
}

bool BRD_bDetectMotionBoard(MAP_TData& map, qv::rt::HardwareBus& bus) {
    return BRD_bDetectMotionBoard(
        map,
        [&bus](qv::rt::MotionBoard board, qv::rt::MotionBoardResources* r) {
            return bus.findMotionBoard(board, r);
        },
        BRD_ENotFound::kClear);
}
