// The ladder instruction set as the definition files give it: the configuration directory and ini, the
// basic command table, the address areas and the function boxes, with their look-ups and the checks the
// editor's dialogs call. The codes the files assign are the PLC executor's own (data/PLC/README.md).
#pragma once

#include "LadderAddress.h"

#include <cstdint>
#include <string>
#include <vector>

// A text cut to at most `maxBytes` bytes at a UTF-8 character boundary.
std::string LadderCut(const std::string& text, std::size_t maxBytes);

// ---- Configuration directory and ini ------------------------------------------------------------------

inline constexpr std::size_t kLadderPathMax = 255;
inline constexpr char kLadderIniDefault[] = "KLADDER.INI";
inline constexpr char kLadderIniOther[] = "LVLADDER.INI";

// Sets the process-wide directory of the configuration files (a trailing separator dropped); its length
// + 1, or 0 (the previous directory kept) for a null or a directory longer than 255 characters.
extern "C" int lvxSetProgramPath(const char* directory);
const std::string& LadderProgramPath();

// Path of a definition file named by [Config] `key` of the ini (directory + "/" + value, the components
// found case-insensitively); empty without a directory, when the key is missing or its value is no plain
// file name (a separator or ".." in it), so that the reader opens nothing.
std::string LadderConfigFile(const std::string& iniName, const char* key);
inline std::string LadderAddressFile(const std::string& ini) {
    return LadderConfigFile(ini, "Address");
}
inline std::string LadderCommandFile(const std::string& ini) {
    return LadderConfigFile(ini, "Command");
}
inline std::string LadderFunctionFile(const std::string& ini) {
    return LadderConfigFile(ini, "Function");
}

// ---- Basic command table --------------------------------------------------------------------------------

// op of a command.
enum ELadderOp : int {
    kLadderOpFunc = 0,     // a function box (compiler tuples only)
    kLadderOpLoad = 1,     // starts a new logic line
    kLadderOpOut = 2,      // output to a coil
    kLadderOpSeries = 3,   // and
    kLadderOpParallel = 4, // or
};

struct LadderCommandDef {
    std::string name;
    std::int16_t op;
    std::int16_t notFlag;
    std::int16_t stack;
    std::uint16_t code; // low byte used; 0 until a command file sets it
    std::string text;
};
inline constexpr int kLadderCommands = 14;
// Indexes of the table.
enum ELadderCommand : int {
    kCmdRead,
    kCmdReadNot,
    kCmdWrite,
    kCmdWriteNot,
    kCmdAnd,
    kCmdAndNot,
    kCmdOr,
    kCmdOrNot,
    kCmdReadStack,
    kCmdReadNotStack,
    kCmdAndStack,
    kCmdOrStack,
    kCmdSet,
    kCmdReset,
};

// The process-wide table of 14 commands in their order (shared by every program).
std::vector<LadderCommandDef>& LadderCommandTable();
// Code of the first entry with this (op, not, stack); 0 when none.
std::uint8_t LadderCodeOf(int op, int notFlag, int stack);
// First entry whose code is `code`; null when none.
const LadderCommandDef* LadderCommandOfCode(std::uint8_t code);
// The table's Set and Reset entries: coils that the PLC executor does not run.
bool LadderIsLatch(const LadderCommandDef& command);
// Reads section "Command" of the command file into the code column; false when the file is missing.
bool LadderReadCommandFile(const std::string& path);

// Input labels, operand prompt and range of function n from the command file.
std::string LadderFuncInputs(const std::string& commandFile, int function);
std::string LadderOperandPrompt(const std::string& commandFile, int function, int operand);
// low/high of Operand<k>Range; without the key the range of the width (1, 2 or 4 bytes) and false.
bool LadderOperandRange(const std::string& commandFile, int function, int operand, int width, long& low,
                        long& high);

// ---- Address areas --------------------------------------------------------------------------------------

// Use bits of an area.
enum ELadderUse : std::uint8_t {
    kLadderUseRead = 1,
    kLadderUseWrite = 2,
};
inline constexpr std::size_t kLadderAreaLettersMax = 5;

struct LadderAddressDef {
    std::string letters;
    std::uint8_t basicCode = 0;
    std::uint8_t funcCode = 0;
    std::uint8_t size = 0; // bits per address number
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    std::uint8_t use = 0;
};

class LadderAddressDefList {
public:
    // Sorted by letters; equal letters after the ones there.
    void insert(const LadderAddressDef& def);
    void clear() { list_.clear(); }
    void erase(std::size_t i) {
        if (i < list_.size()) list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::size_t size() const { return list_.size(); }
    const LadderAddressDef& at(std::size_t i) const { return list_[i]; }

    const LadderAddressDef* find(const std::string& letters) const;
    // Letters of the last record whose basic (mode 0) or function code (mode 1) is `code`; false when none.
    bool lettersOf(std::uint8_t code, int mode, std::string& letters) const;
    // The code of the letters' record; false and code 0 when none.
    bool codeOf(const std::string& letters, int mode, std::uint8_t& code) const;

    // Clears the list and reads Symbol01, Symbol02, ... of section "Address" until the first missing key.
    void read(const std::string& path);
    // Rewrites each Symbol<nn> present in the file with the n-th record, deletes those without a record.
    bool writeBack(const std::string& path) const;

    // Definition check of a candidate: mode 1 adding, 0 editing `own` (skipped), other values against all.
    // 1 and the message at the first clash; 0 and an empty message when none.
    int check(const LadderAddressDef& candidate, int mode, std::string& message,
              const LadderAddressDef* own = nullptr) const;
    // Use check of an address: required use 0, kLadderUseRead or kLadderUseWrite; 1 when usable, else 0
    // with the message.
    int checkUse(const LadderAddress& address, int use, std::string& message) const;

private:
    std::vector<LadderAddressDef> list_;
};

// ---- Function boxes -------------------------------------------------------------------------------------

inline constexpr std::size_t kLadderCommentMax = 80;
inline constexpr std::size_t kLadderKindsMax = 12;

struct LadderFuncDef {
    std::uint16_t number = 0;
    std::uint16_t operands = 0;
    std::uint16_t inputs = 0;
    std::uint16_t outputs = 0;
    std::uint16_t bitOperands = 0;  // nonzero: the operands are bit addresses
    std::uint16_t tableOperand = 0; // 1-based operand giving the number of table entries; 0 none
    std::string name;
    std::string kinds; // a letter an operand: A B C D E N R
    std::string comment;
    std::string inputLabels;
    // The kind letter of operand i (0-based); 0 when the kinds text is shorter.
    char kind(std::size_t i) const { return i < kinds.size() ? kinds[i] : '\0'; }
};

class LadderFuncDefList {
public:
    // Reads the function file (the input labels from the command file); false, the list as it was, when
    // the file cannot be opened.
    bool read(const std::string& path, const std::string& commandFile);
    void insert(const LadderFuncDef& def); // ascending number
    void clear() { list_.clear(); }
    std::size_t size() const { return list_.size(); }
    const LadderFuncDef& at(std::size_t i) const { return list_[i]; }

    const LadderFuncDef* find(int number) const;
    const LadderFuncDef* findName(const std::string& name) const;
    std::string nameOf(int number) const;
    int numberOf(const std::string& name) const;

private:
    std::vector<LadderFuncDef> list_;
};

// One line of the function file (fixed columns); exposed for the tools that read the same file.
LadderFuncDef LadderParseFuncLine(const std::string& line);
