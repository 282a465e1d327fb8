// Random bytes as a ladder program file and as its symbol file, read by the library with the installation's
// definitions; every unknown function is answered Yes, so that the replay goes on through the rest.
#include "LadderDefs.h"
#include "LadderMessage.h"
#include "LadderProgram.h"
#include "LadderProgramFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#ifndef QV_FUZZ_PLC_DEFS
#define QV_FUZZ_PLC_DEFS ""
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        const char* env = std::getenv("QV_PLC_DEFS");
        lvxSetProgramPath(env != nullptr ? env : QV_FUZZ_PLC_DEFS);
        lvxSetMessageHook([](const std::string&, const std::string&, int buttons) {
            return buttons == kLadderButtonsYesNo ? kLadderAnswerYes : kLadderAnswerOk;
        });
        return true;
    }();
    (void)ready;
    static const std::string base = "/tmp/rungstudio_fuzz_" + std::to_string(getpid());
    // The first byte gives the ladder file's length in units of 8 bytes; the symbol text follows it.
    if (size == 0) return 0;
    const std::size_t ladder = std::min<std::size_t>(size - 1, data[0] * 8u);
    const std::string la = base + ".#LA", sy = base + ".#SY";
    if (std::FILE* f = std::fopen(la.c_str(), "wb")) {
        std::fwrite(data + 1, 1, ladder, f);
        std::fclose(f);
    }
    if (std::FILE* f = std::fopen(sy.c_str(), "wb")) {
        std::fwrite(data + 1 + ladder, 1, size - 1 - ladder, f);
        std::fclose(f);
    }
    LadderProgram program;
    LadderProgramFile file;
    if (file.open(la, "rb")) {
        file.read(program);
        // What was read compiles whole or is refused, never half.
        std::vector<LadderStep> steps;
        LadderProgramFile::compile(program, steps);
    }
    std::remove(la.c_str());
    std::remove(sy.c_str());
    return 0;
}
