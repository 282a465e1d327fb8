// The executor object: tables, modal state, the G statement, the block's action list, and the one-block
// suspension of radius compensation.
#include "EXE_CExecutor.h"
#include "ERR_TErrorCodes.h"
#include "MapAtomic.h"

#include "ERR_CIPR.h"
#include "EXE_Util.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "PAR_CParser.h"
#include "la_Compare.h"

#include <cmath>
#include <cstring>

namespace {

// Two G values closer together than this count as the same code. The modal values travel through
// the backup map as doubles, so EXE_usFindGMMot compares with this tolerance and not for exact
// equality.
constexpr double kModalTol = 0.0001;
// Group g of path p lives in slot 3790 + g + 1000 x p, the last term being added by EXE_rBak.
// Group 3 of path 2 is therefore slot 5793.
constexpr int kBakModal = 3790;     // backup map: modal G value of group 0 (+ 1000 x path)
constexpr int kGMacroParam = 10853; // ten G codes that call a macro
constexpr int kStitchOnM = 19681;   // M code that starts the stitch mode
constexpr int kStitchOffM = 19682;  // M code that ends it
constexpr int kParamFirstPlane = 10913;

} // namespace

// The tables of the nested program levels are allocated here once and sized by EXE_kLevels, so
// m_ucLevel must stay below that bound. The map, the backup map, the parser and the error object
// may be null: the methods below test each of them before use.
EXE_CExecutor::EXE_CExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                             unsigned char graphics, unsigned char dialect, unsigned char path, ERR_CIPR* err)
    : m_pMap(map), m_pBMap(backupMap), m_pMcr(mcr), m_pParser(parser), m_pErr(err), m_ucGraphics(graphics),
      m_ucPath(path), m_ucDialect(dialect), m_pAct(std::make_unique<EXE_TGCAction>()),
      m_pNext(std::make_unique<EXE_TNextGCAction>()), m_pProg(std::make_unique<EXE_TProg[]>(EXE_kLevels)),
      m_pLabels(std::make_unique<EXE_TLabel[]>(EXE_kLevels * EXE_kLabelEntries)),
      m_pLoops(std::make_unique<EXE_TLoop[]>(EXE_kLevels * EXE_kLoopEntries)),
      m_pGList(std::make_unique<TGCode[]>(EXE_kMaxGCodes)) {
    // A path beyond the map's per-path copies would address other paths' data: use path 0's.
    if (m_ucPath >= 3) m_ucPath = 0;
    std::memset(m_pAct.get(), 0, sizeof(EXE_TGCAction));
    std::memset(m_pNext.get(), 0, sizeof(EXE_TNextGCAction));
    std::memset(m_pProg.get(), 0, sizeof(EXE_TProg) * EXE_kLevels);
    // A level runs once unless a call asks for more, so the zero left by the memset must become a
    // repeat count of 1.
    for (int l = 0; l < EXE_kLevels; ++l)
        m_pProg[l].nRepeat = 1;
    std::memset(&m_Flow, 0, sizeof m_Flow);
    m_Flow.nRepeat = 1;
    for (auto& g : m_pAct->usaModal)
        g = 0;
    EXE_vResetLabel();
    EXE_vResetLoop();
}

EXE_CExecutor::~EXE_CExecutor() = default;

// Copies the caller's tables, so they need not outlive the call. A null table or a count of zero
// or less leaves that table empty with a null pointer, which the lookups treat as "no such code".
// The group table comes without a count and must hold EXE_kGroups entries; without it each group
// is EXE_GK_UNUSED.
void EXE_CExecutor::EXE_vSetTables(const EXE_TGCodeTables& t) {
    m_vIntG.clear();
    m_vDecG.clear();
    m_vGroup.assign(EXE_kGroups, EXE_TModalGroupEntry{EXE_GK_UNUSED, 0, 0, 0.0});
    if (t.tpInt && t.nIntCnt > 0) m_vIntG.assign(t.tpInt, t.tpInt + t.nIntCnt);
    if (t.tpDec && t.nDecCnt > 0) m_vDecG.assign(t.tpDec, t.tpDec + t.nDecCnt);
    if (t.tpGroups)
        for (int g = 0; g < EXE_kGroups; ++g)
            m_vGroup[g] = t.tpGroups[g];
    // Counts and raw pointers are taken after the last change to the vectors, because an assign
    // may move their storage and leave an earlier pointer dangling.
    m_nIntGCnt = static_cast<std::int32_t>(m_vIntG.size());
    m_nDecGCnt = static_cast<std::int32_t>(m_vDecG.size());
    m_tpIntG = m_vIntG.empty() ? nullptr : m_vIntG.data();
    m_tpDecG = m_vDecG.empty() ? nullptr : m_vDecG.data();
    m_tpGroup = m_vGroup.data();
}

// ---------------------------------------------------------------------------------------------------------
// Map access

double EXE_CExecutor::EXE_dSys(int index) const {
    // The map is read as one flat array of doubles. The sign is tested before the cast, since a
    // negative index would turn into a huge unsigned one. A missing map and an index past the end
    // both read as 0.0, which a caller cannot tell from a stored zero.
    if (!m_pMap || index < 0 || static_cast<std::size_t>(index) >= sizeof(MAP_TData) / sizeof(double))
        return 0.0;
    return reinterpret_cast<const double*>(m_pMap)[index];
}

