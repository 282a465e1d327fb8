// Helper of the cross-process block-data test: opens the test's system and backup maps and writes the
// AUTO and MDI block data of path 0 in a loop, each triple consistent in itself (name "P<k>", line k,
// position 10k). Exit 0 when done, 2 when the maps cannot be opened.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MAP_CMapMnger.h"
#include "qv/rt/shared_block.h"

int main(int argc, char** argv) {
    const long rounds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    auto smap = qv::rt::SharedBlock::open("SMAP");
    auto bmap = qv::rt::SharedBlock::open("BMAP");
    if (!smap || !bmap || smap->size() < sizeof(MAP_TData) || bmap->size() < sizeof(MAP_TBData)) {
        std::fprintf(stderr, "blk writer: maps not found\n");
        return 2;
    }
    MAP_CMapMnger mm(smap->as<MAP_TData>());
    mm.MAP_vSetBMap(bmap->as<MAP_TBData>());
    std::string name;
    for (long k = 1; k <= rounds; ++k) {
        // Names of changing length ("P9" to "P10" ...) and a long tail make a torn copy visible.
        name = "P" + std::to_string(k) + std::string(static_cast<std::size_t>(k % 150), '_');
        mm.MAP_vSetAutoBlkData(0, name.c_str(), static_cast<std::uint32_t>(k),
                               static_cast<std::int32_t>(10 * k));
        mm.MAP_vSetMDIBlkData(0, static_cast<std::uint32_t>(k), static_cast<std::int32_t>(10 * k));
    }
    return 0;
}
