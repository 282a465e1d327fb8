// The dispatcher: one row per action code. A row calls a member handler (through a member pointer, so
// that a dialect's override is reached), acts in a few lines of its own, or reports a handler that is not
// part of this build (error 30); a code without a row only set modal state in the executor (result 1).
#include <array>
#include <cmath>
#include <cstdint>

#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "IPR_TResult.h"
#include "MapLayout.h"
#include "PG_CPathGen.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"

namespace M = PG_Map;

namespace {

using TCall = unsigned char (*)(PG_CPathGen& pg, const EXE_TAction& e);

enum class TKind : std::uint8_t {
    ModalOnly, // the executor has set the modal state; nothing more (result 1)
    Handler,   // the row's call
    NotBuilt,  // the handler is not part of this build: error 30, no record, the block ends
    Inline,    // acted on by PG_bDispatchInline
};

// Row flags.
constexpr std::uint8_t kIgnoreResult = 1; // the handler's result is not checked (it returns nothing)
constexpr std::uint8_t kRestoreComp = 2;  // after the handler a compensation suspended for the block returns

struct TRow {
    std::uint16_t usCode = 0;
    TKind eKind = TKind::ModalOnly;
    std::uint8_t ucFlags = 0;
    TCall pCall = nullptr;
};

// The handler forms, each turned into the one call of a row.
template <unsigned char (PG_CPathGen::*Fn)(unsigned char)>
unsigned char withArg(PG_CPathGen& pg, const EXE_TAction& e) {
    return (pg.*Fn)(e.ucArg);
}
template <void (PG_CPathGen::*Fn)(unsigned char)>
unsigned char setter(PG_CPathGen& pg, const EXE_TAction& e) {
    (pg.*Fn)(e.ucArg);
    return IPR_R_DONE;
}
template <unsigned char (PG_CPathGen::*Fn)()> unsigned char noArg(PG_CPathGen& pg, const EXE_TAction&) {
    return (pg.*Fn)();
}
template <void (PG_CPathGen::*Fn)()> unsigned char noArgSetter(PG_CPathGen& pg, const EXE_TAction&) {
    (pg.*Fn)();
    return IPR_R_DONE;
}
template <unsigned char (PG_CPathGen::*Fn)(unsigned char, int)>
unsigned char withIndex(PG_CPathGen& pg, const EXE_TAction& e) {
    return (pg.*Fn)(e.ucArg, e.nArg);
}
template <unsigned char (PG_CPathGen::*Fn)(unsigned char)>
unsigned char resultDropped(PG_CPathGen& pg, const EXE_TAction& e) {
    (void)(pg.*Fn)(e.ucArg);
    return IPR_R_DONE;
}
template <char Kind> unsigned char positioning(PG_CPathGen& pg, const EXE_TAction& e) {
    return pg.PG_bPositioning(e.ucArg, Kind, 0);
}
template <int Number> unsigned char punchWorkCoord(PG_CPathGen& pg, const EXE_TAction& e) {
    return pg.PG_bWCoordNCT(e.ucArg, Number);
}

constexpr TRow call(std::uint16_t code, TCall fn, std::uint8_t flags = 0) {
    return {code, TKind::Handler, flags, fn};
}
// A row for a handler that is not part of this build (none at the moment).
[[maybe_unused]] constexpr TRow notBuilt(std::uint16_t code) {
    return {code, TKind::NotBuilt, 0, nullptr};
}
constexpr TRow inlined(std::uint16_t code, std::uint8_t flags = 0) {
    return {code, TKind::Inline, flags, nullptr};
}

using P = PG_CPathGen;
constexpr std::uint8_t kIgnore = kIgnoreResult, kRestore = kRestoreComp, kBoth = kIgnoreResult | kRestoreComp;

// In ascending order of code.
constexpr TRow kaRows[] = {
    call(EXE_MC_DWELL, withArg<&P::PG_bDwell>),
    call(EXE_MC_DATA_INPUT, withArg<&P::PG_bChangeTOffset>),
    call(EXE_MC_REF_CHECK, withArg<&P::PG_bRetRefChk>, kRestore),
    call(EXE_MC_REF_RETURN, withArg<&P::PG_bRetRef>, kRestore),
    call(EXE_MC_FROM_REF, withArg<&P::PG_bFromRef>, kRestore),
    call(EXE_MC_REF_234, withArg<&P::PG_bRet234>, kRestore),
    call(EXE_MC_AUTOCOMP_X, withArg<&P::PG_bAutoCompX>, kRestore),
    call(EXE_MC_AUTOCOMP_Z, withArg<&P::PG_bAutoCompZ>, kRestore),
    call(EXE_MC_WORK_COORD, withArg<&P::PG_bWorkCoord>, kRestore),
    call(EXE_MC_LOCAL_COORD, withArg<&P::PG_bLocalCoord>, kRestore),
    call(EXE_MC_MACH_COORD, withArg<&P::PG_bMachCoord>, kRestore),
    call(EXE_MC_MACRO, withArg<&P::PG_bMacro>),
    call(EXE_MC_FINISH_CYCLE, withArg<&P::PG_bFinishCycle>),
    call(EXE_MC_TURN_CYCLE, withArg<&P::PG_bTurningCycle>),
    call(EXE_MC_FACE_CYCLE, withArg<&P::PG_bFacingCycle>),
    call(EXE_MC_PATTERN_CYCLE, withArg<&P::PG_bPatternCycle>),
    call(EXE_MC_END_DRILL_CYCLE, withArg<&P::PG_bEndDrillCycle>, kRestore),
    call(EXE_MC_DIA_DRILL_CYCLE, withArg<&P::PG_bDiaDrillCycle>, kRestore),
    call(EXE_MC_MULTI_THREAD_CYCLE, withArg<&P::PG_bMultiThreadCycle>, kRestore),
    inlined(EXE_MC_CORNER_ARC),
    call(EXE_MC_G_MACRO, withIndex<&P::PG_bGMacro>),
    call(EXE_MC_M_MACRO, withIndex<&P::PG_bMMacro>),
    call(EXE_MC_ARC_3P, withArg<&P::PG_bArc3P>),
    call(EXE_MC_INPOS_CHECK, withArg<&P::PG_bInpositionCheck>),
    // Tool position offset (G45-G48): sign and factor for the block's move.
    inlined(EXE_MC_MOVE_COMP_P1),
    inlined(EXE_MC_MOVE_COMP_M1),
    inlined(EXE_MC_MOVE_COMP_P2),
    inlined(EXE_MC_MOVE_COMP_M2),
    inlined(EXE_MC_SINGLE_DIR),
    call(EXE_MC_AUTOCOMP_1, withArg<&P::PG_bAutoComp1>, kRestore),
    call(EXE_MC_AUTOCOMP_2, withArg<&P::PG_bAutoComp2>, kRestore),
    call(EXE_MC_AUTOCOMP_3, withArg<&P::PG_bAutoComp3>, kRestore),
    call(EXE_MC_AUTOCOMP_4, withArg<&P::PG_bAutoComp4>, kRestore),
    inlined(EXE_MC_STITCH_ON, kIgnore),
    inlined(EXE_MC_STITCH_OFF, kIgnore),
    call(EXE_MC_POSITIONING, positioning<PG_BK_POSITIONING>),
    call(EXE_MC_LINEAR, withArg<&P::PG_bLinear>),
    call(EXE_MC_ARC_CW, withArg<&P::PG_bArcCW>),
    call(EXE_MC_ARC_CCW, withArg<&P::PG_bArcCCW>),
    call(EXE_MC_CON_THREAD, withArg<&P::PG_bConThread>, kRestore),
    call(EXE_MC_VAR_THREAD, withArg<&P::PG_bVarThread>, kRestore),
    call(EXE_MC_DIA_CYCLE, withArg<&P::PG_bDiaCycle>, kRestore),
    call(EXE_MC_THREAD_CYCLE, withArg<&P::PG_bThreadCycle>, kRestore),
    call(EXE_MC_END_TURN_CYCLE, withArg<&P::PG_bEndTurnCycle>, kRestore),
    call(EXE_MC_NURBS, resultDropped<&P::PG_bNurbsInterpret>, kIgnore),
    call(EXE_MC_RPM, setter<&P::PG_vRPM>, kIgnore),
    call(EXE_MC_MPM, setter<&P::PG_vMPM>, kIgnore),
    call(EXE_MC_ABSOLUTE, setter<&P::PG_vAbsolute>, kIgnore),
    call(EXE_MC_INCREMENTAL, setter<&P::PG_vIncremental>, kIgnore),
    call(EXE_MC_MIRROR_OFF, setter<&P::PG_vMirrOff>, kBoth),
    call(EXE_MC_MIRROR_ON, setter<&P::PG_vMirrOn>, kBoth),
    call(EXE_MC_FEED_PER_MIN, setter<&P::PG_vMMPM>, kIgnore),
    call(EXE_MC_FEED_PER_REV, setter<&P::PG_vMMPR>, kIgnore),
    call(EXE_MC_INCH, setter<&P::PG_vInch>, kBoth),
    call(EXE_MC_METRIC, setter<&P::PG_vMetric>, kBoth),
    call(EXE_MC_RCOMP_OFF, setter<&P::PG_vRCompOff>, kIgnore),
    call(EXE_MC_RCOMP_LEFT, setter<&P::PG_vRCompLeft>, kIgnore),
    call(EXE_MC_RCOMP_RIGHT, setter<&P::PG_vRCompRight>, kIgnore),
    call(EXE_MC_STROKE_ON, withArg<&P::PG_bStrokeOn>),
    call(EXE_MC_STROKE_OFF, noArg<&P::PG_bStrokeOff>),
    call(EXE_MC_CYCLE_OFF, setter<&P::PG_vCycleOff>, kIgnore),
    call(EXE_MC_HS_PECK_DRILL, withArg<&P::PG_bHSPeckDrCycle>, kRestore),
    call(EXE_MC_COUNTER_TAP, withArg<&P::PG_bCntTapCycle>, kRestore),
    call(EXE_MC_FINE_BORE, withArg<&P::PG_bFineBorCycle>, kRestore),
    call(EXE_MC_DRILL, withArg<&P::PG_bDrillCycle>, kRestore),
    call(EXE_MC_DRILL_DWELL, withArg<&P::PG_bDrillDwlCycle>, kRestore),
    call(EXE_MC_PECK_DRILL, withArg<&P::PG_bPeckDrCycle>, kRestore),
    call(EXE_MC_TAP, withArg<&P::PG_bTapCycle>, kRestore),
    call(EXE_MC_RIGID_TAP, withArg<&P::PG_bRgdTapCycle>, kRestore),
    call(EXE_MC_RIGID_COUNTER_TAP, withArg<&P::PG_bRgdCntTapCycle>, kRestore),
    call(EXE_MC_BORE, withArg<&P::PG_bBorCycle>, kRestore),
    call(EXE_MC_BORE_STOP, withArg<&P::PG_bBorStopCycle>, kRestore),
    call(EXE_MC_BACK_BORE, withArg<&P::PG_bBackBorCycle>, kRestore),
    call(EXE_MC_MANUAL_BORE_DWELL, withArg<&P::PG_bMBorDwlCycle>, kRestore),
    call(EXE_MC_BORE_DWELL, withArg<&P::PG_bBorDwlCycle>, kRestore),
    call(EXE_MC_T1_PECK_DRILL, withArg<&P::PG_bT1PeckDrCycle>, kRestore),
    call(EXE_MC_T2_PECK_DRILL, withArg<&P::PG_bT2PeckDrCycle>, kRestore),
    call(EXE_MC_T1_TAP, withArg<&P::PG_bT1TapCycle>, kRestore),
    call(EXE_MC_T2_TAP, withArg<&P::PG_bT2TapCycle>, kRestore),
    call(EXE_MC_T1_BORE_STOP, withArg<&P::PG_bT1BorStopCycle>, kRestore),
    call(EXE_MC_T2_BORE_STOP, withArg<&P::PG_bT2BorStopCycle>, kRestore),
    call(EXE_MC_SCALE_OFF, setter<&P::PG_vScaleOff>, kBoth),
    call(EXE_MC_SCALE_ON, setter<&P::PG_vScaleOn>, kBoth),
    inlined(EXE_MC_MODAL_MACRO_OFF),
    inlined(EXE_MC_MODAL_MACRO_ON),
    call(EXE_MC_LCOMP_OFF, withArg<&P::PG_bLCompOff>),
    call(EXE_MC_LCOMP_PLUS, withArg<&P::PG_bLCompPlus>),
    call(EXE_MC_LCOMP_MINUS, withArg<&P::PG_bLCompMinus>),
    call(EXE_MC_WCOORD_1, withArg<&P::PG_bWCoord1>, kRestore),
    call(EXE_MC_WCOORD_2, withArg<&P::PG_bWCoord2>, kRestore),
    call(EXE_MC_WCOORD_3, withArg<&P::PG_bWCoord3>, kRestore),
    call(EXE_MC_WCOORD_4, withArg<&P::PG_bWCoord4>, kRestore),
    call(EXE_MC_WCOORD_5, withArg<&P::PG_bWCoord5>, kRestore),
    call(EXE_MC_WCOORD_6, withArg<&P::PG_bWCoord6>, kRestore),
    call(EXE_MC_WCOORD_OFF, withArg<&P::PG_bWCoordOff>, kRestore),
    call(EXE_MC_PLANE_XY, setter<&P::PG_vPlaneXY>, kBoth),
    call(EXE_MC_PLANE_ZX, setter<&P::PG_vPlaneZX>, kBoth),
    call(EXE_MC_PLANE_YZ, setter<&P::PG_vPlaneYZ>, kBoth),
    call(EXE_MC_POLAR_OFF, setter<&P::PG_vPolarOff>, kBoth),
    call(EXE_MC_POLAR_ON, setter<&P::PG_vPolarOn>, kBoth),
    call(EXE_MC_ROTATE_OFF, setter<&P::PG_vRotateOff>, kBoth),
    call(EXE_MC_ROTATE_ON, setter<&P::PG_vRotateOn>, kBoth),
    call(EXE_MC_RPOLAR_OFF, withArg<&P::PG_bRPolarOff>, kRestore),
    call(EXE_MC_RPOLAR_ON, setter<&P::PG_vRPolarOn>, kBoth),
    inlined(EXE_MC_WAIT_FLAG_ON),
    inlined(EXE_MC_WAIT_FLAG_OFF),
    call(EXE_MC_CYLINDER, withArg<&P::PG_bCyl>, kRestore),
    call(EXE_MC_SKIP_1, withArg<&P::PG_bSkip1>, kRestore),
    call(EXE_MC_SKIP_2, withArg<&P::PG_bSkip2>, kRestore),
    call(EXE_MC_SKIP_3, withArg<&P::PG_bSkip3>, kRestore),
    call(EXE_MC_SKIP_4, withArg<&P::PG_bSkip4>, kRestore),
    call(EXE_MC_SPINDLE, noArgSetter<&P::PG_vSpindle>, kIgnore),
    call(EXE_MC_TOOL, noArg<&P::PG_bTool>),
    inlined(EXE_MC_FEED),
    call(EXE_MC_DWORD, withArg<&P::PG_bRCompDataD>),
    call(EXE_MC_HWORD, withArg<&P::PG_bLCompDataH>),
    inlined(EXE_MC_RECORD_MODE_0),
    inlined(EXE_MC_RECORD_MODE_1),
    inlined(EXE_MC_RECORD_MODE_2),
    call(EXE_MC_NCT_POSITIONING, positioning<PG_BK_PUNCH>),
    call(EXE_MC_NCT_MATERIAL, withArg<&P::PG_bNctMaterial>),
    call(EXE_MC_NCT_ZERO_RETURN, withArg<&P::PG_bNctZeroReturn>),
    call(EXE_MC_NCT_IGNORE_PUNCH, withArg<&P::PG_bNctIgnorePunch>),
    call(EXE_MC_NCT_AUTO_REPOS_1, withArg<&P::PG_bNctAutoReposition1>),
    call(EXE_MC_NCT_AUTO_REPOS_2, withArg<&P::PG_bNctAutoReposition2>),
    call(EXE_MC_NCT_BASIC_POS, withArg<&P::PG_bSetBasicPos>),
    call(EXE_MC_NCT_COORD_SYSTEM, withArg<&P::PG_bNctSetCoordSystem>),
    call(EXE_MC_NCT_BHC, withArg<&P::PG_bNctBHC>),
    call(EXE_MC_NCT_ARC, withArg<&P::PG_bNctARC>),
    call(EXE_MC_NCT_NBLA, withArg<&P::PG_bNctNBLA>),
    call(EXE_MC_NCT_PNCA, withArg<&P::PG_bNctPNCA>),
    call(EXE_MC_NCT_LAA, withArg<&P::PG_bNctLAA>),
    call(EXE_MC_NCT_NBLL, withArg<&P::PG_bNctNBLL>),
    call(EXE_MC_NCT_PNCL, withArg<&P::PG_bNctPNCL>),
    call(EXE_MC_NCT_SHP, withArg<&P::PG_bNctSHP>),
    call(EXE_MC_NCT_SQR, withArg<&P::PG_bNctSQR>),
    call(EXE_MC_NCT_GRDX, withArg<&P::PG_bNctGRDX>),
    call(EXE_MC_NCT_GRDY, withArg<&P::PG_bNctGRDY>),
    call(EXE_MC_NCT_SYM, withArg<&P::PG_bNctSYM>),
    call(EXE_MC_NCT_OFS_1, withArg<&P::PG_bNctOFS1>),
    call(EXE_MC_NCT_OFS_2, withArg<&P::PG_bNctOFS2>),
    call(EXE_MC_NCT_MUL_DEFINE, withArg<&P::PG_bNctMULDefine>),
    call(EXE_MC_NCT_MUL_X, withArg<&P::PG_bNctMULX>),
    call(EXE_MC_NCT_MUL_Y, withArg<&P::PG_bNctMULY>),
    call(EXE_MC_NCT_WCOORD_1, punchWorkCoord<1>),
    call(EXE_MC_NCT_WCOORD_1 + 1, punchWorkCoord<2>),
    call(EXE_MC_NCT_WCOORD_1 + 2, punchWorkCoord<3>),
    call(EXE_MC_NCT_WCOORD_1 + 3, punchWorkCoord<4>),
    call(EXE_MC_NCT_WCOORD_1 + 4, punchWorkCoord<5>),
    call(EXE_MC_NCT_WCOORD_6, punchWorkCoord<6>),
};

// Every code 0 .. EXE_MC_LAST at its own index; codes without a row are modal only.
constexpr std::array<TRow, EXE_MC_LAST + 1> expand() {
    std::array<TRow, EXE_MC_LAST + 1> a{};
    for (std::size_t c = 0; c < a.size(); ++c)
        a[c].usCode = static_cast<std::uint16_t>(c);
    int prev = -1;
    for (const TRow& r : kaRows) {
        if (r.usCode > EXE_MC_LAST) throw "dispatch table: code beyond the last action";
        if (static_cast<int>(r.usCode) <= prev) throw "dispatch table: rows out of order";
        prev = r.usCode;
        a[r.usCode] = r;
    }
    return a;
}

constexpr auto kaTable = expand();

const TRow& row(unsigned code) {
    static constexpr TRow kNone{};
    return code < kaTable.size() ? kaTable[code] : kNone;
}

} // namespace

