// Block executor of one interpreter channel.
//
// The interpreter thread hands it each parsed block; the executor walks the block's statements, settles
// the state of the 32 modal groups and builds the block's action record (EXE_TGCAction): the action codes
// that the path generator dispatches to its handlers, with the block's address letters, code words and
// M codes. It does not move through the program text itself: labels, jumps, subprogram calls and loops
// leave a flow request (EXE_TFlow) that the interpreter's block sequencer carries out after the block's
// path generation. After a block's actions are prepared it looks ahead into the following parsed blocks for
// the next motion (EXE_TNextGCAction), which radius compensation, chamfering and corner rounding need.
//
// A dialect's executor subclass gives the dialect number to the constructor and installs the dialect's
// three G-code tables with EXE_vSetTables; the executor only reads them.
#pragma once

#include "EXE_TActionCodes.h"
#include "EXE_TGCodeTables.h"
#include "EXE_TModalGroups.h"
#include "IPR_TDialectTraits.h"
#include "YCC_TYaccToken.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct MAP_TData;
struct MAP_TBData;
struct PAR_TBlock;
class MCR_CMcrMnger;
class PAR_CParser;
class ERR_CIPR;

// ---------------------------------------------------------------------------------------------------------
// Sizes of the executor's records.
constexpr int EXE_kLevels = 10;      // program levels 0 (main program) .. 9
constexpr int EXE_kGroups = 32;      // modal groups
constexpr int EXE_kLetters = 26;     // address letters 0 'A' .. 25 'Z'
constexpr int EXE_kMaxActions = 128; // action entries of a block
constexpr int EXE_kMaxGCodes = 128;  // G codes of a block
constexpr int EXE_kMaxMCodes = 10;   // M codes of a block
// The largest repetition count a program may give (four digits: a call's L, a canned cycle's K, a
// pattern cycle's divisions): a larger count is a mistyped word and refused, never cut to what fits.
constexpr int EXE_kMaxRepeat = 9999;
constexpr int EXE_kRepeatedValues = 10; // stored values of each of I, J and K
constexpr int EXE_kLabelEntries = 1000; // label table of a level (entry 0 is the head)
constexpr int EXE_kLoopEntries = 500;   // loop table of a level (entry 0 is the head)
constexpr int EXE_kNameSize = 200;      // program names, terminator included
constexpr int EXE_kMaxDNumber = 128;    // highest tool-offset number a D word reads

// Letters by number.
constexpr unsigned char EXE_kLetterI = 'I' - 'A';
constexpr unsigned char EXE_kLetterJ = 'J' - 'A';
constexpr unsigned char EXE_kLetterK = 'K' - 'A';
constexpr unsigned char EXE_kLetterX = 'X' - 'A';
constexpr unsigned char EXE_kLetterY = 'Y' - 'A';
constexpr unsigned char EXE_kLetterZ = 'Z' - 'A';

// Results of EXE_usFindGMMot and EXE_dFindGCode when nothing matches.
constexpr std::uint16_t EXE_kNoAction = 0xFFFF;
constexpr double EXE_kNoGCode = -1.0;

// ---------------------------------------------------------------------------------------------------------
// One address letter of a block (26 in the letter set and 26 in the comma-letter set of each record).
struct EXE_TLetter {
    std::uint8_t ucType;    // 0 absent, 1 written without a decimal point (or without a number), 2 with one
    double dValue;          // the number, negated for a minus sign; 0.0 without a number
    std::uint8_t ucAttr;    // 0 none, 1 absolute, 2 incremental
    std::uint16_t usTokIdx; // token of the value in the parsed block (its text position)
    std::uint8_t ucComma;   // 1 when a comma stood before the letter
    std::int32_t nSign;     // 1 explicit '+', -1 explicit '-', 0 none
};
static_assert(sizeof(EXE_TLetter) == 32);
static_assert(offsetof(EXE_TLetter, dValue) == 8 && offsetof(EXE_TLetter, ucAttr) == 16 &&
              offsetof(EXE_TLetter, usTokIdx) == 18 && offsetof(EXE_TLetter, ucComma) == 20 &&
              offsetof(EXE_TLetter, nSign) == 24);

// One entry of a block's action list.
struct EXE_TAction {
    std::uint16_t usCode; // EXE_TMotionCode
    std::uint8_t ucArg;   // 1: the action takes the block's address data
    std::int32_t nArg;    // macro index for the G- and M-code macro calls (21, 22)
};
static_assert(sizeof(EXE_TAction) == 8);

