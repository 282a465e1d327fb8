/*
 * Assembles ladder source text, one instruction a line, into packed PLC steps and writes them out
 * as a ladder file. Mnemonics, address areas and operand kinds come from definition files, read
 * into one process-wide table when an accessor first needs it. The assembler goes over the source
 * once: it checks each line against that table, appends the line's steps and notes where labels,
 * subprograms, jumps and calls stand. What depends on the whole program, such as a jump to a later
 * label, is checked after that pass, and all errors are then merged by line number. The file
 * writer takes just the steps, so a caller has to look at the assembly's errors first.
 */
#include "PlcAssembler.h"

#include "FL_Text.h"
#include "KM_TKerMgrCtrl.h"
#include "LadderDefs.h"
#include "LadderProgram.h"
#include "MapLayout.h"
#include "PLC_CFunc.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace qv::plcasm {

namespace {

// A basic code of 0: the area has no bit access.
constexpr std::uint8_t kNoBits = 0;

// The rows read from the shared definition files, and the texts the rows point into (kept for the
// process: the rows' names are plain pointers).
struct Tables {
    // Set at the start of a load, whether or not it succeeds, so a failed load is not repeated by
    // every accessor; its message stays in error.
    bool loaded = false;
    std::string error;
    // A deque leaves its elements where they are when it grows. In a vector the strings would
    // move, and the pointers keep() has handed out would dangle.
    std::deque<std::string> texts;
    std::vector<AreaDef> areas;
    std::vector<BasicDef> basics;
    std::vector<FuncDef> funcs;
    // Function code of the area whose letters are empty; plain number operands ('N') are packed
    // with it.
    std::uint8_t numberArea = 0;
    const char* keep(const std::string& s) { return texts.emplace_back(s).c_str(); }
};

Tables& tables() {
    static Tables t;
    return t;
}

// The folder of the installation's definition files: $QV_PLC_DEFS, else PLC/ of the root this tool lies in
// (<root>/tools/plc-asm).
std::string defaultFolder() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("QV_PLC_DEFS"); env != nullptr && *env != '\0') return env;
    char exe[4096];
    // readlink writes no terminator, so the path is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "PLC";
    std::string path(exe, static_cast<std::size_t>(n));
    // The first cut takes off the executable's name, the second its folder: "/opt/x/tools/plc-asm"
    // becomes "/opt/x/tools" and then "/opt/x".
    for (int up = 0; up < 2; ++up)
        path = path.substr(0, path.find_last_of('/'));
    return path + "/PLC";
}

// A caller that wants another folder calls loadDefinitions before the first accessor; the default
// folder is then not read.
void ensureLoaded() {
    if (!tables().loaded) loadDefinitions(defaultFolder());
}

} // namespace

