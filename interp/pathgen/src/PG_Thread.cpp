// Thread blocks: constant lead (G32 or G33, by dialect) and variable lead (G34). A thread block is one
// kind-4 record whose axis motion the interpolator runs in step with the spindle; its thread fields say
// the lead, the lead change per revolution, the start-angle shift, and whether it follows another thread
// record (the sequence state), so that a thread cut in several blocks runs on without losing its phase.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "PG_TAutoFIFO.h"

#include <cmath>

namespace {

constexpr unsigned char kLetterC = 'C' - 'A';
constexpr unsigned char kLetterI = 'I' - 'A';
constexpr unsigned char kLetterJ = 'J' - 'A';
constexpr unsigned char kLetterK = 'K' - 'A';
constexpr unsigned char kLetterQ = 'Q' - 'A';
constexpr unsigned char kLetterR = 'R' - 'A';

} // namespace

void PG_CPathGen::PG_vGenThread(double lead, unsigned char type) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return;
    rec->rdAt(PG_TAutoFIFO::kbThreadShift) = 0.0;
    rec->rdAt(PG_TAutoFIFO::kbThreadLead) = lead;
    rec->rdAt(PG_TAutoFIFO::kbThreadLeadChange) = 0.0;
    rec->rucAt(PG_TAutoFIFO::kbThreadSeq) = m_ucThreadChain;
    if (m_ucThreadChain == 1) m_ucThreadChain = 2;
    rec->rucAt(PG_TAutoFIFO::kbThreadType) = type;
}

void PG_CPathGen::PG_vGenSimpleThread() {
    PG_vGenThread(m_dFeed, 0);
}

void PG_CPathGen::PG_vGenThreadDelLead(unsigned char letter) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec || PG_ucGetTypeGD(letter, 0) == 0) return;
    // As written: the lead change is not converted from inch input.
    rec->rdAt(PG_TAutoFIFO::kbThreadLeadChange) = PG_tLetter(letter, 0).dValue;
}

void PG_CPathGen::PG_vGenThreadOffAng(unsigned char letter) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec || PG_ucGetTypeGD(letter, 0) == 0 || !PG_tTraits().bThreadStartShiftQ) return;
    rec->rdAt(PG_TAutoFIFO::kbThreadShift) = std::fabs(PG_tLetter(letter, 0).dValue);
}

unsigned char PG_CPathGen::PG_bThreadBlock(unsigned char arg, bool variable) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() != 1) return 0;
    // A thread block carries no chamfer or corner (error 41). In G34 K is the lead change, never a
    // chamfer word: checked as one, every variable-lead thread on a lathe would be refused.
    if (PG_bEtcChkIJKCR(kLetterI, kLetterJ, variable ? kLetterNone : kLetterK, kLetterC, kLetterR) == 0)
        return 0;
    if (PG_bSetFullEndPos(PG_BK_THREAD) == 0) return 0;
    PG_vGenInit(PG_BK_THREAD);
    PG_vGenFullGoWorkPos();
    PG_vGenSimpleThread();
    if (variable) PG_vGenThreadDelLead(kLetterK);
    PG_vGenThreadOffAng(kLetterQ);
    return PG_bGenFrame(-1, 1, 1, 0, 1);
}

unsigned char PG_CPathGen::PG_bConThread(unsigned char arg) {
    return PG_bThreadBlock(arg, false);
}

unsigned char PG_CPathGen::PG_bVarThread(unsigned char arg) {
    return PG_bThreadBlock(arg, true);
}
