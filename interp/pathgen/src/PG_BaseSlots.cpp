// Base bodies of the path generator's slots.
//
// Most slots belong to functions this build does not perform (the punch press); the
// canned cycles have theirs in ../cycles, the turning cycles in ../turning, the radius compensation in
// ../comp. Their base body reports the action as unsupported (error 30, the G-code error, with the block's
// text and line) and fails the block; nothing pretends to have done the work. A dialect or a later feature
// replaces them by overriding the slot. The few bodies here that do work are complete as they stand: the S
// and F words, the modal M-code hook, and the "off" functions whose whole effect is clearing state that only
// their (refused) "on" counterparts could have set.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_MapIndex.h"

#include <cmath>

namespace A = MAP_Atomic;
namespace M = PG_Map;

// ---------------------------------------------------------------------------------------------------------
// Working bodies

void PG_CPathGen::PG_vSetModalMCode(int, int*) {
    // Nothing in the base class: the punch-press family uses it for its stitch M codes.
}

void PG_CPathGen::PG_vSpindle() {
    // The S word: spindle speed := the block's S value truncated (a damaged value gives 0).
    const double s = PG_dGetDataGD('S' - 'A', 0);
    m_nSpindle = PG_nTrunc(s, 0.0);
}

void PG_CPathGen::PG_vFeed() {
    // The F word: the modal feed, in millimetres under inch input as well.
    double f = PG_dGetDataGD('F' - 'A', 0);
    PG_vCvtInchMetric(f);
    m_dFeed = f;
}

void PG_CPathGen::PG_vMirrOff(unsigned char arg) {
    if (PG_bIsTurning()) {
        m_ucaMirror[0] = 0;
        return;
    }
    if (!arg) return;
    for (int i = 0; i < kAxes; ++i)
        if (PG_ucGetTypeGD(m_ucaAxisLetter[i], 0) != 0) m_ucaMirror[m_ucaAxisSlot[i]] = 0;
}

void PG_CPathGen::PG_vScaleOff(unsigned char) {
    for (int s = 0; s < kSlots; ++s) {
        m_ucaScale[s] = 0;
        m_ucaMirror[s] = 0;
    }
    if (m_pAct && m_pAct->usaModal[EXE_GM_MIRROR] == EXE_MC_MIRROR_ON)
        m_pAct->usaModal[EXE_GM_MIRROR] = EXE_MC_MIRROR_OFF;
}

void PG_CPathGen::PG_vRotateOff(unsigned char) {
    for (double& c : m_daRotCentre)
        c = 0.0;
    m_dRotAngle = 0.0;
}

void PG_CPathGen::PG_vRCompOff(unsigned char) {
    m_ucCompMode = 2;
    if (m_pExe) m_pExe->EXE_vResetReturnComp();
}

unsigned char PG_CPathGen::PG_bLCompOff(unsigned char) {
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    PG_vSetTLenOff(m_tPlane.ucSlot[2], 0.0);
    m_nCoordChange = 1;
    return 1;
}

unsigned char PG_CPathGen::PG_bStrokeOff() {
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    if (m_pMap) A::vStore(PG_rSys(M::kdStrokeOff + M::kKind2Stride * m_ucPath), 1.0);
    return 1;
}

unsigned char PG_CPathGen::PG_bNctMaterial(unsigned char) {
    // G06 (material): nothing for the path generator to do.
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Slots of functions outside this build

void PG_CPathGen::PG_vSetNCTMultiSkip(int) {
    PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bWCoordNCT(unsigned char, int) {
    return PG_bUnsupported();
}
void PG_CPathGen::PG_vNctPreGenInit(char, char, char) {
    PG_bUnsupported();
}
void PG_CPathGen::PG_vSetLocalCoordByValue(unsigned char, unsigned char, double) {
    PG_bUnsupported();
}
int PG_CPathGen::PG_nGetNctToolIndex(int) {
    PG_bUnsupported();
    return -1;
}
unsigned char PG_CPathGen::PG_bNctTool(int, int) {
    return PG_bUnsupported();
}
void PG_CPathGen::PG_vSetNctToolOffset(unsigned char, unsigned char, double) {
    PG_bUnsupported();
}
void PG_CPathGen::PG_vSetNctReposOffset(unsigned char, unsigned char, double) {
    PG_bUnsupported();
}
void PG_CPathGen::PG_vSetNctMultiOffset(unsigned char, unsigned char, double) {
    PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctZeroReturn(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctIgnorePunch(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctAutoReposition1(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctAutoReposition2(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bSetBasicPos(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctSetCoordSystem(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctBHC(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctARC(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctNBLA(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctPNCA(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctLAA(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctNBLL(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctPNCL(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctSHP(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctSQR(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctGRDX(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctGRDY(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctSYM(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctOFS1(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctOFS2(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctMULDefine(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctMULX(unsigned char) {
    return PG_bUnsupported();
}
unsigned char PG_CPathGen::PG_bNctMULY(unsigned char) {
    return PG_bUnsupported();
}
