// Tapping cycles: G84 (spindle forward in, reverse out), G74 (the reverse), and the rigid forms G84.2 and
// G84.3, whose kind-5 records carry pitch and direction for the interpolator that couples the drilling
// axis to the spindle.
#include "PG_CPathGen.h"

#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "PG_CycleFlags.h"
#include "PG_TAutoFIFO.h"

namespace {

using namespace PG_CycleFlags;

// Rigid tapping: class 5 on every record of the cycle but the dwell.
constexpr char kRigidClass = 5;
constexpr PG_CPathGen::PG_TCycFlags kRigidRapid{kRigidClass, 1, 1, 1, 1};
constexpr PG_CPathGen::PG_TCycFlags kRigidIn{kRigidClass, 0, 0, 0, 0};
constexpr PG_CPathGen::PG_TCycFlags kRigidOut{kRigidClass, 0, 0, 0, 1};

// Approach steps of a kind-11 record and phases of a kind-5 record.
constexpr unsigned char kStepToR = 1;
constexpr char kPhaseIn = 0;
constexpr char kPhaseOut = 1;

// Spindle directions of the rigid forms.
constexpr char kDirForward = 1;
constexpr char kDirReverse = -1;

} // namespace

unsigned char PG_CPathGen::PG_bGenRgdTap(char phase, char direction) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return PG_bError(ERR_PREPARE);
    rec->rucAt(PG_TAutoFIFO::kbTapPhase) = static_cast<std::uint8_t>(phase);
    rec->rucAt(PG_TAutoFIFO::kbTapDir) = static_cast<std::uint8_t>(direction);
    // The axis follows the spindle by its pitch: known only at a fixed speed.
    if (PG_usModal(EXE_GM_SPINDLE_MODE) != EXE_MC_RPM) return PG_bError(ERR_RIGID_TAP);
    double pitch = m_dFeed;
    if (PG_usModal(EXE_GM_FEED_MODE) == EXE_MC_FEED_PER_MIN) {
        if (m_nSpindle == 0) return PG_bError(ERR_RIGID_TAP);
        pitch = m_dFeed / m_nSpindle;
    }
    // A pitch of 0 (F0) would hold the axis while the spindle turns.
    if (!(pitch > 0.0)) return PG_bError(ERR_RIGID_TAP);
    rec->rdAt(PG_TAutoFIFO::kbTapPitch) = pitch;
    return 1;
}

unsigned char PG_CPathGen::PG_bCycTapStep(TCycRep& rep, int outCode) {
    const unsigned char slot = rep.ucSlot;
    unsigned char r = PG_bCycAxis(PG_BK_POSITIONING, slot, m_tCyc.dRLevel, kRapid);
    if (r == 1) r = PG_bCycAxis(PG_BK_LINEAR, slot, m_tCyc.dBottom, kTapIn);
    // The reverse code rides on the dwell at the bottom.
    if (r == 1) r = PG_bEtcAttachMCode(outCode);
    if (r == 1) r = PG_bCycDwell(kTapDwell);
    if (r == 1) r = PG_bCycAxis(PG_BK_LINEAR, slot, m_tCyc.dRLevel, kTapOut);
    if (r == 1 && PG_usModal(EXE_GM_RETURN_LEVEL) != EXE_MC_RETURN_R)
        r = PG_bCycAxis(PG_BK_POSITIONING, slot, m_tCyc.dInitial, kRapid);
    if (r == 1) r = PG_bCycAux(rep.ucSpindle, kFeed);
    return r;
}

unsigned char PG_CPathGen::PG_bCycTapInStep(TCycRep& rep) {
    return PG_bCycTapStep(rep, kSpindleCCW);
}

unsigned char PG_CPathGen::PG_bCycCntTapInStep(TCycRep& rep) {
    return PG_bCycTapStep(rep, kSpindleCW);
}

unsigned char PG_CPathGen::PG_bCycRigidStep(TCycRep& rep, char direction) {
    const unsigned char slot = rep.ucSlot;
    // The approach step goes into the record before the mover starts it: a kind-11 start keeps it.
    if (PG_TAutoFIFO* rec = PG_tpGetCurRecord()) rec->rucAt(PG_TAutoFIFO::kbRigidStep) = kStepToR;
    unsigned char r = PG_bCycAxis(PG_BK_RIGID_APPR, slot, m_tCyc.dRLevel, kRigidRapid);
    if (r != 1) return r;
    if (PG_bGenRgdTap(kPhaseIn, direction) == 0) return 0;
    r = PG_bCycAxis(PG_BK_RIGID_TAP, slot, m_tCyc.dBottom, kRigidIn);
    if (r == 1) r = PG_bCycDwell(kTapDwell);
    if (r != 1) return r;
    if (PG_bGenRgdTap(kPhaseOut, direction) == 0) return 0;
    r = PG_bCycAxis(PG_BK_RIGID_TAP, slot, m_tCyc.dRLevel, kRigidOut);
    if (r == 1 && PG_usModal(EXE_GM_RETURN_LEVEL) != EXE_MC_RETURN_R)
        r = PG_bCycAxis(PG_BK_POSITIONING, slot, m_tCyc.dInitial, kRigidRapid);
    return r;
}

unsigned char PG_CPathGen::PG_bCycRgdStep(TCycRep& rep) {
    return PG_bCycRigidStep(rep, kDirForward);
}

unsigned char PG_CPathGen::PG_bCycRgdCntStep(TCycRep& rep) {
    return PG_bCycRigidStep(rep, kDirReverse);
}

// ---------------------------------------------------------------------------------------------------------
// Generators

unsigned char PG_CPathGen::PG_bGenTapCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter, {.pStep = &PG_CPathGen::PG_bCycTapInStep, .nInCode = kSpindleCW});
}
unsigned char PG_CPathGen::PG_bGenCntTapCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter,
                              {.pStep = &PG_CPathGen::PG_bCycCntTapInStep, .nInCode = kSpindleCCW});
}
unsigned char PG_CPathGen::PG_bGenRgdTapCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter, {.pStep = &PG_CPathGen::PG_bCycRgdStep, .bRigid = true});
}
unsigned char PG_CPathGen::PG_bGenRgdCntTapCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter, {.pStep = &PG_CPathGen::PG_bCycRgdCntStep, .bRigid = true});
}