// The action record of the current block, read by the path generator and the record writer.
struct EXE_TGCAction {
    char szProgName[EXE_kNameSize]; // program of the block's level
    std::int32_t nLine;             // line number of the block
    std::int32_t nPos;              // file position of the block's first token
    std::uint8_t ucLevel;           // program level
    // Indexed by program level: return line and position (set when a call is set up), and the level's
    // start line, start position and repetitions left (copied from the program-sequence table).
    std::int32_t naRetLine[EXE_kLevels];
    std::int32_t naRetPos[EXE_kLevels];
    std::int32_t naStartLine[EXE_kLevels];
    std::int32_t naStartPos[EXE_kLevels];
    std::int32_t naRepeat[EXE_kLevels];
    std::int32_t nMainPass;                    // main-program pass counter
    std::uint16_t usaModal[EXE_kGroups];       // modal action per group
    double daModalG[EXE_kGroups];              // modal G value per group
    std::int32_t nToolOffset;                  // tool-offset number of the T word
    std::uint8_t ucMCnt;                       // M codes of the block (at most 10)
    std::int32_t naMCode[EXE_kMaxMCodes];      //
    std::uint8_t ucLastLine;                   // the block is the last line delivered so far
    std::uint8_t ucActCnt;                     // action entries
    EXE_TLetter taLetter[EXE_kLetters];        // address letters
    EXE_TLetter taCommaLetter[EXE_kLetters];   // comma letters (",C", ",R" ...), written by the executor only
    std::uint8_t ucaWordKind[EXE_kLetters];    // code words per letter: 1 integer, 2 real
    double daWordValue[EXE_kLetters];          // the number as written
    std::int32_t naIJKCnt[3];                  // I, J, K: count (goes on past ten)
    double daIJKValue[3][EXE_kRepeatedValues]; // the first ten values in program order
    EXE_TAction taAction[EXE_kMaxActions];     //
    std::int32_t nCallKind;                    // call kind of the level
    char szMainProg[EXE_kNameSize];            // name of the main program
    std::int32_t nMainLine;                    // line and position of the latest block at level 0
    std::int32_t nMainPos;
    std::uint8_t ucSingleBlk; // 1: a single-block stop may follow this block (every program block)
};

// The look-ahead record: the next motion after the current block.
struct EXE_TNextGCAction {
    std::uint8_t ucFound;                    // 1: the look-ahead found the next motion block
    char szProgName[EXE_kNameSize];          // program and line of the look-ahead block
    std::int32_t nLine;                      //
    std::uint16_t usaModal[EXE_kGroups];     // current block's modal actions changed by the look-ahead block
    std::uint16_t usMainCode;                // action of the found motion
    EXE_TLetter taLetter[EXE_kLetters];      //
    EXE_TLetter taCommaLetter[EXE_kLetters]; //
    double dCompRadius;                      // compensation radius of the latest D word
    std::int32_t nCornerArc;                 // 1: a corner arc presented as a straight move
    std::int32_t nPolarReq;                  // polar-interpolation request (cleared every block)
    std::int32_t nCylReq;                    // cylindrical-interpolation request (cleared every block)
};

// One level of the program-sequence table (ten levels, 0 = main program).
struct EXE_TProg {
    char szProgName[EXE_kNameSize];
    std::int32_t nRetLine;    // the block after the calling block of this level (0: none)
    std::int32_t nRetPos;     //
    std::int32_t nRepeat;     // repetitions left of the level's program
    std::int32_t nStartLine;  // where the level's program was entered
    std::int32_t nStartPos;   //
    std::int32_t nMainPass;   // level 0 only: passes counted by M99 with L
    std::int32_t nSecRetLine; // the block after the G77 that started a section repeat
    std::int32_t nSecRetPos;
    std::int32_t nSecRepeat; // section repetitions left
    std::int32_t nSecStartLine;
    std::int32_t nSecStartPos;
    std::int32_t nCallKind;
};
static_assert(sizeof(EXE_TProg) == 248);
static_assert(offsetof(EXE_TProg, nRetLine) == 200 && offsetof(EXE_TProg, nCallKind) == 244);

// Label table entry (1000 per level, entry 0 the head).
struct EXE_TLabel {
    std::int32_t nLabel;
    std::uint32_t ulLine;
    std::int32_t nPos;
    std::int32_t nNext; // nonzero: the following entry is in use
};

