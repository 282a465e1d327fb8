// The scope sampler (cycle step 4) and the layout of the scope ring "SF_FIFO", which it owns.
//
// While the oscilloscope screen asks for samples (run word nonzero), one sample of up to eight signals is
// appended to the ring every interpolation period; the screen drains the ring on its own timer. The
// interpolator only opens the block (the kernel manager or the screen creates it) and retries the open
// every period while it is missing. There is no lock: the interpolator alone writes the write index and the
// records, the screen the rest, and the write index moves only after the whole record is written.
#pragma once

#include "IPO_CModuleBase.h"
#include "IPO_ScopeRing.h"
#include "qv/rt/shared_block_watch.h"
#include "qv/rtframe/shared_blocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class IPO_CScope : public IPO_CModuleBase {
public:
    explicit IPO_CScope(IPO_TContext* pCtx);
    ~IPO_CScope();
    IPO_CScope(const IPO_CScope&) = delete;
    IPO_CScope& operator=(const IPO_CScope&) = delete;
    void IPO_vCycle();

    int IPO_nState() const { return m_nState; }

private:
    void vSample(IPO_TScopeRing& r) const;
    bool bValue(const IPO_TScopeHeader& h, int i, double& rdValue) const;

    int m_nState;
    int m_nPrevRun;
    int m_nSample;
    int m_nTimeMs;
    IPO_TScopeRing* m_pRing;
    std::unique_ptr<qv::rt::SharedBlockWatch> m_pWatch; // opens the scope ring off the cycle
};
