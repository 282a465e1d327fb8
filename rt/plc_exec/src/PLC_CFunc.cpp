/*
 * Carries out one ladder step at a time: LadderExec picks a member from the tables that FuncCreate
 * fills, and that member reads its operands relative to the step index, updates the logic word and
 * moves the index on. Operand access goes through KVQV_ReadData, KVQV_WriteData and the bit
 * versions, which resolve area and number in pWord, so a bad address raises an error bit and reads
 * as 0 or writes nothing. Two pieces of state link consecutive steps: the logic word, whose bit 0
 * is both input and output of most instructions, and the write enable, which decides whether a
 * following coil writes. Errors must be raised before the step index moves, because vRaise records
 * the current index as the failing step. FuncCreate has to run before any instruction, since it
 * binds the area pointers and the maps.
 */
#include "PLC_CFunc.h"

#include "MapAtomic.h"
#include "MapLayout.h"

namespace {

using namespace MAP_Layout;

// The loader finds the program's structure by these codes: they must be the instructions' own.
static_assert(kEndLevel1 == kPLCCodeEnd1 && kEndLevel2 == kPLCCodeEnd2 && kJumpLabel == kPLCCodeLabel &&
              kSubCallStart == kPLCCodeSubStart && kSubCall == kPLCCodeCall && kJumpB == kPLCCodeJump);

// Operand steps each functional instruction takes (the step index moves by 1 + this).
constexpr int kOpsFlow = 1;
constexpr int kOpsMove2 = 2;
constexpr int kOpsMove3 = 3;
constexpr int kOpsTable = 4;

// Gives the 32-bit word at a byte offset from the start of the system map. The offset must be a
// multiple of 4, because the result is accessed as a whole word.
std::uint32_t& sysWord(MAP_TData* map, std::size_t byte) {
    return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(map) + byte);
}

// In an operand step ucCode holds the operand type, not an instruction code, so this test makes
// sense only on the steps after a functional instruction.
bool bConstant(const TPLCLdrData& s) {
    return s.ucCode == kOperandConst1 || s.ucCode == kOperandConst2 || s.ucCode == kOperandConst3;
}

constexpr std::int64_t kInt32Min = -2147483648LL;
constexpr std::int64_t kInt32Max = 2147483647LL;

// NC macro variable places: #first..#last at double index m + offset of the system or backup map.
struct TMacroRange {
    int nFirst, nLast, nOffset;
    bool bBackup;
};
// The double index is the variable number plus the offset: #100 lies at 100 + 79168 = 79268 of the
// system map, #6000 at 6000 - 2928 = 3072 of the backup map. The ranges do not overlap, so the
// first match found by GetMacro or SetMacro is the only one. A new range must keep that and stay
// inside its map, because the index is not checked again.
constexpr TMacroRange kMacroRanges[] = {
    {100, 199, 79168, false},    {200, 699, 5872, true},       {1000, 2999, 3768, false},
    {3000, 3499, 7768, false},   {4000, 5999, 66268, false},   {6000, 6999, -2928, true},
    {9000, 10999, 39268, false}, {20000, 29999, -7732, false},
};

// Macro variables are scaled by 1000 into PLC words; the small bias keeps 1.2345 x 1000 from truncating
// to 1233 through the binary representation.
constexpr double kMacroScale = 1000.0;
constexpr double kMacroBias = 1e-7;
constexpr double kMacroUnit = 0.001; // a PLC word written into a variable
// Largest block KVQV_Read_MacroVar copies in one step; a count outside 1 to 31 is treated as 1.
constexpr int kMacroCountMax = 31;

} // namespace

// The tables have no initialiser of their own, and LadderExec takes a null entry as "no
// instruction" and skips the step with kPLCErrBadStep. Without this clearing, an unknown code
// would call through an indeterminate pointer.
CPLCFunc::CPLCFunc() {
    for (auto& e : m_aBasic)
        e = nullptr;
    for (auto& e : m_aFunc)
        e = nullptr;
}

