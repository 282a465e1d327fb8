// The ladder program file (`.#LA`: a 32-bit step count, then 6-byte steps, as the PLC loader reads it) and
// its symbol companion (`.#SY`, text), read into a LadderProgram and compiled back from it.
//
// Reading replays the steps on the program's stack of open logic lines and rebuilds each rung's graph;
// writing compiles every rung's graph. A save is whole or nothing: every rung must be complete and every
// operand of a known kind, and both files are written to temporary files, synced and renamed, so that a
// failed save leaves the previous files as they were.
#pragma once

#include "LadderProgram.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Step kinds of the file.
enum ELadderStepKind : std::uint8_t {
    kLadderStepBasic = 0,
    kLadderStepFunc = 128,
    kLadderStepOperand = 129,
    kLadderStepTable = 130,
};
inline constexpr std::size_t kLadderStepBytes = 6;
inline constexpr std::size_t kLadderHeaderBytes = 4;

struct LadderStep {
    std::uint8_t kind = 0;
    std::uint8_t code = 0;
    std::uint32_t value = 0;
};

class LadderProgramFile {
public:
    LadderProgramFile() = default;
    virtual ~LadderProgramFile() { close(); }
    LadderProgramFile(const LadderProgramFile&) = delete;
    LadderProgramFile& operator=(const LadderProgramFile&) = delete;

    // mode "rb" reads the file now; "wb" only keeps the path (the save writes beside it and renames).
    // 0 when the file cannot be opened for reading.
    int open(const std::string& path, const char* mode);
    void close();
    const std::string& path() const { return path_; }

    // 1 when read (the definitions, the steps, the rungs, the symbols).
    int read(LadderProgram& program);
    // 1 when both files were written; 0 (the files as they were) otherwise, after a message.
    int write(LadderProgram& program);

    // The `.#SY` path of a program path: its folder, its name without extension, ".#SY".
    static std::string symbolPath(const std::string& path);
    // The `.#SY` text of a program (rung comments first, then the address entries in list order).
    static std::string symbolText(const LadderProgram& program);
    // Reads the `.#SY` file into the program (list emptied first); 0 when it is missing.
    static int readSymbols(LadderProgram& program, const std::string& path);

    // The steps as read, and the step count the header gave.
    const std::vector<LadderStep>& steps() const { return steps_; }
    std::uint32_t headerCount() const { return header_; }

    // Replays steps on the program (the reader's core; the file reader and tests call it).
    static void replay(LadderProgram& program, const std::vector<LadderStep>& steps);
    // Compiles the program into steps; false (after a message) when a rung or operand cannot be.
    static bool compile(LadderProgram& program, std::vector<LadderStep>& steps);

protected:
    // Writes bytes to an open temporary file; a test overrides it to make a save fail part way.
    virtual bool put(std::FILE* f, const void* data, std::size_t size);

private:
    bool writeFile(const std::string& path, const std::string& bytes);

    std::string path_;
    std::vector<LadderStep> steps_;
    std::uint32_t header_ = 0;
    bool reading_ = false;
};
