// The reader of a ladder file: its step count, its steps and the tables they define.
#pragma once

#include "PLC_CFileAPI.h"
#include "PLC_TLadder.h"

#include <cstdint>

class CPLCLadderFile : public CPLCFileAPI {
public:
    // Reads the 4-byte step count at the start of the open file; 0 when it cannot be read.
    std::uint32_t StepNumCalc();
    // Where ScanFile puts the steps (room for the count) and the tables.
    void SetMemory(TPLCLdrData* steps, TPLCRunData* run);
    // Reads the count's steps after the count; 0 when the file holds fewer steps than it announces or more
    // bytes than them (a file changed since it was counted). What was read stays in the targets.
    int ScanFile();
    // 1 when exactly one END1 and exactly one END2 were scanned.
    int CheckEndCmd() const { return m_nEnd1 == 1 && m_nEnd2 == 1 ? 1 : 0; }

private:
    TPLCLdrData* m_pSteps = nullptr;
    TPLCRunData* m_pRun = nullptr;
    std::uint32_t m_ulSteps = 0;
    int m_nEnd1 = 0;
    int m_nEnd2 = 0;
};
