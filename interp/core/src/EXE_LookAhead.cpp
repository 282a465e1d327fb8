// Look-ahead: after a block's actions are prepared, the following parsed blocks are run far enough to know
// the next motion (radius compensation, chamfering and corner rounding, the automatic corner override and
// the stitch mode need it). The result is the look-ahead record.
#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"

#include "ERR_CIPR.h"
#include "PAR_CParser.h"
#include "la_Compare.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

// Both ends of a range belong to it, so a pair such as {243, 243} stands for one action. The
// numbers are action codes, not G numbers.
bool inList(unsigned short a, std::initializer_list<std::pair<unsigned short, unsigned short>> ranges) {
    for (const auto& [lo, hi] : ranges)
        if (a >= lo && a <= hi) return true;
    return false;
}

// Actions after which the compensated path cannot be continued: the current block's compensation is
// suspended.
bool suspendsComp(unsigned short a) {
    return inList(
        a, {{3, 11}, {14, 19}, {30, 33}, {44, 48}, {78, 97}, {207, 213}, {235, 236}, {243, 243}, {250, 253}});
}

bool punchMotion(unsigned short a) {
    return inList(
        a, {{390, 390}, {401, 405}, {410, 413}, {416, 420}, {422, 423}, {426, 426}, {430, 431}, {435, 437}});
}

} // namespace

// Entries beyond the list's size are dropped without an error here. The same block goes through
// EXE_vSetMotion when it is run itself, and the overflow is reported then.
void EXE_CExecutor::EXE_vSetNextMotion(unsigned short action, unsigned char argument) {
    if (m_ucNextCnt >= EXE_kMaxActions) return;
    m_taNextMotion[m_ucNextCnt++] = {action, argument, 0};
}

unsigned char EXE_CExecutor::EXE_bNextPreparator() {
    return EXE_bPrepareList(1);
}

// Points m_pBlock at the look-ahead block, so that the statement methods read it as if it were
// current. This also empties the G list, so the current block's actions must be complete by now.
// The modes in m_pNext are not reset: they build up over the blocks looked at.
void EXE_CExecutor::EXE_vNextBlockInit(PAR_TBlock* block) {
    EXE_TNextGCAction& n = *m_pNext;
    std::memcpy(n.szProgName, m_pProg[m_ucLevel].szProgName, EXE_kNameSize);
    n.szProgName[EXE_kNameSize - 1] = '\0';
    n.nLine = static_cast<std::int32_t>(block->ulLine);
    EXE_vClearLetters(n.taLetter, n.taCommaLetter);
    m_ucNextMCnt = 0;
    m_ucNextCnt = 0;
    m_usGCnt = 0;
    m_ucGroup1Lock = 0;
    m_ucAddrData = 0;
    m_pBlock = block;
    m_ulErrLine = block->ulLine;
}

// Tells whether a letter of the look-ahead block would move its axis. An incremental word moves
// when it is not zero, an absolute one when it differs from the remembered word. With X10
// remembered, absolute X10 gives 0 and X12 gives 1; with nothing remembered the word counts as a
// move.
unsigned char EXE_CExecutor::EXE_bIsNextBlkAxis(int letter) const {
    if (letter < 0 || letter >= EXE_kLetters) return 0;
    const EXE_TLetter& e = m_pNext->taLetter[letter];
    if (e.ucType == 0) return 0;
    // A letter marked incremental (the turning forms U, V, W) is incremental whatever the distance mode.
    const bool incremental =
        e.ucAttr == 2 || (e.ucAttr == 0 && m_pNext->usaModal[EXE_GM_DISTANCE] == EXE_MC_INCREMENTAL);
    if (incremental) return la_bIsEQ(e.dValue, 0.0) ? 0 : 1;
    const TRemember& r = m_taRemember[letter];
    return !r.ucPresent || !la_bIsEQ(r.dValue, e.dValue) ? 1 : 0;
}

// An arc counts without a look at its end point, since a full circle ends where it began. A
// straight move counts just when it moves an axis of the current block's plane: in the XY plane a
// pure Z move gives 0.
unsigned char EXE_CExecutor::EXE_bIsNextBlk(unsigned char entry) const {
    if (entry >= m_ucNextCnt) return 0;
    const unsigned short a = m_taNextMotion[entry].usCode;
    if (a == EXE_MC_ARC_3P || a == EXE_MC_ARC_CW || a == EXE_MC_ARC_CCW) return 1;
    if (a != EXE_MC_POSITIONING && a != EXE_MC_LINEAR) return 0;
    switch (m_pAct->usaModal[EXE_GM_PLANE]) {
    case EXE_MC_PLANE_XY:
        return EXE_bIsNextBlkAxis(EXE_kLetterX) || EXE_bIsNextBlkAxis(EXE_kLetterY);
    case EXE_MC_PLANE_ZX:
        return EXE_bIsNextBlkAxis(EXE_kLetterZ) || EXE_bIsNextBlkAxis(EXE_kLetterX);
    case EXE_MC_PLANE_YZ:
        return EXE_bIsNextBlkAxis(EXE_kLetterY) || EXE_bIsNextBlkAxis(EXE_kLetterZ);
    default:
        return 0;
    }
}

