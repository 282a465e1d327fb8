// The reader of a ladder file: its step count, its steps and the tables they define.
#pragma once

#include "PLC_CFileAPI.h"
#include "PLC_TLadder.h"

#include <cstdint>
#include <vector>

class CPLCLadderFile : public CPLCFileAPI {
public:
    // Reads the 4-byte step count at the start of the open file; 0 when it cannot be read.
    std::uint32_t StepNumCalc();
    // Where ScanFile puts the steps (room for the count) and the tables.
    void SetMemory(TPLCLdrData* steps, TPLCRunData* run);
    // Reads the count's steps after the count; 0 when the file holds fewer steps than it announces or more
    // bytes than them (a file changed since it was counted). What was read stays in the targets.
    int ScanFile();
    // 1 when exactly one END1 and exactly one END2 were scanned, in this order.
    int CheckEndCmd() const { return m_nEnd1 == 1 && m_nEnd2 == 1 && m_ulEnd1At < m_ulEnd2At ? 1 : 0; }
    // 1 when every jump to a label and every call of a subroutine the file places stays in its level: a
    // jump lands in the part of the program it stands in (level 1, level 2, or the subprograms after the
    // level-2 end), a call in its own level or in the subprograms. Into another level the executor would
    // run that level's steps, its end step included.
    int CheckFlow() const;

private:
    // A jump or call scanned: its step and the number it names.
    struct TFlowRef {
        std::uint32_t ulStep;
        std::uint16_t usNumber;
        bool bCall;
    };
    // 0 level 1, 1 level 2, 2 the subprograms after the level-2 end.
    int nPart(std::uint32_t step) const;

    TPLCLdrData* m_pSteps = nullptr;
    TPLCRunData* m_pRun = nullptr;
    std::uint32_t m_ulSteps = 0;
    int m_nEnd1 = 0;
    int m_nEnd2 = 0;
    std::uint32_t m_ulEnd1At = 0;
    std::uint32_t m_ulEnd2At = 0;
    std::vector<TFlowRef> m_vFlow;
    // The label and subroutine steps this file places (entries it does not set keep older values).
    std::int32_t m_alLabelAt[kPLCLabels] = {};
    std::int32_t m_alSubAt[kPLCSubs] = {};
};
