/*
 * Maps macro variable numbers (#n) to cells in the shared system map or the backup map, and reads
 * or writes them on behalf of the expression and statement code. Each access first resolves the
 * number to a place. For motion-dependent variables it then waits until the interpolator has
 * finished the queued records, and it ends with one atomic load or store. Writes to file-backed
 * variables also post a save request that the shell picks up. Resets and stops are noticed by
 * polling flags in the wait loops and come back as IPR_R_RESET.
 */
#include "MCR_CMcrMnger.h"
#include "ERR_TErrorCodes.h"
#include "IPR_TResult.h"

#include "ERR_CIPR.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_AFQueLayout.h"
#include "la_Compare.h"

#include "qv/rt/clock.h"
#include "qv/rt/console.h"

#include <cmath>
#include <cstdint>

namespace L = MAP_Layout;
namespace A = MAP_Atomic;

namespace {

// Path runtime block elements the manager uses.
constexpr int kRunAliveCounter = 12; // interpreter alive counter (70280 + 2000 x path)
constexpr int kRunEomWait = 15;      // end-of-motion wait flag (70283 + 2000 x path)
constexpr int kRunAlarmStop = 10;    // #4010: a write stops the program with error 59
// Kind 1 element 74: common variables 100-199 survive a reset when not 0.
constexpr int kKeepCommonsElement = 74;
// PLC interface words reachable as #7000.. (G) and #7500.. (F), per path.
constexpr int kGMacroWord = 115;
constexpr int kFMacroWord = 105;
// Common variables #100-#199: 100 doubles per path at the start of the runtime area.
constexpr int kCommonsPerPath = 100;
// Each path owns a block of 100: path 1, i 5 gives kdRuntime + 105, which is #105 of that path.
constexpr int nCommon(int path, int i) {
    return MAP_Layout::kdRuntime + kCommonsPerPath * path + i;
}

// A double that means a 32-bit word: truncated toward zero, wrapped into 32 bits; NaN and values beyond
// 64 bits give 0.
std::uint32_t toWord(double v) {
    // NaN fails both comparisons and so returns 0. The test must come before the cast, because
    // converting an out-of-range double to an integer is undefined.
    if (!(v > -9.2e18 && v < 9.2e18)) return 0;
    // Going through the signed 64-bit type gives negative values a defined wrap: -1.0 becomes
    // 0xFFFFFFFF, and 4294967297.0 becomes 1.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
}

void defaultSleep(void*, unsigned ms) {
    qv::rt::sleepMs(ms);
}

} // namespace

MCR_CMcrMnger::MCR_CMcrMnger(MAP_TData* map, MAP_TBData* backupMap, unsigned char graphics, PG_TAFQue* ring,
                             int* resetFlag, unsigned char path, ERR_CIPR* err)
    : m_pErr(err), m_pMap(map), m_pBMap(backupMap), m_nPath(path), m_pRing(ring),
      m_nGraphics(graphics ? 1 : 0), m_pReset(resetFlag), m_pSleep(defaultSleep) {}

// A null function restores defaultSleep and drops the context, so MCR_vSleep can call the pointer
// without testing it.
void MCR_CMcrMnger::MCR_vSetSleep(TSleepFn fn, void* context) {
    m_pSleep = fn ? fn : defaultSleep;
    m_pSleepCtx = fn ? context : nullptr;
}

void MCR_CMcrMnger::MCR_vSleep(unsigned ms) {
    m_pSleep(m_pSleepCtx, ms);
}

// Returns 0, the failure result, even without an error object, so callers can return this call
// directly.
unsigned char MCR_CMcrMnger::MCR_bError(unsigned char number, const char* errorText, unsigned long line) {
    if (m_pErr) m_pErr->ERR_vSetError(number, errorText, line);
    return 0;
}

