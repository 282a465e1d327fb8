/*
 * Keeps the rungs of a ladder program in row order and converts them between two forms: cells
 * drawn on a grid, and a graph of nodes that runs from a rung's head to its tail. Lookups by row,
 * number or step rely on that order and on the numbers that renumber() and recompute() restore
 * after a change. buildGraph() copies the cells into nodes, links them and accepts the rung only
 * if each linked node lies on a way from head to tail. functionAreaCheck() judges the drawing
 * around a function box, copyGraph() duplicates a finished graph, and the coil list at the end
 * ties contacts to the coil with the same address.
 */
#include "LadderProgram.h"

#include "LadderGridEdit.h"
#include "LadderMessage.h"

#include <algorithm>
#include <map>
#include <set>

LadderProgram::LadderProgram() {
    symbols.options = kLadderShowSymbol | kLadderShowAddress;
    readDefinitions(kLadderDefsAddress);
}

// The levels build on each other: address letters are read at every level, the command file at the
// next, and the function definitions only with kLadderDefsAll. The command file has to be read
// before the function file, whose reader also gets its path.
void LadderProgram::readDefinitions(EDefs which) {
    addressDefs.read(LadderAddressFile(iniName));
    if (which == kLadderDefsAddress) return;
    const std::string commands = LadderCommandFile(iniName);
    LadderReadCommandFile(commands);
    if (which == kLadderDefsAll) funcDefs.read(LadderFunctionFile(iniName), commands);
}

// Definitions and symbols stay as they are, so a replay can clear the program and still look up
// address letters and functions.
void LadderProgram::clear() {
    rungs_.clear();
    stack.clear();
    steps = 0;
    currentRow = 0;
}

// A rung with zero rows counts as one row high, so it can still be found. A rung with firstRow 4
// and rows 3 answers for rows 4 to 6; a row in a gap between rungs gives null.
Head* LadderProgram::rungOfRow(int row) const {
    for (const auto& r : rungs_)
        if (row >= r->firstRow && row < r->firstRow + std::max(r->rows, 1)) return r.get();
    return nullptr;
}

Head* LadderProgram::rungByNumber(int number) const {
    return number >= 0 && number < static_cast<int>(rungs_.size())
               ? rungs_[static_cast<std::size_t>(number)].get()
               : nullptr;
}

// Needs the firstStep values that recompute() sets. A rung with firstStep 10 and 4 steps answers
// for steps 10 to 13, and a rung without steps is never returned.
Head* LadderProgram::rungByStep(int step) const {
    for (const auto& r : rungs_)
        if (step >= r->firstStep && step < r->firstStep + r->steps) return r.get();
    return nullptr;
}

// Returns the index of the first rung whose graph was not accepted, or -1 when there is none,
// which includes an empty program.
int LadderProgram::firstIncomplete() const {
    for (std::size_t i = 0; i < rungs_.size(); ++i)
        if (!rungs_[i]->rungComplete) return static_cast<int>(i);
    return -1;
}

// Returns the rung covering the row, or inserts a new one-row rung there. The new rung goes before
// the first rung that starts further down, which keeps rungs_ sorted by firstRow as shiftRows()
// and totalRows() need.
Head* LadderProgram::rungAt(int row) {
    if (Head* h = rungOfRow(row)) return h;
    auto h = std::make_unique<Head>();
    h->firstRow = row;
    h->rows = 1;
    const auto at =
        std::find_if(rungs_.begin(), rungs_.end(), [&](const auto& r) { return r->firstRow > row; });
    // The plain pointer is taken before the move empties h. It stays valid because the vector
    // entry owns the same heap object, even when later inserts move the entries.
    Head* raw = h.get();
    // The index is worked out before the insert, since inserting can invalidate the iterator.
    const auto index = at - rungs_.begin();
    rungs_.insert(at, std::move(h));
    renumber(static_cast<int>(index));
    return raw;
}