// Returns 1 when the search is over and 2 when the next block must be read. The result 1 does not
// mean that a motion was found; n.ucFound says that. In stitch mode the answer is final after a
// single block.
unsigned char EXE_CExecutor::EXE_bFindNextBlk() {
    EXE_TNextGCAction& n = *m_pNext;
    if (m_nStitch) {
        for (unsigned char i = 0; i < m_ucNextCnt; ++i)
            if (m_taNextMotion[i].usCode == EXE_MC_STITCH_OFF) {
                n.ucFound = 1;
                return 1;
            }
        n.ucFound = 0;
        return 1;
    }
    const bool compOn = m_pAct->usaModal[EXE_GM_RADIUS_COMP] != EXE_MC_RCOMP_OFF;
    for (unsigned char i = 0; i < m_ucNextCnt; ++i) {
        const unsigned short a = m_taNextMotion[i].usCode;
        if (m_taNextMotion[i].ucArg == 1) {
            if (EXE_bIsNextBlk(i)) {
                n.ucFound = 1;
                n.nCornerArc = 0;
                n.usMainCode = a;
                return 1;
            }
            if (compOn && a == EXE_MC_CORNER_ARC) {
                // The corner arc is presented as the straight move by its I, J, K vector.
                n.ucFound = 1;
                n.nCornerArc = 1;
                n.usMainCode = EXE_MC_LINEAR;
                const unsigned char from[3] = {EXE_kLetterI, EXE_kLetterJ, EXE_kLetterK};
                const unsigned char to[3] = {EXE_kLetterX, EXE_kLetterY, EXE_kLetterZ};
                // Attribute 2 makes the copied words incremental for EXE_bIsNextBlkAxis, whatever
                // the distance mode. The source letter is cleared so that the vector is not
                // present twice.
                for (int k = 0; k < 3; ++k) {
                    EXE_TLetter& src = n.taLetter[from[k]];
                    if (src.ucType == 0) continue;
                    EXE_TLetter& dst = n.taLetter[to[k]];
                    dst = src;
                    dst.ucType = 2;
                    dst.ucAttr = 2;
                    src = {};
                }
                return 1;
            }
            if (suspendsComp(a)) {
                if (a == EXE_MC_CYLINDER) n.nCylReq = 1;
                EXE_vCompCRCancel();
                return 1;
            }
            if (a == EXE_MC_MACRO || a == EXE_MC_G_MACRO || a == EXE_MC_M_MACRO ||
                (n.usaModal[EXE_GM_MODAL_MACRO] == EXE_MC_MODAL_MACRO_ON && m_ucLevel == 0)) {
                n.ucFound = 0;
                return 1;
            }
            if (punchMotion(a)) {
                n.ucFound = 1;
                n.nCornerArc = 0;
                n.usMainCode = a;
                return 1;
            }
            continue;
        }
        // These actions own no addresses but still break the compensated path. Selecting the plane
        // that is already active does not count as a change.
        const bool plane =
            a >= EXE_MC_PLANE_XY && a <= EXE_MC_PLANE_YZ && a != m_pAct->usaModal[EXE_GM_PLANE];
        if (plane || a == 64 || a == 65 || a == 68 || a == 69 || a == 200 || a == 201 || a == 233 ||
            a == 234 || a == 239 || a == 240) {
            if (a == EXE_MC_RPOLAR_ON) n.nPolarReq = 1;
            EXE_vCompCRCancel();
            return 1;
        }
    }
    // A program end is looked at after the actions, so a motion in the same block as M2 or M30 is
    // still found first.
    for (unsigned char i = 0; i < m_ucNextMCnt; ++i)
        if (m_naNextMCode[i] == 2 || m_naNextMCode[i] == 30) {
            EXE_vCompCRCancel();
            return 1;
        }
    return 2;
}

int EXE_CExecutor::EXE_bIsFrontOfNibbleEnd() const {
    const double end = EXE_dSys(19682);
    for (unsigned char i = 0; i < m_ucNextMCnt; ++i)
        if (la_bIsEQ(static_cast<double>(m_naNextMCode[i]), end)) return 1;
    return 0;
}

