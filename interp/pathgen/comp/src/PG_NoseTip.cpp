// The tool-nose tip shift of the lathes and the tool position offset G45-G48 of the mills.
#include "PG_CPathGen.h"

#include <cmath>

namespace {

// Shift of the two plane axes by tip number (0..9), in units of the nose radius: where the imaginary
// tool tip lies relative to the nose centre.
struct TTip {
    signed char a1, a2;
};
constexpr TTip kaTip[10] = {
    {0, 0},   // 0: the centre is programmed
    {-1, -1}, // 1
    {1, -1},  // 2
    {1, 1},   // 3
    {-1, 1},  // 4
    {1, 0},   // 5
    {0, 1},   // 6
    {-1, 0},  // 7
    {0, -1},  // 8
    {0, 0},   // 9: the centre is programmed
};

} // namespace

void PG_CPathGen::PG_vSetMachPosByNoseType(double radius, char apply) {
    if (!PG_bIsTurning()) return;
    if (!apply) {
        // The cancelling block goes back to the programmed point.
        m_ucTipApplied = 0;
        m_vTipShift = {};
        return;
    }
    const double v = std::fabs(radius);
    const TTip t = m_ucNoseTip < 10 ? kaTip[m_ucNoseTip] : kaTip[0];
    m_vTipShift = {t.a1 * v, t.a2 * v};
    m_ucTipApplied = (t.a1 != 0 || t.a2 != 0) && std::isfinite(v) ? 1 : 0;
    if (!m_ucTipApplied) m_vTipShift = {};
}

void PG_CPathGen::PG_vSetMoveComp(int sign, double factor) {
    m_nToolPosSign = sign > 0 ? 1 : (sign < 0 ? -1 : 0);
    m_dToolPosFactor = factor;
}
