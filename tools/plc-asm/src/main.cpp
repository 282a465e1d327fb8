// plc-asm <source.txt> <program.#LA>: assembles a PLC instruction list into the ladder file. Every bad
// line is reported as file:line on standard error; then nothing is written and the exit code is 1.
#include "PlcAssembler.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plc-asm <source> <ladder file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const qv::plcasm::Assembly a = qv::plcasm::assemble(text.str(), argv[1]);
    for (const std::string& e : a.errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    if (!a.ok()) return 1;
    std::string error;
    if (!qv::plcasm::writeLadderFile(argv[2], a.steps, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
