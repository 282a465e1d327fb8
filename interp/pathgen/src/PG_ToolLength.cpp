// Tool length compensation of the mills: G43 (plus), G44 (minus), G49 (cancel) and the H word that picks
// the tool length from its table. The length is offset component 2 of the axis normal to the plane (Z
// under G17, Y under G18, X under G19); the movers add it like every other offset.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"

#include <cmath>

namespace M = PG_Map;

int PG_CPathGen::PG_nLenCompSlot() const {
    switch (PG_usModal(EXE_GM_PLANE)) {
    case EXE_MC_PLANE_XY:
        return 2;
    case EXE_MC_PLANE_ZX:
        return 1;
    case EXE_MC_PLANE_YZ:
        return 0;
    default:
        return -1;
    }
}

unsigned char PG_CPathGen::PG_bApplyTLen(bool plus) {
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    const int slot = PG_nLenCompSlot();
    if (slot < 0) return 1;
    PG_vSetTLenOff(static_cast<unsigned char>(slot), plus ? m_dTLen : -m_dTLen);
    m_nCoordChange = 1;
    return 1;
}

unsigned char PG_CPathGen::PG_bLCompDataH(unsigned char) {
    const double h = PG_dGetDataGD('H' - 'A', 0);
    // |H| truncated; a number that is none (or beyond any table) names no entry.
    const int n = std::isfinite(h) && std::fabs(h) < 2147483647.0 ? static_cast<int>(std::fabs(h)) : -1;
    if (n == 0) return PG_bLCompOff(1);
    if (n < 0 || n > M::kToolLengths) return PG_bError(ERR_TOOL_OFFSET);
    m_nHNo = n;
    const double v = PG_dTable(M::kdToolLength + n + M::kKind0Stride * m_ucParamPath);
    m_dTLen = std::isfinite(v) ? v : 0.0;
    const std::uint16_t mode = PG_usModal(EXE_GM_LENGTH_COMP);
    if (mode == EXE_MC_LCOMP_OFF) return 1; // only stored; a later G43/G44 applies it
    return PG_bApplyTLen(mode == EXE_MC_LCOMP_PLUS);
}

unsigned char PG_CPathGen::PG_bLCompOn(unsigned char arg, bool plus) {
    if (!arg) return 1;
    if (PG_ucGetTypeGD('H' - 'A', 0) == 0 && m_dTLen != 0.0) {
        const unsigned char r = PG_bApplyTLen(plus);
        if (r != 1) return r;
    }
    unsigned char r = PG_bGenAttComp(0);
    if (r != 1) return r;
    char kind = static_cast<char>(arg);
    switch (PG_usModal(EXE_GM_MOTION)) {
    case EXE_MC_POSITIONING:
        kind = PG_BK_POSITIONING;
        break;
    case EXE_MC_LINEAR:
        kind = PG_BK_LINEAR;
        break;
    case EXE_MC_ARC_CW:
    case EXE_MC_ARC_CCW:
        kind = PG_BK_CIRCULAR;
        break;
    case EXE_MC_CON_THREAD:
    case EXE_MC_VAR_THREAD:
        kind = PG_BK_THREAD;
        break;
    default:
        break;
    }
    if (PG_bSetFullEndPos(kind) == 0) return 0;
    // The block's own axis words move the tool with the new length in the same record.
    PG_vGenInit(kind);
    PG_vGenFullGoWorkPos();
    m_nCoordChange = 1;
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}

unsigned char PG_CPathGen::PG_bLCompPlus(unsigned char arg) {
    return PG_bLCompOn(arg, true);
}

unsigned char PG_CPathGen::PG_bLCompMinus(unsigned char arg) {
    return PG_bLCompOn(arg, false);
}
