// The operation module's status output: the channel's real-time status area, the machine positions that
// survive a power cut in the backup map, F200.24 (speed arrival) and F201 (speed ratio) in step 3, and the
// diagnosis block in step 21. Screens and other processes read these doubles while they are written; each
// is one store.
#include "IPO_COperation.h"

#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_AFQueLayout.h"
#include "PG_TAutoFIFO.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace {

using IPO_Sig::kSigBit;
using IPO_Sig::kSigField;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kNone = IPO_Ctx::kNone;

// Entries of the channel's real-time status area (doubles from S[70280 + 2000 x channel]).
enum EStatus : int {
    kStAlive = 9,
    kStPosAlive = 10,
    kStVersion = 12,
    kStPosVersion = 13,
    kStRunTime = 18,
    kStSlotAxis = 29, // + slot, physical axis + 1
    kStWorkOffset = 39,
    kStWorkPos = 71,
    kStShift = 203,
    kStRemain = 235,
    kStDeviation = 367,
    kStCmdCount = 399,
    kStMarkerMask = 530,
    kStMarkerLatch = 531,
    kStOvrA = 663,
    kStOvrC = 664,
    kStOvrB = 669,
    kStSpeedRaw = 710, // the speed-arrival reference of the last cycle
    kStSpeed = 743,
    kStPathSpeed = 775,
    kStSpindleCmd = 781,
    kStSpindleAct = 782,
    kStEnableMask = 800,
    kStReadyMask = 801,
    kStReset2Mask = 802,
    kStDriveStatusMask = 803,
    kStDriveCmd = 808,
    kStHwFlag = 843,
    kStBoardFlag = 844,
    // step 21
    kStStatusCode = 1758,
    kStRingWords = 1781,
    kStModuleWords = 1809,
    kStCmdPos = 1829,
    kStConvCount = 1833,
    kStModeWords = 1837,
    kStAutoRing = 1844,
    kStMdiRing = 1850,
    kStBlockWords = 1856,
    kStStopPoint = 1858,
    kStReady = 1866,
    kStEnable = 1870,
    kStGridLatch = 1874,
    kStRefMark = 1878,
    kStDriveCmdAll = 1889,
    kStMacro = 1958,
};
constexpr double kIpoVersion = 3.4;
// The blocks for these axes lie four entries apart: a fifth axis at kStCmdPos + 4 = 1833 would
// overwrite the first entry of kStConvCount.
constexpr int kDiagAxes = 4;     // axes shown in the diagnosis block
constexpr int kMacroVar = 48278; // system-map doubles of the two macro variables shown there
// Backup-map doubles (kind-6 elements of the channel).
constexpr int kBkMachinePos = 205; // B[3277 + 1000 x channel + axis]
constexpr int kBkActualMod = 237;
constexpr int kBkActual = 269;
constexpr int kBkRawCount = 451;
// Speed arrival F200.24 and speed ratio F201 (kind-2 parameters).
constexpr int kF200 = 200;
constexpr int kF200SpeedBit = 24;
constexpr int kF201Ratio = 201;
constexpr int kK2SpeedAxes = 7289; // three axes + 1
constexpr int kK2RatioDivisor = 7295;
constexpr int kK2RatioScale = 7296;
constexpr int kK2RatioMax = 7297;
constexpr int kK2RatioMin = 7298;
constexpr int kK2SpeedTolerance = 7299; // percent of the reference speed
// Far above the limit of 1 that vF200 tests, so the arrival bit stays off from standstill until
// one cycle lies within the tolerance.
constexpr int kSteadyNoMotion = 1000000;
// A divisor parameter up to this value counts as not set, and vF200 then derives the divisor from
// the motion.
constexpr double kMinDivisor = 0.1;
// Ring words shown in the diagnosis: read index, copied-read index, write index, three handshake bytes.
constexpr std::size_t kRingIndex[3] = {PG_AFQueLayout::kbReadIndex, PG_AFQueLayout::kbCopiedReadIndex,
                                       PG_AFQueLayout::kbWriteIndex};