// Keeps plain pointers into both maps, so the maps must stay mapped for as long as instructions
// run. The codes are 8-bit and used as direct indexes, so only bank 0 is filled; a step run in
// another bank finds null and is reported as a bad step.
void CPLCFunc::FuncCreate(MAP_TData* map, MAP_TBData* bmap) {
    m_pMap = map;
    m_pBMap = bmap;
    m_pX = map->ulX;
    m_pY = map->ulY;
    m_pF = map->ulF;
    m_pG = map->ulG;
    m_pR = map->ulR;
    m_pRKeep = bmap->ulRKeep;
    m_pC = bmap->ulC;
    m_pD = bmap->ulD;
    m_pT = bmap->ulT;

    struct Row {
        std::uint8_t code;
        TInstr fn;
    };
    static const Row basic[] = {
        {kRead, &CPLCFunc::KVQV_Read},
        {kReadNot, &CPLCFunc::KVQV_ReadNot},
        {kAnd, &CPLCFunc::KVQV_And},
        {kAndNot, &CPLCFunc::KVQV_AndNot},
        {kOr, &CPLCFunc::KVQV_Or},
        {kOrNot, &CPLCFunc::KVQV_OrNot},
        {kReadStack, &CPLCFunc::KVQV_ReadStack},
        {kReadNotStack, &CPLCFunc::KVQV_ReadNotStack},
        {kAndStack, &CPLCFunc::KVQV_AndStack},
        {kOrStack, &CPLCFunc::KVQV_OrStack},
        {kWrite, &CPLCFunc::KVQV_Write},
        {kWriteNot, &CPLCFunc::KVQV_WriteNot},
        {kSet, &CPLCFunc::KVQV_Set},
        {kReset, &CPLCFunc::KVQV_Reset},
    };
    // A new functional instruction needs a row here and its operand count in nOperands. Its
    // function must move the step index by 1 plus that count, or be a flow instruction that sets
    // it, because LadderExec checks the end of the program with that count before the call.
    static const Row func[] = {
        {kEndLevel1, &CPLCFunc::KVQV_EndLevel1},
        {kEndLevel2, &CPLCFunc::KVQV_EndLevel2},
        {kAndMove, &CPLCFunc::KVQV_AndMove},
        {kTimerA, &CPLCFunc::KVQV_Timer_A},
        {kDataConvert, &CPLCFunc::KVQV_DataConvert},
        {kRotateBin, &CPLCFunc::KVQV_Rotate_Bin},
        {kOrMove, &CPLCFunc::KVQV_OrMove},
        {kDataSearchBin, &CPLCFunc::KVQV_DataSearch_Bin},
        {kXMovementBin, &CPLCFunc::KVQV_XMovement_Bin},
        {kAddBin, &CPLCFunc::KVQV_Add_Bin},
        {kSubBin, &CPLCFunc::KVQV_Sub_Bin},
        {kMulBin, &CPLCFunc::KVQV_Mul_Bin},
        {kDivBin, &CPLCFunc::KVQV_Div_Bin},
        {kReadMacroVar, &CPLCFunc::KVQV_Read_MacroVar},
        {kSetMacroVar, &CPLCFunc::KVQV_Set_MacroVar},
        {kMovementBin, &CPLCFunc::KVQV_Movement_Bin},
        {kCounterA, &CPLCFunc::KVQV_Counter_A},
        {kCoincidenceA, &CPLCFunc::KVQV_Coincidence_A},
        {kSubCall, &CPLCFunc::KVQV_SubCall},
        {kJumpB, &CPLCFunc::KVQV_Jump_B},
        {kJumpLabel, &CPLCFunc::KVQV_JumpLabel},
        {kSubCallStart, &CPLCFunc::KVQV_SubCallStart},
        {kSubCallEnd, &CPLCFunc::KVQV_SubCallEnd},
        {kInverseBit, &CPLCFunc::KVQV_InverseBit},
        {kEqual, &CPLCFunc::KVQV_Equal},
        {kGreaterThen, &CPLCFunc::KVQV_Greaterthen},
        {kLessThen, &CPLCFunc::KVQV_Lessthen},
        {kShiftRight, &CPLCFunc::KVQV_ShiftRight},
        {kShiftLeft, &CPLCFunc::KVQV_ShiftLeft},
    };
    for (const Row& r : basic)
        m_aBasic[r.code] = r.fn;
    for (const Row& r : func)
        m_aFunc[r.code] = r.fn;
}

// Error bits accumulate, while the failing step is overwritten by each call and so names the
// latest failure. vArith stores into and clears the same step word.
void CPLCFunc::vRaise(std::uint32_t bits) {
    MAP_Atomic::ulOrBits(sysWord(m_pMap, kbPLCError), bits);
    MAP_Atomic::vStore(sysWord(m_pMap, kbPLCFailStep), static_cast<std::uint32_t>(m_lStep));
}

// ---------------------------------------------------------------------------------------------------------
// Address access

std::uint32_t* CPLCFunc::pWord(std::uint8_t area, std::uint16_t number, bool bitAccess, std::uint32_t error) {
    // For example, bit code 133 becomes 5, the R area. Code 128 itself is not mapped and ends as
    // an error.
    std::uint8_t code = area;
    // X, Y, F, G and R take their word code + 128 as a bit code as well.
    if (bitAccess && code > kAreaBitFlag && code - kAreaBitFlag <= kAreaR) code = code - kAreaBitFlag;
    std::uint32_t* base = nullptr;
    int words = 0;
    switch (code) {
    case kAreaX:
        base = m_pX, words = kXWords;
        break;
    case kAreaY:
        base = m_pY, words = kYWords;
        break;
    case kAreaF:
        base = m_pF, words = kFWords;
        break;
    case kAreaG:
        base = m_pG, words = kGWords;
        break;
    // R is one number range over two arrays: the low numbers lie in the system map, the rest in
    // the backup map, rebased by kRKeepFirst. That is why it returns directly instead of using the
    // common base and size.
    case kAreaR:
        if (number < kRSysWords) return m_pR + number;
        if (number <= kRLast) return m_pRKeep + (number - kRKeepFirst);
        break;
    // C, D and T are word areas only. In a bit access the base stays null and the step ends in the
    // error below.
    case kAreaC:
        if (!bitAccess) base = m_pC, words = kCWords;
        break;
    case kAreaD:
        if (!bitAccess) base = m_pD, words = kDWords;
        break;
    case kAreaT:
        if (!bitAccess) base = m_pT, words = kTWords;
        break;
    default:
        break;
    }
    if (base != nullptr && number < words) return base + number;
    vRaise(error);
    return nullptr;
}

