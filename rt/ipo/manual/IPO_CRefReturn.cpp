/*
 * Runs up to three state machines per axis, one step a period, with state 0 idle in each. IPO_vRun
 * publishes the states, answers a mode change with a reset, reloads the parameters of idle axes,
 * steps the point returns, calls the common step and then steps the dog or the drive return. Both
 * reference returns start on the edge found by bStartEdge and end with the same shift move and
 * set-up. The overtravel filter comes last because it works on the finished increments in daInc.
 */
#include "IPO_CRefReturn.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_Ref;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kSercosDrive = 0; // drive kind whose drive runs its own reference search

} // namespace

// A non-zero shift gives both the direction and the preset: 2.5 at 1000 counts a unit sets 1 and
// 2500, -2.5 sets -1 and -2500. With a shift within kZeroInc of zero the sign of dSpeed3 gives the
// direction and the preset is 0. The cast cuts the preset towards zero.
void IPO_vReferenceSetUp(IPO_TContext& c, int a, double dShift, double dSpeed3) {
    IPO_TIpoHalf& w = c.pWork->tIpo;
    if (std::fabs(dShift) > IPO_Num::kZeroInc) {
        w.naCountDir[a] = dShift >= 0.0 ? 1 : -1;
        w.naAbsPreset[a] = static_cast<std::int32_t>(dShift * c.tCfg.daUnitFactor[a]);
    } else {
        w.naCountDir[a] = dSpeed3 >= -IPO_Num::kZeroInc ? 1 : -1;
        w.naAbsPreset[a] = 0;
    }
    c.tMot.daCmdPos[a] = c.tMot.daCmdPos2[a] = 0.0;
    c.tMot.daRefOffset[a] = dShift;
}

// Adding both offsets back leaves the distance from the marker, so the result has that meaning
// only after the marker is latched.
double IPO_dFromMarker(const IPO_TContext& c, int a) {
    // The command count arrives in program units less the axis's offsets (actual-value conversion).
    return c.pWork->tPos.daCmdCount[a] + c.tMot.daRefOffset[a] + c.tMot.daShift[a];
}

IPO_CRefReturn::IPO_CRefReturn(IPO_TContext* pCtx)
    : IPO_CManualBase(pCtx), m_naPrevJog{}, m_naDogState{}, m_daaSpeed{}, m_daShiftLeft{}, m_daShift{},
      m_daShiftSpeed{}, m_naArmed{}, m_daSearchStart{}, m_naShiftAimed{}, m_naDriveState{}, m_naMethod{},
      m_naaPrevPoint{}, m_naPoint{}, m_naPointState{}, m_daPointLeft{}, m_daPointSpeed{} {
    IPO_vReset();
    IPO_vSelectMethod();
}

bool IPO_CRefReturn::bInUse(int a) const {
    return m_pCtx->tCfg.naAxisType[a] != IPO_Ctx::kNotInUse;
}

void IPO_CRefReturn::vRefRun(int a, int nOn) {
    IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwRefRun, a, a, nOn);
}

// Withdraws the latch, drive search and follow-up requests, so that none outlives an aborted
// return. naRefDone is left alone: an axis interrupted after its start stays unreferenced. With
// the remembered buttons and requests cleared, one that is still held counts as a new press.
void IPO_CRefReturn::IPO_vReset() {
    IPO_CManualBase::IPO_vReset();
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        m_naDogState[a] = m_naDriveState[a] = m_naPointState[a] = 0;
        m_daaSpeed[a][0] = m_daaSpeed[a][1] = m_daaSpeed[a][2] = 0.0;
        m_daShiftLeft[a] = m_daShift[a] = m_daShiftSpeed[a] = 0.0;
        m_daPointLeft[a] = m_daPointSpeed[a] = 0.0;
        m_naShiftAimed[a] = 0;
        for (auto& na : m_naaPrevPoint)
            na[a] = 0;
        if (!bInUse(a)) continue;
        m_naPrevJog[a] = 0;
        c.pWork->tIpo.naGridLatch[a] = 0;
        c.pWork->tIpo.naDriveRefWord[a] = 0;
        c.tMot.naFollowUp[a] = 0;
        vRefRun(a, 0);
    }
}

