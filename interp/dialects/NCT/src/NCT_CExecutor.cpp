// NCT's executor: the family's G-code tables and its choice of the modal defaults.
#include "ERR_TErrorCodes.h"
#include "MapAtomic.h"
#include "NCT_Dialect.h"
#include "PAR_TBlock.h"
#include "YCC_TYaccToken.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kBakModal = 3790;           // backup map: modal G value of group 0 (+ 1000 x path)
constexpr int kParamMotionLinear = 10912; // 1.0: the motion group starts in G01, else in the punch-press G00

} // namespace

NCT_CExecutor::NCT_CExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                             unsigned char graphics, unsigned char path, ERR_CIPR* err)
    : EXE_CExecutor(map, backupMap, mcr, parser, graphics, NCT_kDialectNo, path, err) {
    EXE_vSetTables(NCT_tGetGCodeTables());
}

void NCT_CExecutor::EXE_vSetDefaultGroup(unsigned char group) {
    switch (group) {
    case EXE_GM_SCALING:
    case EXE_GM_ROTATION:
        return;
    case EXE_GM_MOTION:
        if (!m_tpGroup) return;
        MAP_Atomic::vStore(
            EXE_rBak(kBakModal + group),
            EXE_dFindGCode(EXE_bParamOn(kParamMotionLinear) ? EXE_MC_LINEAR : EXE_MC_NCT_POSITIONING));
        return;
    default:
        EXE_CExecutor::EXE_vSetDefaultGroup(group);
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Macros and patterns

namespace {

constexpr int kFirstNumber = 1; // macro and pattern numbers 1..99
constexpr int kLastNumber = 99;
constexpr int kMaterialCodeG = 6;          // G06: the material block
constexpr std::size_t kbPlcSignals = 2852; // system map byte: the PLC-to-NC signal word of the punch press
constexpr std::uint32_t kBitPartsFirst = 1u << 16;  // only the part at (0, 0) is punched
constexpr std::uint32_t kBitPartsOthers = 1u << 17; // every part but the one at (0, 0)
constexpr int kMaxMaterialDigits = 10;

// The number of a statement: its integer part, 0 when it fits no int.
int nNumber(double v) {
    if (!std::isfinite(v) || v < -2147483648.0 || v >= 2147483648.0) return 0;
    return static_cast<int>(v);
}

bool bInRange(int n) {
    return n >= kFirstNumber && n <= kLastNumber;
}

} // namespace

void NCT_CExecutor::EXE_vResetNCTMacro() {
    std::memset(m_taMacro, 0, sizeof m_taMacro);
    std::memset(m_taMacroStack, 0, sizeof m_taMacroStack);
    m_nMacroTop = -1;
}

void NCT_CExecutor::EXE_vResetNCTPattern() {
    std::memset(m_taPattern, 0, sizeof m_taPattern);
    m_tPatternReturn = {};
}

void NCT_CExecutor::EXE_vSetNCTMultiMode() {
    std::uint32_t word = 0;
    if (m_pMap)
        std::memcpy(&word, reinterpret_cast<const unsigned char*>(m_pMap) + kbPlcSignals, sizeof word);
    const bool first = (word & kBitPartsFirst) != 0;
    const bool others = (word & kBitPartsOthers) != 0;
    m_nMultiMode = first && !others ? 1 : others && !first ? 2 : 3;
}

void NCT_CExecutor::EXE_vJump(std::int32_t line, std::int32_t pos) {
    EXE_TFlow& f = EXE_rGetFlow();
    f.ucRequest = EXE_FLOW_JUMP;
    f.nTargetLine = line;
    f.nTargetPos = pos;
}

unsigned char NCT_CExecutor::EXE_bExecutePunchStatement(unsigned short statement) {
    const PAR_TBlock* block = EXE_tpGetCurBlock();
    if (!block || statement >= block->usStmtCnt) return EXE_bError(ERR_ADDRESS_DATA);
    const YCC_TYaccToken& s = block->taStmt[statement];
    double value = 0.0;
    bool isInt = true;
    unsigned short token = 0;
    const bool hasValue = EXE_bStmtValue(s, value, isInt, &token);
    const int n = hasValue ? nNumber(value) : 0;
    switch (s.ucKind) {
    case YCC_PP_DEFINE:
        return EXE_bPatternDefine(n, value, isInt, token);
    case YCC_PP_RUN:
        return EXE_bPatternRun(n, value);
    case YCC_PP_MACROSTART:
        return EXE_bMacroStart(n);
    case YCC_PP_MACROEND:
        return EXE_bMacroEnd(n);
    case YCC_PP_MACRORUN:
        return EXE_bMacroRun(n);
    default:
        return EXE_bError(ERR_ADDRESS_DATA);
    }
}

unsigned char NCT_CExecutor::EXE_bMacroStart(int number) {
    if (!bInRange(number)) return EXE_bError(ERR_ADDRESS_DATA);
    // The definition block of the running macro, reached by its call: the body runs.
    if (m_nMacroTop >= 0 && m_taMacroStack[m_nMacroTop].nNumber == number) return 1;
    EXE_vSetMacroStatus(1);
    const EXE_TGCAction& a = *EXE_tpGetGCAction();
    m_taMacro[number] = {number, a.nLine, a.nPos};
    return 1;
}

unsigned char NCT_CExecutor::EXE_bMacroEnd(int number) {
    if (!bInRange(number)) return EXE_bError(ERR_ADDRESS_DATA);
    if (m_nMacroTop < 0) {
        EXE_vSetMacroStatus(0); // the end of the recorded body
        return 1;
    }
    const TMacro& top = m_taMacroStack[m_nMacroTop];
    if (top.nNumber != number) return 1;
    EXE_vJump(top.nLine, top.nPos);
    m_nSymmetry = NCT_SYM_NONE;
    m_taMacroStack[m_nMacroTop] = {};
    --m_nMacroTop;
    return 1;
}

unsigned char NCT_CExecutor::EXE_bMacroRun(int number) {
    if (EXE_bGetMacroStatus() == 1) return 1; // a call inside a body being recorded runs nothing
    if (!bInRange(number)) return EXE_bError(ERR_ADDRESS_DATA);
    const TMacro& def = m_taMacro[number];
    // A macro never defined has no body to jump to.
    if (def.nNumber != number || def.nPos < 0) return EXE_bError(ERR_NOT_FOUND);
    if (m_nMacroTop + 1 >= kMacroEntries) return EXE_bError(ERR_NESTING);
    std::int32_t line = 0, pos = 0;
    if (!EXE_bNextBlockPos(line, pos)) return EXE_bError(ERR_NOT_FOUND);
    m_taMacroStack[++m_nMacroTop] = {number, line, pos};
    EXE_vJump(def.nLine, def.nPos);
    return 1;
}

bool NCT_CExecutor::EXE_bBlockHasMaterialCode() const {
    const PAR_TBlock* block = EXE_tpGetCurBlock();
    if (!block) return false;
    for (unsigned short i = 0; i < block->usStmtCnt && i < YCC_kMaxStatements; ++i) {
        if (block->taStmt[i].ucKind != YCC_GCODE) continue;
        double v = 0.0;
        bool isInt = true;
        if (EXE_bStmtValue(block->taStmt[i], v, isInt, nullptr) && v == kMaterialCodeG) return true;
    }
    return false;
}

unsigned char NCT_CExecutor::EXE_bPatternDefine(int number, double value, bool isInt, unsigned short) {
    if (EXE_bBlockHasMaterialCode()) {
        // The material: an integer written without a point by its digits, any other value to a tenth.
        if (isInt && std::isfinite(value) && value >= 0.0 && value < 1e10) {
            const long long v = static_cast<long long>(value);
            int digits = 1;
            for (long long r = v / 10; r > 0 && digits < kMaxMaterialDigits; r /= 10)
                ++digits;
            if (digits == 1) {
                m_dMaterial = static_cast<double>(v) / 10.0;
            } else {
                const double scale = std::pow(10.0, digits - 1);
                m_dMaterial = std::trunc(static_cast<double>(v) / scale) * 10.0 / (scale * 10.0);
            }
        } else if (std::isfinite(value) && std::fabs(value) < 1e15) {
            m_dMaterial = std::trunc(value * 10.0) * 0.1;
        } else {
            return EXE_bError(ERR_ADDRESS_DATA);
        }
        return 1;
    }
    if (EXE_bGetMacroStatus() == 1) return 1;
    if (!bInRange(number)) return EXE_bError(ERR_ADDRESS_DATA);
    TPattern& e = m_taPattern[number];
    e.nDefined = 1;
    if (e.nRunning) return 1; // reached from its call: the pattern runs
    const EXE_TGCAction& a = *EXE_tpGetGCAction();
    e.nNumber = number;
    e.nLine = a.nLine;
    e.nPos = a.nPos;
    return 1;
}

unsigned char NCT_CExecutor::EXE_bPatternRun(int number, double value) {
    if (EXE_bBlockHasMaterialCode()) {
        m_nMaterialCode = nNumber(value);
        return 1;
    }
    if (EXE_bGetMacroStatus() == 1) return 1;
    if (!bInRange(number)) return EXE_bError(ERR_ADDRESS_DATA);
    TPattern& e = m_taPattern[number];
    if (!e.nDefined) return EXE_bError(ERR_NOT_FOUND);
    // Its own call inside a running pattern (a pattern without a pattern command to end it) would run it
    // for ever.
    if (e.nRunning) return EXE_bError(ERR_RECURSIVE);
    std::int32_t line = 0, pos = 0;
    if (!EXE_bNextBlockPos(line, pos)) return EXE_bError(ERR_NOT_FOUND);
    m_tPatternReturn = {number, line, pos};
    e.nRunning = 1;
    EXE_vJump(e.nLine, e.nPos);
    return 1;
}

unsigned char NCT_CExecutor::EXE_bNCTReturnPattern() {
    const int n = m_tPatternReturn.nNumber;
    if (!bInRange(n)) return 1;
    TPattern& e = m_taPattern[n];
    if (e.nDefined && e.nRunning) {
        e.nDefined = 0;
        e.nRunning = 0;
        EXE_vJump(m_tPatternReturn.nLine, m_tPatternReturn.nPos);
    }
    return 1;
}

void NCT_CExecutor::EXE_vNCTMultipleRetBlk(std::int32_t line, std::int32_t pos) {
    if (m_nMacroTop < 0) return;
    m_taMacroStack[m_nMacroTop].nLine = line;
    m_taMacroStack[m_nMacroTop].nPos = pos;
}

void NCT_CExecutor::EXE_vNCTAfterMultiple() {
    if (m_nMacroTop < 0) return;
    EXE_vJump(m_taMacroStack[m_nMacroTop].nLine, m_taMacroStack[m_nMacroTop].nPos);
    m_taMacroStack[m_nMacroTop] = {};
    --m_nMacroTop;
}

void NCT_CExecutor::EXE_vSetNCTMultiSkip(std::int32_t line, std::int32_t pos, int keep) {
    EXE_vJump(line, pos);
    if (keep == 0 && m_nMacroTop >= 0) {
        m_taMacroStack[m_nMacroTop] = {};
        --m_nMacroTop;
    }
}