// Takes 64 bits so that callers can pass the sum of a start and an index without 32-bit overflow;
// a negative or too large index is refused with the caller's error bit.
std::uint32_t* CPLCFunc::pDWord(std::int64_t index, std::uint32_t error) {
    if (index >= 0 && index < kDWords) return m_pD + index;
    vRaise(error);
    return nullptr;
}

// A bit number above 31 gives 0 through PopBit32 without raising an error; only a bad area or word
// number does that.
int CPLCFunc::KVQV_ReadBit(const TPLCLdrData& s) {
    const std::uint32_t* w = pWord(s.ucArea, PLC_usNumber(s), true, kPLCErrRead);
    return w != nullptr ? PopBit32(MAP_Atomic::ulLoad(*w), s.ucBit) : 0;
}

void CPLCFunc::KVQV_WriteBit(const TPLCLdrData& s) {
    if (std::uint32_t* w = pWord(s.ucArea, PLC_usNumber(s), true, kPLCErrWrite)) PushBit32(*w, s.ucBit);
}

// Constants are tested first because bytes 2-5 then hold the value, not an address. The 0 returned
// for a bad address looks like a stored 0 to the caller, which carries on with it; only the error
// word tells them apart.
std::int32_t CPLCFunc::KVQV_ReadData(const TPLCLdrData& s) {
    if (bConstant(s)) return PLC_lConstant(s);
    const std::uint32_t* w = pWord(s.ucArea, PLC_usNumber(s), false, kPLCErrRead);
    return w != nullptr ? static_cast<std::int32_t>(MAP_Atomic::ulLoad(*w)) : 0;
}

void CPLCFunc::KVQV_WriteData(const TPLCLdrData& s, std::int32_t value) {
    if (std::uint32_t* w = pWord(s.ucArea, PLC_usNumber(s), false, kPLCErrWrite))
        MAP_Atomic::vStore(*w, static_cast<std::uint32_t>(value));
}

// Copies the accumulator into one bit by a plain read and write back, as does the 16-bit version,
// so neither suits a cell that another thread or process writes at the same time. A bit outside
// the cell leaves it unchanged.
void CPLCFunc::PushBit8(std::uint8_t& cell, int bit) const {
    if (bit < 0 || bit >= 8) return;
    cell = static_cast<std::uint8_t>((cell & ~(1u << bit)) | ((m_lLogic & 1u) << bit));
}
void CPLCFunc::PushBit16(std::uint16_t& cell, int bit) const {
    if (bit < 0 || bit >= 16) return;
    cell = static_cast<std::uint16_t>((cell & ~(1u << bit)) | ((m_lLogic & 1u) << bit));
}
void CPLCFunc::PushBit32(std::uint32_t& cell, int bit) const {
    if (bit < 0 || bit >= 32) return;
    MAP_Atomic::vSetBit(cell, bit, (m_lLogic & 1) != 0);
}

// ---------------------------------------------------------------------------------------------------------
// Basic instructions: the step names the bit.

void CPLCFunc::KVQV_Read() {
    vSetAcc(KVQV_ReadBit(step(0)) != 0);
    m_lWriteEnable = 1;
    ++m_lStep;
}
void CPLCFunc::KVQV_ReadNot() {
    vSetAcc(KVQV_ReadBit(step(0)) == 0);
    m_lWriteEnable = 1;
    ++m_lStep;
}
// The address is read only while the accumulator is 1, so a bad address in this step raises its
// error only then. KVQV_AndNot behaves the same, and the two Or forms read only while the
// accumulator is 0.
void CPLCFunc::KVQV_And() {
    vSetAcc(bAct() && KVQV_ReadBit(step(0)) != 0);
    m_lWriteEnable = 1;
    ++m_lStep;
}
void CPLCFunc::KVQV_AndNot() {
    vSetAcc(bAct() && KVQV_ReadBit(step(0)) == 0);
    m_lWriteEnable = 1;
    ++m_lStep;
}
void CPLCFunc::KVQV_Or() {
    vSetAcc(bAct() || KVQV_ReadBit(step(0)) != 0);
    m_lWriteEnable = 1;
    ++m_lStep;
}
void CPLCFunc::KVQV_OrNot() {
    vSetAcc(bAct() || KVQV_ReadBit(step(0)) == 0);
    m_lWriteEnable = 1;
    ++m_lStep;
}
// Starts a new branch: the current result moves up to bit 1 and the read bit becomes the
// accumulator. With logic word 01 and a read bit of 1 the word becomes 11, ready for KVQV_AndStack
// or KVQV_OrStack.
void CPLCFunc::KVQV_ReadStack() {
    const bool bit = KVQV_ReadBit(step(0)) != 0;
    m_lLogic = (m_lLogic << 1) & 0xFFFF; // 16 bits: the oldest result is lost
    vSetAcc(bit);
    m_lWriteEnable = 1;
    ++m_lStep;
}
void CPLCFunc::KVQV_ReadNotStack() {
    const bool bit = KVQV_ReadBit(step(0)) == 0;
    m_lLogic = (m_lLogic << 1) & 0xFFFF;
    vSetAcc(bit);
    m_lWriteEnable = 1;
    ++m_lStep;
}
// Joins the top two results and pops one. From 110 the result is 1 AND 0 = 0, the shift gives 011,
// and setting the accumulator leaves 010, so the older result from bit 2 is now at bit 1.
// KVQV_OrStack turns the same word into 011.
void CPLCFunc::KVQV_AndStack() {
    const bool r = bCond(1) && bCond(0);
    m_lLogic = ((m_lLogic & 0xFFFF) >> 1);
    vSetAcc(r);
    m_lWriteEnable = 1;
    ++m_lStep;
}
void CPLCFunc::KVQV_OrStack() {
    const bool r = bCond(1) || bCond(0);
    m_lLogic = ((m_lLogic & 0xFFFF) >> 1);
    vSetAcc(r);
    m_lWriteEnable = 1;
    ++m_lStep;
}
// Neither the logic word nor the write enable changes here, so several coils in a row all write
// the same result or are all held back together.
void CPLCFunc::KVQV_Write() {
    if (m_lWriteEnable != 0) KVQV_WriteBit(step(0));
    ++m_lStep;
}
void CPLCFunc::KVQV_WriteNot() {
    if (m_lWriteEnable != 0) {
        // KVQV_WriteBit takes its value from the accumulator, so that is inverted for the write
        // and then restored; otherwise the next coil would see the inverted result.
        m_lLogic ^= 1;
        KVQV_WriteBit(step(0));
        m_lLogic ^= 1;
    }
    ++m_lStep;
}
// Leaves the accumulator and the addressed bit as they are; only the error and the write enable
// change.
void CPLCFunc::KVQV_Set() {
    m_lWriteEnable = 1;
    vRaise(kPLCErrSetReset);
    ++m_lStep;
}
void CPLCFunc::KVQV_Reset() {
    KVQV_Set();
}