bool PG_CPathGen::PG_bResultIgnored(unsigned code) {
    return (row(code).ucFlags & kIgnoreResult) != 0;
}

bool PG_CPathGen::PG_bRestoresComp(unsigned code) {
    return (row(code).ucFlags & kRestoreComp) != 0;
}

unsigned char PG_CPathGen::PG_bDispatch(const void* entryPtr) {
    const EXE_TAction& e = *static_cast<const EXE_TAction*>(entryPtr);
    // The current code, which may differ from the entry's (arc and compensation sides swapped).
    const unsigned code = m_usCurCode;
    const TRow& r = row(code);
    switch (r.eKind) {
    case TKind::Handler:
        return r.pCall(*this, e);
    case TKind::NotBuilt:
        return PG_bUnsupported();
    case TKind::Inline:
        return PG_bDispatchInline(code, e);
    case TKind::ModalOnly:
        break;
    }
    return IPR_R_DONE;
}

unsigned char PG_CPathGen::PG_bDispatchInline(unsigned code, const EXE_TAction& e) {
    const unsigned char arg = e.ucArg;
    switch (code) {
    case EXE_MC_SINGLE_DIR:
        m_ucSingleDir = 1;
        return IPR_R_DONE;
    case EXE_MC_MOVE_COMP_P1:
        PG_vSetMoveComp(1, 1.0);
        return IPR_R_DONE;
    case EXE_MC_MOVE_COMP_M1:
        PG_vSetMoveComp(-1, 1.0);
        return IPR_R_DONE;
    case EXE_MC_MOVE_COMP_P2:
        PG_vSetMoveComp(1, 2.0);
        return IPR_R_DONE;
    case EXE_MC_MOVE_COMP_M2:
        PG_vSetMoveComp(-1, 2.0);
        return IPR_R_DONE;
    case EXE_MC_STITCH_ON:
        // Stitch mode exists on punch presses only (machine type 1).
        if (PG_nTrunc(PG_dSys(M::kdMachType + M::kKind2Stride * m_ucPath), 1e-6) != 1)
            return PG_bNextError(ERR_STITCH_MACHINE);
        m_nStitch = 1;
        (void)PG_bSetStitchMode(arg, 1);
        return IPR_R_DONE;
    case EXE_MC_STITCH_OFF:
        (void)PG_bSetStitchMode(arg, 0);
        m_nStitch = 0;
        return IPR_R_DONE;
    case EXE_MC_MODAL_MACRO_OFF:
        // Modal macro cancel: an outer level stays active while the counter is above 0.
        if (m_nMcrNest > 0 && m_pAct) m_pAct->usaModal[EXE_GM_MODAL_MACRO] = EXE_MC_MODAL_MACRO_ON;
        if (m_nMcrNest >= 0) --m_nMcrNest;
        return IPR_R_DONE;
    case EXE_MC_MODAL_MACRO_ON:
        ++m_nMcrNest;
        return PG_bMacroOn(arg);
    case EXE_MC_WAIT_FLAG_ON:
        if (PG_bWaitEOM() == IPR_R_RESET) return IPR_R_RESET;
        m_ucWaitFlag = 1;
        return IPR_R_DONE;
    case EXE_MC_WAIT_FLAG_OFF:
        m_ucWaitFlag = 0;
        return IPR_R_DONE;
    case EXE_MC_FEED: {
        // A feed that is no number, or runs backwards, would reach the motion records: refused before the
        // F word's handler takes it (after the inch conversion, which may overflow a huge value).
        double f = PG_dGetDataGD('F' - 'A', 0);
        PG_vCvtInchMetric(f);
        // A feed beyond any word (only a macro variable gets it there) is refused as in every other word.
        if (!std::isfinite(f) || f < 0.0 || !PG_bValueInRange(f)) return PG_bError(ERR_ADDRESS_DATA);
        PG_vFeed();
        return IPR_R_DONE;
    }
    case EXE_MC_CORNER_ARC:
        // G39 under radius compensation: the corner arc leads into the direction its I, J, K give. A bare
        // G39 gives none, and the block before it has already ended without an arc: refused here rather
        // than passed over without a word.
        if (PG_usModal(EXE_GM_RADIUS_COMP) != EXE_MC_RCOMP_OFF && PG_ucGetTypeGD('I' - 'A', 0) == 0 &&
            PG_ucGetTypeGD('J' - 'A', 0) == 0 && PG_ucGetTypeGD('K' - 'A', 0) == 0)
            return PG_bError(ERR_ADDRESS_DATA);
        return IPR_R_DONE;
    case EXE_MC_RECORD_MODE_0:
    case EXE_MC_RECORD_MODE_1:
    case EXE_MC_RECORD_MODE_2:
        m_ucSelector = static_cast<unsigned char>(code - EXE_MC_RECORD_MODE_0);
        return IPR_R_DONE;
    default:
        return IPR_R_DONE;
    }
}
