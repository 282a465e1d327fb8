// The modules of the interpolator cycle whose work is still to come.
//
// Each is a module object of the usual pattern (module base first, constructor given the context, one
// per-cycle method) whose cycle does nothing yet, so the container builds and runs the full set of steps
// from the start. A module that gets its body replaces its alias here by a class of its own in its own
// header; the container needs no change.
#pragma once

#include "IPO_CModuleBase.h"

template <int Step> class IPO_CPendingModule : public IPO_CModuleBase {
public:
    explicit IPO_CPendingModule(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx) {}
    void IPO_vCycle() {}
};

// Named by the cycle step each runs in.