// Parameters repeat every 500 doubles per path: 10912 is read at 11912 for path 2. A graphics
// executor reads the parameters of path 0 whatever its own path is.
double EXE_CExecutor::EXE_dParam(int index) const {
    return EXE_dSys(index + 500 * (m_ucGraphics ? 0 : m_ucPath));
}

// Just a value equal to 1.0 switches a parameter on; 2.0 counts as off, as does the 0.0 that
// EXE_dSys gives for an unreadable index.
bool EXE_CExecutor::EXE_bParamOn(int index) const {
    return la_bIsEQ(EXE_dParam(index), 1.0) != 0;
}

// Returns a reference so that callers can both load and store the slot. Without a backup map, or
// with an index outside it, the reference goes to the scratch member m_dNoBak, which is zeroed on
// each such call: a store there is lost and a load gives 0.0.
double& EXE_CExecutor::EXE_rBak(int index) const {
    const int i = index + 1000 * m_ucPath;
    if (!m_pBMap || i < 0 || static_cast<std::size_t>(i) >= sizeof(MAP_TBData) / sizeof(double)) {
        m_dNoBak = 0.0;
        return m_dNoBak;
    }
    return reinterpret_cast<double*>(m_pBMap)[i];
}

unsigned char EXE_CExecutor::EXE_bExecutePunchStatement(unsigned short) {
    // Punch-press macros and patterns belong to the punch-press family's executor; a grammar that
    // produces them here has no executor to run them.
    return EXE_bError(ERR_ADDRESS_DATA);
}

