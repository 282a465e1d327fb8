// The ladder instruction set: address access, bit logic, program flow and the functional instructions.
//
// Instructions are member functions reached through two dispatch tables (basic and functional) of 256
// entries a bank; every instruction moves the step index itself. Each step works on the logic word, whose
// bit 0 is the accumulator and bits 1-15 a push-down stack of earlier results; functional instructions take
// their input conditions from its low bits (ACT bit 0, RST bit 1, bits 2-4 per instruction).
//
// Every number a step carries (address, timer, counter, label, subroutine, table index) is checked against
// its area before use: the ladder file is outside input. A failure sets a bit of the PLC error word and the
// failing step; the step is then skipped, so a damaged program never stalls or escapes the cycle.
#pragma once

#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "PLC_TLadder.h"

#include <cstdint>

// Bits of the PLC error word (system map int32 at byte 14088); set by the executor, never cleared.
enum EPLCError : std::uint32_t {
    kPLCErrRead = 0x01,     // bad area code or number in a bit or word read
    kPLCErrWrite = 0x02,    // bad area code or number in a bit or word write
    kPLCErrSetReset = 0x04, // a Set or Reset instruction was met (not executed)
    kPLCErrFlow = 0x08,     // a jump or call to no label/subroutine or out of its level, a return stack
                            // over- or underflow, a level that ran off the program's end
    kPLCErrBadStep = 0x10,  // a step of a bad kind, or a code without an instruction
    kPLCErrOverrun = 0x40,  // level 1 did not reach its end within its share of the period: the PLC stops
};
// The arithmetic error flag (system map int32 at byte 14080).
inline constexpr std::uint32_t kPLCArithError = 0x20;

// Address area codes of byte 2 (bit access uses the word code or the word code + 128 for X, Y, F, G, R).
enum EPLCArea : std::uint8_t {
    kAreaX = 1,
    kAreaY = 2,
    kAreaF = 3,
    kAreaG = 4,
    kAreaR = 5,
    kAreaC = 7,
    kAreaD = 9,
    kAreaT = 13,
    kAreaBitFlag = 128,
};
// Operand types (byte 1 of an operand step) that mean a constant in bytes 2-5.
inline constexpr std::uint8_t kOperandConst1 = 129;
inline constexpr std::uint8_t kOperandConst2 = 131;
inline constexpr std::uint8_t kOperandConst3 = 195;

// Basic instruction codes.
enum EPLCBasic : std::uint8_t {
    kRead = 1,
    kReadNot = 2,
    kAnd = 3,
    kAndNot = 4,
    kOr = 5,
    kOrNot = 6,
    kReadStack = 7,
    kReadNotStack = 8,
    kAndStack = 20,
    kOrStack = 21,
    kWrite = 30,
    kWriteNot = 31,
    kSet = 32,
    kReset = 33,
};
// Functional instruction codes (the number of operand steps each takes is in kFuncOperands).
enum EPLCFunc : std::uint8_t {
    kEndLevel1 = 1,
    kEndLevel2 = 2,
    kAndMove = 8,
    kTimerA = 12,
    kDataConvert = 14,
    kRotateBin = 26,
    kOrMove = 28,
    kDataSearchBin = 34,
    kXMovementBin = 35,
    kAddBin = 36,
    kSubBin = 37,
    kMulBin = 38,
    kDivBin = 39,
    kReadMacroVar = 41,
    kSetMacroVar = 42,
    kMovementBin = 47,
    kCounterA = 55,
    kCoincidenceA = 56,
    kSubCall = 65,
    kJumpB = 68,
    kJumpLabel = 69,
    kSubCallStart = 71,
    kSubCallEnd = 72,
    kInverseBit = 74,
    kEqual = 75,
    kGreaterThen = 76,
    kLessThen = 77,
    kShiftRight = 78,
    kShiftLeft = 79,
};

class CPLCFunc {
public:
    using TInstr = void (CPLCFunc::*)();
    static constexpr int kBankSize = 256;
    static constexpr int kBanks = 10;
    static constexpr int kTimers = 512;
    static constexpr int kCounterFlags = 2560;
    // Nesting depth of subroutine calls; a deeper call is refused with the flow error.
    static constexpr int kReturnDepth = 16;

    struct TTimer {
        std::int32_t lPreset;
        std::int32_t lRunning;
        std::int32_t lSeen; // input seen in the last scan
    };

    CPLCFunc();
    virtual ~CPLCFunc() = default;
    CPLCFunc(const CPLCFunc&) = delete;
    CPLCFunc& operator=(const CPLCFunc&) = delete;

    // Keeps the maps, binds the area bases and fills the dispatch tables.
    void FuncCreate(MAP_TData* map, MAP_TBData* bmap);

    // Address access of a step (bit: byte 2 area, bytes 3-4 word, byte 5 bit).
    int KVQV_ReadBit(const TPLCLdrData& step);
    void KVQV_WriteBit(const TPLCLdrData& step);
    std::int32_t KVQV_ReadData(const TPLCLdrData& step);
    void KVQV_WriteData(const TPLCLdrData& step, std::int32_t value);

    static int PopBit8(std::uint8_t cell, int bit) { return bit >= 0 && bit < 8 ? (cell >> bit) & 1 : 0; }
    static int PopBit16(std::uint16_t cell, int bit) { return bit >= 0 && bit < 16 ? (cell >> bit) & 1 : 0; }
    static int PopBit32(std::uint32_t cell, int bit) { return bit >= 0 && bit < 32 ? (cell >> bit) & 1 : 0; }
    void PushBit8(std::uint8_t& cell, int bit) const;
    void PushBit16(std::uint16_t& cell, int bit) const;
    void PushBit32(std::uint32_t& cell, int bit) const; // atomic: the word has other writers

