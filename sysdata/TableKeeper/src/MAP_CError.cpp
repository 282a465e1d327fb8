#include "MAP_CError.h"

#include "MapAtomic.h"
#include "MapLayout.h"

MAP_CError::MAP_CError(MAP_TData* tpMap) : m_tpMap(tpMap) {}

MAP_CError::~MAP_CError() = default;

void MAP_CError::MAP_vSetError(int nCode) {
    if (nCode != kMapFileWrite || m_tpMap == nullptr) return;
    // The PLC and the interpolator write other bits of this word at the same time.
    MAP_Atomic::ulOrBits(MAP_Layout::rulSysWord(*m_tpMap, MAP_Layout::kwMapFileFail),
                         MAP_Atomic::ulBit(MAP_Layout::kMapFileFailBit));
}
