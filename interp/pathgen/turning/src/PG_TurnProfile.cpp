// The profile sequence of the lathe's profile cycles (G70 finishing, G71/G72 stock removal, G73 pattern
// repeating) and their common end.
//
// A profile cycle block names its profile by two sequence numbers, P (first block) and Q (last block). It
// does not cut at once: its first execution asks the block sequencer to run the blocks P..Q, which either
// record their geometry in the profile list (rough cycles: no record is written) or cut as ordinary moves
// (the finishing cycle). After Q the sequencer comes back to the cycle block, which runs a second time
// (state 3) and now generates the cycle from the recorded profile. The cycle end returns the tool to the
// cycle's start point and lets the program go on after the cycle block, or after Q when the profile
// directly follows the cycle block (the profile is not run a third time).
//
// Positions are (first plane axis, second plane axis): (Z, X) in the ZX plane of a lathe.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <climits>
#include <cmath>

namespace {

// Record flags of the cycle moves (the plane mover's w5 stop flag; w2 = w3 = w4 = 1, default class).
constexpr char kStop = 1;
constexpr char kClassDefault = -1;

// Kinds of the chamfer/corner computation.
constexpr unsigned char kCornerChamfer = 0;
constexpr unsigned char kCornerRound = 1;
constexpr unsigned char kCornerNone = 2;

// The saved position arrays of the cycle block.
enum : int { kSavedCmd, kSavedWork, kSavedMS, kSavedPlain, kSavedEnd };

// A sequence number written on P or Q: a whole number that fits a label, else -1 (no label has it).
int labelOf(double v) {
    if (!std::isfinite(v) || v < 0.0 || v > static_cast<double>(INT_MAX)) return -1;
    return static_cast<int>(v + 1e-7);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Helpers

unsigned char PG_CPathGen::PG_bCollecting() const {
    return m_pExe && m_pExe->EXE_rGetFlow().ucCycSeqState == kSeqRough;
}

PG_CPathGen::PG_CPos* PG_CPathGen::PG_pAddProfile(char kind, double e1, double e2) {
    auto* e = new PG_CPos;
    e->cKind = kind;
    e->daEnd[0] = e1;
    e->daEnd[1] = e2;
    m_ProfileList.ll_vLastAddList(e);
    // The block's moves are recorded, not run: the dispatcher writes no record for it.
    m_ucRecWritten = 1;
    return e;
}

unsigned char PG_CPathGen::PG_bCycMove(char kind, double a, double b, char stop) {
    return PG_bGenWorkPosOnPlane(kind, a, b, stop, 1, 1, 1, kClassDefault, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Sequence start

unsigned char PG_CPathGen::PG_bEtcCheckPreCycSeq() {
    if (!m_pExe) return PG_bError(ERR_CYCLE_JUMP);
    const EXE_TFlow& f = m_pExe->EXE_rGetFlow();
    // A cycle block inside a running sequence, or one that also jumps, calls or returns.
    if (f.ucCycSeqState == kSeqFinish || f.ucCycSeqState == kSeqRough) return PG_bError(ERR_CYCLE_JUMP);
    if (f.ucCycSeqState == kSeqNone && f.ucRequest != EXE_FLOW_NONE) return PG_bError(ERR_CYCLE_JUMP);
    return 1;
}

unsigned char PG_CPathGen::PG_bSetCycSeqInfo(unsigned char state, unsigned char p, unsigned char q) {
    if (!m_pExe || !m_pAct) return PG_bError(ERR_CYCLE_JUMP);
    EXE_TFlow& f = m_pExe->EXE_rGetFlow();
    if (f.ucCycSeqState != kSeqNone) return 1; // the second execution
    if (PG_ucGetTypeGD(p, 0) == 0 || PG_ucGetTypeGD(q, 0) == 0) return PG_bError(ERR_CYCLE_PQ);
    const int labelP = labelOf(PG_dGetDataGD(p, 0));
    const int labelQ = labelOf(PG_dGetDataGD(q, 0));
    if (labelP < 0 || labelQ < 0) return PG_bError(ERR_CYCLE_PQ);

    long posP = 0, posQ = 0;
    unsigned long lineP = 0, lineQ = 0;
    const bool foundP = m_pExe->EXE_bFindExistLabel(m_pAct->ucLevel, labelP, posP, lineP) != 0;
    const bool foundQ = m_pExe->EXE_bFindExistLabel(m_pAct->ucLevel, labelQ, posQ, lineQ) != 0;
    // One end of the profile met and the other not: the profile would run across the cycle block. Both
    // met with Q before P: the sequence would never reach its end.
    if (foundP != foundQ || (foundP && lineQ < lineP)) return PG_bError(ERR_CYCLE_PQ);
    if (foundP) {
        f.nTargetLine = static_cast<std::int32_t>(lineP);
        f.nTargetPos = static_cast<std::int32_t>(posP);
        f.nQLine = static_cast<std::int32_t>(lineQ);
    } else {
        f.nTargetLine = 0;
        f.nTargetPos = 0;
        f.ucSearchKind = EXE_kSearchLabel;
        f.nSearchNo = labelP;
        f.nQLine = 0;
    }
    f.nQLabel = labelQ;
    f.ucRequest = EXE_FLOW_PROFILE;
    f.ucCycSeqState = state;
    f.ucProfileFollows = 0;
    f.nCycRetLine = m_pAct->nLine;
    f.nCycRetPos = m_pAct->nPos;

    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    const unsigned char slots[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        const unsigned char s = slots[i];
        m_daCycSavedPos[kSavedCmd][i] = m_daCmdValue[s];
        m_daCycSavedPos[kSavedWork][i] = m_daWorkPos[s];
        m_daCycSavedPos[kSavedMS][i] = m_daMSEndPos[s];
        m_daCycSavedPos[kSavedPlain][i] = m_daPlainEndPos[s];
        m_daCycSavedPos[kSavedEnd][i] = m_daEndPos[s];
        m_daCycStart[i] = m_daEndPos[s];
        m_daCycWork[i] = m_daEndPos[s];
    }
    m_usCycSavedModal = m_pAct->usaModal[EXE_GM_MOTION];
    m_dCycSavedModalG = m_pAct->daModalG[EXE_GM_MOTION];
    m_ucRecWritten = 1;
    m_nTypeIIReq = m_usCurCode == EXE_MC_TURN_CYCLE ? 1 : 0;
    if (state == kSeqRough) m_ProfileList.ll_vDelListAll();
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Element recording (the positioning, linear and circular handlers ask before they generate)

unsigned char PG_CPathGen::PG_bSetRoughCycShape(char kind) {
    if (!PG_bCollecting()) return 1;
    if (PG_bSetCurPosOnPlane() == 0) return 0;
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    PG_pAddProfile(kind == PG_BK_LINEAR ? PG_CPos::kLinear : PG_CPos::kPositioning, m_daEndPos[a],
                   m_daEndPos[b]);
    return kShapeRecorded;
}

unsigned char PG_CPathGen::PG_bSetRoughCycArcShape(char dir) {
    if (!PG_bCollecting()) return 1;
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    for (int s = 0; s < kSlots; ++s)
        m_daArcStart[s] = m_daEndPos[s];
    if (PG_bSetCurPosOnPlane() == 0) return 0;
    char d = dir;
    if (m_usCurCode == EXE_MC_ARC_3P) {
        // The intermediate point decides the sense of a three-point arc.
        if (PG_bGenArc3PCenterDir(d, 0) == 0) return 0;
    } else {
        if (PG_bGenArc(dir) == 0) return 0;
        if (m_ucaMirror[a]) d = static_cast<char>(-d);
        if (m_ucaMirror[b]) d = static_cast<char>(-d);
    }
    PG_CPos* e = PG_pAddProfile(PG_CPos::kCircular, m_daEndPos[a], m_daEndPos[b]);
    e->daCentre[0] = m_daArcCentre[a];
    e->daCentre[1] = m_daArcCentre[b];
    e->cDir = d;
    return kShapeRecorded;
}

unsigned char PG_CPathGen::PG_bSetRoughCycShapeIJKCR(unsigned char i, unsigned char j, unsigned char k,
                                                     unsigned char c, unsigned char r) {
    if (!PG_bCollecting()) return 1;
    if (PG_bSetCurPosOnPlane() == 0) return 0;
    unsigned char type = kCornerNone;
    const unsigned char res = PG_bSetIJKCRPos(type, i, j, k, c, r);
    if (res == 0) return 0;
    if (res == 2) return kShapeRecorded; // neither plane axis named: no corner, nothing to record
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    if (type == kCornerNone) {
        PG_pAddProfile(PG_CPos::kLinear, m_daEndPos[a], m_daEndPos[b]);
        return kShapeRecorded;
    }
    PG_pAddProfile(PG_CPos::kLinear, m_vCornerStart.x, m_vCornerStart.y);
    if (type == kCornerChamfer) {
        PG_pAddProfile(PG_CPos::kLinear, m_vCornerEnd.x, m_vCornerEnd.y);
    } else if (type == kCornerRound) {
        PG_CPos* e = PG_pAddProfile(PG_CPos::kCircular, m_vCornerEnd.x, m_vCornerEnd.y);
        e->daCentre[0] = m_vCornerCentre.x;
        e->daCentre[1] = m_vCornerCentre.y;
        e->cDir = m_cCornerDir;
    }
    // The next block starts where the corner ends.
    m_daEndPos[a] = m_vCornerEnd.x;
    m_daEndPos[b] = m_vCornerEnd.y;
    return kShapeRecorded;
}

// ---------------------------------------------------------------------------------------------------------
// Second execution

unsigned char PG_CPathGen::PG_bEtcCheckRoughCycErr() {
    const auto* first = static_cast<const PG_CPos*>(m_ProfileList.ll_opFirst);
    const auto* last = static_cast<const PG_CPos*>(m_ProfileList.ll_opLast);
    // A profile without any element has nothing to cut towards.
    if (!first || !last) return PG_bError(ERR_CYCLE_MOVE);
    auto same = [](const double* p, const double* q) { return la_bIsEQ(p[0], q[0]) && la_bIsEQ(p[1], q[1]); };
    if (same(first->daEnd, m_daCycStart) || same(last->daEnd, m_daCycStart) ||
        same(first->daEnd, last->daEnd))
        return PG_bError(ERR_CYCLE_MOVE);
    return 1;
}

void PG_CPathGen::PG_vEtcReturnOldPos_Modal() {
    const unsigned char slots[2] = {static_cast<unsigned char>(m_tPlane.ucSlot[0] % kSlots),
                                    static_cast<unsigned char>(m_tPlane.ucSlot[1] % kSlots)};
    for (int i = 0; i < 2; ++i) {
        const unsigned char s = slots[i];
        m_daCmdValue[s] = m_daCycSavedPos[kSavedCmd][i];
        m_daWorkPos[s] = m_daCycSavedPos[kSavedWork][i];
        m_daMSEndPos[s] = m_daCycSavedPos[kSavedMS][i];
        m_daPlainEndPos[s] = m_daCycSavedPos[kSavedPlain][i];
        m_daEndPos[s] = m_daCycSavedPos[kSavedEnd][i];
    }
    if (m_pAct) {
        m_pAct->usaModal[EXE_GM_MOTION] = m_usCycSavedModal;
        m_pAct->daModalG[EXE_GM_MOTION] = m_dCycSavedModalG;
    }
}

unsigned char PG_CPathGen::PG_bGenFinishCycle() {
    if (!m_pExe || m_pExe->EXE_rGetFlow().ucCycSeqState != kSeqSecond) return 1;
    PG_vEtcReturnOldPos_Modal();
    return PG_bGenCycleLast(1);
}

// ---------------------------------------------------------------------------------------------------------
// Cycle end

unsigned char PG_CPathGen::PG_bGenCycleLast(char finishing) {
    if (!m_pExe) return PG_bError(ERR_CYCLE_JUMP);
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    const double s1 = m_daCycStart[0], s2 = m_daCycStart[1];
    unsigned char r = 1;
    if (finishing && m_ucCompMode != 2) {
        // The finishing pass ran under tool-nose compensation: the way back is a compensated move, so
        // that the nose leaves the last element as the compensation would leave it.
        r = PG_bGenAttComp(0);
        if (r != 1) return r;
        const PG_TCompVec from = m_ucCompHeld ? m_vCompProgEnd : PG_TCompVec{m_daEndPos[a], m_daEndPos[b]};
        // The nose ends the way back at the start point's offset of that straight move, on the side of the
        // compensation (right of travel under G42), with the tip shift the compensation carries.
        const double dx = s1 - from.x, dy = s2 - from.y, len = std::hypot(dx, dy);
        double c1 = s1, c2 = s2;
        if (len > 1e-9) {
            const double side = m_ucCompMode == 1 ? 1.0 : -1.0;
            c1 += side * dy / len * m_dCompRadius;
            c2 -= side * dx / len * m_dCompRadius;
        }
        if (m_ucTipApplied) {
            c1 += m_vTipShift.x;
            c2 += m_vTipShift.y;
        }
        if (m_ucCompHeld) m_vCompProgEnd = PG_TCompVec{s1, s2};
        r = PG_bCycMove(PG_BK_POSITIONING, c1, c2, kStop);
    } else {
        r = PG_bCycMove(PG_BK_POSITIONING, s1, s2, kStop);
    }
    if (r != 1) return r;
    m_daEndPos[a] = s1;
    m_daEndPos[b] = s2;

    EXE_TFlow& f = m_pExe->EXE_rGetFlow();
    if (f.ucProfileFollows) {
        // The profile stood right after the cycle block: the program goes on after Q.
        f.ucProfileFollows = 0;
        f.ucCycSeqState = kSeqNone;
        f.nQLine = 0;
        if (f.nCycRetLine == 0) return 2; // Q was the program's last block
        f.ucRequest = EXE_FLOW_JUMP;
        f.nTargetLine = f.nCycRetLine;
        f.nTargetPos = f.nCycRetPos;
        f.nSection = 0;
        m_pExe->EXE_vReturnCompCancel(0);
        return 1;
    }
    if (f.ucCycSeqState == kSeqSecond) m_pExe->EXE_vReturnCompCancel(0);
    f.ucCycSeqState = kSeqNone;
    f.nQLine = 0;
    return 1;
}
