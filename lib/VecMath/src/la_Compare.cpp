#include "la_Compare.h"

#include <cmath>

// The tolerance has external linkage on purpose: a process that compiles this module in and also loads
// the shared library still ends up with one tolerance, because the dynamic linker binds every
// reference to the first definition.
double la_dEPS = 0.000001;

void la_vSetEPS(double dEps) {
    if (!std::isfinite(dEps) || !(dEps > 0.0)) return;
    la_dEPS = dEps;
}

double la_dGetEPS() {
    return la_dEPS;
}

int la_nComp(double a, double b, double dTol) {
    if (std::fabs(a - b) < dTol) return 0;
    return a > b ? 1 : -1;
}

int la_nComp(double a, double b) {
    return la_nComp(a, b, la_dEPS);
}

// The relations are written as "apart by at least the tolerance" plus the plain order, so that a NaN
// (which is never apart) reads as equal-or-unordered the same way in every form.
int la_bIsEQ(double a, double b, double dTol) {
    return std::fabs(a - b) < dTol ? 1 : 0;
}
int la_bIsLT(double a, double b, double dTol) {
    return (std::fabs(a - b) >= dTol && !(a > b)) ? 1 : 0;
}
int la_bIsLE(double a, double b, double dTol) {
    return (std::fabs(a - b) >= dTol && a > b) ? 0 : 1;
}
int la_bIsGT(double a, double b, double dTol) {
    return (std::fabs(a - b) >= dTol && a > b) ? 1 : 0;
}
int la_bIsGE(double a, double b, double dTol) {
    return (std::fabs(a - b) >= dTol && !(a > b)) ? 0 : 1;
}

int la_bIsEQ(double a, double b) {
    return la_bIsEQ(a, b, la_dEPS);
}
int la_bIsLT(double a, double b) {
    return la_bIsLT(a, b, la_dEPS);
}
int la_bIsLE(double a, double b) {
    return la_bIsLE(a, b, la_dEPS);
}
int la_bIsGT(double a, double b) {
    return la_bIsGT(a, b, la_dEPS);
}
int la_bIsGE(double a, double b) {
    return la_bIsGE(a, b, la_dEPS);
}
