// Automatic offset measurement: one axis approaches the measuring point rapidly, then moves toward it at
// the measuring feed until a skip signal latches its position; the difference between the latched and the
// programmed point corrects the work coordinate offset (milling: G37, G37.1-G37.4) or the active tool's
// geometry offset (turning: G36 along X, G37 along Z). The interpreter waits for the motion side's answer
// in the system map.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "IPR_TResult.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"
#include "PG_TAutoFIFO.h"

#include <atomic>
#include <cmath>

namespace A = MAP_Atomic;
namespace L = MAP_Layout;
namespace M = PG_Map;
namespace OL = PG_OffsetLayout;

namespace {

// Machine data of the measurement (per-path parameters, map kind 1).
constexpr int kdMeasureShift1 = L::nKind1(0, 135); // 10903 } half their distance is added in the
constexpr int kdMeasureShift2 = L::nKind1(0, 138); // 10906 } direction of the move
constexpr int kdApproachDist = L::nKind1(0, 141);  // 10909 the rapid approach stops this far before the point
constexpr int kdMeasureFeed = L::nKind1(0, 143);   // 10911 measuring feed
static_assert(kdMeasureShift1 == 10903 && kdMeasureShift2 == 10906);
static_assert(kdApproachDist == 10909 && kdMeasureFeed == 10911);
// Latched machine position of each axis (backup map, + 1000 x path).
constexpr int kbdLatched0 = L::nKind6(0, 319);
static_assert(kbdLatched0 == 3391);
static_assert(L::nSkipLatched(0) == 79604 && L::nSkipAck(0) == 79608);

// The wait indicator while the interpreter waits for the measurement.
constexpr double kWaiting = 1.0;
// Measurement states of the motion side.
constexpr int kStateLatched = 1;
constexpr int kStateDone = 0;
// Tool offsets a measurement can correct.
constexpr int kFirstTool = 1;
constexpr int kLastTool = M::kMillToolOffsets; // 64 entries in each table
// Axis slots with a tool table (X, Y, Z).
constexpr unsigned char kToolSlots = 3;

constexpr unsigned char kLetterX = 'X' - 'A';
constexpr unsigned char kLetterZ = 'Z' - 'A';

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Checks

unsigned char PG_CPathGen::PG_bEtcChkAutoCompAlarm_M(unsigned char& letter) {
    // One axis word, the axis to measure.
    int count = 0;
    letter = kLetterNone;
    for (unsigned char l = 0; l < 26; ++l) {
        bool axis = false;
        for (int i = 0; i < kAxes; ++i)
            axis = axis || m_ucaAxisLetter[i] == l;
        if (!axis || PG_ucGetTypeGD(l, 0) == 0) continue;
        if (count++ == 0) letter = l;
    }
    if (count != 1) return PG_bError(ERR_ADDRESS_DATA);
    return 1;
}

unsigned char PG_CPathGen::PG_bEtcChkAutoCompAlarm_T(unsigned char letter) {
    int count = 0;
    for (int i = 0; i < kAxes; ++i)
        if (PG_ucGetTypeGD(m_ucaAxisLetter[i], 0) != 0) ++count;
    if (count > 1 || PG_ucGetTypeGD(letter, 0) == 0) return PG_bError(ERR_ADDRESS_DATA);
    return 1;
}

void PG_CPathGen::PG_vSetAutoCompSkipNum(int signal) {
    PG_vSetSkipNum(signal);
}

// ---------------------------------------------------------------------------------------------------------
// The handlers

unsigned char PG_CPathGen::PG_bAutoCompBlock(unsigned char arg, unsigned char letter, int signal, bool tool) {
    if (!arg) return 1;
    if (tool) {
        if (PG_bEtcChkAutoCompAlarm_T(letter) == 0) return 0;
    } else if (PG_bEtcChkAutoCompAlarm_M(letter) == 0) {
        return 0;
    }
    unsigned char slot = kLetterNone;
    for (int i = 0; i < kAxes; ++i)
        if (m_ucaAxisLetter[i] == letter) slot = m_ucaAxisSlot[i];
    if (slot >= kSlots) return PG_bError(ERR_ADDRESS_DATA);
    PG_vEtcSaveOldPos(slot);
    if (PG_bSetFullEndPos(PG_BK_MEASURE) == 0) return 0;
    return PG_bGenAutoComp(slot, signal, tool ? 1 : 0);
}

unsigned char PG_CPathGen::PG_bAutoComp1(unsigned char arg) {
    return PG_bAutoCompBlock(arg, kLetterNone, 1, false);
}
unsigned char PG_CPathGen::PG_bAutoComp2(unsigned char arg) {
    return PG_bAutoCompBlock(arg, kLetterNone, 2, false);
}
unsigned char PG_CPathGen::PG_bAutoComp3(unsigned char arg) {
    return PG_bAutoCompBlock(arg, kLetterNone, 3, false);
}
unsigned char PG_CPathGen::PG_bAutoComp4(unsigned char arg) {
    return PG_bAutoCompBlock(arg, kLetterNone, 4, false);
}
unsigned char PG_CPathGen::PG_bAutoCompX(unsigned char arg) {
    return PG_bAutoCompBlock(arg, kLetterX, 1, true);
}
unsigned char PG_CPathGen::PG_bAutoCompZ(unsigned char arg) {
    return PG_bAutoCompBlock(arg, kLetterZ, 1, true);
}

// ---------------------------------------------------------------------------------------------------------
// Records, waits and the correction

unsigned char PG_CPathGen::PG_bAutoCompWait(int state) {
    if (m_ucGraphics || !m_pMap) return 1;
    double& indicator = PG_rSys(M::kdAlive + M::kRunStride * m_ucPath);
    const double& answer = PG_rSys(L::nSkipLatched(m_ucPath));
    for (;;) {
        A::vStore(indicator, kWaiting);
        const bool abort = m_pRing && PG_RingIndex::ucLoad(m_pRing->ucWriterAbort) != 0;
        const bool reset = m_pnReset && std::atomic_ref<int>(*m_pnReset).load(std::memory_order_acquire) != 0;
        if (abort || reset) return IPR_R_RESET;
        const double v = A::dLoad(answer);
        if (std::isfinite(v) && PG_nTrunc(v, 0.001, -1) == state) return 1;
        PG_bSleepPoll();
    }
}

unsigned char PG_CPathGen::PG_bGenAutoComp(unsigned char slot, int signal, char toolFlag) {
    const double target = m_daWorkPos[slot];
    const double sign = target - m_daOldWorkPos[slot] < 0.0 ? -1.0 : 1.0;
    // The tool whose offsets the turning form corrects: checked before anything moves.
    const int tool = m_pAct ? m_pAct->nToolOffset : 0;
    if (toolFlag && (tool < kFirstTool || tool > kLastTool)) return PG_bError(ERR_TOOL_OFFSET);

    // A measuring move without a measuring feed would not move (or, at a feed beyond any word, run away):
    // refused before anything moves, as a feed motion without a feed is.
    const double measureFeed = PG_dParam(kdMeasureFeed);
    if (!(measureFeed > 0.0) || !PG_bValueInRange(measureFeed)) return PG_bError(ERR_ADDRESS_DATA);

    // 1. Rapid approach to the approach distance before the point; the block's end stays the point.
    double approach = PG_dParam(kdApproachDist);
    if (!std::isfinite(approach)) approach = 0.0;
    const double saved[5] = {m_daWorkPos[slot], m_daEndPos[slot], m_daMSEndPos[slot], m_daPlainEndPos[slot],
                             m_daCmdValue[slot]};
    // Feed flags (-1, 1, 1, 1, 0) in the record writer's order: no single-block stop before the measuring.
    unsigned char r = PG_bGenWorkPosOnAxis(PG_BK_POSITIONING, slot, target - sign * approach, 0, 1, 1, 1, -1);
    m_daWorkPos[slot] = saved[0];
    m_daEndPos[slot] = saved[1];
    m_daMSEndPos[slot] = saved[2];
    m_daPlainEndPos[slot] = saved[3];
    m_daCmdValue[slot] = saved[4];
    if (r != 1) return r;

    // 2. The measuring move at the measuring feed (not the corner feed from the parameters), with its
    // skip signal.
    const double feed = m_dFeed;
    const int cornerFeed = m_nCornerOvr;
    m_dFeed = measureFeed;
    m_nCornerOvr = 0;
    PG_vGenInit(PG_BK_MEASURE);
    PG_vSetAutoCompSkipNum(signal);
    PG_vGenFullGoWorkPos();
    m_ucBlockMotion = 1;
    r = PG_bGenFrame(-1, 1, 1, 1, 1);
    m_dFeed = feed;
    m_nCornerOvr = cornerFeed;
    if (r != 1) return r;

    // 3. A tool-path channel has no machine to measure with.
    if (m_ucGraphics || !m_pMap || !m_pBMap) return 1;

    // 4. The latch.
    r = PG_bAutoCompWait(kStateLatched);
    if (r != 1) return r;
    int mach = 0;
    double latched = 0.0;
    if (PG_bEtcFindAxis(slot, mach) && mach >= 0 && mach < L::kAxes)
        latched = A::dLoad(PG_rBak(kbdLatched0 + mach));
    double shift = std::fabs(PG_dParam(kdMeasureShift1) - PG_dParam(kdMeasureShift2)) * 0.5;
    if (!std::isfinite(shift)) shift = 0.0;
    const double d = latched - PG_dGetOffset(slot, 0) + sign * shift - target;
    PG_vEtcUpdateMachPos();
    if (!std::isfinite(d) || !PG_bValueInRange(d)) {
        A::vStore(PG_rSys(L::nSkipAck(m_ucPath)), 0.0);
        return PG_bError(ERR_ADDRESS_DATA);
    }

    // 5. The correction.
    if (toolFlag) {
        // The geometry takes the whole correction, the wear that was in force with it: with the wear
        // cleared the tool's total offset stays what the measurement found, now and at its next selection.
        const double geometry = m_daOffset[OL::kToolGeo][slot] + m_daOffset[OL::kToolWear][slot] + d;
        PG_vSetGeoOff(slot, geometry, 0);
        PG_vSetWearOff(slot, 0.0);
        if (slot < kToolSlots) {
            const int row = M::kToolTableStride * slot + tool + M::kKind0Stride * m_ucPath;
            PG_vPutTable(M::kdToolGeoX + row, geometry, false);
            PG_vPutTable(M::kdToolWearX + row, 0.0, false);
        }
    } else {
        PG_vSetCoordOff(slot, d, 1);
        // The table of the work coordinate system in force; with none of G54-G59 modal no table is
        // written (the offset still changes).
        const std::uint16_t wcs = PG_usModal(EXE_GM_WORK_COORD);
        if (wcs >= EXE_MC_WCOORD_1 && wcs <= EXE_MC_WCOORD_6)
            PG_vPutTable(
                OL::nWorkCoordTable(m_ucPath, OL::nWorkCoordTableIndex(wcs - EXE_MC_WCOORD_1 + 1), slot),
                m_daOffset[OL::kWorkCoord][slot], false);
    }

    // 6. Acknowledge until the motion side is done.
    double& ack = PG_rSys(L::nSkipAck(m_ucPath));
    A::vStore(ack, 1.0);
    r = PG_bAutoCompWait(kStateDone);
    A::vStore(ack, 0.0);
    return r;
}