// ---------------------------------------------------------------------------------------------------------
// Flow

void CPLCFunc::KVQV_EndLevel1() {
    m_lEnd1 = 1;
    ++m_lStep;
}
// The flag ends the slice in RunExecLevel2, which then empties the level's logic word and return
// stack and resumes from the level's start.
void CPLCFunc::KVQV_EndLevel2() {
    m_lEnd2 = 1;
    ++m_lStep;
}

// The end step of level 2 still counts as level 2; the subprograms begin with the step after it.
CPLCFunc::EPart CPLCFunc::ePart(std::int32_t step) const {
    if (step < m_lLevel2First) return kPartLevel1;
    return step <= m_lLevel2End ? kPartLevel2 : kPartSubs;
}

// A number beyond the table raises the read error and any other refusal the flow error. The
// program bounds are tested before the target step is looked at, including the one after it,
// because the target's own number is read from that operand step.
std::int32_t CPLCFunc::lTarget(const std::int32_t* table, int entries, std::uint8_t code, bool call) {
    const std::uint16_t number = PLC_usNumber(step(1));
    if (number >= entries) {
        vRaise(kPLCErrRead);
        return -1;
    }
    const std::int32_t target = table[number];
    // An entry no step set is 0, or left from an earlier program: only a step of the right kind carrying
    // the same number is a target, so a jump to an unset label does not restart the level at step 0.
    if (target < 0 || static_cast<std::uint64_t>(target) + 1 >= m_ulSteps ||
        m_pSteps[target].ucKind != kPLCKindFunc || m_pSteps[target].ucCode != code ||
        PLC_usNumber(m_pSteps[target + 1]) != number) {
        vRaise(kPLCErrFlow);
        return -1;
    }
    // Into another level the jump would run that level's steps, end flag included.
    const EPart from = ePart(m_lStep), to = ePart(target);
    // A call from level 1 or level 2 into the subprograms passes, and so does one from a
    // subprogram to another. A call from a subprogram back into a level is refused, as is every
    // jump that changes parts.
    if (to != from && !(call && to == kPartSubs)) {
        vRaise(kPLCErrFlow);
        return -1;
    }
    return target;
}

void CPLCFunc::KVQV_SubCall() {
    if (!bAct()) {
        m_lStep += 1 + kOpsFlow;
        return;
    }
    // The target is checked before anything is pushed, so a refused call leaves the return stack
    // unchanged and execution goes on after the call's operand.
    const std::int32_t target = lTarget(m_plSub, kPLCSubs, kPLCCodeSubStart, true);
    std::int32_t& depth = m_alDepth[m_nLevel];
    if (target >= 0 && depth >= kReturnDepth) vRaise(kPLCErrFlow);
    if (target < 0 || depth >= kReturnDepth) {
        m_lStep += 1 + kOpsFlow;
        return;
    }
    // The return step is the one after the call and its operand: a call at step 40 returns to 42.
    // The stack is that of the running level, so level 1 cannot disturb a level-2 subroutine left
    // open between slices.
    m_alReturn[m_nLevel][depth++] = m_lStep + 1 + kOpsFlow;
    m_lStep = target;
}

