/*
 * Reads a ladder file in one forward pass, storing its steps and filling the run tables while
 * noting level ends, jumps and calls. StepNumCalc and SetMemory come before ScanFile, which takes
 * its step count and targets from them. CheckEndCmd, then CheckFlow, judge what the scan left in
 * the members.
 */
#include "PLC_CLadderFile.h"

std::uint32_t CPLCLadderFile::StepNumCalc() {
    m_ulSteps = 0;
    if (m_pFile == nullptr || std::fseek(m_pFile, 0, SEEK_SET) != 0) return 0;
    std::uint8_t b[kPLCFileHeaderBytes];
    if (std::fread(b, 1, sizeof b, m_pFile) != sizeof b) return 0;
    // Shifts make the count little-endian on any host: bytes 78 00 00 00 (hex) give 120.
    m_ulSteps = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return m_ulSteps;
}

void CPLCLadderFile::SetMemory(TPLCLdrData* steps, TPLCRunData* run) {
    m_pSteps = steps;
    m_pRun = run;
}

namespace {
constexpr std::int32_t kNotPlaced = -1;
} // namespace

int CPLCLadderFile::ScanFile() {
    m_nEnd1 = 0;
    m_nEnd2 = 0;
    m_ulEnd1At = m_ulEnd2At = 0;
    m_vFlow.clear();
    for (std::int32_t& at : m_alLabelAt)
        at = kNotPlaced;
    for (std::int32_t& at : m_alSubAt)
        at = kNotPlaced;
    if (m_pFile == nullptr || m_pSteps == nullptr || m_pRun == nullptr) return 0;
    if (std::fseek(m_pFile, static_cast<long>(kPLCFileHeaderBytes), SEEK_SET) != 0) return 0;
    // Which table the previous step asks this step's number for.
    enum { kNone, kLabel, kSub, kJump, kCall } pending = kNone;
    for (std::uint32_t k = 0; k < m_ulSteps; ++k) {
        TPLCLdrData& step = m_pSteps[k];
        if (std::fread(&step, kPLCStepBytes, 1, m_pFile) != 1) return 0; // shorter than announced
        const std::uint16_t number = PLC_usNumber(step);
        // The number stands in the step after its instruction, hence k - 1: a label at step 3 with
        // number 7 in step 4 sets lLabel[7] to 3. A number placed twice keeps the later step.
        if (pending == kLabel && number < kPLCLabels)
            m_pRun->lLabel[number] = m_alLabelAt[number] = static_cast<std::int32_t>(k - 1);
        if (pending == kSub && number < kPLCSubs)
            m_pRun->lSub[number] = m_alSubAt[number] = static_cast<std::int32_t>(k - 1);
        // The target may come later in the file, so the reference is only collected here and
        // checked after the scan.
        if (pending == kJump || pending == kCall) m_vFlow.push_back({k - 1, number, pending == kCall});
        pending = kNone;
        if (step.ucKind != kPLCKindFunc) continue;
        switch (step.ucCode) {
        case kPLCCodeEnd1:
            ++m_nEnd1;
            m_ulEnd1At = k;
            m_pRun->lLevel2Start = static_cast<std::int32_t>(k + 1);
            break;
        case kPLCCodeEnd2:
            ++m_nEnd2;
            m_ulEnd2At = k;
            break;
        case kPLCCodeJump:
            pending = kJump;
            break;
        case kPLCCodeCall:
            pending = kCall;
            break;
        case kPLCCodeLabel:
            pending = kLabel;
            break;
        case kPLCCodeSubStart:
            pending = kSub;
            break;
        default:
            break;
        }
    }
    // Bytes past the announced steps: the file is not the one that was counted.
    return std::fgetc(m_pFile) == EOF ? 1 : 0;
}

int CPLCLadderFile::nPart(std::uint32_t step) const {
    // An end step belongs to the level it closes: with END1 at 20 and END2 at 40, step 20 gives 0,
    // 40 gives 1 and 41 gives 2. This holds only once CheckEndCmd has passed.
    if (step <= m_ulEnd1At) return 0;
    return step <= m_ulEnd2At ? 1 : 2;
}

int CPLCLadderFile::CheckFlow() const {
    constexpr int kSubprograms = 2;
    for (const TFlowRef& f : m_vFlow) {
        // A number beyond the tables or one the file never places is the executor's to refuse at run time.
        const int entries = f.bCall ? kPLCSubs : kPLCLabels;
        if (f.usNumber >= entries) continue;
        const std::int32_t at = f.bCall ? m_alSubAt[f.usNumber] : m_alLabelAt[f.usNumber];
        if (at == kNotPlaced) continue;
        const int from = nPart(f.ulStep), to = nPart(static_cast<std::uint32_t>(at));
        // From step 25 to step 50 in that layout is part 1 to 2: a call passes, a jump fails.
        if (to != from && !(f.bCall && to == kSubprograms)) return 0;
    }
    return 1;
}
