// The operation module: cycle steps 3 (configuration, operator signals, modes, overrides) and 21 (status
// words and real-time status).
//
// Its constructor runs the configuration loader, which fills the context's axis configuration. Until the
// loader reads the machine's axis parameters, it configures no axis: every axis is marked not in use
// (axis type -1; a zeroed context would read as a feed axis in use) and every axis and slot table holds
// "none", so the copies of IP_BUF and every module leave the axes alone.
#pragma once

#include "IPO_CModuleBase.h"

class IPO_COperation : public IPO_CModuleBase {
public:
    explicit IPO_COperation(IPO_TContext* pCtx);
    void IPO_vLoadConfig();
    void IPO_vCycle();    // step 3
    void IPO_vCycleEnd(); // step 21
};
