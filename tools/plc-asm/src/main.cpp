// plc-asm [--defs <folder>] <source.txt> <program.#LA>: assembles a PLC instruction list into the ladder
// file, with the instruction table of the ladder definition files in <folder> (default: PLC/ of the root).
// Every bad line is reported as file:line on standard error; then nothing is written and the exit code is 1.
#include "PlcAssembler.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    int arg = 1;
    if (argc == 5 && std::strcmp(argv[1], "--defs") == 0) {
        if (!qv::plcasm::loadDefinitions(argv[2])) {
            std::fprintf(stderr, "%s\n", qv::plcasm::definitionsError().c_str());
            return 1;
        }
        arg = 3;
    } else if (argc != 3) {
        std::fprintf(stderr, "usage: plc-asm [--defs <folder>] <source> <ladder file>\n");
        return 2;
    }
    if (!qv::plcasm::definitionsError().empty()) {
        std::fprintf(stderr, "%s\n", qv::plcasm::definitionsError().c_str());
        return 1;
    }
    std::ifstream in(argv[arg], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[arg]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const qv::plcasm::Assembly a = qv::plcasm::assemble(text.str(), argv[arg]);
    for (const std::string& e : a.errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    if (!a.ok()) return 1;
    std::string error;
    if (!qv::plcasm::writeLadderFile(argv[arg + 1], a.steps, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
