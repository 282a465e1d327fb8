/*
 * Ties each dialect name a run can ask for to the factory of its interpreter class. Channel set-up
 * walks this table, picks the row by name and calls its factory with the channel's maps, program
 * data and record ring.
 */
#include "DORM_Dialect.h"
#include "FM15_Dialect.h"
#include "FM_Dialect.h"
#include "FTA15_Dialect.h"
#include "FTA_Dialect.h"
#include "FTB_Dialect.h"
#include "FTC_Dialect.h"
#include "KWA_Dialect.h"
#include "NCR_Families.h"
#include "NCT_Dialect.h"
#include "NUM_Dialect.h"
#include "QM10_Dialect.h"
#include "QT10_Dialect.h"
#include "SIE_Dialect.h"
#include "VRTM_Dialect.h"
#include "VRT_Dialect.h"

std::span<const NCR_TFamily> NCR_tGetFamilies() {
    // Names are compared whole and without regard to case, so "fm" picks FM and not FM15. The
    // search doesn't stop at a match: of two rows equal but for case, the later would win. Row
    // order is also the order of names in the unknown-dialect message.
    static const NCR_TFamily families[] = {{"QM10", NCR_pMakeInterpreter<QM10_CInterpreter>},
                                           {"QT10", NCR_pMakeInterpreter<QT10_CInterpreter>},
                                           {"FM", NCR_pMakeInterpreter<FM_CInterpreter>},
                                           {"FM15", NCR_pMakeInterpreter<FM15_CInterpreter>},
                                           {"VRTM", NCR_pMakeInterpreter<VRTM_Interpreter>},
                                           {"DORM", NCR_pMakeInterpreter<DORM_Interpreter>},
                                           {"FTA", NCR_pMakeInterpreter<FTA_CInterpreter>},
                                           {"FTA15", NCR_pMakeInterpreter<FTA15_CInterpreter>},
                                           {"KWA", NCR_pMakeInterpreter<KWA_CInterpreter>},
                                           {"VRT", NCR_pMakeInterpreter<VRT_CInterpreter>},
                                           {"FTB", NCR_pMakeInterpreter<FTB_CInterpreter>},
                                           {"FTC", NCR_pMakeInterpreter<FTC_CInterpreter>},
                                           {"NCT", NCR_pMakeInterpreter<NCT_CInterpreter>},
                                           {"NUM", NCR_pMakeInterpreter<NUM_CInterpreter>},
                                           {"SIE", NCR_pMakeInterpreter<SIE_CInterpreter>}};
    // The span owns nothing; the array is static so that the row pointer set-up keeps stays valid
    // after this returns.
    return families;
}
