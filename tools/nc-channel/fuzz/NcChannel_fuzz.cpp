// libFuzzer target: one whole program through an interpreter channel of a real dialect family (block
// feeder, lexer, parser, calculator, executor, path generator, record writer and ring, with the reader in
// place of the interpolator), on the default machine's data. The first byte of an input chooses the
// family (the turning families: 'T' QT10, 'F' FTA, 'G' FTA15, 'K' KWA, 'V' VRT, 'B' FTB, 'C' FTC; 'P' the
// punch press NCT; 'N' NUM, 'S' SIE; any other byte the milling family QM10); the rest is the program file. A
// run that neither ends nor moves on is cut short: only crashes and sanitizer reports are faults.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "NCR_CChannel.h"

namespace fs = std::filesystem;

namespace {

// Long enough for some thousand blocks under the sanitizers, short enough that endless loops, which a
// program may well ask for, leave time for other inputs.
constexpr std::chrono::milliseconds kRunLimit{300};

// The byte before the program that chooses a turning family or the punch press; every other byte chooses
// QM10.
struct TSelector {
    char cByte;
    const char* szFamily;
};
constexpr TSelector kaTurningSelectors[] = {{'T', "QT10"}, {'F', "FTA"}, {'G', "FTA15"}, {'K', "KWA"},
                                            {'V', "VRT"},  {'B', "FTB"}, {'C', "FTC"},   {'P', "NCT"},
                                            {'N', "NUM"},  {'S', "SIE"}};

const char* szFamilyOf(std::uint8_t selector) {
    for (const TSelector& s : kaTurningSelectors)
        if (static_cast<std::uint8_t>(s.cByte) == selector) return s.szFamily;
    return "QM10";
}

// The folder of the program file, one per fuzzing process, removed when the process ends.
class ProgramFolder {
public:
    ProgramFolder() {
        setenv("QV_INSTANCE", ("fuzz" + std::to_string(getpid())).c_str(), 1);
        setenv("QV_REALTIME", "0", 0);
        char pattern[] = "/tmp/ncfuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        m_Path = made;
    }
    ~ProgramFolder() {
        std::error_code ec;
        fs::remove_all(m_Path, ec);
    }
    const fs::path& path() const { return m_Path; }

private:
    fs::path m_Path;
};

const fs::path& programFolder() {
    static const ProgramFolder folder;
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fs::path program = programFolder() / "FUZZ.nc";
    {
        std::ofstream out(program, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    NCR_TOptions options;
    options.sDialect = szFamilyOf(data[0]);
    options.sRoot = QV_FUZZ_ROOT;
    options.sProgram = program.string();
    auto channel = std::make_unique<NCR_CChannel>();
    std::string message;
    if (!channel->NCR_bSetUp(options, message)) {
        // The machine data and the program file are there: a failed set-up is a fault of the harness.
        std::fprintf(stderr, "fuzz: channel set-up failed: %s\n", message.c_str());
        std::abort();
    }
    channel->NCR_tRun(nullptr, kRunLimit);
    return 0;
}
