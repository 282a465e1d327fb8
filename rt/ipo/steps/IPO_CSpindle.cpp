/*
 * Runs one spindle per channel through a fixed chain each cycle: speed command, start conditions
 * of the two sequences, then either a sequence or free rotation, and last the mode, speed flags
 * and PLC status. Orientation and positioning exclude each other, and while one is active the
 * rotation commands are not read. The direction lives in naRotation and the speed in daSpeedCmd
 * without a sign. The flags depend on the mode and the status on the flags, so that order must be
 * kept. A reset drops unfinished sequences but keeps a finished one.
 */
#include "IPO_CSpindle.h"

#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using namespace IPO_Spindle;
using IPO_Sig::kSigBit;
using IPO_Sig::kSigField;
constexpr int kAxes = IPO_Ctx::kAxes;

// Any axis type in use other than a feed axis counts as a spindle.
bool bSpindle(const IPO_TContext& c, int a) {
    return c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse && c.tCfg.naAxisType[a] != IPO_Ctx::kFeedAxis;
}

} // namespace

void IPO_CSpindle::vLoadParams() {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        if (!bSpindle(c, a)) continue;
        for (int g = 0; g < IPO_Ctx::kGears; ++g) {
            // Zero, tiny and negative maxima all become 1000, which also keeps the division in
            // vOutput from failing.
            const double m = c.dAxisParam(a, kApGearMax + g);
            m_daaGearMax[a][g] = m < kGearMaxMin ? kGearMaxFloor : m;
        }
        m_naCodeBits[a] =
            std::clamp(static_cast<int>(std::lround(c.dAxisParam(a, kApCodeBits))), 0, kCodeBitsMax);
        m_daHoldSpeed[a] = std::fabs(c.dAxisParam(a, kApHoldSpeed));
        // The actual speed of a spindle in unit mode 0 is its own speed word: only the PLC can say whether
        // it turns at speed, so its answers (G66 bits 20, 21) are taken.
        c.tSp.naSpeedCheck[a] = c.tCfg.naUnitMode[a] == 1 || c.tCfg.naUnitMode[a] == 2 ? 1 : 0;
    }
    // Only the channel's own spindle supplies the orientation speed, cut to whole turns; without a
    // spindle it is 0.
    const int sp = c.tCfg.nSpindleAxis;
    c.tSp.nOrientSpeed = IPO_bAxis(sp) ? MAP_Layout::nTrunc(c.dAxisParam(sp, kApSearchSpeed)) : 0;
    m_bLoaded = true;
}

// Touches only ungrouped spindles that stand still in speed mode. An oriented or positioning
// spindle is also at rotation 0 but must keep its servo on to hold its angle, hence the mode test.
void IPO_CSpindle::vClearIdleServoOn() {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a)
        if (bSpindle(c, a) && c.tCfg.naGroupCode[a] == IPO_Ctx::kNone && c.tSp.naRotation[a] == 0 &&
            c.tMot.naSpindleMode[a] == kModeSpeed)
            c.pWork->tIpo.naServoOn[a] = 0;
}

// Rotation is cleared for all ungrouped spindles, not just the channel's, and before
// vClearIdleServoOn, which looks for rotation 0. A completed orientation and active positioning
// survive; a sequence still under way is abandoned.
void IPO_CSpindle::vReset() {
    IPO_TContext& c = *m_pCtx;
    IPO_vResetBase();
    for (int a = 0; a < kAxes; ++a) {
        if (!bSpindle(c, a) || c.tCfg.naGroupCode[a] != IPO_Ctx::kNone) continue;
        c.tSp.naRotation[a] = 0;
        c.pWork->tIpo.naPlcAxisWord[a] = 0;
    }
    if (m_nOrient != kOrDone) m_nOrient = kOrNone;
    if (m_nPos != kPoOn) m_nPos = kPoNone;
    m_nPrevOrientBit = m_nPrevPosBit = 1; // a bit left standing does not start a sequence
    vClearIdleServoOn();
}