    // Exported, in no table: moves the step index by 4.
    void KVQV_Nume_Bin() { m_lStep += 4; }

    // NC macro variable #m as the PLC reaches it (0.0 / ignored outside the listed ranges).
    double GetMacro(std::int64_t m) const;
    void SetMacro(std::int64_t m, double value);

    // Operand steps that follow a functional instruction of this code (0 for codes without operands).
    static int nOperands(std::uint8_t code);

    std::int32_t lStep() const { return m_lStep; }
    std::int32_t lLogic() const { return m_lLogic; }

protected:
    // Basic instructions
    void KVQV_Read();
    void KVQV_ReadNot();
    void KVQV_And();
    void KVQV_AndNot();
    void KVQV_Or();
    void KVQV_OrNot();
    void KVQV_ReadStack();
    void KVQV_ReadNotStack();
    void KVQV_AndStack();
    void KVQV_OrStack();
    void KVQV_Write();
    void KVQV_WriteNot();
    void KVQV_Set();
    void KVQV_Reset();
    // Flow
    void KVQV_EndLevel1();
    void KVQV_EndLevel2();
    void KVQV_SubCall();
    void KVQV_Jump_B();
    void KVQV_JumpLabel();
    void KVQV_SubCallStart();
    void KVQV_SubCallEnd();
    // Functional instructions
    void KVQV_AndMove();
    void KVQV_OrMove();
    void KVQV_Movement_Bin();
    void KVQV_Timer_A();
    void KVQV_Counter_A();
    void KVQV_Add_Bin();
    void KVQV_Sub_Bin();
    void KVQV_Mul_Bin();
    void KVQV_Div_Bin();
    void KVQV_Coincidence_A();
    void KVQV_Equal();
    void KVQV_Greaterthen();
    void KVQV_Lessthen();
    void KVQV_ShiftRight();
    void KVQV_ShiftLeft();
    void KVQV_InverseBit();
    void KVQV_DataConvert();
    void KVQV_DataSearch_Bin();
    void KVQV_XMovement_Bin();
    void KVQV_Rotate_Bin();
    void KVQV_Read_MacroVar();
    void KVQV_Set_MacroVar();

    // Raises error bits of the PLC error word with the current step as the failing step.
    void vRaise(std::uint32_t bits);
    const TPLCLdrData& step(int k) const { return m_pSteps[m_lStep + k]; }
    bool bAct() const { return (m_lLogic & 1) != 0; }
    bool bCond(int bit) const { return ((m_lLogic >> bit) & 1) != 0; }
    void vSetAcc(bool on) { m_lLogic = (m_lLogic & ~1) | (on ? 1 : 0); }
    // The word of an area code and number; nullptr (error bit raised) when either is outside its area.
    std::uint32_t* pWord(std::uint8_t area, std::uint16_t number, bool bitAccess, std::uint32_t error);
    std::uint32_t* pDWord(std::int64_t index, std::uint32_t error); // D register by index
    // Arithmetic common path (codes 36-39): computes with op, a result outside int32 is an error.
    void vArith(std::int64_t (*op)(std::int64_t, std::int64_t, bool& error));
    void vCompare(bool (*cmp)(std::int32_t, std::int32_t));
    void vShift(bool left);
    // Jump or call target of a label/subroutine operand: -1 (flow error raised) when it is not a step of
    // the program with the expected code and number, or lies in another part of the program than `call`
    // allows: a jump stays in its own level (or in the subprograms after the level-2 end), a call goes
    // into its own level or into the subprograms.
    std::int32_t lTarget(const std::int32_t* table, int entries, std::uint8_t code, bool call);
    // The part of the program a step lies in: level 1, level 2 (up to its end step), the subprograms.
    enum EPart { kPartLevel1, kPartLevel2, kPartSubs };
    EPart ePart(std::int32_t step) const;

    TInstr m_aBasic[kBankSize * kBanks];
    TInstr m_aFunc[kBankSize * kBanks];
    std::int32_t m_lLogic = 0;
    std::int32_t m_lLogic2 = 0; // level 2's, kept between its slices
    std::int32_t m_lWriteEnable = 1;
    std::int32_t m_lWriteEnable2 = 1;
    const TPLCLdrData* m_pSteps = nullptr;
    std::uint32_t m_ulSteps = 0;     // steps in the program block
    std::int32_t m_lLevel2First = 0; // the step after the level-1 end
    std::int32_t m_lLevel2End = 0;   // the level-2 end step (the program's end when it has none)
    std::uint32_t* m_pX = nullptr;
    std::uint32_t* m_pY = nullptr;
    std::uint32_t* m_pF = nullptr;
    std::uint32_t* m_pG = nullptr;
    std::uint32_t* m_pR = nullptr;     // R0-R1023
    std::uint32_t* m_pRKeep = nullptr; // R1024-R2047
    std::uint32_t* m_pC = nullptr;
    std::uint32_t* m_pD = nullptr;
    std::uint32_t* m_pT = nullptr;
    std::int32_t m_lStep = 0;
    std::int32_t m_lEnd1 = 0;
    std::int32_t m_lEnd2 = 0;
    // Return stacks of the two levels (a level-2 slice may stop inside a subroutine while level 1 runs).
    std::int32_t m_alReturn[2][kReturnDepth] = {};
    std::int32_t m_alDepth[2] = {};
    int m_nLevel = 0; // 0 level 1, 1 level 2
    const std::int32_t* m_plLabel = nullptr;
    const std::int32_t* m_plSub = nullptr;
    MAP_TData* m_pMap = nullptr;
    MAP_TBData* m_pBMap = nullptr;
    TTimer m_aTimer[kTimers] = {};
    std::uint8_t m_aucCounterEdge[kCounterFlags] = {};
};
