// Boring cycles that stop, orient or restart the spindle: G86 (stop at the bottom), G76 (orient and shift
// away before leaving the hole), G87 (back boring: orient and shift before entering) and G88 (stop and
// wait for the operator's manual return). Each gives back, at its end, the spindle code that was running
// before the hole.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "IPR_TResult.h"
#include "MapAtomic.h"
#include "PG_CycleFlags.h"
#include "PG_CycleMap.h"
#include "PG_TAutoFIFO.h"

#include <atomic>

namespace A = MAP_Atomic;
namespace C = PG_CycleMap;
namespace M = PG_Map;
using namespace PG_CycleFlags;

namespace {

// A wait indicator of the G88 wait.
constexpr double kWaiting = 1.0;

} // namespace

void PG_CPathGen::PG_vCycShiftVector(double& s1, double& s2) const {
    if (m_tCyc.ucShiftGiven) {
        s1 = m_tCyc.daShift[0];
        s2 = m_tCyc.daShift[1];
        return;
    }
    s1 = PG_dParam(C::kdShiftDir1) * m_tCyc.dQ;
    s2 = PG_dParam(C::kdShiftDir2) * m_tCyc.dQ;
}

// ---------------------------------------------------------------------------------------------------------
// The records after the hole positioning

unsigned char PG_CPathGen::PG_bCycBorStopStep(TCycRep& rep) {
    unsigned char r = PG_bCycAxis(PG_BK_POSITIONING, rep.ucSlot, m_tCyc.dRLevel, kRapid);
    if (r == 1) r = PG_bCycAxis(PG_BK_LINEAR, rep.ucSlot, m_tCyc.dBottom, kFeed);
    if (r == 1) r = PG_bCycAux(kSpindleStop, kFeed);
    if (r == 1) r = PG_bCycReturn(rep);
    if (r == 1) r = PG_bCycAux(rep.ucSpindle, kFeed);
    return r;
}

// The oriented shift away from the wall (sign +1, M19, feed flags) and the shift back (sign -1, rapid
// flags) that carries the spindle code which ran before; the shift vector is taken anew each time.
unsigned char PG_CPathGen::PG_bCycShift(int sign, int code) {
    if (PG_bEtcAttachMCode(code) == 0) return 0;
    double d1 = 0.0, d2 = 0.0;
    PG_vCycShiftVector(d1, d2);
    const unsigned char s1 = m_tPlane.ucSlot[0], s2 = m_tPlane.ucSlot[1];
    const unsigned char r = PG_bCycPlane(PG_BK_LINEAR, m_daEndPos[s1] + sign * d1, m_daEndPos[s2] + sign * d2,
                                         sign > 0 ? kFeed : kRapid);
    if (r == 1) PG_vCycSetPlaneEnd(m_daEndPos[s1], m_daEndPos[s2]);
    return r;
}

unsigned char PG_CPathGen::PG_bCycFineBorStep(TCycRep& rep) {
    const unsigned char slot = rep.ucSlot;
    unsigned char r = PG_bCycAxis(PG_BK_POSITIONING, slot, m_tCyc.dRLevel, kRapid);
    if (r == 1) r = PG_bCycAxis(PG_BK_LINEAR, slot, m_tCyc.dBottom, kFeed);
    // Oriented, the tool leaves the wall before it comes out.
    if (r == 1) r = PG_bCycShift(1, kSpindleOrient);
    if (r != 1) return r;
    if (PG_usModal(EXE_GM_RETURN_LEVEL) == EXE_MC_RETURN_R)
        r = PG_bCycAxis(PG_BK_POSITIONING, slot, m_tCyc.dRLevel, kRapid);
    else
        r = PG_bCycAxis(PG_BK_POSITIONING, slot, m_tCyc.dInitial, kFeed);
    return r == 1 ? PG_bCycShift(-1, rep.ucSpindle) : r;
}

unsigned char PG_CPathGen::PG_bCycBackBorStep(TCycRep& rep) {
    const unsigned char slot = rep.ucSlot;
    // Oriented and shifted, the bar passes the bore down to the R level below the part.
    unsigned char r = PG_bCycShift(1, kSpindleOrient);
    if (r == 1) r = PG_bCycAxis(PG_BK_POSITIONING, slot, m_tCyc.dRLevel, kRapid);
    if (r == 1) r = PG_bCycAxis(PG_BK_LINEAR, slot, m_tCyc.dBottom, kFeed);
    if (r == 1) r = PG_bCycAxis(PG_BK_LINEAR, slot, m_tCyc.dRLevel, kRapid);
    // Back above the part under G99 as well: the shift back and the next hole must not run at the R
    // level under the part.
    if (r == 1) r = PG_bCycAxis(PG_BK_POSITIONING, slot, m_tCyc.dInitial, kFeed);
    return r == 1 ? PG_bCycShift(-1, rep.ucSpindle) : r;
}

unsigned char PG_CPathGen::PG_bCycMBorDwlStep(TCycRep& rep) {
    unsigned char r = PG_bCycAxis(PG_BK_POSITIONING, rep.ucSlot, m_tCyc.dRLevel, kRapid);
    if (r == 1) r = PG_bCycAxis(PG_BK_LINEAR, rep.ucSlot, m_tCyc.dBottom, kFeed);
    if (r == 1) r = PG_bCycDwell(kFeed);
    if (r == 1) r = PG_bCycAux(kSpindleStop, kFeed);
    if (r != 1) return r;
    if (!m_ucGraphics && m_pMap) {
        // The operator brings the tool out by hand; the PLC's resume signal ends the wait.
        double& alive = PG_rSys(C::kdWaitAlive + M::kRunStride * m_ucPath);
        double& fill = PG_rSys(C::kdWaitFill + M::kRunStride * m_ucPath);
        for (;;) {
            A::vStore(alive, kWaiting);
            A::vStore(fill, kWaiting);
            if ((PG_ulSysWord(C::kbResumeWord + M::kPathWordStride * m_ucPath) >> C::kResumeBit) & 1u) break;
            const bool abort = m_pRing && PG_RingIndex::ucLoad(m_pRing->ucWriterAbort) != 0;
            const bool reset =
                m_pnReset && std::atomic_ref<int>(*m_pnReset).load(std::memory_order_acquire) != 0;
            if (abort || reset) {
                A::vStore(fill, 0.0);
                return IPR_R_RESET;
            }
            PG_bSleepPoll();
        }
        // The axes may have been moved by hand: the positions come from the machine again.
        if (PG_bInitCurPos() == IPR_R_RESET) return IPR_R_RESET;
    }
    r = PG_bCycReturn(rep);
    if (r == 1) r = PG_bCycAux(rep.ucSpindle, kFeed);
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// Generators

// The spindle code that ran before is remembered after the overrun record, which may carry the block's own.
unsigned char PG_CPathGen::PG_bGenBorStopCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter,
                              {.pStep = &PG_CPathGen::PG_bCycBorStopStep, .bSpindleAfterSngDir = true});
}
unsigned char PG_CPathGen::PG_bGenFineBorCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter,
                              {.pStep = &PG_CPathGen::PG_bCycFineBorStep, .bSpindleAfterSngDir = true});
}
unsigned char PG_CPathGen::PG_bGenBackBorCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter,
                              {.pStep = &PG_CPathGen::PG_bCycBackBorStep, .bSpindleAfterSngDir = true});
}
unsigned char PG_CPathGen::PG_bGenMBorDwlCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter,
                              {.pStep = &PG_CPathGen::PG_bCycMBorDwlStep, .bSpindleAfterSngDir = true});
}
