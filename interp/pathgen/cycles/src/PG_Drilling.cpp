// Drilling and feed-boring cycles: G81, G82, G83, G73, G85, G89, and the peck count of the peck cycles.
// Each runs the repetition structure of the cycle model and differs only in the records after the hole
// positioning.
#include "PG_CPathGen.h"

#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "PG_CycleFlags.h"
#include "PG_CycleMap.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <cmath>

using namespace PG_CycleFlags;

unsigned char PG_CPathGen::PG_bEtcCalcPeckDrillCnt(double peck, double depth, int& count) {
    count = 0;
    if (la_bIsEQ(peck, 0.0) || la_bIsEQ(depth, 0.0) || la_bIsGE(peck, depth)) return 2;
    // In doubles: a tiny peck over a long hole would overflow an int count. A count of pecks beyond four
    // digits is a mistyped Q (0.000001 over 5 mm made five million pecks): refused, as a count word is.
    const double n = std::ceil(depth / peck);
    if (!(n <= static_cast<double>(EXE_kMaxRepeat))) return PG_bError(ERR_ADDRESS_DATA);
    count = static_cast<int>(n);
    return 1;
}

unsigned char PG_CPathGen::PG_bCycPecks(TCycRep& rep, bool highSpeed) {
    const unsigned char slot = rep.ucSlot;
    if (rep.ucPeckRes != 1) return PG_bCycAxis(PG_BK_LINEAR, slot, m_tCyc.dBottom, kFeed);
    const double s = rep.nSign, q = m_tCyc.dQ, d = PG_dParam(PG_CycleMap::kdPeckClearance);
    const double r = m_tCyc.dRLevel;
    for (int j = 0; j < rep.nPecks; ++j) {
        unsigned char res = 1;
        if (j == rep.nPecks - 1) {
            res = PG_bCycAxis(PG_BK_LINEAR, slot, m_tCyc.dBottom, kRapid);
        } else if (!highSpeed) {
            // Back to the R level after each peck, then down to d short of the depth reached.
            const double reached = r + (j + 1) * s * q;
            res = PG_bCycAxis(PG_BK_LINEAR, slot, reached, kRapid);
            if (res == 1) res = PG_bCycAxis(PG_BK_POSITIONING, slot, r, kRapid);
            if (res == 1) res = PG_bCycAxis(PG_BK_POSITIONING, slot, reached - s * d, kRapid);
        } else {
            // Each peck Q deeper than the last, after a retract of d.
            const double current = m_daEndPos[slot];
            res = PG_bCycAxis(PG_BK_LINEAR, slot, current + s * (j == 0 ? q : d + q), kRapid);
            if (res == 1) res = PG_bCycAxis(PG_BK_POSITIONING, slot, m_daEndPos[slot] - s * d, kRapid);
        }
        if (res != 1) return res;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// The records after the hole positioning

// To the bottom at feed, with a dwell there for G82 and G89; out by the return (G81, G82) or, for the
// boring forms, at feed to the R level and under G98 on to the initial level (G85, G89).
unsigned char PG_CPathGen::PG_bCycDrillTo(TCycRep& rep, bool dwell, bool feedOut) {
    unsigned char r = PG_bCycAxis(PG_BK_POSITIONING, rep.ucSlot, m_tCyc.dRLevel, kRapid);
    if (r == 1) r = PG_bCycAxis(PG_BK_LINEAR, rep.ucSlot, m_tCyc.dBottom, kFeed);
    if (r == 1 && dwell) r = PG_bCycDwell(kFeed);
    if (r != 1) return r;
    if (!feedOut) return PG_bCycReturn(rep);
    r = PG_bCycAxis(PG_BK_LINEAR, rep.ucSlot, m_tCyc.dRLevel, kRapid);
    if (r == 1 && PG_usModal(EXE_GM_RETURN_LEVEL) != EXE_MC_RETURN_R)
        r = PG_bCycAxis(PG_BK_POSITIONING, rep.ucSlot, m_tCyc.dInitial, kRapid);
    return r;
}

unsigned char PG_CPathGen::PG_bCycDrillStep(TCycRep& rep) {
    return PG_bCycDrillTo(rep, false, false);
}
unsigned char PG_CPathGen::PG_bCycDrillDwlStep(TCycRep& rep) {
    return PG_bCycDrillTo(rep, true, false);
}
unsigned char PG_CPathGen::PG_bCycBorStep(TCycRep& rep) {
    return PG_bCycDrillTo(rep, false, true);
}
unsigned char PG_CPathGen::PG_bCycBorDwlStep(TCycRep& rep) {
    return PG_bCycDrillTo(rep, true, true);
}

unsigned char PG_CPathGen::PG_bCycPeckStep(TCycRep& rep) {
    unsigned char r = PG_bCycAxis(PG_BK_POSITIONING, rep.ucSlot, m_tCyc.dRLevel, kRapid);
    if (r == 1) r = PG_bCycPecks(rep, false);
    return r == 1 ? PG_bCycReturn(rep) : r;
}

unsigned char PG_CPathGen::PG_bCycHSPeckStep(TCycRep& rep) {
    unsigned char r = PG_bCycAxis(PG_BK_POSITIONING, rep.ucSlot, m_tCyc.dRLevel, kRapid);
    if (r == 1) r = PG_bCycPecks(rep, true);
    return r == 1 ? PG_bCycReturn(rep) : r;
}

// ---------------------------------------------------------------------------------------------------------
// Generators

unsigned char PG_CPathGen::PG_bGenCannedDrillCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter, {.pStep = &PG_CPathGen::PG_bCycDrillStep});
}
unsigned char PG_CPathGen::PG_bGenDrillDwlCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter, {.pStep = &PG_CPathGen::PG_bCycDrillDwlStep});
}
unsigned char PG_CPathGen::PG_bGenPeckDrCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter, {.pStep = &PG_CPathGen::PG_bCycPeckStep, .bPecks = true});
}
unsigned char PG_CPathGen::PG_bGenHSPeckDrCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter, {.pStep = &PG_CPathGen::PG_bCycHSPeckStep, .bPecks = true});
}
unsigned char PG_CPathGen::PG_bGenBorCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter, {.pStep = &PG_CPathGen::PG_bCycBorStep});
}
unsigned char PG_CPathGen::PG_bGenBorDwlCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter, {.pStep = &PG_CPathGen::PG_bCycBorDwlStep});
}