// Replaces the whole table with the definitions of one folder. On failure it answers false and
// leaves the reason in error; rows read before the failure stay in the table, so the result or
// definitionsError() has to be checked before the rows are used.
bool loadDefinitions(const std::string& folder) {
    Tables& t = tables();
    // Rows and the texts they point into go together. References and name pointers taken from the
    // accessors before a reload must not be used after it.
    t = Tables{};
    t.loaded = true;
    // Set before the reads below, which are given a file name at most and no folder.
    lvxSetProgramPath(folder.c_str());
    LadderProgram program; // reads the address definitions of the configuration ini
    program.readDefinitions(LadderProgram::kLadderDefsAll);
    const std::string commands = LadderCommandFile(kLadderIniDefault);
    // One missing part is enough to refuse the folder; with an empty table every source line would
    // be reported as unknown instead of the real cause.
    if (program.addressDefs.size() == 0 || program.funcDefs.size() == 0 || commands.empty()) {
        t.error = folder + "/" + kLadderIniDefault +
                  ": no ladder definitions (address, command and function files)";
        return false;
    }
    for (std::size_t i = 0; i < program.addressDefs.size(); ++i) {
        const LadderAddressDef& d = program.addressDefs.at(i);
        t.areas.push_back({t.keep(d.letters), d.basicCode, d.funcCode, d.size, d.low, d.high, d.use});
    }
    program.addressDefs.codeOf("", kLadderModeFunc, t.numberArea);
    for (const LadderCommandDef& c : LadderCommandTable()) {
        // The order of the tests matters: a latch is picked out first because assemble refuses it,
        // and a load that works on the stack still takes an operand, so it is left to Contact.
        // Contact is what remains: one bit address, read.
        const EBasicKind kind = LadderIsLatch(c)                   ? EBasicKind::Latch
                                : c.op == kLadderOpOut             ? EBasicKind::Coil
                                : c.stack && c.op != kLadderOpLoad ? EBasicKind::Stack
                                                                   : EBasicKind::Contact;
        t.basics.push_back({t.keep(c.name), static_cast<std::uint8_t>(c.code), kind});
    }
    for (std::size_t i = 0; i < program.funcDefs.size(); ++i) {
        const LadderFuncDef& d = program.funcDefs.at(i);
        // The assembler's operand letters: a read operand of a bit function is a bit address ('B').
        std::string kinds = d.kinds.substr(0, d.operands);
        std::uint16_t numberMax = 0;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            // A function with bit operands has its read operands turned into bit addresses: "AAR"
            // becomes "BBR". The written 'R' stays a word.
            if (kinds[k] == 'A' && d.bitOperands != 0) kinds[k] = 'B';
            if (kinds[k] == 'N') {
                long low = 0, high = 0;
                const LadderAddressDef* area = program.addressDefs.find("");
                // The command file gives the range by operand position, counted from 1. Without an
                // entry the upper limit of the unnamed area stands, and without that area 0, so
                // that 0 is the one number accepted.
                if (!LadderOperandRange(commands, d.number, static_cast<int>(k + 1), 2, low, high))
                    high = area != nullptr ? area->high : 0;
                // The number is packed into 16 bits, so the limit is held to that range: 70000
                // becomes 65535, a negative limit 0.
                numberMax = static_cast<std::uint16_t>(std::clamp<long>(high, 0, UINT16_MAX));
            } else if (kinds[k] != 'A' && kinds[k] != 'R' && kinds[k] != 'B') {
                t.error = "function " + d.name + ": operand kind '" + kinds[k] + "' is not assembled";
                return false;
            }
        }
        // substr cuts surplus letters but cannot supply missing ones: 3 operands with kinds "AR"
        // leave 2 letters and are refused here. Assemble takes the length of this text as the
        // operand count, so the two must agree.
        if (kinds.size() != d.operands) {
            t.error = "function " + d.name + ": " + std::to_string(d.operands) + " operands, kinds \"" +
                      d.kinds + "\"";
            return false;
        }
        t.funcs.push_back({t.keep(d.name), static_cast<std::uint8_t>(d.number), t.keep(kinds), numberMax});
    }
    return true;
}

// Empty when the last load succeeded.
const std::string& definitionsError() {
    ensureLoaded();
    return tables().error;
}

const std::vector<AreaDef>& areaDefs() {
    ensureLoaded();
    return tables().areas;
}

const std::vector<BasicDef>& basicDefs() {
    ensureLoaded();
    return tables().basics;
}

const std::vector<FuncDef>& funcDefs() {
    ensureLoaded();
    return tables().funcs;
}

std::uint8_t numberAreaCode() {
    ensureLoaded();
    return tables().numberArea;
}

namespace {

// Compares without regard to case. The size test comes first because std::equal reads as many
// characters of b as a has; the casts keep bytes above 127 from reaching toupper as negative
// values.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Source text as a message shows it (FL_sShownText): a damaged line neither floods nor garbles the terminal.
std::string quoted(std::string_view s) {
    return "\"" + FL_sShownText(s) + "\"";
}

// The result is a view into the same text, so it lives no longer than the source it was cut from.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Spreads the 32-bit value over the step's last four bytes, lowest first: 0x12345678 is stored as
// 0x78, {0x56, 0x34}, 0x12. For a value made by address() these are the area, the two bytes of the
// word number and the bit.
TPLCLdrData packed(std::uint8_t kind, std::uint8_t code, std::uint32_t value) {
    return TPLCLdrData{kind,
                       code,
                       static_cast<std::uint8_t>(value),
                       {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16)},
                       static_cast<std::uint8_t>(value >> 24)};
}
// Area 5, number 300 (0x012C) and bit 7 give 0x07012C05, which packed() lays out as 5, {0x2C,
// 0x01}, 7.
std::uint32_t address(std::uint8_t area, std::uint16_t number, std::uint8_t bit) {
    return area | (static_cast<std::uint32_t>(number) << 8) | (static_cast<std::uint32_t>(bit) << 24);
}

