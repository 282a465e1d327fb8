/*
 * Builds and releases the context shared by the interpolator's modules. Construction first obtains
 * the three owned memory blocks, then reads timing and board parameters from the system map, and
 * derives the feed conversion from the period. Maps, rings and the block buffer are only borrowed:
 * the destructor leaves them alone.
 */
#include "IPO_TContext.h"
#include "IPO_Numeric.h"

#include "MapLayout.h"
#include "PG_AFQueLayout.h"
#include "qv/rt/locked_memory.h"

#include <algorithm>
#include <new>

namespace {

using namespace MAP_Layout;

// Channel parameters (kind 3) of the timing fields.
constexpr int kCpIpoPeriod = 50;
constexpr int kCpPosPeriod = 51;
constexpr int kCpBoardType = 1410;
constexpr double kMinutesToMs = 60000.0;

// No constructor runs on the memory, so the record and work-area types must be usable from
// all-zero bytes.
template <class T> T* pAllocate(std::size_t bytes) {
    void* p =
        qv::rt::allocateLocked(bytes); // zeroed; resident where the host allows, so a cycle never faults
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
}

} // namespace

// A number that is too high becomes the last path here, whereas the constructor falls back to path
// 0.
int IPO_nChannel(const IPO_TContext& c) {
    return std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
}

IPO_TContext::IPO_TContext(int nChannel, MAP_TData* pSMapIn, MAP_TBData* pBMapIn, PG_TAFQue* pAutoQueIn,
                           PG_TAFQue* pMdiQueIn, IPO_TIpBuf* pIpBufIn, int nBoardAddr,
                           const std::uintptr_t* puMpgAddr)
    : tId{}, tCfg{}, tOp{}, tMot{}, tPath{}, tSp{}, uaMpgAddr{}, pAutoAtom(nullptr), pMdiAtom(nullptr),
      pSMap(pSMapIn), pBMap(pBMapIn), pAutoQue(pAutoQueIn), pMdiQue(pMdiQueIn), pCurRec(nullptr),
      pNextRec(nullptr), pIpBuf(pIpBufIn), pWork(nullptr) {
    // Stands outside the try block because nothing is owned yet if it fails.
    pCurRec = pAllocate<PG_TAutoFIFO>(PG_AFQueLayout::kRecordBytes);
    try {
        pNextRec = pAllocate<PG_TAutoFIFO>(PG_AFQueLayout::kRecordBytes);
        pWork = pAllocate<IPO_TWorkArea>(sizeof(IPO_TWorkArea));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the blocks are released by
        // hand. pWork is allocated last and therefore never needs releasing here.
        qv::rt::freeLocked(pNextRec, PG_AFQueLayout::kRecordBytes);
        qv::rt::freeLocked(pCurRec, PG_AFQueLayout::kRecordBytes);
        throw;
    }

    tId.nChannel = nChannel;
    // Only the parameter reads use the substitute path; tId.nChannel keeps the number passed in.
    const int nPath = nChannel >= 0 && nChannel < kPaths ? nChannel : 0;
    tId.nIpoPeriod = IPO_nRound(rdSys(*pSMap, nKind3(nPath, kCpIpoPeriod)));
    // Also catches a NaN or out-of-range parameter, which rounds to 0.
    if (tId.nIpoPeriod < 1) tId.nIpoPeriod = IPO_Ctx::kDefaultIpoPeriod;
    tId.nPosPeriod = IPO_nRound(rdSys(*pSMap, nKind3(nPath, kCpPosPeriod)));
    if (tId.nPosPeriod < 1) tId.nPosPeriod = IPO_Ctx::kDefaultPosPeriod;
    tId.nCardFlag = IPO_nRound(rdSys(*pSMap, kdNCCardPresent));
    tId.nBoardType = IPO_nRound(rdSys(*pSMap, nKind3(nPath, kCpBoardType)));
    tId.nBoardAddr = nBoardAddr;
    // Must follow the default above. With 8 ms, a feed of 6000 units per minute becomes 0.8 units
    // per period.
    tCfg.dFeedToDist = tId.nIpoPeriod / kMinutesToMs;
    // Zero would name axis 0 and slot 0, so the zeroed fields need an explicit "none".
    tPath.nAttachedAxis = tPath.nAttachedSlot = IPO_Ctx::kNone;
    if (puMpgAddr != nullptr)
        for (int i = 0; i < IPO_Ctx::kMpgs; ++i)
            uaMpgAddr[i] = puMpgAddr[i];
}

IPO_TContext::~IPO_TContext() {
    qv::rt::freeLocked(pWork, sizeof(IPO_TWorkArea));
    qv::rt::freeLocked(pCurRec, PG_AFQueLayout::kRecordBytes);
    qv::rt::freeLocked(pNextRec, PG_AFQueLayout::kRecordBytes);
}