void LadderProgram::renumber(int from) {
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < rungs_.size(); ++i)
        rungs_[i]->number = static_cast<int>(i);
}

// Moves the rung and all rungs after it by the same amount, so the gaps between them stay. Nothing
// is changed when the move is refused: with the previous rung on rows 0 to 2 and this one starting
// at 5, a shift of -2 gives 3 and passes, while -3 gives 2 and returns false.
bool LadderProgram::shiftRows(int number, int rows) {
    if (number < 0 || number >= static_cast<int>(rungs_.size())) return false;
    const Head& first = *rungs_[static_cast<std::size_t>(number)];
    if (first.firstRow + rows < 0) return false;
    if (number > 0) {
        const Head& prev = *rungs_[static_cast<std::size_t>(number - 1)];
        if (first.firstRow + rows < prev.firstRow + prev.rows) return false;
    }
    for (std::size_t i = static_cast<std::size_t>(number); i < rungs_.size(); ++i)
        rungs_[i]->firstRow += rows;
    return true;
}

// Numbers the rungs and sets firstStep to the sum of the steps before each one: step counts of 3,
// 5 and 2 give first steps 0, 3 and 8. It has to run again after a rung's step count changes, or
// rungByStep() finds the wrong rung.
void LadderProgram::recompute() {
    int step = 0;
    for (std::size_t i = 0; i < rungs_.size(); ++i) {
        rungs_[i]->number = static_cast<int>(i);
        rungs_[i]->firstStep = step;
        step += rungs_[i]->steps;
    }
}

// Looks at the last rung only, which is enough while the rungs are sorted by row. The result is
// also the first free row below the program.
int LadderProgram::totalRows() const {
    return rungs_.empty() ? 0 : rungs_.back()->firstRow + rungs_.back()->rows;
}

int LadderProgram::widest() const {
    int w = 0;
    for (const auto& r : rungs_)
        w = std::max(w, r->rungWidth);
    return w;
}

// ---- Graph from cells -----------------------------------------------------------------------------------

namespace {

// An empty cell may be passed in: dynamic_cast turns a null pointer into null, so the answer is
// false.
bool isContact(const DummyObject* o) {
    const auto* e = dynamic_cast<const LadderEdgeEnt*>(o);
    return e != nullptr && e->isContact();
}
bool isCoil(const DummyObject* o) {
    const auto* e = dynamic_cast<const LadderEdgeEnt*>(o);
    return e != nullptr && e->isCoil();
}
bool isLine(const DummyObject* o) {
    return LadderIsLineCell(o);
}
const LadderFuncEnt* boxOf(const DummyObject* o) {
    return LadderCellBox(o);
}
// Tested with a bitwise and, so one of the two directions is enough to count as a vertical link.
constexpr std::uint8_t kVertical = kLadderLinkUp | kLadderLinkDown;

// A run of contacts joined by plain lines, which becomes one edge of the graph. The row is the
// grid's row, whereas the edge's own row counts from the top of the rung; first and last are both
// inside the run.
struct Chain {
    Edge* edge;
    int row, first, last; // cells it spans
};

} // namespace

