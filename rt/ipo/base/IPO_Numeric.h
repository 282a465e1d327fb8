// Small numeric routines shared by the interpolator's modules and generators.
#pragma once

namespace IPO_Num {
inline constexpr double kZeroInc = 1e-9;   // an increment or distance below this is no motion
inline constexpr double kTinyValue = 1e-6; // values written to the maps between -1e-6 and 1e-6 become 0
inline constexpr double kMinModulus = 0.1; // a modulus at or below this leaves the value unchanged
inline constexpr double kNoSpeedLimit = 1e6;
} // namespace IPO_Num

// A map double that stands for an integer: + 1e-6 (a count stored as 2.9999999 is 3), truncated toward
// zero. NaN and values outside the int range give 0, so a damaged parameter never becomes an index.
int IPO_nRound(double value);
// The nearest integer, halves away from zero (a measured or scaled value); NaN and values outside the int
// range give 0.
int IPO_nNearest(double value);

// Moves remaining towards 0 by at most |step|: |remaining| < 1e-9 -> increment 0, result 0; |remaining| >=
// |step| -> increment |step| with the sign of remaining, remaining reduced, result 1 (more to go); else the
// last piece: increment = remaining, remaining := 0, result 0.
int IPO_nMoveByStep(double& rdRemain, double dStep, double& rdInc);

double IPO_dMin(double a, double b);
// Values between -1e-6 and 1e-6 become 0.
double IPO_dTiny(double v);
// a - b trunc(a / b), plus b when negative, for b above 0.1; a unchanged otherwise.
double IPO_dModulo(double a, double b);
// Angle between two plane vectors, acos of the normalised dot product clamped to [-1, 1]. Half-turn form
// (bFullTurn false): negative when the sign of the cross product disagrees with nDir (+1 counter-clockwise,
// -1 clockwise). Full-turn form: 2 pi minus the angle in that case, and 2 pi when the vectors agree within
// 1e-9. A zero vector gives 0.
double IPO_dAngle(double x1, double y1, double x2, double y2, int nDir, bool bFullTurn);
// Rotates (x, y) by angle x factor: x' = x cos + y sin, y' = y cos - x sin.
void IPO_vRotate(double& x, double& y, double dAngle, double dFactor);
