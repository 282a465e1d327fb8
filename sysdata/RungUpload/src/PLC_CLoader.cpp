#include "PLC_CLoader.h"

#include "PLC_CLadderFile.h"

#include <cstring>
#include <vector>

int CPLCLoader::GetStepNum(const char* path, unsigned long& count) {
    count = 0;
    CPLCLadderFile file;
    if (!file.FileOpen(path, "rb")) return 0;
    count = file.StepNumCalc();
    file.FileClose();
    return 1;
}

int CPLCLoader::bLoadLadderFile(const char* path) {
    CPLCLadderFile file;
    if (!file.FileOpen(path, "rb")) return 0;
    const std::uint32_t count = file.StepNumCalc();
    if (count == 0) return 0;

    auto ldr = qv::rt::SharedBlock::open(kPLCLdrBlockName);
    auto run = qv::rt::SharedBlock::open(kPLCRunBlockName);
    if (!ldr || !run) return 0;
    // The blocks were sized from an earlier count: a file that grew since does not fit.
    if (static_cast<std::uint64_t>(count) * kPLCStepBytes > ldr->size() || run->size() < kPLCRunBytes)
        return 0;

    // Read and check into a staging copy; the blocks change only for a whole, sound program. Table entries
    // that no step sets keep the block's values.
    std::vector<TPLCLdrData> steps(count);
    TPLCRunData tables;
    std::memcpy(&tables, run->data(), sizeof tables);
    file.SetMemory(steps.data(), &tables);
    if (!file.ScanFile() || !file.CheckEndCmd() || !file.CheckFlow()) return 0;
    file.FileClose();

    std::memcpy(ldr->data(), steps.data(), steps.size() * kPLCStepBytes);
    std::memcpy(run->data(), &tables, sizeof tables);

    bUnloadLadderFile();
    m_hLdr = std::move(ldr);
    m_hRun = std::move(run);
    m_pLdr = m_hLdr->as<TPLCLdrData>();
    m_pRun = m_hRun->as<TPLCRunData>();
    m_ulSteps = count;
    return 1;
}

int CPLCLoader::bUnloadLadderFile() {
    const bool held = m_hLdr.has_value() && m_hRun.has_value();
    m_hLdr.reset();
    m_hRun.reset();
    m_pLdr = nullptr;
    m_pRun = nullptr;
    return held ? 1 : 0;
}

int CPLCLoader::CreateSharedMemory() {
    if (m_ulSteps == 0) return 0;
    auto ldr = qv::rt::SharedBlock::create(kPLCLdrBlockName, m_ulSteps * kPLCStepBytes);
    auto run = qv::rt::SharedBlock::create(kPLCRunBlockName, kPLCRunBytes);
    if (!ldr || !run) return 0;
    m_hLdr = std::move(ldr);
    m_hRun = std::move(run);
    m_pLdr = m_hLdr->as<TPLCLdrData>();
    m_pRun = m_hRun->as<TPLCRunData>();
    return 1;
}
