/*
 * Drives each configured axis through a state machine fed by an analog input card. The first
 * cycles find and set up the card; after that a normal period reads the channels, then steps each
 * unit on the fresh values. A reading passes a spike check, the conversion from volts and a moving
 * average before it lands in m_daMeasured, which the measuring and tracking states compare with
 * the reference. Positioning moves go out in daInc, tracking moves in daInc2. A unit leaves kOff
 * only on a rising start bit and falls back to it as soon as the bit drops or a reset runs.
 */
#include "IPO_CSensorTrack.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapLayout.h"
#include "qv/rt/hardware.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace IPO_Sensor;
using IPO_Sig::kSigBit;

// PCI configuration space: what the search reads of each function, and where.
constexpr int kPciBuses = 256; // bus numbers 0..255: the search ends there at the latest
constexpr int kPciDevices = 32;
constexpr int kPciFunctions = 8;
constexpr std::size_t kPciConfigRead = 64;
constexpr std::size_t kPciVendorAt = 0, kPciDeviceAt = 2, kPciBar2At = 0x18;
constexpr std::uint16_t kPciNoVendor = 0xFFFF;
constexpr std::uint32_t kPciBarFlags = 0x3; // the low bits of an I/O base address register
// Port scan of the card that identifies itself.
constexpr int kScanFirst = 0, kScanLast = 1008, kScanStep = 16;
constexpr std::uint16_t kScanIdPort = 14;
// Conversions.
constexpr std::uint64_t kConversionLimit = 1000; // clock units (100 us)
constexpr std::uint16_t kPciStart = 0, kPciStatus = 7;
constexpr std::uint8_t kPciBusy = 0x01;
constexpr int kPciRawMask = 0x0FFF, kPciRawMax = 4095;
constexpr std::uint16_t kScanStart = 8, kScanHigh = 9, kScanStatus = 13;
constexpr std::uint8_t kScanBusy = 0x80;
constexpr int kScanOffsetBinary = 128;
constexpr double kScanFullScale = 32768.0;
constexpr double kVolts = 10.0; // both card kinds convert -10..+10 V
constexpr double kMinSpacing = 1e-6, kDefaultSpacing = 1.0;
constexpr double kMinFilterMs = 1.0;
constexpr double kSettleFactor = 1.5; // the settling lasts 1.5 filter times
constexpr double kPercent = 0.01;
constexpr double kMinMove = 1e-6;

} // namespace

// Enable, card kind, axes and the table choice are read once here, so a change to them needs a new
// object; the other parameters are read at each use. Axis numbers are 1-based in the parameters
// and 0-based inside: 3 becomes 2, and a number out of range leaves the unit unused.
IPO_CSensorTrack::IPO_CSensorTrack(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_tWork(pCtx), m_nEnabled(0), m_nCardKind(kCardNone), m_nPortBase(kNoCard),
      m_nChannels(0), m_naAxis{}, m_naState{}, m_naPrevStart{}, m_naByTable{}, m_daMeasured{},
      m_daTarget{}, m_naCount{}, m_daSum{}, m_daLastRaw{}, m_daaHistory{}, m_naHistoryAt{}, m_naSpikeValid{},
      m_naSpikeRejects{}, m_daLastAccepted{}, m_naTolTimer{}, m_naStateTimer{}, m_bSearched(false) {
    m_nEnabled = IPO_nNearest(dP(kK2Enable)) != 0 ? 1 : 0;
    m_nCardKind = IPO_nNearest(dP(kK2CardKind));
    for (int i = 0; i < kUnits; ++i) {
        const int n = IPO_nNearest(dP(kK2Axis + i));
        m_naAxis[i] = n >= 1 && n <= IPO_Ctx::kAxes ? n - 1 : IPO_Ctx::kNone;
        // Unit i reads channel i: the card converts channels 0 up to the highest unit in use.
        if (m_naAxis[i] != IPO_Ctx::kNone) m_nChannels = i + 1;
        m_naByTable[i] = IPO_nNearest(dP(kK2ByTable + i)) != 0 ? 1 : 0;
    }
    // IPO_vReset leaves the overrides alone; later the kOff step clears them, but only for axes in
    // use.
    for (int& n : pCtx->tMot.naInPosOverride)
        n = 0;
    IPO_vReset();
}

void IPO_CSensorTrack::IPO_vReset() {
    for (int i = 0; i < kUnits; ++i) {
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwTracking, i, i, 0);
        m_naPrevStart[i] = 1; // a start bit that stands must fall and rise again
        m_naState[i] = kOff;
        m_daTarget[i] = m_daSum[i] = m_daLastAccepted[i] = 0.0;
        // With the valid flag at 0 the next reading is accepted without a comparison.
        m_naSpikeValid[i] = m_naSpikeRejects[i] = 0;
        m_naTolTimer[i] = m_naStateTimer[i] = m_naCount[i] = 0;
    }
    IPO_vResetBase();
}

