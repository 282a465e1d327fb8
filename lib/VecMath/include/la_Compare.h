// Tolerance comparisons shared by every numeric part of the control.
//
// One module-wide tolerance (EPS, 1e-6 at load) decides when two doubles count as equal. It is a
// single unguarded value per process: changing it changes every comparison that does not pass its own
// tolerance, in every thread. Code that needs another tolerance uses the three-argument forms.
//
// Two values are equal when abs(a - b) is below the tolerance; a difference of exactly the tolerance
// counts as different. Comparisons return int 1 or 0.
//
// The comparisons are defined here, inline, because the interpreter and the path generator call them
// several times a block: a call into the shared library would go through the dynamic linker's table
// every time.
#pragma once

#include <cmath>

// The tolerance itself. Only la_vSetEPS writes it; the inline forms below read it on every call, so a
// new tolerance reaches them exactly as it reaches the library's own.
extern double la_dEPS;

// Sets EPS. Only a finite positive tolerance makes sense: with 0 or less nothing is ever equal (not
// even a value to itself, which would then count as "less"), with infinity or NaN every comparison
// is meaningless. Such a value is ignored and the previous tolerance stays.
void la_vSetEPS(double dEps);
double la_dGetEPS();

// 0 when a and b are equal within the tolerance, otherwise 1 when a is greater than b, -1 when not.
inline int la_nComp(double a, double b, double dTol) {
    if (std::fabs(a - b) < dTol) return 0;
    return a > b ? 1 : -1;
}
inline int la_nComp(double a, double b) {
    return la_nComp(a, b, la_dEPS);
}

// The relations are written as "apart by at least the tolerance" plus the plain order, so that a NaN
// (which is never apart) reads as equal-or-unordered the same way in every form.
inline int la_bIsEQ(double a, double b, double dTol) {
    return std::fabs(a - b) < dTol ? 1 : 0;
}
inline int la_bIsLT(double a, double b, double dTol) {
    return (std::fabs(a - b) >= dTol && !(a > b)) ? 1 : 0;
}
inline int la_bIsLE(double a, double b, double dTol) {
    return (std::fabs(a - b) >= dTol && a > b) ? 0 : 1;
}
inline int la_bIsGT(double a, double b, double dTol) {
    return (std::fabs(a - b) >= dTol && a > b) ? 1 : 0;
}
inline int la_bIsGE(double a, double b, double dTol) {
    return (std::fabs(a - b) >= dTol && !(a > b)) ? 0 : 1;
}

inline int la_bIsEQ(double a, double b) {
    return la_bIsEQ(a, b, la_dEPS);
}
inline int la_bIsLT(double a, double b) {
    return la_bIsLT(a, b, la_dEPS);
}
inline int la_bIsLE(double a, double b) {
    return la_bIsLE(a, b, la_dEPS);
}
inline int la_bIsGT(double a, double b) {
    return la_bIsGT(a, b, la_dEPS);
}
inline int la_bIsGE(double a, double b) {
    return la_bIsGE(a, b, la_dEPS);
}
