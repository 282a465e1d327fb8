// Cycle step 8: reference watch. Drops an axis's reference when the kept reference of its absolute
// position detector is gone (backup map) or the position loop reports it lost. Nothing runs during the
// start-up.
#pragma once

#include "IPO_CModuleBase.h"

class IPO_CRefWatch : public IPO_CModuleBase {
public:
    explicit IPO_CRefWatch(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx) {}
    void IPO_vCycle();
};