// Loop table entry (500 per level, entry 0 the head).
struct EXE_TLoop {
    std::int32_t nCond; // nonzero: run the body again
    std::int32_t nNumber;
    std::int32_t nDoLine;
    std::int32_t nDoPos;
    std::uint32_t ulEndLine; // 0 until the END has run
    std::int32_t nEndPos;    // -1 until the END has run
    std::int32_t nNext;
};

// Flow request codes.
enum EXE_TFlowRequest : std::uint8_t {
    EXE_FLOW_NONE = 0,
    EXE_FLOW_JUMP = 1,    // jump within the current program
    EXE_FLOW_CALL = 2,    // call of another program
    EXE_FLOW_RETURN = 3,  // return to the calling program
    EXE_FLOW_PROFILE = 4, // start of a profile sequence (turning cycles)
};
// Search kinds (the statement kinds searched for).
constexpr std::uint8_t EXE_kSearchLabel = 6;
constexpr std::uint8_t EXE_kSearchEnd = 11;

// The flow request the sequencer reads after a block. The request byte is cleared at the start of every
// block; the other fields keep their values until they are set again.
struct EXE_TFlow {
    std::uint8_t ucRequest;         // EXE_TFlowRequest
    char szCallName[EXE_kNameSize]; // request 2: program number as "%04d"; request 3: the caller's name
    std::int32_t nTargetLine;       // 0: the target must first be searched for
    std::int32_t nTargetPos;        //
    std::uint8_t ucSearchKind;      // EXE_kSearchLabel or EXE_kSearchEnd
    std::int32_t nSearchNo;         // label or loop number searched for
    std::int32_t nRepeat;           // repetition count, at least 1
    std::int32_t nCallKind;         // 0 M98 and G77, 1 macro calls of the path generator
    std::int32_t nSecondLabel;      // end label of a section repeat, or the return label of a call
    std::int32_t nSection;          // 1: the jump starts a section repeat
    std::int32_t nSectionEndLine;   // 0 until known
    std::int32_t nSectionRepeat;    // 1 while a section repeat runs
    std::int32_t nRetLabel;         // 1: the call names a return label (the sequencer resolves it)
    std::int32_t nRetLabelAwait;    // 1 while the return label of the running call is awaited
    std::int32_t nRetLabelLine;     // line of the awaited return label once the sequencer found it
    // Profile sequence of the turning cycles.
    std::uint8_t ucCycSeqState;    // 0..3; 2 = collecting the profile
    std::uint8_t ucProfileFollows; // the profile stands right after the cycle block
    std::int32_t nQLabel;          // label of the last block Q
    std::int32_t nQLine;           // line of the last block Q of a running profile sequence (0: not met yet)
    std::int32_t nCycRetLine;      // where the program goes on after the sequence: the cycle block, then
    std::int32_t nCycRetPos;       // the block after Q when the profile follows the cycle block
};

