/*
 * Keeps the definitions the ladder editor works from: the basic commands with their codes, the
 * address areas and the function boxes, read from text files in one configuration directory.
 * lvxSetProgramPath() has to come first, because LadderConfigFile() builds its paths from that
 * directory and returns an empty path until it is set; the readers take an empty path as "no
 * definitions". The directory and the command table are single objects shared by the whole
 * program, while address areas and functions live in list objects. Both lists stay sorted on
 * insertion, and their searches and the write-back depend on that order.
 */
#include "LadderDefs.h"

#include "FL_FindNoCase.h"
#include "FL_Text.h"
#include "qv/win/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Held in a function-local static, so it exists before its first use whatever the start-up order;
// empty means that no directory has been set.
std::string& programPath() {
    static std::string dir;
    return dir;
}

// A path as it exists: each component found case-insensitively when the exact spelling is missing.
std::string existing(const std::string& path) {
    if (path.empty()) return path;
    // The leading slash is passed separately as the root to search from: "/opt/cfg" is looked up
    // as "opt/cfg" under "/". When nothing matches, the path comes back unchanged, so a result is
    // no proof that the file exists.
    const bool absolute = path[0] == '/';
    if (auto found = FL_bFindFileNoCase(absolute ? "/" : "", absolute ? path.substr(1) : path)) return *found;
    return path;
}

std::string trimmed(const std::string& s) {
    // Once a first non-blank is found, the search from the end must succeed too, so the length
    // below cannot underflow: " 12\r" gives b = 1, last = 2 and the text "12".
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The leading decimal number of a text (blanks and a sign allowed), 0 when it starts with none.
long leadingNumber(const std::string& s) {
    // strtol sets errno on overflow but never clears it, so an older error would otherwise turn a
    // good number into 0. "12abc" gives 12; a number too large for long gives 0, not LONG_MAX.
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    return errno == 0 ? v : 0;
}

// The number is not padded ("Function7"), unlike the keys built by symbolKey().
std::string functionSection(int function) {
    return "Function" + std::to_string(function);
}

} // namespace

std::string LadderCut(const std::string& text, std::size_t maxBytes) {
    // One byte more than the limit, for the terminating NUL of the C copy; the resize then drops
    // the unused rest of the buffer.
    std::string out(maxBytes + 1, '\0');
    out.resize(
        static_cast<std::size_t>(FL_nCopyText(out.data(), static_cast<int>(maxBytes + 1), text.c_str())));
    return out;
}

// Returns the length of the stored directory plus one, or 0 when it is refused: "/cfg//" is stored
// as "/cfg" and returns 5. A lone "/" keeps its slash. An empty string is accepted and returns 1,
// but leaves LadderConfigFile() without a directory.
extern "C" int lvxSetProgramPath(const char* directory) {
    if (directory == nullptr) return 0;
    std::string dir = directory;
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    // A cut directory would name another one: a directory that does not fit is refused.
    if (dir.size() > kLadderPathMax) return 0;
    // Assigned after the checks, so a refused call leaves the previous directory in force.
    programPath() = dir;
    return static_cast<int>(dir.size()) + 1;
}

// Refers to the shared string itself, so a later lvxSetProgramPath() changes what the caller sees;
// copy it to keep a value.
const std::string& LadderProgramPath() {
    return programPath();
}

// Works in two steps: the ini file in the configuration directory names the definition file under
// [Config], and that name is then resolved in the same directory. An empty result stands for both
// a refused name and a missing entry.
std::string LadderConfigFile(const std::string& iniName, const char* key) {
    // No configuration directory set yet: no definitions (never a file of the file system's root).
    if (programPath().empty() || iniName.empty() || iniName.find_first_of("/\\") != std::string::npos)
        return "";
    const qv::win::IniFile ini(existing(programPath() + "/" + iniName));
    const std::string name = ini.get("Config", key);
    // Plain file names only: the definition files live in the configuration directory.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        return "";
    return existing(programPath() + "/" + name);
}

// ---- Basic command table --------------------------------------------------------------------------------

