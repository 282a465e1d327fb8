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

namespace {

// The comparisons are inline in the header; taking the address of each here makes the compiler emit
// its definition into the library, so that the library goes on exporting every one of them for what
// links them by name.
using TCompare2 = int (*)(double, double);
using TCompare3 = int (*)(double, double, double);

[[gnu::used]] const TCompare2 kaExported2[] = {&la_nComp, &la_bIsEQ, &la_bIsLT,
                                               &la_bIsLE, &la_bIsGT, &la_bIsGE};
[[gnu::used]] const TCompare3 kaExported3[] = {&la_nComp, &la_bIsEQ, &la_bIsLT,
                                               &la_bIsLE, &la_bIsGT, &la_bIsGE};

} // namespace