// Resolves a number without touching the maps. For example #250 gives index nKind7(p, 50) in the
// backup map, no motion wait, and save request kind 7, element 50. A number outside the ranges
// returns t unfilled; callers report EPlace::None as ERR_MACRO_VAR.
MCR_CMcrMnger::TVarPlace MCR_CMcrMnger::MCR_tFindPlace(int n, unsigned char level) const {
    TVarPlace t;
    const int p = m_nPath;
    if (p >= L::kPaths) return t;
    // A kind of -1 means that a write needs no save request.
    auto sys = [&](int index, bool wait, int kind = -1, int element = 0) {
        t.ePlace = EPlace::SysDouble;
        t.nIndex = index;
        t.bWait = wait;
        t.nReqKind = kind;
        t.nReqElement = element;
    };
    if (n >= 0 && n <= 99) {
        // Only the locals #0-#99 depend on the macro call level; the other ranges ignore it.
        if (level >= L::kMcrLevels) return t;
        sys(L::nLocalMcr(p, level, n), false);
    } else if (n >= 100 && n <= 199) {
        sys(nCommon(p, n - 100), false);
    } else if (n >= 200 && n <= 699) {
        sys(L::nKind7(p, n - 200), false, 7, n - 200);
        // Must follow sys(), which sets SysDouble; the index then addresses the backup map.
        t.ePlace = EPlace::BakDouble;
    } else if (n >= 1000 && n <= 2999) {
        sys(L::nKind0(p, n - 1000), true, 0, n - 1000);
    } else if (n >= 3000 && n <= 3499) {
        sys(L::nKind1(p, n - 3000), true, 1, n - 3000);
    } else if (n >= 4000 && n <= 5999) {
        sys(L::nPathRun(p, n - 4000), true);
    } else if (n >= 6000 && n <= 6999) {
        sys(L::nKind6(p, n - 6000), true, 6, n - 6000);
        t.ePlace = EPlace::BakDouble;
    } else if (n >= 7000 && n <= 7031) {
        // #7005 is bit 5 of word 115, while #7032 below reads or writes that same word as a whole
        // and #7033 the next one.
        t = {EPlace::SysBit, L::nGPathWord(p, kGMacroWord), n - 7000, true, -1, 0};
    } else if (n >= 7032 && n <= 7035) {
        t = {EPlace::SysWord, L::nGPathWord(p, kGMacroWord + (n - 7032)), 0, true, -1, 0};
    } else if (n >= 7500 && n <= 7531) {
        t = {EPlace::SysBit, L::nFPathWord(p, kFMacroWord), n - 7500, true, -1, 0};
    } else if (n >= 7532 && n <= 7535) {
        t = {EPlace::SysWord, L::nFPathWord(p, kFMacroWord + (n - 7532)), 0, true, -1, 0};
    } else if (n >= 8000 && n <= 8095) {
        // Second to fourth reference points of the 32 axis slots (kind 2 elements 2097-2192).
        sys(L::nKind2(p, 2097 + (n - 8000)), true, 2, 2097 + (n - 8000));
    } else if (n >= 9000 && n <= 10999) {
        sys(L::nKind4(p, n - 9000), true, 4, n - 9000);
    } else if (n >= 20000 && n <= 29999) {
        // Overlaps the reference point range above: #8000 and #22097 both reach kind 2 element
        // 2097.
        sys(L::nKind2(p, n - 20000), true, 2, n - 20000);
    }
    return t;
}

bool MCR_CMcrMnger::MCR_bAbortRequested() const {
    if (m_pReset && *m_pReset != 0) return true;
    return m_pMap &&
           A::ucLoad(reinterpret_cast<const std::uint8_t*>(m_pMap)[L::kbStop + L::kProcInterp]) == 1;
}

// Returns 1 when done, 0 after setting an error, or IPR_R_RESET when the wait was cut short.
unsigned char MCR_CMcrMnger::MCR_bGetMacro(int n, double& value, unsigned char level, const char* errorText,
                                           unsigned long line, int* stop, int waitAllowed) {
    // Set for every access, even one that needs no wait. With waitAllowed 0 the parser stops
    // evaluating the block at this point and returns 4.
    if (stop) *stop = 1;
    const TVarPlace t = MCR_tFindPlace(n, level);
    if (t.ePlace == EPlace::None) return MCR_bError(ERR_MACRO_VAR, errorText, line);
    if ((t.ePlace == EPlace::BakDouble && !m_pBMap) || (t.ePlace != EPlace::BakDouble && !m_pMap))
        return MCR_bError(ERR_MACRO_VAR, errorText, line);
    if (t.bWait) {
        // Here value stays as the caller passed it although the result is 1; the stop flag tells
        // the caller not to use it.
        if (!waitAllowed) return 1;
        // Only a reset ends the access; the other wait results, such as no motion to wait for, go
        // on to the load.
        if (MCR_bWaitEOM() == IPR_R_RESET) return IPR_R_RESET;
    }
    switch (t.ePlace) {
    case EPlace::SysDouble:
        value = A::dLoad(L::rdSys(*m_pMap, t.nIndex));
        break;
    case EPlace::BakDouble:
        value = A::dLoad(L::rdBak(*m_pBMap, t.nIndex));
        break;
    case EPlace::SysBit:
        value = A::bTestBit(L::rulSysWord(*m_pMap, t.nIndex), t.nBit) ? 1.0 : 0.0;
        break;
    case EPlace::SysWord:
        value = static_cast<double>(A::ulLoad(L::rulSysWord(*m_pMap, t.nIndex)));
        break;
    case EPlace::None:
        break;
    }
    return 1;
}

