// The worker thread of an interpreter channel: its loop, reset polling, the reset, and the idle, run,
// alarm and end states.
#include "IPR_CInterpreter.h"
#include "IPR_TResult.h"

#include <cstring>

#include "ERR_CIPR.h"
#include "EXE_CExecutor.h"
#include "IPR_CInterpreterMap.h"
#include "PAR_CParser.h"
#include "PG_CPathGen.h"
#include "PG_TAutoFIFO.h"
#include "qv/rt/clock.h"

#include <pthread.h>
#include <sched.h>

using namespace IPR_Map;

namespace {

// Copies a map string of the path into another map string of the same capacity.
void IPR_vCopyMapName(MAP_TData& map, std::size_t to, std::size_t from) {
    char* dst = pszSys(map, to);
    const char* src = pszSys(map, from);
    const std::size_t length = strnlen(src, kProgNameCap - 1);
    std::memmove(dst, src, length);
    dst[length] = '\0';
}

bool IPR_bSameName(const char* a, const char* b, std::size_t cap) {
    return std::strncmp(a, b, cap) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Thread loop

void IPR_CInterpreter::IPR_vMainProcess() {
    if (m_ucGraphics) IPR_vSetNormalPriority();
    // The parts are built after the thread has started: nothing is touched before they are attached, nor
    // while the host holds the workers back (it is still building another interpreter of the path).
    while (!m_bAttached.load(std::memory_order_acquire) || s_bHoldWorkers.load(std::memory_order_acquire)) {
        if (IPR_bQuit() || IPR_bStopByte()) {
            // The request side is the host's to replace until the parts come: it is left alone.
            m_bStopped.store(true, std::memory_order_release);
            return;
        }
        qv::rt::sleepMs(2);
    }
    // Between blocks a real-time thread yields to the threads of its own priority: the scheduler would not
    // take the processor from it otherwise. At normal priority the scheduler shares the processor by
    // itself, and a yield per block would only cost a system call a block.
    int policy = SCHED_OTHER;
    sched_param param{};
    const bool realTime = pthread_getschedparam(pthread_self(), &policy, &param) == 0 &&
                          (policy == SCHED_FIFO || policy == SCHED_RR);

    for (;;) {
        int beat = m_nHeartbeat.load(std::memory_order_relaxed);
        beat = beat >= kHeartbeatMax ? 1 : beat + 1;
        m_nHeartbeat.store(beat, std::memory_order_relaxed);
        if (!m_ucGraphics) IPR_vSetSys(nAliveCounter(m_ucPath), beat);

        switch (IPR_nGetState()) {
        case IPR_IDLE:
            IPR_vIdleState();
            break;
        case IPR_RUN:
            IPR_vRunState();
            break;
        case IPR_ALARM:
            IPR_vAlarmState();
            break;
        default:
            IPR_vEndState();
            break;
        }

        if (IPR_bStopByte() || IPR_bQuit()) break;
        if (IPR_nGetState() != IPR_RUN)
            qv::rt::sleepMs(2);
        else if (realTime)
            qv::rt::sleepMs(0);
    }
    m_pRequest->IPR_vCloseSemaphores();
    m_bStopped.store(true, std::memory_order_release);
}

bool IPR_CInterpreter::IPR_bIsResetOn() {
    if (IPR_bQuit()) return true;
    const bool abort = m_tpAFQue && PG_RingIndex::ucLoad(m_tpAFQue->ucWriterAbort) != 0;
    if (!abort && IPR_nGetReset() == 0) {
        IPR_vSetResetSeen(0);
        return false;
    }
    IPR_vReset(1);
    IPR_vSetResetSeen(1);
    if (m_ucGraphics && m_tpAFQue) PG_RingIndex::vStore(m_tpAFQue->ucWriterAbort, 0);
    std::atomic_ref<int>(m_nReset).store(0, std::memory_order_release);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Reset

void IPR_CInterpreter::IPR_vReset(unsigned char reason) {
    const int p = m_ucPath;
    // 1. nothing pending from the interrupted program.
    m_cpExecutor->EXE_vClearRequest();
    m_cpParser->PAR_vResetBuffer();
    m_ulReParse = 0;

    const bool autoActive = IPR_dBak(nAutoCycleActive(p)) != 0.0;
    // 2. Channel 0 interrupted in AUTO keeps where it stood, for a program restart.
    if (m_ucChannel == IPR_CH_AUTO && autoActive) m_cpPathGen->PG_RestartMPosSave();

    // 3. the program position.
    const bool autoMode = !IPR_bModeBit(kDnc) && !IPR_bModeBit(kEdit) && !IPR_bModeBit(kMdi);
    const double clearSwitch = IPR_dSys(nClearPosOnReset(p));
    const bool clear = m_ucGraphics || clearSwitch == 1.0 ||
                       (reason != 0 && (IPR_bModeBit(kDnc) || IPR_bModeBit(kEdit) || IPR_bModeBit(kMdi))) ||
                       (reason == 2 && autoMode) || (reason == 0 && !autoActive) ||
                       IPR_dSys(nClearPosAlways(p)) == 1.0;
    if (clear) {
        if (m_ucChannel == IPR_CH_MDI) {
            IPR_vSetSys(nMdiLine(p), 0.0);
            IPR_vSetSys(nMdiPos(p), 0.0);
        } else {
            m_cpExecutor->EXE_vInitTableModal(reason);
            IPR_vCopyMapName(*m_tpMap, bSubProg(p), bMainProg(p));
            IPR_vSetBak(nAutoBlkLine(p), 0.0);
            IPR_vSetBak(nAutoBlkPos(p), 0.0);
            IPR_vSetBak(nMainBlkLine(p), 0.0);
            IPR_vSetBak(nMainBlkPos(p), 0.0);
            IPR_vSetBak(nSeqPass(p), 0.0);
        }
    } else if (autoMode && clearSwitch == 2.0) {
        IPR_vCopyMapName(*m_tpMap, bSubProg(p), bMainProg(p));
    }

    // 4. the AUTO cycle ends.
    IPR_vSetBak(nAutoCycleActive(p), 0.0);
    if (!m_ucGraphics) IPR_vSetSys(nRestartState(p), 0.0);

    // 5. modal state, labels and loops; the path generator.
    m_cpExecutor->EXE_vInitMapModal();
    m_cpExecutor->EXE_vResetLabel();
    m_cpExecutor->EXE_vResetLoop();
    m_cpExecutor->EXE_vResetNCTMacro();
    m_cpExecutor->EXE_vResetNCTPattern();
    m_cpPathGen->PG_vReset(reason);

    // 6. the program is closed (not at set-up: the thread of the host that builds the channel asks nothing).
    if (reason != 0) m_pRequest->IPR_vSetPAccess(PA_REQ_CLOSE, nullptr, 0, 0);

    // 7. requests and the alarm block.
    if (m_tpAFQue) PG_RingIndex::vStore(m_tpAFQue->ucStartRequest, 0);
    m_ulCycStart.store(0);
    m_cpError->ERR_vSetError("", 0);
    IPR_vSetSys(nClearedByReset(p), 0.0);

    // 8. the serial transfer is aborted.
    if (reason != 0 && m_ucChannel == IPR_CH_AUTO && IPR_bModeBit(kDnc))
        m_pRequest->IPR_vSetPAccess(PA_REQ_DNCRESET, nullptr, 0, 0);

    // 9. The reference-return flags of the axes; the cycle ends.
    m_cpPathGen->PG_vEtcZeroReturnCheck();
    IPR_vSetSys(nCycleStartState(p), 0.0);
    m_ucLevel = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Idle state

void IPR_CInterpreter::IPR_vIdleState() {
    if (IPR_bIsResetOn()) {
        IPR_vSetState(IPR_IDLE);
        return;
    }
    const int p = m_ucPath;
    const bool startHold = m_ucChannel == IPR_CH_AUTO && IPR_nSysInt(nStartHold(p)) == 1;
    const bool startAsked = (m_tpAFQue && PG_RingIndex::ucLoad(m_tpAFQue->ucStartRequest) != 0) ||
                            m_ulCycStart.load(std::memory_order_acquire) != 0;
    if (startHold || !startAsked || IPR_dSys(nSaveInProg(p)) != 0.0) return;

    // 1.
    IPR_vSetSys(nCycleStartState(p), 1.0);
    m_ulCycStartLine = 1;
    IPR_vSetSys(nGraphicsRun(p), m_ucGraphics);
    // 2. a new run lists only its own alarms.
    if (IPR_bContinueSwitch()) IPR_vClearAlarms();
    // 3.
    if (m_ucChannel == IPR_CH_AUTO) IPR_vSetBak(nAutoCycleActive(p), 1.0);
    // 4.
    if (m_tpAFQue) PG_RingIndex::vStore(m_tpAFQue->ucWriterAbort, 0);
    std::atomic_ref<int>(m_nReset).store(0, std::memory_order_release);
    m_cpExecutor->EXE_vInitMapModal();
    m_cpPathGen->PG_vCycleStart();
    m_cpPathGen->PG_vInitCoordOff();
    if (m_cpPathGen->PG_bInitCurPos() == IPR_R_RESET) {
        IPR_vSetState(IPR_IDLE);
        IPR_bIsResetOn();
        m_nStartCount.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    // 5. and 6. (the request sets the state by its reply and the current line to record 0's).
    IPR_nOpenAtCycleStart();
    m_nStartCount.fetch_add(1, std::memory_order_acq_rel);
}

int IPR_CInterpreter::IPR_nOpenAtCycleStart() {
    const int p = m_ucPath;
    char name[kProgNameCap] = {};
    unsigned long line = 1;
    long position = 0;
    bool autoMode = false;
    if (m_ucGraphics) {
        std::memcpy(name, pszSys(*m_tpMap, bMainProg(p)), kProgNameCap - 1);
    } else if (IPR_bModeBit(kDnc)) {
        std::memcpy(name, PA_kDncName, std::strlen(PA_kDncName));
    } else if (IPR_bModeBit(kMdi)) {
        std::memcpy(name, pszSys(*m_tpMap, bMDIProg(p)), kProgNameCap - 1);
        if (IPR_dSys(nMdiLine(p)) == 0.0) IPR_vSetSys(nMdiLine(p), 1.0);
        line = static_cast<unsigned long>(IPR_nSysInt(nMdiLine(p)));
        position = IPR_nSysInt(nMdiPos(p));
    } else {
        autoMode = true;
        std::memcpy(name, pszSys(*m_tpMap, bSubProg(p)), kProgNameCap - 1);
        if (IPR_dBak(nAutoBlkLine(p)) == 0.0) IPR_vSetBak(nAutoBlkLine(p), 1.0);
        line = static_cast<unsigned long>(nTrunc(IPR_dBak(nAutoBlkLine(p)) + 1e-7, 1));
        position = nTrunc(IPR_dBak(nAutoBlkPos(p)) + 1e-7);
        // A type-1 restart reads the program from its start and skips records up to the restart line.
        if (IPR_dSys(nRestartState(p)) > 0.0 && nTrunc(IPR_dSys(nRestartType(p)) + 0.001) == 1) {
            line = 1;
            position = 0;
        }
    }
    if (line < 1) line = 1;
    if (position < 0) position = 0;

    // The program level and the program-sequence table.
    m_ucLevel = 0;
    const bool resumeSub = autoMode && !IPR_bSameName(pszSys(*m_tpMap, bSubProg(p)),
                                                      pszSys(*m_tpMap, bMainProg(p)), kProgNameCap);
    m_tpProgSeq[0].nMainPass = nTrunc(IPR_dBak(nSeqPass(p)) + 1e-7);
    if (resumeSub) {
        for (int i = 0; i < EXE_kLevels; ++i) {
            EXE_TProg& e = m_tpProgSeq[i];
            const char* seqName = pszSys(*m_tpMap, bSeqProg(p, i));
            const std::size_t length = strnlen(seqName, kProgNameCap - 1);
            std::memcpy(e.szProgName, seqName, length);
            e.szProgName[length] = '\0';
            e.nRetLine = nTrunc(IPR_dBak(nSeqRetLine(p, i)) + 1e-7);
            e.nRetPos = nTrunc(IPR_dBak(nSeqRetPos(p, i)) + 1e-7);
            e.nStartLine = nTrunc(IPR_dBak(nSeqStartLine(p, i)) + 1e-7);
            e.nStartPos = nTrunc(IPR_dBak(nSeqStartPos(p, i)) + 1e-7);
            e.nRepeat = nTrunc(IPR_dBak(nSeqRepeat(p, i)) + 1e-7);
        }
        for (int i = 0; i < EXE_kLevels; ++i)
            if (IPR_bSameName(m_tpProgSeq[i].szProgName, name, EXE_kNameSize)) {
                m_ucLevel = static_cast<unsigned char>(i);
                break;
            }
    } else {
        // A fresh main program: its entry starts at the program's start and is called by nobody.
        EXE_TProg& e = m_tpProgSeq[0];
        e.nRetLine = 0;
        e.nRetPos = 0;
        e.nRepeat = 1;
        e.nStartLine = 1;
        e.nStartPos = 0;
        e.nCallKind = 0;
    }
    return m_pRequest->IPR_bReqPAccess(PA_REQ_OPEN, name, line, position);
}

// ---------------------------------------------------------------------------------------------------------
// Run state

int IPR_CInterpreter::IPR_nNextLine(int parsed) const {
    // The record behind the last one delivered holds the line where the next chunk starts; a full
    // chunk has no such record, its next line follows the last record's.
    if (parsed >= 0 && parsed < PA_kBlockCount) return m_tpPData->atBlock[parsed].lLine;
    return m_tpPData->atBlock[PA_kBlockCount - 1].lLine + 1;
}

void IPR_CInterpreter::IPR_vRunState() {
    IPR_TChunkCursor& c = IPR_rCursor();
    c.ulChunkStart = 0;
    if (IPR_bIsResetOn()) {
        IPR_vSetState(IPR_IDLE);
        return;
    }
    if (m_pRequest->IPR_nRefill() != 1) return;
    if (IPR_bQuit()) return;

    const int count = PA_nBlockCount(*m_tpPData);
    if (c.ucBlocksParsed < count && (m_ulReParse == 0 || c.ucBlocksParsed == c.ucBlocksDone)) {
        if (m_ucLevel == 0) m_ulCycStartLine = static_cast<std::uint32_t>(c.nCurLine);
        const int waitAllowed = m_ulReParse ? 1 : 0;
        if (m_ulReParse) {
            m_cpParser->PAR_vResetBuffer();
            m_ulReParse = 0;
        }
        PA_TPBlock& rec = m_tpPData->atBlock[c.ucBlocksParsed];
        const unsigned char result = m_cpParser->PAR_bParsing(
            rec.szText, m_tpProgSeq[m_ucLevel].szProgName, static_cast<unsigned long>(c.nCurLine),
            rec.lPosition, rec.bLastLine, m_ucLevel, 0, waitAllowed, IPR_bContinueSwitch() ? 1 : 0,
            PA_kBlockTextSize);
        switch (result) {
        case 0:
            IPR_vSetState(IPR_ALARM);
            if (IPR_bContinueSwitch()) ++c.ucBlocksParsed;
            return;
        case 1:
            ++c.ucBlocksParsed;
            c.nCurLine = IPR_nNextLine(c.ucBlocksParsed);
            break;
        case 2:
            ++c.ucBlocksParsed;
            ++c.ucBlocksDone;
            c.nCurLine = IPR_nNextLine(c.ucBlocksParsed);
            return;
        case 3:
            IPR_vSetState(IPR_IDLE);
            IPR_vReset(1);
            IPR_vSetResetSeen(1);
            return;
        case 4:
            m_ulReParse = 1;
            if (c.ucBlocksParsed == c.ucBlocksDone) return;
            break;
        default:
            break;
        }
    }
    IPR_vExecuteStep();
}

void IPR_CInterpreter::IPR_vExecuteStep() {
    IPR_TChunkCursor& c = IPR_rCursor();
    switch (m_cpExecutor->EXE_bExecutorProcess(m_ucLevel)) {
    case 0:
        IPR_vSetState(IPR_ALARM);
        return;
    case 2:
        return;
    case 4:
        ++c.ucBlocksDone;
        return;
    default:
        break;
    }
    switch (m_cpPathGen->PG_bPathGenProcess()) {
    case 0:
        IPR_vSetState(IPR_ALARM);
        return;
    case 2:
        IPR_vSetState(IPR_END);
        return;
    case 3:
        IPR_vSetState(IPR_IDLE);
        IPR_vReset(1);
        IPR_vSetResetSeen(1);
        return;
    default:
        IPR_vSequencer();
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Alarm state

void IPR_CInterpreter::IPR_vAlarmState() {
    if (IPR_bIsResetOn()) {
        IPR_vSetState(IPR_IDLE);
        return;
    }
    if (m_nContinue.load(std::memory_order_acquire) == 0 || !IPR_bContinueSwitch()) return;
    m_nContinue.store(0);
    IPR_vCollectAlarm();
    const bool fromFeeder = m_cpError->ERR_nGetStatus() == ERR_CIPR::kStatusBlockFeeder;
    IPR_TChunkCursor& c = IPR_rCursor();
    if (m_nMustEnd || fromFeeder || c.ulChunkStart) {
        IPR_vSetState(IPR_END);
        return;
    }
    if (m_cpParser->PAR_bGetReady()) ++c.ucBlocksDone;
    IPR_vSetState(IPR_RUN);
}

// ---------------------------------------------------------------------------------------------------------
// End state

void IPR_CInterpreter::IPR_vEndState() {
    const int p = m_ucPath;
    const unsigned char eom = m_cpPathGen->PG_bWaitEOM();
    if (eom == IPR_R_RESET) {
        // The reset itself is performed by the reset polling of the idle state.
        IPR_vSetState(IPR_IDLE);
        return;
    }
    if (eom != 1 && eom != 2) {
        // The interpolator gave the path's motion up: the program cannot end normally.
        IPR_vReset(1);
        IPR_vSetState(IPR_IDLE);
        return;
    }
    const bool m30 = m_cpPathGen->PG_cExistM02M30() != 0;
    const bool mdi = !m_ucGraphics && IPR_bModeBit(kMdi);
    if (!mdi && m_cpPathGen->PG_bNurbsOpen()) {
        // The text ends inside a NURBS curve whose last knots never came: the curve was never drawn. An
        // M02/M30 block is refused by the path generator itself; this is the end of the text without one
        // (a family that ends there, or a program that lacks its M30: the curve is the first fault).
        m_cpPathGen->PG_bNurbsGiveUp();
        IPR_vSetState(IPR_ALARM);
        m_nMustEnd = 1;
    } else if (mdi) {
        const bool accepted = m_ulCycStartLine == static_cast<std::uint32_t>(IPR_nSysInt(nMdiLine(p))) || m30;
        if (!accepted) return;
        IPR_vReset(2);
        IPR_vSetState(IPR_IDLE);
    } else if (m30 || IPR_tTraits().bEndWithoutM30) {
        IPR_vReset(2);
        IPR_vSetState(IPR_IDLE);
        if (!m_ucGraphics) {
            const double parts = IPR_dBak(nPartCounter(p)) + 1.0;
            IPR_vSetBak(nPartCounter(p), parts);
            const int target = IPR_nSysInt(nPartTarget(p));
            if (target > 0 && nTrunc(parts + 1e-7) >= target) m_cpError->ERR_vSetError(kErrPartCount);
        }
    } else {
        m_cpError->ERR_vSetError(m_ucLevel > 0 ? kErrSubEnd : kErrNoM30);
        IPR_vSetState(IPR_ALARM);
        m_nMustEnd = 1;
    }
    IPR_vSetSys(nCycleStartState(p), 0.0);
    if (m_ucChannel == IPR_CH_AUTO)
        for (int i = 0; i < kRestartDataCount; ++i)
            IPR_vSetBak(nRestartData(p, i), 0.0);
}