void IPO_CRefReturn::IPO_vSelectMethod() {
    const IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        if (!bInUse(a)) continue;
        m_naMethod[a] = c.tCfg.naAxisType[a] == IPO_Ctx::kFeedAxis
                            ? IPO_nRound(c.dAxisParam(a, kApMethod))
                            : (c.tCfg.naDriveKind[a] == kSercosDrive ? 1 : 0);
    }
}

// The parameters are taken while the axis is idle in both methods (a drive-type axis stays in dog state 0
// while it runs, and its shift must not be reloaded under it).
void IPO_CRefReturn::vLoadParam() {
    const IPO_TContext& c = *m_pCtx;
    const double f = c.tCfg.dFeedToDist;
    for (int a = 0; a < kAxes; ++a) {
        if (!bInUse(a) || m_naDogState[a] != 0 || m_naDriveState[a] != 0) continue;
        m_daaSpeed[a][0] = c.dKind2(kK2Speed1 + a) * f;
        m_daaSpeed[a][1] = c.dKind2(kK2Speed2 + a) * f;
        m_daaSpeed[a][2] = c.dKind2(kK2Speed3 + a) * f;
        m_daShiftSpeed[a] = c.dKind2(kK2ShiftSpeed + a) * f;
        // The move counts the remaining shift down, so it is refilled here for the next return; a
        // distance needs no feed conversion.
        m_daShiftLeft[a] = m_daShift[a] = c.dKind2(kK2Shift + a);
    }
}

void IPO_CRefReturn::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    const int ch = nChannel();
    for (int k = 0; k < 3; ++k) {
        MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdDogState + 2000 * ch + k), m_naDogState[k]);
        MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdPointState + 2000 * ch + k), m_naPointState[k]);
    }
    if (c.tPath.nModeChangeKind != 0) {
        IPO_vReset();
        c.tPath.nReadyForChange = 1;
        return;
    }
    c.tMot.nManualStatus = IPO_nInPosWaitAxes(true, IPO_Base::kClear) ? -1 : 1;
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
    vLoadParam();
    const auto moved = [&](int a) { return bInUse(a) && (c.tCfg.naSpindleKind[a] < 0 || bSpindleAxis(a)); };
    for (int a = 0; a < kAxes; ++a)
        if (moved(a)) vPointReturn(a);
    if (m_pfnCommon != nullptr) m_pfnCommon(m_pCommonObj);
    for (int a = 0; a < kAxes; ++a) {
        if (!moved(a)) continue;
        // The drive's own search needs a kind-0 drive: on another kind the axis takes the dog
        // return even if its method is 1.
        if (c.tCfg.naDriveKind[a] != kSercosDrive || m_naMethod[a] == 0)
            vDogReturn(a);
        else
            vDriveReturn(a);
    }
    m_tLimit.IPO_nOvertravelFilter(c.tMot.daInc, true, false, false);
}

// The button in the reference direction starts the return on its press; the other one jogs the axis.
bool IPO_CRefReturn::bStartEdge(int a) {
    IPO_TContext& c = *m_pCtx;
    const int d = c.tOp.naJogDir[a];
    bool bStart = false;
    // Positive when button and approach speed have the same sign: -1 with -1200 can start, +1 with
    // -1200 jogs. With an approach speed of 0 neither button starts a return.
    if (d * m_daaSpeed[a][0] > 0.0)
        bStart = d != m_naPrevJog[a];
    else
        IPO_vJogAxis(a, IPO_Manual::kGroupFeed);
    // Not updated while a return runs, because only state 0 comes here. A button held to the end
    // therefore still equals the stored value and does not start a second return.
    m_naPrevJog[a] = d;
    return bStart;
}

// Written 0 at the start and 1 at the end, so a return that is broken off leaves an absolute axis
// with 0.
void IPO_CRefReturn::vKeepReference(int a, double dValue) {
    IPO_TContext& c = *m_pCtx;
    if (c.tCfg.naRefKind[a] != kRefKindAbsolute) return;
    MAP_Atomic::vStore(MAP_Layout::rdBak(*c.pBMap, MAP_Layout::nKind6(nChannel(), kBkRefKept + a)), dValue);
}

// True once the distance is used up and the axis is in position; the position wait is not asked
// before that. A shift of 2.5 at 0.04 a period takes 62 full steps and one of 0.02.
bool IPO_CRefReturn::bShiftMove(int a) {
    double inc = 0.0;
    const int more = IPO_nMoveByStep(m_daShiftLeft[a], m_daShiftSpeed[a], inc);
    m_pCtx->tMot.daInc[a] = inc;
    return !more && IPO_nInPosWait(a, IPO_Base::kCount, false);
}