constexpr std::size_t kRingByte[3] = {PG_AFQueLayout::kbWriterAbort, PG_AFQueLayout::kbResetSeen,
                                      PG_AFQueLayout::kbStartRequest};

// Takes the whole number range from kZrn to kStep, so any mode numbered between the two counts as
// manual.
bool bManualMode(int nMode) {
    return nMode >= IPO_Op::kZrn && nMode <= IPO_Op::kStep;
}

} // namespace

// Meant for one call per cycle: the alive counter, the run time and the spindle speed history each
// advance by one period per call. vF200 runs last and takes its inputs from the motion data, not
// from the entries written here.
void IPO_COperation::IPO_vUpdateStatus() {
    IPO_TContext& c = *m_pCtx;
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    double* s = &MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nAliveStatus(nPath));
    // Each double is whole for a reader, but two entries read together may come from different
    // cycles.
    auto put = [&](int k, double v) { MAP_Atomic::vStore(s[k], v); };
    auto get = [&](int k) { return MAP_Atomic::dLoad(s[k]); };
    const IPO_TWorkArea& w = *c.pWork;
    const auto& cfg = c.tCfg;

    // The counter continues from the value in the map. The 1e-6 keeps a value such as 6.9999999
    // from being cut to 6, which would stop the count at 7.
    put(kStAlive, MAP_Layout::nTrunc(get(kStAlive) + 1e-6) + 1.0);
    put(kStPosAlive, w.tPos.nAlive);
    put(kStVersion, kIpoVersion);
    put(kStPosVersion, w.tPos.dVersion);
    put(kStRunTime, get(kStRunTime) + c.tId.nIpoPeriod);
    for (int k = 0; k < IPO_Ctx::kSlots; ++k)
        put(kStSlotAxis + k, cfg.naSlotAxis[k] + 1.0);

    std::uint32_t ulMarker = 0, ulEnable = 0, ulReady = 0, ulReset2 = 0, ulStatus = 0;
    double* b = &MAP_Layout::rdBak(*c.pBMap, MAP_Layout::nKind6(nPath, 0));
    for (int a = 0; a < kAxes; ++a) {
        const int nType = cfg.naAxisType[a];
        // An axis not in use keeps its old entries, while its bits in the masks below become 0.
        if (nType == IPO_Ctx::kNotInUse) continue;
        const double r = cfg.daRotaryRange[a];
        const bool bFeed = nType == IPO_Ctx::kFeedAxis;
        const bool bAsAxis = !bFeed && cfg.naSpindleAsAxis[a] == 1;
        const bool bLocked = c.tMot.naMachineLockOn[a] != 0;
        if (bFeed || bAsAxis) {
            // A feed axis shows daCmdPos under machine lock or with its cycle flag set, otherwise
            // daCmdPos2. The saved machine position further down follows the lock alone, so the
            // two can rest on different sources.
            const bool bCmd = bFeed && (bLocked || c.tMot.naCycleFlag[a] != 0);
            const double p = IPO_dModulo(bCmd ? c.tMot.daCmdPos[a] : c.tMot.daCmdPos2[a], r);
            const double dShift = bFeed ? c.tMot.daShift[a] : 0.0;
            // The work offset is an input here, read from the status area. With a range of 360,
            // position 100, offset 30 and shift 5 show 65. The second modulo is needed because the
            // subtraction can leave the range.
            put(kStWorkPos + a, IPO_dTiny(IPO_dModulo(p - get(kStWorkOffset + a) - dShift, r)));
            put(kStShift + a, c.tMot.daShift[a]);
            put(kStRemain + a, IPO_dTiny(c.tMot.daRemain[a]));
            put(kStDeviation + a, IPO_dTiny(w.tPos.daDeviation[a]));
            put(kStCmdCount + a, IPO_dTiny(w.tPos.daCmdCount[a]));
            const double dMachine =
                IPO_dModulo(bFeed && bLocked ? c.tMot.daCmdPos[a] : c.tMot.daCmdPos2[a], r);
            // IPO_CStartUp reads this element back in its restore state through its own constant,
            // also 205; the two must stay equal.
            MAP_Atomic::vStore(b[kBkMachinePos + a], IPO_dTiny(dMachine));
            MAP_Atomic::vStore(b[kBkActualMod + a], IPO_dTiny(IPO_dModulo(w.tPos.daActualPos[a], r)));
            MAP_Atomic::vStore(b[kBkActual + a], IPO_dTiny(w.tPos.daActualPos[a]));
        } else {
            // A spindle not run as an axis has no position to keep, so a restore finds 0 for it.
            // Its work position and command count are not written in this branch.
            put(kStShift + a, 0.0);
            put(kStRemain + a, 0.0);
            put(kStDeviation + a, 0.0);
            MAP_Atomic::vStore(b[kBkMachinePos + a], 0.0);
            MAP_Atomic::vStore(b[kBkActualMod + a], 0.0);
            MAP_Atomic::vStore(b[kBkActual + a], 0.0);
        }
        MAP_Atomic::vStore(b[kBkRawCount + a], static_cast<double>(w.tPos.naRawFeedback[a]));
        put(kStMarkerLatch + a, w.tPos.naMarkerLatch[a]);
        put(kStSpeed + a, bFeed || bAsAxis ? c.tMot.daActSpeed[a] : w.tPos.daActualSpeed[a]);
        put(kStDriveCmd + a, w.tPos.naDriveCmd[a]);
        // Axis 2 sets the value 4. The masks have 32 bits, so kAxes must not exceed 32.
        const std::uint32_t bit = 1u << a;
        if (w.tPos.naMarkerSeen[a]) ulMarker |= bit;
        if (w.tIpo.naDriveEnable[a]) ulEnable |= bit;
        if (w.tPos.naDriveReady[a]) ulReady |= bit;
        if (w.tIpo.naReset2Word[a]) ulReset2 |= bit;
        if (w.tPos.naDriveStatus[a]) ulStatus |= bit;
    }
    // The masks are collected in locals and stored once, so that a reader does not see a
    // half-built one.
    put(kStMarkerMask, ulMarker);
    put(kStEnableMask, ulEnable);
    put(kStReadyMask, ulReady);
    put(kStReset2Mask, ulReset2);
    put(kStDriveStatusMask, ulStatus);
    put(kStOvrA, c.tOp.dOverrideA * 100.0);
    put(kStOvrC, c.tOp.dOverrideC * 100.0);
    put(kStOvrB, c.tOp.dOverrideB * 100.0);
    put(kStPathSpeed, c.tMot.dPathSpeed);
    put(kStHwFlag, w.tPos.ucHwFlag);
    put(kStBoardFlag, w.tIpo.ucBoardFlag);

    // Spindle: commanded speed and the mean actual speed over the last 100 cycles.
    const int sp = cfg.nSpindleAxis;
    const double dNewest = sp != kNone ? w.tPos.daActualSpeed[sp] : 0.0;
    // The index runs backwards and the newest speed overwrites the oldest. Adding the size less 1
    // instead of subtracting 1 keeps the operand of % from going negative: with 100 entries, 0 is
    // followed by 99.
    m_nSpeedNewest = (m_nSpeedNewest + IPO_Op::kSpeedHistory - 1) % IPO_Op::kSpeedHistory;
    m_daSpeedHist[m_nSpeedNewest] = dNewest;
    double dSum = 0.0; // newest first, as the mean was always summed
    if (sp != kNone)
        for (int k = 0; k < IPO_Op::kSpeedHistory; ++k)
            dSum += m_daSpeedHist[(m_nSpeedNewest + k) % IPO_Op::kSpeedHistory];
    put(kStSpindleCmd, sp != kNone ? std::fabs(c.tMot.dSpindleCmd) : 0.0);
    // The factor 0.01 stands for the 100 entries and must change together with kSpeedHistory. The
    // sign is dropped after the mean, so speeds in opposite directions cancel out.
    put(kStSpindleAct, sp != kNone ? std::fabs(dSum * 0.01) : 0.0);
    vF200();
}

