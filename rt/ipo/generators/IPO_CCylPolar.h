// The two generators of planes the machine does not have as two linear axes.
//
// Cylindrical interpolation (kind 6) works on the developed surface of a cylinder: the rotary axis's
// programmed moves are lengths along the circumference, interpolated like a linear axis (straight or
// circular) and turned into degrees with the cylinder radius. Polar interpolation (kind 7) works in a
// Cartesian plane of a linear and a rotary axis: the path is interpolated in Cartesian coordinates and each
// point becomes a radius for the linear axis and an angle for the rotary axis.
#pragma once

#include "IPO_CCircular.h"

namespace IPO_CylPolar {
// Record bytes of both kinds.
inline constexpr std::size_t kbMode = 888; // 2 straight, otherwise circular
inline constexpr std::uint8_t kStraight = 2;
inline constexpr std::size_t kbMoves = 896;  // + 8 x program axis
inline constexpr std::size_t kbCentre = 992; // + 8 x program axis: centre relative to the start
inline constexpr std::size_t kbDirection = 1072;
inline constexpr std::size_t kbPolarExactStop = 1073;
inline constexpr std::size_t kbCylExactStop = 1074;
inline constexpr std::size_t kbPolarSpindleWait = 1074;
inline constexpr std::size_t kbCylSpindleWait = 1075;
inline constexpr std::size_t kbPolarFirst = 1075;
inline constexpr std::size_t kbCylRadius = 1080; // double
inline constexpr std::size_t kbCylRotary = 1088; // program axis of the rotary axis
inline constexpr double kMinCylRadius = 0.1;     // below it the cylinder radius is taken as 100
inline constexpr double kDefaultCylRadius = 100.0;
inline constexpr double kChordTol = 0.001;
inline constexpr double kFullCircleTol = 1e-9;
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2PolarLinear = 16891 - 12268; // program axis from 1
inline constexpr int kK2PolarRotary = 16892 - 12268;
inline constexpr int kK2PolarRotarySpeed = 16895 - 12268; // degrees per minute
inline constexpr int kdWorkOrigin = 70319;                // + 2000 x channel + axis
// Alarm bits of NC-to-PLC word 840.
inline constexpr int kFwAlarm = 840;
inline constexpr int kTurnBit = 27;  // more than pi / 4 in one period
inline constexpr int kSpeedBit = 28; // rotary speed above S[16895]
} // namespace IPO_CylPolar

class IPO_CCylindrical : public IPO_CGenerator {
public:
    explicit IPO_CCylindrical(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    void IPO_vUpdateLine();
    void IPO_vUpdateStep();
    bool IPO_bInterpolate(); // true while the block goes on

    double IPO_dCylRadius() const { return m_dCylRadius; }
    int IPO_nRotaryAxis() const { return m_nRotPhys; }

private:
    enum { kExactStop = 0, kSpindleWait = 1 };
    double dToDegrees() const;
    bool bStraight();
    bool bCircle();

    double m_daDir[32];
    int m_nMode;
    double m_daMove[32]; // developed moves still to go per physical axis
    double m_dCylRadius;
    int m_nRotProg, m_nRotPhys;
    int m_naPlaneProg[2], m_naPlanePhys[2];
    IPO_TArcStep m_tArc;
};

class IPO_CPolar : public IPO_CGenerator {
public:
    explicit IPO_CPolar(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    void IPO_vSetLine();
    void IPO_vSetCircle();
    void IPO_vSetOtherAxes();
    void IPO_vUpdateLine();
    void IPO_vUpdateStep();
    bool IPO_bInterpolate();
    bool IPO_bLineStep();
    bool IPO_bCircleStep();
    bool IPO_bOtherAxesStep();
    bool IPO_bCheckRotary(double dAngle);
    void IPO_vStartPolar();

    double IPO_dSign() const { return m_dSign; }
    int IPO_nLinearAxis() const { return m_nLinPhys; }
    int IPO_nRotaryAxis() const { return m_nRotPhys; }

private:
    enum { kExactStop = 0, kSpindleWait = 1, kStartWait = 2 };
    // The increments of the two polar axes from the move of the Cartesian point P to Q; false when the
    // interlock or the rotary check refused them.
    bool bToPolar(double qx, double qy);

    int m_nMode;
    int m_nLinPhys, m_nRotPhys, m_nLinProg, m_nRotProg;
    double m_dSign;
    double m_dAlpha;
    double m_daT[2];
    double m_dR, m_dPhi;
    double m_daTravelled[2];
    double m_daP[2];
    double m_daDir[32];
    double m_daCentre[2];
    IPO_TArcStep m_tArc;
};
