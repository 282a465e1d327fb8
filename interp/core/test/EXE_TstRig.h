// An executor on small G-code tables over the fixture dialect's parser, and a tiny block sequencer that
// carries out the executor's flow requests on programs held as lists of lines, for the executor's tests.
#pragma once

#include "ERR_CIPR.h"
#include "EXE_CExecutor.h"
#include "TST_FixtureDialect.h"
#include "TST_World.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A milling-like vocabulary: count 100, a few decimal codes, and a modal-group table with every kind.
class TST_CExecutor : public EXE_CExecutor {
public:
    // The valid codes of the integer table are G0 to G99, so G100 is already outside it.
    static constexpr int kIntCnt = 100;
    TST_CExecutor(TST_World& w, PAR_CParser* parser, unsigned char dialect, unsigned char graphics)
        : EXE_CExecutor(w.map.get(), w.bmap.get(), &w.mcr, parser, graphics, dialect, 0, &w.err) {
        // The executor works on pointers into these arrays, so they must outlive every rig. The
        // static object is built once, on first use, and shared by all of them.
        static const Tables t;
        EXE_vSetTables(t.view);
    }
    using EXE_CExecutor::EXE_vSetTables;

private:
    struct Tables {
        std::array<EXE_TGCodeEntry, kIntCnt> ints{};
        std::array<EXE_TDecGCodeEntry, 3> decs{};
        std::array<EXE_TModalGroupEntry, EXE_kGroups> groups{};
        EXE_TGCodeTables view{};
        Tables() {
            // Every code starts as an empty entry and is refused until a row below fills it.
            // Zeroed entries would not do, because group 0 is a real group that holds the one-shot
            // codes such as G4.
            for (auto& e : ints)
                e = {EXE_kNoGroup, 0, 0, 0};
            auto g = [&](int n, unsigned char grp, unsigned char mot, unsigned char axis,
                         unsigned short act) {
                ints[n] = {grp, mot, axis, act};
            };
            // The arguments after the code are its group, the motion flag, the flag for taking
            // address data, and the action. G4 has action 0, so an action of 0 alone does not mark
            // an entry as empty.
            g(0, 1, 1, 1, 40), g(1, 1, 1, 1, 41), g(2, 1, 1, 1, 42), g(3, 1, 1, 1, 43), g(4, 0, 0, 1, 0);
            g(10, 0, 0, 1, 1), g(17, 16, 0, 0, 230), g(18, 16, 0, 0, 231), g(19, 16, 0, 0, 232);
            g(20, 6, 0, 0, 68), g(21, 6, 0, 0, 69), g(28, 0, 0, 1, 4), g(39, 0, 0, 1, 20);
            g(40, 7, 0, 0, 70), g(41, 7, 0, 0, 71), g(42, 7, 0, 0, 72), g(52, 0, 0, 1, 10);
            g(54, 14, 0, 0, 207), g(55, 14, 0, 0, 208), g(62, 15, 0, 0, 221), g(64, 15, 0, 0, 223);
            g(65, 0, 0, 1, 12), g(80, 10, 1, 0, 77), g(81, 10, 1, 1, 81), g(90, 3, 0, 0, 62);
            g(91, 3, 0, 0, 63), g(92, 0, 0, 1, 9);
            decs[0] = {31.1, 23, 0, 1, 250};
            decs[1] = {31.2, 23, 0, 1, 251};
            decs[2] = {52.5, 0, 0, 1, 10}; // shares its action with G52: the integer code is found first
            for (auto& e : groups)
                e = {EXE_GK_UNUSED, 0, 0, 0.0};
            // Groups 1, 3 and 16 have a 1 in the second field: their defaults come from parameters
            // 10912, 10914 and 10913, and the action and value in the row stay 0.
            groups[1] = {EXE_GK_ALWAYS, 1, 0, 0.0};
            groups[3] = {EXE_GK_ALWAYS, 1, 0, 0.0};
            // This kind keeps the value in the backup map when EXE_vInitTableModal is called with
            // 1, except in a graphics channel. Where a row gives a default, its action agrees with
            // the code tables, here 69 for G21.
            groups[6] = {EXE_GK_SETUP, 0, 69, 21.0};
            groups[7] = {EXE_GK_ALWAYS, 0, 70, 40.0};
            groups[10] = {EXE_GK_ALWAYS, 0, 77, 80.0};
            groups[14] = {EXE_GK_ALWAYS, 0, 207, 54.0};
            groups[15] = {EXE_GK_ALWAYS, 0, 223, 64.0};
            groups[16] = {EXE_GK_ALWAYS, 1, 0, 0.0};
            groups[23] = {EXE_GK_SETUP, 0, 251, 31.2};
            // The counts are given by hand and must follow the array sizes: 3 is the length of
            // decs.
            view = {kIntCnt, 3, ints.data(), decs.data(), groups.data()};
        }
    };
};

