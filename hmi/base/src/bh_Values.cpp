/*
 * Converts parameter values between their stored and shown forms, formats and parses them as text,
 * and writes map files. bh_tConversions decides from the parameter's record and the current modes
 * which factors apply; bh_dToShown and bh_dToStored then apply that same decision in opposite
 * directions. Use one bh_TConvert for both ways, or a mode change in between would alter the
 * value.
 */
#include "bh_Values.h"

#include "OD_Internal.h"

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace L = MAP_Layout;

namespace {
constexpr int kdInchMode = 4768;     // PA 0 of path 0: 1 inch
constexpr int kdDiameterMode = 5097; // PA 329 of path 0: 1 diameter programming
constexpr int kdUnitSystem = 54289;  // PS 21 of axis 0 (+ 500 per axis): 1 or 3 a linear axis
constexpr double kInchPerMm = 0.03937007874015748;

double dSys(const MAP_TData& map, int index) {
    return MAP_Atomic::dLoad(L::rdSys(map, index));
}
double dAxisUnit(const MAP_TData& map, int axis) {
    // An axis out of range reads as 0, which the callers treat as not linear.
    return axis >= 0 && axis < L::kAxes ? dSys(map, kdUnitSystem + bh_kAxisStride * axis) : 0.0;
}
} // namespace

void bh_vRefuse(MAP_TData* map, bh_ERefusal why) {
    if (map == nullptr) return;
    // Sets one bit atomically, so refusals already recorded by others are kept.
    MAP_Atomic::ulOrBits(L::rulSysWord(*map, bh_kwInputRefused), MAP_Atomic::ulBit(why));
}

bool bh_bInchMode(const MAP_TData& map) {
    return L::nTrunc(dSys(map, kdInchMode)) == 1;
}

const char* bh_pszUnit(const MAP_TData& map, const bh_TpmrData& r) {
    return r.nInch == 1 && dSys(map, kdInchMode) == 1.0 ? r.szInchUnit : r.szUnit;
}

bh_TConvert bh_tConversions(const MAP_TData& map, const MAP_CMapMnger* mm, const bh_TpmrData& r, int group,
                            int index) {
    bh_TConvert c;
    c.bScale = r.nScaled != 0 && r.dScale != 0.0;
    if (r.nInch == 1 && bh_bInchMode(map)) {
        if (r.nRepeat == bh_kAxisRows || r.nRepeat == bh_kTwoAxisRows) {
            // With two rows per axis, rows 6 and 7 both belong to axis 3.
            const int axis = r.nRepeat == bh_kAxisRows ? index : index / 2;
            const double u = dAxisUnit(map, axis);
            c.bInch = bh_dAxisType(&map, axis) == 1.0 && (u == 1.0 || u == 3.0);
        } else if (r.nKind != bh_kPS) {
            c.bInch = true;
        } else {
            c.bInch = bh_dAxisType(&map, group) == 1.0 && dAxisUnit(map, group) != 0.0;
        }
    }
    if (r.nDiameter == 1 && dSys(map, kdDiameterMode) == 1.0) {
        // Stays -1 without a map manager, so no axis row matches; single rows don't need the axis.
        int dia = -1;
        if (mm != nullptr) mm->MAP_bFindAxis(0, 0, dia);
        if (r.nRepeat == bh_kOneRow || r.nRepeat == bh_kCountRows)
            c.bDiameter = true;
        else if (r.nRepeat == bh_kAxisRows)
            c.bDiameter = index == dia;
        else if (r.nRepeat == bh_kTwoAxisRows)
            c.bDiameter = index / 2 == dia;
    }
    return c;
}

// A stored 25.4 with inch and diameter active is shown as 2.0.
double bh_dToShown(const bh_TpmrData& r, const bh_TConvert& c, double v) {
    if (c.bScale) v *= r.dScale;
    if (c.bInch) v *= kInchPerMm;
    if (c.bDiameter) v *= 2.0;
    return v;
}

double bh_dToStored(const bh_TpmrData& r, const bh_TConvert& c, double v) {
    // bScale is set only for a nonzero dScale, so this can't divide by zero.
    if (c.bScale) v *= 1.0 / r.dScale;
    if (c.bInch) v *= bh_kMmPerInch;
    if (c.bDiameter) v *= 0.5;
    return v;
}

std::string bh_sFormatDouble(const char* format, double v) {
    // The format must pass this check before snprintf gets it, since a conversion of another type
    // would be undefined behaviour.
    if (format == nullptr || *format == '\0' || !OD::bFormatMatches(format, "f")) return std::string();
    char buf[128];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string bh_sFormatInt(const char* format, int v) {
    if (format == nullptr || *format == '\0' || !OD::bFormatMatches(format, "d")) return std::string();
    char buf[128];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Accepts one finite number with blanks around it: "12 " passes, "12a" and an empty text don't. v
// is written only on success.
bool bh_bParseNumber(const std::string& text, double& v) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(p, &end);
    if (end == p) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(d)) return false;
    v = d;
    return true;
}

unsigned char bh_ucWriteMapFile(MAP_CMapMnger* mm, int fileKind, int block, int number, int count) {
    if (mm == nullptr) return 0;
#if defined(QV_TABLEKEEPER_PLAIN)
    unsigned char ok = 1;
    // A failed write doesn't stop the loop; the remaining files are still written and the result
    // is 0.
    for (int i = 0; i < count; ++i)
        if (mm->MAP_bWriteOneMapFile(fileKind, block, number + i) == 0) ok = 0;
    return ok;
#else
    return mm->MAP_bWriteOneMapFile(fileKind, block, number, count);
#endif
}
