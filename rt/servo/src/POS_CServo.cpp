#include "POS_CServo.h"

#include "POS_CServoParts.h"

#include "MapAtomic.h"
#include "MapLayout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

using namespace POS_Servo;

namespace {

template <class T> T tLoad(const T& v) {
    return std::atomic_ref<T>(const_cast<T&>(v)).load(std::memory_order_relaxed);
}
template <class T> void vStore(T& target, T v) {
    std::atomic_ref<T>(target).store(v, std::memory_order_relaxed);
}

// A double that stands for an integer: + 1e-6, truncated toward zero (also for negative values).
int nInt(double d) {
    const double v = d + 1e-6;
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
}
std::int32_t nTrunc(double d) {
    if (!(d > -2147483648.0 && d < 2147483648.0)) return d > 0 ? INT32_MAX : (d < 0 ? INT32_MIN : 0);
    return static_cast<std::int32_t>(d);
}
std::int32_t nRoundHalfAway(double d) {
    return nTrunc(d < 0 ? d - 0.5 : d + 0.5);
}
std::int32_t nClamp(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Machine parameters in the system map: path parameters of path 0 (map kind 3), the common kind 2 block
// and the axis parameter blocks (map kind 5, 500 doubles an axis).
constexpr int kAxisBlockStride = 500;
double dMap(const MAP_TData* m, int index) {
    return MAP_Atomic::dLoad(reinterpret_cast<const double*>(m)[index]);
}
double dPP(const MAP_TData* m, int n) {
    return dMap(m, MAP_Layout::kdKind3 + n);
}
double dPS(const MAP_TData* m, int a, int n) {
    return dMap(m, MAP_Layout::kdKind5 + kAxisBlockStride * a + n);
}

// Parameter numbers.
constexpr int kPPBoard = 0, kPPIpoPeriod = 50, kPPPosPeriod = 51, kPPBoardType = 1410;
constexpr int kPSType = 1, kPSSlot = 2, kPSKind = 3, kPSUnit = 21, kPSDirOffset = 47, kPSPitchOff = 53;
constexpr int kPSPitchInterval = 57, kPSPitchStart = 58, kPSPitchTable = 59;
constexpr int kPSTakeUpMs = 259, kPSTakeUpRate = 260;
constexpr int kPSNoFeedback = 279, kPSAbsEnc = 280, kPS32Bit = 282, kPSModulus = 284, kPSCountsRev = 290;
constexpr int kPSGearNum = 269, kPSGearDen = 270, kPSTravel = 271, kPSChannel = 32, kPSSpeedOnly = 305;
constexpr int kPSLimit = 328, kPSDacN = 339;
// Servo-axis inversion and supervision parameters; the spindle's set lies 120 lower (PS 280 for PS 400).
constexpr int kPSInvMarker = 400, kPSFbDir = 401, kPSInvStatusA = 405, kPSInvStatusB = 407, kPSCmdDir = 410;
constexpr int kPSInvEnA = 413, kPSInvEnB = 415, kPSAlarmSupOff = 418, kPSCounterSupOff = 420;
constexpr int kPSCounterClears = 422, kPSCounterLevel = 423, kPSMarkerSupOff = 425, kPSMarkerLevel = 428;
constexpr int kSpindleShift = 120;
constexpr int kSpPSFeedback = 86, kSpPS32Bit = 88, kSpPSModulus = 93, kSpPSLimit = 196, kSpPSDacN = 207;

// A modulus or counts per revolution below this is an unset parameter.
constexpr int kMinModulus = 500;
constexpr int kDefaultModulus = 10000;
constexpr int kDefaultCounterClears = 3;
// The first law's gain unit (a gain of 1000 moves the simulated drive by one command count per count).
constexpr double kDacGainUnit = 4e-7;
constexpr double kSercosGainUnit = 0.001;
// A position term below 1.000001 in magnitude is moved 0.8 away from zero and truncated, so that an error
// from 0.2 up still gives one count; above DAC resolution 13 the term is always rounded. A SERCOS drive's
// term is pushed alike (above one count it is truncated).
constexpr double kSmallTerm = 1.000001;
constexpr double kSmallPush = 0.8;
constexpr int kFineDacBits = 13;
std::int64_t nSmallPositionTerm(double p) {
    return nTrunc(p + (p < 0 ? -kSmallPush : (p > 0 ? kSmallPush : 0)));
}
constexpr double kDirOffsetUnit = 0.1;
// Standstill: no filter entry exceeds this in magnitude.
constexpr double kStandstill = 1e-9;
// The interpolator's increments are sums of doubles: a whole move can add up to a hair below its count
// (9999.9999999 for 10000). A filter output within this of a whole count is that count, so the carry never
// keeps the last count of a move back for good.
constexpr double kWholeCount = 1e-6;
// Without a board the simulation also gives the machine's contacts, the low 16 inputs of X0 in the I/O
// image, wired as the default mill's PLC program reads them: X0.0 the emergency-stop chain and X0.1 the
// amplifiers' ready contact, both closed; the reference dogs X0.2-X0.4 open; X0.8-X0.A and X0.B-X0.D the
// normally closed limit switches, closed (no axis on a limit). X0 is bytes 0-3, low byte first.
struct POS_TSimInput {
    int nByte;
    std::uint8_t ucBits;
};
constexpr POS_TSimInput kSimMachineInputs[] = {{0, 0x03}, {1, 0x3F}};
void vSimulateMachineInputs(POS_TContext& c) {
    for (const POS_TSimInput& in : kSimMachineInputs)
        vStore(c.pHw->ucaIn[in.nByte], in.ucBits);
}
// Simulated drive: ready this long after the enable request; the marker window around each revolution.
constexpr int kSimReadyMs = 1000;
constexpr int kSimMarkerWindow = 100;
// The speed the simulated drive makes of one command count: the inverse of the control law's scaling with
// a gain of 1000, so a feed-forward gain of 1000 moves it exactly by the commanded increment.
constexpr double kSimGain = 1000;
// The speed law of a spindle without position request commands its speed word with the same unit.
// Second law: rate divider and rate unit of a pulse-train drive.
constexpr double kRateClock = 524272000000.0;
constexpr double kRateBase = 65536.0;
constexpr double kRateUnitClock = 16000000.0;
constexpr int kRateDividerMax = 4096;
constexpr int kSecondLawLimit = 32767;
constexpr double kTakeUpStep = 0.002; // take-up per tick: R x 0.002, rounded half up
// Alive counter: 0..65537.
constexpr std::int32_t kAliveWrapAbove = 65536;
constexpr std::size_t kNcToPlcAxisAlarm = 842;
// Backup-map doubles of the absolute positions taken at the reference mark: 3587 + 1000 x channel + axis.
constexpr int kBdAbsPosition = 3587, kBdAbsStride = 1000;
constexpr int kRefIdle = 0, kRefWaiting = 1, kRefDone = 2;

bool bRotary(int unit) {
    return unit == 1 || unit == 3;
}
bool bSecondLaw(int unit) {
    return unit == 2 || unit == 3;
}

} // namespace

POS_CServo::POS_CServo(MAP_TData* pSMap, MAP_TBData* pBMap, POS_THwIO* pHw, IPO_TIpBuf* pIpBuf)
    : m_pCtx(std::make_unique<POS_TContext>()) {
    POS_TContext& c = *m_pCtx;
    c.pIpPrivMem = std::make_unique<IPO_TIpBuf>();
    c.pHwPrivMem = std::make_unique<POS_THwIO>();
    std::memset(c.pIpPrivMem.get(), 0, sizeof(IPO_TIpBuf));
    std::memset(c.pHwPrivMem.get(), 0, sizeof(POS_THwIO));
    c.pSMap = pSMap;
    c.pBMap = pBMap;
    c.pIpBuf = pIpBuf;
    c.pIpPriv = c.pIpPrivMem.get();
    c.pHw = pHw;
    c.pHwPriv = c.pHwPrivMem.get();
    // In the order of the module's parts; the loader reads every parameter as it is built.
    m_pLoader = std::make_unique<POS_CParamLoader>(c);
    m_pHwEx = std::make_unique<POS_CHwExchange>(c);
    m_pIpEx = std::make_unique<POS_CIpBufExchange>(c);
    m_pEnable = std::make_unique<POS_CEnableSeq>(c);
    m_pDrive = std::make_unique<POS_CDriveService>(c);
    m_pAxis = std::make_unique<POS_CAxisControl>(c);
    m_pProbe = std::make_unique<POS_CProbe>(c);
}

POS_CServo::~POS_CServo() = default;

bool POS_CServo::POS_bProbeState() {
    return m_pProbe->bState();
}

int POS_CServo::POS_nProbeBit() const {
    return m_pProbe->nBit();
}

void POS_CServo::POS_vProbeFired() {
    m_pProbe->vFired();
}

POS_CParamLoader::POS_CParamLoader(POS_TContext& c) : m_tCtx(c) {
    vReadParams();
}

void POS_CParamLoader::vReadParams() {
    POS_TContext& c = m_tCtx;
    const MAP_TData* m = c.pSMap;
    c.nIpoPeriod = nInt(dPP(m, kPPIpoPeriod));
    if (c.nIpoPeriod <= 0) c.nIpoPeriod = 8;
    c.nPosPeriod = nInt(dPP(m, kPPPosPeriod));
    if (c.nPosPeriod <= 0) c.nPosPeriod = 4;
    c.nBoardType = nInt(dPP(m, kPPBoardType));
    c.bBoard = nInt(dPP(m, kPPBoard)) != 0;
    // The simulated machine's inputs stand from power-on: the PLC's first scan already sees them.
    if (!c.bBoard) vSimulateMachineInputs(c);
    c.nRatio = c.nIpoPeriod / c.nPosPeriod;
    if (c.nRatio < 1) c.nRatio = 1; // an interpolation period shorter than the tick reads every tick
    c.nStepDivisor = nTrunc(static_cast<double>(c.nIpoPeriod) / c.nPosPeriod + 1e-6);
    if (c.nStepDivisor < 1) c.nStepDivisor = 1;
    c.nWrapThreshold = static_cast<int>((1 << 23) * 0.9);
    c.nAxesUsed = 0;
    for (int a = 0; a < kAxes; ++a) {
        POS_TAxisCfg& x = c.taCfg[a];
        x = POS_TAxisCfg{};
        x.nType = nInt(dPS(m, a, kPSType)) - 1;
        if (x.nType != kServoAxis && x.nType != kSpindle) x.nType = kNotInUse;
        x.nSlot = nInt(dPS(m, a, kPSSlot)) - 1;
        if (x.nSlot < 0 || x.nSlot >= POS_HwIO::kDriveSlots) x.nSlot = -1;
        x.nDriveKind = nInt(dPS(m, a, kPSKind));
        if (x.nType == kNotInUse) continue;
        c.nAxesUsed = a + 1;
        if (x.nSlot >= 0) {
            c.pHwPriv->taDrive[x.nSlot].nConfigured = 1;
            vStore(c.pHw->taDrive[x.nSlot].nConfigured, std::int32_t{1});
        }
        if (x.nType == kServoAxis)
            vReadServoAxis(a);
        else
            vReadSpindle(a);
    }
}

void POS_CParamLoader::vReadServoAxis(int a) {
    POS_TContext& c = m_tCtx;
    const MAP_TData* m = c.pSMap;
    POS_TAxisCfg& x = c.taCfg[a];
    auto ps = [&](int n) { return dPS(m, a, n); };
    auto on = [&](int n) { return nInt(ps(n)) != 0; };
    x.nUnitKind = nInt(ps(kPSUnit)) - 1;
    if (x.nUnitKind < 0 || x.nUnitKind > 3) x.nUnitKind = 2;
    x.bFeedback = nInt(ps(kPSNoFeedback)) == 0;
    x.bAbsEncoder = nInt(ps(kPSAbsEnc)) == 1;
    x.b32Bit = nInt(ps(kPS32Bit)) == 1;
    x.nModulus = nInt(ps(kPSModulus));
    if (x.nModulus < kMinModulus) x.nModulus = kDefaultModulus;
    x.nCountsPerRev = x.nModulus;
    if (bSecondLaw(x.nUnitKind)) {
        x.nCountsPerRev = nInt(ps(kPSCountsRev));
        if (x.nCountsPerRev < kMinModulus) x.nCountsPerRev = kDefaultModulus;
    }
    double dNum = ps(kPSGearNum), dDen = ps(kPSGearDen), dTravel = ps(kPSTravel);
    if (dNum < 0.999999) dNum = 1;
    if (dDen < 0.999999) dDen = 1;
    if (dTravel < 0.1) dTravel = 10;
    x.nChannel = nInt(ps(kPSChannel)) - 1;
    if (x.nChannel < 0 || x.nChannel >= kAxes) x.nChannel = -1;
    x.nCmdLimit = nInt(ps(kPSLimit));
    x.nDacN = nInt(ps(kPSDacN));
    x.dDacScale = x.nDriveKind == kDriveSercos
                      ? x.nDacN
                      : (x.nDacN >= 1 && x.nDacN <= 31 ? std::ldexp(1.0, x.nDacN - 1) - 1 : 0);
    x.bInvMarker = on(kPSInvMarker);
    x.nFbDir = on(kPSFbDir) ? -1 : 1;
    x.bInvStatusA = on(kPSInvStatusA);
    x.bInvStatusB = on(kPSInvStatusB);
    x.nCmdDir = on(kPSCmdDir) ? -1 : 1;
    x.bInvEnableA = on(kPSInvEnA);
    x.bInvEnableB = on(kPSInvEnB);
    x.bAlarmSupOff = on(kPSAlarmSupOff);
    x.bCounterSupOff = on(kPSCounterSupOff);
    x.nCounterClears = nInt(ps(kPSCounterClears));
    if (x.nCounterClears <= 0) x.nCounterClears = kDefaultCounterClears;
    x.nCounterAlarmLevel = nInt(ps(kPSCounterLevel));
    x.bMarkerSupOff = on(kPSMarkerSupOff);
    x.nMarkerAlarmLevel = nInt(ps(kPSMarkerLevel));
    x.dScale = bRotary(x.nUnitKind) ? x.nCountsPerRev * dNum / (360.0 * dDen)
                                    : x.nCountsPerRev * dNum / (dDen * dTravel);
    x.nPitchStart = nInt(ps(kPSPitchStart)) - 1;
    if (x.nPitchStart < 0 || x.nPitchStart >= kPitchPoints) x.nPitchStart = 0;
    x.nPitchInterval = nTrunc(ps(kPSPitchInterval) * x.dScale + 0.5);
    if (x.nPitchInterval < 1) x.nPitchInterval = 1;
    for (int i = 0; i < kPitchPoints; ++i)
        x.naPitch[i] = nTrunc(ps(kPSPitchTable + i) * x.dScale);
    x.bSpeedOnly = nInt(ps(kPSSpeedOnly)) != 0;
    x.bPitchOff = on(kPSPitchOff);
    x.dDirOffset = ps(kPSDirOffset);
    if (bSecondLaw(x.nUnitKind)) {
        x.nTakeUpMs = nInt(ps(kPSTakeUpMs));
        x.dTakeUpRate = ps(kPSTakeUpRate);
    }
    x.dS = 60000.0 / (static_cast<double>(x.nCountsPerRev) * c.nPosPeriod);
    x.dSMod = 60000.0 / (static_cast<double>(x.nModulus) * c.nPosPeriod);
    if (bSecondLaw(x.nUnitKind)) {
        const double dLimit = x.nCmdLimit > 0 ? x.nCmdLimit : 1;
        x.nRateDivider = nClamp(nTrunc(kRateClock / (dLimit * kRateBase) - 1), 1, kRateDividerMax);
        x.dRateUnit = kRateUnitClock / ((x.nRateDivider + 1) * kRateBase);
        x.nCmdLimit = kSecondLawLimit;
    }
}

void POS_CParamLoader::vReadSpindle(int a) {
    POS_TContext& c = m_tCtx;
    const MAP_TData* m = c.pSMap;
    POS_TAxisCfg& x = c.taCfg[a];
    auto ps = [&](int n) { return dPS(m, a, n); };
    auto on = [&](int n) { return nInt(ps(n)) != 0; };
    x.nUnitKind = nInt(ps(kPSUnit)) - 1;
    if (x.nUnitKind < 0 || x.nUnitKind > 2) x.nUnitKind = 0;
    x.bFeedback = nInt(ps(kSpPSFeedback)) != 0;
    x.b32Bit = nInt(ps(kSpPS32Bit)) == 1;
    x.nModulus = nInt(ps(kSpPSModulus));
    if (x.nModulus < kMinModulus) x.nModulus = kDefaultModulus;
    x.nCountsPerRev = x.nModulus;
    x.nCmdLimit = nInt(ps(kSpPSLimit));
    x.nDacN = nInt(ps(kSpPSDacN));
    x.dDacScale = x.nDriveKind == kDriveSercos
                      ? x.nDacN
                      : (x.nDacN >= 1 && x.nDacN <= 31 ? std::ldexp(1.0, x.nDacN - 1) - 1 : 0);
    x.bInvMarker = on(kPSInvMarker - kSpindleShift);
    x.nFbDir = on(kPSFbDir - kSpindleShift) ? -1 : 1;
    x.bInvStatusA = on(kPSInvStatusA - kSpindleShift);
    x.bInvStatusB = on(kPSInvStatusB - kSpindleShift);
    x.nCmdDir = on(kPSCmdDir - kSpindleShift) ? -1 : 1;
    x.bInvEnableA = on(kPSInvEnA - kSpindleShift);
    x.bInvEnableB = on(kPSInvEnB - kSpindleShift);
    x.bAlarmSupOff = on(kPSAlarmSupOff - kSpindleShift);
    x.bCounterSupOff = on(kPSCounterSupOff - kSpindleShift);
    x.nCounterClears = nInt(ps(kPSCounterClears - kSpindleShift));
    if (x.nCounterClears <= 0) x.nCounterClears = kDefaultCounterClears;
    x.nCounterAlarmLevel = nInt(ps(kPSCounterLevel - kSpindleShift));
    x.bMarkerSupOff = true;
    x.dScale = x.nModulus / 360.0;
    x.dS = 60000.0 / (static_cast<double>(x.nModulus) * c.nPosPeriod);
    x.dSMod = x.dS;
    x.bPitchOff = true;
}

std::uint32_t* POS_CDriveService::pNcToPlc(int word) const {
    return &m_tCtx.pSMap->ulF[word];
}

void POS_CDriveService::vAxisAlarm(int a, int nWordOffset, int nBit, int nLevel) {
    IPO_TPosHalf& p = m_tCtx.pIpPriv->tPos;
    if (p.naAxisAlarm[a] < nLevel) p.naAxisAlarm[a] = nLevel;
    MAP_Atomic::ulOrBits(*pNcToPlc(static_cast<int>(kNcToPlcAxisAlarm) + 2 * a + nWordOffset),
                         MAP_Atomic::ulBit(nBit));
}

void POS_CServo::POS_vCycle(bool bStop) {
    POS_TContext& c = *m_pCtx;
    m_pHwEx->vHardwareIn();
    if (m_nCycle < 0 || m_nCycle % c.nRatio == 0) {
        m_pIpEx->vIpBufRead();
        m_nCycle = 0;
    }
    ++m_nCycle;
    m_pHwEx->vFeedback();
    m_pEnable->vEnableSequence();
    m_pDrive->vDriveService();
    for (int pass : {kSpindle, kServoAxis})
        for (int a = 0; a < c.nAxesUsed; ++a)
            if (c.taCfg[a].nType == pass && c.taCfg[a].nSlot >= 0) m_pAxis->vAxisControl(a);
    m_pIpEx->vIpBufWrite();
    if (bStop) m_pHwEx->vStopHandler();
    m_pHwEx->vHardwareOut();
}

void POS_CHwExchange::vHardwareIn() {
    POS_TContext& c = m_tCtx;
    if (!c.bBoard) vSimulateDrives();
    for (int a = 0; a < c.nAxesUsed; ++a) {
        const POS_TAxisCfg& x = c.taCfg[a];
        if (x.nType == kNotInUse || x.nSlot < 0) continue;
        const POS_TDriveRec& s = c.pHw->taDrive[x.nSlot];
        POS_TDriveRec& d = c.pHwPriv->taDrive[x.nSlot];
        d.nFeedback = tLoad(s.nFeedback);
        d.nProbeLatch = tLoad(s.nProbeLatch);
        d.nMarkerLatch = tLoad(s.nMarkerLatch);
        auto inv = [](std::uint8_t v, bool b) { return static_cast<std::uint8_t>(b ? (v ? 0 : 1) : v); };
        d.ucStatusA = inv(tLoad(s.ucStatusA), x.bInvStatusA);
        d.ucMarkerSeen = inv(tLoad(s.ucMarkerSeen), x.bInvMarker);
        d.ucCounterStat = tLoad(s.ucCounterStat);
        d.ucDriveAlarm = tLoad(s.ucDriveAlarm);
        d.ucStatusB = inv(tLoad(s.ucStatusB), x.bInvStatusB);
        d.ucSercosStat1 = tLoad(s.ucSercosStat1);
        d.ucSercosStat2 = tLoad(s.ucSercosStat2);
    }
}

// Without a motion board the module is its own drive: each axis follows its command like a velocity drive
// whose scaling is the inverse of the control law's, reports ready a second after its enable request and
// shows a marker pulse once a revolution. It writes the shared record, as a board driver would, and the
// machine's inputs of the I/O image (kSimMachineInputs).
void POS_CHwExchange::vSimulateDrives() {
    POS_TContext& c = m_tCtx;
    vSimulateMachineInputs(c);
    for (int a = 0; a < c.nAxesUsed; ++a) {
        const POS_TAxisCfg& x = c.taCfg[a];
        if (x.nType == kNotInUse || x.nSlot < 0) continue;
        POS_TAxisWork& w = c.taWork[a];
        POS_TDriveRec& s = c.pHw->taDrive[x.nSlot];
        if (w.bEnableReq && !w.bSimStarted) {
            w.bSimStarted = true;
            w.nSimMs = 0;
        }
        if (w.bSimStarted) {
            if (w.nSimMs <= kSimReadyMs) w.nSimMs += c.nPosPeriod;
            const bool bReady = w.nSimMs > kSimReadyMs;
            vStore(s.ucStatusA, static_cast<std::uint8_t>(bReady != x.bInvStatusA ? 1 : 0));
        }
        const double dUnit =
            x.nDriveKind == kDriveSercos ? x.dDacScale * kSercosGainUnit : x.dDacScale * kDacGainUnit;
        // An amplifier without its enable does not turn the motor.
        const POS_TDriveRec& rOut = c.pHwPriv->taDrive[x.nSlot];
        const double dCmd = rOut.ucEnableA != 0 ? rOut.nCommand : 0;
        const double dMove = dUnit > 0 && x.dS > 0 ? dCmd / (x.dS * dUnit * kSimGain) : 0;
        w.dSimAcc += x.nFbDir * dMove;
        if (x.b32Bit) w.dSimAcc = std::fmod(w.dSimAcc, x.nModulus) + (w.dSimAcc < 0 ? x.nModulus : 0);
        const std::int64_t lRaw = static_cast<std::int64_t>(std::floor(w.dSimAcc));
        const std::int32_t nRaw = static_cast<std::int32_t>(static_cast<std::uint32_t>(lRaw));
        vStore(s.nFeedback, nRaw);
        std::int64_t lRem = lRaw % x.nCountsPerRev;
        if (lRem < 0) lRem += x.nCountsPerRev;
        const bool bMarker = lRem < kSimMarkerWindow || lRem > x.nCountsPerRev - kSimMarkerWindow;
        vStore(s.ucMarkerSeen, static_cast<std::uint8_t>(bMarker != x.bInvMarker ? 1 : 0));
        if (bMarker) vStore(s.nMarkerLatch, static_cast<std::int32_t>(lRem));
    }
}

void POS_CIpBufExchange::vIpBufRead() {
    POS_TContext& c = m_tCtx;
    const IPO_TIpoHalf& s = c.pIpBuf->tIpo;
    IPO_TIpoHalf& d = c.pIpPriv->tIpo;
    for (int a = 0; a < kAxes; ++a) {
        if (c.taCfg[a].nType == kNotInUse) continue;
        for (auto arr :
             {&IPO_TIpoHalf::naChannel,     &IPO_TIpoHalf::naServoPowerWord, &IPO_TIpoHalf::naResetWord,
              &IPO_TIpoHalf::naReset2Word,  &IPO_TIpoHalf::naDriveEnable,    &IPO_TIpoHalf::naCycleWord,
              &IPO_TIpoHalf::naGridLatch,   &IPO_TIpoHalf::naCountDir,       &IPO_TIpoHalf::naAbsPreset,
              &IPO_TIpoHalf::naSyncType,    &IPO_TIpoHalf::naSyncMaster,     &IPO_TIpoHalf::naAxisStateWord,
              &IPO_TIpoHalf::naPlcAxisWord, &IPO_TIpoHalf::naServoOn,        &IPO_TIpoHalf::naSpeedCmd,
              &IPO_TIpoHalf::naSmoothLen,   &IPO_TIpoHalf::naDriveRefWord,   &IPO_TIpoHalf::naServoParamInt,
              &IPO_TIpoHalf::naDetached,    &IPO_TIpoHalf::naTuneWord,       &IPO_TIpoHalf::naGearValue})
            (d.*arr)[a] = tLoad((s.*arr)[a]);
        for (auto arr :
             {&IPO_TIpoHalf::daServoParam1, &IPO_TIpoHalf::daServoParam2, &IPO_TIpoHalf::daServoParam3,
              &IPO_TIpoHalf::daSyncRatio, &IPO_TIpoHalf::daTuneValue})
            (d.*arr)[a] = tLoad((s.*arr)[a]);
        // The private command double holds the per-tick increment: the step spread over the period's ticks.
        const double dNew = tLoad(s.daCmdPos[a]);
        d.daCmdPos[a] = (dNew - c.taWork[a].dPrevCmd) / c.nStepDivisor;
        c.taWork[a].dPrevCmd = dNew;
    }
    d.nSkipArm = tLoad(s.nSkipArm);
    d.nSkipChannel = tLoad(s.nSkipChannel);
    d.ucBoardFlag = tLoad(s.ucBoardFlag);
    vStore(c.pHw->ucOutEnable, d.ucBoardFlag);
}

void POS_CHwExchange::vFeedback() {
    POS_TContext& c = m_tCtx;
    for (int a = 0; a < kAxes; ++a) {
        POS_TAxisWork& w = c.taWork[a];
        w.nIncr = 0;
        w.nFollow = 0;
        w.nPitch = 0;
        c.pIpPriv->tPos.naRefLost[a] = 0;
    }
    for (int a = 0; a < c.nAxesUsed; ++a) {
        const POS_TAxisCfg& x = c.taCfg[a];
        POS_TAxisWork& w = c.taWork[a];
        if (x.nType == kNotInUse || x.nSlot < 0) continue;
        const POS_TDriveRec& r = c.pHwPriv->taDrive[x.nSlot];
        w.nLastActual = w.nActual;
        if (!x.bFeedback) {
            w.nActual = w.nCmdCount;
            continue;
        }
        const std::int32_t nRaw = r.nFeedback;
        if (!w.bRawSeen) {
            w.nLastRaw = nRaw;
            w.bRawSeen = true;
        }
        std::int64_t lChange;
        if (x.b32Bit) {
            lChange = static_cast<std::int64_t>(nRaw) - w.nLastRaw;
            // A wrap of the counter: the change is one modulus shorter, toward zero.
            if (lChange > x.nModulus / 2)
                lChange -= x.nModulus;
            else if (lChange < -(x.nModulus / 2))
                lChange += x.nModulus;
        } else {
            lChange = static_cast<std::int16_t>(static_cast<std::uint16_t>(nRaw) -
                                                static_cast<std::uint16_t>(w.nLastRaw));
        }
        w.nLastRaw = nRaw;
        w.nFbPos = static_cast<std::int32_t>(w.nFbPos + x.nFbDir * lChange);
        w.nActual = w.nFbPos;
        // The latch is a 24-bit counter value.
        std::int32_t nLatch = r.nMarkerLatch & 0xFFFFFF;
        if (nLatch & 0x800000) nLatch -= 0x1000000;
        nLatch %= x.nModulus;
        w.nMarker = nLatch;
    }
}

void POS_CEnableSeq::vEnableSequence() {
    POS_TContext& c = m_tCtx;
    for (int a = 0; a < c.nAxesUsed; ++a) {
        const POS_TAxisCfg& x = c.taCfg[a];
        if (x.nType == kNotInUse) continue;
        POS_TAxisWork& w = c.taWork[a];
        switch (w.nEnableState) {
        case kEnableIdle:
            w.nEnableState = kEnableRequest;
            break;
        case kEnableRequest:
            w.bEnableReq = true;
            w.nEnableState = kEnableWait;
            break;
        case kEnableWait:
            if (x.bAbsEncoder &&
                (x.nSlot < 0 || tLoad(c.pHw->taDrive[x.nSlot].ucStatusA) == (x.bInvStatusA ? 1 : 0)))
                break;
            w.bEnableReq = false;
            w.bActive = true;
            w.nEnableState = kEnableDone;
            break;
        default:
            c.pIpPriv->tPos.naServoReady[a] = 1;
            break;
        }
    }
}

void POS_CDriveService::vDriveService() {
    POS_TContext& c = m_tCtx;
    IPO_TIpoHalf& in = c.pIpPriv->tIpo;
    for (int a = 0; a < c.nAxesUsed; ++a) {
        const POS_TAxisCfg& x = c.taCfg[a];
        if (x.nType == kNotInUse || x.nSlot < 0) continue;
        POS_TAxisWork& w = c.taWork[a];
        POS_TDriveRec& r = c.pHwPriv->taDrive[x.nSlot];
        if (x.nDriveKind != kDriveSercos && in.naDetached[a] == 0) {
            if (r.ucDriveAlarm && x.bFeedback && !x.bAlarmSupOff) {
                c.pIpPriv->tPos.naRefLost[a] = 1;
                vAxisAlarm(a, 0, kBitDriveAlarm, kDriveAlarmLevel);
            }
            if (!x.bCounterSupOff) {
                if (r.ucCounterStat && !w.bClearing) {
                    w.bClearing = true;
                    r.ucCounterClr = 1;
                    if (++w.nClearAttempts > x.nCounterClears - 1) {
                        vAxisAlarm(a, 0, kBitCounterAlarm, x.nCounterAlarmLevel);
                        w.nClearAttempts = 0;
                    }
                } else if (!r.ucCounterStat && w.bClearing) {
                    w.bClearing = false;
                    r.ucCounterClr = 0;
                }
            }
            if (!x.bMarkerSupOff && r.ucMarkerSeen && std::abs(w.nFbPos) < c.nWrapThreshold) {
                const double dV = std::fabs(static_cast<double>(w.nActual - w.nLastActual)) * x.dSMod;
                const double dLimit =
                    std::trunc(4 * dV / (60000.0 / (x.nModulus * c.nPosPeriod)) + 0.1 * x.nModulus);
                std::int64_t lDist = (static_cast<std::int64_t>(w.nFbPos) - w.nMarker) % x.nModulus;
                if (lDist < 0) lDist += x.nModulus;
                if (lDist > x.nModulus / 2) lDist = x.nModulus - lDist;
                if (static_cast<double>(lDist) > dLimit)
                    vAxisAlarm(a, 0, kBitMarkerAlarm, x.nMarkerAlarmLevel);
            }
            if (r.ucStatusB) vAxisAlarm(a, 1, kBitStatusB, kDriveAlarmLevel);
        }
    }
}

std::int32_t POS_CAxisControl::nFilter(int a, double dIncr) {
    POS_TAxisWork& w = m_tCtx.taWork[a];
    const int n1 = nClamp(m_tCtx.nStepDivisor, 1, kFilter1Max);
    // A new length of the second stage is taken only at standstill: a window that changed while counts
    // pass through it would give out more or fewer than came in, and the axis would end off its target.
    const int nWanted = nClamp(m_tCtx.pIpPriv->tIpo.naSmoothLen[a], 1, kFilter2Max);
    if (nWanted != w.nLen2 && !w.bMoving) {
        std::fill(std::begin(w.daHist2), std::end(w.daHist2), 0.0);
        w.nIdx2 = 0;
        w.nLen2 = nWanted;
    }
    const int n2 = w.nLen2;
    w.daHist1[w.nIdx1] = dIncr;
    w.nIdx1 = (w.nIdx1 + 1) % n1;
    double dSum1 = 0;
    bool bMoving = false;
    for (int i = 0; i < n1; ++i) {
        dSum1 += w.daHist1[i];
        if (std::fabs(w.daHist1[i]) > kStandstill) bMoving = true;
    }
    const double dStage1 = dSum1 / n1;
    w.daHist2[w.nIdx2] = dStage1;
    w.nIdx2 = (w.nIdx2 + 1) % n2;
    double dSum2 = 0;
    for (int i = 0; i < n2; ++i) {
        dSum2 += w.daHist2[i];
        if (std::fabs(w.daHist2[i]) > kStandstill) bMoving = true;
    }
    w.bMoving = bMoving;
    const double dOut = dSum2 / n2 + w.dCarry;
    const std::int32_t nOut = nTrunc(dOut + (dOut < 0 ? -kWholeCount : kWholeCount));
    w.dCarry = dOut - nOut;
    return nOut;
}

std::int32_t POS_CAxisControl::nPitchComp(int a) const {
    const POS_TAxisCfg& x = m_tCtx.taCfg[a];
    const IPO_TIpoHalf& in = m_tCtx.pIpPriv->tIpo;
    if (x.bPitchOff || in.naCountDir[a] == 0) return 0;
    std::int64_t lX = static_cast<std::int64_t>(m_tCtx.taWork[a].nCmdCount) - in.naAbsPreset[a];
    if (x.nUnitKind == 1) {
        const std::int64_t lRev = nTrunc(x.dScale * 360 + 0.5);
        if (lRev > 0) {
            lX %= lRev;
            if (lX < 0) lX += lRev;
        }
    }
    std::int64_t i = x.nPitchStart + lX / x.nPitchInterval;
    if (lX < 0) i -= 1;
    const int i1 = static_cast<int>(std::clamp<std::int64_t>(i, 0, kPitchPoints - 1));
    const int i2 = static_cast<int>(std::clamp<std::int64_t>(i + 1, 0, kPitchPoints - 1));
    const double t1 = x.naPitch[i1], t2 = x.naPitch[i2];
    const double dOff =
        static_cast<double>(lX) - static_cast<double>(x.nPitchInterval) * (i1 - x.nPitchStart);
    return nTrunc(dOff * (t2 - t1) / x.nPitchInterval + t1);
}

// Reference-mark search of a DAC-driven axis, on the rising edge of its request: the first marker pulse
// becomes the zero point of the feedback position; the answer stands until the request falls.
void POS_CAxisControl::vRefMarkSearch(int a) {
    POS_TContext& c = m_tCtx;
    const POS_TAxisCfg& x = c.taCfg[a];
    POS_TAxisWork& w = c.taWork[a];
    const std::int32_t nReq = c.pIpPriv->tIpo.naGridLatch[a];
    std::int32_t& nDone = c.pIpPriv->tPos.naRefMarkDone[a];
    if (nReq == 0) {
        w.nRefState = kRefIdle;
        nDone = 0;
    } else if (w.nRefState == kRefIdle) {
        w.nRefState = kRefWaiting;
    }
    if (w.nRefState != kRefWaiting || x.nDriveKind == kDriveSercos) return;
    const POS_TDriveRec& r = c.pHwPriv->taDrive[x.nSlot];
    if (!r.ucMarkerSeen) return;
    std::int64_t lRem = static_cast<std::int64_t>(w.nLastRaw) % x.nModulus;
    if (lRem < 0) lRem += x.nModulus;
    const std::int32_t nFb = static_cast<std::int32_t>(x.nFbDir * (lRem - w.nMarker));
    // The feedback's new zero moves the command with it: the following error stays what it was.
    w.nCmdCount += nFb - w.nActual;
    w.nFbPos = nFb;
    w.nActual = w.nFbPos;
    const int nPath = c.pIpPriv->tIpo.naChannel[a];
    if (x.bAbsEncoder && nPath >= 0 && nPath < MAP_Layout::kPaths) {
        double* pAbs = reinterpret_cast<double*>(c.pBMap) + kBdAbsPosition + kBdAbsStride * nPath + a;
        MAP_Atomic::vStore(*pAbs, static_cast<double>(w.nFbPos));
    }
    w.nRefState = kRefDone;
    nDone = 1;
}

// Homing or spindle positioning is the drive's own procedure, started over the service channel of a SERCOS
// drive. A simulated drive has no procedure to run: it is done at once, and the axis follows its actual
// position and answers while the request stands.
void POS_CAxisControl::vSimulatedHoming(int a) {
    POS_TContext& c = m_tCtx;
    if (c.bBoard) return;
    c.pIpPriv->tPos.naDriveRefDone[a] = c.pIpPriv->tIpo.naDriveRefWord[a] != 0 ? 1 : 0;
}

void POS_CAxisControl::vAxisControl(int a) {
    vRefMarkSearch(a);
    vSimulatedHoming(a);
    const POS_TAxisCfg& x = m_tCtx.taCfg[a];
    if (x.nType == kServoAxis && bSecondLaw(x.nUnitKind))
        vSecondLaw(a);
    else
        vFirstLaw(a);
}

void POS_CAxisControl::vFirstLaw(int a) {
    POS_TContext& c = m_tCtx;
    const POS_TAxisCfg& x = c.taCfg[a];
    POS_TAxisWork& w = c.taWork[a];
    const IPO_TIpoHalf& in = c.pIpPriv->tIpo;
    POS_TDriveRec& r = c.pHwPriv->taDrive[x.nSlot];
    // Electronic coupling: the master's increment times the ratio.
    double dIncr = in.daCmdPos[a];
    const bool bCoupled = in.naSyncType[a] == 1 && in.naSyncMaster[a] >= 0 && in.naSyncMaster[a] < kAxes;
    if (bCoupled) dIncr = in.daCmdPos[in.naSyncMaster[a]] * in.daSyncRatio[a];
    const std::int32_t d = nFilter(a, dIncr);
    const bool bPositionControl = in.naDriveEnable[a] != 0 && in.naDriveRefWord[a] == 0;
    // A spindle is position-controlled only while its position request stands; otherwise the speed law.
    const bool bSpindleSpeed = x.nType == kSpindle && in.naAxisStateWord[a] == 0;
    if (!bPositionControl || bSpindleSpeed) {
        w.nCmdCount = w.nActual;
    } else {
        w.nCmdCount += d;
        w.nIncr = d;
    }
    w.nFollow = w.nCmdCount - w.nActual;
    w.nPitch = x.nType == kSpindle ? 0 : nPitchComp(a);
    if (d != 0) {
        const int nDir = d > 0 ? 1 : -1;
        if (w.nLastDir != 0 && nDir != w.nLastDir) w.nBacklash = nDir * in.naServoParamInt[a];
        w.nLastDir = nDir;
    }
    const double e = static_cast<double>(w.nFollow) + w.nPitch + w.nBacklash;
    const double cc = 0; // coupling correction
    const double s = x.dS, D = x.dDacScale, N = x.nDacN;
    const double kp = in.daServoParam1[a], kff = in.daServoParam2[a], kc = in.daServoParam3[a];
    const bool bSercos = x.nDriveKind == kDriveSercos;
    std::int64_t lCmd;
    if (bSpindleSpeed) {
        const double v = in.naSpeedCmd[a];
        lCmd = bSercos ? nTrunc(v * s * N * kSercosGainUnit * kSimGain)
                       : nTrunc(v * s * D * kDacGainUnit * kSimGain);
    } else if (in.naTuneWord[a] != 0) {
        lCmd = bSercos ? nTrunc(in.daTuneValue[a]) : nTrunc(D * in.daTuneValue[a] * kDirOffsetUnit);
    } else if (x.bSpeedOnly) {
        lCmd = bSercos ? nTrunc(d * s * kp * kSercosGainUnit) : nTrunc(d * s * D * kp * kDacGainUnit);
        w.nFollow = 0;
    } else {
        double F = 0;
        if (d != 0) F = (d > 0 ? x.dDirOffset : -x.dDirOffset) * (bSercos ? 1.0 : D * kDirOffsetUnit);
        if (bSercos) {
            // Truncated, a term below one count would leave an axis standing one count short of its end
            // (Kp 30 hands a standing error of one count 0.72): the small term is pushed as the analog one.
            const double p = e * s * kp * N * kSercosGainUnit;
            const std::int64_t lP = std::fabs(p) >= kSmallTerm ? nTrunc(p) : nSmallPositionTerm(p);
            lCmd = static_cast<std::int64_t>(nTrunc(d * s * kff * N * kSercosGainUnit)) +
                   nTrunc(cc * s * kc * N * kSercosGainUnit) + lP + nTrunc(F);
        } else {
            const double p = e * s * D * kp * kDacGainUnit;
            const std::int64_t lP =
                std::fabs(p) >= kSmallTerm || N > kFineDacBits ? nRoundHalfAway(p) : nSmallPositionTerm(p);
            lCmd = static_cast<std::int64_t>(nTrunc(d * s * D * kff * kDacGainUnit)) +
                   nTrunc(cc * s * D * kc * kDacGainUnit) + lP + nTrunc(F);
        }
    }
    c.pIpPriv->tPos.daTuneEcho[a] = in.naTuneWord[a] != 0 ? in.daTuneValue[a] : 0;
    const std::int64_t lLimit = x.nCmdLimit > 0 ? x.nCmdLimit : 0;
    r.nCommand = static_cast<std::int32_t>(std::clamp<std::int64_t>(lCmd, -lLimit, lLimit));
    const bool bOn = w.bActive && in.naServoOn[a] != 0;
    r.ucEnableA = bOn ? 1 : 0;
    // Alarm reset without a service channel: the interpolator's reset is handed to the drive as enable B
    // while it stands.
    r.ucEnableB = in.naResetWord[a] != 0 && x.nDriveKind != kDriveSercos ? 1 : 0;
}

void POS_CAxisControl::vSecondLaw(int a) {
    POS_TContext& c = m_tCtx;
    const POS_TAxisCfg& x = c.taCfg[a];
    POS_TAxisWork& w = c.taWork[a];
    const IPO_TIpoHalf& in = c.pIpPriv->tIpo;
    POS_TDriveRec& r = c.pHwPriv->taDrive[x.nSlot];
    std::int32_t n = nFilter(a, in.daCmdPos[a]);
    const bool bTakeUp = x.bFeedback && x.nTakeUpMs != 0 && in.naCountDir[a] != 0;
    if (!bTakeUp) {
        w.nTakeUpState = 0;
        w.nTakeUpMs = 0;
        w.nTakeUpPending = 0;
    }
    std::int32_t nCorr = 0;
    if (in.naDriveEnable[a] != 0) {
        w.nCmdCount += n;
        if (bTakeUp) {
            switch (w.nTakeUpState) {
            case 0:
                w.nTakeUpMs = 0;
                if (n == 0 && r.ucSercosStat2 == 0) w.nTakeUpState = 1;
                break;
            case 1:
                if (n != 0) {
                    w.nTakeUpState = 0;
                } else if ((w.nTakeUpMs += c.nPosPeriod) > x.nTakeUpMs) {
                    w.nTakeUpMs = 0;
                    w.nTakeUpState = 2;
                }
                break;
            case 2:
                w.nTakeUpPending = 0;
                if (n != 0) {
                    w.nTakeUpPending = w.nFollow - n;
                    w.nTakeUpState = 3;
                }
                break;
            default:
                if (w.nTakeUpPending == 0) {
                    w.nTakeUpState = 0;
                } else if (n != 0) {
                    const std::int32_t nLim = nTrunc(x.nCountsPerRev * kTakeUpStep + 0.5);
                    if (std::abs(w.nTakeUpPending) < nLim) {
                        nCorr = w.nTakeUpPending;
                    } else {
                        nCorr = w.nTakeUpPending > 0 ? nLim : -nLim;
                    }
                    w.nTakeUpPending -= nCorr;
                }
                break;
            }
        }
        n += nCorr;
        w.lAccum += n;
        r.ucSercosFlag2 = 0;
    } else {
        w.nCmdCount = w.nActual;
        w.nTakeUpState = 0;
        w.nTakeUpPending = 0;
        w.lAccum = 0;
        n = 0;
        r.ucSercosFlag2 = 1;
    }
    w.nIncr = n;
    w.nFollow = x.bFeedback ? w.nCmdCount - w.nActual : 0;
    r.nCommand = static_cast<std::int32_t>(w.lAccum);
    double dRate = n != 0 ? std::trunc(std::fabs(static_cast<double>(n)) * 1000.0 / c.nPosPeriod /
                                       x.dRateUnit * in.daServoParam1[a] * 0.01) +
                                1
                          : std::trunc(x.dTakeUpRate / x.dRateUnit) + 1;
    if (dRate > x.nCmdLimit) dRate = x.nCmdLimit;
    r.sCommand2 = static_cast<std::int16_t>(dRate);
    r.sSercosCtrl = static_cast<std::int16_t>(x.nRateDivider);
    r.ucSercosFlag1 = x.bFeedback ? 0 : 1;
    r.ucEnableA = w.bActive && in.naServoOn[a] != 0 ? 1 : 0;
}

void POS_CIpBufExchange::vIpBufWrite() {
    POS_TContext& c = m_tCtx;
    IPO_TPosHalf& d = c.pIpBuf->tPos;
    IPO_TPosHalf& p = c.pIpPriv->tPos;
    const IPO_TIpoHalf& in = c.pIpPriv->tIpo;
    for (int a = 0; a < kAxes; ++a) {
        const POS_TAxisCfg& x = c.taCfg[a];
        if (x.nType == kNotInUse) continue;
        const POS_TAxisWork& w = c.taWork[a];
        // The interpolator's reset completes when its reset word comes back.
        p.naResetAck[a] = in.naResetWord[a];
        p.naAxisStatus[a] = w.bMoving ? 1 : 0;
        p.naServoLock[a] = w.bActive && in.naServoOn[a] != 0 ? 1 : 0;
        for (auto arr :
             {&IPO_TPosHalf::naResetAck, &IPO_TPosHalf::naServoReady, &IPO_TPosHalf::naRefMarkDone,
              &IPO_TPosHalf::naAxisAlarm, &IPO_TPosHalf::naAxisStatus, &IPO_TPosHalf::naServoLock,
              &IPO_TPosHalf::naDriveRefDone, &IPO_TPosHalf::naParamSetDone, &IPO_TPosHalf::naRefLost})
            vStore((d.*arr)[a], (p.*arr)[a]);
        const POS_TDriveRec* r = x.nSlot >= 0 ? &c.pHwPriv->taDrive[x.nSlot] : nullptr;
        vStore(d.naDriveReady[a], r ? std::int32_t{r->ucStatusA} : 0);
        vStore(d.naActualPos[a], w.nActual);
        vStore(d.daActualSpeed[a], static_cast<double>(w.nActual - w.nLastActual) * x.dS);
        vStore(d.naDeviation[a], w.nFollow);
        vStore(d.naRawFeedback[a], w.nFbPos);
        vStore(d.naMarkerSeen[a], r ? std::int32_t{r->ucMarkerSeen} : 0);
        vStore(d.naMarkerLatch[a], r ? r->nMarkerLatch : 0);
        vStore(d.naDriveCmd[a], r ? r->nCommand : 0);
        vStore(d.naCouplingCorr[a], std::int32_t{0});
        vStore(d.naCmdCount[a], w.nCmdCount);
        vStore(d.naDogReached[a], r ? std::int32_t{r->ucSercosStat1} : 0);
        vStore(d.naCorrectedPos[a], static_cast<std::int32_t>(w.nActual + w.nPitch + w.nBacklash));
        vStore(d.daTuneEcho[a], p.daTuneEcho[a]);
        vStore(d.naDriveStatus[a], r ? std::int32_t{r->ucStatusB} : 0);
    }
    vStore(d.nChannelAlarm, p.nChannelAlarm);
    m_nAlive = m_nAlive > kAliveWrapAbove ? 0 : m_nAlive + 1;
    vStore(d.nAlive, m_nAlive);
    vStore(d.dVersion, IPO_IpBuf::kPosVersion);
    vStore(d.nSkipAck, p.nSkipAck);
    vStore(d.ucHwFlag, tLoad(c.pHw->ucBoardIn));
}

void POS_CHwExchange::vStopHandler() {
    for (int i = 0; i < POS_HwIO::kDriveSlots; ++i) {
        POS_TDriveRec& r = m_tCtx.pHwPriv->taDrive[i];
        if (!r.nConfigured) continue;
        r.nCommand = 0;
        r.sCommand2 = 0;
        r.ucEnableA = 0;
        r.ucEnableB = 0;
        r.ucCounterClr = 0;
        r.ucSercosFlag2 = 1;
    }
}

void POS_CHwExchange::vHardwareOut() {
    POS_TContext& c = m_tCtx;
    for (int a = 0; a < c.nAxesUsed; ++a) {
        const POS_TAxisCfg& x = c.taCfg[a];
        if (x.nType == kNotInUse || x.nSlot < 0) continue;
        const POS_TDriveRec& s = c.pHwPriv->taDrive[x.nSlot];
        POS_TDriveRec& d = c.pHw->taDrive[x.nSlot];
        vStore(d.nCommand, static_cast<std::int32_t>(s.nCommand * x.nCmdDir));
        vStore(d.sCommand2, s.sCommand2);
        vStore(d.ucEnableA, static_cast<std::uint8_t>((s.ucEnableA != 0) != x.bInvEnableA ? 1 : 0));
        vStore(d.ucEnableB, static_cast<std::uint8_t>((s.ucEnableB != 0) != x.bInvEnableB ? 1 : 0));
        vStore(d.ucCounterClr, s.ucCounterClr);
        vStore(d.sSercosCtrl, s.sSercosCtrl);
        vStore(d.ucSercosFlag1, s.ucSercosFlag1);
        vStore(d.ucSercosFlag2, s.ucSercosFlag2);
    }
}

bool POS_CProbe::bState() {
    IPO_TPosHalf& p = m_tCtx.pIpPriv->tPos;
    if (m_tCtx.pIpPriv->tIpo.nSkipArm == 0) {
        m_nProbe.store(kProbeIdle);
        p.nSkipAck = 0;
        return false;
    }
    int idle = kProbeIdle;
    m_nProbe.compare_exchange_strong(idle, kProbeArmed);
    p.nSkipAck = m_nProbe.load() == kProbeFired ? 1 : 0;
    return true;
}

int POS_CProbe::nBit() const {
    return m_tCtx.pIpPriv->tIpo.nSkipChannel;
}

void POS_CProbe::vFired() {
    int armed = kProbeArmed;
    m_nProbe.compare_exchange_strong(armed, kProbeFired);
}
