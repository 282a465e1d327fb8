// Analog sensor tracking (cycle step 16): up to four units, each an axis with an analog distance sensor,
// approach the work, measure, correct and then follow the sensor, moved every period by a share of the
// deviation between the reading and a reference value.
//
// The readings come from an analog input card the module finds by itself during the start-up (on the PCI
// bus or by a port scan) and reads by port I/O; a conversion that the card does not finish within 100 us of
// the real-time clock is a card fault. The PLC starts and stops unit i with G200 bit i (contact signal
// G200 bit 8 + i) and sees it tracking in F200 bit i; F906 reports the card fault (bit 0), a unit stopped at
// a limit (bit 1 + i) and a unit not within tolerance for 5 s (bit 5 + i). Unit i reads card channel i;
// the card is set up for and read on channels 0 to the highest unit in use.
#pragma once

#include "IPO_CModuleBase.h"

#include <cstdint>

namespace IPO_Sensor {
inline constexpr int kUnits = 4;
inline constexpr int kHistory = 100; // moving-average memory per unit
inline constexpr int kTablePoints = 21;
inline constexpr int kTableLast = kTablePoints - 1;
inline constexpr int kNoCard = 0xFFFF; // port base of no card
// Kind-2 parameters (i = unit).
inline constexpr int kK2Enable = 7005;
inline constexpr int kK2CardKind = 7007;
inline constexpr int kK2Axis = 7012;         // + i: axis 1..32
inline constexpr int kK2LimitLow = 7024;     // + 2 i
inline constexpr int kK2LimitHigh = 7025;    // + 2 i
inline constexpr int kK2Reference = 7040;    // + i: the reading to hold
inline constexpr int kK2Search = 7052;       // + i: search for the contact signal
inline constexpr int kK2Approach = 7056;     // + i: approach position without search
inline constexpr int kK2AfterContact = 7060; // + i
inline constexpr int kK2ApproachFeed = 7064; // + i: units per minute, signed
inline constexpr int kK2MeasureTime = 7068;  // + i: ms
inline constexpr int kK2CorrFeed = 7076;     // + i: negative reverses the correction
inline constexpr int kK2Tolerance = 7080;    // + i
inline constexpr int kK2Gain = 7088;         // + i: percent of the deviation a period
inline constexpr int kK2ByTable = 7100;      // + i
inline constexpr int kK2LinOffset = 7104;    // + i
inline constexpr int kK2LinGain = 7108;      // + i
inline constexpr int kK2TableZero = 7116;    // + i: table point (1-based) of 0 V
inline constexpr int kK2TableSpacing = 7120; // + i: volts
inline constexpr int kK2Table = 7124;        // T[0..20], one for all units
inline constexpr int kK2FilterTime = 7233;   // + i: ms
inline constexpr int kK2SpikeLimit = 7237;   // + i
inline constexpr int kK2SpikeCount = 7241;   // + i
// Card kinds.
enum ECard : int { kCardNone = 0, kCardPci1731 = 2, kCardPortScan = 3, kCardPci1711 = 4 };
inline constexpr std::uint16_t kPciVendor = 0x13FE;
inline constexpr std::uint16_t kPciDevice1731 = 0x1731;
inline constexpr std::uint16_t kPciDevice1711 = 0x1711;
inline constexpr std::uint16_t kScanIdA = 0x8160; // identifications of the port-scanned card at base + 14
inline constexpr std::uint16_t kScanIdB = 0x6081;
// Unit states.
enum EState : int {
    kOff = 0,
    kStart = 1,
    kApproach = 2,
    kSearch = 3,
    kBackOff = 4,
    kAfterContact = 5,
    kSettle = 6,
    kMeasure = 7,
    kCorrect = 8,
    kTrackNotInTol = 9,
    kTracking = 10
};
// PLC words and bits.
inline constexpr int kGwSensor = 200; // bit i start, bit 8 + i contact
inline constexpr int kContactBit = 8;
inline constexpr int kFwTracking = 200; // bit i
inline constexpr int kFwSensorAlarm = 906;
inline constexpr int kAlarmBitCard = 0;
inline constexpr int kAlarmBitLimit = 1;     // + i
inline constexpr int kAlarmBitTolerance = 5; // + i
inline constexpr int kToleranceLimitMs = 5000;
// System-map doubles of the channel's measured values and deviations (+ 2000 x channel + i).
inline constexpr int kdMeasured = 71768;
inline constexpr int kdDeviation = 71772;
inline constexpr int kdPerChannel = 2000;
} // namespace IPO_Sensor

class IPO_CSensorTrack : public IPO_CModuleBase {
public:
    explicit IPO_CSensorTrack(IPO_TContext* pCtx);
    void IPO_vCycle();
    void IPO_vReset();
    void IPO_vFindCard();
    void IPO_vInitCard();
    // One conversion of the next channel in volts; false when the card did not answer in time.
    bool IPO_bReadChannel(double& rdVolts);
    void IPO_vReadSensors();

    int IPO_nPortBase() const { return m_nPortBase; }
    int IPO_nChannels() const { return m_nChannels; }
    int IPO_nState(int nUnit) const { return m_naState[nUnit]; }
    double IPO_dMeasured(int nUnit) const { return m_daMeasured[nUnit]; }
    double IPO_dTarget(int nUnit) const { return m_daTarget[nUnit]; }

private:
    double dP(int n) const { return m_pCtx->dKind2(n); }
    double dConvert(int i, double v) const;
    double dSmooth(int i, double v);
    void vUnitStep(int i);
    void vTrackStep(int i);
    bool bInPos(int nAxis);
    void vCardFault();
    bool bWait(std::uint16_t usPort, std::uint8_t ucBusyBit);

    IPO_CModuleBase m_tWork; // the in-position waits run on it
    int m_nEnabled;
    int m_nCardKind;
    int m_nPortBase;
    int m_nChannels; // 1 + the highest unit in use, 0 when none
    int m_naAxis[IPO_Sensor::kUnits];
    int m_naState[IPO_Sensor::kUnits];
    int m_naPrevStart[IPO_Sensor::kUnits];
    int m_naByTable[IPO_Sensor::kUnits];
    double m_daMeasured[IPO_Sensor::kUnits];
    double m_daTarget[IPO_Sensor::kUnits];
    int m_naCount[IPO_Sensor::kUnits];
    double m_daSum[IPO_Sensor::kUnits];
    double m_daLastRaw[IPO_Sensor::kUnits];
    double m_daaHistory[IPO_Sensor::kUnits][IPO_Sensor::kHistory];
    int m_naHistoryAt[IPO_Sensor::kUnits];
    int m_naSpikeValid[IPO_Sensor::kUnits];
    int m_naSpikeRejects[IPO_Sensor::kUnits];
    double m_daLastAccepted[IPO_Sensor::kUnits];
    int m_naTolTimer[IPO_Sensor::kUnits];
    int m_naStateTimer[IPO_Sensor::kUnits];
    bool m_bSearched; // the card was searched for at least once
};