void IPO_CSensorTrack::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    // A start-up that is over within its first period (drives ready at once) still searches once.
    if (c.tMot.nStartUp || !m_bSearched) {
        // Repeated every period while nStartUp stands; the set-up must follow the search because
        // it writes to the port base found there.
        IPO_vFindCard();
        IPO_vInitCard();
        m_bSearched = true;
        return;
    }
    if (c.tMot.nResetActive) {
        if (c.tMot.nResetInProgress) IPO_vReset();
        return;
    }
    if (c.tMot.nResetPending || c.tMot.nStep5Stop || !m_nEnabled || m_nCardKind == kCardNone) return;
    if (m_nChannels == 0) return;
    if (m_nPortBase == kNoCard) {
        // A missing card is an alarm only when at least one start bit is set.
        if (IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigField, kGwSensor, 0, kUnits - 1) != 0) {
            IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, 0);
            IPO_nSetFSignal(m_pCtx, kSigBit, kFwSensorAlarm, kAlarmBitCard, kAlarmBitCard, 1);
        }
        return;
    }
    // Must come before the unit steps, which use the values of this same period.
    IPO_vReadSensors();
    for (int i = 0; i < kUnits; ++i) {
        const int a = m_naAxis[i];
        if (a == IPO_Ctx::kNone) continue;
        const int b = IPO_nGetGSignal(m_pCtx, kSigBit, kGwSensor, i, i);
        // Only a 0 to 1 change starts a unit. A low bit overrides whatever state the unit is in,
        // and the step below then runs kOff in the same period.
        if (m_naPrevStart[i] == 0 && b != 0) m_naState[i] = kStart;
        if (b == 0) m_naState[i] = kOff;
        m_naPrevStart[i] = b;
        vUnitStep(i);
        // Both increments are filtered after vUnitStep has written them; filtering earlier would
        // miss this period's motion.
        IPO_nOvertravelFilterAxis(c.tMot.daInc[a], a);
        IPO_nOvertravelFilterAxis(c.tMot.daInc2[a], a);
    }
}

bool IPO_CSensorTrack::bInPos(int nAxis) {
    return m_tWork.IPO_nInPosWait(nAxis, IPO_Base::kCount, false) == 1;
}