// Works in stages that depend on each other: scan the cells into nodes, link chains to junctions
// and boxes, add coils and tail, then test the result. Returns 1 for a complete rung. With
// checkOnly the graph is thrown away again and just the verdict is kept.
int LadderProgram::buildGraph(Head& rung, const LadderGrid& grid, bool checkOnly) const {
    rung.clearGraph();
    // Elements lie in columns 1 to columns - 2, and the tail gets the column after them. With 12
    // columns the scan covers 1 to 10 and the tail is placed at 11.
    const int r0 = rung.firstRow, h = std::max(rung.rows, 1), last = grid.columns() - 2;
    std::vector<Chain> chains;
    std::map<std::pair<int, int>, DummyNode*> junctions; // (col, row)
    std::map<const LadderFuncEnt*, Func*> funcs;
    Edge* write = nullptr;
    bool ok = true;

    // Scan the rows: chains of contacts, the coils, the boxes, the junctions.
    for (int r = r0; r < r0 + h; ++r) {
        // Points into the chains vector, which may move its contents when it grows. That is
        // harmless here because a chain is added only while open is null, and open is then set to
        // the new last entry.
        Chain* open = nullptr;
        for (int c = 1; c <= last; ++c) {
            const DummyObject* o = grid.get(c, r);
            if (o == nullptr) {
                open = nullptr;
                continue;
            }
            if (const LadderFuncEnt* box = boxOf(o)) {
                // A box covers several cells, so the map makes sure that the first cell met
                // creates the node and the others find it there.
                if (!funcs.count(box)) {
                    Func* f = rung.make<Func>("Func");
                    // The graph owns a copy of the box, and source leads back to the object on the
                    // grid. The output part is built on the copy, so the copy must exist first.
                    f->box = std::make_unique<LadderFuncEnt>(*box);
                    f->box->source = box;
                    f->out = std::make_unique<LadderFuncOut>(f->box.get());
                    f->boxCol = box->col;
                    f->boxRow = box->row;
                    f->boxWidth = box->width();
                    f->boxHeight = box->height();
                    f->col = box->col;
                    f->row = box->row;
                    funcs[box] = f;
                }
                open = nullptr;
                continue;
            }
            if (isContact(o)) {
                if (open == nullptr) {
                    Edge* e = rung.make<Edge>();
                    e->col = c, e->row = r - r0;
                    chains.push_back({e, r, c, c});
                    open = &chains.back();
                }
                auto copy = std::make_unique<LadderEdgeEnt>(*static_cast<const LadderEdgeEnt*>(o));
                copy->source = o;
                open->edge->elements.push_back(std::move(copy));
            } else if (isCoil(o)) {
                // One write edge collects the coils of all rows in scan order, top to bottom and
                // left to right within a row.
                if (write == nullptr) {
                    write = rung.make<Edge>(kLadderNodeWrite);
                    write->col = c, write->row = r - r0;
                }
                auto copy = std::make_unique<LadderEdgeEnt>(*static_cast<const LadderEdgeEnt*>(o));
                copy->source = o;
                write->elements.push_back(std::move(copy));
            }
            // Plain line cells stretch the chain as well. A contact in column 1, a line in 2 and a
            // contact in 3 give one edge with two elements that spans 1 to 3.
            if (open != nullptr) open->last = c;
            // A vertical link ends the chain at this cell, because a branch may join or leave
            // there. The next contact in the row starts a new edge.
            if (o->link != kLadderLinkLine) open = nullptr;
            const DummyObject* right = grid.get(c + 1, r);
            // A junction is created only at the top of a vertical link, in the column to the right
            // of it. Cells further down the link find it by climbing in atLink. The map key uses
            // the grid row, the node the row within the rung.
            if (o->link == (kLadderLinkLine | kLadderLinkDown) && right != nullptr &&
                ((right->link & kLadderLinkLine) || right->link == 0)) {
                DummyNode* j = rung.make<DummyNode>();
                j->col = c + 1, j->row = r - r0;
                junctions[{c + 1, r}] = j;
            }
            if (isCoil(o) || isLine(o)) continue;
        }
    }
    // The node at the top of a vertical link in column c: the junction right of it, or a box there.
    const auto atLink = [&](int c, int r) -> DummyNode* {
        // The climb follows the up bits and stops at the rung's first row at the latest. If the
        // cell at column 2 links rows 0 and 1, a contact at column 3 of row 1 climbs from (2, 1)
        // to (2, 0) and gets the junction stored at (3, 0).
        while (r > r0 && (grid.get(c, r) != nullptr) && (grid.get(c, r)->link & kLadderLinkUp))
            --r;
        if (auto it = junctions.find({c + 1, r}); it != junctions.end()) return it->second;
        if (const LadderFuncEnt* box = boxOf(grid.get(c + 1, r)))
            if (funcs.count(box)) return funcs[box];
        return nullptr;
    };
    for (const Chain& ch : chains) {
        // Left: over plain lines to a vertical link or a box; nothing found: the head.
        DummyNode* left = &rung;
        // Starts one column before the chain, while the walk to the right starts on the chain's
        // last cell, because a cell's vertical link sits on its right side. Meeting an empty cell
        // or column 0 leaves the head as the start.
        for (int c = ch.first - 1; c >= 1; --c) {
            const DummyObject* o = grid.get(c, ch.row);
            if (o == nullptr) break;
            if (const LadderFuncEnt* box = boxOf(o)) {
                left = funcs.count(box) ? funcs[box] : nullptr;
                break;
            }
            if (o->link & kVertical) {
                left = atLink(c, ch.row);
                break;
            }
            // Another element without a vertical link also stops the walk, and the chain then
            // hangs on the head.
            if (!(isLine(o) && o->link == kLadderLinkLine)) break;
        }
        // A vertical link that leads to neither a junction nor a box makes the rung incomplete;
        // the scan still goes on.
        if (left == nullptr) ok = false;
        LadderLink(left, ch.edge);
        // Right: from the chain's last cell over plain lines to a vertical link or a box.
        for (int c = ch.last; c <= last; ++c) {
            const DummyObject* o = grid.get(c, ch.row);
            if (o == nullptr) break;
            if (const LadderFuncEnt* box = boxOf(o)) {
                if (funcs.count(box)) LadderLink(ch.edge, funcs[box]);
                break;
            }
            if (o->link & kVertical) {
                if (DummyNode* n = atLink(c, ch.row)) LadderLink(ch.edge, n);
                break;
            }
            if (c > ch.last && !(isLine(o) && o->link == kLadderLinkLine)) break;
        }
    }
    // A junction without successors in a box's last input row feeds the box.
    for (auto& [pos, j] : junctions)
        for (auto& [box, f] : funcs)
            if (j->succ.empty() && pos.second == box->absRow() + std::max<int>(box->def().inputs, 1) - 1)
                LadderLink(j, f);
    // Junctions that hang on nothing are dropped; a box without inputs and outputs hangs on the head.
    for (auto& [box, f] : funcs) {
        if (f->pred.empty() && f->succ.empty() && box->def().inputs == 0 && box->def().outputs == 0)
            LadderLink(&rung, f);
        if (f->pred.empty() && f->succ.empty()) ok = false;
    }
    for (const Chain& ch : chains)
        if (ch.edge->pred.empty() && ch.edge->succ.empty()) ok = false;
    // Close: the coils after the last node reached by first successors, then the tail.
    DummyNode* end = &rung;
    // The guard limits the walk to one step more than there are nodes, so a loop in the links
    // cannot hang it. Staying on the head means nothing was linked to it and the rung is
    // incomplete.
    for (int guard = static_cast<int>(rung.nodes().size()) + 1; !end->succ.empty() && guard > 0; --guard)
        end = end->succ.front();
    if (end == &rung) ok = false;
    // The coils are set on the rung's first row whatever row they were drawn on. Without coils the
    // tail follows the last node directly.
    if (write != nullptr) {
        write->row = 0;
        LadderLink(end, write);
        end = write;
    }
    Tail* tail = rung.make<Tail>();
    tail->col = grid.columns() - 1;
    LadderLink(end, tail);
    // Every linked node must lie between the head and the tail: a branch that starts or ends nowhere would
    // be left out of the program.
    {
        // Collects all nodes that can be reached from one node, along successors or predecessors.
        // The set also keeps a node from being visited twice, so the search ends even on a loop.
        const auto reached = [](const DummyNode* from, bool forward) {
            std::set<const DummyNode*> seen{from};
            std::vector<const DummyNode*> todo{from};
            while (!todo.empty()) {
                const DummyNode* n = todo.back();
                todo.pop_back();
                for (const DummyNode* q : forward ? n->succ : n->pred)
                    if (seen.insert(q).second) todo.push_back(q);
            }
            return seen;
        };
        const std::set<const DummyNode*> fromHead = reached(&rung, true), toTail = reached(tail, false);
        // Nodes without a link on either side are passed over here, which is how a leftover
        // junction does no harm. A linked node has to be in both sets.
        for (const auto& n : rung.nodes())
            if ((!n->pred.empty() || !n->succ.empty()) &&
                (!toTail.count(n.get()) || !fromHead.count(n.get())))
                ok = false;
    }
    for (auto& [box, f] : funcs) {
        const LadderFuncDef& d = box->def();
        // A box needs exactly one predecessor for each input and one successor for each output. A
        // count of zero means a single link straight to the head or to the tail.
        const bool inputsOk =
            d.inputs == 0 ? f->pred.size() == 1 && f->pred[0] == &rung : f->pred.size() == d.inputs;
        const bool outputsOk =
            d.outputs == 0 ? f->succ.size() == 1 && f->succ[0] == tail : f->succ.size() == d.outputs;
        if (!inputsOk || !outputsOk) ok = false;
    }
    // layout() has the last word: it runs only on a graph that passed the tests above, and its own
    // result in rungComplete is taken over.
    if (ok) {
        layout(rung);
        ok = rung.rungComplete != 0;
    }
    rung.rungComplete = ok ? 1 : 0;
    rung.complete = rung.rungComplete;
    if (!ok || checkOnly) rung.clearGraph();
    return ok ? 1 : 0;
}

