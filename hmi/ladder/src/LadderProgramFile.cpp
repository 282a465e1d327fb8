/*
 * Loads and saves a ladder program as a binary step file with a text file of symbols and rung
 * comments beside it. On loading, open() turns the bytes into steps, and read() replays them on a
 * stack of open logic lines, which rebuilds the rung graphs, then adds the symbols. On saving,
 * write() has compile() turn the graphs back into steps and puts both files in place through
 * temporary ones. open() must come first, as it sets the path that read() and write() work on.
 */
#include "LadderProgramFile.h"

#include "LadderMessage.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

const char kUnknownFunction[] = "Unknown Function command! \nContinue? \n";
const char kUnknownOperand[] = "Unknown Operand";
const char kErrorCaption[] = "ERROR";

bool isEdge(const DummyNode* n) {
    return n != nullptr && n->kind == kLadderNodeEdge;
}

// Builds the contact or coil for one step; only the Out operation gives a coil. The address
// letters are looked up from the area number, so the address must be unpacked first. An area
// without a definition leaves them empty.
std::unique_ptr<LadderEdgeEnt> element(const LadderProgram& p, const LadderCommandDef& cmd,
                                       const LadderStep& s) {
    auto e = std::make_unique<LadderEdgeEnt>(cmd.op == kLadderOpOut ? kLadderCoil : kLadderContact, s.code,
                                             cmd.notFlag);
    e->name = cmd.text;
    e->complete = 1;
    e->address.unpack(s.value);
    e->address.word = 0;
    if (!p.addressDefs.lettersOf(e->address.area, kLadderModeBasic, e->address.letters))
        e->address.letters.clear();
    return e;
}

// The replay of a file's steps on the program's stack of open logic lines.
class Replay {
public:
    Replay(LadderProgram& p, const std::vector<LadderStep>& s) : p_(p), s_(s) {}

    // function() moves i_ on past its own operand and table steps, so the loop sees just the first
    // step of a function. Steps of other kinds are passed over. If the replay ends early, the
    // rungs built so far are kept and still get their layout and numbers.
    void run() {
        p_.clear();
        for (i_ = 0; i_ < s_.size(); ++i_) {
            const LadderStep& st = s_[i_];
            if (st.kind == kLadderStepBasic) {
                basic(st);
            } else if (st.kind == kLadderStepFunc) {
                if (!function(st)) break;
            }
            // The replay is long for a big program: let the other threads of the process run.
            std::this_thread::yield();
        }
        p_.stack.clear();
        for (auto& r : p_.rungs())
            p_.layout(*r);
        p_.recompute();
    }

private:
    using Line = std::pair<DummyNode*, DummyNode*>;
    // A line is held as its first and last node. Taking it off the stack means that each path
    // which keeps it open has to push it back.
    bool pop(Line& l) {
        if (p_.stack.empty()) return false;
        l = p_.stack.back();
        p_.stack.pop_back();
        return true;
    }
    // The two top lines of the stack (top the newer); false, the stack unchanged, when fewer are open.
    bool popTwo(Line& top, Line& low) {
        if (p_.stack.size() < 2) return false;
        pop(top);
        pop(low);
        return true;
    }
    // totalRows() is the first row below the last rung, so rungAt() finds nothing there and
    // creates a rung.
    Head* newRung() {
        cur_ = p_.rungAt(p_.totalRows());
        p_.currentRow = cur_->firstRow;
        return cur_;
    }

