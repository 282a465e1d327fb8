/*
 * Withdraws the reference of each axis in use once its saved copy is gone or its position loop
 * reports a loss. It only clears these flags; setting them again is left to others.
 */
#include "IPO_CRefWatch.h"

#include "IPO_CStartUp.h"
#include "MapAtomic.h"
#include "MapLayout.h"

void IPO_CRefWatch::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nStartUp) return;
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    const double* b = &MAP_Layout::rdBak(*c.pBMap, MAP_Layout::nKind6(nPath, 0));
    for (int a = 0; a < IPO_Ctx::kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        // The bias keeps a stored 0.9999999 from truncating to 0 and dropping a good reference.
        const bool bKeptLost =
            c.tCfg.naAxisType[a] == IPO_Ctx::kFeedAxis &&
            c.tCfg.naRefKind[a] == IPO_Start::kRefKindAbsolute &&
            MAP_Layout::nTrunc(MAP_Atomic::dLoad(b[IPO_Start::kBkRefSaved + a]) + 1e-6) == 0;
        if (bKeptLost || c.pWork->tPos.naRefLost[a] != 0) {
            c.tMot.naRefDone[a] = 0;
            c.pWork->tIpo.naCountDir[a] = 0;
        }
    }
    if (c.tMot.nResetActive && c.tMot.nResetInProgress) IPO_vResetTimers();
}