// Servo spindles and speed spindles on SERCOS use bits 0 to 2 for stop, forward and reverse; the
// others use 16 to 18.
int IPO_CSpindle::nFirstCmdBit(int sp) const {
    const auto& cfg = m_pCtx->tCfg;
    const int k = cfg.naSpindleKind[sp];
    if (k == kKindServo || (k == kKindSpeed && cfg.naDriveKind[sp] == kDriveSercos)) return kStopBitLow;
    return kStopBitHigh;
}

// The split differs from nFirstCmdBit: an analog spindle takes its rotation commands from the high
// bits but its positioning request from bit 6.
int IPO_CSpindle::nPosBit(int sp) const {
    const auto& cfg = m_pCtx->tCfg;
    return cfg.naSpindleKind[sp] == kKindSpeed && cfg.naDriveKind[sp] != kDriveSercos ? kPosBitSpeedDrive
                                                                                      : kPosBit;
}

void IPO_CSpindle::vStatus(int sp) {
    const IPO_TContext* pc = m_pCtx;
    const int r = IPO_bAxis(sp) ? pc->tSp.naRotation[sp] : 0;
    // Any orientation state, the finished one included, reports stopped. Positioning needs no such
    // test because its first state sets the rotation to 0.
    const bool bSeq = m_nOrient != kOrNone;
    IPO_nSetFSignal(pc, kSigBit, kFw, kStopped, kStopped, bSeq || r == 0);
    IPO_nSetFSignal(pc, kSigBit, kFw, kForward, kForward, !bSeq && r > 0);
    IPO_nSetFSignal(pc, kSigBit, kFw, kReverse, kReverse, !bSeq && r < 0);
    IPO_nSetFSignal(pc, kSigBit, kFw, kOriented, kOriented, m_nOrient == kOrDone);
    IPO_nSetFSignal(pc, kSigBit, kFw, kReached, kReached, pc->tPath.nSpindleReached);
    IPO_nSetFSignal(pc, kSigBit, kFw, kZeroSpeed, kZeroSpeed, pc->tSp.nZeroSpeed);
    IPO_nSetFSignal(pc, kSigBit, kFw, kPositioning, kPositioning, m_nPos == kPoOn);
    IPO_nSetFSignal(pc, kSigBit, kFwHold, kHoldReachedBit, kHoldReachedBit,
                    m_nHold == 2 && pc->tPath.nSpindleReached);
}

void IPO_CSpindle::vSpeedCommand(int sp) {
    IPO_TContext& c = *m_pCtx;
    double v = c.tPath.dSpindleCmd;
    if (IPO_nGetGSignal(m_pCtx, kSigBit, kGwHold, kHoldBit, kHoldBit)) {
        v = m_daHoldSpeed[sp];
        // Counts 1 in the first cycle of the hold and 2 from then on, so F49 cannot report the
        // hold speed reached in the cycle the bit arrives.
        m_nHold = m_nHold == 0 ? 1 : 2;
    } else {
        m_nHold = 0;
    }
    const int g = std::clamp(c.tCfg.naGear[sp], 0, IPO_Ctx::kGears - 1);
    const double dTop = c.tCfg.daaGearTable[1][sp][g];
    // The sign is dropped because the direction comes from the rotation bits: a command of -3000
    // with a gear top of 2000 gives 2000. A top that is not positive means no limit.
    if (dTop > 0.0) v = std::min(std::fabs(v), dTop);
    c.tSp.daSpeedCmd[sp] = std::fabs(v);
    c.tMot.dSpindleCmd = c.tSp.daSpeedCmd[sp];
}

