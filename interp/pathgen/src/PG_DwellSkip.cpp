// Dwell (G04, and the dwell record the canned cycles write through PG_vGenDwell), the skip moves (G31 and
// G31.2-G31.4 with skip signals 1-4), and the punch press's stitch-mode switch.
#include "PG_CPathGen.h"

#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "PG_TAutoFIFO.h"

#include <cstring>

namespace {

constexpr double kMsPerSecond = 1000.0;

} // namespace

void PG_CPathGen::PG_vGenDwell(char mode, double value, char) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return;
    rec->rucAt(PG_TAutoFIFO::kbDwellMode) = static_cast<std::uint8_t>(mode);
    rec->rdAt(PG_TAutoFIFO::kbDwellValue) = value;
    // The skip signal the block holds modal goes with the dwell (a skip cycle waits on it). Any other
    // value of the group gives 0 as well: the byte is never left from an earlier record of the ring.
    const std::uint16_t skip = PG_usModal(EXE_GM_SKIP);
    rec->rucAt(PG_TAutoFIFO::kbDwellSkip) = skip >= EXE_MC_SKIP_1 && skip <= EXE_MC_SKIP_4
                                                ? static_cast<std::uint8_t>(skip - EXE_MC_SKIP_1 + 1)
                                                : 0;
}

void PG_CPathGen::PG_vSetSkipNum(int signal) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (rec) rec->rucAt(PG_TAutoFIFO::kbSkipSignal) = static_cast<std::uint8_t>(signal);
}

unsigned char PG_CPathGen::PG_bDwell(unsigned char arg) {
    if (!arg) return 1;
    const char mode = PG_cGetDwlMode();
    // X and D are seconds in time mode; P is taken as written (milliseconds).
    auto seconds = [&](char letter) {
        const double v = PG_dGetDataGD(static_cast<unsigned char>(letter - 'A'), 0);
        return mode == 1 ? v * kMsPerSecond : v;
    };
    double value = 0.0;
    if (PG_ucGetTypeGD('X' - 'A', 0) != 0) {
        value = seconds('X');
    } else if (PG_tTraits().bDwellByD) {
        if (PG_ucGetTypeGD('D' - 'A', 0) == 0) return 1;
        value = seconds('D');
    } else {
        if (PG_ucGetTypeGD('P' - 'A', 0) == 0) return 1;
        value = PG_dGetDataGD('P' - 'A', 0);
    }
    // A dwell lasts forward and no longer than a word can say: a negative time (G04 X-5.) or a runaway
    // macro value is refused before any record.
    if (value < 0.0 || !PG_bValueInRange(value)) return PG_bError(ERR_ADDRESS_DATA);
    PG_vGenInit(PG_BK_DWELL);
    PG_vGenDwell(mode, value, 0);
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}

unsigned char PG_CPathGen::PG_bSkip(unsigned char arg, int signal) {
    if (!arg) return 1;
    if (PG_bSetFullEndPos(PG_BK_SKIP) == 0) return 0;
    PG_vGenInit(PG_BK_SKIP);
    PG_vSetSkipNum(signal);
    PG_vGenFullGoWorkPos();
    m_ucBlockMotion = 1;
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}

unsigned char PG_CPathGen::PG_bSkip1(unsigned char arg) {
    return PG_bSkip(arg, 1);
}
unsigned char PG_CPathGen::PG_bSkip2(unsigned char arg) {
    return PG_bSkip(arg, 2);
}
unsigned char PG_CPathGen::PG_bSkip3(unsigned char arg) {
    return PG_bSkip(arg, 3);
}
unsigned char PG_CPathGen::PG_bSkip4(unsigned char arg) {
    return PG_bSkip(arg, 4);
}

unsigned char PG_CPathGen::PG_bSetStitchMode(unsigned char, int on) {
    PG_vEtcSaveOldPos();
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return 0;
    rec->ucKind = PG_BK_PUNCH;
    rec->rucAt(PG_TAutoFIFO::kbPunch0) = 0;
    rec->rucAt(PG_TAutoFIFO::kbPunch0 + 1) = 1;
    rec->rucAt(PG_TAutoFIFO::kbPunch0 + 2) = on ? 1 : 2;
    std::memset(rec->pucAt(PG_TAutoFIFO::kbAmountB), 0, 8 * kSlots);
    std::memset(rec->pucAt(PG_TAutoFIFO::kbAttrB), 0, kSlots);
    rec->rucAt(PG_TAutoFIFO::kbExactStopPunch) =
        (m_nExactStop != 0 || PG_usModal(EXE_GM_CUTTING_MODE) == EXE_MC_EXACT_STOP_MODE) ? 1 : 0;
    m_nStitch = on ? 2 : 3;
    m_ucThreadChain = 3; // the thread sequence state after a stitch-mode record
    return PG_bGenFrame(-1, 1, 1, 1, 1);
}