    void basic(const LadderStep& st) {
        const LadderCommandDef* cmd = LadderCommandOfCode(st.code);
        if (cmd == nullptr) return; // unknown codes are skipped
        const bool stack = cmd->stack != 0;
        switch (cmd->op) {
        case kLadderOpLoad:
            // A plain Load starts a new rung and drops the lines still open from the last one. The
            // stack form opens a second line in the same rung, which starts at a junction of its
            // own until a later stack operation or a function joins it.
            if (!stack) {
                Head* h = newRung();
                Edge* e = h->make<Edge>();
                e->elements.push_back(element(p_, *cmd, st));
                LadderLink(h, e);
                p_.stack.clear();
                p_.stack.push_back({h, e});
            } else {
                if (cur_ == nullptr) return;
                DummyNode* j = cur_->make<DummyNode>(kLadderNodeJunction, "Read Stack");
                Edge* e = cur_->make<Edge>();
                e->elements.push_back(element(p_, *cmd, st));
                LadderLink(j, e);
                p_.stack.push_back({j, e});
            }
            break;
        case kLadderOpSeries:
            if (!stack) {
                Line l;
                if (!pop(l)) return;
                // An element can be added only to an edge. If the line ends in a junction or a
                // box, a new edge is hung behind it; if that link is refused, the line goes back
                // on the stack unchanged and the step is not counted. Load A, And B thus gives one
                // edge holding A and B.
                if (!isEdge(l.second)) {
                    Edge* e = cur_->make<Edge>();
                    if (!LadderLink(l.second, e)) {
                        p_.stack.push_back(l);
                        return;
                    }
                    l.second = e;
                }
                static_cast<Edge*>(l.second)->elements.push_back(element(p_, *cmd, st));
                p_.stack.push_back(l);
            } else {
                Line top, low;
                if (!popTwo(top, low)) return;
                // Puts the newer line behind the older one. Two junctions that meet are merged
                // into one, otherwise a link is enough. The joined line runs from the start of the
                // older to the end of the newer.
                if (low.second->isJunction() && top.first->isJunction())
                    LadderMerge(top.first, low.second);
                else
                    LadderLink(low.second, top.first);
                p_.stack.push_back({low.first, top.second});
            }
            break;
        case kLadderOpParallel:
            if (!stack) {
                Line l;
                if (!pop(l)) return;
                // The branches need a common node to meet in, so a line ending in an edge first
                // gets a junction. Load A, Or B gives head-A-junction and head-B-junction; a
                // following Or C finds the junction in place and uses it again.
                if (isEdge(l.second)) {
                    DummyNode* j = cur_->make<DummyNode>(kLadderNodeJunction, "Or");
                    LadderLink(l.second, j);
                    l.second = j;
                }
                Edge* e = cur_->make<Edge>();
                e->elements.push_back(element(p_, *cmd, st));
                LadderLink(l.first, e);
                LadderLink(e, l.second);
                p_.stack.push_back(l);
            } else {
                Line top, low;
                if (!popTwo(top, low)) return;
                // Both ends of the newer line are joined to those of the older, which goes back on
                // the stack. The older line's nodes therefore have to be the ones that remain
                // after a merge.
                if (isEdge(low.second)) {
                    DummyNode* j = cur_->make<DummyNode>(kLadderNodeJunction, "Or Stack");
                    LadderLink(low.second, j);
                    low.second = j;
                }
                if (top.first->isJunction())
                    LadderMerge(top.first, low.first);
                else
                    LadderLink(low.first, top.first);
                if (top.second->isJunction() && low.second->isJunction())
                    LadderMerge(top.second, low.second);
                else
                    LadderLink(top.second, low.second);
                p_.stack.push_back(low);
            }
            break;
        case kLadderOpOut: {
            Line l;
            if (!pop(l)) return;
            DummyNode* tail = l.second;
            // The first Out closes the line with a tail and slips a write edge in before it. The
            // line pushed afterwards ends in that tail, so a second Out finds the write edge there
            // and adds its coil to it.
            if (tail->kind != kLadderNodeTail) {
                tail = cur_->make<Tail>();
                LadderLink(l.second, tail);
            }
            DummyNode* before = tail->pred.empty() ? nullptr : tail->pred.front();
            Edge* write = nullptr;
            if (before != nullptr && before->kind == kLadderNodeWrite) {
                write = static_cast<Edge*>(before);
            } else {
                write = cur_->make<Edge>(kLadderNodeWrite);
                if (before != nullptr) {
                    // The old link must go before the write edge is put in between, or a second
                    // way would lead past the coils.
                    LadderUnlink(before, tail);
                    LadderLink(before, write);
                }
                LadderLink(write, tail);
            }
            write->elements.push_back(element(p_, *cmd, st));
            // The rung is laid out as soon as it is closed, before the next Load asks for the
            // first free row below it.
            p_.layout(*cur_);
            p_.stack.push_back({write, tail});
            break;
        }
        default:
            return;
        }
        // Reached only by steps that were carried out; each early return above leaves the count
        // alone.
        ++p_.steps;
    }