// Returns 1 when the drawing around the first box on the rung's top row keeps the rules for
// function rungs, and 0 when one is broken or there is no box. It reads the grid only and builds
// no graph.
int LadderProgram::functionAreaCheck(const Head& rung, const LadderGrid& grid) const {
    const int C = grid.columns(), r0 = rung.firstRow, h = std::max(rung.rows, 1), coilCol = C - 2;
    const LadderFuncEnt* box = nullptr;
    for (int c = 2; c <= C - 2 && box == nullptr; ++c)
        box = boxOf(grid.get(c, r0));
    if (box == nullptr) return 0;
    const int c0 = box->absCol(), w = box->width(), bh = box->height();
    const int in = box->def().inputs, out = box->def().outputs;
    // Plain means exactly the horizontal link and no vertical one, so a contact passes as well as
    // a line.
    const auto plain = [&](int c, int r) {
        const DummyObject* o = grid.get(c, r);
        return o != nullptr && o->link == kLadderLinkLine;
    };
    // The neighbour test: a vertical bit needs its partner on the neighbouring row.
    const auto connected = [&](int c, int r) {
        const DummyObject* o = grid.get(c, r);
        if (o == nullptr) return true;
        if (o->link & kLadderLinkUp) {
            const DummyObject* up = grid.get(c, r - 1);
            if (up == nullptr || !(up->link & kLadderLinkDown)) return false;
        }
        if (o->link & kLadderLinkDown) {
            const DummyObject* down = grid.get(c, r + 1);
            if (down == nullptr || !(down->link & kLadderLinkUp)) return false;
        }
        return true;
    };
    if (out > 0 && !(isContact(grid.get(coilCol, r0)) || isCoil(grid.get(coilCol, r0)))) return 0;
    // With inputs but no outputs, nothing but plain cells may follow between the box and the right
    // end.
    if (in > 0 && out == 0)
        for (int c = c0 + w; c <= coilCol; ++c)
            if (!plain(c, r0)) return 0;
    // The input rows above the last one must be plain and hold at least one contact each. With 3
    // inputs and r0 = 5 these are rows 5 and 6; branches are possible only from row 7, the last
    // input row, downwards.
    for (int r = r0; in > 1 && r <= r0 + in - 2; ++r) {
        bool contact = false;
        for (int c = 1; c < c0; ++c) {
            if (!plain(c, r)) return 0;
            contact = contact || isContact(grid.get(c, r));
        }
        if (!contact) return 0;
    }
    if (in == 0 && out == 0) {
        int lines = 0;
        for (int c = 1; c <= coilCol; ++c)
            lines += plain(c, r0) ? 1 : 0;
        // All cells outside the box must be plain. With 12 columns and a box 3 wide, 10 cells are
        // counted over and 12 - 3 - 2 = 7 plain ones are needed.
        return lines >= C - w - 2 ? 1 : 0;
    }
    const int lastIn = r0 + std::max(in, 1) - 1;
    bool contact = false;
    for (int c = 1; c < c0; ++c) {
        const DummyObject* o = grid.get(c, lastIn);
        if (o == nullptr || !(o->link & kLadderLinkLine)) return 0;
        contact = contact || isContact(o);
    }
    if (!contact) return 0;
    for (int r = lastIn; r < r0 + h; ++r)
        for (int c = 1; c < c0; ++c) {
            const DummyObject* o = grid.get(c, r);
            if (o == nullptr && r == lastIn) return 0;
            if (const LadderFuncEnt* other = boxOf(o); other != nullptr && other != box) {
                lvxMessage("함수 영역 Check 중에 에러가 발생했습니다.");
                continue;
            }
            if (!connected(c, r)) return 0;
        }
    // Begins at the last column of the box, because below the box a vertical link from its outputs
    // can run there.
    for (int r = r0; r < r0 + h; ++r)
        for (int c = c0 + w - 1; c <= coilCol; ++c) {
            const DummyObject* o = grid.get(c, r);
            if (const LadderFuncEnt* other = boxOf(o)) {
                if (other != box) lvxMessage(" 함수 영역 Check 중에 에러가 발생했습니다. ");
                continue;
            }
            if (!connected(c, r)) return 0;
        }
    if (bh < h)
        for (int r = box->absRow() + bh; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c) {
                const DummyObject* o = grid.get(c, r);
                // In the last column of the box a cell without a horizontal link is let through.
                // Anything else drawn under the box fails the check.
                if (o == nullptr || (c == c0 + w - 1 && !(o->link & kLadderLinkLine))) continue;
                lvxMessage(" 함수 영역 아래는 아무 것도 그릴 수 없습니다.");
                return 0;
            }
    // Finally every row of the rung passes the row walk.
    int coils = 0;
    for (int r = r0; r < r0 + h; ++r)
        coils += isCoil(grid.get(coilCol, r)) ? 1 : 0;
    for (int r = r0; r < r0 + h; ++r)
        if (!LadderRowWalk(grid, rung, r, coils)) return 0;
    return 1;
}

