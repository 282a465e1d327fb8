/*
 * Builds the channel's axis configuration from its parameters and then, once a cycle, translates
 * between machine and program: PLC words into operator requests, drive counts into program units,
 * axis states back into PLC bits. Everything passes through the shared context, whose
 * configuration tables the load fills and each refresh adjusts for the chosen spindle, tapping
 * axis and gear. The cycle step ends with the increments zeroed, ready for the later steps that
 * lead up to the axis output stage. The constructor already does a load and a refresh, so other
 * modules find filled tables once it returns.
 */
#include "IPO_COperation.h"

#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"
#include "qv/rt/semaphore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <string>

namespace {

using namespace IPO_Op;
using IPO_Sig::kSigBit;
using IPO_Sig::kSigField;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kNone = IPO_Ctx::kNone;

// PLC-to-NC words of the channel (bit b of word w is Gw.b).
enum EG : int {
    kG1Mode = 1,
    kG2 = 2, // bit 0 block stop, 2 dry run, 4 aux lock, 6 machine lock of all axes
    kG3Lock = 3,
    kG8 = 8, // bit 0 reset, 2 servo off
    kG9 = 9, // bit 0 cycle start, 2 feed hold
    kG11JogPlus = 11,
    kG12JogMinus = 12,
    kG13 = 13, // bits 0-1 multiplier, 4 manual rapid
    kG14FeedOvr = 14,
    kG15RapidOvr = 15,
    kG17Mpg = 17, // 17-19 the wheels' axis selection
    kG21Mpg2 = 21,
    kG28FeedSel = 28, // 28-31
    kG36OvrC = 36,
    kG37OvrA = 37,
    kG38OvrB = 38,
    kG39 = 39, // bit 0 / 1 overtravel + / - of all axes
    kG40OtPlus = 40,
    kG41OtMinus = 41,
    kG43Detach = 43,
    kG44ServoOff = 44,
    kG45Req = 45,
    kG52Spindle = 52,
    kG53Tap = 53,
    kG64Gear = 64,
    kG65OvrD = 65,
    kG67Select = 67,
};
enum EG2Bit : int { kBlockStop = 0, kDryRun = 2, kAuxLock = 4, kLockAll = 6 };
enum EG8Bit : int { kResetBit = 0, kServoOffBit = 2 };
enum EG9Bit : int { kCycleStartBit = 0, kFeedHoldBit = 2 };
constexpr int kManualRapidBit = 4;
constexpr int kGearBit0 = 4;    // G64 bits 4-7 request gears 0-3
constexpr int kOvrCodeBits = 4; // override codes are bits 0-4

// NC-to-PLC words of the channel.
enum EF : int {
    kF17RefDone = 17,
    kF18Zone = 18,
    kF19Window = 19, // 19-21 the reference positions 2-4
    kF22PosSwitch = 22,
    kF29Echo = 29,
    kF33Spindle = 33,
    kF34Tap = 34,
    kF50Select = 50,
    kF84Moving = 84,
    kF85Plus = 85,
    kF86Minus = 86,
    kF87InPos = 87,
    kF90Upper = 90,
    kF91Between = 91,
    kF92Lower = 92,
    kF200 = 200,
    kF201Ratio = 201,
};

// Multiplier of G13 bits 0-1.
constexpr int kMultiplier[4] = {1, 10, 100, 0};

constexpr double kPercent = 0.01;
constexpr double kRev = 360.0; // units a turn of the rotary kinds
constexpr double kDefaultLead = 10.0;
constexpr int kDefaultPulses = 10000;
constexpr int kMinPulses = 500;
// A gear ratio entry below this counts as not set and becomes 1; the small margin lets a 1 stored
// with a rounding error pass.
constexpr double kMinRatio = 0.999999;
constexpr double kMinLimit = 1e-6;
constexpr double kDefaultGearSpeed = 1000.0;
constexpr int kSyncFree = 1, kSyncAttached = 2, kSyncSpindle = 3; // sync set-up types
constexpr int kFromParams = 2; // servo parameters from the axis's fixed parameters
constexpr int kFromGearTable = 1;

// Parameters number axes, slots and types from 1, and callers subtract 1 first. A parameter of 3
// gives index 2, while an unset 0 gives -1, which becomes kNone.
int nAxisOrNone(int n) {
    return IPO_bAxis(n) ? n : kNone;
}
bool bManualMode(int nMode) {
    return nMode == kZrn || nMode == kJog || nMode == kMpg || nMode == kStep;
}

} // namespace