struct EXE_TstRig {
    static constexpr int kBak = 3790; // backup-map modal row of path 0
    // The order of these members matters: the parser takes addresses inside w, and the executor
    // takes w and the parser, so each must be constructed before the next.
    TST_World w;
    TST_CParser parser{&w.mcr, &w.err};
    TST_CExecutor exe;
    // The executor keeps the address of this byte and writes to it, 2 while compensation is
    // suspended, so a rig must stay where it was built.
    char dir = 0; // the path generator's compensation direction byte
    std::string buf;

    explicit EXE_TstRig(unsigned char dialect = 3, unsigned char graphics = 0)
        : exe(w, &parser, dialect, graphics) {
        exe.EXE_vSetTCmpDirRev(&dir);
        exe.EXE_vSetChamferRound('C' - 'A', 'R' - 'A', 1, 0, 0); // as the path generator sets it up
        w.sys(79768) = -1.0;                                     // no allowed-M-code list
        w.sys(79818) = -1.0;                                     // no M-code substitution
        std::strcpy(exe.EXE_taGetProgSeq()[0].szProgName, "O0001");
        reset();
    }
    void reset() {
        // The first call writes the defaults to the backup map, and the second loads the modal
        // actions from there. In the reverse order the executor would keep the old values. A
        // changed default parameter takes effect only after another reset().
        exe.EXE_vInitTableModal(0);
        exe.EXE_vInitMapModal();
    }
    unsigned char parse(const std::string& text, unsigned long line, unsigned char last, unsigned char level,
                        int noEval) {
        buf = text;
        // The text is padded with zeros to the full block capacity; anything longer is cut off.
        buf.resize(LEX_CLex::kBlockTextCapacity, 0);
        return parser.PAR_bParsing(buf.data(), "O0001", line, static_cast<long>(line) * 100, last, level,
                                   noEval, 1, 0);
    }
    // Executes the first line with the others parsed behind it (unevaluated), as the ring holds them.
    unsigned char runLines(const std::vector<std::string>& lines, unsigned long firstLine = 1,
                           unsigned char level = 0) {
        parser.PAR_vResetBuffer();
        // Blocks behind the first are parsed unevaluated, since the first may still change the
        // variables they use. Lines beyond the ring size are dropped, and then no block is marked
        // as last. A parse failure returns 200, distinct from the executor's own 0 and 1.
        for (std::size_t i = 0; i < lines.size() && i < PAR_CParser::kRingSize; ++i)
            if (parse(lines[i], firstLine + i, i + 1 == lines.size(), level, i > 0) != 1) return 200;
        return exe.EXE_bExecutorProcess(level);
    }
    unsigned char run(const std::string& line, unsigned long at = 1) {
        return runLines(std::vector{line}, at);
    }
    // Last error number, -1 when none was raised since the last clear.
    int err() const {
        // The number is read only while a status is set, so clearErr(), which changes just the
        // status, is enough to make this return -1.
        return w.err.ERR_nGetStatus() == ERR_CIPR::kStatusNone ? -1 : w.err.ERR_nGetLastError();
    }
    void clearErr() { w.err.ERR_vSetStatus(ERR_CIPR::kStatusNone); }
    EXE_TGCAction& act() { return *exe.EXE_tpGetGCAction(); }
    EXE_TNextGCAction& next() { return *exe.EXE_tpGetNextGCAction(); }
    EXE_TFlow& flow() { return exe.EXE_rGetFlow(); }
    std::vector<std::pair<int, int>> actions() {
        std::vector<std::pair<int, int>> v;
        // The pairs hold ucArg. The number of a called macro is in nArg and has to be read from
        // act() itself.
        for (int i = 0; i < act().ucActCnt; ++i)
            v.emplace_back(act().taAction[i].usCode, act().taAction[i].ucArg);
        return v;
    }
    const EXE_TLetter& letter(char c) { return act().taLetter[c - 'A']; }
};