// The two heads must be different objects, since the target is cleared before the source is read.
// Only nodes that can be reached from the head along successors are copied, so loose ones are left
// behind.
void LadderProgram::copyGraph(const Head& from, Head& to) const {
    to.clearGraph();
    to.number = from.number, to.editable = from.editable, to.steps = from.steps,
    to.firstStep = from.firstStep;
    to.rows = from.rows, to.firstRow = from.firstRow, to.comment = from.comment,
    to.rungWidth = from.rungWidth;
    to.rungComplete = from.rungComplete, to.complete = from.complete;
    // Each node is paired with its copy, so that a node reached twice is copied once.
    std::map<const DummyNode*, DummyNode*> pairs{{&from, &to}};
    const auto copyOf = [&](const DummyNode* n) -> DummyNode* {
        DummyNode* c = nullptr;
        if (n->kind == kLadderNodeEdge || n->kind == kLadderNodeWrite) {
            const auto* e = static_cast<const Edge*>(n);
            Edge* x = to.make<Edge>(n->kind);
            for (const auto& el : e->elements) {
                auto copy = std::make_unique<LadderEdgeEnt>(*el);
                // The source of a copy is the element in the graph it was copied from, not the
                // grid's object, so that graph has to outlive any use of source.
                copy->source = el.get();
                // The owner is redirected only if it was the old head; another owner is kept.
                if (copy->owner == &from) copy->owner = &to;
                x->elements.push_back(std::move(copy));
            }
            c = x;
        } else if (n->kind == kLadderNodeFunc) {
            const auto* f = static_cast<const Func*>(n);
            Func* x = to.make<Func>(f->name.c_str());
            if (f->box) {
                x->box = std::make_unique<LadderFuncEnt>(*f->box);
                x->box->source = f->box.get();
                if (x->box->owner == &from) x->box->owner = &to;
                x->out = std::make_unique<LadderFuncOut>(x->box.get());
            }
            x->boxCol = f->boxCol, x->boxRow = f->boxRow, x->boxWidth = f->boxWidth,
            x->boxHeight = f->boxHeight;
            c = x;
        } else if (n->kind == kLadderNodeTail) {
            c = to.make<Tail>();
        } else {
            c = to.make<DummyNode>(n->kind, "");
            c->name = n->name;
        }
        c->col = n->col, c->row = n->row, c->width = n->width, c->height = n->height, c->source = n;
        return c;
    };
    std::vector<const DummyNode*> todo{&from};
    while (!todo.empty()) {
        const DummyNode* n = todo.back();
        todo.pop_back();
        for (const DummyNode* s : n->succ) {
            auto it = pairs.find(s);
            if (it == pairs.end()) {
                it = pairs.emplace(s, copyOf(s)).first;
                todo.push_back(s);
            }
            // The pair for n is present by now: a node is put on the list only after its copy has
            // been entered, and the head was entered at the start.
            LadderLink(pairs[n], it->second);
        }
    }
}