    // false ends the replay.
    bool function(const LadderStep& st) {
        const LadderFuncDef* def = p_.funcDefs.find(st.code);
        // On Yes the function is left out and the replay goes on. Its operand and table steps
        // follow with kinds of their own, which run() passes over.
        if (def == nullptr)
            return lvxMessage(kUnknownFunction, kErrorCaption, kLadderButtonsYesNo) == kLadderAnswerYes;
        auto box = std::make_unique<LadderFuncEnt>();
        box->setDef(*def);
        box->complete = 1;
        for (LadderOperand& o : box->operands) {
            if (++i_ >= s_.size()) return false; // the steps ran out inside the function
            const LadderStep& os = s_[i_];
            o.kind = os.code;
            if (LadderIsConstantKind(os.code)) {
                o.setConstant(static_cast<std::int32_t>(os.value));
            } else if (LadderIsAddressKind(os.code)) {
                o.unpack(os.value);
                if (!p_.addressDefs.lettersOf(o.area, kLadderModeFunc, o.letters)) o.letters.clear();
            }
        }
        // tableOperand counts from 1, and 0 means no table. That operand's value is the number of
        // table entries.
        if (def->tableOperand > 0 && def->tableOperand <= box->operands.size()) {
            // The length is the file's: no longer than the steps that are left, nothing allocated for more.
            const std::uint32_t n = box->operands[def->tableOperand - 1u].packed();
            // i_ is the last step used and is below the size, so the subtraction cannot wrap. With
            // 20 steps and i_ = 12 there are 7 left, and a table of 8 ends the replay.
            if (n > s_.size() - 1 - i_) return false;
            box->table.reserve(n);
            for (std::uint32_t k = 0; k < n; ++k) {
                const LadderStep& ts = s_[++i_];
                box->table.push_back({static_cast<std::int32_t>(ts.value), ts.code});
            }
        }
        // A line that ends in a tail belongs to a closed rung, so the box must not be hung on it.
        if (!p_.stack.empty() && p_.stack.back().second->kind == kLadderNodeTail) p_.stack.clear();
        // A box on no open line is a rung of its own.
        Head* h = p_.stack.empty() || cur_ == nullptr ? newRung() : cur_;
        Func* f = h->make<Func>();
        f->box = std::move(box);
        f->out = std::make_unique<LadderFuncOut>(f->box.get());
        f->box->owner = h;
        f->box->col = kLadderFuncColumn;
        if (p_.stack.empty()) {
            LadderLink(h, f);
        } else {
            // The lines are linked from the oldest to the newest, so the first one opened becomes
            // the box's first predecessor. Lines that began at their own junction are merged into
            // the head: Load A, stack Load B and a function give head-A-box and head-B-box.
            for (const Line& l : p_.stack) {
                if (l.first != h) LadderMerge(l.first, h);
                if (!LadderLink(l.second, f)) return false;
            }
        }
        p_.stack.clear();
        // A box with outputs leaves a line open that ends in the box, for the elements or coils
        // that follow. Without outputs the rung is closed here.
        if (def->outputs > 0) {
            p_.layout(*h);
            p_.stack.push_back({h, f});
        } else {
            LadderLink(f, h->make<Tail>());
            p_.layout(*h);
        }
        // One step for the function and one for each operand and table entry, as compile() writes
        // them: 3 operands and 4 entries make 8.
        p_.steps += 1 + static_cast<int>(f->box->operands.size() + f->box->table.size());
        return true;
    }

    LadderProgram& p_;
    const std::vector<LadderStep>& s_;
    std::size_t i_ = 0;
    Head* cur_ = nullptr;
};

// Fills up with blanks in front and never shortens: MOTOR at width 10 gets five blanks, and longer
// text keeps its length.
std::string padded(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Takes away the blanks that padded() put in front; a field of nothing but blanks becomes empty.
std::string dropLeading(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b);
}

} // namespace

// Reads the whole file at once when the mode contains an r; for other modes it only notes the
// path, and the disk is first touched in write(). The path is set even when reading fails, so the
// caller must look at the result.
int LadderProgramFile::open(const std::string& path, const char* mode) {
    close();
    path_ = path;
    reading_ = std::string(mode).find('r') != std::string::npos;
    if (!reading_) return 1;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::ostringstream all;
    all << in.rdbuf();
    const std::string b = all.str();
    if (b.size() < kLadderHeaderBytes) return 0;
    const auto byte = [&](std::size_t k) {
        // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended: 0xFF has to
        // become 255 before the shifts put the value together.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[k]));
    };
    header_ = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    // The number of steps follows from the size of the file, and an incomplete record at the end
    // is ignored. A record is kind, code and a four-byte value with the lowest byte first: 34 12
    // 00 00 is 0x1234.
    for (std::size_t at = kLadderHeaderBytes; at + kLadderStepBytes <= b.size(); at += kLadderStepBytes)
        steps_.push_back({static_cast<std::uint8_t>(b[at]), static_cast<std::uint8_t>(b[at + 1]),
                          byte(at + 2) | byte(at + 3) << 8 | byte(at + 4) << 16 | byte(at + 5) << 24});
    return 1;
}

void LadderProgramFile::close() {
    steps_.clear();
    header_ = 0;
}

void LadderProgramFile::replay(LadderProgram& program, const std::vector<LadderStep>& steps) {
    Replay(program, steps).run();
}

