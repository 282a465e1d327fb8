// Lathe drilling forms (form 1 drills along Z on the face, the hole placed by X and the spindle angle C;
// form 2 drills along X on the side, placed by Z and C) and the peck generator that the end-face and
// diameter peck cycles hand their data to.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "PG_CycleFlags.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <cmath>

using namespace PG_CycleFlags;

namespace {

// Indexes of X, Z and C in the axis letter table (X Y Z A B C U V W).
constexpr int kIndexX = 0;
constexpr int kIndexZ = 2;
constexpr int kIndexC = 5;

// After a retract of more than this (work length units) the tool comes back rapidly to this far short of
// the depth reached and feeds from there.
constexpr double kApproachClearance = 1.0;

} // namespace

unsigned char PG_CPathGen::PG_bGetTCannedCycLastPos(char form, double& x, double& z, double& c,
                                                    char& depthMode) {
    const unsigned char lx = m_ucaAxisLetter[kIndexX], lz = m_ucaAxisLetter[kIndexZ];
    const unsigned char lc = m_ucaAxisLetter[kIndexC];
    const unsigned char sx = m_ucaAxisSlot[kIndexX], sz = m_ucaAxisSlot[kIndexZ], sc = m_ucaAxisSlot[kIndexC];
    const bool gx = PG_ucGetTypeGD(lx, 0) != 0, gz = PG_ucGetTypeGD(lz, 0) != 0;
    const bool gc = PG_ucGetTypeGD(lc, 0) != 0;
    if (!gx && !gz && !gc) return 2;
    // An absent word counts as an increment of 0: the axis stays where it is. X is halved under diameter
    // programming.
    auto resolve = [&](unsigned char letter, unsigned char slot, char& mode) {
        mode = 0;
        if (PG_ucGetTypeGD(letter, 0) == 0) return m_daWorkPos[slot];
        PG_vGetIncAbs(letter, mode, 0);
        const double v = PG_dCycLength(letter);
        double pos = mode == 2 ? m_daWorkPos[slot] + v : v;
        PG_vCvtMSPos(slot, pos);
        return pos;
    };
    char mx = 0, mz = 0, mc = 0;
    x = resolve(lx, sx, mx);
    z = resolve(lz, sz, mz);
    c = resolve(lc, sc, mc);
    depthMode = form == 0 ? mz : mx;
    // The lathe plane (Z, X) turns under a coordinate rotation.
    const unsigned char s1 = m_tPlane.ucSlot[0], s2 = m_tPlane.ucSlot[1];
    if (s1 == sz && s2 == sx)
        PG_vCycRotate(z, x);
    else if (s1 == sx && s2 == sz)
        PG_vCycRotate(x, z);
    return 1;
}

unsigned char PG_CPathGen::PG_bCycLathePeckStep(TCycRep& rep) {
    unsigned char r = PG_bCycAxis(PG_BK_POSITIONING, rep.ucSlot, m_tCyc.dRLevel, kRapid);
    if (r == 1) r = PG_bCycPecks(rep, false);
    if (r == 1) r = PG_bCycDwell(kFeed);
    return r == 1 ? PG_bCycReturn(rep) : r;
}

// ---------------------------------------------------------------------------------------------------------
// Generators: the peck, tapping and boring sequences of the milling forms on the lathe's axes.

