/*
 * Carries one period's values between the block shared with the position loop and the work area of
 * the context. The input copy fills pWork->tPos from pIpBuf->tPos, and the write sends pWork->tIpo
 * to pIpBuf->tIpo; the two halves never mix. Every access to the shared block is relaxed, so a
 * single word is never torn, but nothing orders the words among each other: a reader may see a new
 * value in one array beside an older one in another.
 */
#include "IPO_CIpBufAccess.h"

#include "IPO_TContext.h"

#include <atomic>
#include <cstdint>

namespace {

// std::atomic_ref is built here on a non-const object, so const is cast away although only a load
// follows. The assertion stops the build for a type whose atomic access would need a lock.
template <class T> T tLoad(const T& v) {
    static_assert(std::atomic_ref<T>::is_always_lock_free);
    return std::atomic_ref<T>(const_cast<T&>(v)).load(std::memory_order_relaxed);
}
template <class T> void vStore(T& target, T v) {
    std::atomic_ref<T>(target).store(v, std::memory_order_relaxed);
}
// Only the source is shared, so the load is atomic and the write into the work area is plain. U
// may differ from T, which is how integer counts become doubles.
template <class T, class U> void vCopy(const T* src, U* dst, int a) {
    dst[a] = static_cast<U>(tLoad(src[a]));
}
// The opposite direction: a plain read of the work area and an atomic store. Both sides have one
// type T, so nothing is converted on the way out.
template <class T> void vPut(const T* src, T* dst, int a) {
    vStore(dst[a], src[a]);
}

// A gear ratio this small is no ratio (an unloaded or damaged parameter): the speed is left as it is.
constexpr double kMinGearRatio = 1e-9;

} // namespace

void IPO_CIpBufAccess::IPO_vInputCopy() {
    const IPO_TPosHalf& s = m_pCtx->pIpBuf->tPos;
    IPO_TPosValues& d = m_pCtx->pWork->tPos;
    const auto& cfg = m_pCtx->tCfg;
    for (int a = 0; a < IPO_IpBuf::kAxes; ++a) {
        if (cfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        vCopy(s.naResetAck, d.naResetAck, a);
        vCopy(s.naServoReady, d.naServoReady, a);
        vCopy(s.naDriveReady, d.naDriveReady, a);
        vCopy(s.naActualPos, d.daActualPos, a);
        double dSpeed = tLoad(s.daActualSpeed[a]);
        const double dRatio = cfg.daGearRatio[a];
        // A ratio of 2 turns 3000 into 1500 and -2 turns it into -1500. A NaN ratio fails both
        // comparisons and leaves the speed alone, as 0 does.
        if (cfg.naAxisType[a] >= 1 && (dRatio > kMinGearRatio || dRatio < -kMinGearRatio)) dSpeed /= dRatio;
        d.daActualSpeed[a] = dSpeed;
        vCopy(s.naRefMarkDone, d.naRefMarkDone, a);
        vCopy(s.naDeviation, d.daDeviation, a);
        vCopy(s.naAxisAlarm, d.naAxisAlarm, a);
        vCopy(s.naAxisStatus, d.naAxisStatus, a);
        vCopy(s.naServoLock, d.naServoLock, a);
        vCopy(s.naRawFeedback, d.naRawFeedback, a);
        vCopy(s.naMarkerSeen, d.naMarkerSeen, a);
        vCopy(s.naMarkerLatch, d.naMarkerLatch, a);
        vCopy(s.naDriveCmd, d.naDriveCmd, a);
        vCopy(s.naCouplingCorr, d.daCouplingCorr, a);
        vCopy(s.naCmdCount, d.daCmdCount, a);
        vCopy(s.naDriveRefDone, d.naDriveRefDone, a);
        vCopy(s.naParamSetDone, d.naParamSetDone, a);
        vCopy(s.naDogReached, d.naDogReached, a);
        vCopy(s.naCorrectedPos, d.daCorrectedPos, a);
        vCopy(s.daTuneEcho, d.daTuneEcho, a);
        vCopy(s.naDriveStatus, d.naDriveStatus, a);
        vCopy(s.naRefLost, d.naRefLost, a);
    }
    d.dVersion = tLoad(s.dVersion);
    d.nAlive = tLoad(s.nAlive);
    d.nChannelAlarm = tLoad(s.nChannelAlarm);
    d.nSkipAck = tLoad(s.nSkipAck);
    d.ucHwFlag = tLoad(s.ucHwFlag);
}

void IPO_CIpBufAccess::IPO_vWriteIpBuf() {
    const IPO_TIpoHalf& s = m_pCtx->pWork->tIpo;
    IPO_TIpoHalf& d = m_pCtx->pIpBuf->tIpo;
    // Typed like the shared word, because vStore deduces one T from both arguments.
    const std::int32_t nChannel = m_pCtx->tId.nChannel;
    for (int a = 0; a < IPO_IpBuf::kAxes; ++a) {
        if (m_pCtx->tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        vStore(d.naChannel[a], nChannel);
        vPut(s.naServoPowerWord, d.naServoPowerWord, a);
        vPut(s.naResetWord, d.naResetWord, a);
        vPut(s.naReset2Word, d.naReset2Word, a);
        vPut(s.naDriveEnable, d.naDriveEnable, a);
        vPut(s.daCmdPos, d.daCmdPos, a);
        vPut(s.naCycleWord, d.naCycleWord, a);
        vPut(s.naGridLatch, d.naGridLatch, a);
        vPut(s.naCountDir, d.naCountDir, a);
        vPut(s.naAbsPreset, d.naAbsPreset, a);
        vPut(s.naSyncType, d.naSyncType, a);
        vPut(s.naSyncMaster, d.naSyncMaster, a);
        vPut(s.naAxisStateWord, d.naAxisStateWord, a);
        vPut(s.naPlcAxisWord, d.naPlcAxisWord, a);
        vPut(s.naServoOn, d.naServoOn, a);
        vPut(s.naSpeedCmd, d.naSpeedCmd, a);
        vPut(s.naSmoothLen, d.naSmoothLen, a);
        vPut(s.daServoParam1, d.daServoParam1, a);
        vPut(s.daServoParam2, d.daServoParam2, a);
        vPut(s.daServoParam3, d.daServoParam3, a);
        vPut(s.daSyncRatio, d.daSyncRatio, a);
        vPut(s.naDriveRefWord, d.naDriveRefWord, a);
        vPut(s.naServoParamInt, d.naServoParamInt, a);
        vPut(s.naDetached, d.naDetached, a);
        vPut(s.naTuneWord, d.naTuneWord, a);
        vPut(s.daTuneValue, d.daTuneValue, a);
        vPut(s.naGearValue, d.naGearValue, a);
    }
    vStore(d.nSkipArm, s.nSkipArm);
    vStore(d.nSkipChannel, s.nSkipChannel);
    vStore(d.ucBoardFlag, s.ucBoardFlag);
}