IPO_COperation::IPO_COperation(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_pConfig(std::make_unique<TConfig>(pCtx)),
      m_pPostStep(std::make_unique<IPO_CModuleBase>(pCtx)) {
    const std::string sChannel = std::to_string(pCtx->tId.nChannel);
    // Both locks are heap objects that this class owns although the context holds the pointers;
    // the destructor deletes them. Channel 0 opens AUTO_ATOM0 and MDI_ATOM0.
    for (void** pp : {&pCtx->pAutoAtom, &pCtx->pMdiAtom}) {
        const std::string sName = (pp == &pCtx->pAutoAtom ? "AUTO_ATOM" : "MDI_ATOM") + sChannel;
        // A lock that does not exist stays 0: the block display then takes no lock.
        if (auto o = qv::rt::Semaphore::open(sName)) *pp = new qv::rt::Semaphore(std::move(*o));
    }
    // The order matters: the refresh works on tables the load fills, such as naCfgSlot and
    // naGearCount, and derives the slot tables that the load leaves at kNone.
    IPO_vLoadConfig();
    vRefresh();
    vClear();
}

IPO_COperation::~IPO_COperation() {
    delete static_cast<qv::rt::Semaphore*>(m_pCtx->pAutoAtom);
    delete static_cast<qv::rt::Semaphore*>(m_pCtx->pMdiAtom);
    m_pCtx->pAutoAtom = m_pCtx->pMdiAtom = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Configuration load

void IPO_COperation::IPO_vLoadConfig() {
    IPO_TContext& c = *m_pCtx;
    auto& cfg = c.tCfg;
    // Start from empty tables, because the axis loop leaves early for an unused axis and would
    // otherwise keep entries from an earlier load.
    auto none = [](auto& table) { std::fill(std::begin(table), std::end(table), kNone); };
    none(cfg.naAxisType);
    none(cfg.naFeedKind);
    none(cfg.naSpindleKind);
    none(cfg.naCfgSlot);
    none(cfg.naGroupCode);
    none(cfg.naMasterAxis);
    none(cfg.naAttachEntry);
    none(cfg.naSlotAxis);
    none(cfg.naAxisSlot);
    std::fill(std::begin(cfg.naAttachFlag), std::end(cfg.naAttachFlag), 0);
    cfg.nSpindleAxis = cfg.nTapAxis = kNone;
    cfg.nSpindleSelAxis = cfg.nSpindleSelSlot = kNone;
    const int ch = c.tId.nChannel;
    const int nPath = ch >= 0 && ch < MAP_Layout::kPaths ? ch : 0;
    auto chParam = [&](int n) { return MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nKind3(nPath, n)); };
    int nHighest = kNone;
    for (int a = 0; a < kAxes; ++a) {
        cfg.naAxisType[a] = nAxisOrNone(IPO_nRound(c.dAxisParam(a, kApAxisType)) - 1);
        cfg.naCfgSlot[a] = nAxisOrNone(IPO_nRound(chParam(kCpSlot + a)) - 1);
        cfg.naGroupCode[a] = nAxisOrNone(IPO_nRound(chParam(kCpGroup + a)) - 1);
        if (cfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        nHighest = a;
        cfg.naDriveKind[a] = IPO_nRound(c.dAxisParam(a, kApDriveKind));
        cfg.daRotaryRange[a] = chParam(kCpRotary + a);
        if (cfg.naAxisType[a] == IPO_Ctx::kFeedAxis)
            cfg.naMasterAxis[a] = nAxisOrNone(IPO_nRound(chParam(kCpMaster + a)) - 1);
        vLoadAxis(a);
    }
    const int nSp = IPO_nRound(chParam(kCpSpindle)) - 1;
    // The parameter alone does not make an axis the spindle: its configured slot must match as
    // well, otherwise the channel has none. The tapping axis follows the same rule with its own
    // slot.
    if (IPO_bAxis(nSp) && cfg.naCfgSlot[nSp] == kSelectSlot9) cfg.nSpindleAxis = nSp;
    const int nTap = IPO_nRound(chParam(kCpTap)) - 1;
    if (IPO_bAxis(nTap) && cfg.naCfgSlot[nTap] == kTapSlot) cfg.nTapAxis = nTap;
    // This is the highest used index plus one, not the number of used axes: axes 0, 1 and 4 give
    // 5. The output stage sizes its filter array by it.
    c.tId.nAxisCount = nHighest + 1;
    vServoWords();
}

void IPO_COperation::vLoadAxis(int a) {
    IPO_TContext& c = *m_pCtx;
    auto& cfg = c.tCfg;
    auto p = [&](int n) { return c.dAxisParam(a, n); };
    if (cfg.naAxisType[a] == IPO_Ctx::kFeedAxis) {
        cfg.naUnitMode[a] = IPO_nRound(p(kApUnitMode)) == 0 ? 1 : 0;
        cfg.naRefKind[a] = IPO_nRound(p(kApRefKind));
        const int nPulses = IPO_nRound(p(kApPulses));
        cfg.naEncoderPulses[a] = nPulses < kMinPulses ? kDefaultPulses : nPulses;
        const int nKind = IPO_nRound(p(kApKind)) - 1;
        cfg.naFeedKind[a] =
            nKind >= IPO_Ctx::kFeedLinear && nKind < IPO_Ctx::kFeedKinds ? nKind : IPO_Ctx::kFeedLinearScale;
        cfg.naAttachEntry[a] = nAxisOrNone(IPO_nRound(p(kApAttach)) - 1);
        vFeedScale(a);
        double dL1 = p(kApLimitMotion);
        if (dL1 < kMinLimit) dL1 = kMinLimit;
        // The limit at rest may not exceed the one in motion: 5 and 8 give 5 and 5, while 5 and
        // 0.5 stay as they are. An unset value takes the motion limit too.
        double dL2 = p(kApLimitRest);
        if (dL2 > dL1 || dL2 < kMinLimit) dL2 = dL1;
        double dL3 = p(kApLimitSync);
        if (dL3 < kMinLimit) dL3 = kMinLimit;
        cfg.daLimit[0][a] = dL1;
        cfg.daLimit[1][a] = dL2;
        cfg.daLimit[2][a] = dL3;
        cfg.daLimit[3][a] = p(kApLimit4);
        return;
    }
    const int nKind = IPO_nRound(p(kApKind)) - 1;
    cfg.naSpindleKind[a] = nKind >= 0 && nKind <= 2 ? nKind : 0;
    cfg.naUnitMode[a] = IPO_nRound(p(kApSpUnitMode));
    const int nPulses = IPO_nRound(p(kApSpPulses));
    cfg.naEncoderPulses[a] = nPulses < kMinPulses ? kDefaultPulses : nPulses;
    // Holds the highest usable gear index, not a count: a parameter of 3 gives 2, and 0 or 1 gives
    // 0.
    cfg.naGearCount[a] = std::clamp(IPO_nRound(p(kApGearCount)) - 1, 0, IPO_Ctx::kGears - 1);
    cfg.naGear[a] = 0;
    for (int g = 0; g < IPO_Ctx::kGears; ++g) {
        // A value below the minimum is replaced by the default, not raised to the minimum. An
        // unset gear entry thus becomes a usable one, and the ratio in vSpindleScale cannot divide
        // by 0.
        auto atLeast = [](double v, double dMin, double dDefault) { return v < dMin ? dDefault : v; };
        cfg.daaGearTable[0][a][g] = atLeast(p(kApGear1 + g), kMinLimit, kDefaultGearSpeed);
        cfg.daaGearTable[1][a][g] = atLeast(p(kApGear2 + g), kMinLimit, kDefaultGearSpeed);
        cfg.daaGearTable[2][a][g] = atLeast(p(kApGear3 + g), kMinRatio, 1.0);
        cfg.daaGearTable[3][a][g] = atLeast(p(kApGear4 + g), kMinRatio, 1.0);
        cfg.daaGearTable[4][a][g] = p(kApGear5 + g);
    }
    const double dL1 = p(kApSpLimit1);
    cfg.daLimit[0][a] = dL1 < kMinLimit ? kMinLimit : dL1;
    vSpindleScale(a);
}

// Derives the turns and the encoder counts that make up one program unit. A gear ratio of 2 and a
// lead of 10 give 0.2 turns a unit, and with 10000 pulses 2000 counts a unit. A rotary axis uses
// 360 units a turn in place of the lead, and a scale kind takes its pulses from a second
// parameter.
void IPO_COperation::vFeedScale(int a) {
    auto& cfg = m_pCtx->tCfg;
    auto p = [&](int n) { return m_pCtx->dAxisParam(a, n); };
    const int nKind = cfg.naFeedKind[a];
    if (nKind < IPO_Ctx::kFeedLinear || nKind >= IPO_Ctx::kFeedKinds) {
        cfg.daRevPerUnit[a] = cfg.daUnitFactor[a] = 1.0;
        return;
    }
    const double dIn = p(kApGearIn) < kMinRatio ? 1.0 : p(kApGearIn);
    const double dOut = p(kApGearOut) < kMinRatio ? 1.0 : p(kApGearOut);
    cfg.daGearRatio[a] = dIn / dOut;
    const bool bRotary = IPO_Ctx::bRotaryKind(nKind);
    const double dLead = bRotary ? kRev : (p(kApLead) < 0.1 ? kDefaultLead : p(kApLead));
    cfg.daRevPerUnit[a] = cfg.daGearRatio[a] / dLead;
    int nPulses = cfg.naEncoderPulses[a];
    if (IPO_Ctx::bScaleKind(nKind)) {
        nPulses = IPO_nRound(p(kApPulses2));
        if (nPulses < kMinPulses) nPulses = kDefaultPulses;
    }
    cfg.daUnitFactor[a] = nPulses * cfg.daRevPerUnit[a];
}

// With 3600 pulses and a ratio of 2, mode 1 gives 7200 / 360 = 20 counts a degree, and mode 2,
// which leaves the gear out, gives 10. In the other modes the factor is 1 and positions pass
// unscaled. It must be called again after each gear change.
void IPO_COperation::vSpindleScale(int a) {
    IPO_TContext& c = *m_pCtx;
    auto& cfg = c.tCfg;
    const int g = std::clamp(cfg.naGear[a], 0, IPO_Ctx::kGears - 1);
    const double dRatio = cfg.daaGearTable[2][a][g] / cfg.daaGearTable[3][a][g];
    switch (cfg.naUnitMode[a]) {
    case 1:
        cfg.daGearRatio[a] = dRatio;
        cfg.daRevPerUnit[a] = dRatio / kRev;
        cfg.daUnitFactor[a] = cfg.naEncoderPulses[a] * cfg.daRevPerUnit[a];
        break;
    case 2:
        cfg.daGearRatio[a] = 1.0;
        cfg.daRevPerUnit[a] = 1.0 / kRev;
        cfg.daUnitFactor[a] = cfg.naEncoderPulses[a] / kRev;
        break;
    default:
        cfg.daGearRatio[a] = dRatio;
        cfg.daRevPerUnit[a] = cfg.daUnitFactor[a] = 1.0;
        break;
    }
    c.pWork->tIpo.naGearValue[a] = MAP_Layout::nTrunc(cfg.daaGearTable[1][a][g]);
}

// Called from the load and again at the end of each refresh, so a new spindle gear reaches the
// servo parameters in the same cycle. Spindles take their values by gear, feed axes from their
// fixed parameters.
void IPO_COperation::vServoWords() {
    const IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        const int nType = c.tCfg.naAxisType[a];
        if (nType == IPO_Ctx::kNotInUse) continue;
        if (nType != IPO_Ctx::kFeedAxis) {
            const int g = c.tCfg.naGear[a];
            IPO_vSyncSetup(kSyncSpindle, true, kNone, a);
            IPO_vServoParam1(a, kFromGearTable, true, 0.0, true, g);
            IPO_vServoParam2(a, kFromGearTable, true, 0.0, true, g);
            IPO_vServoParam3(a, false, 0.0);
            IPO_vSyncRatio(a, false, 1.0);
            IPO_vServoParamInt(a, 1, 0.0, true, g);
            continue;
        }
        const int m = c.tCfg.naAttachEntry[a];
        if (m == kNone)
            IPO_vSyncSetup(kSyncFree, false, kNone, a);
        else
            IPO_vSyncSetup(kSyncAttached, false, m, a);
        IPO_vSpeedCommand(a, 0.0);
        IPO_vServoParam1(a, kFromParams, false, 0.0, true, 0);
        IPO_vServoParam2(a, kFromParams, false, 0.0, true, 0);
        IPO_vServoParam3(a, m != kNone, 0.0);
        IPO_vSyncRatio(a, m != kNone, 1.0);
        IPO_vServoParamInt(a, 0, 0.0, false, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Configuration refresh (every step 3)

void IPO_COperation::vRefresh() {
    IPO_TContext& c = *m_pCtx;
    auto& cfg = c.tCfg;
    const IPO_TContext* pc = m_pCtx;
    // 1. tapping axis chosen by the PLC
    if (cfg.nTapAxis != kNone) {
        // The field counts axes from 1. With 0 the subtraction gives -1, which is no axis, and the
        // present choice stays.
        const int v = IPO_nGetGSignal(pc, kSigField, kG53Tap, 0, 5) - 1;
        if (IPO_bAxis(v) && cfg.naCfgSlot[v] != kNone) cfg.nTapAxis = v;
    }
    // 2. spindle chosen by the PLC
    if (cfg.nSpindleAxis != kNone) {
        const int v = IPO_nGetGSignal(pc, kSigField, kG52Spindle, 0, 5) - 1;
        if (IPO_bAxis(v) && cfg.naSpindleKind[v] != kNone) {
            // Worked out before the next line overwrites the old choice; afterwards the two would
            // be equal.
            cfg.nSpindleChanged = v != cfg.nSpindleAxis ? 1 : 0;
            cfg.nSpindleAxis = v;
        }
    }
    // 3. spindle select: the select axis takes the select slot in place of the spindle's slot 9
    TConfig& k = *m_pConfig;
    // nSelectState goes from 0 (idle) to 1 (requested, on the rising edge of G67.0) to 2
    // (exchanged). It waits in 1 until the select axis is marked as running as an axis, and falls
    // back to 0 as soon as the request goes.
    bool bSkipRest = false;
    if (cfg.nSpindleAxis != kNone && cfg.nSpindleSelAxis != kNone && cfg.nSpindleSelSlot != kNone) {
        const int nSel = IPO_nGetGSignal(pc, kSigBit, kG67Select, 0, 0);
        if (nSel && !k.nPrevSelect) k.nSelectState = 1;
        if (!nSel) k.nSelectState = 0;
        k.nPrevSelect = nSel;
        const int s = cfg.nSpindleSelAxis;
        if (k.nSelectState == 1) {
            if (cfg.naSpindleAsAxis[s] == 1) k.nSelectState = 2;
            // Also set in the cycle that reaches state 2, so the exchange flag, the new slot and
            // the answer to the PLC appear together one cycle later.
            bSkipRest = true;
        }
        if (!bSkipRest) {
            cfg.naExchange[s] = k.nSelectState == 2 ? 1 : 0;
            IPO_nSetFSignal(pc, kSigBit, kF50Select, 0, 0, k.nSelectState == 2);
        }
    }
    // 4. program slots, attach flags and the slot table
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    auto attachParam = [&](int a) {
        return IPO_nRound(MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nKind3(nPath, kCpAttach + a))) != 0;
    };
    int nAttached = 0;
    for (int a = 0; a < kAxes; ++a) {
        const int s = cfg.naCfgSlot[a];
        // An exchanged axis keeps the slot it was given. The tapping slot and slot 9 are not
        // handed out here: more than one axis can be configured for them, and the lines below give
        // each to the chosen axis alone.
        if (s != kNone && cfg.naExchange[a] != 1)
            cfg.naAxisSlot[a] = s == kTapSlot || s == kSelectSlot9 ? kNone : s;
        if (s != kNone && s != kTapSlot && s != kSelectSlot9 && attachParam(a)) cfg.naAttachFlag[a] = 1;
        if (cfg.naExchange[a] == 1 && s != kNone && attachParam(a)) cfg.naAttachFlag[a] = 1;
    }
    const bool bSelExchanged = cfg.nSpindleSelAxis != kNone && cfg.naExchange[cfg.nSpindleSelAxis] == 1;
    // While the spindle itself is the exchanged axis it must not be pulled back to slot 9, as it
    // then works in the select slot.
    if (cfg.nSpindleAxis != kNone && !(cfg.nSpindleAxis == cfg.nSpindleSelAxis && bSelExchanged))
        cfg.naAxisSlot[cfg.nSpindleAxis] = kSelectSlot9;
    if (cfg.nTapAxis != kNone) {
        cfg.naAxisSlot[cfg.nTapAxis] = kTapSlot;
        if (attachParam(cfg.nTapAxis)) cfg.naAttachFlag[cfg.nTapAxis] = 1;
    }
    if (k.nSelectState == 2 && !bSkipRest) cfg.naAxisSlot[cfg.nSpindleSelAxis] = cfg.nSpindleSelSlot;
    for (int a = 0; a < kAxes; ++a)
        nAttached += cfg.naAttachFlag[a] ? 1 : 0;
    cfg.nAttachedCount = nAttached;
    // The reverse table is rebuilt from nothing, so a slot that no axis holds any more reads
    // kNone. Should two axes share a slot, the one with the higher index wins.
    std::fill(std::begin(cfg.naSlotAxis), std::end(cfg.naSlotAxis), kNone);
    for (int a = 0; a < kAxes; ++a) {
        const int s = cfg.naAxisSlot[a];
        if (s >= 0 && s < IPO_Ctx::kSlots) cfg.naSlotAxis[s] = a;
    }
    // 5./6. spindle gear and its scale factors; the select axis and slot while no select runs
    if (cfg.nSpindleAxis != kNone) {
        int nReq = 0;
        for (int g = 0; g < IPO_Ctx::kGears; ++g)
            if (IPO_nGetGSignal(pc, kSigBit, kG64Gear, kGearBit0 + g, 0)) {
                nReq = g;
                break;
            }
        const int sp = cfg.nSpindleAxis;
        // The lowest request bit that is set has won above, and none set means gear 0. A request
        // beyond the configured gears is lowered: gear 3 with a highest index of 1 becomes gear 1.
        cfg.naGear[sp] = std::min(nReq, cfg.naGearCount[sp]);
        vSpindleScale(sp);
    }
    // The select axis and slot are read only while idle, so neither can change under a running
    // exchange. This comes after the slot table is built, so new values first take effect in the
    // next refresh.
    if (k.nSelectState == 0) {
        const int s = IPO_nRound(c.dKind2(kK2SelAxis)) - 1;
        cfg.nSpindleSelAxis = IPO_bAxis(s) && cfg.naAxisSlot[s] != kNone ? s : kNone;
        const int sl = IPO_nRound(c.dKind2(kK2SelSlot)) - 1;
        cfg.nSpindleSelSlot = sl >= 0 && sl < IPO_Ctx::kSlots ? sl : kNone;
    }
    // 7. servo words
    vServoWords();
}

// ---------------------------------------------------------------------------------------------------------
// Actual values in program units

void IPO_COperation::vConvertActual() {
    // Works in place on the work area, so it has to run just once on each fresh set of raw values;
    // a second pass would divide again. With 2000 counts a unit and an offset of 0.25, 20500
    // counts become 10.25 - 0.25 = 10.
    IPO_TContext& c = *m_pCtx;
    IPO_TPosValues& w = c.pWork->tPos;
    const auto& cfg = c.tCfg;
    for (int a = 0; a < kAxes; ++a) {
        const int nType = cfg.naAxisType[a];
        if (nType == IPO_Ctx::kNotInUse) continue;
        const double u = cfg.daUnitFactor[a] != 0.0 ? cfg.daUnitFactor[a] : 1.0;
        const double dOff = c.tMot.daRefOffset[a] + c.tMot.daShift[a];
        w.daActualPos[a] = w.daActualPos[a] / u - dOff;
        w.daCmdCount[a] = w.daCmdCount[a] / u - dOff;
        w.daDeviation[a] /= u;
        const double dRev = cfg.daRevPerUnit[a] != 0.0 ? cfg.daRevPerUnit[a] : 1.0;
        // Taken from the raw speed, before the spindle branches below overwrite it.
        c.tMot.daActSpeed[a] = w.daActualSpeed[a] / dRev;
        if (nType == IPO_Ctx::kFeedAxis) {
            w.daCorrectedPos[a] = w.daCorrectedPos[a] / u - dOff;
            w.daCouplingCorr[a] /= u;
        } else if (cfg.naUnitMode[a] == 1 || cfg.naUnitMode[a] == 2) {
            if (cfg.daGearRatio[a] != 0.0) w.daActualSpeed[a] /= cfg.daGearRatio[a];
        } else if (cfg.naUnitMode[a] == 0) {
            // In this mode the commanded speed stands in for the measured one. It is the word left
            // by the previous cycle, still there because vClear runs only later in the step.
            w.daActualSpeed[a] = c.pWork->tIpo.naCycleWord[a];
        }
        // Uses the position before vRotary folds it: going from 359 to 361 is a move of 2, where
        // folded values would show -358.
        c.tMot.daActMove[a] = w.daActualPos[a] - c.tMot.daPrevActPos[a];
        c.tMot.daPrevActPos[a] = w.daActualPos[a];
    }
    // Path speed over the axes that move: linear first, else rotary and exchanged ones; in the
    // automatic modes among the attached axes when one of them moves.
    auto moves = [&](int a) { return std::fabs(c.tMot.daActSpeed[a]) > IPO_Num::kTinyValue; };
    auto linear = [&](int a) { return IPO_Ctx::bLinearKind(cfg.naFeedKind[a]); };
    auto rotary = [&](int a) { return IPO_Ctx::bRotaryKind(cfg.naFeedKind[a]) || cfg.naExchange[a] == 1; };
    const bool bManual = bManualMode(c.tOp.nActMode);
    bool bAttachedOnly = false;
    if (!bManual)
        for (int a = 0; a < kAxes; ++a)
            if (cfg.naAxisType[a] != IPO_Ctx::kNotInUse && cfg.naAttachFlag[a] && moves(a))
                bAttachedOnly = true;
    auto inSet = [&](int a) {
        return cfg.naAxisType[a] != IPO_Ctx::kNotInUse && (!bAttachedOnly || cfg.naAttachFlag[a]);
    };
    bool bLinearMoves = false;
    for (int a = 0; a < kAxes; ++a)
        if (inSet(a) && linear(a) && moves(a)) bLinearMoves = true;
    double dSum = 0.0;
    // Rotary speeds count only when no linear axis moves, as the two have different units. Two
    // linear axes at speeds 3 and 4 give a path speed of 5.
    for (int a = 0; a < kAxes; ++a)
        if (inSet(a) && moves(a) && (bLinearMoves ? linear(a) : rotary(a)))
            dSum += c.tMot.daActSpeed[a] * c.tMot.daActSpeed[a];
    c.tMot.dPathSpeed = dSum < IPO_Num::kZeroInc ? 0.0 : std::sqrt(dSum);
}

// Folds both command positions and the actual one by the same range, so that they stay comparable
// after a full turn. It must follow vConvertActual, which brings the actual position into program
// units.
void IPO_COperation::vRotary() {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        const double r = c.tCfg.daRotaryRange[a];
        c.tMot.daCmdPos[a] = IPO_dModulo(c.tMot.daCmdPos[a], r);
        c.tMot.daCmdPos2[a] = IPO_dModulo(c.tMot.daCmdPos2[a], r);
        c.pWork->tPos.daActualPos[a] = IPO_dModulo(c.pWork->tPos.daActualPos[a], r);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Operator signals

void IPO_COperation::vSignals() {
    IPO_TContext& c = *m_pCtx;
    const IPO_TContext* pc = m_pCtx;
    auto g = [&](int w, int b) { return IPO_nGetGSignal(pc, kSigBit, w, b, b); };
    auto& op = c.tOp;
    // mode request: exactly one of the bits 0-8
    const int nModes = IPO_nGetGSignal(pc, kSigField, kG1Mode, 0, kModeBits - 1);
    // n & (n - 1) is 0 only when at most one bit is set. A field of 4 selects mode 2; 6 has two
    // bits and, like 0, leaves the last request standing.
    if (nModes != 0 && (nModes & (nModes - 1)) == 0)
        op.nReqMode = std::countr_zero(static_cast<unsigned>(nModes));
    op.nBlockStopReq = g(kG2, kBlockStop);
    op.nDryRun = g(kG2, kDryRun);
    op.nAuxLock = g(kG2, kAuxLock);
    op.nResetReq = g(kG8, kResetBit);
    op.nServoOffReq = g(kG8, kServoOffBit);
    // cycle start: one cycle of request when the held button is let go (or feed hold comes while held)
    op.nFeedHoldReq = g(kG9, kFeedHoldBit);
    if (!op.nFeedHoldReq && g(kG9, kCycleStartBit)) {
        m_nCycleStartLatch = 1;
        op.nCycleStartReq = 0;
    } else if (m_nCycleStartLatch) {
        m_nCycleStartLatch = 0;
        op.nCycleStartReq = 1;
    } else {
        op.nCycleStartReq = 0;
    }
    op.nManualRapid = g(kG13, kManualRapidBit);
    // With both bits on the table gives 0, which makes the step distance in vJogFeeds 0 as well.
    op.nMultiplier = kMultiplier[IPO_nGetGSignal(pc, kSigField, kG13, 0, 1) & 3];
    const int nLockAll = g(kG2, kLockAll);
    const int nOtPlusAll = g(kG39, 0), nOtMinusAll = g(kG39, 1);
    // The words with a bit per axis, each read once.
    auto word = [&](int w) { return IPO_ulGetGWord(pc, w); };
    // One read shows all axes the same state of a word, even if the PLC changes it during the
    // loop.
    const std::uint32_t ulLock = word(kG3Lock), ulOtPlus = word(kG40OtPlus), ulOtMinus = word(kG41OtMinus);
    const std::uint32_t ulDetach = word(kG43Detach), ulServoOff = word(kG44ServoOff), ulG45 = word(kG45Req);
    const std::uint32_t ulJogPlus = word(kG11JogPlus), ulJogMinus = word(kG12JogMinus);
    std::uint32_t ulaMpg[IPO_Ctx::kMpgs], ulaMpg2[IPO_Ctx::kMpgs], ulaFeedSel[4];
    for (int k = 0; k < IPO_Ctx::kMpgs; ++k) {
        ulaMpg[k] = word(kG17Mpg + k);
        ulaMpg2[k] = word(kG21Mpg2 + k);
    }
    for (int k = 0; k < 4; ++k)
        ulaFeedSel[k] = word(kG28FeedSel + k);
    auto bit = [](std::uint32_t w, int a) { return IPO_bWordBit(w, a) ? 1 : 0; };
    std::uint32_t ulEchoMask = 0, ulEcho = 0;
    for (int a = 0; a < kAxes; ++a) {
        const int nType = c.tCfg.naAxisType[a];
        if (nType == IPO_Ctx::kNotInUse) continue;
        op.naMachineLock[a] = nLockAll || bit(ulLock, a) ? 1 : 0;
        op.naOvertravelPos[a] = nOtPlusAll || bit(ulOtPlus, a) ? 1 : 0;
        op.naOvertravelNeg[a] = nOtMinusAll || bit(ulOtMinus, a) ? 1 : 0;
        op.naDetachReq[a] = bit(ulDetach, a);
        op.naAxisServoOffReq[a] = bit(ulServoOff, a);
        op.naG45Req[a] = bit(ulG45, a);
        ulEchoMask |= 1u << a;
        if (op.naG45Req[a]) ulEcho |= 1u << a;
        // jog: both buttons reverse the direction once per press
        const int nPlus = bit(ulJogPlus, a), nMinus = bit(ulJogMinus, a);
        // Plus held gives 1. Minus pressed as well turns it to -1, and the latch keeps it there
        // while both stay down. Letting either go clears the latch and takes the direction from
        // the button still held.
        if (!(nPlus && nMinus)) {
            op.naJogDir[a] = nPlus ? 1 : (nMinus ? -1 : 0);
            m_naJogLatch[a] = 0;
        } else if (m_naJogLatch[a] != 1) {
            m_naJogLatch[a] = 1;
            op.naJogDir[a] = op.naJogDir[a] == 1 ? -1 : 1;
        }
        for (int k = 0; k < IPO_Ctx::kMpgs; ++k) {
            op.naaMpgSel[k][a] = bit(ulaMpg[k], a);
            op.naaMpgSel2[k][a] = bit(ulaMpg2[k], a);
        }
        if (nType == IPO_Ctx::kFeedAxis)
            for (int k = 0; k < 4; ++k)
                op.naaFeedSel[k][a] = bit(ulaFeedSel[k], a);
    }
    IPO_vSetFBits(pc, kF29Echo, ulEchoMask, ulEcho);
    // In this order, because the jog feed is scaled with this cycle's feed override.
    vOverrides();
    vJogFeeds();
}

// The jog feed of an axis follows the feed override switch; one incremental step is the step distance
// times the hand-wheel multiplier.
void IPO_COperation::vJogFeeds() {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        c.tOp.daJogFeed[a] = c.dAxisParam(a, kApJogFeed) * c.tOp.daFeedOverride[a];
        c.tOp.daStepDist[a] = c.dAxisParam(a, kApStepDist) * c.tOp.nMultiplier;
    }
}

// Each override switch delivers a code that serves as an offset into its parameter table, so the
// parameters decide what a switch position means. The field of five bits reaches entries 0 to 31.
void IPO_COperation::vOverrides() {
    IPO_TContext& c = *m_pCtx;
    const IPO_TContext* pc = m_pCtx;
    auto code = [&](int w) { return IPO_nGetGSignal(pc, kSigField, w, 0, kOvrCodeBits); };
    auto& op = c.tOp;
    const int nFeed = code(kG14FeedOvr), nRapid = code(kG15RapidOvr);
    const double dFeed = c.dKind2(kK2FeedOvr + nFeed), dRapid = c.dKind2(kK2RapidOvr + nRapid);
    const bool bHalfSlot0 = MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nKind0(std::clamp(c.tId.nChannel, 0, 2),
                                                                           kK0RapidHalf)) != 0.0;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        const int k = c.tCfg.naFeedKind[a];
        if (IPO_Ctx::bLinearKind(k)) {
            op.daFeedOverride[a] = dFeed;
            op.daRapidOverride[a] = dRapid;
            if (bHalfSlot0 && c.tCfg.naAxisSlot[a] == 0) op.daRapidOverride[a] *= 0.5;
        } else if (IPO_Ctx::bRotaryKind(k) || k == kNone) {
            // Rotary axes, and spindles, which have no feed kind, get a further factor on top of
            // the switch value.
            op.daFeedOverride[a] = dFeed * c.dKind2(kK2FeedOvrRotary);
            op.daRapidOverride[a] = dRapid * c.dKind2(kK2RapidOvrRotary);
        } else {
            op.daFeedOverride[a] = op.daRapidOverride[a] = 0.0;
        }
    }
    op.dChannelFeedOverride = dFeed;
    // A ramp time longer than one period moves the applied value by 1 / (T / period) a cycle.
    auto ramp = [&](double& rdApplied, double dTarget, int nRampParam) {
        const double dT = c.dKind2(nRampParam);
        // Testing the time against the period also keeps a time of 0 out of the division. With 100
        // ms and an 8 ms period the step is 0.08, so going from 1.0 to 0.5 takes six steps down to
        // 0.52 and a seventh that lands on the target itself instead of overshooting.
        if (dT > c.tId.nIpoPeriod) {
            const double dStep = 1.0 / (dT / c.tId.nIpoPeriod);
            if (std::fabs(dTarget - rdApplied) < dStep)
                rdApplied = dTarget;
            else
                rdApplied += dTarget > rdApplied ? dStep : -dStep;
        } else {
            rdApplied = dTarget;
        }
    };
    op.dOverrideATarget = c.dKind2(kK2OvrA + code(kG37OvrA)) * kPercent;
    ramp(op.dOverrideA, op.dOverrideATarget, kK2RampA);
    op.dOverrideBTarget = c.dKind2(kK2OvrB + code(kG38OvrB)) * kPercent;
    ramp(op.dOverrideB, op.dOverrideBTarget, kK2RampB);
    // Only A and B are ramped. C acts at once, and D is kept as the table gives it, without the
    // percent factor.
    op.dOverrideC = c.dKind2(kK2OvrC + code(kG36OvrC)) * kPercent;
    c.tMot.dOverrideD = c.dKind2(kK2OvrD + code(kG65OvrD));
}

// ---------------------------------------------------------------------------------------------------------
// NC-to-PLC bits of the axes

void IPO_COperation::vOutputs() {
    IPO_TContext& c = *m_pCtx;
    const IPO_TContext* pc = m_pCtx;
    // The bits of the axes in use are collected word by word and each word is written once.
    enum EOut : int {
        kOutInPos,
        kOutMoving,
        kOutPlus,
        kOutMinus,
        kOutRefDone,
        kOutZone,
        kOutWindow, // three words: the reference positions 2-4
        kOutPosSwitch = kOutWindow + 3,
        kOutUpper,
        kOutBetween,
        kOutLower,
        kOutWords
    };
    // Entry k is the F word for output index k, so this table and EOut must be changed together.
    // kOutPosSwitch starts at kOutWindow + 3 to leave room for the three window words.
    static constexpr int kOutWord[kOutWords] = {
        kF87InPos,      kF84Moving,     kF85Plus,      kF86Minus, kF17RefDone, kF18Zone, kF19Window,
        kF19Window + 1, kF19Window + 2, kF22PosSwitch, kF90Upper, kF91Between, kF92Lower};
    std::uint32_t ulMask = 0, ulaBits[kOutWords] = {};
    const auto& cfg = c.tCfg;
    for (int a = 0; a < kAxes; ++a) {
        if (cfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        ulMask |= 1u << a;
        auto set = [&](int k, bool on) {
            if (on) ulaBits[k] |= 1u << a;
        };
        const bool bInPos = IPO_nInPosWait(a, IPO_Base::kKeep, false) != 0;
        const double dMove = c.tMot.daActMove[a];
        // An axis in position does not count as moving, so small changes of the actual value at
        // rest are not reported to the PLC.
        const bool bMoving = !bInPos && std::fabs(dMove) > IPO_Num::kTinyValue;
        set(kOutInPos, bInPos);
        set(kOutMoving, bMoving);
        set(kOutPlus, bMoving && dMove > 0.0);
        set(kOutMinus, bMoving && dMove < 0.0);
        set(kOutRefDone, c.tMot.naRefDone[a] != 0);
        const double r = cfg.daRotaryRange[a];
        // Under machine lock the tests use the unfiltered command position, otherwise the one the
        // filter has put out.
        const double dPos =
            IPO_dModulo(c.tMot.naMachineLockOn[a] ? c.tMot.daCmdPos[a] : c.tMot.daCmdPos2[a], r);
        // Bounds are stored in pairs, lower then upper, and a value exactly on either one counts
        // as outside.
        auto inside = [&](int nLowParam, double v) {
            return v > c.dKind2(nLowParam + 2 * a) && v < c.dKind2(nLowParam + 2 * a + 1);
        };
        set(kOutZone, inside(kK2Zone, dPos));
        // A synchronised slave measures from its master's reference positions.
        const int m = cfg.naMasterAxis[a];
        const int nRefAxis = m != kNone && (cfg.naSyncState[a] == 1 || cfg.naSyncState[a] == 2) ? m : a;
        // The three positions share one window, stored relative to the reference: with bounds of
        // -0.1 and 0.1 and a reference of 50, a position of 50.05 is inside.
        for (int k = 0; k < 3; ++k)
            set(kOutWindow + k,
                inside(kK2Window, dPos - c.dKind2(kK2RefPos2 + k * kK2RefPosStride + nRefAxis)));
        // The direction parameter picks the side: above 0 the bit is on past the switch point,
        // otherwise before it. Exactly on the point it is off either way.
        const double dSwitch = c.dKind2(kK2PosSwitch + a);
        set(kOutPosSwitch, c.dKind2(kK2PosSwitchDir + a) > 0.0 ? dSwitch < c.tMot.daCmdPos2[a]
                                                               : dSwitch > c.tMot.daCmdPos2[a]);
        const double dLow = c.dKind2(kK2LimitLow + 2 * a), dHigh = c.dKind2(kK2LimitLow + 2 * a + 1);
        // Exactly one of the three bits comes out set. The bounds belong to the outer ranges, and
        // the upper test has priority should they overlap: with 10 and 20, a position of 20 is
        // upper, 15 between and 10 lower.
        const bool bUp = dPos >= dHigh, bLow = !bUp && dPos <= dLow;
        set(kOutUpper, bUp);
        set(kOutBetween, !bUp && !bLow);
        set(kOutLower, bLow);
    }
    for (int k = 0; k < kOutWords; ++k)
        IPO_vSetFBits(pc, kOutWord[k], ulMask, ulaBits[k]);
    if (cfg.nSpindleAxis != kNone) IPO_nSetFSignal(pc, kSigField, kF33Spindle, 0, 4, cfg.nSpindleAxis + 1);
    if (cfg.nTapAxis != kNone) IPO_nSetFSignal(pc, kSigField, kF34Tap, 0, 4, cfg.nTapAxis + 1);
}

// ---------------------------------------------------------------------------------------------------------
// Step 3 and its end

void IPO_COperation::vClear() {
    // Removes the increments of the past cycle before later steps write new ones; an axis that no
    // step moves would otherwise repeat its last increment at the output stage.
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        c.tMot.daInc[a] = c.tMot.daInc2[a] = c.tMot.daInc3[a] = c.tMot.daFiltInc[a] = 0.0;
        c.pWork->tIpo.naCycleWord[a] = 0;
        c.tMot.naCycleFlag[a] = 0;
    }
    c.tMot.nCycleFlag = 0;
}

void IPO_COperation::vPostStep() {
    // Corrects what vSignals has just set for the slaves of a synchronised pair, so that jog and
    // hand wheel requests do not move a slave apart from its master. Jog requests are kept in mode
    // kZrn.
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        const int m = c.tCfg.naMasterAxis[a];
        const int s = c.tCfg.naSyncState[a];
        if (c.tCfg.naAxisSlot[a] == kNone || !IPO_bAxis(m) || (s != 1 && s != 2)) continue;
        if (c.tOp.nActMode != kZrn) c.tOp.naJogDir[a] = 0;
        for (int k = 0; k < IPO_Ctx::kMpgs; ++k)
            c.tOp.naaMpgSel[k][a] = c.tOp.naaMpgSel2[k][a] = 0;
        // In state 1 the slave also takes over its master's lock and overtravel signals, so that
        // both are held together; in state 2 it keeps its own.
        if (s == 1) {
            c.tOp.naMachineLock[a] = c.tOp.naMachineLock[m];
            c.tOp.naOvertravelPos[a] = c.tOp.naOvertravelPos[m];
            c.tOp.naOvertravelNeg[a] = c.tOp.naOvertravelNeg[m];
        }
    }
}