// ---------------------------------------------------------------------------------------------------------
class EXE_CExecutor {
public:
    EXE_CExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                  unsigned char graphics, unsigned char dialect, unsigned char path, ERR_CIPR* err);
    virtual ~EXE_CExecutor();
    EXE_CExecutor(const EXE_CExecutor&) = delete;
    EXE_CExecutor& operator=(const EXE_CExecutor&) = delete;

    // --- modal groups and G-code actions ---
    // The punch press's macro and pattern memory, cleared by the interpreter reset, and its multiple-part
    // mode, taken at every cycle start: nothing in the base (the punch-press family keeps them).
    virtual void EXE_vResetNCTMacro() {}
    virtual void EXE_vResetNCTPattern() {}
    virtual void EXE_vSetNCTMultiMode() {}
    // Motion group := 1; each group by its table kind: unused -1.0, kind 1 its default, kind 2 its default
    // only in a graphics channel or when keep is 0.
    void EXE_vInitTableModal(unsigned char keep);
    // The default G value of one group into the backup map (slot 1; the punch-press family overrides it).
    virtual void EXE_vSetDefaultGroup(unsigned char group);
    // Clears the per-channel flow and compensation state and loads the modal state from the backup map.
    void EXE_vInitMapModal();
    // Action of a modal G value; EXE_kNoAction when the tables hold none (never reads outside them).
    unsigned short EXE_usFindGMMot(double g) const;
    // G value of an action; EXE_kNoGCode when no table holds it.
    double EXE_dFindGCode(unsigned short action) const;
    // One block: 1 done, 0 error reported, 2 the parser has no block ready, 4 the block is empty.
    unsigned char EXE_bExecutorProcess(unsigned char level);

    EXE_TGCAction* EXE_tpGetGCAction() { return m_pAct.get(); }
    EXE_TNextGCAction* EXE_tpGetNextGCAction() { return m_pNext.get(); }
    EXE_TProg* EXE_taGetProgSeq() { return m_pProg.get(); }

    void EXE_vSetChamferRound(unsigned char chamferLetter, unsigned char roundLetter, int commaMode,
                              int valueMode, int commaSetMode);
    void EXE_vSetTCmpDirRev(char* direction) { m_pcCompDir = direction; }
    // Radius compensation suspended for one block, and its restore.
    void EXE_vCompCRCancel();
    void EXE_vReturnCompCancel(int swap);
    char EXE_cIsCompAutoCancel() const { return m_usSavedComp != EXE_MC_RCOMP_OFF ? 1 : 0; }
    void EXE_vResetReturnComp() { m_nCompCancel = 0; }
    int EXE_nGetCancelByNC() const { return m_nCompCancel; }

    int EXE_nGetSymmetry() const { return m_nSymmetry; }
    void EXE_vSetSymmetry(int symmetry) { m_nSymmetry = symmetry; }
    int EXE_bGetMacroStatus() const { return m_nMacroStatus; }
    // -1 toggles the macro-definition status, any other value is stored.
    void EXE_vSetMacroStatus(int value);

    // Statement operations (index of the statement in the current block).
    unsigned char EXE_bExecuteGC(unsigned short statement);
    void EXE_vSetGroupModal(unsigned short index, char lookahead);
    void EXE_vSetMotion(unsigned short action, unsigned char argument, int integer);
    unsigned char EXE_bPreparator();
    // The G-list entry that takes the block's address data, or -1.
    short EXE_sFindGDUseIdx() const;

    // --- address data, code words and block skip ---
    void EXE_vExecuteGD(unsigned short statement, int comma, char lookahead);
    void EXE_vExecuteAIC(unsigned short statement, char mode, char lookahead);
    void EXE_vExecuteSC(unsigned short statement);
    void EXE_vExecuteTC(unsigned short statement);
    void EXE_vExecuteFC(unsigned short statement);
    void EXE_vExecuteHC(unsigned short statement);
    void EXE_vExecuteDC(unsigned short statement, char lookahead);
    // The block holds a dwell code (of the integer table, not taken by a G-code macro).
    bool EXE_bDwellBlock() const;
    unsigned char EXE_bExecuteMC(unsigned short statement, char lookahead);
    unsigned char PG_bEtcCheckMCode(int m);
    void PG_vEtcConvertMCode(int& m) const;
    // 1 execute the block, 2 skip the rest of the block, 0 error reported.
    unsigned char EXE_bExecuteOSKP(unsigned short statement);

    // --- program flow ---
    unsigned char EXE_bExecuteLABEL(unsigned short statement, PAR_TBlock* block, unsigned char level);
    void EXE_vExecuteGoto(unsigned short statement);
    void EXE_vExecuteIF(unsigned short statement);
    unsigned char EXE_bExecuteM98(unsigned short statement);
    unsigned char EXE_bExecuteM99(unsigned short statement);
    unsigned char EXE_bExecuteG77(unsigned short statement);
    // -1 for a label means none; a count of 0 counts as 1.
    void EXE_vSetSubProg(int callKind, int program, int count, int startLabel, int returnLabel);
    void EXE_vSetBlockGo(int startLabel, int endLabel, int count, int rememberReturn);
    void EXE_vExecuteSubM99(unsigned char hasLabel, int label);
    unsigned char EXE_bExecuteMainM99(unsigned char hasLabel, int label, int count);
    void EXE_vExecuteGotoRet();
    unsigned char EXE_bFindExistLabel(unsigned char level, int label, long& position,
                                      unsigned long& line) const;
    void EXE_vResetLabel(unsigned char level);
    void EXE_vResetLabel();
    // The current block carries the sequence number (whether or not the label table keeps it).
    bool EXE_bBlockHasLabel(int label) const;

    // Line and position of the parsed block after the current one; false (both 0) when there is none.
    bool EXE_bPeekNextBlockPos(std::int32_t& line, std::int32_t& pos) { return EXE_bNextBlockPos(line, pos); }
    // The flow request of the last block; the sequencer reads and completes it.
    EXE_TFlow& EXE_rGetFlow() { return m_Flow; }
    const EXE_TFlow& EXE_rGetFlow() const { return m_Flow; }
    // Drops a pending request (interpreter reset).
    void EXE_vClearRequest() { m_Flow.ucRequest = EXE_FLOW_NONE; }
    // Set by the sequencer while program flow skips blocks (jump, loop end); read by the path generator
    // before a single-block stop.
    void EXE_vSetSkip(int skip) { m_nSkip = skip; }
    int EXE_nGetSkip() const { return m_nSkip; }

    // --- look-ahead ---
    unsigned char EXE_bRegisterNextBlk();
    unsigned char EXE_bNextPreparator();
    void EXE_vSetNextMotion(unsigned short action, unsigned char argument);
    unsigned char EXE_bFindNextBlk();
    unsigned char EXE_bIsNextBlk(unsigned char entry) const;
    unsigned char EXE_bIsNextBlkAxis(int letter) const;
    int EXE_bIsFrontOfNibbleEnd() const;

    // --- loops ---
    unsigned char EXE_bExecuteWHL(unsigned short statement);
    unsigned char EXE_bExecuteDO(unsigned short statement);
    unsigned char EXE_bExecuteEND(unsigned short statement);
    unsigned char EXE_bFindFreeLoop(int number, int condition, long position, unsigned int& index);
    unsigned char EXE_bFindExistLoop(int number, long endPosition, unsigned long endLine,
                                     unsigned int& index);
    unsigned char EXE_bFindExistEnd(int number, long& position, unsigned long& line) const;
    unsigned char EXE_bCheckLoop(unsigned int index) const;
    void EXE_vResetLoop();
    void EXE_vResetLoop(unsigned char level); // one level: a program entering it by a call starts afresh

    // --- identity and state, for the interpreter and the path generator ---
    unsigned char EXE_ucGetDialect() const { return m_ucDialect; }
    unsigned char EXE_ucGetPath() const { return m_ucPath; }
    unsigned char EXE_ucGetLevel() const { return m_ucLevel; }
    unsigned char EXE_ucGetMotionGroup() const { return m_ucMotionGroup; }
    unsigned char EXE_ucGetChamferRequest() const { return m_ucChamferReq; }
    unsigned char EXE_ucGetMacroCall() const { return m_ucMacroCall; }
    int EXE_nGetStitch() const { return m_nStitch; }
    PAR_TBlock* EXE_tpGetCurBlock() const { return m_pBlock; }
    // The alarm text of the executor's errors: the program of the current block (of its action record).
    const char* EXE_szGetErrorText() const { return m_pAct->szProgName; }
    unsigned long EXE_ulGetErrorLine() const { return m_ulErrLine; }
    // Label and loop tables of a level (null beyond level 9), for the sequencer's searches and the tests.
    const EXE_TLabel* EXE_tpGetLabels(unsigned char level) const;
    const EXE_TLoop* EXE_tpGetLoops(unsigned char level) const;
    // True for the dialects of the turning set {0, 1, 2, 6, 8, 9, 10, 12, 13}.
    const IPR_TDialectTraits& EXE_tTraits() const { return IPR_tDialectTraits(m_ucDialect); }