// The whole text must be a number: "12x", an empty text and a value beyond 64 bits give nullopt.
// from_chars takes a minus but no plus, so a leading plus is stepped over first.
std::optional<std::int64_t> decimal(std::string_view s) {
    std::int64_t v = 0;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data() + (!s.empty() && s[0] == '+' ? 1 : 0), end, v);
    if (ec != std::errc() || p != end || s.empty() || s == "+") return std::nullopt;
    return v;
}

// An address text: letters, the word number and, after a ".", the bit in hexadecimal.
struct Address {
    const AreaDef* area = nullptr;
    std::uint16_t number = 0;
    std::uint8_t bit = 0;
    // Tells "X5.0" from "X5", which both have bit 0.
    bool hasBit = false;
};

// Collects the errors of one source line and remembers that there was one, so that assemble can
// drop the line's steps. It keeps references to the assembly and the file name, which must outlive
// it.
class LineAssembler {
public:
    LineAssembler(Assembly& out, const std::string& file, int line) : out_(out), file_(file), line_(line) {}

    void error(const std::string& message) {
        out_.errors.push_back(file_ + ":" + std::to_string(line_) + ": " + message);
        failed_ = true;
    }
    bool failed() const { return failed_; }

    // Parses an address for a use; reports and answers nullopt when it is no address of an area, lies
    // outside it, or the area does not allow the use. `bit`: a bit address is wanted, else a word address.
    std::optional<Address> address(std::string_view text, bool bit, std::uint8_t use) {
        std::size_t k = 0;
        while (k < text.size() && std::isalpha(static_cast<unsigned char>(text[k])))
            ++k;
        const std::string_view letters = text.substr(0, k);
        if (letters.empty()) {
            error(quoted(text) + " is no address");
            return std::nullopt;
        }
        Address a;
        // The letters are compared as a whole, so "XY5" is looked up as area XY and not as X. The
        // search runs to the end, so of two rows with the same letters the later one stands.
        for (const AreaDef& d : areaDefs())
            if (sameName(letters, d.letters)) a.area = &d;
        if (a.area == nullptr) {
            error("unknown address area " + quoted(letters));
            return std::nullopt;
        }
        const std::string_view rest = text.substr(k);
        const std::size_t dot = rest.find('.');
        const std::string_view num = rest.substr(0, dot);
        const auto n = decimal(num);
        // decimal() allows a sign, which a word number may not have.
        if (num.empty() || !n || num[0] == '+' || num[0] == '-') {
            error(quoted(text) + " has no word number");
            return std::nullopt;
        }
        // Compared as a 64-bit value before it is narrowed: 70000 cast to 16 bits would turn into
        // word 4464.
        if (*n < a.area->low || *n > a.area->high) {
            error("address " + FL_sShownText(text) + " outside " + a.area->letters +
                  std::to_string(a.area->low) + "-" + std::to_string(a.area->high));
            return std::nullopt;
        }
        a.number = static_cast<std::uint16_t>(*n);
        if (dot != std::string_view::npos) {
            const std::string_view b = rest.substr(dot + 1);
            unsigned v = 0;
            // "X10.A" is bit 10 of word 10. The number has one or two digits and no prefix: "0x"
            // stops at the x and is refused.
            const auto [p, ec] = std::from_chars(b.data(), b.data() + b.size(), v, 16);
            if (b.empty() || b.size() > 2 || ec != std::errc() || p != b.data() + b.size()) {
                error(quoted(text) + " has no hexadecimal bit number");
                return std::nullopt;
            }
            // Bits count from 0, so an area of 8 bits a word takes 0 to 7.
            if (v >= a.area->bits) {
                error("address " + FL_sShownText(text) + ": " + a.area->letters + " has " +
                      std::to_string(a.area->bits) + " bits a word");
                return std::nullopt;
            }
            a.bit = static_cast<std::uint8_t>(v);
            a.hasBit = true;
        }
        if (bit && !a.hasBit) {
            error(quoted(text) + " needs a bit number");
            return std::nullopt;
        }
        if (!bit && a.hasBit) {
            error(quoted(text) + " is a word operand: no bit number");
            return std::nullopt;
        }
        // This holds for the bit operands of functions as well, although their steps are packed
        // with the area's function code and not its basic code.
        if (bit && a.area->basicCode == kNoBits) {
            error(std::string("area ") + a.area->letters + " has no bit access");
            return std::nullopt;
        }
        if ((a.area->use & use) == 0) {
            error(std::string("area ") + a.area->letters +
                  (use == kUseWrite ? " cannot be written" : " cannot be read"));
            return std::nullopt;
        }
        return a;
    }

private:
    Assembly& out_;
    const std::string& file_;
    int line_;
    bool failed_ = false;
};

