// The punch-press generator (kind 12): every stroke, nibbling step and repositioning move of the punch
// press. It moves the axes of program slots 0, 1 and 5 at rapid speeds chosen by the length of the move,
// lets them settle and runs the punch handshake with the PLC: F202 bit 0 asks for a stroke (bit 1 for
// continuous punching), G201 bit 24 reports the stroke started, bit 25 finished, bit 26 a nibbling
// stroke done; bit 8 skips the punch, bit 9 says the punch is not ready.
#pragma once

#include "IPO_CGenerator.h"

namespace IPO_Punch {
// Record bytes.
inline constexpr std::size_t kbType = 889;      // 0 punch one stroke, 1 nibbling, 4 position only
inline constexpr std::size_t kbPunchMode = 890; // nibbling: 1 first block, 0 following, 2 last
inline constexpr std::size_t kbMoves = 896;     // + 8 x slot
inline constexpr std::size_t kbSlotMoves = 976; // + slot: non-zero when the slot moves
enum EType : int { kStroke = 0, kNibble = 1, kMoveOnly = 4 };
enum EMode : int { kFollowing = 0, kFirst = 1, kLast = 2 };
inline constexpr int kSlots[3] = {0, 1, 5};
inline constexpr int kClasses = 8;
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2Present = 19573 - 12268;
inline constexpr int kK2TableMode = 19576 - 12268;
inline constexpr int kK2ClassLimit = 19589 - 12268; // + n, n 0-6
inline constexpr int kK2Speed1 = 19596 - 12268;     // + class
inline constexpr int kK2Filter1 = 19604 - 12268;
inline constexpr int kK2Speed2 = 19612 - 12268;
inline constexpr int kK2Filter2 = 19620 - 12268;
inline constexpr int kK2EarlyPunch = 19642 - 12268; // + 8 x axis + class
inline constexpr int kK2RequestHold = 19659 - 12268;
inline constexpr int kK2SkippedDwell = 19660 - 12268;
inline constexpr int kK2NibbleSettle = 19661 - 12268;
inline constexpr int kK2StrokeDwell = 19662 - 12268;
inline constexpr int kK2EndHold = 19663 - 12268;
inline constexpr int kK2EndDwell = 19664 - 12268;
inline constexpr int kK2MaxPitch = 19676 - 12268;
// Signals.
inline constexpr int kGw = 201;
inline constexpr int kSkipBit = 8, kNotReadyBit = 9, kStartedBit = 24, kFinishedBit = 25, kStrokeDoneBit = 26;
inline constexpr int kFw = 202;
inline constexpr int kRequestBit = 0, kContinuousBit = 1;
inline constexpr int kFwPitch = 906;
inline constexpr int kPitchBit = 13;
} // namespace IPO_Punch

class IPO_CPunch : public IPO_CGenerator {
public:
    explicit IPO_CPunch(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vSetAxes();
    // The parameters the start-up reloads: the punch press's presence and the axes.
    void IPO_vLoadParam();
    bool IPO_bBeginBlock();
    bool IPO_bMoveAxes(); // true while any axis still moved a full step
    bool IPO_bPunchStroke();
    bool IPO_bNibble();
    bool IPO_bMoveOnly();

    int IPO_nClass(int n) const { return m_naClass[n]; }
    int IPO_nFilterTime(int n) const { return m_naFilter[n]; }
    double IPO_dSpeed(int n) const { return m_daSpeed[n]; }
    int IPO_nAxis(int n) const { return m_naAxis[n]; }

private:
    void vSetSpeed();
    bool bTimer(int nParam);
    bool bG(int nBit) const;
    void vF(int nBit, int nValue);

    int m_naSlot[3];
    int m_naAxis[3];
    double m_daDir[3];
    int m_naClass[3];
    int m_naFilter[3];
    double m_daSpeed[3];
    double m_daStep[3];
    int m_nEnabled;
    int m_nState0;
    int m_nState1;
    int m_nPunchMode;
    int m_nPrevStrokeDone;
    int m_naSettle[3];
    int m_nTimer;
    int m_nState4;
    int m_nType;
};