protected:
    // Installs the dialect's G-code tables (copied; the executor owns the copies). An integer table
    // without entry 0 or counts below zero install empty tables: every G code is then error 30.
    void EXE_vSetTables(const EXE_TGCodeTables& tables);

    // The five table members (set only through EXE_vSetTables).
    std::int32_t m_nIntGCnt = 0;
    std::int32_t m_nDecGCnt = 0;
    const EXE_TGCodeEntry* m_tpIntG = nullptr;
    const EXE_TDecGCodeEntry* m_tpDecG = nullptr;
    const EXE_TModalGroupEntry* m_tpGroup = nullptr;

    MAP_TData* m_pMap;
    MAP_TBData* m_pBMap;
    MCR_CMcrMnger* m_pMcr;
    PAR_CParser* m_pParser;
    ERR_CIPR* m_pErr;
    unsigned char m_ucGraphics;
    unsigned char m_ucPath;
    unsigned char m_ucDialect;

    // A punch-press pattern or macro statement (kinds 23-27): the base has no executor for them (error
    // 12); the punch-press family runs them.
    virtual unsigned char EXE_bExecutePunchStatement(unsigned short statement);
    unsigned char EXE_bError(unsigned char number);
    // Value of a statement's number token: the token after the statement's first token.
    bool EXE_bStmtValue(const YCC_TYaccToken& s, double& value, bool& isInt, unsigned short* tokenIdx) const;
    // Line and file position of the block after the current one, false when none is parsed yet.
    bool EXE_bNextBlockPos(std::int32_t& line, std::int32_t& pos);

    // Map access of the executor and of a family's own executor.
    double EXE_dParam(int index) const; // per-path machine parameter (index + 500 x parameter path)
    double EXE_dSys(int index) const;   // system map double
    double& EXE_rBak(int index) const;  // backup map double (index + 1000 x own path)
    bool EXE_bParamOn(int index) const; // parameter equals 1.0 under the tolerance comparison

