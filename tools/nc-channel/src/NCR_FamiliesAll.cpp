#include "NCR_Families.h"
#include "QM10_Dialect.h"
#include "QT10_Dialect.h"

std::span<const NCR_TFamily> NCR_tGetFamilies() {
    static const NCR_TFamily families[] = {{"QM10", NCR_pMakeInterpreter<QM10_CInterpreter>},
                                           {"QT10", NCR_pMakeInterpreter<QT10_CInterpreter>}};
    return families;
}
