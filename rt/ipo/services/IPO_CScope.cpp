/*
 * Takes one sample of the configured signals per cycle and hands it to another thread through a
 * ring in shared memory. The module starts without the ring; once the watch delivers the block,
 * the run word in the ring header decides between idling and sampling. The same header names the
 * signal for each channel and is read afresh for every record, so kinds, addresses, bits and
 * indices are checked before use. Sample number and time count from the start of the run and are
 * stored in the record.
 */
#include "IPO_CScope.h"

#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <algorithm>
#include <atomic>

namespace {

using namespace IPO_Scope;

// The indices and the run word are shared with the screen's thread: single 32-bit loads and stores, the
// write index published after the record it closes.
std::int32_t nLoad(std::int32_t& rn) {
    return std::atomic_ref<std::int32_t>(rn).load(std::memory_order_acquire);
}
void vPublish(std::int32_t& rn, std::int32_t n) {
    std::atomic_ref<std::int32_t>(rn).store(n, std::memory_order_release);
}

bool bBitValid(int nBit) {
    return nBit >= 0 && nBit <= 31;
}

} // namespace

IPO_CScope::IPO_CScope(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_nState(kOpen), m_nPrevRun(1), m_nSample(0), m_nTimeMs(0), m_pRing(nullptr),
      m_pWatch(std::make_unique<qv::rt::SharedBlockWatch>(std::string(qv::rtframe::kScopeRingBlock.name),
                                                          sizeof(IPO_TScopeRing))) {}

IPO_CScope::~IPO_CScope() = default; // the watch unmaps the block

void IPO_CScope::IPO_vCycle() {
    // m_pRing is null while the state is kOpen, so the run word is read only after that.
    // m_nPrevRun begins at 1: a run word already nonzero at the first look is no start, it has to
    // be seen at 0 first.
    if (m_nState != kOpen) {
        const std::int32_t nRun = nLoad(m_pRing->tHead.nRun);
        if (m_nPrevRun == 0 && nRun != 0) {
            m_nState = kSampling;
            m_nSample = m_nTimeMs = 0;
        }
        if (nRun == 0) m_nState = kIdle;
        m_nPrevRun = nRun;
    }
    switch (m_nState) {
    case kOpen: {
        // The watch opens the ring off the cycle (a shorter block is not the ring, or not sized yet).
        qv::rt::SharedBlock* pBlock = m_pWatch->take();
        if (pBlock == nullptr) return;
        m_pRing = pBlock->as<IPO_TScopeRing>();
        m_nState = kIdle;
        return;
    }
    case kSampling:
        vSample(*m_pRing);
        // Counts on even when vSample drops the record, so a jump in the stored numbers shows the
        // loss. With a period of 8 ms the samples are numbered 0, 1, 2 at 0, 8, 16 ms.
        ++m_nSample;
        m_nTimeMs += m_pCtx->tId.nIpoPeriod;
        return;
    default:
        return;
    }
}

void IPO_CScope::vSample(IPO_TScopeRing& r) const {
    const std::int32_t w = nLoad(r.tHead.nWriteIdx);
    const std::int32_t nRead = nLoad(r.tHead.nReadIdx);
    // An index outside the ring (the screen writes into this header too) writes nothing, as a full ring.
    if (w < 0 || w >= kRecords || nRead < 0 || nRead >= kRecords) return;
    // One slot stays free, so that equal indices can only mean an empty ring; at most kRecords - 1
    // records wait in it.
    const std::int32_t nNext = (w + 1) % kRecords;
    if (nNext == nRead) return; // full: the sample is dropped
    IPO_TScopeRecord& rec = r.taRec[w];
    rec.nSample = m_nSample;
    rec.nTimeMs = m_nTimeMs;
    for (int i = 0; i < kChannels; ++i) {
        double d;
        if (bValue(r.tHead, i, d)) rec.daValue[i] = d;
    }
    vPublish(r.tHead.nWriteIdx, nNext);
}

bool IPO_CScope::bValue(const IPO_TScopeHeader& h, int i, double& rdValue) const {
    const IPO_TContext& c = *m_pCtx;
    const int nKind = h.naKind[i];
    const int n = h.naAddress[i];
    // The kind is tested before the address because it indexes the limit table.
    if (nKind <= kNone || nKind >= kKinds || n < 0 || n >= kaAddressLimit[nKind]) return false;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    if (nKind <= kRelay) {
        const bool bField = h.naField[i] != 0;
        const int nFirst = h.naFirstBit[i];
        const int nLast = bField ? h.naLastBit[i] : nFirst;
        if (!bBitValid(nFirst) || !bBitValid(nLast)) return false;
        const int nMode = bField ? IPO_Sig::kSigField : IPO_Sig::kSigBit;
        int nWord = 0;
        switch (nKind) {
        case kInput:
            nWord = IPO_nGetXSignal(&c, nMode, n, nFirst, nLast);
            break;
        case kOutput:
            nWord = IPO_nGetYSignal(&c, nMode, n, nFirst, nLast);
            break;
        case kGWord:
            nWord = IPO_nGetGSignal(&c, nMode, n, nFirst, nLast);
            break;
        case kFWord:
            nWord = IPO_nGetFSignal(&c, nMode, n, nFirst, nLast);
            break;
        default:
            nWord = IPO_nGetRSignal(&c, nMode, n, nFirst, nLast);
            break;
        }
        // Going through the unsigned type keeps a word with bit 31 set positive: 0x80000000
        // becomes 2147483648.0.
        rdValue = static_cast<double>(static_cast<std::uint32_t>(nWord));
        return true;
    }
    switch (nKind) {
    case kTimer:
    case kCounter:
    case kData: {
        const int w = nKind == kTimer     ? MAP_Layout::nTWord(n)
                      : nKind == kCounter ? MAP_Layout::nCWord(n)
                                          : MAP_Layout::nDWord(n);
        const std::uint32_t u = MAP_Atomic::ulLoad(MAP_Layout::rulBakWord(*c.pBMap, w));
        // These words are signed, unlike the signal words above: 0xFFFFFFFF becomes -1.0.
        rdValue = static_cast<double>(static_cast<std::int32_t>(u));
        return true;
    }
    case kBakVar:
        rdValue = MAP_Layout::rdBak(*c.pBMap, kdBakVarBase + kdBakVarPerChannel * ch + n);
        return true;
    default:
        rdValue = MAP_Layout::rdSys(*c.pSMap, kdSysVarBase + kdSysVarPerChannel * ch + n);
        return true;
    }
}
