// Random bytes as a ladder program file and as its symbol file, read by the library with the installation's
// definitions; every unknown function is answered Yes, so that the replay goes on through the rest.
#include "LadderDefs.h"
#include "LadderMessage.h"
#include "LadderProgram.h"
#include "LadderProgramFile.h"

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
    // The first byte splits the input: steps before the split, symbol text after it.
    const std::size_t split = size == 0 ? 0 : std::min<std::size_t>(size - 1, data[0] * 8u);
    const std::string la = base + ".#LA", sy = base + ".#SY";
    if (std::FILE* f = std::fopen(la.c_str(), "wb")) {
        if (split > 1) std::fwrite(data + 1, 1, split - 1, f);
        std::fclose(f);
    }
    if (std::FILE* f = std::fopen(sy.c_str(), "wb")) {
        if (size > split) std::fwrite(data + split, 1, size - split, f);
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