// Takes the same steps as MCR_bGetMacro up to the access, then stores the value and, for
// file-backed kinds, requests the save. An error from the last two checks therefore comes after
// the map has already changed.
unsigned char MCR_CMcrMnger::MCR_bSetMacro(int n, double value, unsigned char level, const char* errorText,
                                           unsigned long line, int* stop, int waitAllowed) {
    if (stop) *stop = 1;
    const TVarPlace t = MCR_tFindPlace(n, level);
    if (t.ePlace == EPlace::None) return MCR_bError(ERR_MACRO_VAR, errorText, line);
    if ((t.ePlace == EPlace::BakDouble && !m_pBMap) || (t.ePlace != EPlace::BakDouble && !m_pMap))
        return MCR_bError(ERR_MACRO_VAR, errorText, line);
    if (t.bWait) {
        // Nothing has been stored or requested yet, so the variable keeps its old value.
        if (!waitAllowed) return 1;
        if (MCR_bWaitEOM() == IPR_R_RESET) return IPR_R_RESET;
    }
    switch (t.ePlace) {
    case EPlace::SysDouble:
        A::vStore(L::rdSys(*m_pMap, t.nIndex), value);
        break;
    case EPlace::BakDouble:
        A::vStore(L::rdBak(*m_pBMap, t.nIndex), value);
        break;
    case EPlace::SysBit: {
        // 1 sets, 0 clears, anything else leaves the bit. The PLC and the interpolator change other bits
        // of the same word meanwhile: one atomic step, no read-modify-write.
        const double tr = std::trunc(value);
        // Truncation decides the case: 1.9 sets the bit, -0.5 clears it, and 2.0 leaves it alone.
        if (tr == 1.0) A::vSetBit(L::rulSysWord(*m_pMap, t.nIndex), t.nBit, true);
        if (tr == 0.0) A::vSetBit(L::rulSysWord(*m_pMap, t.nIndex), t.nBit, false);
        break;
    }
    case EPlace::SysWord:
        A::vStore(L::rulSysWord(*m_pMap, t.nIndex), toWord(value));
        break;
    case EPlace::None:
        break;
    }
    if (n == 4000 + kRunAlarmStop) return MCR_bError(ERR_MACRO_WRITE, errorText, line);
    if (t.nReqKind >= 0) {
        const unsigned char r = MCR_bWriteOneMapFile(static_cast<char>(t.nReqKind), m_nPath, t.nReqElement);
        if (r == IPR_R_RESET) return IPR_R_RESET;
        // The shell did not take the pending request: say so rather than lose the save silently.
        if (r == 0) return MCR_bError(ERR_MACRO_WRITE, errorText, line);
    }
    return 1;
}

// Returns 1 when the request is posted or none is needed, 0 when the previous request stayed
// pending too long, and IPR_R_RESET on an abort. Requests are posted for path 0 only, and not in
// graphics mode.
unsigned char MCR_CMcrMnger::MCR_bWriteOneMapFile(char kind, int path, int element) {
    if (m_nGraphics || path != 0 || !m_pMap) return 1;
    if ((kind == 6 || kind == 7) && la_bIsEQ(L::rdSys(*m_pMap, L::kdNCCardPresent), 1.0) &&
        la_bIsEQ(L::rdSys(*m_pMap, L::kdCardBackupRam), 1.0))
        return 1; // the backup map is the card's battery-backed RAM: nothing to save
    double& dKind = L::rdSys(*m_pMap, L::kdWriteReqKind);
    double& dElement = L::rdSys(*m_pMap, L::kdWriteReqElement);
    // An element cell that truncates to 0 means no request is outstanding; the small offset
    // absorbs rounding just below a whole number.
    auto pending = [&] { return std::trunc(A::dLoad(dElement) + 0.00001) != 0.0; };
    // One request at a time: the shell serves one per 100 ms tick. Wait for it instead of dropping ours.
    for (int poll = 0; pending(); ++poll) {
        // Checked before the poll limit so that a reset is reported as a reset and not as a failed
        // save.
        if (MCR_bAbortRequested()) return IPR_R_RESET;
        if (poll >= kReqWaitPolls) {
            qv::rt::consolePrintf(
                "map-file save request (%d, %d) not posted: the previous one was not served",
                static_cast<int>(kind), element);
            return 0;
        }
        MCR_vSleep(1);
    }
    // Kind first: the shell takes the request when it sees the element.
    A::vStore(dKind, static_cast<double>(kind) + kReqRound);
    // This store publishes the request, so the kind must already be in place. The bias is added
    // because a cell of 0 reads as no request.
    A::vStore(dElement, static_cast<double>(element + kReqElementBias) + kReqRound);
    return 1;
}