// Performs one state per period; a new state acts from the next period on. Without search the path
// is kStart, kApproach, kSettle, kMeasure, kCorrect, kTrackNotInTol, kTracking. With search,
// kSearch, kBackOff and kAfterContact take the place of kApproach.
void IPO_CSensorTrack::vUnitStep(int i) {
    IPO_TContext& c = *m_pCtx;
    const int a = m_naAxis[i];
    const double T = c.tCfg.dFeedToDist;
    const int nPeriod = c.tId.nIpoPeriod;
    const bool bContact = IPO_nGetGSignal(m_pCtx, kSigBit, kGwSensor, kContactBit + i, kContactBit + i) != 0;
    const double dFeedStep = dP(kK2ApproachFeed + i) * T;
    // Moves the unit by at most one step towards its target and returns 0 once nothing is left to
    // output. The callers then still wait for bInPos, since the axis may lag behind the commanded
    // motion.
    auto moveTarget = [&](double dStep) {
        IPO_vFilterMode(IPO_Filter::kModeAxis, false, a, 0, false);
        double dInc = 0.0;
        const int nMore = IPO_nMoveByStep(m_daTarget[i], dStep, dInc);
        c.tMot.daInc[a] = dInc;
        return nMore;
    };
    switch (m_naState[i]) {
    case kOff:
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwTracking, i, i, 0);
        c.tMot.naInPosOverride[a] = 0;
        return;
    case kStart:
        if (!bInPos(a)) return;
        if (IPO_nNearest(dP(kK2Search + i)) != 0) {
            m_naState[i] = std::fabs(dP(kK2AfterContact + i)) > kMinMove ? kSearch : kBackOff;
        } else {
            // The target is a distance, not a position: approach position 50 with the axis
            // commanded at 20 gives 30. After a contact search the parameter itself is the
            // distance.
            m_daTarget[i] = dP(kK2Approach + i) - c.tMot.daCmdPos[a];
            m_naState[i] = kApproach;
        }
        return;
    case kApproach:
    case kAfterContact:
        // The order matters: moveTarget has to run every period to output the increment, and the
        // position is asked for only when the distance is used up.
        if (moveTarget(dFeedStep) == 0 && bInPos(a)) {
            m_naState[i] = kSettle;
            m_naStateTimer[i] = m_naTolTimer[i] = m_naCount[i] = 0;
            m_daSum[i] = 0.0;
        }
        return;
    case kSearch:
        // The contact signal stops the output at once, but the state waits until the axis has
        // really come to rest.
        c.tMot.daInc[a] = bContact ? 0.0 : dFeedStep;
        if (bContact && bInPos(a)) m_naState[i] = kBackOff;
        return;
    case kBackOff:
        IPO_vFilterMode(IPO_Filter::kModeAxis, false, a, 0, false);
        // Runs against the search direction until the contact opens again, so the following move
        // starts from the edge of the contact.
        c.tMot.daInc[a] = bContact ? -dFeedStep : 0.0;
        if (!bContact && bInPos(a)) {
            m_daTarget[i] = dP(kK2AfterContact + i);
            m_naState[i] = kAfterContact;
        }
        return;
    case kSettle:
        // Waiting longer than one filter time lets the average drop the readings taken in motion.
        // With 100 ms and a period of 8 ms the timer must pass 150, so it reaches 152 and the 20th
        // period changes the state.
        if (m_naStateTimer[i] <= kSettleFactor * dP(kK2FilterTime + i)) {
            m_naStateTimer[i] += nPeriod;
        } else {
            m_naStateTimer[i] = 0;
            m_naState[i] = kMeasure;
        }
        return;
    case kMeasure: {
        const double dDev = dP(kK2Reference + i) - m_daMeasured[i];
        // The deviation is added before the time check, so the count is at least 1 when the mean
        // is formed. A measuring time of 40 ms at 8 ms per period takes 7 readings; a sum of 0.7
        // then gives a target of 0.1.
        m_daSum[i] += dDev;
        m_naCount[i] += 1;
        if (m_naStateTimer[i] <= dP(kK2MeasureTime + i)) {
            m_naStateTimer[i] += nPeriod;
        } else {
            m_daTarget[i] = m_daSum[i] / m_naCount[i];
            m_naCount[i] = 0;
            m_daSum[i] = 0.0;
            m_naState[i] = kCorrect;
        }
        return;
    }
    case kCorrect: {
        // The sign of the feed only turns the direction round; the step size uses its absolute
        // value. A target of 0.2 with a negative feed moves the axis by -0.2.
        const double dCorr = dP(kK2CorrFeed + i);
        IPO_vFilterMode(IPO_Filter::kModeAxis, false, a, 0, false);
        double dInc = 0.0;
        const int nMore = IPO_nMoveByStep(m_daTarget[i], std::fabs(dCorr) * T, dInc);
        c.tMot.daInc[a] = dCorr < 0.0 ? -dInc : dInc;
        if (nMore == 0 && bInPos(a)) m_naState[i] = kTrackNotInTol;
        return;
    }
    case kTrackNotInTol:
        vTrackStep(i);
        // The override stays set through kTracking and is taken back by kOff.
        c.tMot.naInPosOverride[a] = 1;
        if (std::fabs(dP(kK2Reference + i) - m_daMeasured[i]) < dP(kK2Tolerance + i)) {
            m_naTolTimer[i] = 0;
            m_naState[i] = kTracking;
        } else {
            // Passing the limit raises the alarm bit but does not stop the unit, which goes on
            // tracking. At 8 ms per period this happens in the 626th period, at 5008 ms.
            m_naTolTimer[i] += nPeriod;
            if (m_naTolTimer[i] > kToleranceLimitMs)
                IPO_nSetFSignal(m_pCtx, kSigBit, kFwSensorAlarm, kAlarmBitTolerance + i,
                                kAlarmBitTolerance + i, 1);
        }
        return;
    // There is no way back to kTrackNotInTol: leaving the tolerance later changes neither the
    // state nor the tracking bit.
    case kTracking:
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwTracking, i, i, 1);
        vTrackStep(i);
        return;
    default:
        return;
    }
}

