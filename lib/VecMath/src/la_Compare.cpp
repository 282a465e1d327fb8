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