// Stop wins over forward and forward over reverse. With none of the bits set the last direction
// stays, so the PLC may give a command as a pulse.
void IPO_CSpindle::vRotation(int sp) {
    IPO_TContext& c = *m_pCtx;
    const int b = nFirstCmdBit(sp);
    int r = c.tSp.naRotation[sp];
    if (IPO_nGetGSignal(m_pCtx, kSigBit, kGw, b, b))
        r = 0;
    else if (IPO_nGetGSignal(m_pCtx, kSigBit, kGw, b + 1, b + 1))
        r = 1;
    else if (IPO_nGetGSignal(m_pCtx, kSigBit, kGw, b + 2, b + 2))
        r = -1;
    c.tSp.naRotation[sp] = r;
    c.pWork->tIpo.naPlcAxisWord[sp] = r;
}

// Sets the servo-on words on each call and reports whether the acknowledgement is in, so callers
// repeat it cycle by cycle until it returns true.
bool IPO_CSpindle::bServoOnWait(int sp) {
    IPO_vServoOnWords(sp, true, false, true);
    return IPO_nAckWait(sp, true, IPO_Base::kCount, false) == 1;
}

void IPO_CSpindle::vOutput(int sp) {
    IPO_TContext& c = *m_pCtx;
    const int r = c.tSp.naRotation[sp];
    const double v = c.tSp.daSpeedCmd[sp];
    c.pWork->tIpo.naAxisStateWord[sp] = 0;
    const int k = c.tCfg.naSpindleKind[sp];
    if (k == kKindAnalog) {
        const double s = r == 0 ? 0.0 : v;
        c.pWork->tIpo.naCycleWord[sp] = static_cast<int>(std::trunc(s));
        const int g = std::clamp(c.tCfg.naGear[sp], 0, IPO_Ctx::kGears - 1);
        const double dMax = m_daaGearMax[sp][g];
        const double dFull = std::ldexp(1.0, m_naCodeBits[sp]) - 1.0;
        // With 12 code bits the full scale is 4095; 1500 turns in a gear with a maximum of 3000
        // give 2047.5, cut to 2047. Speeds above the maximum stay at full scale. The code carries
        // no direction.
        const double dCode = std::clamp(std::trunc(dFull * s / dMax), 0.0, dFull);
        // With 32 code bits the full scale of 4294967295 does not fit an int, so the value passes
        // through the unsigned type first.
        IPO_nSetFSignal(m_pCtx, kSigField, kFwCode, 0, 31,
                        static_cast<int>(static_cast<std::uint32_t>(dCode))); // the word's bit pattern
    } else if (r != 0) {
        // Servo spindles and SERCOS drives get the direction as the sign of the speed; for other
        // drives the speed stays positive.
        const bool bDir = k == kKindServo || c.tCfg.naDriveKind[sp] == kDriveSercos;
        if (bServoOnWait(sp)) c.tMot.daInc[sp] = bDir ? r * v : v;
    }
    if (r == 0 && IPO_nAxisReady(sp, false)) c.pWork->tIpo.naServoOn[sp] = 0;
}

