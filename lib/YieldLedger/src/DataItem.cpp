/*
 * Zeroes a record's counters and empties its model, leaving m_dtDate.
 */
#include "DataItem.h"

void DataItem::ClearData() {
    m_nPrNum = m_nPrTime = m_nRunTime = m_nOpTime = m_nEMGTime = m_nAWTime = 0;
    m_nModPrNum = m_nModPrTime = m_nModRunTime = 0;
    m_strModel.clear();
}
