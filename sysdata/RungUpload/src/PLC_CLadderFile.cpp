#include "PLC_CLadderFile.h"

std::uint32_t CPLCLadderFile::StepNumCalc() {
    m_ulSteps = 0;
    if (m_pFile == nullptr || std::fseek(m_pFile, 0, SEEK_SET) != 0) return 0;
    std::uint8_t b[kPLCFileHeaderBytes];
    if (std::fread(b, 1, sizeof b, m_pFile) != sizeof b) return 0;
    m_ulSteps = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return m_ulSteps;
}

void CPLCLadderFile::SetMemory(TPLCLdrData* steps, TPLCRunData* run) {
    m_pSteps = steps;
    m_pRun = run;
}

int CPLCLadderFile::ScanFile() {
    m_nEnd1 = 0;
    m_nEnd2 = 0;
    if (m_pFile == nullptr || m_pSteps == nullptr || m_pRun == nullptr) return 0;
    if (std::fseek(m_pFile, static_cast<long>(kPLCFileHeaderBytes), SEEK_SET) != 0) return 0;
    // Which table the previous step asks this step's number for.
    enum { kNone, kLabel, kSub } pending = kNone;
    for (std::uint32_t k = 0; k < m_ulSteps; ++k) {
        TPLCLdrData& step = m_pSteps[k];
        if (std::fread(&step, kPLCStepBytes, 1, m_pFile) != 1) return 0; // shorter than announced
        const std::uint16_t number = PLC_usNumber(step);
        if (pending == kLabel && number < kPLCLabels)
            m_pRun->lLabel[number] = static_cast<std::int32_t>(k - 1);
        if (pending == kSub && number < kPLCSubs) m_pRun->lSub[number] = static_cast<std::int32_t>(k - 1);
        pending = kNone;
        if (step.ucKind != kPLCKindFunc) continue;
        switch (step.ucCode) {
        case kPLCCodeEnd1:
            ++m_nEnd1;
            m_pRun->lLevel2Start = static_cast<std::int32_t>(k + 1);
            break;
        case kPLCCodeEnd2:
            ++m_nEnd2;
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
