// The T word: the tool offsets it selects and the tool-change macro it calls.
//
// On a mill the T number selects the geometry and wear offsets of X, Y and Z when the machine builder
// says so (parameter 10847); on a lathe the T word's offset part always does, together with the tool-nose
// radius and tip of the radius compensation. Parameter 10846 asks for the new offset to be moved at once,
// in a positioning record of its own. A punch press selects its tools in its own family.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"

#include <cmath>

namespace M = PG_Map;
namespace OL = PG_OffsetLayout;

namespace {

// X, Y and Z: the slots and letters the tool tables cover.
constexpr int kToolSlots = 3;
constexpr unsigned char kaToolLetter[kToolSlots] = {'X' - 'A', 'Y' - 'A', 'Z' - 'A'};
// The tool-change macros are programs 9000..9009; any other number calls 9000.
constexpr int kFirstToolMacro = 9000;
constexpr int kLastToolMacro = 9009;

} // namespace

double PG_CPathGen::PG_dToolTable(int base, int n, int slot) const {
    const double v = PG_dTable(base + M::kToolTableStride * slot + n + M::kKind0Stride * m_ucPath);
    return std::isfinite(v) ? v : 0.0;
}

void PG_CPathGen::PG_vToolChangeMacro() {
    if (!m_pExe || !m_pAct || m_pAct->ucLevel != 0) return;
    const double on = PG_dParam(M::kdToolMacroOn);
    if (on == 0.0 || std::isnan(on)) return;
    int program = PG_nTrunc(PG_dParam(M::kdToolMacroProgram), 1e-7, kFirstToolMacro);
    if (program < kFirstToolMacro || program > kLastToolMacro) program = kFirstToolMacro;
    m_pExe->EXE_vSetSubProg(1, program, 1, -1, -1);
}

unsigned char PG_CPathGen::PG_bTool() {
    if (PG_bEtcChkRPolarAlarm() != 1) return 0;
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    const bool only = m_pAct && m_pAct->ucActCnt == 1;

    // The positioning record that moves X, Y and Z by the given amounts (the new offsets, or back by the
    // old ones).
    auto move = [&](const double(&delta)[kToolSlots]) {
        PG_vGenInit(1);
        for (int s = 0; s < kToolSlots; ++s)
            PG_vGenIncMachPos(kaToolLetter[s], static_cast<unsigned char>(s), delta[s]);
        return PG_bGenFrame(-1, 1, 1, 1, 1);
    };
    // The stored geometry plus wear of the three slots, negated: the move that takes them back out.
    auto cancelMove = [&](double(&delta)[kToolSlots]) {
        for (int s = 0; s < kToolSlots; ++s)
            delta[s] = -(m_daOffset[OL::kToolGeo][s] + m_daOffset[OL::kToolWear][s]);
    };
    auto select = [&](int n) {
        PG_vSetFullShtOff();
        for (int s = 0; s < kToolSlots; ++s) {
            PG_vSetGeoOff(static_cast<unsigned char>(s), PG_dToolTable(M::kdToolGeoX, n, s), 0);
            PG_vSetWearOff(static_cast<unsigned char>(s), PG_dToolTable(M::kdToolWearX, n, s));
        }
    };
    auto clear = [&](bool geometry) {
        for (int s = 0; s < kToolSlots; ++s) {
            if (geometry) PG_vSetGeoOff(static_cast<unsigned char>(s), 0.0, 0);
            PG_vSetWearOff(static_cast<unsigned char>(s), 0.0);
        }
    };
    const bool moveOffsets = PG_bParamOn(M::kdToolOffsetMove);

    if (PG_tTraits().bPunchTools) {
        // The block's positioning strikes with the tool it selects.
        m_nToolChange = 1;
        unsigned char t = 1;
        if (only) {
            // The machine changes to the tool's alias when the PLC asks for it.
            const std::size_t path = M::kPathWordStride * m_ucPath;
            const bool change = (PG_ulSysWord(M::kbModeStatus + path) & M::kPunchAliasModeBit) != 0 &&
                                (PG_ulSysWord(M::kbPunchSignals + path) & M::kPunchAliasSignalBit) != 0;
            t = PG_bNctTool(1, change ? 1 : 0);
        } else {
            const double v = PG_dGetDataGD('T' - 'A', 0);
            if (v < 0.0 || PG_nGetNctToolIndex(PG_nTrunc(v, 1e-7, -1)) < 0)
                return PG_bError(ERR_NCT_TOOL_INDEX);
            t = PG_bNctTool(0, 0); // the tool offsets of X and Y, no move
        }
        if (t != 1) return t;
        PG_vToolChangeMacro();
        return 1;
    }

    if (!PG_bIsTurning()) {
        if (PG_bParamOn(M::kdToolSelectsOffset)) {
            const double t = PG_dGetDataGD('T' - 'A', 0);
            // A negative T names no tool (truncation would make T-0.5 the cancel T0).
            const int n = t < 0.0 ? -1 : PG_nTrunc(t, 0.001, -1);
            if (n >= 1 && n <= M::kMillToolOffsets) {
                select(n);
                if (moveOffsets) {
                    double delta[kToolSlots];
                    for (int s = 0; s < kToolSlots; ++s)
                        delta[s] = PG_dToolTable(M::kdToolGeoX, n, s) + PG_dToolTable(M::kdToolWearX, n, s);
                    const unsigned char w = move(delta);
                    if (w != 1) return w;
                    m_ucAccumulate = only ? 1 : 0;
                } else {
                    m_ucAccumulate = 0;
                }
            } else if (n == 0) {
                double delta[kToolSlots] = {};
                if (moveOffsets) cancelMove(delta);
                const unsigned char w = move(delta);
                if (w != 1) return w;
                m_ucAccumulate = moveOffsets ? 1 : 0;
                clear(true);
            }
        }
        PG_vToolChangeMacro();
        return 1;
    }

    // Turning: the T word's offset part, 0 cancelling.
    const int n = m_pAct ? m_pAct->nToolOffset : 0;
    if (n < 0 || n > M::kTurnToolOffsets) return PG_bError(ERR_TOOL_OFFSET);
    m_nToolOffsetNo = n;
    if (n > 0) {
        m_dNoseRadius = PG_dToolTable(M::kdNoseRadius, n, 0);
        m_ucNoseTip =
            static_cast<unsigned char>(PG_nTrunc(PG_dToolTable(M::kdNoseTip, n, 0), 1e-7, 0) & 0xFF);
        m_dCompRadius = m_dNoseRadius; // the tool-nose compensation runs on the T word's radius
        select(n);
        if (moveOffsets) {
            double delta[kToolSlots];
            for (int s = 0; s < kToolSlots; ++s)
                delta[s] = PG_dToolTable(M::kdToolGeoX, n, s) + PG_dToolTable(M::kdToolWearX, n, s);
            const unsigned char w = move(delta);
            if (w != 1) return w;
            m_ucAccumulate = 1;
        }
    } else {
        m_dNoseRadius = 0.0;
        m_dCompRadius = 0.0;
        m_ucNoseTip = 0;
        double delta[kToolSlots] = {};
        const bool wearOnly = PG_bParamOn(M::kdOffsetZeroWearOnly);
        if (!wearOnly && moveOffsets) cancelMove(delta);
        const unsigned char w = move(delta);
        if (w != 1) return w;
        m_ucAccumulate = 1;
        clear(!wearOnly);
    }
    m_nToolChange = 1;
    return 1;
}