// The order matters: the replay looks up commands, functions and address letters, and the symbol
// file can set rung comments only once the rungs exist. A missing symbol file does not make the
// load fail.
int LadderProgramFile::read(LadderProgram& program) {
    if (path_.empty() || !reading_) return 0;
    program.readDefinitions(LadderProgram::kLadderDefsAll);
    replay(program, steps_);
    readSymbols(program, symbolPath(path_));
    return 1;
}

// Turns each rung's graph into steps. On false the list may hold the rungs done so far and must
// not be used.
bool LadderProgramFile::compile(LadderProgram& program, std::vector<LadderStep>& steps) {
    steps.clear();
    program.readDefinitions(LadderProgram::kLadderDefsCommands);
    std::vector<std::string> latches;
    for (auto& rung : program.rungs()) {
        std::vector<LadderStepTuple> tuples;
        // The layout is run again first because it settles rungComplete, which the next test
        // depends on.
        if (rung->hasGraph()) program.layout(*rung);
        if (!rung->hasGraph() || !rung->rungComplete || !program.compile(*rung, tuples)) {
            // Leaving the rung out would change what the PLC runs without a word.
            char text[160];
            std::snprintf(text, sizeof text, "%d 번째 렁이 완성되지 않아 저장할 수 없습니다!",
                          rung->number + 1);
            lvxMessage(text);
            return false;
        }
        for (const LadderStepTuple& t : tuples) {
            // A function becomes one step for itself, one for each operand and one for each table
            // entry, in the order in which the replay takes them. An operand that is neither
            // constant nor address has no value to store and stops the save.
            if (t.op == kLadderOpFunc) {
                const auto* f = static_cast<const Func*>(t.element);
                const LadderFuncEnt& box = *f->box;
                steps.push_back({kLadderStepFunc, static_cast<std::uint8_t>(box.def().number), 0});
                for (const LadderOperand& o : box.operands) {
                    if (!LadderIsConstantKind(o.kind) && !LadderIsAddressKind(o.kind)) {
                        lvxMessage(kUnknownOperand);
                        return false;
                    }
                    steps.push_back({kLadderStepOperand, o.kind, o.packed()});
                }
                for (const LadderFuncEnt::TableEntry& e : box.table)
                    steps.push_back({kLadderStepTable, e.type, static_cast<std::uint32_t>(e.value)});
                continue;
            }
            const auto* e = static_cast<const LadderEdgeEnt*>(t.element);
            // A tuple may come without an element, as for operations that only join lines; it is
            // then stored with value 0 and no negation.
            const int notFlag = e != nullptr ? e->notFlag : 0;
            steps.push_back({kLadderStepBasic, LadderCodeOf(t.op, notFlag, t.stack),
                             e != nullptr ? e->address.packed() : 0});
            if (e != nullptr && e->isCoil()) {
                const LadderCommandDef* cmd = LadderCommandOfCode(e->code);
                // Set and Reset are recognised by their edge codes or by the name in the command
                // table, so a table with other codes for them works too.
                const bool latch = e->code == kLadderEdgeSet.code || e->code == kLadderEdgeReset.code ||
                                   (cmd != nullptr && (cmd->name == "Set" || cmd->name == "Reset"));
                if (latch) {
                    char text[256];
                    std::snprintf(text, sizeof text, "%d 번째 렁의 %s 코일 [%s]은 %s(으)로 저장됩니다.",
                                  rung->number + 1, e->notFlag ? "Reset" : "Set", e->address.text().c_str(),
                                  e->notFlag ? "WriteNot" : "Write");
                    latches.push_back(text);
                }
            }
        }
    }
    // The PLC runs neither Set nor Reset: the file carries them as Write and WriteNot, and says so.
    for (const std::string& l : latches)
        lvxMessage(l);
    program.steps = static_cast<int>(steps.size());
    program.recompute();
    return true;
}

bool LadderProgramFile::put(std::FILE* f, const void* data, std::size_t size) {
    return std::fwrite(data, 1, size, f) == size;
}

// Succeeds only when the data has reached the disk, which write() relies on before it renames. An
// empty text is valid and gives an empty file.
bool LadderProgramFile::writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = bytes.empty() || put(f, bytes.data(), bytes.size());
    // The call stands before && ok so that it runs after a failed write as well. The same order at
    // fclose makes sure the file is closed in every case.
    ok = std::fflush(f) == 0 && ok;
    ok = ok && ::fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

