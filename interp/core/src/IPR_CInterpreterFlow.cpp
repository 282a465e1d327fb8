// Program flow of an interpreter channel: the block sequencer that carries out the executor's flow
// request after each generated block (jumps, subprogram calls and returns, loop ends, section repeats),
// and the sequence-number search through the program text.
#include "IPR_CInterpreter.h"

#include <cstring>

#include "ERR_CIPR.h"
#include "EXE_CExecutor.h"
#include "IPR_CInterpreterMap.h"
#include "PAR_CParser.h"
#include "PAR_TBlock.h"
#include "PG_CPathGen.h"

using namespace IPR_Map;

namespace {

// The number of a label or loop-end statement: the token after its first token.
bool IPR_bStmtNumber(const PAR_TBlock& block, const YCC_TYaccToken& s, int& number) {
    const unsigned char next = block.taToken[s.ucFirst].ucNext;
    if (next == 0) return false;
    const LEX_TLexToken& t = block.taToken[next];
    if (t.ucKind == LEX_INT) {
        number = t.tVal.nVal;
        return true;
    }
    if (t.ucKind == LEX_REAL) {
        number = nTrunc(t.tVal.dVal + 1e-7, -1);
        return true;
    }
    return false;
}

bool IPR_bHasEndStatement(const PAR_TBlock* block) {
    if (!block) return false;
    for (unsigned short i = 0; i < block->usStmtCnt && i < YCC_kMaxStatements; ++i)
        if (block->taStmt[i].ucKind == YCC_END) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Sequencer

void IPR_CInterpreter::IPR_vSequencer() {
    const EXE_TGCAction& act = *m_cpExecutor->EXE_tpGetGCAction();
    for (int i = 0; i < act.ucMCnt && i < EXE_kMaxMCodes; ++i)
        if (act.naMCode[i] == 2 || act.naMCode[i] == 30) IPR_vSetState(IPR_END);
    // M02/M30 ends the program: a request of the same block is not carried out.
    if (IPR_nGetState() == IPR_END) {
        IPR_vContinue();
        return;
    }

    EXE_TFlow& f = m_cpExecutor->EXE_rGetFlow();
    // A section end or an awaited return label turns into a request; at most one of each per block.
    for (int round = 0; round < 3; ++round) {
        switch (f.ucRequest) {
        case EXE_FLOW_JUMP:
            IPR_nJumpRequest();
            return;
        case EXE_FLOW_CALL:
            IPR_nCallSub();
            return;
        case EXE_FLOW_RETURN:
            IPR_nReturnSub();
            return;
        case EXE_FLOW_PROFILE:
            IPR_nProfileStart();
            return;
        default:
            // The last block of a running profile sequence: back to the cycle block.
            if ((f.ucCycSeqState == kSeqFinish || f.ucCycSeqState == kSeqRough) && f.nQLine > 0 &&
                act.nLine == f.nQLine) {
                IPR_nProfileEnd();
                return;
            }
            if (f.nSectionRepeat && f.nSectionEndLine != 0 && act.nLine == f.nSectionEndLine && round < 2) {
                m_cpExecutor->EXE_vExecuteGotoRet();
                continue;
            }
            if (f.nRetLabelAwait && f.nRetLabelLine != 0 && act.nLine == f.nRetLabelLine && round < 2) {
                m_cpExecutor->EXE_vExecuteSubM99(0, 0);
                continue;
            }
            IPR_vContinue();
            return;
        }
    }
    IPR_vContinue();
}

void IPR_CInterpreter::IPR_vContinue() {
    IPR_TChunkCursor& c = IPR_rCursor();
    ++c.ucBlocksDone;
    // A flow statement stops the parser from evaluating the blocks behind it (they would run before the
    // flow is decided). When the flow went on in place, those blocks are parsed again, now evaluated.
    if (m_cpParser->PAR_nGetHold() != 0 && c.ucBlocksParsed > c.ucBlocksDone) {
        m_cpParser->PAR_vResetBuffer();
        c.ucBlocksParsed = c.ucBlocksDone;
        c.nCurLine = IPR_nNextLine(c.ucBlocksParsed);
    } else if (m_cpParser->PAR_nGetHold() != 0) {
        m_cpParser->PAR_vResetBuffer();
    }
}

bool IPR_CInterpreter::IPR_bJumpCheck() {
    // A jump, call or return must not leave a running profile sequence of a turning cycle: the sequence
    // would never meet its last block.
    const std::uint8_t state = m_cpExecutor->EXE_rGetFlow().ucCycSeqState;
    if (state == kSeqFinish || state == kSeqRough) {
        IPR_vSetAlarm(kErrCycleJump);
        return false;
    }
    return true;
}

void IPR_CInterpreter::IPR_vSetAlarm(unsigned char number) {
    m_cpError->ERR_vSetError(number, m_cpExecutor->EXE_szGetErrorText(), m_cpExecutor->EXE_ulGetErrorLine());
    IPR_vSetState(IPR_ALARM);
}

void IPR_CInterpreter::IPR_vRequestFailed() {
    m_cpError->ERR_vSetError(m_cpExecutor->EXE_szGetErrorText(), m_cpExecutor->EXE_ulGetErrorLine());
}

int IPR_CInterpreter::IPR_nRequest(unsigned char code, const char* name, unsigned long line, long position) {
    const int r = m_pRequest->IPR_bReqPAccess(code, name, line, position);
    if (r == 1) {
        m_cpParser->PAR_vResetBuffer();
        m_ulReParse = 0;
    } else if (r == 0) {
        IPR_vRequestFailed();
    }
    return r;
}

int IPR_CInterpreter::IPR_nJumpRequest() {
    EXE_TFlow& f = m_cpExecutor->EXE_rGetFlow();
    const EXE_TGCAction& act = *m_cpExecutor->EXE_tpGetGCAction();
    if (!IPR_bJumpCheck()) return 0;
    unsigned long line = f.nTargetLine > 0 ? static_cast<unsigned long>(f.nTargetLine) : 0;
    long position = f.nTargetPos > 0 ? f.nTargetPos : 0;
    // A loop whose start stands on the line of its end would repeat that block for ever.
    if (line != 0 && line == static_cast<unsigned long>(act.nLine) &&
        IPR_bHasEndStatement(m_cpExecutor->EXE_tpGetCurBlock())) {
        IPR_vSetAlarm(kErrLoopSameLine);
        return 0;
    }
    if (line == 0 && !IPR_bSearchGoBlk(nullptr, f.ucSearchKind, f.nSearchNo, line, position)) return 0;

    if (f.nSection) {
        // A section repeat: its end label is resolved, and a section given from its end to its start
        // runs from the lower line to the higher.
        unsigned long endLine = f.nSectionEndLine > 0 ? static_cast<unsigned long>(f.nSectionEndLine) : 0;
        long endPos = 0;
        if (endLine == 0 && !IPR_bSearchGoBlk(nullptr, EXE_kSearchLabel, f.nSecondLabel, endLine, endPos))
            return 0;
        if (endLine < line) {
            const unsigned long startLine = line;
            line = endLine;
            position = endPos;
            endLine = startLine;
        }
        EXE_TProg& e = m_tpProgSeq[m_ucLevel];
        e.nSecStartLine = static_cast<std::int32_t>(line);
        e.nSecStartPos = static_cast<std::int32_t>(position);
        e.nSecRepeat = f.nRepeat > 0 ? f.nRepeat : 1;
        f.nSectionEndLine = static_cast<std::int32_t>(endLine);
        f.nSection = 0;
    }
    return IPR_nRequest(PA_REQ_SEEK, nullptr, line, position) == 1 ? 1 : 0;
}

int IPR_CInterpreter::IPR_nCallSub() {
    EXE_TFlow& f = m_cpExecutor->EXE_rGetFlow();
    if (!m_ucGraphics && IPR_bModeBit(kMdi) && f.nCallKind == 0) {
        IPR_vSetAlarm(kErrMdiCall);
        return 0;
    }
    if (!IPR_bJumpCheck()) return 0;
    if (m_ucLevel >= kMaxLevel) {
        IPR_vSetAlarm(kErrNesting);
        return 0;
    }
    char name[EXE_kNameSize] = {};
    std::memcpy(name, f.szCallName, strnlen(f.szCallName, EXE_kNameSize - 1));
    for (int i = 0; i <= m_ucLevel; ++i)
        if (std::strncmp(m_tpProgSeq[i].szProgName, name, EXE_kNameSize) == 0) {
            IPR_vSetAlarm(kErrRecursive);
            return 0;
        }

    const unsigned char caller = m_ucLevel;
    m_ucLevel = static_cast<unsigned char>(caller + 1);
    m_cpExecutor->EXE_vResetLabel(m_ucLevel);
    // Loops are numbered per program: those a program that ran at this level before left behind have
    // positions in another text, and would refuse the new program's own DO n (error 18) or cross its
    // loops (error 28).
    m_cpExecutor->EXE_vResetLoop(m_ucLevel);
    EXE_TProg& e = m_tpProgSeq[m_ucLevel];
    e.nRetLine = 0;
    e.nRetPos = 0;

    // A return label of the called program: its line is where the call ends.
    if (f.nRetLabel) {
        unsigned long retLine = 0;
        long retPos = 0;
        if (!IPR_bSearchGoBlk(name, EXE_kSearchLabel, f.nSecondLabel, retLine, retPos)) return 0;
        f.nRetLabelLine = static_cast<std::int32_t>(retLine);
        f.nRetLabel = 0;
    }
    unsigned long line = f.nTargetLine > 0 ? static_cast<unsigned long>(f.nTargetLine) : 0;
    long position = f.nTargetPos > 0 ? f.nTargetPos : 0;
    if (line == 0 && !IPR_bSearchGoBlk(name, f.ucSearchKind, f.nSearchNo, line, position)) return 0;

    if (IPR_nRequest(PA_REQ_OPEN, name, line, position) != 1) return 0;
    e.nRepeat = f.nRepeat > 0 ? f.nRepeat : 1;
    e.nStartLine = static_cast<std::int32_t>(line);
    e.nStartPos = static_cast<std::int32_t>(position);
    e.nCallKind = f.nCallKind;
    m_cpExecutor->EXE_vReturnCompCancel(0);
    return 1;
}

int IPR_CInterpreter::IPR_nReturnSub() {
    EXE_TFlow& f = m_cpExecutor->EXE_rGetFlow();
    if (!IPR_bJumpCheck()) return 0;
    if (m_ucLevel == 0) {
        IPR_vSetState(IPR_END);
        return 1;
    }
    m_ucLevel = static_cast<unsigned char>(m_ucLevel - 1);
    if (m_tpProgSeq[m_ucLevel].nRetLine == 0) {
        // The call was the caller's last block: nothing to return to, the program ends.
        IPR_vSetState(IPR_END);
        return 1;
    }
    char name[EXE_kNameSize] = {};
    std::memcpy(name, f.szCallName, strnlen(f.szCallName, EXE_kNameSize - 1));
    unsigned long line = f.nTargetLine > 0 ? static_cast<unsigned long>(f.nTargetLine) : 0;
    long position = f.nTargetPos > 0 ? f.nTargetPos : 0;
    if (line == 0 && !IPR_bSearchGoBlk(name, f.ucSearchKind, f.nSearchNo, line, position)) return 0;
    if (IPR_nRequest(PA_REQ_OPEN, name, line, position) != 1) return 0;
    m_cpExecutor->EXE_vReturnCompCancel(0);
    return 1;
}

int IPR_CInterpreter::IPR_nProfileStart() {
    EXE_TFlow& f = m_cpExecutor->EXE_rGetFlow();
    f.ucProfileFollows = 0;
    unsigned long line = f.nTargetLine > 0 ? static_cast<unsigned long>(f.nTargetLine) : 0;
    long position = f.nTargetPos > 0 ? f.nTargetPos : 0;
    if (line == 0) {
        // P lies ahead: searched from the cycle block on. When it is the very next block the profile
        // follows the cycle block, and after the cycle the program goes on behind Q.
        std::int32_t nextLine = 0, nextPos = 0;
        m_cpExecutor->EXE_bPeekNextBlockPos(nextLine, nextPos);
        if (!IPR_bSearchGoBlk(nullptr, f.ucSearchKind, f.nSearchNo, line, position)) return 0;
        if (nextLine > 0 && line == static_cast<unsigned long>(nextLine)) f.ucProfileFollows = 1;
        // The search registered every label it passed: a Q met on the way stands before P.
        long qPos = 0;
        unsigned long qLine = 0;
        if (f.nQLine == 0 && m_cpExecutor->EXE_bFindExistLabel(m_ucLevel, f.nQLabel, qPos, qLine)) {
            if (qLine < line) {
                IPR_vSetAlarm(kErrCyclePQ);
                return 0;
            }
            f.nQLine = static_cast<std::int32_t>(qLine);
        }
    }
    return IPR_nRequest(PA_REQ_SEEK, nullptr, line, position) == 1 ? 1 : 0;
}

int IPR_CInterpreter::IPR_nProfileEnd() {
    EXE_TFlow& f = m_cpExecutor->EXE_rGetFlow();
    std::int32_t nextLine = 0, nextPos = 0;
    if (f.ucProfileFollows) m_cpExecutor->EXE_bPeekNextBlockPos(nextLine, nextPos);
    const unsigned long line = f.nCycRetLine > 0 ? static_cast<unsigned long>(f.nCycRetLine) : 1;
    const long position = f.nCycRetPos > 0 ? f.nCycRetPos : 0;
    f.ucCycSeqState = kSeqSecond;
    if (f.ucProfileFollows) {
        f.nCycRetLine = nextLine;
        f.nCycRetPos = nextPos;
    }
    return IPR_nRequest(PA_REQ_SEEK, nullptr, line, position) == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Sequence-number search

bool IPR_CInterpreter::IPR_bSearchToken(PAR_TBlock& block, unsigned char kind, int number, bool& failed) {
    failed = false;
    for (unsigned short i = 0; i < block.usStmtCnt && i < YCC_kMaxStatements; ++i) {
        const YCC_TYaccToken& s = block.taStmt[i];
        int found = 0;
        if (s.ucKind == YCC_SEQNO) {
            // Every label the search passes is known from now on.
            if (m_cpExecutor->EXE_bExecuteLABEL(i, &block, m_ucLevel) == 0) {
                failed = true;
                return false;
            }
            if (kind == EXE_kSearchLabel && IPR_bStmtNumber(block, s, found) && found == number) return true;
        } else if (s.ucKind == YCC_END && kind == EXE_kSearchEnd) {
            if (IPR_bStmtNumber(block, s, found) && found == number) return true;
        }
    }
    return false;
}

bool IPR_CInterpreter::IPR_bSearchFailed(int result) {
    // Result 3: the request reset the channel. Result 0: the request failed and raised its error.
    if (result == 0) IPR_vRequestFailed();
    if (result != 3 && result != 0) IPR_vSetAlarm(kErrNotFound);
    return false;
}

bool IPR_CInterpreter::IPR_bSearchGoBlk(const char* name, unsigned char kind, int number, unsigned long& line,
                                        long& position) {
    const unsigned long from = static_cast<unsigned long>(m_cpExecutor->EXE_tpGetGCAction()->nLine);
    // Pass 0 reads on from the current block (or from the start of a named program); pass 1 searches the
    // current program from its start for a label that stands behind the block.
    for (int pass = 0; pass < 2; ++pass) {
        int k = 0;
        if (name) {
            const int r = m_pRequest->IPR_bReqPAccess(PA_REQ_OPEN, name, 1, 0);
            if (r != 1) return IPR_bSearchFailed(r);
        } else if (pass == 1) {
            if (kind != EXE_kSearchLabel) break;
            char current[EXE_kNameSize] = {};
            std::memcpy(current, m_tpProgSeq[m_ucLevel].szProgName,
                        strnlen(m_tpProgSeq[m_ucLevel].szProgName, EXE_kNameSize - 1));
            const int r = m_pRequest->IPR_bReqPAccess(PA_REQ_OPEN, current, 1, 0);
            if (r != 1) return IPR_bSearchFailed(r);
        } else {
            const int count = PA_nBlockCount(*m_tpPData);
            while (k < count && static_cast<unsigned long>(m_tpPData->atBlock[k].lLine) <= from)
                ++k;
        }
        for (;;) {
            const int count = PA_nBlockCount(*m_tpPData);
            for (; k < count; ++k) {
                PA_TPBlock& rec = m_tpPData->atBlock[k];
                const unsigned char r = m_cpParser->PAR_bParsing(
                    rec.szText, m_tpProgSeq[m_ucLevel].szProgName, static_cast<unsigned long>(rec.lLine),
                    rec.lPosition, rec.bLastLine, m_ucLevel, 1, 0, 1, PA_kBlockTextSize);
                if (r == 2) continue;
                if (r == 0) {
                    IPR_vSetState(IPR_ALARM);
                    return false;
                }
                if (r != 1) {
                    // A reset seen while parsing.
                    IPR_vSetState(IPR_IDLE);
                    IPR_vReset(1);
                    IPR_vSetResetSeen(1);
                    return false;
                }
                PAR_TBlock* block = m_cpParser->PAR_tpGetRecord(m_cpParser->PAR_ucGetWriteIndex());
                bool failed = false;
                if (block && IPR_bSearchToken(*block, kind, number, failed)) {
                    line = static_cast<unsigned long>(rec.lLine);
                    position = rec.lPosition;
                    m_cpParser->PAR_vResetBuffer();
                    return true;
                }
                if (failed) {
                    IPR_vSetState(IPR_ALARM);
                    return false;
                }
            }
            const unsigned long next = static_cast<unsigned long>(IPR_nNextLine(count));
            const int r = m_pRequest->IPR_bReqPAccess(PA_REQ_NEXT, nullptr, next, 0);
            if (r == 2) break; // end of text
            if (r != 1) return IPR_bSearchFailed(r);
            k = 0;
        }
        m_cpParser->PAR_vResetBuffer();
        if (name) break;
    }
    m_cpParser->PAR_vResetBuffer();
    IPR_vSetAlarm(kErrNotFound);
    return false;
}