void IPO_CSensorTrack::vTrackStep(int i) {
    IPO_TContext& c = *m_pCtx;
    const int a = m_naAxis[i];
    const double d = dP(kK2Reference + i) - m_daMeasured[i];
    double dInc = dP(kK2Gain + i) * d * kPercent;
    const double p = c.tMot.daCmdPos[a] + dInc;
    // A limit blocks only motion that leads further out, so an axis beyond it can still track back
    // in. The parameters alternate low and high per unit, hence 2 * i: unit 1 uses 7026 and 7027.
    if ((dInc > kMinMove && p > dP(kK2LimitHigh + 2 * i)) ||
        (dInc < -kMinMove && p < dP(kK2LimitLow + 2 * i))) {
        dInc = 0.0;
        IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, 0);
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwSensorAlarm, kAlarmBitLimit + i, kAlarmBitLimit + i, 1);
    }
    c.tMot.daInc2[a] = dInc;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    // The deviation is published even when a limit has set the increment to zero.
    MAP_Layout::rdSys(*c.pSMap, kdDeviation + kdPerChannel * ch + i) = d;
}

// ---------------------------------------------------------------------------------------------------------
// The card

void IPO_CSensorTrack::IPO_vFindCard() {
    if (!m_nEnabled || m_nChannels <= 0) return;
    if (m_nCardKind == kCardPci1731 || m_nCardKind == kCardPci1711) {
        const std::uint16_t usWant = m_nCardKind == kCardPci1731 ? kPciDevice1731 : kPciDevice1711;
        // Bus by bus until a bus shows no device at all (the bus is not there), bus 255 the last.
        for (int bus = 0; bus < kPciBuses; ++bus) {
            bool bAnswered = false;
            for (int dev = 0; dev < kPciDevices; ++dev) {
                for (int fn = 0; fn < kPciFunctions; ++fn) {
                    std::uint8_t cfg[kPciConfigRead] = {};
                    // The slot number packs the device into bits 0 to 4 and the function into the
                    // bits above: device 3, function 1 gives 3 + 32 = 35.
                    const std::size_t n = qv::rt::readPciConfig(bus, dev | (fn << 5), cfg, 0, sizeof cfg);
                    std::uint16_t usVendor = kPciNoVendor, usDevice = 0;
                    // A read too short to hold both identifiers leaves the vendor at kPciNoVendor
                    // and so counts as no function.
                    if (n >= kPciDeviceAt + 2) {
                        std::memcpy(&usVendor, cfg + kPciVendorAt, 2);
                        std::memcpy(&usDevice, cfg + kPciDeviceAt, 2);
                    }
                    if (usVendor == kPciNoVendor) break; // the device's functions end
                    bAnswered = true;
                    if (usVendor == kPciVendor && usDevice == usWant && n >= kPciBar2At + 4) {
                        std::uint32_t ulBar = 0;
                        std::memcpy(&ulBar, cfg + kPciBar2At, 4);
                        // Drops the flag bits and keeps a 16-bit port number: 0xE001 becomes
                        // 0xE000.
                        m_nPortBase =
                            static_cast<int>(ulBar & ~kPciBarFlags & 0xFFFFu); // the last match counts
                    }
                }
            }
            if (!bAnswered) break;
        }
        return;
    }
    if (m_nCardKind == kCardPortScan) {
        // Cleared first, so a scan without a match ends with no card.
        m_nPortBase = kNoCard;
        for (int base = kScanFirst; base <= kScanLast; base += kScanStep) {
            const auto usPort = static_cast<std::uint16_t>(base + kScanIdPort);
            // The identification comes from two reads of the same port, so their order counts:
            // 0x81 then 0x60 gives 0x8160. The second accepted value is the same pair with the
            // bytes swapped.
            const int nHigh = IPO_ucInByte(usPort);
            const int nLow = IPO_ucInByte(usPort);
            const int nId = (nHigh << 8) | nLow;
            if (nId == kScanIdA || nId == kScanIdB) {
                m_nPortBase = base;
                return;
            }
        }
    }
}

