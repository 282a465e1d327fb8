/*
 * Drives axes straight from PLC words, two words apart for each axis, with the axis's group code
 * deciding which class handles it. IPO_CPlcMoveAxes holds the sequence for moves with an end:
 * servo on, move, in position, end. Its derived classes supply the distance at the start and the
 * position reported back. IPO_CPlcSpeedAxis has no such sequence and works out direction, speed
 * and increment from the command word in each cycle.
 */
#include "IPO_CPlcAxes.h"

#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_PlcAxis;
using IPO_Sig::kSigBit;
using IPO_Sig::kSigField;
constexpr int kAxes = IPO_Ctx::kAxes;
// The build stops if the parameter layout shifts under the index used for the axis values.
static_assert(MAP_Layout::nKind3(0, kCpAxisValue) == 42619);

bool gBit(const IPO_TContext* c, int w, int a) {
    return IPO_nGetGSignal(c, kSigBit, w, a, a) != 0;
}

int gWord(const IPO_TContext* c, int w) {
    return IPO_nGetGSignal(c, kSigField, w, 0, 31);
}

void setF(const IPO_TContext* c, int w, int a, bool v) {
    IPO_nSetFSignal(c, kSigBit, w, a, a, v ? 1 : 0);
}

double dChannelParam(const IPO_TContext& c, int n) {
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    return MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nKind3(ch, n));
}

// The word is a percentage whose sign is ignored: 50 and -50 both give 0.5. The cap applies before
// the scaling, and without the enabling bit the factor is 1.
double dOverride(const IPO_TContext* c, int a) {
    if (!gBit(c, kGwOverride, a)) return 1.0;
    return std::min(std::fabs(static_cast<double>(gWord(c, kGwValue + 2 * a))), kOverrideMax) * 0.01;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Indexing and positioning moves

IPO_CPlcMoveAxes::IPO_CPlcMoveAxes(IPO_TContext* pCtx, int nGroup)
    : IPO_CModuleBase(pCtx), m_naState{}, m_naPrevStart{}, m_naPrevRef{}, m_daRemain{}, m_nGroup(nGroup) {
    // A start bit standing when the control comes up does not start a move.
    for (int& n : m_naPrevStart)
        n = 1;
}

double IPO_CPlcMoveAxes::dStep(int a) const {
    const IPO_TContext& c = *m_pCtx;
    const double f = c.tCfg.dFeedToDist;
    // The feed bit changes the meaning of the value word: with it on, the word is the feed itself;
    // with it off, dOverride may read the same word as a percentage of the rapid rate.
    if (gBit(m_pCtx, kGwFeed, a)) return std::fabs(static_cast<double>(gWord(m_pCtx, kGwValue + 2 * a))) * f;
    return c.dKind2(kK2RapidRate + a) * f * dOverride(m_pCtx, a);
}

int IPO_CPlcMoveAxes::nCommand(int a) const {
    return gWord(m_pCtx, kGwCommand + 2 * a);
}

// The state is tested before it is cleared, so an axis that was already idle does not report a
// cancellation.
void IPO_CPlcMoveAxes::vEnd(int a, bool bCancelled) {
    if (m_naState[a] != kIdle && bCancelled) setF(m_pCtx, kFwCancelled, a, true);
    m_naState[a] = kIdle;
    m_daRemain[a] = 0.0;
    // Marks the start bit as already seen, so a start still standing after the end does not begin
    // another move.
    if (bKeepStartAfterEnd()) m_naPrevStart[a] = 1;
}

void IPO_CPlcMoveAxes::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nStartUp) {
        vStartUp();
        return;
    }
    auto mine = [&](int a) {
        return c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse && c.tCfg.naGroupCode[a] == m_nGroup;
    };
    if (c.tMot.nResetActive) {
        if (c.tMot.nResetInProgress)
            for (int a = 0; a < kAxes; ++a)
                if (mine(a) && m_naState[a] != kIdle) vEnd(a, true);
        return;
    }
    // States and remaining distances stand still here and the start bit is not sampled, so a move
    // goes on afterwards with the distance it had left.
    if (c.tMot.nResetPending || c.tMot.nAlarmStop) return;
    for (int a = 0; a < kAxes; ++a)
        if (mine(a)) vAxis(a);
}