// Carries out the flow requests the way the interpreter's sequencer does, over programs held in memory:
// line k of a program is at file position 100 k. Labels and END statements ahead are found by a plain
// text search.
struct EXE_TstMachine {
    EXE_TstRig& r;
    std::map<std::string, std::vector<std::string>> progs;
    std::string cur = "O0001";
    std::size_t pc = 0;
    unsigned char level = 0;
    std::vector<std::string> trace; // "program:line" of every executed block
    bool ended = false;             // M02/M30
    int failed = 0;                 // executor result 0

    explicit EXE_TstMachine(EXE_TstRig& rig) : r(rig) {}

    // Starts at from and wraps round, so each line is looked at once and one ahead is found before
    // one behind. A label must be the whole line or be followed by a space, so N7 does not match
    // N70. If nothing matches, the result is the line count, which makes run() stop with ended
    // still false.
    std::size_t search(const std::vector<std::string>& lines, unsigned char kind, int no, std::size_t from) {
        const std::string key =
            kind == EXE_kSearchLabel ? "N" + std::to_string(no) : "END " + std::to_string(no);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::size_t i = (from + k) % lines.size();
            const std::string& l = lines[i];
            if (kind == EXE_kSearchLabel ? l.rfind(key + " ", 0) == 0 || l == key
                                         : l.find(key) != std::string::npos)
                return i;
        }
        return lines.size();
    }
    std::size_t target(const std::vector<std::string>& lines, const EXE_TFlow& f) {
        if (f.nTargetLine > 0) return static_cast<std::size_t>(f.nTargetLine - 1);
        return search(lines, f.ucSearchKind, f.nSearchNo, pc);
    }

    void run(int maxSteps = 200) {
        EXE_TProg* seq = r.exe.EXE_taGetProgSeq();
        std::strcpy(seq[0].szProgName, cur.c_str());
        seq[0].nRepeat = 1;
        seq[0].nStartLine = 1;
        for (int step = 0; step < maxSteps && !ended; ++step) {
            const std::vector<std::string>& lines = progs[cur];
            if (pc >= lines.size()) return;
            r.parser.PAR_vResetBuffer();
            // Up to four blocks are parsed so that look-ahead has something to read. The window
            // holds a single block only at the last line, so a call finds its follower wherever
            // there is one.
            const std::size_t n = std::min<std::size_t>(4, lines.size() - pc);
            for (std::size_t i = 0; i < n; ++i)
                if (r.parse(lines[pc + i], pc + i + 1, i + 1 == n, level, i > 0) != 1 && i == 0) {
                    failed = 1;
                    return;
                }
            const unsigned char res = r.exe.EXE_bExecutorProcess(level);
            if (res == 0) {
                failed = 1;
                return;
            }
            // Recorded before the request is carried out, so a block that jumps or ends the
            // program is counted, while one that failed is not.
            trace.push_back(cur + ":" + std::to_string(pc + 1));
            for (int i = 0; i < r.act().ucMCnt; ++i)
                if (r.act().naMCode[i] == 30 || r.act().naMCode[i] == 2) ended = true;
            if (ended) return;
            const EXE_TFlow& f = r.flow();
            switch (f.ucRequest) {
            case EXE_FLOW_JUMP:
                pc = target(lines, f);
                break;
            case EXE_FLOW_CALL: {
                const std::string name = f.szCallName;
                // An unknown name creates an empty program here, and the next step then stops the
                // run. The insertion does not disturb lines, since references into a std::map stay
                // valid.
                const std::vector<std::string>& sub = progs[name];
                ++level;
                // Clears the labels an earlier subprogram left on this level. The caller's level
                // is untouched, which lets M99 P find a label there.
                r.exe.EXE_vResetLabel(level);
                EXE_TProg& p = seq[level];
                std::strcpy(p.szProgName, name.c_str());
                cur = name;
                pc = f.nTargetLine > 0 ? static_cast<std::size_t>(f.nTargetLine - 1)
                                       : search(sub, f.ucSearchKind, f.nSearchNo, 0);
                p.nRepeat = f.nRepeat;
                p.nStartLine = static_cast<std::int32_t>(pc + 1);
                p.nStartPos = static_cast<std::int32_t>((pc + 1) * 100);
                p.nCallKind = f.nCallKind;
                break;
            }
            case EXE_FLOW_RETURN: {
                --level;
                cur = f.szCallName;
                if (f.nTargetLine == 0 && f.ucSearchKind == 0) return; // the call was the last block
                pc = target(progs[cur], f);
                break;
            }
            default:
                ++pc;
                break;
            }
        }
    }
    int count(const std::string& where) const {
        int c = 0;
        for (const auto& t : trace)
            c += t == where;
        return c;
    }
};