// Zeroes the end values of synchronised slaves for the four motion block kinds and leaves other
// blocks alone. The array is indexed by program slot and needs room for kSlots entries; a null
// pointer is ignored.
void IPO_COperation::IPO_vClearSlaveEnds(int nBlockKind, double* pdEndBySlot) {
    if (pdEndBySlot == nullptr || !(nBlockKind == PG_BK_POSITIONING || nBlockKind == PG_BK_LINEAR ||
                                    nBlockKind == PG_BK_CIRCULAR || nBlockKind == PG_BK_SKIP))
        return;
    const IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        const int s = c.tCfg.naSyncState[a], slot = c.tCfg.naAxisSlot[a];
        if ((s == 1 || s == 2) && IPO_bAxis(c.tCfg.naMasterAxis[a]) && slot >= 0 && slot < IPO_Ctx::kSlots)
            pdEndBySlot[slot] = 0.0;
    }
}

// The order carries dependencies. The refresh sets the gear factors the conversion divides by, the
// conversion measures moves before vRotary folds the positions, and vOutputs reports those moves.
// vClear waits until the conversion has read the old speed word. vPostStep follows vSignals, which
// would otherwise overwrite its changes for the slaves.
void IPO_COperation::IPO_vCycle() {
    vRefresh();
    vConvertActual();
    vRotary();
    vSignals();
    vOutputs();
    IPO_vUpdateStatus();
    vClear();
    vPostStep();
}