void IPO_CPlcMoveAxes::vAxis(int a) {
    IPO_TContext& c = *m_pCtx;
    const bool bStart = gBit(m_pCtx, kGwStart, a);
    if (bStart && !m_naPrevStart[a] && m_naState[a] == kIdle) vStart(a);
    m_naPrevStart[a] = bStart ? 1 : 0;
    const int nRef = c.tMot.naRefDone[a];
    // A rising naRefDone drops the rest of the move without reporting it as cancelled.
    if (nRef && !m_naPrevRef[a] && m_naState[a] != kIdle) vEnd(a, false);
    m_naPrevRef[a] = nRef;
    if (gBit(m_pCtx, kGwCancel, a)) {
        vEnd(a, true);
    } else {
        switch (m_naState[a]) {
        case kServo:
            IPO_vServoOnWords(a, true, false, true);
            if (IPO_nAckWait(a, true, IPO_Base::kCount, false) == 1) m_naState[a] = kMove;
            break;
        case kMove: {
            double dInc = 0.0;
            bool bMore = IPO_nMoveByStep(m_daRemain[a], dStep(a), dInc) != 0;
            const double dTaken = dInc;
            if (!IPO_nOvertravelFilterAxis(dInc, a)) {
                // Refused: the step goes back into the move, which goes on.
                m_daRemain[a] += dTaken;
                bMore = true;
            }
            c.tMot.daInc[a] = dInc;
            if (!bMore) m_naState[a] = bSkipInPos(a) ? kEnd : kInPos;
            break;
        }
        case kInPos:
            if (IPO_nInPosWait(a, IPO_Base::kCount, false)) m_naState[a] = kEnd;
            break;
        case kEnd:
            m_naState[a] = kIdle;
            break;
        default:
            break;
        }
    }
    IPO_nSetFSignal(m_pCtx, kSigField, kFwValue + 2 * a, 0, 31, nCurrent(a));
    // A cancellation stays reported until the next move leaves idle. While idle, the done signal
    // follows the start bit, so the PLC takes it off by dropping the start.
    if (m_naState[a] != kIdle) {
        setF(m_pCtx, kFwDone, a, false);
        setF(m_pCtx, kFwCancelled, a, false);
    } else {
        setF(m_pCtx, kFwDone, a, bStart);
    }
}

int IPO_CPlcIndexAxis::nPositions(int a) const {
    const int n = IPO_nNearest(dChannelParam(*m_pCtx, kCpAxisValue + a));
    return n > 0 ? n : 1;
}

// Brings the position into one positive turn and picks the nearest index. With a turn of 360 and
// four positions 90 apart, -100 becomes 260 and gives 4; 350 gives 5, which is past the last
// position and wraps to 1.
int IPO_CPlcIndexAxis::IPO_nIndexOf(int a, double dPos) const {
    double y = dPos - std::trunc(dPos / kDegrees) * kDegrees;
    if (y < 0.0) y += kDegrees;
    const int n = MAP_Layout::nTrunc(y / IPO_dPitch(a) + 0.5) + 1;
    return n > nPositions(a) ? 1 : n;
}

void IPO_CPlcIndexAxis::vStart(int a) {
    IPO_TContext& c = *m_pCtx;
    const double x = c.tMot.daCmdPos[a];
    double y = x - std::trunc(x / kDegrees) * kDegrees;
    if (y < 0.0) y += kDegrees;
    const int f = nCommand(a);
    // A command outside the valid positions keeps distance 0: the sequence still runs through, but
    // without motion.
    m_daRemain[a] = 0.0;
    if (f >= 1 && f <= nPositions(a)) {
        const double g = (f - 1) * IPO_dPitch(a) - y;
        // h is the way round in the other direction, and the shorter one wins. From 350 to index 1
        // at 0, g is -350 and h is 10, so the axis moves by 10. At exactly half a turn h is taken.
        const double h = g > 0.0 ? g - kDegrees : g + kDegrees;
        m_daRemain[a] = std::fabs(h) > std::fabs(g) ? g : h;
    }
    // A servo that is already on skips the wait for its acknowledgement.
    m_naState[a] = c.pWork->tIpo.naServoOn[a] == 1 ? kMove : kServo;
}

int IPO_CPlcIndexAxis::nCurrent(int a) const {
    return IPO_nIndexOf(a, m_pCtx->tMot.daCmdPos2[a]);
}

bool IPO_CPlcIndexAxis::bSkipInPos(int a) const {
    return gBit(m_pCtx, kGwNoInPos, a);
}

IPO_CPlcPosAxis::IPO_CPlcPosAxis(IPO_TContext* pCtx)
    : IPO_CPlcMoveAxes(pCtx, IPO_PlcAxis::kGroupPos), m_daUnits{} {
    // Fills m_daUnits at once, so that nCurrent never divides by the zeros of the initialisation.
    vStartUp();
}

void IPO_CPlcPosAxis::vStartUp() {
    // Named "PLC units per program unit", the parameter multiplies the command and divides the position:
    // program units a PLC unit. A value that is not positive is taken as 1, as the indexing does.
    for (int a = 0; a < kAxes; ++a) {
        const double d = dChannelParam(*m_pCtx, kCpAxisValue + a);
        m_daUnits[a] = d > 0.0 ? d : 1.0;
    }
}