void IPO_CSensorTrack::IPO_vInitCard() {
    if (!m_nEnabled || m_nChannels <= 0 || m_nPortBase == kNoCard) return;
    const auto out = [&](int nOffset, int nValue) {
        IPO_vOutByte(static_cast<std::uint16_t>(m_nPortBase + nOffset), static_cast<std::uint8_t>(nValue));
    };
    const int n = m_nChannels;
    if (m_nCardKind == kCardPci1731 || m_nCardKind == kCardPci1711) {
        out(6, 0); // control: software trigger, no interrupt
        out(9, 0); // clear the result
        out(2, 0); // range +-10 V
        out(6, 1);
        out(4, 0);     // start channel
        out(5, n - 1); // stop channel
        return;
    }
    if (m_nCardKind == kCardPortScan) {
        out(15, 0);
        out(7, 0x33);
        out(4, 0x10);
        out(4, 0);
        out(10, 0);
        (void)IPO_ucInByte(static_cast<std::uint16_t>(m_nPortBase + kScanStart));
        out(12, 1);
        for (int k = 0; k < n; ++k) {
            // Puts k into both halves of the byte, as first and last channel: k = 2 gives 0x22.
            out(11, 0x11 * k); // channel k alone
            out(9, 0);         // its range +-10 V
        }
        // The last channel is in the high half, the first in the low half: n = 3 gives 0x20. The
        // check below then expects 32 + 16 = 48 = 16 * 3. A mismatch drops the port base, and the
        // cycle treats the card as missing.
        out(11, 16 * (n - 1)); // scan channels 0..n-1
        // The channel register reads back what was written: another card (or none) answers otherwise.
        if (IPO_ucInByte(static_cast<std::uint16_t>(m_nPortBase + 11)) + 16 != 16 * n) m_nPortBase = kNoCard;
    }
}

// Polls until the busy bit falls and holds up the cycle meanwhile, at most for about the
// conversion limit. The unsigned difference stays right even if the clock wraps.
bool IPO_CSensorTrack::bWait(std::uint16_t usPort, std::uint8_t ucBusyBit) {
    const std::uint64_t ulStart = qv::rt::clockUnits();
    while ((IPO_ucInByte(usPort) & ucBusyBit) != 0)
        if (qv::rt::clockUnits() - ulStart > kConversionLimit) return false;
    return true;
}

void IPO_CSensorTrack::vCardFault() {
    IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, 0);
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwSensorAlarm, kAlarmBitCard, kAlarmBitCard, 1);
    // Readings carry no channel number, so after a failed conversion the set-up is repeated to
    // begin the channel sequence anew.
    IPO_vInitCard();
}

// The channel is given by the card's own sequence, so the calls must follow the order 0 to
// m_nChannels - 1, without leaving one out.
bool IPO_CSensorTrack::IPO_bReadChannel(double& rdVolts) {
    const auto port = [&](int nOffset) { return static_cast<std::uint16_t>(m_nPortBase + nOffset); };
    if (m_nCardKind == kCardPci1731 || m_nCardKind == kCardPci1711) {
        IPO_vOutByte(port(kPciStart), 0);
        if (!bWait(port(kPciStatus), kPciBusy)) {
            vCardFault();
            return false;
        }
        // The upper four bits are not part of the value. Raw 0 gives -10 V, 4095 gives +10 V and
        // 2048 about 0.002 V.
        const int r = IPO_usInWord(port(kPciStart)) & kPciRawMask;
        rdVolts = r * 2.0 * kVolts / kPciRawMax - kVolts;
        return true;
    }
    if (m_nCardKind == kCardPortScan) {
        IPO_vOutByte(port(kScanStart), 0);
        if (!bWait(port(kScanStatus), kScanBusy)) {
            vCardFault();
            return false;
        }
        const int nHigh = IPO_ucInByte(port(kScanHigh));
        const int nLow = IPO_ucInByte(port(kScanStart));
        // A high byte of 128 stands for zero: high 192 and low 0 give 64 * 256 = 16384, which is 5
        // V.
        const int r = (nHigh - kScanOffsetBinary) * 256 + nLow;
        rdVolts = r * kVolts / kScanFullScale;
        return true;
    }
    return true;
}

