#include "EXE_TGCodeTables.h"

#include <cmath>

namespace {

constexpr double kModalTol = 0.0001;
constexpr std::uint16_t kNoAction = 65535;

} // namespace

const EXE_TGCodeEntry* EXE_tpTableIntCode(const EXE_TGCodeTables& t, long n) {
    if (!t.tpInt || n < 0 || n >= t.nIntCnt) return nullptr;
    const EXE_TGCodeEntry& e = t.tpInt[n];
    return e.ucGroup == EXE_kNoGroup ? nullptr : &e;
}

const EXE_TDecGCodeEntry* EXE_tpTableDecCode(const EXE_TGCodeTables& t, double value) {
    for (std::int32_t i = 0; t.tpDec && i < t.nDecCnt; ++i)
        if (t.tpDec[i].dValue == value) return &t.tpDec[i];
    return nullptr;
}

std::uint16_t EXE_usTableFindGMMot(const EXE_TGCodeTables& t, double value) {
    if (std::fabs(value + 1.0) < kModalTol) return 0;
    if (!std::isfinite(value)) return kNoAction;
    const double whole = std::trunc(value);
    if (std::fabs(value - whole) < kModalTol) {
        // An integral value beyond the table has no entry to read: it matches nothing.
        if (t.tpInt && whole >= 0.0 && whole < static_cast<double>(t.nIntCnt))
            return t.tpInt[static_cast<std::int32_t>(whole)].usAction;
        return kNoAction;
    }
    for (std::int32_t i = 0; t.tpDec && i < t.nDecCnt; ++i)
        if (std::fabs(t.tpDec[i].dValue - value) < kModalTol) return t.tpDec[i].usAction;
    return kNoAction;
}

double EXE_dTableFindGCode(const EXE_TGCodeTables& t, std::uint16_t action) {
    for (std::int32_t i = 0; t.tpInt && i < t.nIntCnt; ++i)
        if (t.tpInt[i].usAction == action) return static_cast<double>(i);
    for (std::int32_t i = 0; t.tpDec && i < t.nDecCnt; ++i)
        if (t.tpDec[i].usAction == action) return t.tpDec[i].dValue;
    return -1.0;
}