void IPO_CRefReturn::vSetUp(int a) {
    IPO_TContext& c = *m_pCtx;
    IPO_vReferenceSetUp(c, a, m_daShift[a], m_daaSpeed[a][2]);
    c.tMot.naRefDone[a] = 1;
}

void IPO_CRefReturn::vDogReturn(int a) {
    IPO_TContext& c = *m_pCtx;
    IPO_TIpoHalf& w = c.pWork->tIpo;
    const bool bDog = IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwDog, a, a) != 0;
    switch (m_naDogState[a]) {
    case 0:
        if (bStartEdge(a)) {
            c.tMot.naRefDone[a] = 0;
            w.naCountDir[a] = 0;
            vKeepReference(a, 0.0);
            vRefRun(a, 1);
            m_naDogState[a] = IPO_nRound(c.dKind2(kK2SkipDog + a)) != 0 ? 3 : 1;
            // Makes the first period of the grid search take the start position for the distance
            // limit.
            m_naArmed[a] = 1;
        } else {
            vRefRun(a, 0);
        }
        break;
    case 1:
        if (bDog) {
            m_naDogState[a] = 2;
        } else {
            const double v = m_daaSpeed[a][0] * c.tOp.daFeedOverride[a];
            c.tMot.daInc[a] = IPO_dDirSpeedLimit(a, v, v);
        }
        break;
    case 2:
        if (!bDog)
            m_naDogState[a] = 3;
        else
            c.tMot.daInc[a] = m_daaSpeed[a][1];
        break;
    case 3:
        // Looked at before the limit and the move, so the period that reports the marker adds no
        // search step and raises no alarm.
        if (c.pWork->tPos.naRefMarkDone[a] != 0) {
            w.naGridLatch[a] = 0;
            IPO_vServoOnWords(a, false, true, false);
            m_naShiftAimed[a] = 0;
            m_naDogState[a] = 4;
            break;
        }
        // The sign of the limit does not matter and 0 turns the check off. The distance is
        // measured on the command position from the first search period.
        if (const double lim = std::fabs(c.dKind2(kK2GridLimit + a)); lim > IPO_Num::kTinyValue) {
            if (m_naArmed[a]) {
                m_daSearchStart[a] = c.tMot.daCmdPos2[a];
                m_naArmed[a] = 0;
            }
            if (std::fabs(m_daSearchStart[a] - c.tMot.daCmdPos2[a]) > lim) {
                IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, a);
                IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, IPO_Base::kFwAxisAlarm + 2 * a, kAlarmBitGrid,
                                kAlarmBitGrid, 1);
            }
        }
        w.naGridLatch[a] = 1;
        c.tMot.daInc[a] = m_daaSpeed[a][2];
        break;
    case 4:
        // The hold on the marker stops the axis a little past it: once it rests, the shift is aimed from
        // the marker.
        if (!m_naShiftAimed[a]) {
            if (!IPO_nInPosWait(a, IPO_Base::kCount, false)) break;
            // At rest 0.15 past the marker, a shift of 2.5 leaves 2.35 to go and a shift of 0
            // moves back 0.15. It is measured once because the shift move itself changes the
            // command count.
            m_daShiftLeft[a] = m_daShift[a] - IPO_dFromMarker(c, a);
            m_naShiftAimed[a] = 1;
        }
        if (bShiftMove(a)) m_naDogState[a] = 5;
        break;
    case 5:
        // Comes after the shift is at rest, since the set-up declares the present command position
        // to be zero.
        vSetUp(a);
        vKeepReference(a, 1.0);
        vRefRun(a, 0);
        m_naDogState[a] = 0;
        break;
    default:
        m_naDogState[a] = 0;
        break;
    }
}