// Stops the spindle, switches the servo on, searches for the reference mark and then moves on by
// the orientation angle. A request that falls midway does not break this off; it is looked at only
// in kOrDone.
void IPO_CSpindle::vOrient(int sp, bool bBit) {
    IPO_TContext& c = *m_pCtx;
    switch (m_nOrient) {
    case kOrStop:
        c.tSp.naRotation[sp] = 0;
        c.pWork->tIpo.naPlcAxisWord[sp] = 0;
        if (IPO_nAxisReady(sp, false) && c.tSp.nZeroSpeed) m_nOrient = kOrServo;
        break;
    case kOrServo:
        if (bServoOnWait(sp)) m_nOrient = kOrStart;
        break;
    case kOrStart: {
        c.pWork->tIpo.naAxisStateWord[sp] = 1;
        const double dDir = std::lround(c.dAxisParam(sp, kApSearchDir)) != 0 ? -1.0 : 1.0;
        // Turns a minute become degrees a cycle: with dFeedToDist at 1/60000, a search speed of
        // 100 gives 0.6.
        m_dSearch = dDir * c.dAxisParam(sp, kApSearchSpeed) * c.tCfg.dFeedToDist * kDegrees;
        m_nOrient = kOrSearch;
        break;
    }
    // The latch request and the search step are renewed each cycle until the position loop reports
    // the mark. The angle is then counted from there.
    case kOrSearch:
        if (c.pWork->tPos.naRefMarkDone[sp] == 0) {
            c.pWork->tIpo.naGridLatch[sp] = 1;
            c.tMot.daInc[sp] = m_dSearch;
        } else {
            c.pWork->tIpo.naGridLatch[sp] = 0;
            m_dRemain = c.dAxisParam(sp, kApOrientAngle);
            m_nOrient = kOrMove;
        }
        break;
    case kOrMove: {
        // The search speed limits the step and the angle's sign sets the direction. With 1.5
        // degrees left and a step of 0.6 the moves are 0.6, 0.6, 0.3 and 0; only a zero step with
        // the axis ready ends the state.
        const double dStep = std::fabs(m_dSearch);
        const double d = std::clamp(m_dRemain, -dStep, dStep);
        c.tMot.daInc[sp] = d;
        m_dRemain -= d;
        if (std::fabs(d) < 1e-12 && IPO_nAxisReady(sp, false)) m_nOrient = kOrSet;
        break;
    }
    case kOrSet:
        // The oriented angle becomes position zero, and the offset keeps how far it lies from the
        // mark.
        c.tMot.daCmdPos[sp] = c.tMot.daCmdPos2[sp] = 0.0;
        c.tSp.daOrientOffset[sp] = c.dAxisParam(sp, kApOrientAngle);
        c.tSp.nSpindleRef = 1;
        m_nOrient = kOrDone;
        break;
    case kOrDone:
        if (!bBit) m_nOrient = kOrNone; // the falling bit ends the oriented state
        break;
    default:
        break;
    }
}

// Shares the stop and servo stages with vOrient but searches no mark: position zero is wherever
// the spindle came to rest, hence the offset of 0. A request that falls early is noticed only in
// kPoOn.
void IPO_CSpindle::vPositioning(int sp, bool bBit) {
    IPO_TContext& c = *m_pCtx;
    switch (m_nPos) {
    case kPoStop:
        c.tSp.naRotation[sp] = 0;
        c.pWork->tIpo.naPlcAxisWord[sp] = 0;
        if (IPO_nAxisReady(sp, false) && c.tSp.nZeroSpeed) m_nPos = kPoServo;
        break;
    case kPoServo:
        if (bServoOnWait(sp)) m_nPos = kPoSwitch;
        break;
    case kPoSwitch:
        c.pWork->tIpo.naAxisStateWord[sp] = 1;
        c.tMot.daCmdPos[sp] = c.tMot.daCmdPos2[sp] = 0.0;
        c.tSp.daOrientOffset[sp] = 0.0;
        c.tSp.nSpindleRef = 1;
        m_nPos = kPoOn;
        break;
    case kPoOn:
        if (!bBit) m_nPos = kPoNone;
        break;
    default:
        break;
    }
}

// Compares against the tolerance with a lower bound: at 5 percent and a minimum of 20, a command
// of 1000 allows 50 and one of 100 allows 20. Outside speed mode the speed counts as reached. The
// comparisons are strict, so with a minimum of 0 a standing spindle does not report zero speed.
void IPO_CSpindle::vSpeedFlags(int sp) {
    IPO_TContext& c = *m_pCtx;
    const double dAct = std::fabs(c.pWork->tPos.daActualSpeed[sp]);
    const double dTolMin = c.dAxisParam(sp, kApTolMin);
    const int r = c.tSp.naRotation[sp];
    if (c.tSp.naSpeedCheck[sp]) {
        int nReached = 1;
        if (c.tMot.naSpindleMode[sp] == kModeSpeed) {
            const double dCmd = r == 0 ? 0.0 : c.tSp.daSpeedCmd[sp];
            const double dTol =
                r == 0 ? dTolMin : std::max(dCmd * c.dAxisParam(sp, kApTolPercent) * 0.01, dTolMin);
            nReached = std::fabs(dCmd - dAct) < dTol ? 1 : 0;
        }
        c.tPath.nSpindleReached = nReached;
        c.tSp.nZeroSpeed = r == 0 && dAct < dTolMin ? 1 : 0;
    } else {
        c.tPath.nSpindleReached = IPO_nGetGSignal(m_pCtx, kSigBit, kGw, kReachedInBit, kReachedInBit);
        c.tSp.nZeroSpeed = IPO_nGetGSignal(m_pCtx, kSigBit, kGw, kZeroInBit, kZeroInBit);
    }
    c.tMot.nSpindleArrived = c.tPath.nSpindleReached;
}