// An inactive jump and a refused one both go on with the step after the operand. A taken jump
// lands on the label step itself, which then moves past its own operand.
void CPLCFunc::KVQV_Jump_B() {
    const std::int32_t target = bAct() ? lTarget(m_plLabel, kPLCLabels, kPLCCodeLabel, false) : -1;
    m_lStep = target >= 0 ? target : m_lStep + 1 + kOpsFlow;
}
void CPLCFunc::KVQV_JumpLabel() {
    m_lStep += 1 + kOpsFlow;
}
void CPLCFunc::KVQV_SubCallStart() {
    m_lStep += 1 + kOpsFlow;
}
void CPLCFunc::KVQV_SubCallEnd() {
    std::int32_t& depth = m_alDepth[m_nLevel];
    if (depth == 0) { // a return without a call (a subroutine entered by falling into it)
        vRaise(kPLCErrFlow);
        ++m_lStep;
        return;
    }
    m_lStep = m_alReturn[m_nLevel][--depth];
}

// ---------------------------------------------------------------------------------------------------------
// Moves

void CPLCFunc::KVQV_AndMove() {
    if (bAct()) KVQV_WriteData(step(3), KVQV_ReadData(step(2)) & KVQV_ReadData(step(1)));
    m_lStep += 1 + kOpsMove3;
}
void CPLCFunc::KVQV_OrMove() {
    if (bAct()) KVQV_WriteData(step(3), KVQV_ReadData(step(2)) | KVQV_ReadData(step(1)));
    m_lStep += 1 + kOpsMove3;
}
void CPLCFunc::KVQV_Movement_Bin() {
    if (bAct()) KVQV_WriteData(step(2), KVQV_ReadData(step(1)));
    m_lStep += 1 + kOpsMove2;
}

// ---------------------------------------------------------------------------------------------------------
// Timer and counter

void CPLCFunc::KVQV_Timer_A() {
    const std::uint16_t i = PLC_usNumber(step(1));
    if (i >= kTimers) {
        vRaise(kPLCErrRead);
        vSetAcc(false);
        m_lStep += 1 + kOpsMove2;
        return;
    }
    TTimer& t = m_aTimer[i];
    std::uint32_t& value = m_pT[i];
    const bool act = bAct();
    if (bCond(1)) { // on-delay
        if (act) {
            // The preset is taken once at the start, so a later change of the operand acts only
            // after the input has dropped. With a preset of 100 and an increment of 8, the twelfth
            // advance gives 96 and the thirteenth 104, and the output comes on.
            if (t.lRunning == 0) {
                t.lPreset = KVQV_ReadData(step(2));
                MAP_Atomic::vStore(value, 0u);
                t.lRunning = 1;
            }
            vSetAcc(static_cast<std::int32_t>(MAP_Atomic::ulLoad(value)) >= t.lPreset);
        } else {
            t.lRunning = 0;
            vSetAcc(false);
        }
    } else { // pulse: runs its full time from a rising edge
        // lSeen makes this a rising-edge test: an input held on after the pulse has ended does not
        // start it again, and one that drops during the pulse does not cut it short. With a preset
        // of 20 and an increment of 8, the output is on at 0, 8 and 16 and off at 24.
        if (act && t.lRunning == 0 && t.lSeen == 0) {
            t.lPreset = KVQV_ReadData(step(2));
            MAP_Atomic::vStore(value, 0u);
            t.lRunning = 1;
        }
        t.lSeen = act ? 1 : 0;
        if (t.lRunning != 0 && static_cast<std::int32_t>(MAP_Atomic::ulLoad(value)) < t.lPreset) {
            vSetAcc(true);
        } else {
            vSetAcc(false);
            t.lRunning = 0;
        }
    }
    m_lStep += 1 + kOpsMove2;
}

void CPLCFunc::KVQV_Counter_A() {
    const std::uint16_t i = PLC_usNumber(step(1));
    // The counter's value is C[i]: numbers beyond the C words have no value to count in.
    if (i >= MAP_Layout::kCWords) {
        vRaise(kPLCErrRead);
        vSetAcc(false);
        m_lStep += 1 + kOpsMove2;
        return;
    }
    std::uint32_t& word = m_pC[i];
    const std::int32_t preset = KVQV_ReadData(step(2));
    const bool down = bCond(2);
    const std::int32_t initial = bCond(3) ? 1 : 0;
    const bool act = bAct();
    // An inactive scan arms the edge again; while ACT stays on, the value is counted once only.
    if (!act) m_aucCounterEdge[i] = 0;
    // RST takes priority over counting and loads the start value: the preset when counting down,
    // else the initial 0 or 1.
    if (bCond(1)) {
        vSetAcc(false);
        MAP_Atomic::vStore(word, static_cast<std::uint32_t>(down ? preset : initial));
    } else if (act) {
        std::int32_t c = static_cast<std::int32_t>(MAP_Atomic::ulLoad(word));
        // The output is judged on the value before this scan's count. Counting up to 3 from 0, the
        // edge that finds 2 stores 3 but still gives 0; the next scan with ACT held gives 1, and
        // the next edge finds 3, gives 1 and wraps the counter to 0.
        vSetAcc(down ? c < initial + 1 : c >= preset);
        if (m_aucCounterEdge[i] == 0) {
            m_aucCounterEdge[i] = 1;
            // The counter is a ring: down with preset 3 and initial 0 it runs 3, 2, 1, 0, 3.
            if (down)
                c = c > initial ? c - 1 : preset;
            else
                c = c < preset ? c + 1 : initial;
            MAP_Atomic::vStore(word, static_cast<std::uint32_t>(c));
        }
    }
    m_lStep += 1 + kOpsMove2;
}