std::vector<LadderCommandDef>& LadderCommandTable() {
    // Rows may not be reordered: LadderIsLatch() finds Set and Reset by index, and Set and Reset
    // repeat the op and flags of Write and WriteNot, so the searches below tell them apart by
    // position. The table is writable because LadderReadCommandFile() fills in the codes.
    static std::vector<LadderCommandDef> table = {
        {"Read", 1, 0, 0, 0, "Read"},
        {"ReadNot", 1, 1, 0, 0, "ReadNot"},
        {"Write", 2, 0, 0, 0, "Write"},
        {"WriteNot", 2, 1, 0, 0, "WriteNot"},
        {"And", 3, 0, 0, 0, "And"},
        {"AndNot", 3, 1, 0, 0, "AndNot"},
        {"Or", 4, 0, 0, 0, "Or"},
        {"OrNot", 4, 1, 0, 0, "OrNot"},
        {"ReadStack", 1, 0, 1, 0, "ReadStack"},
        {"ReadNotStack", 1, 1, 1, 0, "ReadNotStack"},
        {"AndStack", 3, 0, 1, 0, "AndStack"},
        {"OrStack", 4, 0, 1, 0, "OrStack"},
        {"Set", 2, 0, 0, 0, "Set"},
        {"Reset", 2, 1, 0, 0, "Reset"},
    };
    return table;
}

// The first matching row wins, so op 2 without flags gives the code of Write and never that of
// Set. The result is 0 when no row matches.
std::uint8_t LadderCodeOf(int op, int notFlag, int stack) {
    for (const LadderCommandDef& c : LadderCommandTable())
        if (c.op == op && c.notFlag == notFlag && c.stack == stack) return static_cast<std::uint8_t>(c.code);
    return 0;
}

// Compares the code cut to a byte, just as LadderCodeOf() returns it, so the two agree. If several
// rows share a code, the earliest is returned; the pointer leads into the shared table.
const LadderCommandDef* LadderCommandOfCode(std::uint8_t code) {
    for (const LadderCommandDef& c : LadderCommandTable())
        if (static_cast<std::uint8_t>(c.code) == code) return &c;
    return nullptr;
}

// Compares addresses, not contents, because op and flags cannot tell Set from Write. The argument
// must therefore be a row of the table itself; a copy of the Set row is not recognised.
bool LadderIsLatch(const LadderCommandDef& command) {
    const std::vector<LadderCommandDef>& t = LadderCommandTable();
    return &command == &t[kCmdSet] || &command == &t[kCmdReset];
}

bool LadderReadCommandFile(const std::string& path) {
    if (path.empty()) return false;
    const qv::win::IniFile ini(path);
    if (!ini.exists()) return false;
    // A command without a key keeps the code it had, so a file may redefine just some of them. A
    // key whose value is not a number sets the code to 0.
    for (LadderCommandDef& c : LadderCommandTable())
        if (ini.has("Command", c.name))
            c.code = static_cast<std::uint16_t>(leadingNumber(ini.get("Command", c.name)));
    return true;
}

// The text is a comma-separated list with one label per input, as LadderDraw::func() splits it.
std::string LadderFuncInputs(const std::string& commandFile, int function) {
    if (commandFile.empty()) return "";
    return LadderCut(qv::win::profileString(commandFile, functionSection(function), "Input"),
                     kLadderCommentMax);
}

std::string LadderOperandPrompt(const std::string& commandFile, int function, int operand) {
    if (commandFile.empty()) return "";
    return qv::win::profileString(commandFile, functionSection(function),
                                  "Operand" + std::to_string(operand));
}

// Fills low and high in either case; the result tells whether they come from the file (true) or
// are just the limits of the operand's width in bytes (false). Width 2 without an entry gives
// -32768 to 32767.
bool LadderOperandRange(const std::string& commandFile, int function, int operand, int width, long& low,
                        long& high) {
    const std::string key = "Operand" + std::to_string(operand) + "Range";
    const qv::win::IniFile ini(commandFile.empty() ? std::string() : commandFile);
    if (!commandFile.empty() && ini.has(functionSection(function), key)) {
        const std::string v = ini.get(functionSection(function), key);
        // Parsed into locals, so an entry with one number, such as "5", changes nothing and falls
        // through to the width's limits.
        long l = 0, h = 0;
        if (std::sscanf(v.c_str(), "%ld,%ld", &l, &h) == 2) {
            low = l;
            high = h;
            return true;
        }
    }
    switch (width) {
    case 1:
        low = INT8_MIN, high = INT8_MAX;
        break;
    case 2:
        low = INT16_MIN, high = INT16_MAX;
        break;
    default:
        low = INT32_MIN, high = INT32_MAX;
        break;
    }
    return false;
}

// ---- Address areas --------------------------------------------------------------------------------------

void LadderAddressDefList::insert(const LadderAddressDef& def) {
    const auto at = std::find_if(list_.begin(), list_.end(), [&](const LadderAddressDef& d) {
        return d.letters.compare(def.letters) > 0;
    });
    list_.insert(at, def);
}

const LadderAddressDef* LadderAddressDefList::find(const std::string& letters) const {
    for (const LadderAddressDef& d : list_)
        if (d.letters == letters) return &d;
    return nullptr;
}