void IPO_CSpindle::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    const int nStatus = MAP_Layout::nAliveStatus(ch);
    // Both entries show the states as the previous cycle left them, since they are stored before
    // anything runs.
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, nStatus + kStatusOrient), static_cast<double>(m_nOrient));
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, nStatus + kStatusPos), static_cast<double>(m_nPos));
    if (c.tMot.nStartUp) {
        vLoadParams();
        return;
    }
    if (!m_bLoaded) vLoadParams();
    const int sp = c.tCfg.nSpindleAxis;
    if (c.tMot.nResetActive) {
        vReset();
        if (IPO_bAxis(sp)) vStatus(sp);
        // Without a servo-off request the cycle carries on after the reset, so new commands and
        // bit edges are still taken.
        if (c.tOp.nServoOffReq) return;
    }
    // Leaves before the sequences and the status, so both freeze as they are until the alarm stop
    // is gone.
    if (c.tMot.nAlarmStop) {
        vClearIdleServoOn();
        return;
    }
    if (!IPO_bAxis(sp) || !bSpindle(c, sp) || c.tCfg.naGroupCode[sp] != IPO_Ctx::kNone) return;
    // A spindle another part runs as an axis is left alone; the one this module switched into position
    // control keeps being watched for the falling bit.
    if (c.tCfg.naSpindleAsAxis[sp] == 1 && m_nPos != kPoOn) return;

    vSpeedCommand(sp);
    const bool bOrient = IPO_nGetGSignal(m_pCtx, kSigBit, kGw, kOrientBit, kOrientBit) != 0;
    const int pb = nPosBit(sp);
    const bool bPos = IPO_nGetGSignal(m_pCtx, kSigBit, kGw, pb, pb) != 0;
    // If both bits rise in one cycle, orientation wins because it is tested first. The positioning
    // edge is then used up, and that bit has to fall and rise again.
    if (bOrient && !m_nPrevOrientBit && m_nOrient == kOrNone && m_nPos == kPoNone) m_nOrient = kOrStop;
    if (bPos && !m_nPrevPosBit && m_nPos == kPoNone && m_nOrient == kOrNone) m_nPos = kPoStop;
    m_nPrevOrientBit = bOrient;
    m_nPrevPosBit = bPos;

    if (m_nOrient != kOrNone)
        vOrient(sp, bOrient);
    else if (m_nPos != kPoNone)
        vPositioning(sp, bPos);
    // Tested anew rather than as an else branch, so the cycle in which a sequence ends already
    // obeys the rotation bits.
    if (m_nOrient == kOrNone && m_nPos == kPoNone) {
        vRotation(sp);
        vOutput(sp);
    }
    // Must precede vSpeedFlags, which reads the mode. A sequence still under way counts as speed
    // mode, so the speed is checked against standstill there.
    const int nMode = m_nPos == kPoOn ? kModePositioning : m_nOrient == kOrDone ? kModeOriented : kModeSpeed;
    c.tMot.naSpindleMode[sp] = c.tSp.nSpindleMode = nMode;
    c.tCfg.naSpindleAsAxis[sp] = m_nPos == kPoOn ? 1 : 0;
    c.tSp.nTapReady = m_nPos == kPoOn ? 1 : 0;
    vSpeedFlags(sp);
    vStatus(sp);
}
