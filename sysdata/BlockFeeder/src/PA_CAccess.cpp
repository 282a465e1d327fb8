/*
 * Both failure calls end here: the alarm is set first, and an index outside 0..49 is stored as 50.
 */
#include "PA_CAccess.h"

#include "PA_CError.h"

void PA_CAccess::PA_vFail(int error) {
    PA_vFailAtLine(error, PA_kBlockCount);
}

void PA_CAccess::PA_vFailAtLine(int error, int index) {
    m_pError->PA_vSetError(error);
    m_pData->bBlockCount =
        static_cast<std::uint8_t>(index >= 0 && index < PA_kBlockCount ? index : PA_kBlockCount);
    m_pData->bReply = PA_REP_ERROR;
}
