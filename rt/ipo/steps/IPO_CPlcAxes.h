// Cycle steps 13-15: the axes the PLC moves instead of the program, chosen by their axis group code.
// Indexing axes (group 0) turn to one of N equal index positions the shorter way; positioning axes
// (group 1) move to a position given in PLC units; speed axes (groups 2 and 3) turn at a signed speed.
// Each axis a has its own PLC-to-NC words (start G120.a, cancel G121.a, feed G123.a, override G124.a,
// no in-position wait G125.a, command G(131 + 2a), feed or override G(132 + 2a)) and NC-to-PLC words
// (finished or speed reached F110.a, cancelled F111.a, current index, position or speed F(121 + 2a)).
#pragma once

#include "IPO_CModuleBase.h"

namespace IPO_PlcAxis {
// Axis group codes of the three kinds.
inline constexpr int kGroupIndex = 0, kGroupPos = 1, kGroupSpeed = 2, kGroupSpeedAlways = 3;
// PLC-to-NC words, bit = axis.
inline constexpr int kGwStart = 120, kGwCancel = 121, kGwFeed = 123, kGwOverride = 124, kGwNoInPos = 125;
inline constexpr int kGwCommand = 131; // + 2 x axis: whole word, signed
inline constexpr int kGwValue = 132;   // + 2 x axis: feed (units a minute) or override (percent)
// NC-to-PLC words.
inline constexpr int kFwDone = 110, kFwCancelled = 111;
inline constexpr int kFwValue = 121; // + 2 x axis
// Channel parameter 351 + axis: indexing: index positions; positioning: program units a PLC unit.
inline constexpr int kCpAxisValue = 351;
inline constexpr int kK2RapidRate = 15027 - 12268; // + axis, units a minute
inline constexpr int kApTolPercent = 109, kApTolMin = 110;
inline constexpr double kOverrideMax = 250.0; // percent
inline constexpr double kDegrees = 360.0;
// A positioning axis's position in PLC units is rounded by this toward the nearer whole unit.
inline constexpr double kRoundBias = 1e-6;
// Sub-states of a move.
enum EState : int { kIdle = 0, kServo = 1, kMove = 2, kInPos = 3, kEnd = 4 };
} // namespace IPO_PlcAxis

// The move both indexing and positioning axes make: start, servo-on wait, steps, in-position wait, the
// end by cancel, reset or a newly established reference.
class IPO_CPlcMoveAxes : public IPO_CModuleBase {
public:
    IPO_CPlcMoveAxes(IPO_TContext* pCtx, int nGroup);
    virtual ~IPO_CPlcMoveAxes() = default;
    void IPO_vCycle();
    int IPO_nState(int nAxis) const { return bAxisNo(nAxis) ? m_naState[nAxis] : 0; }
    double IPO_dRemain(int nAxis) const { return bAxisNo(nAxis) ? m_daRemain[nAxis] : 0.0; }

protected:
    static bool bAxisNo(int a) { return a >= 0 && a < IPO_Ctx::kAxes; }
    virtual void vStart(int a) = 0;        // sets the remaining distance and the sub-state
    virtual int nCurrent(int a) const = 0; // F(121 + 2a)
    virtual bool bSkipInPos(int /*a*/) const { return false; }
    virtual bool bKeepStartAfterEnd() const { return false; } // a standing start bit waits to fall
    virtual void vStartUp() {}
    double dStep(int a) const;
    int nCommand(int a) const;
    int m_naState[32];
    int m_naPrevStart[32];
    int m_naPrevRef[32];
    double m_daRemain[32];

private:
    void vEnd(int a, bool bCancelled);
    void vAxis(int a);
    int m_nGroup;
};

class IPO_CPlcIndexAxis : public IPO_CPlcMoveAxes {
public:
    explicit IPO_CPlcIndexAxis(IPO_TContext* pCtx) : IPO_CPlcMoveAxes(pCtx, IPO_PlcAxis::kGroupIndex) {}
    // The index (1..N) of a position in degrees.
    int IPO_nIndexOf(int a, double dPos) const;
    double IPO_dPitch(int a) const { return IPO_PlcAxis::kDegrees / nPositions(a); }

protected:
    void vStart(int a) override;
    int nCurrent(int a) const override;
    bool bSkipInPos(int a) const override;

private:
    int nPositions(int a) const;
};

class IPO_CPlcPosAxis : public IPO_CPlcMoveAxes {
public:
    explicit IPO_CPlcPosAxis(IPO_TContext* pCtx);

protected:
    void vStart(int a) override;
    int nCurrent(int a) const override;
    bool bKeepStartAfterEnd() const override { return true; }
    void vStartUp() override;

private:
    double m_daUnits[32]; // program units a PLC unit (not positive: 1)
};

class IPO_CPlcSpeedAxis : public IPO_CModuleBase {
public:
    explicit IPO_CPlcSpeedAxis(IPO_TContext* pCtx);
    void IPO_vCycle();
    int IPO_nDirection(int a) const { return a >= 0 && a < 32 ? m_naDir[a] : 0; }
    double IPO_dSpeed(int a) const { return a >= 0 && a < 32 ? m_daSpeed[a] : 0.0; }

private:
    void vAxis(int a);
    void vReset(int a);
    int m_naDir[32];
    double m_daSpeed[32];
};