// ---------------------------------------------------------------------------------------------------------
// Arithmetic: computed in 64 bits, so the result is exact and INT32_MIN / -1 cannot trap; a result outside
// the 32-bit range is the instruction's error.

void CPLCFunc::vArith(std::int64_t (*op)(std::int64_t, std::int64_t, bool& error)) {
    bool error = false;
    if (bAct()) {
        const std::int64_t r = op(KVQV_ReadData(step(1)), KVQV_ReadData(step(2)), error);
        if (!error && (r < kInt32Min || r > kInt32Max)) error = true;
        if (!error) KVQV_WriteData(step(3), static_cast<std::int32_t>(r));
    }
    std::uint32_t& flag = sysWord(m_pMap, kbPLCArith);
    // RST is handled after the calculation: with ACT and RST both on, a valid result is still
    // stored, then the error flag and the failing step are cleared.
    if (bCond(1)) {
        vSetAcc(false);
        MAP_Atomic::ulClearBits(flag, kPLCArithError);
        MAP_Atomic::vStore(sysWord(m_pMap, kbPLCFailStep), 0u);
    } else if (bAct() && error) {
        vSetAcc(true);
        MAP_Atomic::ulOrBits(flag, kPLCArithError);
        MAP_Atomic::vStore(sysWord(m_pMap, kbPLCFailStep), static_cast<std::uint32_t>(m_lStep));
    } else {
        vSetAcc(false);
    }
    m_lStep += 1 + kOpsMove3;
}

void CPLCFunc::KVQV_Add_Bin() {
    vArith([](std::int64_t a, std::int64_t b, bool&) { return a + b; });
}
void CPLCFunc::KVQV_Sub_Bin() {
    vArith([](std::int64_t a, std::int64_t b, bool&) { return a - b; });
}
void CPLCFunc::KVQV_Mul_Bin() {
    vArith([](std::int64_t a, std::int64_t b, bool&) { return a * b; });
}
// The quotient is cut toward zero, so -7 / 2 gives -3. The lowest value divided by -1 gives
// 2147483648, which the range check in vArith turns into an error.
void CPLCFunc::KVQV_Div_Bin() {
    vArith([](std::int64_t a, std::int64_t b, bool& error) -> std::int64_t {
        if (b == 0) {
            error = true;
            return 0;
        }
        return a / b;
    });
}

// ---------------------------------------------------------------------------------------------------------
// Comparisons and shifts

void CPLCFunc::vCompare(bool (*cmp)(std::int32_t, std::int32_t)) {
    // Without ACT the accumulator stays 0 and the write enable goes off, so a following coil keeps
    // its bit until a contact instruction turns writing on again.
    if (bAct())
        vSetAcc(cmp(KVQV_ReadData(step(1)), KVQV_ReadData(step(2))));
    else
        m_lWriteEnable = 0; // the coil after it stands
    m_lStep += 1 + kOpsMove2;
}

// Unlike vCompare it leaves the write enable alone, so without ACT a following coil can write the
// 0.
void CPLCFunc::KVQV_Coincidence_A() {
    if (bAct()) vSetAcc(KVQV_ReadData(step(1)) == KVQV_ReadData(step(2)));
    m_lStep += 1 + kOpsMove2;
}
void CPLCFunc::KVQV_Equal() {
    vCompare([](std::int32_t a, std::int32_t b) { return a == b; });
}
void CPLCFunc::KVQV_Greaterthen() {
    vCompare([](std::int32_t a, std::int32_t b) { return a > b; });
}
void CPLCFunc::KVQV_Lessthen() {
    vCompare([](std::int32_t a, std::int32_t b) { return a < b; });
}

void CPLCFunc::vShift(bool left) {
    if (bAct()) {
        const std::int32_t n = KVQV_ReadData(step(2));
        // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined in C++. Such
        // a count, and 0, leaves the operand alone and sets the accumulator as the error output.
        if (n >= 1 && n <= 31) {
            const std::int32_t v = KVQV_ReadData(step(1));
            // Left in unsigned arithmetic (no signed overflow); right keeps the sign.
            const std::int32_t r =
                left ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n) : (v >> n);
            // Operand 1 is source and destination at once, so the shift repeats on every scan in
            // which ACT is on.
            KVQV_WriteData(step(1), r);
            vSetAcc(false);
        } else {
            vSetAcc(true);
        }
    }
    m_lStep += 1 + kOpsMove2;
}
void CPLCFunc::KVQV_ShiftRight() {
    vShift(false);
}
void CPLCFunc::KVQV_ShiftLeft() {
    vShift(true);
}

// The addressed bit is not changed; its inverse goes into the accumulator for the coil that
// follows.
void CPLCFunc::KVQV_InverseBit() {
    if (bAct())
        vSetAcc(KVQV_ReadBit(step(1)) == 0);
    else
        m_lWriteEnable = 0;
    m_lStep += 1 + kOpsFlow;
}

// ---------------------------------------------------------------------------------------------------------
// Code conversion, table search, indexed move