// Works with path lengths per period over up to three axes: increments of 3 and 4 give 5.
// m_dRefSpeed, m_nSteady and m_dDivisor carry the last usable values from cycle to cycle.
void IPO_COperation::vF200() {
    IPO_TContext& c = *m_pCtx;
    const IPO_TContext* pc = m_pCtx;
    double dCmd2 = 0.0, dAct2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        // Parameter value 1 means axis 0; a value of 0 becomes -1 and leaves the place empty.
        const int a = MAP_Layout::nTrunc(c.dKind2(kK2SpeedAxes + k) + 1e-6) - 1;
        if (a < 0 || a >= kAxes || c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        const double dInc = c.tMot.daInc[a] + c.tMot.daInc2[a];
        dCmd2 += dInc * dInc;
        dAct2 += c.tMot.daActMove[a] * c.tMot.daActMove[a];
    }
    const double dCmd = std::sqrt(dCmd2), dAct = std::sqrt(dAct2);
    // In these cases the reference is the commanded increment of the period; otherwise it is the
    // feed of the block.
    const bool bPlanned =
        bManualMode(c.tOp.nActMode) || (!c.tMot.nLookAheadRun && c.tMot.nBlockKind == PG_BK_POSITIONING);
    if (dAct2 <= IPO_Num::kTinyValue) {
        m_nSteady = kSteadyNoMotion;
    } else {
        double v = bPlanned ? dCmd : c.tMot.dBlockFeed;
        // The axes can still be moving after the last increment was given; the last accepted
        // reference then serves on.
        if (dCmd == 0.0) v = m_dRefSpeed;
        // With a tolerance of 10 and a reference of 0.08 the band is 0.008: an actual 0.073 is
        // accepted, 0.071 is counted as outside. Only an accepted cycle renews m_dRefSpeed.
        if (std::fabs(v - dAct) > c.dKind2(kK2SpeedTolerance) * v * 0.01) {
            ++m_nSteady;
        } else {
            m_dRefSpeed = v;
            m_nSteady = 0;
        }
    }
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nAliveStatus(nPath) + kStSpeedRaw),
                       m_dRefSpeed);
    // A single cycle outside the tolerance leaves the bit on; the second in a row turns it off.
    IPO_nSetFSignal(pc, kSigBit, kF200, kF200SpeedBit, kF200SpeedBit, m_nSteady <= 1 ? 1 : 0);

    // F201: the actual speed as a ratio of the divisor.
    const double dPerMin = 1.0 / c.tCfg.dFeedToDist;
    double d = c.dKind2(kK2RatioDivisor);
    if (d <= kMinDivisor) {
        const double dNew = bPlanned ? dCmd * dPerMin : c.tMot.dBlockFeed * dPerMin * c.tOp.dOverrideA;
        // Without a usable command the previous divisor stays, so the ratio follows the actual
        // speed down while the axes run out.
        d = dNew > IPO_Num::kTinyValue ? dNew : m_dDivisor;
    }
    m_dDivisor = d;
    int nRatio = 0;
    // Without any divisor the ratio is 0, and the minimum below does not apply.
    if (d > IPO_Num::kTinyValue) {
        // With a scale of 100, an actual 300 against a divisor of 600 gives 50. The minimum is
        // applied last and so wins if it is larger than the maximum.
        double r = c.dKind2(kK2RatioScale) * (dAct * dPerMin) / d;
        r = std::min(r, c.dKind2(kK2RatioMax));
        r = std::max(r, c.dKind2(kK2RatioMin));
        nRatio = static_cast<int>(std::lround(r));
    }
    IPO_nSetFSignal(pc, kSigField, kF201Ratio, 0, 31, nRatio);
}

