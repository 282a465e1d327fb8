// libFuzzer target: one NC block through the lexer, the grammar matcher, the parser's variable pass and
// the calculator, on zeroed maps of the fixture dialect (and the dialect with the G79 rewrite), and
// through the parsers of the milling families FM, FM15, VRTM and DORM and of the turning families FTA,
// FTA15, KWA, VRT, FTB and FTC (one parser: the six read the same lexer and grammar tables), of the
// punch press NCT and of NUM and SIE, each with tables of its own.
#include "DORM_Dialect.h"
#include "ERR_CIPR.h"
#include "FM15_Dialect.h"
#include "FM_Dialect.h"
#include "FTA_Dialect.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MCR_CMcrMnger.h"
#include "NCT_Dialect.h"
#include "NUM_Dialect.h"
#include "PG_AFQueLayout.h"
#include "SIE_Dialect.h"
#include "TST_FixtureDialect.h"
#include "TST_World.h"
#include "VRTM_Dialect.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Motion has ended and the shell serves every save request at once, so no wait of the manager stalls;
// the motion-end cell is set again at every poll, since a block may write it through its system variable
// (a "#4866=0" block made the next end-of-motion wait last for ever).
struct TWorld {
    TWorld() {
        w.sys(71134) = 1.0;
        w.onPoll = [](TST_World& x) {
            x.sys(71134) = 1.0;
            x.sys(79878) = 0.0;
        };
    }
    TST_World w;
    TST_CParser parser{&w.mcr, &w.err, 3};
    TST_CParser parser7{&w.mcr, &w.err, LEX_kDialectNUM};
    FM_CParser fm{&w.mcr, &w.err};
    FM15_CParser fm15{&w.mcr, &w.err};
    VRTM_Parser vrtm{&w.mcr, &w.err};
    DORM_Parser dorm{&w.mcr, &w.err};
    FTA_CParser fta{&w.mcr, &w.err};
    NCT_CParser nct{&w.mcr, &w.err};
    NUM_CParser num{&w.mcr, &w.err};
    SIE_CParser sie{&w.mcr, &w.err};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TWorld world;
    char text[LEX_CLex::kBlockTextCapacity];
    const std::size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
    std::memcpy(text, data, n);
    text[n] = 0;
    // Each parser works on a copy of its own: parsing rewrites the text in place.
    for (PAR_CParser* p :
         {static_cast<PAR_CParser*>(&world.parser), static_cast<PAR_CParser*>(&world.parser7),
          static_cast<PAR_CParser*>(&world.fm), static_cast<PAR_CParser*>(&world.fm15),
          static_cast<PAR_CParser*>(&world.vrtm), static_cast<PAR_CParser*>(&world.dorm),
          static_cast<PAR_CParser*>(&world.fta), static_cast<PAR_CParser*>(&world.nct),
          static_cast<PAR_CParser*>(&world.num), static_cast<PAR_CParser*>(&world.sie)}) {
        char copy[sizeof text];
        std::memcpy(copy, text, sizeof text);
        p->PAR_vResetBuffer();
        p->PAR_bParsing(copy, "FUZZ", 1, 0, 0, 0, 0, 1, 1);
    }
    return 0;
}