unsigned char EXE_CExecutor::EXE_bRegisterNextBlk() {
    EXE_TGCAction& a = *m_pAct;
    EXE_TNextGCAction& n = *m_pNext;
    n.ucFound = 0;
    // Without a user for the next motion the look-ahead is spared: compensation is off, no chamfer
    // is requested and the corner mode is inactive. A pending flow request also ends it, as the
    // block that follows in the text may not be the next to run. Stitch mode bypasses both tests.
    if (!m_nStitch) {
        if (m_Flow.ucRequest != EXE_FLOW_NONE) return 1;
        if (a.usaModal[EXE_GM_RADIUS_COMP] == EXE_MC_RCOMP_OFF && !m_ucChamferReq &&
            a.usaModal[EXE_GM_CUTTING_MODE] != EXE_MC_AUTO_CORNER)
            return 1;
    }
    const bool byAttr = EXE_tTraits().bTurningLetters;
    for (int l = 0; l < EXE_kLetters; ++l) {
        const EXE_TLetter& e = a.taLetter[l];
        if (e.ucType == 0) continue;
        const bool inc = byAttr ? e.ucAttr == 2 : a.usaModal[EXE_GM_DISTANCE] == EXE_MC_INCREMENTAL;
        if (inc && la_bIsEQ(e.dValue, 0.0)) continue;
        m_taRemember[l] = {e.ucType, e.dValue};
    }
    // The look-ahead starts from the modes the current block leaves behind, so this copy must
    // follow EXE_bPreparator, which sets them.
    std::memcpy(n.usaModal, a.usaModal, sizeof n.usaModal);

    // The look-ahead must leave the current block's state as it found it: the block pointer (the path
    // generator reads the current block's tokens), the motion group and the per-block flags.
    PAR_TBlock* const cur = m_pBlock;
    const unsigned long curLine = m_ulErrLine;
    const unsigned char motionGroup = m_ucMotionGroup, macroCall = m_ucMacroCall, addr = m_ucAddrData;
    const unsigned char lock = m_ucGroup1Lock;
    auto restore = [&] {
        m_pBlock = cur;
        m_ulErrLine = curLine;
        m_ucMotionGroup = motionGroup;
        m_ucMacroCall = macroCall;
        m_ucAddrData = addr;
        m_ucGroup1Lock = lock;
    };
    // Each exit from the search loop passes through here. In done(EXE_bError(...)) the error is
    // raised before the state is restored, so it names the line of the look-ahead block.
    auto done = [&](unsigned char r) {
        if (r == 1 && m_pParser) m_pParser->PAR_vResetNextBlk();
        restore();
        return r;
    };
    m_ucMacroCall = 0;

    PAR_TBlock* b = nullptr;
    // The guard bounds the search to one round of the parser's ring, even if the parser kept
    // delivering blocks.
    for (int guard = 0;
         m_pParser && guard < PAR_CParser::kRingSize && m_pParser->PAR_bGetNextBlk(b) == 1 && b; ++guard) {
        EXE_vNextBlockInit(b);
        bool skipped = false;
        const unsigned short cnt = b->usStmtCnt > YCC_kMaxStatements ? YCC_kMaxStatements : b->usStmtCnt;
        for (unsigned short i = 0; i < cnt && !skipped; ++i) {
            switch (b->taStmt[i].ucKind) {
            case YCC_GCODE:
                if (!EXE_bExecuteGC(i)) return done(0);
                break;
            case YCC_ADDRESS:
                EXE_vExecuteGD(i, 0, 1);
                break;
            case YCC_PARAMLETTERS:
                EXE_vExecuteGD(i, 1, 1);
                break;
            case YCC_MCODE:
                if (!EXE_bExecuteMC(i, 1)) return done(0);
                break;
            case YCC_ABSVALUE:
                EXE_vExecuteAIC(i, 1, 1);
                break;
            case YCC_INCVALUE:
                EXE_vExecuteAIC(i, 2, 1);
                break;
            case YCC_DWORD:
                EXE_vExecuteDC(i, 1);
                break;
            case YCC_BLOCKSKIP: {
                const unsigned char r = EXE_bExecuteOSKP(i);
                if (r == 0) return done(0);
                if (r == 2) skipped = true;
                break;
            }
            case YCC_TWORD:
            case YCC_IFGOTO:
            case YCC_WHILEDO:
            case YCC_GOTO:
            case YCC_DO:
            case YCC_END:
            case YCC_M98:
            case YCC_M99:
            case YCC_G77CALL:
                // The next motion cannot be known across a tool change or a change of the program flow.
                if (m_ucChamferReq) return done(EXE_bError(ERR_LOOKAHEAD));
                n.ucFound = 0;
                return done(1);
            default:
                break;
            }
        }
        if (!skipped && !EXE_bNextPreparator()) return done(0);
        if (EXE_bFindNextBlk() == 1) return done(1);
    }
    // The blocks ran out without a motion. Restoring first makes a chamfer error name the current
    // block's line, since it is that block which asked for the corner; without a chamfer request
    // the search just ends with nothing found.
    restore();
    if (m_ucChamferReq) return done(EXE_bError(ERR_LOOKAHEAD));
    n.ucFound = 0;
    return done(1);
}
