// Tolerance comparisons shared by every numeric part of the control.
//
// One module-wide tolerance (EPS, 1e-6 at load) decides when two doubles count as equal. It is a
// single unguarded value per process: changing it changes every comparison that does not pass its own
// tolerance, in every thread. Code that needs another tolerance uses the three-argument forms.
//
// Two values are equal when abs(a - b) is below the tolerance; a difference of exactly the tolerance
// counts as different. Comparisons return int 1 or 0.
#pragma once

// Sets EPS. Only a finite positive tolerance makes sense: with 0 or less nothing is ever equal (not
// even a value to itself, which would then count as "less"), with infinity or NaN every comparison
// is meaningless. Such a value is ignored and the previous tolerance stays.
void la_vSetEPS(double dEps);
double la_dGetEPS();

// 0 when a and b are equal within the tolerance, otherwise 1 when a is greater than b, -1 when not.
int la_nComp(double a, double b);
int la_nComp(double a, double b, double dTol);

int la_bIsEQ(double a, double b);
int la_bIsEQ(double a, double b, double dTol);
int la_bIsLT(double a, double b);
int la_bIsLT(double a, double b, double dTol);
int la_bIsLE(double a, double b);
int la_bIsLE(double a, double b, double dTol);
int la_bIsGT(double a, double b);
int la_bIsGT(double a, double b, double dTol);
int la_bIsGE(double a, double b);
int la_bIsGE(double a, double b, double dTol);
