// Macro calls: G65 (one-shot, with arguments), G66/G67 (modal, repeated after every following motion
// block), and the G codes and M codes a machine builder binds to macro programs.
//
// The path generator does not run the macro. It hands program and count to the executor, which leaves the
// call request for the sequencer, and writes the block's address letters as arguments into the local
// variables of the level the call enters (the block's level + 1). A local that no argument sets reads as
// kUnsetArgument there, so that a macro can tell an argument that was left out from one given as 0.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "MCR_CMcrMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <cmath>
#include <cstdint>

namespace {

// The value of a local the call leaves unset.
constexpr double kUnsetArgument = 10000000.0;
// Locals #0..#33 of the called level are the argument area.
constexpr int kArgumentVars = PG_CPathGen::kModalMacroArgs;
// The program numbers of the G-code and M-code macros: 9010 + index and 9020 + index.
constexpr int kGMacroProgram = 9010;
constexpr int kMMacroProgram = 9020;

// Argument letters and their variables; I, J and K are repeated arguments (below).
struct TArgLetter {
    char cLetter;
    int nVar;
};
constexpr TArgLetter kaArgLetters[] = {
    {'A', 1},  {'B', 2},  {'C', 3},  {'D', 7},  {'E', 8},  {'F', 9},  {'H', 11}, {'M', 13}, {'Q', 17},
    {'R', 18}, {'S', 19}, {'T', 20}, {'U', 21}, {'V', 22}, {'W', 23}, {'X', 24}, {'Y', 25}, {'Z', 26},
};
// The i-th I (i = 0..9) is #(4 + 3i), the i-th J #(5 + 3i), the i-th K #(6 + 3i).
constexpr int kFirstIJKVar = 4;

constexpr unsigned char letterNo(char c) {
    return static_cast<unsigned char>(c - 'A');
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Slots

unsigned char PG_CPathGen::PG_bMacro(unsigned char arg) {
    if (!arg) return 1;
    const unsigned char r = PG_bSetMacroProg(letterNo('P'), letterNo('L'));
    if (r != 1) return r;
    return PG_bSetMacroData();
}

unsigned char PG_CPathGen::PG_bMacroOn(unsigned char arg) {
    if (!arg) return 1;
    const unsigned char r = PG_bSetModalMacroProg(letterNo('P'), letterNo('L'));
    if (r != 1) return r;
    return PG_bSetModalMacroData();
}

unsigned char PG_CPathGen::PG_bGMacro(unsigned char, int index) {
    const unsigned char r = PG_bSetGMacroProg(index, letterNo('L'));
    if (r != 1) return r;
    return PG_bSetMacroData();
}

unsigned char PG_CPathGen::PG_bMMacro(unsigned char, int index) {
    const unsigned char r = PG_bSetMMacroProg(index, letterNo('L'));
    if (r != 1) return r;
    return PG_bSetMacroData();
}

// ---------------------------------------------------------------------------------------------------------
// Program and count

namespace {

// A program or count word that can name a call: written without a decimal point and not below 0 (a
// negative number names no program, as for M98).
bool callWord(const EXE_TLetter& l, int& value, bool count = true) {
    if (l.ucType == 2 || !std::isfinite(l.dValue)) return false;
    const double t = std::trunc(l.dValue);
    if (t < 0.0 || t > 2147483647.0) return false;
    // A count beyond four digits is mistyped (the program number may have more).
    if (count && t > EXE_kMaxRepeat) return false;
    value = static_cast<int>(t);
    return true;
}

} // namespace

unsigned char PG_CPathGen::PG_bSetMacroProg(unsigned char progLetter, unsigned char countLetter) {
    const EXE_TLetter& p = PG_tLetter(progLetter, 0);
    const EXE_TLetter& l = PG_tLetter(countLetter, 0);
    int program = 0, count = 0;
    if (p.ucType == 0 || !callWord(p, program, false) || (l.ucType != 0 && !callWord(l, count)))
        return PG_bError(ERR_NO_PROGRAM);
    // A call from the deepest level has no level to enter: refused before anything is written there.
    if (m_pAct && m_pAct->ucLevel + 1 >= MAP_Layout::kMcrLevels) return PG_bError(ERR_NESTING);
    if (m_pExe) m_pExe->EXE_vSetSubProg(1, program, count, -1, -1);
    return 1;
}

unsigned char PG_CPathGen::PG_bSetGMacroProg(int index, unsigned char countLetter) {
    const EXE_TLetter& l = PG_tLetter(countLetter, 0);
    int count = 0;
    if ((l.ucType != 0 && !callWord(l, count)) || index < 0 || index > 9) return PG_bError(ERR_NO_PROGRAM);
    if (m_pAct && m_pAct->ucLevel + 1 >= MAP_Layout::kMcrLevels) return PG_bError(ERR_NESTING);
    if (m_pExe) m_pExe->EXE_vSetSubProg(1, kGMacroProgram + index, count, -1, -1);
    return 1;
}

unsigned char PG_CPathGen::PG_bSetMMacroProg(int index, unsigned char countLetter) {
    const EXE_TLetter& l = PG_tLetter(countLetter, 0);
    int count = 0;
    if ((l.ucType != 0 && !callWord(l, count)) || index < 0 || index > 9) return PG_bError(ERR_NO_PROGRAM);
    if (m_pAct && m_pAct->ucLevel + 1 >= MAP_Layout::kMcrLevels) return PG_bError(ERR_NESTING);
    if (m_pExe) m_pExe->EXE_vSetSubProg(1, kMMacroProgram + index, count, -1, -1);
    return 1;
}

unsigned char PG_CPathGen::PG_bSetModalMacroProg(unsigned char progLetter, unsigned char countLetter) {
    if (!m_pAct || m_pAct->ucLevel != 0) return PG_bError(ERR_MODAL_MACRO_LEVEL);
    if (m_nMcrNest >= kModalMacroLevels || m_nMcrNest < 0) return PG_bError(ERR_MODAL_MACRO_NEST);
    const EXE_TLetter& p = PG_tLetter(progLetter, 0);
    const EXE_TLetter& l = PG_tLetter(countLetter, 0);
    int program = 0, count = 0;
    if (p.ucType == 0 || !callWord(p, program, false) || (l.ucType != 0 && !callWord(l, count)))
        return PG_bError(ERR_NO_PROGRAM);
    m_taModalMcr[m_nMcrNest].nProg = program;
    m_taModalMcr[m_nMcrNest].nCount = count;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Arguments

unsigned char PG_CPathGen::PG_bSetMacroData() {
    if (!m_pAct) return 1;
    EXE_TGCAction& a = *m_pAct;
    for (int c = 0; c < 3; ++c)
        if (a.naIJKCnt[c] > EXE_kRepeatedValues) return PG_bError(ERR_MACRO_ARGS);
    const int called = a.ucLevel + 1;
    if (called >= MAP_Layout::kMcrLevels) return PG_bError(ERR_NESTING);
    if (!m_pMcr) return 1;
    const unsigned char level = static_cast<unsigned char>(called);
    const unsigned long line = static_cast<unsigned long>(static_cast<std::uint32_t>(a.nLine));
    auto set = [&](int n, double v) {
        return m_pMcr->MCR_bSetMacro(n, v, level, a.szProgName, line, nullptr, 1);
    };

    for (int n = 1; n < kArgumentVars; ++n) {
        const unsigned char r = set(n, 0.0);
        if (r != 1) return r;
    }
    // #0..#33 of the called level read as "not given" until an argument sets them; #0 is read-only for
    // programs, so the area is written in place, where the macro-variable manager keeps these locals.
    for (int n = 0; n < kArgumentVars; ++n) {
        const MCR_CMcrMnger::TVarPlace place = m_pMcr->MCR_tFindPlace(n, level);
        if (place.ePlace == MCR_CMcrMnger::EPlace::SysDouble && m_pMap)
            MAP_Atomic::vStore(PG_rSys(place.nIndex), kUnsetArgument);
    }
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < a.naIJKCnt[c]; ++k) {
            const unsigned char r = set(kFirstIJKVar + 3 * k + c, a.daIJKValue[c][k]);
            if (r != 1) return r;
        }
    for (const TArgLetter& t : kaArgLetters) {
        const EXE_TLetter& l = PG_tLetter(letterNo(t.cLetter), 0);
        if (l.ucType == 0) continue;
        const unsigned char r = set(t.nVar, l.dValue);
        if (r != 1) return r;
    }
    // An M letter given as an argument is no M function of the block.
    if (PG_tLetter(letterNo('M'), 0).ucType != 0) a.ucMCnt = 0;
    return 1;
}

unsigned char PG_CPathGen::PG_bSetModalMacroData() {
    if (!m_pAct) return 1;
    EXE_TGCAction& a = *m_pAct;
    for (int c = 0; c < 3; ++c)
        if (a.naIJKCnt[c] > EXE_kRepeatedValues) return PG_bError(ERR_MACRO_ARGS);
    if (m_nMcrNest < 0 || m_nMcrNest >= kModalMacroLevels) return PG_bError(ERR_MODAL_MACRO_NEST);
    TModalMacro& mm = m_taModalMcr[m_nMcrNest];
    for (int n = 1; n < kArgumentVars; ++n)
        mm.daArg[n] = 0.0;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < a.naIJKCnt[c]; ++k)
            mm.daArg[kFirstIJKVar + 3 * k + c] = a.daIJKValue[c][k];
    for (const TArgLetter& t : kaArgLetters) {
        const EXE_TLetter& l = PG_tLetter(letterNo(t.cLetter), 0);
        if (l.ucType != 0) mm.daArg[t.nVar] = l.dValue;
    }
    if (PG_tLetter(letterNo('M'), 0).ucType != 0) a.ucMCnt = 0;
    return 1;
}