private:
    // One entry of the block G-code list.
    struct TGCode {
        double dValue;
        std::uint8_t ucGroup;
        std::uint8_t ucMotion;
        std::uint8_t ucAxis;
        std::uint16_t usAction;
        std::int32_t nMacro;
    };
    struct TRemember {
        std::uint8_t ucPresent;
        double dValue;
    };

    void EXE_vInitGCActionData();
    void EXE_vClearLetters(EXE_TLetter* letters, EXE_TLetter* commaLetters);
    unsigned char EXE_bAddGCode(const TGCode& entry);
    unsigned char EXE_bPrepareList(char lookahead);
    std::int32_t EXE_nBlockPos(const PAR_TBlock* block) const;
    unsigned char EXE_bCallLetters(unsigned short statement, unsigned char errorNo, const char* allowed,
                                   bool* present, double* values);
    EXE_TLabel* EXE_tpLabels(unsigned char level);
    EXE_TLoop* EXE_tpLoops(unsigned char level);
    unsigned char EXE_bLoopRegister(unsigned short statement, int condition);
    void EXE_vNextBlockInit(PAR_TBlock* block);

    // Owned buffers.
    std::unique_ptr<EXE_TGCAction> m_pAct;
    std::unique_ptr<EXE_TNextGCAction> m_pNext;
    std::unique_ptr<EXE_TProg[]> m_pProg;
    std::unique_ptr<EXE_TLabel[]> m_pLabels; // EXE_kLevels x EXE_kLabelEntries
    std::unique_ptr<EXE_TLoop[]> m_pLoops;   // EXE_kLevels x EXE_kLoopEntries
    std::unique_ptr<TGCode[]> m_pGList;
    std::uint16_t m_usGCnt = 0;
    std::vector<EXE_TGCodeEntry> m_vIntG;
    std::vector<EXE_TDecGCodeEntry> m_vDecG;
    std::vector<EXE_TModalGroupEntry> m_vGroup;

    PAR_TBlock* m_pBlock = nullptr;
    unsigned char m_ucLevel = 0;
    unsigned char m_ucMotionGroup = 1;
    unsigned char m_ucGroup1Lock = 0;
    unsigned char m_ucAddrData = 0;
    unsigned char m_ucAddrStmt = 0;
    unsigned char m_ucMacroCall = 0;
    unsigned char m_ucHadM99 = 0;
    unsigned char m_ucActOverflow = 0;
    unsigned char m_bCommaLettersSet = 0; // the current block wrote comma letters of the action record
    int m_nLoopNo = 0;                    // loop number of the WHILE or DO being registered
    unsigned char m_ucChamferReq = 0;
    unsigned char m_ucChamferLetter = 'C' - 'A';
    unsigned char m_ucRoundLetter = 'R' - 'A';
    int m_nCommaMode = 1;
    int m_nValueMode = 0;
    int m_nCommaSetMode = 0;
    int m_nCompCancel = 0;
    std::uint16_t m_usSavedComp = EXE_MC_RCOMP_OFF;
    char m_cSavedDir = 0;
    char* m_pcCompDir = nullptr;
    int m_nStitch = 0;
    int m_nSymmetry = 1;
    int m_nMacroStatus = 0;
    int m_nSkip = 0;
    TRemember m_taRemember[EXE_kLetters] = {};
    EXE_TFlow m_Flow = {};
    // Look-ahead lists.
    std::uint8_t m_ucNextCnt = 0;
    EXE_TAction m_taNextMotion[EXE_kMaxActions] = {};
    std::uint8_t m_ucNextMCnt = 0;
    std::int32_t m_naNextMCode[EXE_kMaxMCodes] = {};
    unsigned long m_ulErrLine = 0;
    mutable double m_dNoBak = 0.0; // stands in for a backup-map double when there is no map
};
