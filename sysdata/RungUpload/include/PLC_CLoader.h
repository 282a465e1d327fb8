// RungUploadRTX: puts a compiled ladder program into the PLC executor's two shared blocks.
//
// The shell asks for the step count (GetStepNum), has the kernel manager create "PLCSharedLdrData" of
// count x 6 bytes and "PLCSharedRunData" of 804 bytes, loads the file (bLoadLadderFile) and unloads it at
// shut-down. Every failure is the result 0, with no message: the shell decides what to do.
//
// A file is loaded only whole: it is read and checked first (step count matching its length and fitting
// the step block, exactly one level-1 and one level-2 end), and only then copied into the blocks, so a bad
// file leaves the program that is there untouched.
#pragma once

#include "PLC_TLadder.h"

#include "qv/rt/shared_block.h"

#include <optional>

class CPLCLoader {
public:
    CPLCLoader() = default;
    ~CPLCLoader() { bUnloadLadderFile(); }
    CPLCLoader(const CPLCLoader&) = delete;
    CPLCLoader& operator=(const CPLCLoader&) = delete;

    // count := the file's step count (0 when unreadable); 0 only when the file cannot be opened.
    int GetStepNum(const char* path, unsigned long& count);
    // 1 when the file was loaded into both blocks.
    int bLoadLadderFile(const char* path);
    // Unmaps and closes both blocks; 1 when both were held and are now closed.
    int bUnloadLadderFile();

    void* vpGetLdrDataMemory() const { return m_pLdr; }
    void* vpGetRunDataMemory() const { return m_pRun; }

private:
    // Creates both blocks for the step count and zeroes them (the kernel manager's job in the control).
    int CreateSharedMemory();

    std::optional<qv::rt::SharedBlock> m_hLdr;
    std::optional<qv::rt::SharedBlock> m_hRun;
    TPLCLdrData* m_pLdr = nullptr;
    TPLCRunData* m_pRun = nullptr;
    unsigned long m_ulSteps = 0;
};