// Searches from the end, so when areas D and M share a code the answer is "M". On failure letters
// keeps its old content.
bool LadderAddressDefList::lettersOf(std::uint8_t code, int mode, std::string& letters) const {
    for (auto it = list_.rbegin(); it != list_.rend(); ++it)
        if ((mode == kLadderModeBasic ? it->basicCode : it->funcCode) == code) {
            letters = it->letters;
            return true;
        }
    return false;
}

// The returned flag decides, not the code: a known area without bit access also yields code 0 in
// basic mode.
bool LadderAddressDefList::codeOf(const std::string& letters, int mode, std::uint8_t& code) const {
    const LadderAddressDef* d = find(letters);
    code = d == nullptr ? 0 : mode == kLadderModeBasic ? d->basicCode : d->funcCode;
    return d != nullptr;
}

namespace {
// At least two digits: "Symbol01", "Symbol10", "Symbol100".
std::string symbolKey(int n) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%02d", "Symbol", n);
    return key;
}
} // namespace

void LadderAddressDefList::read(const std::string& path) {
    clear();
    if (path.empty()) return;
    const qv::win::IniFile ini(path);
    // Numbering must run without a gap from 1, as the first missing key ends the list.
    for (int n = 1; ini.has("Address", symbolKey(n)); ++n) {
        const std::string v = ini.get("Address", symbolKey(n));
        const auto comma = v.find(',');
        LadderAddressDef d;
        d.letters = LadderCut(v.substr(0, comma), kLadderAreaLettersMax);
        // Fields missing from the end of an entry stay 0. "M,1,2,8,0,255,3" gives letters M, basic
        // code 1, function code 2, size 8, range 0 to 255 and use 3.
        int f[6] = {};
        if (comma != std::string::npos)
            std::sscanf(v.c_str() + comma + 1, "%d,%d,%d,%d,%d,%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
        d.basicCode = static_cast<std::uint8_t>(f[0]);
        d.funcCode = static_cast<std::uint8_t>(f[1]);
        d.size = static_cast<std::uint8_t>(f[2]);
        d.low = static_cast<std::uint16_t>(f[3]);
        d.high = static_cast<std::uint16_t>(f[4]);
        d.use = static_cast<std::uint8_t>(f[5]);
        insert(d);
    }
}

bool LadderAddressDefList::writeBack(const std::string& path) const {
    qv::win::IniFile ini(path);
    if (!ini.exists()) return false;
    // Entries go back in sorted order, so a key may receive another area than it held when read.
    // Keys beyond the end of the list are removed: with three keys and two areas Symbol03 goes,
    // and the next read() stops after Symbol02.
    for (int n = 1; ini.has("Address", symbolKey(n)); ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        if (i < list_.size()) {
            const LadderAddressDef& d = list_[i];
            char v[128];
            std::snprintf(v, sizeof v, "%s,%d,%d,%d,%d,%d,%d", d.letters.c_str(), d.basicCode, d.funcCode,
                          d.size, d.low, d.high, d.use);
            ini.set("Address", symbolKey(n), v);
        } else {
            ini.remove("Address", symbolKey(n));
        }
    }
    return ini.save();
}

// Returns 1 for a clash and 0 when the candidate fits, the reverse of checkUse(). Mode 1 also
// requires letters that are not in the list yet; mode 0 passes over the entry being changed, which
// would otherwise clash with its own codes.
int LadderAddressDefList::check(const LadderAddressDef& candidate, int mode, std::string& message,
                                const LadderAddressDef* own) const {
    message.clear();
    for (const LadderAddressDef& d : list_) {
        if (mode == 1 && d.letters == candidate.letters) {
            message = "이미 사용중인 주소 심볼입니다!";
            return 1;
        }
        // The entry is recognised by address when own is given, so own must point into this list;
        // without it the letters identify the entry.
        if (mode == 0 && (own != nullptr ? &d == own : d.letters == candidate.letters)) continue;
        // Code 0 is no code (an area without bit access has no basic code): it never clashes.
        if (candidate.basicCode != 0 && d.basicCode == candidate.basicCode) {
            message = "이미 사용중인 기본 코드입니다!";
            return 1;
        }
        if (d.funcCode == candidate.funcCode) {
            message = "이미 사용중인 기능 코드입니다!";
            return 1;
        }
    }
    return 0;
}

// Returns 1 when the address may be used, else 0 with a message for the user. The area must be
// known before bit, number and direction can be tested against it.
int LadderAddressDefList::checkUse(const LadderAddress& a, int use, std::string& message) const {
    message.clear();
    const LadderAddressDef* d = find(a.letters);
    char buf[256];
    if (d == nullptr) {
        message = "사용할 수 없는 심볼입니다.";
        return 0;
    }
    // Bits count from 0, so an area of size 8 accepts bits 0 to 7.
    if (a.bit >= d->size) {
        std::snprintf(buf, sizeof buf, "%s는 %dBit 어드레스입니다.", d->letters.c_str(), d->size);
        message = buf;
        return 0;
    }
    if (a.number < d->low || a.number > d->high) {
        std::snprintf(buf, sizeof buf, "어드레스 %s의 범위는 %d ~ %d 입니다.", d->letters.c_str(), d->low,
                      d->high);
        message = buf;
        return 0;
    }
    // The area's use is a bit mask and one common bit is enough; use 0 asks for no particular
    // direction.
    if (use == 0 || (d->use & use) != 0) return 1;
    std::snprintf(buf, sizeof buf,
                  use == kLadderUseRead ? "어드레스 %s는 입력용으로 사용할 수 없습니다!"
                                        : "어드레스 %s는 출력용으로 사용할 수 없습니다!",
                  d->letters.c_str());
    message = buf;
    return 0;
}

// ---- Function boxes -------------------------------------------------------------------------------------

namespace {

// Positions are byte offsets in a line without separators; the fields follow one another without
// gaps from 0 to 84.
struct Column {
    std::size_t start, width;
};
// The fields of a function line.
constexpr Column kNumber{0, 4}, kOperands{4, 4}, kInputs{8, 4}, kOutputs{12, 4}, kBitFlag{16, 4},
    kTable{20, 4}, kName{24, 8}, kKinds{32, 12}, kComment{44, 40};

std::string field(const std::string& line, Column c) {
    // A line may end early: fields beyond its end are empty, and substr() shortens one that is cut
    // off.
    if (c.start >= line.size()) return "";
    return trimmed(line.substr(c.start, c.width));
}
std::uint16_t number16(const std::string& line, Column c) {
    const long v = leadingNumber(field(line, c));
    // Anything outside 0 to 65535 becomes 0 instead of wrapping: 65537 would otherwise pass as
    // function 1.
    return v >= 0 && v <= UINT16_MAX ? static_cast<std::uint16_t>(v) : 0;
}

} // namespace

// Every line gives a definition, even a short one: "   1   2" is function 1 with two operands,
// zero for the other numbers and empty texts.
LadderFuncDef LadderParseFuncLine(const std::string& line) {
    LadderFuncDef d;
    d.number = number16(line, kNumber);
    d.operands = number16(line, kOperands);
    d.inputs = number16(line, kInputs);
    d.outputs = number16(line, kOutputs);
    d.bitOperands = number16(line, kBitFlag);
    d.tableOperand = number16(line, kTable);
    d.name = field(line, kName);
    d.kinds = field(line, kKinds);
    d.comment = LadderCut(field(line, kComment), kLadderCommentMax);
    return d;
}

bool LadderFuncDefList::read(const std::string& path, const std::string& commandFile) {
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Cleared after the file has opened, so a missing file leaves the loaded functions in place;
    // the address list, in contrast, is emptied first.
    clear();
    const qv::win::IniFile commands(commandFile.empty() ? std::string() : commandFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kLadderPathMax) line.resize(kLadderPathMax);
        // The file is opened in binary mode, so the CR of a CRLF line end is still there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimmed(line).empty()) continue;
        LadderFuncDef d = LadderParseFuncLine(line);
        d.inputLabels = LadderCut(commands.get(functionSection(d.number), "Input"), kLadderCommentMax);
        insert(d);
    }
    return true;
}

// Sorted by number, with equal numbers in the order of insertion, so find() returns the one
// inserted first.
void LadderFuncDefList::insert(const LadderFuncDef& def) {
    const auto at = std::find_if(list_.begin(), list_.end(),
                                 [&](const LadderFuncDef& d) { return d.number > def.number; });
    list_.insert(at, def);
}

const LadderFuncDef* LadderFuncDefList::find(int number) const {
    for (const LadderFuncDef& d : list_)
        if (d.number == number) return &d;
    return nullptr;
}

const LadderFuncDef* LadderFuncDefList::findName(const std::string& name) const {
    for (const LadderFuncDef& d : list_)
        if (d.name == name) return &d;
    return nullptr;
}

std::string LadderFuncDefList::nameOf(int number) const {
    const LadderFuncDef* d = find(number);
    return d != nullptr ? d->name : "";
}

// Returns 0 for an unknown name, which is also the number given to a line without a valid one.
int LadderFuncDefList::numberOf(const std::string& name) const {
    const LadderFuncDef* d = findName(name);
    return d != nullptr ? d->number : 0;
}