// The drive type keeps the absolute axis's reference flag as the dog type does: the reference watch drops
// the reference of such an axis while the flag is clear.
void IPO_CRefReturn::vDriveReturn(int a) {
    IPO_TContext& c = *m_pCtx;
    IPO_TIpoHalf& w = c.pWork->tIpo;
    switch (m_naDriveState[a]) {
    case 0:
        if (bStartEdge(a)) {
            c.tMot.naRefDone[a] = 0;
            w.naCountDir[a] = 0;
            vKeepReference(a, 0.0);
            vRefRun(a, 1);
            m_naDriveState[a] = IPO_nRound(c.dKind2(kK2SkipDog + a)) != 0 ? 2 : 1;
        } else {
            vRefRun(a, 0);
        }
        break;
    case 1:
        if (c.pWork->tPos.naDogReached[a] != 0) {
            m_naDriveState[a] = 2;
        } else {
            const double v = m_daaSpeed[a][0] * c.tOp.daFeedOverride[a];
            c.tMot.daInc[a] = IPO_dDirSpeedLimit(a, v, v);
        }
        break;
    case 2:
        if (IPO_nAxisReady(a, false)) m_naDriveState[a] = 3;
        break;
    case 3:
        // The drive moves the axis itself: the command follows its actual position meanwhile.
        if (c.pWork->tPos.naDriveRefDone[a] == 0) {
            w.naDriveRefWord[a] = 1;
            c.tMot.naFollowUp[a] = 1;
        } else {
            w.naDriveRefWord[a] = 0;
            c.tMot.naFollowUp[a] = 0;
            IPO_vServoOnWords(a, false, true, false);
            m_naDriveState[a] = 4;
        }
        break;
    case 4:
        // No distance from a marker is measured here: the shift is moved as it was loaded.
        if (bShiftMove(a)) m_naDriveState[a] = 5;
        break;
    case 5:
        vSetUp(a);
        vKeepReference(a, 1.0);
        // The in-progress signal drops one period later, when state 0 finds no new start.
        m_naDriveState[a] = 0;
        break;
    default:
        m_naDriveState[a] = 0;
        break;
    }
}

void IPO_CRefReturn::vPointReturn(int a) {
    IPO_TContext& c = *m_pCtx;
    switch (m_naPointState[a]) {
    case 0:
        // Leaving the loop at the first rise keeps the higher points' stored values old. A request
        // that rose in the same period is thus still a rise when the axis is idle again: points 2
        // and 3 together run 2 first, then 3. A request that stays on is not repeated.
        for (int n = 0; n < kPoints; ++n) {
            const int req = c.tOp.naaFeedSel[n][a];
            const bool bRose = req && !m_naaPrevPoint[n][a];
            m_naaPrevPoint[n][a] = req;
            if (bRose) {
                m_naPoint[a] = n;
                m_naPointState[a] = 1;
                break;
            }
        }
        break;
    case 1:
        if (IPO_nInPosWait(a, IPO_Base::kCount, false)) {
            static constexpr int kaTarget[kPoints] = {0, kK2Point2, kK2Point3, kK2Point4};
            const int n = std::clamp(m_naPoint[a], 0, kPoints - 1);
            const double t = n == 0 ? 0.0 : c.dKind2(kaTarget[n] + a);
            // Taken at rest from the command position, so the target is absolute: from 0.4 to a
            // point at 0.8 leaves 0.4.
            m_daPointLeft[a] = t - c.tMot.daCmdPos[a];
            m_naPointState[a] = 2;
        }
        break;
    case 2: {
        // Worked out anew in each period of the move, so a change of feed, override or rapid acts
        // while the axis is under way.
        double v = c.tOp.daJogFeed[a];
        if (c.tOp.nManualRapid) {
            v = c.tOp.daRapidOverride[a] * c.dKind2(IPO_Manual::kK2ManualRapid + a);
            if (c.tCfg.naSpindleKind[a] < 0 && !c.tMot.naRefDone[a])
                v *= c.dKind2(IPO_Manual::kK2UnrefPercent) * 0.01;
        }
        m_daPointSpeed[a] = IPO_dDirSpeedLimit(a, m_daPointLeft[a], v * c.tCfg.dFeedToDist);
        double inc = 0.0;
        const int more = IPO_nMoveByStep(m_daPointLeft[a], m_daPointSpeed[a], inc);
        c.tMot.daInc[a] = inc;
        if (!more) m_naPointState[a] = 3;
        break;
    }
    case 3:
        if (IPO_nInPosWait(a, IPO_Base::kCount, false)) m_naPointState[a] = 0;
        break;
    default:
        m_naPointState[a] = 0;
        break;
    }
}