// Blocks until the interpolator reports the end of motion and the ring is drained, polling with a
// 1 ms sleep. There is no time limit: only motion end, a motion reset, the reset flag or the stop
// byte ends the loop.
unsigned char MCR_CMcrMnger::MCR_bWaitEOM() {
    if (m_nGraphics) return kWaitNoMotion;
    if (!m_pMap || m_nPath >= L::kPaths) return kWaitNoMotion;
    double& status = L::rdSys(*m_pMap, L::nMotionEnd(m_nPath));
    double& waitFlag = L::rdSys(*m_pMap, L::nPathRun(m_nPath, kRunEomWait));
    double& alive = L::rdSys(*m_pMap, L::nPathRun(m_nPath, kRunAliveCounter));
    const std::uint8_t& stopByte = reinterpret_cast<const std::uint8_t*>(m_pMap)[L::kbStop + L::kProcInterp];
    // Without a ring both indices read as 0, so the queue counts as empty.
    auto writeIdx = [&] {
        return m_pRing ? std::atomic_ref<std::int32_t>(
                             PG_AFQueLayout::rnField(m_pRing, PG_AFQueLayout::kbWriteIndex))
                             .load(std::memory_order_acquire)
                       : 0;
    };
    auto readIdx = [&] {
        return m_pRing ? std::atomic_ref<std::int32_t>(
                             PG_AFQueLayout::rnField(m_pRing, PG_AFQueLayout::kbReadIndex))
                             .load(std::memory_order_acquire)
                       : 0;
    };
    auto abortByte = [&] {
        return m_pRing ? A::ucLoad(PG_AFQueLayout::rucField(m_pRing, PG_AFQueLayout::kbWriterAbort)) : 0;
    };
    // Records written since the last completed wait: the status the interpolator left is stale.
    if (writeIdx() != m_nSeenWriteIdx) A::vStore(status, 0.0);
    for (;;) {
        // The wait flag and the alive counter are written again on every pass, so they stay
        // current however long the wait lasts.
        A::vStore(waitFlag, 1.0);
        A::vStore(alive, 1.0);
        if (m_pReset && *m_pReset != 0) {
            A::vStore(waitFlag, 0.0);
            return IPR_R_RESET;
        }
        if (A::ucLoad(stopByte) == 1) return IPR_R_RESET;
        const double st = A::dLoad(status);
        // Loaded once per pass, so the index remembered on success is the same one that was
        // compared with the read index.
        const std::int32_t wi = writeIdx();
        const bool empty = readIdx() == wi;
        // Both conditions are needed: an end status while records are still unread does not cover
        // the motion they hold.
        if (la_bIsEQ(st, 1.0) && empty) {
            A::vStore(waitFlag, 0.0);
            // With no new records, the next call finds the same index, keeps the status and can
            // return on its first pass.
            m_nSeenWriteIdx = wi;
            return kWaitEnded;
        }
        if (la_bIsEQ(st, 2.0) && abortByte() != 0) {
            A::vStore(waitFlag, 0.0);
            // With an empty ring the macro access carries on after the motion reset; with records
            // left, the caller gets a reset.
            return empty ? kWaitMotionReset : static_cast<unsigned char>(IPR_R_RESET);
        }
        MCR_vSleep(1);
    }
}

// Clears this path's locals on all call levels, and the commons #100-#199 only if #3074 (kind 1
// element 74) is 0. Variables #200-#699 are not touched.
int MCR_CMcrMnger::MCR_vInitMacroMap() {
    if (!m_pMap || m_nPath >= L::kPaths) return 0;
    for (int level = 0; level < L::kMcrLevels; ++level)
        for (int n = 0; n < L::kMcrLocals; ++n)
            A::vStore(L::rdSys(*m_pMap, L::nLocalMcr(m_nPath, level, n)), 0.0);
    if (la_bIsEQ(L::rdSys(*m_pMap, L::nKind1(m_nPath, kKeepCommonsElement)), 0.0))
        for (int n = 0; n < kCommonsPerPath; ++n)
            A::vStore(L::rdSys(*m_pMap, nCommon(m_nPath, n)), 0.0);
    return 0;
}
