// Rigid tapping: the spindle runs as a position-controlled axis locked to the tapping axis (program axis
// 2). `IPO_CTapApproach` runs the approach records (kind 11): a positioning move that first waits for the
// rigid-tapping ready flag and, on request, turns the spindle back to the angle it had at the first pass,
// so that repeated passes meet the same thread. `IPO_CRigidTap` runs the strokes (kind 5): the tapping axis
// moves at the tapping feed while the spindle follows with 360 degrees a lead, both through one common
// acceleration filter and paired in IP_BUF; the block ends only once the synchronisation error has
// settled.
//
// The strokes as the interpreter writes them: +992 is 0 on the stroke into the hole (the cutting stroke),
// 1 on the way out; +1008 is +1 for the right-hand form (G84.2) and -1 for the left-hand form (G84.3). The
// spindle turns forward (positive degrees, the direction of M03) on the cutting stroke of G84.2 and on the
// return stroke of G84.3, in reverse on the other two.
#pragma once

#include "IPO_CGenerator.h"

namespace IPO_Tap {
// Record bytes.
inline constexpr std::size_t kbTapMove = 904;   // kind 5: move of program axis 2
inline constexpr std::size_t kbKeepAngle = 888; // kind 11: 0 turns the spindle back to its stored angle
inline constexpr int kTapSlot = 2;
inline constexpr std::uint8_t kPhaseIn = 0;  // +992 of the cutting stroke
inline constexpr std::int8_t kRightHand = 1; // +1008 of G84.2
// Kind-2 parameters (+ 10000 x channel); "+ gear" ones take the spindle's gear 0-3.
inline constexpr int kK2FilterType = 16828 - 12268;
inline constexpr int kK2FilterReturn = 16829 - 12268; // + gear, ms
inline constexpr int kK2FilterCut = 16833 - 12268;    // + gear, ms
inline constexpr int kK2MaxSpeed = 16837 - 12268;     // + gear, turns a minute
inline constexpr int kK2CutPercent = 16845 - 12268;
inline constexpr int kK2Settled = 16846 - 12268;
inline constexpr int kK2ErrorLimit = 16847 - 12268;
inline constexpr int kK2SpindleInt = 16849 - 12268; // + gear
inline constexpr int kK2TapServo1 = 16857 - 12268;
inline constexpr int kK2SpServo1 = 16858 - 12268; // + gear
inline constexpr int kK2TapServo2 = 16863 - 12268;
inline constexpr int kK2SpServo2 = 16864 - 12268;  // + gear
inline constexpr int kK2TapServo3 = 16868 - 12268; // + gear
// Status entry of the synchronisation error (S[70711 + 2000 x channel]).
inline constexpr int kStatusSyncError = 70711 - 70280;
// NC-to-PLC word 840: the error above its limit, the settling timed out.
inline constexpr int kFwAlarm = 840;
inline constexpr int kSyncErrorBit = 25;
inline constexpr int kSettleTimeoutBit = 24;
inline constexpr int kSettleLimitMs = 5000;
// The error is judged from a quarter lead of travel on; with no spindle turn it reads this.
inline constexpr double kJudgeFromLeads = 0.25;
inline constexpr double kNoTurnError = 10.0;
inline constexpr double kDegrees = 360.0;
// IP_BUF pairing of the tapping axis to the spindle: synchronisation type and its released form.
inline constexpr int kSyncTapping = 2;
inline constexpr int kSyncNone = 0;
enum EPhase : int { kIdle = 0, kWaitStart = 1, kTapping = 2, kSettling = 3 };
} // namespace IPO_Tap

class IPO_CRigidTap : public IPO_CGenerator {
public:
    explicit IPO_CRigidTap(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    void IPO_vUpdateFeed();
    bool IPO_bMove(); // true while the stroke goes on
    void IPO_vSetFilter(bool bOn);
    void IPO_vTakeStart();
    void IPO_vSetPairing(bool bOn);
    void IPO_vSetSpindleCommand();
    void IPO_vSetServoParams();
    bool IPO_bCheckSync(bool bEnd); // true when settled (or too early to judge)

    int IPO_nPhase() const { return m_nPhase; }
    int IPO_nSpindleDir() const { return m_nSpindleDir; }
    bool IPO_bCutting() const { return m_nTapIn != 0; }
    double IPO_dSyncError() const { return m_dError; }

private:
    int nGear() const;
    void vStatusError(double d);

    int m_nPhase;
    int m_nTapAxis;
    int m_nSpindleAxis;
    int m_nSpindleDir;
    int m_nTapIn; // 1 on the cutting stroke
    int m_nSettleTimer;
    double m_dSpeedFactor;
    double m_dMoveSign;
    double m_dSpindleStart;
    double m_dTapStart;
    double m_dError;
    bool m_bFilterOn;
};

class IPO_CTapApproach : public IPO_CPositioning {
public:
    explicit IPO_CTapApproach(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    bool IPO_bMove(); // true while the approach goes on

    double IPO_dAngleToGo() const { return m_dAngleToGo; }
    double IPO_dStoredAngle(int nAxis) const { return nAxis >= 0 && nAxis < 32 ? m_daStored[nAxis] : 0.0; }

private:
    int m_nKeepAngle;
    int m_naFirstPass[32];
    double m_daStored[32];
    double m_dAngleToGo;
    double m_dSpindleStep;
    int m_nWaitIn, m_nWaitReady, m_nWaitExact;
    int m_nMoved; // the move is over, the block waits for its exact stop
};
