// The parser of the turning families FTA, FTA15, KWA, VRT, FTB and FTC: the turning lexer (D and H plain
// address words) and the turning grammar, where G, M, N, S, T and F need their value; an address word
// (D and H among them) may stand without one.
#include "DIA_TestBlocks.h"
#include "FTA15_Dialect.h"
#include "FTA_Dialect.h"
#include "FTB_Dialect.h"
#include "FTC_Dialect.h"
#include "KWA_Dialect.h"
#include "VRT_Dialect.h"

#include <gtest/gtest.h>

namespace {

using DIA_Test::TBlockCase;

const TBlockCase kaTurningBlocks[] = {
    {"G90 X20 Z-30 F0.2", "0{G i90} 1{X i20 Z - i30} 15{F r0.2}", 0},
    {"G01 U4. W-5. F100.", "0{G i1} 1{U r4 W - r5} 15{F r100}", 0},
    {"D12", "1{D i12}", 0},
    {"DO1", "10{DO i1}", 0},
    {"H10", "1{H i10}", 0},
    {"D5 H5", "1{D i5 H i5}", 0},
    {"D", "1{D}", 0},
    {"H", "1{H}", 0},
    {"X10. D", "1{X r10 D}", 0},
    {"G X10", "", 12},
    {"G", "", 12},
    {"M", "", 12},
    {"S", "", 12},
    {"F", "", 12},
    {"T", "", 12},
};

TEST(DIA_TurningParsers, ParseLatheBlocks) {
    DIA_Test::vExpectBlocks<FTA_CParser>(kaTurningBlocks);
    DIA_Test::vExpectBlocks<FTA15_CParser>(kaTurningBlocks);
    DIA_Test::vExpectBlocks<KWA_CParser>(kaTurningBlocks);
    DIA_Test::vExpectBlocks<VRT_CParser>(kaTurningBlocks);
    DIA_Test::vExpectBlocks<FTB_CParser>(kaTurningBlocks);
    DIA_Test::vExpectBlocks<FTC_CParser>(kaTurningBlocks);
}

TEST(DIA_TurningParsers, CarryTheirDialectNumbers) {
    TST_World w;
    FTA_CParser fta(&w.mcr, &w.err);
    FTA15_CParser fta15(&w.mcr, &w.err);
    KWA_CParser kwa(&w.mcr, &w.err);
    VRT_CParser vrt(&w.mcr, &w.err);
    FTB_CParser ftb(&w.mcr, &w.err);
    FTC_CParser ftc(&w.mcr, &w.err);
    EXPECT_EQ(fta.DIA_pGetLex()->LEX_ucGetDialect(), 0);
    EXPECT_EQ(fta15.DIA_pGetLex()->LEX_ucGetDialect(), 8);
    EXPECT_EQ(kwa.DIA_pGetLex()->LEX_ucGetDialect(), 12);
    EXPECT_EQ(vrt.DIA_pGetLex()->LEX_ucGetDialect(), 13);
    EXPECT_EQ(ftb.DIA_pGetLex()->LEX_ucGetDialect(), 1);
    EXPECT_EQ(ftc.DIA_pGetLex()->LEX_ucGetDialect(), 2);
}

} // namespace
