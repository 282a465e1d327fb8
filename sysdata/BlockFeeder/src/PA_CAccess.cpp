#include "PA_CAccess.h"

#include "PA_CError.h"

void PA_CAccess::PA_vFail(int error) {
    m_pError->PA_vSetError(error);
    m_pData->bReply = PA_REP_ERROR;
}