// Compiles before anything is written, so an incomplete rung leaves the files on disk as they
// were.
int LadderProgramFile::write(LadderProgram& program) {
    if (path_.empty()) return 0;
    std::vector<LadderStep> steps;
    if (!compile(program, steps)) return 0;
    std::string la;
    const auto count = static_cast<std::uint32_t>(steps.size());
    // The step count goes in with the lowest byte first, as open() reads it: 300 is 0x12C and
    // starts with 2C 01.
    for (std::size_t k = 0; k < kLadderHeaderBytes; ++k)
        la += static_cast<char>(count >> (8 * k));
    for (const LadderStep& s : steps) {
        la += static_cast<char>(s.kind);
        la += static_cast<char>(s.code);
        for (int k = 0; k < 4; ++k)
            la += static_cast<char>(s.value >> (8 * k));
    }
    const std::string sy = symbolPath(path_);
    // Both temporary files are written in full before either name is replaced, so a full disk
    // leaves the old pair in place. They lie next to their targets because rename() does not work
    // across file systems.
    const std::string laTemp = path_ + ".tmp", syTemp = sy + ".tmp";
    if (!writeFile(laTemp, la)) return 0;
    if (!writeFile(syTemp, symbolText(program))) {
        std::remove(laTemp.c_str());
        return 0;
    }
    if (std::rename(laTemp.c_str(), path_.c_str()) != 0) {
        std::remove(laTemp.c_str());
        std::remove(syTemp.c_str());
        return 0;
    }
    if (std::rename(syTemp.c_str(), sy.c_str()) != 0) {
        std::remove(syTemp.c_str());
        return 0;
    }
    return 1;
}

// Replaces the extension of the file name. The dot is searched for after the last slash only, so a
// dot in a folder name is left alone: /x.d/prog becomes /x.d/prog.#SY, and a bare prog.la becomes
// ./prog.#SY.
std::string LadderProgramFile::symbolPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return folder + "/" + name + ".#SY";
}

// Writes rung comments first and then symbols, one line each with fields parted by commas. The
// rung number counts from 1, and the comment is the third field, where readSymbols() looks for it.
// Entries without any text are left out.
std::string LadderProgramFile::symbolText(const LadderProgram& program) {
    std::string out;
    for (const auto& rung : program.rungs())
        if (!rung->comment.empty())
            out += std::to_string(rung->number + 1) + "\t," + padded("NET", 10) + "," +
                   padded(rung->comment, 30) + "\n";
    for (std::size_t i = 0; i < program.symbols.size(); ++i) {
        const LadderSymbolEnt& e = program.symbols.at(i);
        if (e.symbol.empty() && e.relay.empty() && e.coil.empty()) continue;
        out += e.address.text() + "\t," + padded(e.symbol, 10) + "," + padded(e.relay, 30) + "," +
               padded(e.coil, 30) + "\n";
    }
    return out;
}

// The old symbols are cleared before the file is opened, so without a file the program has none
// and 0 is returned. The rungs must be in place already, as their comments come from here too.
int LadderProgramFile::readSymbols(LadderProgram& program, const std::string& path) {
    program.symbols.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    constexpr std::size_t kLineMax = 1023;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kLineMax) line.resize(kLineMax);
        // The file is read as binary, so a carriage return at the line end stays in the text and
        // has to be taken off.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '\t') continue;
        std::vector<std::string> fields;
        // Splits at each comma and keeps empty fields, so that later ones do not move up: a,,c
        // gives a, an empty field and c.
        for (std::size_t at = 0;;) {
            const auto comma = line.find(',', at);
            fields.push_back(
                dropLeading(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        std::string first = fields[0];
        // symbolText() puts a tab before the first comma, which would otherwise remain part of the
        // address.
        while (!first.empty() && (first.back() == ' ' || first.back() == '\t'))
            first.pop_back();
        // A dot marks a bit address, which is parsed in the basic mode; all others are parsed in
        // the function mode.
        const bool bit = first.find('.') != std::string::npos;
        LadderAddress a;
        if (!LadderParseAddress(first, bit ? kLadderModeBasic : kLadderModeFunc, program.addressDefs, a))
            continue;
        // Short lines are allowed: a field that is not there reads as empty.
        const auto f = [&](std::size_t k) { return k < fields.size() ? fields[k] : std::string(); };
        if (!a.letters.empty()) {
            // An address without letters is a bare number and names a rung. The line for 3 sets
            // the comment of the rung with index 2; numbers beyond the last rung find none and are
            // ignored.
            program.symbols.append(a, f(1), f(2), f(3));
        } else if (Head* rung = program.rungByNumber(static_cast<int>(a.number) - 1);
                   rung != nullptr && a.number > 0) {
            rung->comment = f(2);
        }
    }
    return 1;
}