// Binary to BCD: four decimal digits (thousands in bits 12-15) of 0-9999.
constexpr int kBcdDigitsOut = 4;
constexpr std::uint32_t kBcdMax = 9999;
constexpr int kBcdNibblesIn = 8;
constexpr std::uint32_t kBcdDigitLimit = 10;

// Bit 2 selects the direction: off turns 1234 into hexadecimal 1234 (4660), on turns it back. Bad
// input stores 0 and sets the accumulator; RST clears the accumulator and leaves the destination
// alone.
void CPLCFunc::KVQV_DataConvert() {
    if (bCond(1)) {
        vSetAcc(false);
    } else if (bAct()) {
        const auto src = static_cast<std::uint32_t>(KVQV_ReadData(step(1)));
        std::uint32_t out = 0;
        bool bad = false;
        if (!bCond(2)) {
            bad = src > kBcdMax; // a negative source is outside 0-9999 as well
            for (int d = 0, v = static_cast<int>(src); !bad && d < kBcdDigitsOut; ++d, v /= 10)
                out |= static_cast<std::uint32_t>(v % 10) << (4 * d);
        } else {
            std::uint32_t scale = 1;
            // Eight digits give at most 99999999, which fits the word. The first nibble above 9
            // ends the loop, and the partial sum is dropped.
            for (int d = 0; !bad && d < kBcdNibblesIn; ++d, scale *= 10) {
                const std::uint32_t nibble = (src >> (4 * d)) & 0xF;
                bad = nibble >= kBcdDigitLimit;
                out += nibble * scale;
            }
        }
        KVQV_WriteData(step(2), bad ? 0 : static_cast<std::int32_t>(out));
        vSetAcc(bad);
    }
    m_lStep += 1 + kOpsMove2;
}

void CPLCFunc::KVQV_DataSearch_Bin() {
    // A table length of 0 is treated like a missing ACT: nothing is searched and the following
    // coil is held back, unless RST is on.
    const std::int32_t n = bAct() ? KVQV_ReadData(step(1)) : 0;
    if (n != 0) {
        if (bCond(1)) {
            vSetAcc(false);
        } else {
            const std::int64_t s = KVQV_ReadData(step(2));
            const std::int32_t key = KVQV_ReadData(step(3));
            // The whole table must lie in the D registers.
            if (n < 0 || pDWord(s, kPLCErrRead) == nullptr || pDWord(s + n - 1, kPLCErrRead) == nullptr) {
                vSetAcc(true);
            } else {
                // The result is the position of the first match counted from the table's start:
                // for a table at D100 with the key in D102 it is 2. When nothing matches, the
                // destination stays as it was and the accumulator is set.
                std::int32_t found = -1;
                for (std::int32_t k = 0; k < n && found < 0; ++k)
                    if (static_cast<std::int32_t>(MAP_Atomic::ulLoad(m_pD[s + k])) == key) found = k;
                if (found >= 0) KVQV_WriteData(step(4), found);
                vSetAcc(found < 0);
            }
        }
    } else {
        m_lWriteEnable = 0;
        if (bCond(1)) {
            m_lWriteEnable = 1;
            vSetAcc(false);
        }
    }
    m_lStep += 1 + kOpsTable;
}

// Operand 1 is the table length, 2 its first D register, 3 the word outside the table and 4 the
// index. Bit 2 on copies operand 3 into the table, off copies the table entry to operand 3.
void CPLCFunc::KVQV_XMovement_Bin() {
    if (bAct() && !bCond(1)) {
        const std::int64_t n = KVQV_ReadData(step(1));
        const std::int64_t s = KVQV_ReadData(step(2));
        const std::int64_t k = KVQV_ReadData(step(4));
        // The accumulator reports only this index check; a register outside the D area shows up in
        // the error word instead. Since k must be below n, a length of 0 or less accepts no index.
        if (k >= 0 && k < n) {
            const bool write = bCond(2);
            if (std::uint32_t* d = pDWord(s + k, write ? kPLCErrWrite : kPLCErrRead)) {
                if (write)
                    MAP_Atomic::vStore(*d, static_cast<std::uint32_t>(KVQV_ReadData(step(3))));
                else
                    KVQV_WriteData(step(3), static_cast<std::int32_t>(MAP_Atomic::ulLoad(*d)));
            }
            vSetAcc(false);
        } else {
            vSetAcc(true);
        }
    } else if (bAct()) {
        vSetAcc(false);
    } else {
        m_lWriteEnable = 0;
        if (bCond(1)) {
            m_lWriteEnable = 1;
            vSetAcc(false);
        }
    }
    m_lStep += 1 + kOpsTable;
}

// ---------------------------------------------------------------------------------------------------------
// Rotary indexing. Bits of the logic word: 1 result as a step count, 2 aim one position before the target,
// 3 take the shorter way, 4 positions counted from 1.