unsigned char PG_CPathGen::PG_bGenT1PeckDrCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter,
                              {.pStep = &PG_CPathGen::PG_bCycLathePeckStep, .bPecks = true, .cLathe = 1});
}
unsigned char PG_CPathGen::PG_bGenT2PeckDrCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter,
                              {.pStep = &PG_CPathGen::PG_bCycLathePeckStep, .bPecks = true, .cLathe = 2});
}
unsigned char PG_CPathGen::PG_bGenT1TapCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter,
                              {.pStep = &PG_CPathGen::PG_bCycTapInStep, .nInCode = kSpindleCW, .cLathe = 1});
}
unsigned char PG_CPathGen::PG_bGenT2TapCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(countLetter,
                              {.pStep = &PG_CPathGen::PG_bCycTapInStep, .nInCode = kSpindleCW, .cLathe = 2});
}
unsigned char PG_CPathGen::PG_bGenT1BorStopCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(
        countLetter, {.pStep = &PG_CPathGen::PG_bCycBorStopStep, .bSpindleAfterSngDir = true, .cLathe = 1});
}
unsigned char PG_CPathGen::PG_bGenT2BorStopCycle(unsigned char countLetter) {
    return PG_bRunCannedCycle(
        countLetter, {.pStep = &PG_CPathGen::PG_bCycBorStopStep, .bSpindleAfterSngDir = true, .cLathe = 2});
}

// ---------------------------------------------------------------------------------------------------------
// The peck generator. Positions are pairs (peck, shift); the axis-exchange byte puts the peck coordinate
// on the first (0) or the second (1) plane axis.

unsigned char PG_CPathGen::PG_bGenDrillCycle(int shifts, int pecks, double shiftStart, double peckStart,
                                             double shiftEnd, double peckEnd, int shiftSign, int peckSign,
                                             double retract, double shiftStep, double depthStep,
                                             double relief, char exchange) {
    auto move = [&](char kind, double peck, double shift, PG_TCycFlags f) {
        return PG_bGenWorkPosOnPlane(kind, peck, shift, f.a5, f.a2, f.a3, f.a4, f.a1, exchange ? 1 : 0);
    };
    double shift = shiftStart, peck = peckStart;
    unsigned char r = 1;
    for (int i = 0; i <= shifts; ++i) {
        if (i > 0) {
            shift = i == shifts ? shiftEnd : shift + shiftSign * shiftStep - relief;
            r = move(PG_BK_POSITIONING, peck, shift, kRapid);
            if (r != 1) return r;
        }
        double lastRetract = 0.0; // retract after the previous peck
        for (int j = 0; j <= pecks; ++j) {
            const double prev = peck;
            if (j == pecks || j > 0) {
                const double target = j == pecks ? peckEnd : peck + peckSign * (lastRetract + depthStep);
                // After a long retract the tool comes back rapidly to the clearance short of the depth
                // reached, the last peck as well, and feeds the rest.
                if (j > 0 && lastRetract > kApproachClearance) {
                    peck += peckSign * (lastRetract - kApproachClearance);
                    r = move(PG_BK_POSITIONING, peck, shift, kFeed);
                    if (r != 1) return r;
                }
                peck = target;
            } else {
                peck += peckSign * depthStep;
            }
            if (!la_bIsEQ(peck, prev)) {
                r = move(PG_BK_LINEAR, peck, shift, kFeed);
                if (r != 1) return r;
            }
            if (j == pecks) {
                if (relief != 0.0) {
                    shift += relief;
                    r = move(PG_BK_POSITIONING, peck, shift, kFeed);
                    if (r != 1) return r;
                }
                if (!la_bIsEQ(peck, peckStart)) {
                    peck = peckStart;
                    r = move(PG_BK_POSITIONING, peck, shift, kRapid);
                    if (r != 1) return r;
                }
            } else if (la_bIsEQ(peck, peckEnd)) {
                lastRetract = 0.0;
            } else {
                lastRetract = retract > depthStep ? std::fabs(peckStart - peck) : retract;
                const double back = peck - peckSign * lastRetract;
                if (!la_bIsEQ(back, peck)) {
                    peck = back;
                    r = move(PG_BK_POSITIONING, peck, shift, kRapid);
                    if (r != 1) return r;
                }
            }
        }
        if (i == shifts) r = move(PG_BK_POSITIONING, peckStart, shiftStart, kRapid);
        if (r != 1) return r;
    }
    return 1;
}