// Copies values only and changes no motion data, so the block shows what the modules run before it
// in the cycle have left.
void IPO_COperation::IPO_vCycleEnd() {
    IPO_TContext& c = *m_pCtx;
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    double* s = &MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nAliveStatus(nPath));
    auto put = [&](int k, double v) { MAP_Atomic::vStore(s[k], v); };
    const IPO_TWorkArea& w = *c.pWork;
    put(kStStatusCode, c.tMot.nStatusCode);
    put(kStModeWords + 0, c.tMot.naLookAheadReq[0]);
    put(kStModeWords + 1, c.tMot.naLookAheadReq[1]);
    put(kStModeWords + 2, c.tMot.naModeChangeState[0]);
    put(kStModeWords + 3, c.tMot.naModeChangeState[1]);
    put(kStModeWords + 4, c.tMot.naModeChangeReq[0]);
    put(kStModeWords + 5, c.tMot.naModeChangeReq[1]);
    put(kStModeWords + 6, c.tOp.nActMode);
    put(kStModuleWords + 0, c.tMot.nBlockKind);
    put(kStModuleWords + 1, c.tMot.naBlockState[0]);
    put(kStModuleWords + 2, c.tMot.naBlockState[1]);
    put(kStModuleWords + 3, c.tMot.nResetActive);
    put(kStModuleWords + 4, c.tMot.nResetInProgress);
    for (int a = 0; a < kDiagAxes; ++a) {
        put(kStCmdPos + a, c.tMot.daCmdPos[a]);
        put(kStConvCount + a, w.tPos.daActualPos[a]);
        put(kStGridLatch + a, w.tIpo.naGridLatch[a]);
        put(kStRefMark + a, w.tPos.naRefMarkDone[a]);
        // These two entries show axes 2 to 5, unlike the four above, which show axes 0 to 3.
        put(kStReady + a, w.tPos.naDriveReady[a + 2]);
        put(kStEnable + a, w.tIpo.naDriveEnable[a + 2]);
    }
    PG_TAFQue* rings[2] = {c.pAutoQue, c.pMdiQue};
    // Three indices and three bytes make six entries per ring, which fills the distance from 1844
    // to 1850 and on to kStBlockWords at 1856.
    const int base[2] = {kStAutoRing, kStMdiRing};
    for (int r = 0; r < 2; ++r) {
        // The entries of a ring that does not exist are left as they are.
        if (rings[r] == nullptr) continue;
        // The interpreter writes these while we read them.
        for (int k = 0; k < 3; ++k) {
            // Each index is loaded on its own, so the three need not belong to the same moment; a
            // difference between them is only a display value.
            put(base[r] + k, std::atomic_ref<std::int32_t>(PG_AFQueLayout::rnField(rings[r], kRingIndex[k]))
                                 .load(std::memory_order_acquire));
            put(base[r] + 3 + k, MAP_Atomic::ucLoad(PG_AFQueLayout::rucField(rings[r], kRingByte[k])));
        }
    }
    put(kStBlockWords + 0, c.tMot.naBlockWord[0]);
    put(kStBlockWords + 1, c.tMot.naBlockWord[1]);
    // Between blocks there may be no current record; the entry then keeps the flag of the last
    // one.
    if (c.pCurRec != nullptr) put(kStStopPoint, c.pCurRec->ucSBStop);
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse) put(kStDriveCmdAll + a, w.tPos.naDriveCmd[a]);
    put(kStMacro, MAP_Layout::rdSys(*c.pSMap, kMacroVar));
    put(kStMacro + 1, MAP_Layout::rdSys(*c.pSMap, kMacroVar + 1));
}