// Empty places between commas are kept: "X1,,Y2" gives three operands and "X1," two, so a stray
// comma shows up as a wrong count or a bad operand and is not passed over.
std::vector<std::string_view> splitOperands(std::string_view s) {
    std::vector<std::string_view> ops;
    // Without this an instruction with no operands would count as having one empty operand.
    if (trim(s).empty()) return ops;
    for (;;) {
        const std::size_t comma = s.find(',');
        ops.push_back(trim(s.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return ops;
}

} // namespace

namespace {

// The parts of a program a label can lie in: level 1, level 2, after END2 outside any subprogram, and
// each subprogram's body (kPartSub + its number).
constexpr int kPartLevel1 = 0;
constexpr int kPartLevel2 = 1;
constexpr int kPartAfterEnd2 = 2;
// Has to stay the highest of these values: the subprogram number is added to it (SP 12 is part
// 15), and "part >= kPartSub" is the test for lying in a subprogram.
constexpr int kPartSub = 3;

std::string partName(int part) {
    switch (part) {
    case kPartLevel1:
        return "level 1";
    case kPartLevel2:
        return "level 2";
    case kPartAfterEnd2:
        return "after END2";
    default:
        return "subprogram SP " + std::to_string(part - kPartSub);
    }
}

// A JMP or CALL, checked once the whole program is known.
struct FlowRef {
    int line;
    std::uint16_t number;
    bool call;
    // The part the JMP or CALL itself stands in, not that of its target.
    int part;
};

// Where a label or subprogram stands.
struct Placed {
    int line = 0; // 0: not placed
    int part = 0;
};

} // namespace

// Goes on after an error so that one run reports as many as it can; the steps are therefore
// complete only when errors is empty.
Assembly assemble(std::string_view text, const std::string& fileName) {
    Assembly out;
    // Errors found once the whole program is known, merged into line order at the end.
    std::vector<std::pair<int, std::string>> late;
    const auto lateError = [&](int line, const std::string& message) {
        late.emplace_back(line, fileName + ":" + std::to_string(line) + ": " + message);
    };
    int line = 0;
    // Counts, not line numbers: a second END1 or END2 is seen by the count passing 1.
    int end1 = 0, end2 = 0;
    std::vector<Placed> labels(kPLCLabels), subs(kPLCSubs);
    std::vector<FlowRef> refs;
    int part = kPartLevel1;
    // The SP without its SPE yet: its line and number (plain fields: g++ -O3 takes an optional pair's
    // members for uninitialised where it is tested first).
    struct OpenSub {
        bool open = false;
        int line = 0;
        std::uint16_t number = 0;
        explicit operator bool() const { return open; }
    } openSub;
    bool tooLong = false;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so that the messages match the lines
        // an editor shows.
        ++line;
        const std::size_t nl = text.find('\n');
        std::string_view src = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // A semicolon starts a comment that runs to the end of the line; without one, find gives
        // npos and substr keeps the whole line.
        src = trim(src.substr(0, src.find(';')));
        if (src.empty()) continue;

        LineAssembler la(out, fileName, line);
        std::size_t k = 0;
        while (k < src.size() && !std::isspace(static_cast<unsigned char>(src[k])))
            ++k;
        const std::string_view mnemonic = src.substr(0, k);
        const std::vector<std::string_view> ops = splitOperands(src.substr(k));
        // After END2 only subprograms follow: an instruction outside them is never reached by a level.
        // (SP, SPE, END1 and END2 keep their own messages.)
        if (part == kPartAfterEnd2 && !sameName(mnemonic, "SP") && !sameName(mnemonic, "SPE") &&
            !sameName(mnemonic, "END1") && !sameName(mnemonic, "END2")) {
            la.error(FL_sShownText(mnemonic) + " after END2 outside any subprogram: it never runs");
            continue;
        }
        const auto operandCount = [&](std::size_t want) {
            if (ops.size() == want) return true;
            la.error(FL_sShownText(mnemonic) + " takes " + std::to_string(want) + " operand(s), " +
                     std::to_string(ops.size()) + " given");
            return false;
        };
        // The program may not outgrow what the kernel manager makes blocks for; past it nothing more is
        // kept, so that a runaway source cannot exhaust the memory either.
        const auto append = [&](const std::vector<TPLCLdrData>& steps) {
            if (tooLong) return;
            // A line's steps go in all together or not at all, so a function is not cut off from
            // its operands at the limit. The error is given once; later lines are still checked,
            // but their steps are not kept.
            if (out.steps.size() + steps.size() > KM_kPlcStepsMax) {
                la.error("the program passes " + std::to_string(KM_kPlcStepsMax) +
                         " steps, the most the PLC can load");
                tooLong = true;
                return;
            }
            out.steps.insert(out.steps.end(), steps.begin(), steps.end());
        };

        // Basic instructions are looked up before functions, so a name found in both is taken as
        // the basic one.
        const auto basic = std::find_if(basicDefs().begin(), basicDefs().end(),
                                        [&](const BasicDef& d) { return sameName(mnemonic, d.name); });
        if (basic != basicDefs().end()) {
            if (basic->kind == EBasicKind::Latch) {
                // The executor meets Set and Reset with an error and leaves the coil as it is; the ladder
                // editor writes them as Write and WriteNot. Neither is what the line says.
                la.error(std::string(basic->name) +
                         " is not run by the PLC (its coil would never change): hold the coil with a rung "
                         "of its own, Or on the coil itself");
                continue;
            }
            if (basic->kind == EBasicKind::Stack) {
                if (operandCount(0)) append({packed(kPLCKindBasic, basic->code, 0)});
                continue;
            }
            if (!operandCount(1)) continue;
            // A coil needs an area that can be written, a contact one that can be read. The step
            // carries the area's basic code, where function operands carry its function code.
            const auto a = la.address(ops[0], true, basic->kind == EBasicKind::Coil ? kUseWrite : kUseRead);
            if (a)
                append({packed(kPLCKindBasic, basic->code, address(a->area->basicCode, a->number, a->bit))});
            continue;
        }

        const auto func = std::find_if(funcDefs().begin(), funcDefs().end(),
                                       [&](const FuncDef& d) { return sameName(mnemonic, d.name); });
        if (func == funcDefs().end()) {
            la.error("unknown instruction " + quoted(mnemonic));
            continue;
        }
        if (!operandCount(std::strlen(func->operands))) continue;
        // A function becomes one head step followed by one step per operand, in source order: two
        // operands make three steps.
        std::vector<TPLCLdrData> steps{packed(kPLCKindFunc, func->code, 0)};
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const std::string_view op = ops[i];
            switch (func->operands[i]) {
            case 'N': {
                const auto n = decimal(op);
                if (!n || *n < 0 || *n > func->numberMax) {
                    la.error(std::string(func->name) + " operand " + std::to_string(i + 1) + ": " +
                             quoted(op) + " is no number 0-" + std::to_string(func->numberMax));
                    break;
                }
                steps.push_back(packed(kKindOperand, kOperandWord,
                                       address(numberAreaCode(), static_cast<std::uint16_t>(*n), 0)));
                break;
            }
            case 'A':
                // An operand that does not begin with a letter is a constant: "-5" is packed as
                // 0xFFFFFFFB. An empty operand goes on to the address parser, which reports it.
                if (!op.empty() && !std::isalpha(static_cast<unsigned char>(op[0]))) {
                    const auto v = decimal(op);
                    if (!v || *v < INT32_MIN || *v > INT32_MAX) {
                        la.error(quoted(op) + " is no 32-bit constant");
                        break;
                    }
                    steps.push_back(packed(kKindOperand, kOperandConstant, static_cast<std::uint32_t>(*v)));
                    break;
                }
                // A word address is parsed alike for 'A' and 'R'; the letter is looked at again
                // there to choose between read and write.
                [[fallthrough]];
            case 'R': {
                const auto a = la.address(op, false, func->operands[i] == 'R' ? kUseWrite : kUseRead);
                if (a)
                    steps.push_back(
                        packed(kKindOperand, kOperandWord, address(a->area->funcCode, a->number, 0)));
                break;
            }
            case 'B': {
                const auto a = la.address(op, true, kUseRead);
                if (a)
                    steps.push_back(
                        packed(kKindOperand, kOperandBit, address(a->area->funcCode, a->number, a->bit)));
                break;
            }
            default:
                break;
            }
        }
        // A line with a bad operand takes no part in the flow checks: its label or subprogram is
        // not placed, its jump not followed.
        if (la.failed()) continue;
        // The first operand, which for labels, jumps, calls and subprograms is their number; 0 for
        // a function without operands.
        const std::uint16_t number = steps.size() > 1 ? PLC_usNumber(steps[1]) : 0;
        switch (func->code) {
        case kEndLevel1:
            if (++end1 > 1) la.error("a second END1");
            // Just the first END1, and none after an END2, opens level 2; a stray one is reported
            // but moves nothing.
            if (end1 == 1 && end2 == 0) part = kPartLevel2;
            break;
        case kEndLevel2:
            if (++end2 > 1) la.error("a second END2");
            if (end1 == 0) la.error("END2 before END1");
            // An END2 without an END1 before it leaves the part as it is, so the lines after it do
            // not each draw an error as unreachable.
            if (end2 == 1 && end1 > 0) part = kPartAfterEnd2;
            break;
        case kJumpLabel:
            if (labels[number].line != 0)
                la.error("LBL " + std::to_string(number) + " already at line " +
                         std::to_string(labels[number].line));
            else
                labels[number] = {line, part};
            break;
        case kSubCallStart:
            // Subprograms follow the level-2 end: a level would otherwise run into one's body.
            if (part == kPartLevel1 || part == kPartLevel2) {
                la.error("SP " + std::to_string(number) + " in " + partName(part) +
                         ": subprograms follow END2");
            } else if (subs[number].line != 0) {
                la.error("SP " + std::to_string(number) + " already at line " +
                         std::to_string(subs[number].line));
            } else {
                subs[number] = {line, kPartAfterEnd2};
            }
            // Subprograms do not nest: a new SP closes the open one with an error at the older
            // SP's line.
            if (openSub) lateError(openSub.line, "SP " + std::to_string(openSub.number) + " has no SPE");
            // Opened even when this SP was refused above, so that its SPE is not reported as stray
            // as well.
            openSub = OpenSub{true, line, number};
            // A misplaced SP leaves the part at its level, and the jumps that follow are still
            // judged as that level's.
            if (part != kPartLevel1 && part != kPartLevel2) part = kPartSub + number;
            break;
        case kSubCallEnd:
            if (!openSub) {
                la.error("SPE without SP");
            } else {
                openSub = OpenSub{};
                if (part >= kPartSub) part = kPartAfterEnd2;
            }
            break;
        case kJumpB:
        case kSubCall:
            // Kept for later because the target may stand further down in the source.
            refs.push_back({line, number, func->code == kSubCall, part});
            break;
        default:
            break;
        }
        append(steps);
    }
    // An empty source still names a line of its file.
    const int lastLine = std::max(line, 1);
    if (openSub) lateError(openSub.line, "SP " + std::to_string(openSub.number) + " has no SPE");
    // Only jumps are tied to their part; a CALL may come from a level or from another subprogram.
    for (const FlowRef& r : refs) {
        const std::string what = std::string(r.call ? "CALL " : "JMP ") + std::to_string(r.number);
        const Placed& to = r.call ? subs[r.number] : labels[r.number];
        if (to.line == 0) {
            lateError(r.line, what + ": no " + (r.call ? "SP " : "LBL ") + std::to_string(r.number) +
                                  " in the program");
        } else if (!r.call && to.part != r.part) {
            // Into another level the jump would run that level's steps, its end step included.
            lateError(r.line, what + " from " + partName(r.part) + " to LBL " + std::to_string(r.number) +
                                  " in " + partName(to.part) + " (line " + std::to_string(to.line) +
                                  "): a jump stays in its level");
        }
    }
    // A subprogram that calls itself, at once or through others, never returns: each call takes a place on
    // the executor's return stack until it overflows.
    std::vector<std::vector<std::uint16_t>> callees(kPLCSubs);
    // Edges run from the subprogram holding the call to the one called. Calls made in a level are
    // left out, as nothing can call a level and close a circle.
    for (const FlowRef& r : refs)
        if (r.call && r.part >= kPartSub && subs[r.number].line != 0)
            callees[static_cast<std::size_t>(r.part - kPartSub)].push_back(r.number);
    // Searches the call graph with a list of its own instead of recursion. The seen marks end it
    // on circles that miss the target: with SP 1 calling 2, 2 calling 3 and 3 calling 2, the
    // search from 2 for 1 visits 2 and 3 and answers false, while the one from 3 for 2 answers
    // true.
    const auto reaches = [&](std::uint16_t from, int target) {
        std::vector<bool> seen(kPLCSubs, false);
        std::vector<std::uint16_t> todo{from};
        while (!todo.empty()) {
            const std::uint16_t s = todo.back();
            todo.pop_back();
            if (s == target) return true;
            if (seen[s]) continue;
            seen[s] = true;
            todo.insert(todo.end(), callees[s].begin(), callees[s].end());
        }
        return false;
    };
    // Each call on a circle is reported at its own line: if SP 1 calls 2 and SP 2 calls 1, both
    // calls get an error, the first "through SP 2", the second "through SP 1".
    for (const FlowRef& r : refs) {
        if (!r.call || r.part < kPartSub || subs[r.number].line == 0) continue;
        const int caller = r.part - kPartSub;
        if (!reaches(r.number, caller)) continue;
        const std::string through =
            r.number == caller ? std::string() : " through SP " + std::to_string(r.number);
        lateError(r.line, "CALL " + std::to_string(r.number) + " in " + partName(r.part) + ": SP " +
                              std::to_string(caller) + " calls itself" + through + " and never returns");
    }
    if (end1 == 0) lateError(lastLine, "no END1");
    if (end2 == 0) lateError(lastLine, "no END2");
    // Merge in line order; errors of one line keep the order they were found in.
    std::vector<std::pair<int, std::string>> all;
    // Skips the file name and its colon, so that atoi starts at the line number and stops at the
    // next colon: in "P.TXT:12: ..." it skips 6 characters and reads 12.
    const std::size_t prefix = fileName.size() + 1;
    // std::move is just a cast here; atoi has read the text before the pair's string takes it
    // over.
    for (std::string& e : out.errors)
        all.emplace_back(std::atoi(e.c_str() + prefix), std::move(e));
    all.insert(all.end(), std::make_move_iterator(late.begin()), std::make_move_iterator(late.end()));
    // The sort must be stable: errors of one line then stay in order, those found in the pass
    // before those found after it.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.errors.clear();
    for (auto& e : all)
        out.errors.push_back(std::move(e.second));
    return out;
}