// ---- Coil references ------------------------------------------------------------------------------------

void LadderCoilRefList::build(LadderProgram& program, const LadderGrid& grid) {
    entries_.clear();
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 1; c < grid.columns() - 1; ++c)
            if (isCoil(grid.get(c, r))) {
                const auto* coil = static_cast<const LadderEdgeEnt*>(grid.get(c, r));
                const std::string text = coil->address.text();
                if (text.empty() || find(text) != nullptr) continue;
                entries_.push_back({text, coil, r, {}});
            }
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 1; c < grid.columns() - 1; ++c)
            if (isContact(grid.get(c, r))) {
                const auto* contact = static_cast<const LadderEdgeEnt*>(grid.get(c, r));
                auto it = std::find_if(entries_.begin(), entries_.end(),
                                       [&](const Entry& e) { return e.address == contact->address.text(); });
                if (it == entries_.end()) continue;
                if (std::find(it->contacts.begin(), it->contacts.end(), contact) == it->contacts.end())
                    it->contacts.push_back(contact);
            }
    for (auto& rung : program.rungs()) {
        // Adds up the reference rows of the coils lying in this rung; a rung without listed coils
        // gets 0, which also wipes an earlier count.
        int refs = 0;
        for (const Entry& e : entries_)
            if (e.coilRow >= rung->firstRow && e.coilRow < rung->firstRow + std::max(rung->rows, 1))
                refs += e.rows();
        rung->refRows = refs;
    }
}

// The pointer leads into entries_ and is no longer valid after the next build().
const LadderCoilRefList::Entry* LadderCoilRefList::find(const std::string& address) const {
    for (const Entry& e : entries_)
        if (e.address == address) return &e;
    return nullptr;
}

// Gives the printed place of the coil with the element's address. For a coil on row 12 of a rung
// that starts at row 10 and prints from row 3, the result is 3 + (12 - 10) = 5. Page and row are 0
// when the function returns 0. The print positions of the rungs must have been set before.
int LadderCoilRefList::wherePrinted(const DummyEdge& element, const LadderProgram& program, int& page,
                                    int& row) const {
    page = row = 0;
    const Entry* e = find(element.address.text());
    if (e == nullptr) return 0;
    const Head* rung = program.rungOfRow(e->coilRow);
    if (rung == nullptr) return 0;
    page = rung->printPage;
    row = rung->printRow + (e->coilRow - rung->firstRow);
    return 1;
}
