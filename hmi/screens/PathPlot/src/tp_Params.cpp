/*
 * Reads and writes single doubles of the system map atomically and turns them into integers, flags
 * and colours. nSysInt and bSysIs both read through dSys.
 */
#include "tp_Params.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "MapLayout.h"
#include "la_Compare.h"

namespace tp {

COLORREF ulColourOfCode(double code) {
    static constexpr COLORREF kByCode[] = {kGreen, kBlue, kRed, kMagenta, kCyan};
    if (!std::isfinite(code)) return kWhite;
    const double t = std::trunc(code);
    // Truncation comes first, so 1.9 is still blue and -0.5 becomes green, while 5 and above fall
    // past the table.
    if (t < 0.0 || t >= static_cast<double>(sizeof kByCode / sizeof kByCode[0])) return kWhite;
    return kByCode[static_cast<int>(t)];
}

double dSys(const MAP_TData& map, int index) {
    // The const_cast is there because atomic_ref takes a non-const double here; the map is just
    // read.
    return std::atomic_ref<double>(const_cast<double&>(MAP_Layout::rdSys(map, index)))
        .load(std::memory_order_acquire);
}

void vSetSys(MAP_TData& map, int index, double value) {
    std::atomic_ref<double>(MAP_Layout::rdSys(map, index)).store(value, std::memory_order_release);
}

int nSysInt(const MAP_TData& map, int index) {
    const double v = dSys(map, index);
    // Checked before the cast, since converting an out-of-range double to int is undefined.
    if (!std::isfinite(v) || v >= static_cast<double>(std::numeric_limits<int>::max()) ||
        v <= static_cast<double>(std::numeric_limits<int>::min()))
        return 0;
    return static_cast<int>(std::trunc(v));
}

bool bSysIs(const MAP_TData& map, int index, double value) {
    return la_bIsEQ(dSys(map, index), value) != 0;
}

} // namespace tp