void IPO_CPlcPosAxis::vStart(int a) {
    // The command is an absolute position: 500 at 0.01 a unit, from a commanded 2.0, leaves 3.0 to
    // go.
    m_daRemain[a] = nCommand(a) * m_daUnits[a] - m_pCtx->tMot.daCmdPos[a];
    m_naState[a] = kServo;
}

int IPO_CPlcPosAxis::nCurrent(int a) const {
    double v = m_pCtx->tMot.daCmdPos[a] / m_daUnits[a];
    // The bias takes the sign of the value, so a quotient that falls just short of a whole number
    // is not cut down to the next one by the truncation. Results outside the 32-bit range are
    // reported as 0.
    v += v < 0.0 ? -kRoundBias : kRoundBias;
    return v > -2147483648.0 && v < 2147483647.0 ? MAP_Layout::nTrunc(v) : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Speed axes

IPO_CPlcSpeedAxis::IPO_CPlcSpeedAxis(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx), m_naDir{}, m_daSpeed{} {}

void IPO_CPlcSpeedAxis::vReset(int a) {
    m_naDir[a] = 0;
    m_daSpeed[a] = 0.0;
    m_pCtx->pWork->tIpo.naPlcAxisWord[a] = 0;
}

void IPO_CPlcSpeedAxis::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nStartUp) return;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        const int g = c.tCfg.naGroupCode[a];
        if (g == kGroupSpeed) {
            if (c.tMot.nAlarmStop) continue;
            // In kGroupSpeed a reset clears the outputs, but unless a servo-off is requested vAxis
            // runs straight after and sets them from the PLC word again. kGroupSpeedAlways passes
            // through neither this test nor the alarm stop.
            if (c.tMot.nResetActive) {
                vReset(a);
                if (c.tOp.nServoOffReq) continue;
            }
        } else if (g != kGroupSpeedAlways) {
            continue;
        }
        vAxis(a);
    }
}

void IPO_CPlcSpeedAxis::vAxis(int a) {
    IPO_TContext& c = *m_pCtx;
    const int x = gWord(m_pCtx, kGwCommand + 2 * a);
    m_naDir[a] = x > 0 ? 1 : x < 0 ? -1 : 0;
    c.pWork->tIpo.naPlcAxisWord[a] = m_naDir[a];
    m_daSpeed[a] = std::fabs(static_cast<double>(x)) * dOverride(m_pCtx, a);
    const double v = m_daSpeed[a];
    if (c.tSp.naSpeedCheck[a]) {
        const double dAct = c.pWork->tPos.daActualSpeed[a];
        const double dTolMin = c.dAxisParam(a, kApTolMin);
        // At a speed of 1000 and 5 percent the tolerance is 50, so actual speeds between 950 and
        // 1050 in either direction count as reached. Speeds below dTolMin use dTolMin itself.
        double dTol = v * c.dAxisParam(a, kApTolPercent) * 0.01;
        if (v < dTolMin) dTol = dTolMin;
        IPO_nSetFSignal(m_pCtx, kSigField, kFwValue + 2 * a, 0, 31,
                        dAct > -2147483648.0 && dAct < 2147483647.0 ? MAP_Layout::nTrunc(dAct) : 0);
        setF(m_pCtx, kFwDone, a, std::fabs(v - std::fabs(dAct)) < dTol);
    } else {
        IPO_nSetFSignal(m_pCtx, kSigField, kFwValue + 2 * a, 0, 31, 0);
        setF(m_pCtx, kFwDone, a, false);
    }
    double s = v;
    const double dTop = c.tCfg.daaGearTable[0][a][0];
    // A table entry of 0 or less sets no limit.
    if (dTop > 0.0) s = std::min(s, dTop);
    const int k = c.tCfg.naSpindleKind[a];
    double dInc = 0.0;
    if (k == 0 && c.tCfg.naDriveKind[a] != 0) {
        dInc = m_naDir[a] != 0 ? s : 0.0; // the sign goes in the direction word
    } else if (k == 0 || k == 2) {
        dInc = m_naDir[a] * s;
        // A zero command clears the servo flag once the axis is ready.
        if (c.pWork->tIpo.naServoOn[a] == 1 && IPO_nAxisReady(a, false) && m_naDir[a] == 0)
            c.pWork->tIpo.naServoOn[a] = 0;
    } else {
        return; // an analog spindle (kind 1), or a feed axis: no output
    }
    // This group gets its increment directly; the other one goes on to the servo words and
    // receives it only in cycles where the acknowledgement wait returns 1.
    if (c.tCfg.naGroupCode[a] == kGroupSpeedAlways) {
        c.tMot.daInc[a] = dInc;
        return;
    }
    if (m_naDir[a] == 0) return;
    IPO_vServoOnWords(a, true, false, true);
    if (IPO_nAckWait(a, true, IPO_Base::kCount, false) == 1) c.tMot.daInc[a] = dInc;
}