// Turns volts into a measured value, by gain and offset or by interpolating in the table. With a
// spacing of 1 V and 0 V at point 11, o is 10; 2.5 V lies halfway between T[12] and T[13], -2.5 V
// halfway between T[7] and T[8].
double IPO_CSensorTrack::dConvert(int i, double v) const {
    if (!m_naByTable[i]) return dP(kK2LinGain + i) * v + dP(kK2LinOffset + i);
    double h = dP(kK2TableSpacing + i);
    // Keeps the divisions by h away from zero and negative spacings.
    if (h < kMinSpacing) h = kDefaultSpacing;
    int o = IPO_nNearest(dP(kK2TableZero + i)) - 1;
    if (o < 0 || o > kTableLast) o = 0;
    // trunc of a huge reading would not fit an int: any reading beyond the table clamps alike.
    const double dSteps = std::clamp(std::trunc(v / h), -2.0 * kTablePoints, 2.0 * kTablePoints);
    int nLow, nHigh;
    if (v >= 0.0) {
        nLow = o + static_cast<int>(dSteps);
        nHigh = nLow + 1;
    } else {
        // trunc rounds towards zero, so for negative volts it yields the upper neighbour, not the
        // lower.
        nHigh = o + static_cast<int>(dSteps);
        nLow = nHigh - 1;
    }
    // Beyond either end both indices become the same point, the slope is 0 and the end value
    // holds.
    nLow = std::clamp(nLow, 0, kTableLast);
    nHigh = std::clamp(nHigh, 0, kTableLast);
    const double tl = dP(kK2Table + nLow), th = dP(kK2Table + nHigh);
    return tl + (th - tl) / h * (v - (nLow - o) * h);
}

double IPO_CSensorTrack::dSmooth(int i, double v) {
    m_daLastRaw[i] = v;
    double* pd = m_daaHistory[i];
    m_naHistoryAt[i] = (m_naHistoryAt[i] + 1) % kHistory;
    // Stored even when the filter is off, so a filter time set later finds past readings.
    pd[m_naHistoryAt[i]] = v;
    const double f = dP(kK2FilterTime + i);
    // Written as a negation so that a NaN filter time also turns the filter off.
    if (!(f >= kMinFilterMs)) return v;
    const int nPeriod = m_pCtx->tId.nIpoPeriod > 0 ? m_pCtx->tId.nIpoPeriod : IPO_Ctx::kDefaultIpoPeriod;
    // The window is the filter time in periods: 50 ms at 8 ms gives 6 readings, 1000 ms would give
    // 125 and is cut to 100.
    const int k = static_cast<int>(std::clamp(std::trunc(f / nPeriod), 1.0, static_cast<double>(kHistory)));
    double dSum = 0.0;
    // Goes back from the newest reading; adding kHistory keeps the index from turning negative:
    // place 2 less 5 gives 97.
    for (int j = 0; j < k; ++j)
        dSum += pd[(m_naHistoryAt[i] - j + kHistory) % kHistory];
    return dSum / k;
}

void IPO_CSensorTrack::IPO_vReadSensors() {
    IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    // Channels without an axis are converted too, as leaving one out would shift the later ones.
    for (int i = 0; i < m_nChannels; ++i) {
        double v = 0.0;
        if (!IPO_bReadChannel(v)) return; // later channels keep their values
        const int nSpikes = IPO_nNearest(dP(kK2SpikeCount + i));
        // Compares raw volts with the last accepted ones. With a limit of 0.5, a count of 3 and
        // 2.0 V accepted, a jump to 5.0 V is replaced by 2.0 three times; the third rejection
        // clears the valid flag, and the fourth reading is taken as it is. A lasting change thus
        // gets through, only later.
        if (m_naSpikeValid[i] && nSpikes > 0) {
            if (std::fabs(v - m_daLastAccepted[i]) <= dP(kK2SpikeLimit + i)) {
                m_daLastAccepted[i] = v;
                m_naSpikeRejects[i] = 0;
            } else {
                v = m_daLastAccepted[i];
                if (++m_naSpikeRejects[i] >= nSpikes) m_naSpikeValid[i] = m_naSpikeRejects[i] = 0;
            }
        } else {
            m_daLastAccepted[i] = v;
            m_naSpikeValid[i] = 1;
        }
        // The average is formed over converted values, after the spike check, so a rejected
        // reading does not enter the history.
        const double dValue = dSmooth(i, dConvert(i, v));
        m_daMeasured[i] = dValue;
        MAP_Layout::rdSys(*c.pSMap, kdMeasured + kdPerChannel * ch + i) = dValue;
    }
}