void CPLCFunc::KVQV_Rotate_Bin() {
    if (!bAct()) {
        m_lWriteEnable = 0;
        m_lStep += 1 + kOpsTable;
        return;
    }
    const std::int64_t n = KVQV_ReadData(step(1));
    if (n != 0) {
        const bool asSteps = bCond(1), before = bCond(2), shorter = bCond(3), fromOne = bCond(4);
        std::int64_t p = KVQV_ReadData(step(2));
        std::int64_t q = KVQV_ReadData(step(3));
        // Positions are counted from 1 inside, so the wrap tests against 1 and n fit both
        // numberings. Only a position is shifted back at the end; a step count is a difference and
        // needs no correction.
        if (!fromOne) ++p, ++q;
        // Forward distance on the ring: with 12 positions, from 11 to 2 it is 12 + 2 - 11 = 3.
        // From 2 to 11 it is 9, more than half, so the shorter way goes backward by 12 - 9 = 3
        // steps. Exactly half goes forward.
        const std::int64_t d = q >= p ? q - p : n + q - p;
        const bool forward = !(shorter && d > n / 2);
        std::int64_t r;
        if (asSteps) {
            r = forward ? d : n - d;
            if (before) --r;
        } else {
            r = q;
            // One position before the target depends on the direction of approach: for target 11
            // of 12 it is 10 going forward and 12 going backward.
            if (before) {
                if (forward)
                    r = q == 1 ? n : q - 1;
                else
                    r = q == n ? 1 : q + 1;
            }
            if (!fromOne) --r;
        }
        vSetAcc(forward);
        // Already at the target, the step count with one position held back would be -1; it is
        // stored as 0.
        if (r < 0) r = 0;
        KVQV_WriteData(step(4), static_cast<std::int32_t>(r > kInt32Max ? kInt32Max : r));
    }
    m_lStep += 1 + kOpsTable;
}

// ---------------------------------------------------------------------------------------------------------
// NC macro variables

double CPLCFunc::GetMacro(std::int64_t m) const {
    for (const TMacroRange& r : kMacroRanges) {
        if (m < r.nFirst || m > r.nLast) continue;
        // Narrowing to int is harmless here because the range test has already bounded the number.
        const int index = static_cast<int>(m) + r.nOffset;
        return r.bBackup ? MAP_Atomic::dLoad(rdBak(*m_pBMap, index))
                         : MAP_Atomic::dLoad(rdSys(*m_pMap, index));
    }
    return 0.0;
}

void CPLCFunc::SetMacro(std::int64_t m, double value) {
    for (const TMacroRange& r : kMacroRanges) {
        if (m < r.nFirst || m > r.nLast) continue;
        const int index = static_cast<int>(m) + r.nOffset;
        if (r.bBackup)
            MAP_Atomic::vStore(rdBak(*m_pBMap, index), value);
        else
            MAP_Atomic::vStore(rdSys(*m_pMap, index), value);
        return;
    }
}

void CPLCFunc::KVQV_Read_MacroVar() {
    if (bAct()) {
        const std::int32_t m = KVQV_ReadData(step(1));
        std::int32_t count = KVQV_ReadData(step(2));
        if (count < 1 || count > kMacroCountMax) count = 1;
        // The program steps are read-only, so a copy of the operand is changed to address
        // consecutive words: a count of 3 with D100 fills D100 to D102. Number 300 is split into
        // 44 in the low byte and 1 in the high byte.
        TPLCLdrData dest = step(3);
        const std::uint16_t first = PLC_usNumber(dest);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint32_t number = first + static_cast<std::uint32_t>(i);
            if (number > 0xFFFF) { // past every area
                vRaise(kPLCErrWrite);
                break;
            }
            dest.aucNum[0] = static_cast<std::uint8_t>(number & 0xFF);
            dest.aucNum[1] = static_cast<std::uint8_t>(number >> 8);
            // A variable too large for a PLC word gives 0 rather than an undefined conversion.
            KVQV_WriteData(
                dest,
                MAP_Layout::nTrunc(GetMacro(static_cast<std::int64_t>(m) + i) * kMacroScale + kMacroBias, 0));
        }
    }
    m_lStep += 1 + kOpsMove3;
}

// Operand 1 is the value and operand 2 the variable number, so a word of 1500 stores 1.5. A number
// outside the ranges is ignored by SetMacro without an error bit.
void CPLCFunc::KVQV_Set_MacroVar() {
    if (bAct()) SetMacro(KVQV_ReadData(step(2)), KVQV_ReadData(step(1)) * kMacroUnit);
    m_lStep += 1 + kOpsMove2;
}

// Besides the bounds check in LadderExec, RunExecLevel2 charges these steps to its budget through
// lStepsOfCurrent, so the counts must match what the instructions really skip.
int CPLCFunc::nOperands(std::uint8_t code) {
    switch (code) {
    case kSubCall:
    case kJumpB:
    case kJumpLabel:
    case kSubCallStart:
    case kInverseBit:
        return kOpsFlow;
    case kMovementBin:
    case kTimerA:
    case kCounterA:
    case kCoincidenceA:
    case kEqual:
    case kGreaterThen:
    case kLessThen:
    case kShiftRight:
    case kShiftLeft:
    case kDataConvert:
    case kSetMacroVar:
        return kOpsMove2;
    case kAndMove:
    case kOrMove:
    case kAddBin:
    case kSubBin:
    case kMulBin:
    case kDivBin:
    case kReadMacroVar:
        return kOpsMove3;
    case kDataSearchBin:
    case kXMovementBin:
    case kRotateBin:
        return kOpsTable;
    // Covers the two level ends and the subroutine end, which take no operands, as well as codes
    // without an instruction.
    default:
        return 0;
    }
}