// Returns 0, the failure value of the unsigned char methods, so a caller can report and leave in
// one statement. The reported line is m_ulErrLine, which must be set before the call; the
// look-ahead points it at the block it is reading.
unsigned char EXE_CExecutor::EXE_bError(unsigned char number) {
    if (m_pErr) m_pErr->ERR_vSetError(number, EXE_szGetErrorText(), m_ulErrLine);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Modal tables

// The path's modal slots of the backup map are shared by the path's AUTO and MDI channels, whose workers
// both reset at a reset of the path: they are written and read as whole values (each channel writes the
// same defaults of the machine data).
void EXE_CExecutor::EXE_vInitTableModal(unsigned char keep) {
    // Fills the path's backup slots; EXE_vInitMapModal then loads them into the action record, so
    // a reset needs this method first. With keep nonzero the EXE_GK_SETUP groups retain their
    // stored value, except in a graphics executor, which sets them to their defaults in any case.
    // Kinds not tested below keep their slot.
    m_ucMotionGroup = 1;
    for (int g = 0; g < EXE_kGroups; ++g) {
        const unsigned char kind =
            m_tpGroup ? m_tpGroup[g].ucKind : static_cast<unsigned char>(EXE_GK_UNUSED);
        // The -1.0 marks a group without a code. EXE_usFindGMMot turns it into action 0 and not
        // into EXE_kNoAction.
        if (kind == EXE_GK_UNUSED)
            MAP_Atomic::vStore(EXE_rBak(kBakModal + g), -1.0);
        else if (kind == EXE_GK_ALWAYS)
            EXE_vSetDefaultGroup(static_cast<unsigned char>(g));
        else if (kind == EXE_GK_SETUP && (m_ucGraphics || keep == 0))
            EXE_vSetDefaultGroup(static_cast<unsigned char>(g));
    }
}

// The default comes from one of two places: the group table's dDftValue, or, when ucParam is 1, a
// machine parameter that chooses between two actions. Work coordinates without a parameter start
// at 0.0 regardless of the table.
void EXE_CExecutor::EXE_vSetDefaultGroup(unsigned char group) {
    if (group >= EXE_kGroups || !m_tpGroup) return;
    const EXE_TModalGroupEntry& e = m_tpGroup[group];
    // The path's AUTO and MDI interpreters share the table and reset it from their own threads: each slot
    // is one atomic double.
    double& rSlot = EXE_rBak(kBakModal + group);
    if (e.ucParam != 1) {
        MAP_Atomic::vStore(rSlot, group == EXE_GM_WORK_COORD ? 0.0 : e.dDftValue);
        return;
    }
    // The parameter picks an action, not a G number. EXE_dFindGCode translates it back to the
    // number that the loaded dialect uses, so the tables must be set before this runs. A dialect
    // without that action gets EXE_kNoGCode stored.
    auto pick = [&](int param, unsigned short on, unsigned short off) {
        MAP_Atomic::vStore(rSlot, EXE_dFindGCode(EXE_bParamOn(param) ? on : off));
    };
    switch (group) {
    case EXE_GM_MOTION:
        pick(10912, EXE_MC_LINEAR, EXE_MC_POSITIONING);
        break;
    case EXE_GM_DISTANCE:
        pick(10914, EXE_MC_INCREMENTAL, EXE_MC_ABSOLUTE);
        break;
    case EXE_GM_UNITS:
        pick(10915, EXE_MC_INCH, EXE_MC_METRIC);
        break;
    case EXE_GM_STROKE_CHECK:
        pick(10916, EXE_MC_STROKE_OFF, EXE_MC_STROKE_ON);
        break;
    case EXE_GM_SCALING:
        pick(10917, EXE_MC_SCALE_ON, EXE_MC_SCALE_OFF);
        break;
    case EXE_GM_ROTATION:
        pick(10918, EXE_MC_ROTATE_ON, EXE_MC_ROTATE_OFF);
        break;
    case EXE_GM_PLANE: {
        int plane = 0;
        // A value that is no integer (NaN, out of range) is "any other value": the group stays as it was.
        if (!EXE_bMapInt(EXE_dParam(kParamFirstPlane), plane)) return;
        if (plane == 0)
            MAP_Atomic::vStore(rSlot,
                               EXE_dFindGCode(EXE_tTraits().bTurning ? EXE_MC_PLANE_ZX : EXE_MC_PLANE_XY));
        else if (plane == 1)
            MAP_Atomic::vStore(rSlot, EXE_dFindGCode(EXE_MC_PLANE_ZX));
        else if (plane == 2)
            MAP_Atomic::vStore(rSlot, EXE_dFindGCode(EXE_MC_PLANE_YZ));
        break;
    }
    // A group marked as set by parameter but without a case above keeps the value its slot already
    // has.
    default:
        break;
    }
}

// Starts a program run from a clean state: flow control, suspended compensation, stitch mode and
// the remembered axis words are cleared, then the modes are loaded from the backup map. With
// m_taRemember empty, the first absolute axis word the look-ahead sees counts as a movement.
void EXE_CExecutor::EXE_vInitMapModal() {
    m_Flow.nQLine = 0;
    m_Flow.ucCycSeqState = 0;
    m_Flow.ucProfileFollows = 0;
    m_Flow.nSectionRepeat = 0;
    m_Flow.nRetLabel = 0;
    m_Flow.nRetLabelAwait = 0;
    m_nCompCancel = 0;
    m_usSavedComp = EXE_MC_RCOMP_OFF;
    m_nStitch = 0;
    std::memset(m_taRemember, 0, sizeof m_taRemember);
    for (int g = 0; g < EXE_kGroups; ++g) {
        double v = MAP_Atomic::dLoad(EXE_rBak(kBakModal + g));
        // The plane group always names a plane: a value below G17 (the -1.0 of a dialect without plane
        // codes, or anything unreadable) loads as the family's plane.
        if (g == EXE_GM_PLANE && !(v >= 17.0)) v = EXE_tTraits().bTurning ? 19.0 : 17.0;
        // The G number and its action are kept side by side and must change together;
        // EXE_vSetGroupModal does the same for each G code of a block.
        m_pAct->daModalG[g] = v;
        m_pAct->usaModal[g] = EXE_usFindGMMot(v);
    }
}

// Turns a G number into the action code the executor works with. The integer table is indexed by
// the number itself, while decimal codes need a search. An unknown number gives EXE_kNoAction.
unsigned short EXE_CExecutor::EXE_usFindGMMot(double g) const {
    if (std::fabs(g + 1.0) < kModalTol) return 0;
    // The value comes from the backup map, which any process may have written: only a finite value that
    // lies inside the integer table is ever used as an index.
    if (!std::isfinite(g)) return EXE_kNoAction;
    // The whole part decides which table applies: 54.0 differs from 54 by nothing and indexes
    // entry 54, while 54.1 leaves 0.1, far above the tolerance, and goes to the decimal search.
    const double whole = std::trunc(g);
    if (std::fabs(g - whole) < kModalTol) {
        // An empty entry (a code the dialect lacks) gives its action 0, as its table holds it.
        if (m_tpIntG && whole >= 0.0 && whole < static_cast<double>(m_nIntGCnt))
            return m_tpIntG[static_cast<std::int32_t>(whole)].usAction;
        return EXE_kNoAction;
    }
    for (std::int32_t i = 0; m_tpDecG && i < m_nDecGCnt; ++i)
        if (std::fabs(m_tpDecG[i].dValue - g) < kModalTol) return m_tpDecG[i].usAction;
    return EXE_kNoAction;
}

// The inverse of EXE_usFindGMMot. The position in the integer table is the G number. When several
// codes share an action the lowest integer code is returned, and decimal codes are tried after all
// integer ones.
double EXE_CExecutor::EXE_dFindGCode(unsigned short action) const {
    for (std::int32_t i = 0; m_tpIntG && i < m_nIntGCnt; ++i)
        if (m_tpIntG[i].usAction == action) return static_cast<double>(i);
    for (std::int32_t i = 0; m_tpDecG && i < m_nDecGCnt; ++i)
        if (m_tpDecG[i].usAction == action) return m_tpDecG[i].dValue;
    return EXE_kNoGCode;
}

// ---------------------------------------------------------------------------------------------------------
// One block

std::int32_t EXE_CExecutor::EXE_nBlockPos(const PAR_TBlock* b) const {
    if (!b) return 0;
    // Token 0 is the head of the token chain and carries no word itself; a link of 0 ends the
    // chain. An empty block therefore has position 0.
    const unsigned char first = b->taToken[0].ucNext;
    return first ? b->taToken[first].lPos : 0;
}

void EXE_CExecutor::EXE_vClearLetters(EXE_TLetter* letters, EXE_TLetter* commaLetters) {
    std::memset(letters, 0, sizeof(EXE_TLetter) * EXE_kLetters);
    std::memset(commaLetters, 0, sizeof(EXE_TLetter) * EXE_kLetters);
}

// Resets what belongs to one block and leaves the modal arrays alone, since modes carry over from
// block to block. It reads m_pBlock and m_ucLevel, so both must be set before the call.
void EXE_CExecutor::EXE_vInitGCActionData() {
    EXE_TGCAction& a = *m_pAct;
    const EXE_TProg& p = m_pProg[m_ucLevel];
    std::memcpy(a.szProgName, p.szProgName, EXE_kNameSize);
    a.szProgName[EXE_kNameSize - 1] = '\0';
    a.nLine = static_cast<std::int32_t>(m_pBlock->ulLine);
    a.nPos = EXE_nBlockPos(m_pBlock);
    a.ucLastLine = m_pBlock->ucLastLine;
    // Inside a subprogram the main line and position keep the values of the last block run at
    // level 0, that is, the place the call came from.
    if (m_ucLevel == 0) {
        a.nMainLine = a.nLine;
        a.nMainPos = a.nPos;
    }
    std::memcpy(a.szMainProg, m_pProg[0].szProgName, EXE_kNameSize);
    a.szMainProg[EXE_kNameSize - 1] = '\0';
    a.nCallKind = p.nCallKind;
    a.ucLevel = m_ucLevel;
    // Just the entry of the running level is written. The entries of the outer levels keep what
    // their own blocks left, so the record describes the whole call chain.
    a.naStartLine[m_ucLevel] = p.nStartLine;
    a.naStartPos[m_ucLevel] = p.nStartPos;
    a.naRepeat[m_ucLevel] = p.nRepeat;
    a.nMainPass = p.nMainPass;
    std::memset(a.taLetter, 0, sizeof a.taLetter);
    // Only the executor's address statements write the comma letters: a block that wrote none leaves
    // them cleared for the next.
    if (m_bCommaLettersSet) {
        std::memset(a.taCommaLetter, 0, sizeof a.taCommaLetter);
        m_bCommaLettersSet = 0;
    }
    std::memset(a.ucaWordKind, 0, sizeof a.ucaWordKind);
    std::memset(a.naIJKCnt, 0, sizeof a.naIJKCnt);
    a.ucMCnt = 0;
    a.ucActCnt = 0;
    a.ucSingleBlk = 1;
    m_usGCnt = 0;
    m_ucGroup1Lock = 0;
    m_ucChamferReq = 0;
}

// Runs one block: its statements in written order, then the action list, then the look-ahead.
// Returns 0 after an error, 1 when the block is done or skipped, 2 when the parser is missing or
// not ready, and 4 when there is no block or it has no statements.
unsigned char EXE_CExecutor::EXE_bExecutorProcess(unsigned char level) {
    if (!m_pParser || !m_pParser->PAR_bGetReady()) return 2;
    if (level >= EXE_kLevels) {
        m_ulErrLine = 0;
        return EXE_bError(ERR_NESTING);
    }
    m_ucLevel = level;
    PAR_TBlock* block = nullptr;
    m_pParser->PAR_vGetFirstBlk(block);
    if (!block || block->usStmtCnt == 0) return 4;
    m_pBlock = block;
    EXE_vInitGCActionData();

    m_ulErrLine = block->ulLine;
    m_Flow.ucRequest = EXE_FLOW_NONE;
    m_ucAddrData = 0;
    m_ucAddrStmt = 0;
    m_ucMacroCall = 0;
    m_ucHadM99 = 0;
    m_ucActOverflow = 0;
    m_pNext->nPolarReq = 0;
    m_pNext->nCylReq = 0;

    // The statement count is capped at the size of taStmt, so a larger count in the block cannot
    // lead the loop past the array.
    const unsigned short cnt = block->usStmtCnt > YCC_kMaxStatements ? YCC_kMaxStatements : block->usStmtCnt;
    for (unsigned short i = 0; i < cnt; ++i) {
        switch (block->taStmt[i].ucKind) {
        case YCC_GCODE:
            if (!EXE_bExecuteGC(i)) return 0;
            break;
        case YCC_ADDRESS:
            // In these calls the last argument is 0 for the block being run and 1 for a look-ahead
            // block. For EXE_vExecuteGD the middle argument tells plain addresses (0) from
            // parameter letters (1).
            EXE_vExecuteGD(i, 0, 0);
            break;
        case YCC_MCODE:
            if (!EXE_bExecuteMC(i, 0)) return 0;
            break;
        case YCC_SWORD:
            EXE_vExecuteSC(i);
            break;
        case YCC_TWORD:
            EXE_vExecuteTC(i);
            break;
        case YCC_BLOCKSKIP: {
            const unsigned char r = EXE_bExecuteOSKP(i);
            if (r == 0) return 0;
            if (r == 2) return 1; // the rest of the block is skipped, nothing prepared
            break;
        }
        case YCC_SEQNO:
            if (!EXE_bExecuteLABEL(i, block, level)) return 0;
            break;
        case YCC_IFGOTO:
            EXE_vExecuteIF(i);
            break;
        case YCC_WHILEDO:
            if (!EXE_bExecuteWHL(i)) return 0;
            break;
        case YCC_GOTO:
            EXE_vExecuteGoto(i);
            break;
        case YCC_DO:
            if (!EXE_bExecuteDO(i)) return 0;
            break;
        case YCC_END:
            if (!EXE_bExecuteEND(i)) return 0;
            break;
        case YCC_M98:
            if (!EXE_bExecuteM98(i)) return 0;
            break;
        case YCC_M99:
            // Set before the statement runs, so that the implied return after the loop is not
            // carried out on top of an explicit M99.
            m_ucHadM99 = 1;
            if (!EXE_bExecuteM99(i)) return 0;
            break;
        case YCC_FWORD:
            EXE_vExecuteFC(i);
            break;
        case YCC_ABSVALUE:
            EXE_vExecuteAIC(i, 1, 0);
            break;
        case YCC_INCVALUE:
            EXE_vExecuteAIC(i, 2, 0);
            break;
        case YCC_DWORD:
            EXE_vExecuteDC(i, 0);
            break;
        case YCC_HWORD:
            EXE_vExecuteHC(i);
            break;
        case YCC_PARAMLETTERS:
            EXE_vExecuteGD(i, 1, 0);
            break;
        case YCC_G77CALL:
            if (!EXE_bExecuteG77(i)) return 0;
            break;
        case YCC_PP_DEFINE:
        case YCC_PP_RUN:
        case YCC_PP_MACROSTART:
        case YCC_PP_MACROEND:
        case YCC_PP_MACRORUN:
            if (!EXE_bExecutePunchStatement(i)) return 0;
            break;
        default: // assignments (done by the parser), ignored text
            break;
        }
    }

    // A called program of such a dialect ends at its last line without M99.
    if (EXE_tTraits().bSubEndAtLastLine && m_ucLevel > 0 && !m_ucHadM99 && block->ucLastLine)
        EXE_vExecuteSubM99(0, 0);

    // The action list is built once all statements have been read, because which G code takes the
    // addresses depends on the whole block and not on the order of its words.
    if (!EXE_bPreparator()) return 0;

    // The stitch mode is switched by an action or an M code. The look-ahead in between leaves the block's
    // actions as they are: one walk over them finds both switches.
    bool off = false;
    bool on = false;
    for (int i = 0; i < m_pAct->ucActCnt; ++i) {
        off = off || m_pAct->taAction[i].usCode == EXE_MC_STITCH_OFF;
        on = on || m_pAct->taAction[i].usCode == EXE_MC_STITCH_ON;
    }
    const double stitchOff = EXE_dSys(kStitchOffM);
    for (int i = 0; i < m_pAct->ucMCnt && !off; ++i)
        off = la_bIsEQ(static_cast<double>(m_pAct->naMCode[i]), stitchOff) != 0;
    // The end of the stitch mode takes effect before the look-ahead and its start after it,
    // because m_nStitch decides what EXE_bRegisterNextBlk searches for. The block that starts the
    // mode is thus still looked ahead in the normal way.
    if (off) m_nStitch = 0;
    if (!EXE_bRegisterNextBlk()) return 0;
    const double stitchOn = EXE_dSys(kStitchOnM);
    // M0 is left out, since a parameter that was never set reads 0.0 and would otherwise let a
    // plain M0 start the stitch mode.
    for (int i = 0; i < m_pAct->ucMCnt && !on; ++i)
        on = m_pAct->naMCode[i] != 0 && la_bIsEQ(static_cast<double>(m_pAct->naMCode[i]), stitchOn) != 0;
    if (on) m_nStitch = 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// G statement

unsigned char EXE_CExecutor::EXE_bAddGCode(const TGCode& e) {
    // Group 0 codes are one-shots and may pile up in the list. Every other group holds a single
    // entry, so EXE_bPrepareList never sees two codes of one modal group.
    if (e.ucGroup != 0)
        for (unsigned short i = 0; i < m_usGCnt; ++i)
            if (m_pGList[i].ucGroup == e.ucGroup) {
                m_pGList[i] = e; // the last code of a group wins, at the place of the first
                return 1;
            }
    if (m_usGCnt >= EXE_kMaxGCodes) return EXE_bError(ERR_GCODE);
    m_pGList[m_usGCnt++] = e;
    return 1;
}

unsigned char EXE_CExecutor::EXE_bExecuteGC(unsigned short statement) {
    LEX_TLexToken* tk = m_pBlock->taToken;
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    TGCode e{};
    // A statement whose first and last token coincide is the letter G alone; otherwise the token
    // linked after the letter is its number. Index 0 is the chain's head and so serves as "no
    // number".
    const unsigned char vt = s.ucFirst != s.ucLast ? tk[s.ucFirst].ucNext : 0;
    if (vt == 0) {
        // G alone is G0.
        if (!m_tpIntG || m_nIntGCnt < 1 || m_tpIntG[0].ucGroup == EXE_kNoGroup) return EXE_bError(ERR_GCODE);
        e = {0.0, m_tpIntG[0].ucGroup, m_tpIntG[0].ucMotion, m_tpIntG[0].ucAxis, m_tpIntG[0].usAction, 0};
    } else {
        // Taken by reference because a whole real is rewritten in the token itself: G1.0 becomes
        // the integer 1 and goes through the integer table. When the look-ahead has read a block
        // first, the later run finds the integer already there.
        LEX_TLexToken& v = tk[vt];
        if (v.ucKind == LEX_REAL) {
            const double d = v.tVal.dVal;
            int n = 0;
            if (std::isfinite(d) && la_bIsEQ(d - std::trunc(d), 0.0) && EXE_bToInt(std::trunc(d), n)) {
                v.ucKind = LEX_INT;
                v.tVal.nVal = n;
            }
        }
        if (v.ucKind == LEX_INT) {
            const int n = v.tVal.nVal;
            int macro = -1;
            // G0 to G3 can never be redirected to a macro. The first of the ten parameters that
            // matches wins: with 100 in parameter 10855, G100 gives macro index 2. The test comes
            // before the table lookup, so a macro overrides a code that the dialect defines
            // itself.
            if (n >= 4 && n <= 255)
                for (int i = 0; i < 10 && macro < 0; ++i)
                    if (la_bIsEQ(static_cast<double>(n), EXE_dParam(kGMacroParam + i))) macro = i;
            if (macro >= 0) {
                // A macro call is entered as a one-shot (group 0) that takes the block's addresses
                // (axis flag 1), and the last field carries the index of the matching parameter.
                e = {static_cast<double>(n), 0, 0, 1, EXE_MC_G_MACRO, macro};
            } else {
                if (!m_tpIntG || n < 0 || n >= m_nIntGCnt || m_tpIntG[n].ucGroup == EXE_kNoGroup)
                    return EXE_bError(ERR_GCODE);
                const EXE_TGCodeEntry& t = m_tpIntG[n];
                e = {static_cast<double>(n), t.ucGroup, t.ucMotion, t.ucAxis, t.usAction, 0};
            }
        } else if (v.ucKind == LEX_REAL) {
            const double d = v.tVal.dVal;
            int macro = -1;
            for (int i = 0; i < 10 && macro < 0; ++i)
                if (la_bIsEQ(d, EXE_dParam(kGMacroParam + i))) macro = i;
            if (macro >= 0) {
                e = {d, 0, 0, 1, EXE_MC_G_MACRO, macro};
            } else {
                const EXE_TDecGCodeEntry* hit = nullptr;
                // The number must equal the table's double exactly, with no tolerance. A NaN
                // equals nothing and ends in the G code error.
                for (std::int32_t i = 0; m_tpDecG && i < m_nDecGCnt && !hit; ++i)
                    if (m_tpDecG[i].dValue == d) hit = &m_tpDecG[i];
                if (!hit || hit->ucGroup == EXE_kNoGroup) return EXE_bError(ERR_GCODE);
                e = {d, hit->ucGroup, hit->ucMotion, hit->ucAxis, hit->usAction, 0};
            }
        } else {
            return EXE_bError(ERR_GCODE); // no number after G (an expression that was not evaluated)
        }
    }
    // A group outside the 32 modal groups has no modal state to set.
    if (e.ucGroup >= EXE_kGroups) return EXE_bError(ERR_GCODE);
    if (e.usAction == EXE_MC_MACRO || e.usAction == EXE_MC_G_MACRO || e.usAction == EXE_MC_M_MACRO ||
        e.usAction == EXE_MC_MODAL_MACRO_ON)
        m_ucMacroCall = 1;
    return EXE_bAddGCode(e);
}

// Looks through the raw statements for a dwell and changes nothing, neither tokens nor the G list,
// so the answer does not depend on how far the block has been executed. No current block or no
// integer table means no dwell.
bool EXE_CExecutor::EXE_bDwellBlock() const {
    if (!m_pBlock || !m_tpIntG) return false;
    const LEX_TLexToken* tk = m_pBlock->taToken;
    const unsigned short cnt =
        m_pBlock->usStmtCnt > YCC_kMaxStatements ? YCC_kMaxStatements : m_pBlock->usStmtCnt;
    for (unsigned short i = 0; i < cnt; ++i) {
        const YCC_TYaccToken& s = m_pBlock->taStmt[i];
        if (s.ucKind != YCC_GCODE) continue;
        // The code as EXE_bExecuteGC finds it: G alone is G0, an integral real an integer, a G-code macro
        // code is no dwell.
        int n = 0;
        const unsigned char vt = s.ucFirst != s.ucLast ? tk[s.ucFirst].ucNext : 0;
        if (vt) {
            double d = 0.0;
            bool isInt = true;
            if (!EXE_bTokValue(tk[vt], d, isInt) || !std::isfinite(d) || !la_bIsEQ(d - std::trunc(d), 0.0) ||
                !EXE_bToInt(std::trunc(d), n))
                continue;
        }
        bool macro = false;
        if (n >= 4 && n <= 255)
            for (int m = 0; m < 10 && !macro; ++m)
                macro = la_bIsEQ(static_cast<double>(n), EXE_dParam(kGMacroParam + m)) != 0;
        if (!macro && n >= 0 && n < m_nIntGCnt && m_tpIntG[n].ucGroup != EXE_kNoGroup &&
            m_tpIntG[n].usAction == EXE_MC_DWELL)
            return true;
    }
    return false;
}

// Makes a listed G code the active mode of its group; one-shots of group 0 have no mode to set.
// While ucCycSeqState is 2, just the codes from positioning to counter-clockwise arc may change a
// mode. In look-ahead the change goes to m_pNext alone, so the modes of the running block stay
// untouched.
void EXE_CExecutor::EXE_vSetGroupModal(unsigned short index, char lookahead) {
    if (index >= m_usGCnt) return;
    const TGCode& e = m_pGList[index];
    if (e.ucGroup == 0 || e.ucGroup >= EXE_kGroups) return;
    if (m_Flow.ucCycSeqState == 2 && (e.usAction < EXE_MC_POSITIONING || e.usAction > EXE_MC_ARC_CCW)) return;
    if (lookahead) {
        m_pNext->usaModal[e.ucGroup] = e.usAction;
    } else {
        m_pAct->usaModal[e.ucGroup] = e.usAction;
        m_pAct->daModalG[e.ucGroup] = e.dValue;
    }
    // Remembers which group supplies the motion for a block that has addresses but no code of its
    // own for them. Group 1 locks the choice: a motion code of another group later in the block
    // cannot take it over, while a group 1 code does replace an earlier one from another group.
    if (e.ucMotion && !m_ucGroup1Lock) {
        m_ucMotionGroup = e.ucGroup;
        if (e.ucGroup == 1) m_ucGroup1Lock = 1;
    }
}

// Appends one action to the block's list. A full list sets m_ucActOverflow, because this method
// has no result; EXE_bPreparator reports it once the list is complete. While ucCycSeqState is 2,
// other actions than the basic motions are dropped without an error.
void EXE_CExecutor::EXE_vSetMotion(unsigned short action, unsigned char argument, int integer) {
    if (m_Flow.ucCycSeqState == 2 && (action < EXE_MC_POSITIONING || action > EXE_MC_ARC_CCW)) return;
    EXE_TGCAction& a = *m_pAct;
    if (a.ucActCnt >= EXE_kMaxActions) {
        m_ucActOverflow = 1;
        return;
    }
    a.taAction[a.ucActCnt++] = {action, argument, integer};
    if (action != EXE_MC_LINEAR) return;
    const unsigned char c = m_ucChamferLetter, r = m_ucRoundLetter;
    auto in = [](const EXE_TLetter* set, unsigned char l) { return l < EXE_kLetters && set[l].ucType != 0; };
    const EXE_TLetter* sel = m_nCommaSetMode ? a.taCommaLetter : a.taLetter;
    // A straight move asks for a chamfer or rounding in one of three ways: by a comma-marked
    // letter, by the mere presence of either letter, or, in value mode, by the chamfer letter with
    // a nonzero sign. The request makes EXE_bRegisterNextBlk look for the following motion.
    if (m_nCommaMode) {
        if ((c < EXE_kLetters && a.taLetter[c].ucComma) || (r < EXE_kLetters && a.taLetter[r].ucComma))
            m_ucChamferReq = 1;
    } else if (!m_nValueMode) {
        if (in(sel, c) || in(sel, r)) m_ucChamferReq = 1;
    } else if (in(sel, c) && sel[c].nSign != 0) {
        m_ucChamferReq = 1;
    }
}

// Chooses the G code that takes the block's addresses. One-shots come first, then non-motion modal
// codes, then group 1 motions, then other motions; within a class the last one written wins. The
// result is -1 when no listed code takes axis words.
short EXE_CExecutor::EXE_sFindGDUseIdx() const {
    short oneShot = -1, modal = -1, motion1 = -1, motion = -1;
    for (unsigned short i = 0; i < m_usGCnt; ++i) {
        const TGCode& e = m_pGList[i];
        if (!e.ucAxis) continue;
        if (e.ucGroup == 0)
            oneShot = static_cast<short>(i);
        else if (!e.ucMotion)
            modal = static_cast<short>(i);
        else if (e.ucGroup == 1)
            motion1 = static_cast<short>(i);
        else
            motion = static_cast<short>(i);
    }
    if (oneShot >= 0) return oneShot;
    if (modal >= 0) return modal;
    if (motion1 >= 0) return motion1;
    return motion;
}

// The action list of the current block (lookahead 0) or of the look-ahead block (lookahead 1).
unsigned char EXE_CExecutor::EXE_bPrepareList(char lookahead) {
    // Builds the action list for both uses through the same rules, so the look-ahead judges a
    // block just as the later run will. An argument of 1 marks the action that owns the addresses,
    // 0 one that merely switches a state.
    auto append = [&](unsigned short action, unsigned char arg, int integer) {
        if (lookahead)
            EXE_vSetNextMotion(action, arg);
        else
            EXE_vSetMotion(action, arg, integer);
    };
    const std::uint16_t* modal = lookahead ? m_pNext->usaModal : m_pAct->usaModal;
    if (m_usGCnt > 0 && m_ucAddrData) {
        int oneShots = 0;
        for (unsigned short i = 0; i < m_usGCnt; ++i)
            if (m_pGList[i].ucGroup == 0 && m_pGList[i].ucAxis) ++oneShots;
        // Two one-shots that both want the axis words leave no way to tell whose they are, so the
        // block is refused.
        if (oneShots > 1) return EXE_bError(ERR_PREPARE);
        const short chosen = EXE_sFindGDUseIdx();
        for (unsigned short i = 0; i < m_usGCnt; ++i) {
            EXE_vSetGroupModal(i, lookahead);
            if (static_cast<short>(i) != chosen) append(m_pGList[i].usAction, 0, m_pGList[i].nMacro);
        }
        // The address-taking action is appended last, after the mode changes it depends on. With
        // the usual tables, G90 X10 while G1 is active gives G90 with argument 0 and then the
        // active linear motion with argument 1.
        if (chosen >= 0)
            append(m_pGList[chosen].usAction, 1, m_pGList[chosen].nMacro);
        else
            append(modal[m_ucMotionGroup], 1, 0);
    } else if (m_usGCnt > 0) {
        for (unsigned short i = 0; i < m_usGCnt; ++i) {
            EXE_vSetGroupModal(i, lookahead);
            append(m_pGList[i].usAction, 0, m_pGList[i].nMacro);
        }
    } else if (m_ucAddrData) {
        append(modal[m_ucMotionGroup], 1, 0);
    }
    return 1;
}

unsigned char EXE_CExecutor::EXE_bPreparator() {
    EXE_TGCAction& a = *m_pAct;
    // A running profile sequence whose Q lay ahead: the block that carries label Q is its last.
    if ((m_Flow.ucCycSeqState == 1 || m_Flow.ucCycSeqState == 2) && m_Flow.nQLine == 0 &&
        EXE_bBlockHasLabel(m_Flow.nQLabel))
        m_Flow.nQLine = a.nLine;
    // The last block of a profile must hold an address statement; one without it stops the program
    // here before any action is listed.
    if (m_Flow.nQLine > 0 && a.nLine == m_Flow.nQLine && !m_ucAddrStmt)
        return EXE_bError(ERR_PREPARE_RESTART);
    const bool turning = EXE_tTraits().bTurning;
    const bool hasT = a.taLetter['T' - 'A'].ucType != 0;
    bool tDone = false;
    // The tool action normally goes ahead of the block's G actions. A turning block that has G
    // codes and a tool offset of 0 postpones it until the list is built.
    if (hasT && (!turning || !(m_usGCnt > 0 && a.nToolOffset == 0))) {
        EXE_vSetMotion(EXE_MC_TOOL, 1, 0);
        tDone = true;
    }
    if (!EXE_bPrepareList(0)) return 0;
    // The postponed tool action depends on parameter 10886: with 0 it is always appended, with 1
    // only if parameter 10846 is on, and with another value it is left out.
    if (turning && hasT && !tDone) {
        const double p = EXE_dParam(10886);
        if (la_bIsEQ(p, 0.0) || (la_bIsEQ(p, 1.0) && EXE_bParamOn(10846))) EXE_vSetMotion(EXE_MC_TOOL, 1, 0);
    }
    // A block cannot hold more actions than the list has entries; one that would is refused whole.
    if (m_ucActOverflow) return EXE_bError(ERR_STMTS_FULL);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Chamfer set-up, compensation suspension, macro status

void EXE_CExecutor::EXE_vSetChamferRound(unsigned char chamferLetter, unsigned char roundLetter,
                                         int commaMode, int valueMode, int commaSetMode) {
    m_ucChamferLetter = chamferLetter;
    m_ucRoundLetter = roundLetter;
    m_nCommaMode = commaMode;
    m_nValueMode = valueMode;
    m_nCommaSetMode = commaSetMode;
}

// Suspends radius compensation and keeps the mode and direction for EXE_vReturnCompCancel.
// Direction 2 means suspended; finding it already set skips the saving, so a second call does not
// overwrite the saved values with the suspended ones.
void EXE_CExecutor::EXE_vCompCRCancel() {
    char local = 0;
    char& dir = m_pcCompDir ? *m_pcCompDir : local;
    if (dir != 2) {
        m_usSavedComp = m_pAct->usaModal[EXE_GM_RADIUS_COMP];
        m_cSavedDir = dir;
        m_pAct->usaModal[EXE_GM_RADIUS_COMP] = EXE_MC_RCOMP_OFF;
        dir = 2;
        m_nCompCancel = 1;
    }
    // Comma-marked chamfer and rounding letters are made absent in the current block, since the
    // corner they refer to is not going to be followed.
    for (unsigned char l : {m_ucChamferLetter, m_ucRoundLetter})
        if (l < EXE_kLetters && m_pAct->taLetter[l].ucComma) m_pAct->taLetter[l].ucType = 0;
}

// Ends a suspension and does nothing if none is pending. With swap set, left and right change
// places: a saved left returns as right with direction 1, a saved right as left with direction 0.
void EXE_CExecutor::EXE_vReturnCompCancel(int swap) {
    if (!m_nCompCancel) return;
    char local = 0;
    char& dir = m_pcCompDir ? *m_pcCompDir : local;
    if (!swap) {
        m_pAct->usaModal[EXE_GM_RADIUS_COMP] = m_usSavedComp;
        dir = m_cSavedDir;
    } else if (m_usSavedComp == EXE_MC_RCOMP_LEFT) {
        m_pAct->usaModal[EXE_GM_RADIUS_COMP] = EXE_MC_RCOMP_RIGHT;
        dir = 1;
    } else if (m_usSavedComp == EXE_MC_RCOMP_RIGHT) {
        m_pAct->usaModal[EXE_GM_RADIUS_COMP] = EXE_MC_RCOMP_LEFT;
        dir = 0;
    }
    m_nCompCancel = 0;
    m_usSavedComp = EXE_MC_RCOMP_OFF;
}

void EXE_CExecutor::EXE_vSetMacroStatus(int value) {
    // The value -1 toggles: 0 becomes 1 and any nonzero status becomes 0. Other values are stored
    // as they are.
    m_nMacroStatus = value == -1 ? (m_nMacroStatus ? 0 : 1) : value;
}

// All levels share one flat array, so level 2 begins at entry 2 x EXE_kLabelEntries. A level out
// of range gives null, and an index from the returned pointer must stay below EXE_kLabelEntries or
// it runs into the next level's labels.
const EXE_TLabel* EXE_CExecutor::EXE_tpGetLabels(unsigned char level) const {
    return level < EXE_kLevels ? &m_pLabels[level * EXE_kLabelEntries] : nullptr;
}
const EXE_TLoop* EXE_CExecutor::EXE_tpGetLoops(unsigned char level) const {
    return level < EXE_kLevels ? &m_pLoops[level * EXE_kLoopEntries] : nullptr;
}
EXE_TLabel* EXE_CExecutor::EXE_tpLabels(unsigned char level) {
    return level < EXE_kLevels ? &m_pLabels[level * EXE_kLabelEntries] : nullptr;
}
EXE_TLoop* EXE_CExecutor::EXE_tpLoops(unsigned char level) {
    return level < EXE_kLevels ? &m_pLoops[level * EXE_kLoopEntries] : nullptr;
}
