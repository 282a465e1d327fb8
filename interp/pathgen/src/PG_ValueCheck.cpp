// Values a user's word gives before they are stored or written into a record: a value beyond anything a
// word of this control can carry (only a macro variable gets it there, 1e30 or an overflowed result) is
// refused with the block, instead of reaching the offset tables or the motion records.
#include "PG_CPathGen.h"

#include "MapLayout.h"
#include "PG_ValueLimits.h"

#include <algorithm>
#include <cmath>

namespace L = MAP_Layout;

bool PG_CPathGen::PG_bValueInRange(double value, unsigned char slot) const {
    if (!std::isfinite(value) || std::fabs(value) > PG_ValueLimits::kWordRange) return false;
    if (slot >= kSlots || m_ucGraphics || !m_pMap) return true;
    // An axis value (a work offset, a centre) reaches no further than the axis can travel: a zero point
    // anywhere on the travel, shifted by at most the whole travel once more.
    int mach = 0;
    if (!PG_bEtcFindAxis(slot, mach) || mach < 0 || mach >= L::kAxes) return true;
    if (PG_dSys(L::nSoftLimitSwitch(m_ucParamPath, mach)) != 0.0) return true;
    const double lo = PG_dSys(L::nSoftLimitMin(m_ucParamPath, mach));
    const double hi = PG_dSys(L::nSoftLimitMax(m_ucParamPath, mach));
    if (!(hi > lo) || !std::isfinite(hi - lo)) return true; // no usable travel in the machine data
    return std::fabs(value) <= (hi - lo) + std::max(std::fabs(lo), std::fabs(hi));
}
