// Programmable data input (G10): offset and coordinate data from the program into the tables the
// operator's offset screens edit, and into the active values of the current offsets.
//
//   mill:  L2 Pn (1-6) the work coordinate system n; L10 Pn (1-128) the tool length, L12 (or no L) Pn the
//          tool radius; P0 the active work offset (L2), tool length (L10) or radius (L12)
//   lathe: P0 the active offsets; P1-64 the wear tables of offset P; base + 1 .. base + 64 the geometry
//          tables of offset P - base (base 1000, or as the dialect says); R sets and C adds to the nose
//          radius, Q the tip
//
// An entry number outside its table is error 38, a value beyond the axis's reach or any word's range
// error 12, and nothing is written. A tool-path channel keeps what
// G10 writes in its own copy of the tables (PG_vPutTable), so a tool-path screen never changes the
// machine's offsets.
#include "PG_CPathGen.h"

#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "MapAtomic.h"
#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"

#include <cmath>

namespace A = MAP_Atomic;
namespace M = PG_Map;
namespace OL = PG_OffsetLayout;

namespace {

constexpr unsigned char letterNo(char c) {
    return static_cast<unsigned char>(c - 'A');
}
constexpr int kWorkSystems = OL::kWorkCoordSystems; // L2 P1..6
constexpr int kTurnTableEntries = 64;               // lathe tables P 1..64
constexpr int kTipTypes = 10;                       // tip numbers 0..9 (imaginary nose directions)
// L numbers of the milling form.
constexpr int kLWorkCoord = 2;
constexpr int kLToolLength = 10;
constexpr int kLToolRadius = 12;

// A program word that names an entry: truncated toward zero; a value that is no number names none.
int entryWord(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return -1000000;
    return static_cast<int>(std::trunc(v));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Tables (with the tool-path channels' own copy)

double PG_CPathGen::PG_dTable(int index) const {
    const int e = index - MAP_Layout::kdKind0;
    if (m_ucGraphics && e >= 0 && e < kTableCopy && m_ucaTableSet[e]) return m_daTableCopy[e];
    return PG_dSys(index);
}

void PG_CPathGen::PG_vPutTable(int index, double value, bool add) {
    const int e = index - MAP_Layout::kdKind0;
    if (m_ucGraphics) {
        if (e < 0 || e >= kTableCopy) return;
        const double base = PG_dTable(index);
        m_daTableCopy[e] = add ? base + value : value;
        m_ucaTableSet[e] = 1;
        return;
    }
    if (!m_pMap) return;
    double& cell = PG_rSys(index);
    A::vStore(cell, add ? A::dLoad(cell) + value : value);
}

void PG_CPathGen::PG_vSetCoordPara(int tableIndex) {
    const bool inc = PG_usModal(EXE_GM_DISTANCE) == EXE_MC_INCREMENTAL;
    for (int i = 0; i < kAxes; ++i) {
        const unsigned char letter = m_ucaAxisLetter[i];
        const unsigned char type = PG_ucGetTypeGD(letter, 0);
        if (type == 0) continue;
        double v = PG_dGetDataGD(letter, 0);
        PG_vCvtLengthDim(v, type);
        PG_vPutTable(OL::nWorkCoordTable(m_ucParamPath, tableIndex, m_ucaAxisSlot[i]), v, inc);
    }
}

// ---------------------------------------------------------------------------------------------------------
// G10

unsigned char PG_CPathGen::PG_bChangeTOffset(unsigned char arg) {
    if (!arg) return 1;
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    return PG_bIsTurning() ? PG_bDataInputTurning() : PG_bDataInputMilling();
}

// The value words of a G10 block before anything is written: the axis words (X, Y, Z of the turning form,
// X to W of the milling form) within their axis's reach, R (and C of the turning form) within a word's.
bool PG_CPathGen::PG_bDataInputValuesInRange(bool turning) const {
    const int axes = turning ? 3 : kAxes;
    for (int i = 0; i < axes; ++i) {
        const unsigned char letter = turning ? letterNo("XYZ"[i]) : m_ucaAxisLetter[i];
        const unsigned char slot = turning ? static_cast<unsigned char>(i) : m_ucaAxisSlot[i];
        const unsigned char type = PG_ucGetTypeGD(letter, 0);
        if (type == 0) continue;
        double v = PG_dGetDataGD(letter, 0);
        if (turning) PG_vCvtDiaToRad(letter, v);
        PG_vCvtLengthDim(v, type);
        if (!PG_bValueInRange(v, slot)) return false;
    }
    for (char c : {'R', 'C'}) {
        if (c == 'C' && !turning) continue; // an axis word of the milling form, checked above
        const unsigned char type = PG_ucGetTypeGD(letterNo(c), 0);
        if (type == 0) continue;
        double v = PG_dGetDataGD(letterNo(c), 0);
        PG_vCvtLengthDim(v, type);
        if (!PG_bValueInRange(v)) return false;
    }
    return true;
}

unsigned char PG_CPathGen::PG_bDataInputMilling() {
    const int p = PG_ucGetTypeGD(letterNo('P'), 0) ? entryWord(PG_dGetDataGD(letterNo('P'), 0)) : 0;
    const int l = PG_ucGetTypeGD(letterNo('L'), 0) ? entryWord(PG_dGetDataGD(letterNo('L'), 0)) : 0;
    const bool inc = PG_usModal(EXE_GM_DISTANCE) == EXE_MC_INCREMENTAL;
    const unsigned char rType = PG_ucGetTypeGD(letterNo('R'), 0);
    double rv = PG_dGetDataGD(letterNo('R'), 0);
    if (rType) PG_vCvtLengthDim(rv, rType);
    // A value beyond what the axis can reach (or any word can say) is no offset: nothing is written.
    if (!PG_bDataInputValuesInRange(false)) return PG_bError(ERR_ADDRESS_DATA);

    if (p != 0) {
        if (p < 1 || p > M::kToolLengths) return PG_bError(ERR_TOOL_OFFSET);
        if (l == kLWorkCoord) {
            if (p <= kWorkSystems) PG_vSetCoordPara(OL::nWorkCoordTableIndex(p));
            return 1;
        }
        if (!rType) return 1;
        if (l == kLToolLength)
            PG_vPutTable(M::kdToolLength + p + M::kKind0Stride * m_ucParamPath, rv, inc);
        else if (l == kLToolRadius || l == 0)
            PG_vPutTable(M::kdToolRadius + p + M::kKind0Stride * m_ucParamPath, rv, inc);
        return 1;
    }
    if (l == kLWorkCoord) {
        for (int i = 0; i < kAxes; ++i) {
            const unsigned char letter = m_ucaAxisLetter[i];
            const unsigned char type = PG_ucGetTypeGD(letter, 0);
            if (type == 0) continue;
            double v = PG_dGetDataGD(letter, 0);
            PG_vCvtLengthDim(v, type);
            PG_vSetCoordOff(m_ucaAxisSlot[i], v, inc ? 1 : 0);
        }
        return 1;
    }
    if (!rType) return 1;
    if (l == kLToolLength) {
        m_dTLen = inc ? m_dTLen + rv : rv;
    } else if (l == kLToolRadius || l == 0) {
        m_dCompRadius = inc ? m_dCompRadius + rv : rv;
        if (m_pNext) {
            const bool nextInc = PG_usNextModal(EXE_GM_DISTANCE) == EXE_MC_INCREMENTAL;
            m_pNext->dCompRadius = nextInc ? m_pNext->dCompRadius + rv : rv;
        }
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bDataInputTurning() {
    const int p = PG_ucGetTypeGD(letterNo('P'), 0) ? entryWord(PG_dGetDataGD(letterNo('P'), 0)) : 0;
    const int base = PG_tTraits().nG10GeometryBase;
    // Which tables: 0 the active offsets, else entry n of the wear (or geometry) tables.
    int n = 0;
    bool geometry = false;
    if (p >= 1 && p <= kTurnTableEntries) {
        n = p;
    } else if (p > base && p <= base + kTurnTableEntries) {
        n = p - base;
        geometry = true;
    } else if (p != 0) {
        return PG_bError(ERR_TOOL_OFFSET); // below 0, between the two ranges, or beyond
    }
    const bool hasQ = PG_ucGetTypeGD(letterNo('Q'), 0) != 0;
    const int q = hasQ ? entryWord(PG_dGetDataGD(letterNo('Q'), 0)) : 0;
    // The tip table covers the imaginary nose directions 0..9 only.
    if (hasQ && (q < 0 || q >= kTipTypes)) return PG_bError(ERR_TOOL_OFFSET);
    if (!PG_bDataInputValuesInRange(true)) return PG_bError(ERR_ADDRESS_DATA);

    // R sets the nose radius and C adds to it; with both, the one written later acts.
    const unsigned char rType = PG_ucGetTypeGD(letterNo('R'), 0);
    const unsigned char cType = PG_ucGetTypeGD(letterNo('C'), 0);
    const bool useR = rType && (!cType || PG_usGetPosGD(letterNo('R'), 0) > PG_usGetPosGD(letterNo('C'), 0));
    const bool useC = cType && !useR;
    double radius = PG_dGetDataGD(letterNo(useR ? 'R' : 'C'), 0);
    if (useR || useC) PG_vCvtLengthDim(radius, useR ? rType : cType);

    const unsigned char axisLetter[3] = {letterNo('X'), letterNo('Y'), letterNo('Z')};
    for (int s = 0; s < 3; ++s) {
        const unsigned char type = PG_ucGetTypeGD(axisLetter[s], 0);
        if (type == 0) continue;
        double v = PG_dGetDataGD(axisLetter[s], 0);
        PG_vCvtDiaToRad(axisLetter[s], v);
        PG_vCvtLengthDim(v, type);
        char mode = 1;
        PG_vGetIncAbs(axisLetter[s], mode, 0);
        if (n == 0)
            PG_vSetCoordOff(static_cast<unsigned char>(s), v, mode == 2 ? 1 : 0);
        else
            PG_vPutTable((geometry ? M::kdToolGeoX : M::kdToolWearX) + M::kToolTableStride * s + n +
                             M::kKind0Stride * m_ucPath,
                         v, mode == 2);
    }
    if (n == 0) {
        if (useR || useC) m_dCompRadius = useC ? m_dCompRadius + radius : radius;
        if (useR && m_pNext && m_pNext->taLetter[letterNo('D')].ucType != 0) m_pNext->dCompRadius = radius;
        if (hasQ) m_ucNoseTip = static_cast<unsigned char>(q);
        return 1;
    }
    if (useR || useC) PG_vPutTable(M::kdNoseRadius + n + M::kKind0Stride * m_ucPath, radius, useC);
    if (hasQ) PG_vPutTable(M::kdNoseTip + n + M::kKind0Stride * m_ucPath, q, false);
    return 1;
}
