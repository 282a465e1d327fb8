// The circular generator (arcs in one of the three planes, with a helical third axis) and the circle
// stepping it shares with the cylindrical and polar generators.
//
// An arc advances by a constant angle per period: the chord of the feed per period, 2 asin(s / 2R), capped
// by the chord tolerance's angle 2 acos((R - e) / R), so that the chord never strays further than e from
// the circle. The current point is rotated by that angle each period; the last period outputs exactly the
// remaining distances, so the arc closes on its programmed end point whatever the rounding of the
// rotations.
#pragma once

#include "IPO_CGenerator.h"

namespace IPO_Arc {
// Record bytes of an arc (kind 3).
inline constexpr std::size_t kbCentre = 984; // + 8 x slot: centre relative to the start point
inline constexpr std::size_t kbDirection = 1064;
inline constexpr std::size_t kbPlane = 1065;
inline constexpr std::size_t kbExactStop = 1066;
inline constexpr std::size_t kbSpindleWait = 1067;
inline constexpr std::uint8_t kClockwise = 1;
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2FilterTime = 16693 - 12268;   // ms; above 0 the plane axes take filter mode 3
inline constexpr int kK2FilterType = 12866 - 12268;   // shape of that filter
inline constexpr int kK2ChordTol = 16696 - 12268;     // largest distance of a chord from the circle
inline constexpr int kK2ClampOn = 16698 - 12268;      // arc feed clamp switch
inline constexpr int kK2ClampRadius = 16701 - 12268;  // reference radius of the clamp
inline constexpr int kK2ClampFeed = 16702 - 12268;    // feed at the reference radius
inline constexpr int kK2ClampFeedMin = 16703 - 12268; // the clamp never lowers the feed below this
inline constexpr double kDefaultChordTol = 0.001;     // a tolerance below 1e-6 would never advance
inline constexpr double kFullCircleTol = 1e-6;        // start and end this close: a full circle
inline constexpr double kMinRadius = 1e-6;            // no circle to step on at or below this
} // namespace IPO_Arc

// The swept angle from the start to the end vector in the direction (+1 clockwise, -1 counter-clockwise);
// 2 pi when the two points agree within dFullTol in both coordinates.
double IPO_dArcSweep(double sx, double sy, double ex, double ey, double dDir, double dFullTol);
// 2 acos((R - e) / R), the argument clamped to [-1, 1]: no cap (2 pi) on a radius below e / 2, 0 on a
// radius at or below 1e-6.
double IPO_dChordCap(double dRadius, double dTol);

// One circle stepped by angle: the state the three arc-drawing generators keep.
struct IPO_TArcStep {
    double dDir = 0.0; // +1 clockwise, -1 counter-clockwise
    double dRadius = 0.0;
    double dStep = 0.0; // angle of this period
    double dCap = 0.0;
    double dRemain = 0.0; // angle still to sweep
    double dTotal = 0.0;
    double daCur[2] = {};
    double daEnd[2] = {};

    void vSetup(double sx, double sy, double ex, double ey, double dDir, double dFullTol, double dTol);
    // The angle step of a feed per period.
    void vUpdateStep(double dFeedPerPeriod);
    // One period: false on the last one (then the caller outputs the remaining distances). dX, dY: the
    // moves of the point. Taken back by vGiveBack.
    bool bAdvance(double& dX, double& dY);
    void vGiveBack(const double* pdPoint, double dAngle);
};

class IPO_CCircular : public IPO_CGenerator {
public:
    explicit IPO_CCircular(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    void IPO_vUpdateStep();
    bool IPO_bInterpolate(); // true while the arc goes on
    void IPO_vSetPlaneFilter();

    double IPO_dRadius() const { return m_tArc.dRadius; }
    double IPO_dTotalAngle() const { return m_tArc.dTotal; }
    double IPO_dAngleStep() const { return m_tArc.dStep; }
    double IPO_dAngleCap() const { return m_tArc.dCap; }
    int IPO_nClampActive() const { return m_nClampActive; }
    int IPO_nAxis(int n) const { return m_naPhys[n]; }

private:
    enum { kExactStop = 0, kSpindleWait = 1, kTransKind = 2 };
    double dHelicalInc(double dStep) const;

    int m_naProg[3];
    int m_naPhys[3]; // -1 when the program axis has no physical axis
    int m_nHelical;
    IPO_TArcStep m_tArc;
    double m_daStart[2];
    double m_dHelical;
    int m_nElapsed;
    int m_nClampActive;
    double m_dClampedStep;
};
