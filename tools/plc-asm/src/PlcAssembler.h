// plc-asm: turns a PLC program written as instruction-list text into the ladder file the PLC loader reads
// (`<name>.#LA`: a 32-bit step count, then 6-byte steps).
//
// One instruction a line: a mnemonic, then its operands separated by commas; ";" starts a comment that
// runs to the end of the line. The mnemonics of the contacts and coils are the names of the ladder
// editor's basic command table ("Read", "AndNot", "OrStack", "Write", ...), the function mnemonics are
// the names of the ladder function definitions; both are matched without regard to case. Addresses are
// written as the editor shows them: the area letters, the word number, and for a bit a "." and the bit
// number in hexadecimal (X1.0, F37.0B); word operands have no bit part (D100); a constant is a decimal
// number.
//
// The rows come from the installation's ladder definition files (PLC/KLADDER.INI and the files it names,
// data/PLC/README.md), read through the ladder library as the editor reads them, so that editor and tool
// share one instruction table; the tool's tests check every row against the executor's codes.
#pragma once

#include "PLC_TLadder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::plcasm {

// Use bits of an address area (as the editor's address definitions carry them).
enum EUse : std::uint8_t {
    kUseRead = 1,
    kUseWrite = 2,
};

// One address area: the letters, the code carried in the area byte of a contact or coil step (0: the area
// has no bit access) and of a function operand, the bits per word, the word numbers and the uses.
struct AreaDef {
    const char* letters;
    std::uint8_t basicCode;
    std::uint8_t funcCode;
    std::uint8_t bits;
    std::uint16_t low;
    std::uint16_t high;
    std::uint8_t use;
};

// Contacts and coils: the editor's basic command table with the executor's codes.
enum class EBasicKind {
    Contact, // reads the bit of its address
    Coil,    // writes the bit of its address
    Stack,   // combines the two top logic results; no address
    Latch,   // Set and Reset: in the editor's table, but the executor does not run them (refused)
};
struct BasicDef {
    const char* name;
    std::uint8_t code;
    EBasicKind kind;
};

// Operand kinds of a function definition (one letter a function operand, from the function file):
//   'A' a constant or a word address that is read, 'R' a word address that is written (or read and
//   written), 'B' a bit address that is read (an 'A' operand of a function with the bit-operand flag),
//   'N' a number (timer, counter, label, subroutine) written as a word address of the number area, so in
//   bytes 3-4 of its step, at most the range the command file gives it.
struct FuncDef {
    const char* name;
    std::uint8_t code;
    const char* operands;
    std::uint16_t numberMax;
};

// Operand kind codes of operand steps (byte 1): a constant, a word address, a bit address.
inline constexpr std::uint8_t kOperandConstant = 129;
inline constexpr std::uint8_t kOperandWord = 144;
inline constexpr std::uint8_t kOperandBit = 208;
// Byte 0 of an operand step.
inline constexpr std::uint8_t kKindOperand = 129;

// Reads the definition files of `folder` (the configuration ini KLADDER.INI and the files it names);
// false with definitionsError() set when they are missing or hold what the tool cannot assemble. Without
// a call the tables are read from $QV_PLC_DEFS, else from PLC/ of the root the tool lies in.
bool loadDefinitions(const std::string& folder);
const std::string& definitionsError();

const std::vector<AreaDef>& areaDefs();
const std::vector<BasicDef>& basicDefs();
const std::vector<FuncDef>& funcDefs();
// Area code of the number operands' area (the area without letters).
std::uint8_t numberAreaCode();

struct Assembly {
    std::vector<TPLCLdrData> steps;
    std::vector<std::string> errors; // "file:line: message", in line order
    bool ok() const { return errors.empty(); }
};

// Assembles the whole text; `fileName` only names the source in the messages. Besides the lines
// themselves the program must hold exactly one END1 before exactly one END2 (the loader refuses anything
// else), no label or subroutine number twice, subprograms (SP ... SPE, each closed before the next) only
// after END2, every JMP to a label of its own level or subprogram and every CALL to a subprogram the
// program has, and at most the kernel manager's limit of steps. Set and Reset are refused. Source text
// quoted in a message is cut to a few dozen characters.
Assembly assemble(std::string_view text, const std::string& fileName);

// Writes the ladder file through a temporary file beside it and a rename, so that a failed write leaves
// an earlier file whole. false with `error` set when it cannot.
bool writeLadderFile(const std::string& path, const std::vector<TPLCLdrData>& steps, std::string& error);

} // namespace qv::plcasm