// Writes the step count and the steps to a temporary file and renames it over the target, so that
// a reader finds either the old file or the complete new one.
bool writeLadderFile(const std::string& path, const std::vector<TPLCLdrData>& steps, std::string& error) {
    std::vector<std::uint8_t> bytes(kPLCFileHeaderBytes + steps.size() * kPLCStepBytes);
    const auto count = static_cast<std::uint32_t>(steps.size());
    // The count goes out lowest byte first whatever the host's byte order: 300 steps begin with 2C
    // 01, then zeros.
    for (std::size_t i = 0; i < kPLCFileHeaderBytes; ++i)
        bytes[i] = static_cast<std::uint8_t>(count >> (8 * i));
    // The steps are copied as they lie in memory, so TPLCLdrData must be exactly kPLCStepBytes
    // long. An empty vector is left out because its data pointer may be null, which memcpy does
    // not allow.
    if (!steps.empty())
        std::memcpy(bytes.data() + kPLCFileHeaderBytes, steps.data(), steps.size() * kPLCStepBytes);

    // In the target's own folder, because rename cannot move a file to another file system.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temp + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write may take fewer bytes than offered, so it is repeated from where it stopped; an
    // interruption by a signal is tried again, and any other failure leaves done short of the
    // size.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const int saved = errno;
    // The data is flushed to the disk before the rename, lest a power failure leave the new name
    // on a file whose contents were not yet stored.
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    // A failure up to and including the rename leaves an existing target as it was; the temporary
    // file is removed.
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(written ? errno : saved);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace qv::plcasm
