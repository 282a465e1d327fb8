// Compiling a rung's graph into tuples, and laying the rung out from it.
//
// The graph between the head and the rung's logic end (its function node, else its coil chain) is taken
// apart as series and parallel blocks without changing it. Where a node's branches part, they meet again at
// the node's nearest post-dominator (the first node every path from it passes); branches that meet each
// other before that point form a block of their own first (a "Dummy" junction, in the editor's terms), so
// that every parallel block nests. Each item of a series and each branch of a block starts a logic line of
// its own (ReadStack), except a series chain of contacts after the first item, whose contacts are And
// steps on the line; a block after the first item adds AndStack, a branch after the first OrStack; the
// peephole rules then fold a line of one contact into an And or Or.
#include "LadderProgram.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

struct Box {
    int w = 0;
    int h = 0;
};

class RungCompiler {
public:
    RungCompiler(const Head& head, int columns, bool place, std::vector<LadderWire>* wires = nullptr)
        : head_(head), columns_(columns), place_(place), wires_(wires) {}

    bool run(std::vector<LadderStepTuple>& out, Box& size, int& coils);

private:
    using Nodes = std::set<const DummyNode*>;
    // The nodes from which `t` is reached through nodes of `within` (all nodes when empty).
    Nodes reaching(const DummyNode* t) const {
        Nodes r{t};
        std::vector<const DummyNode*> todo{t};
        while (!todo.empty()) {
            const DummyNode* n = todo.back();
            todo.pop_back();
            for (const DummyNode* p : n->pred)
                if (r.insert(p).second) todo.push_back(p);
        }
        return r;
    }
    std::vector<const DummyNode*> next(const DummyNode* n) const {
        std::vector<const DummyNode*> out;
        for (const DummyNode* s : n->succ)
            if (allowed_.count(s) && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
        return out;
    }
    // Post-dominators of n toward the sink, nearest first (n itself first, the sink last).
    const std::vector<const DummyNode*>& pd(const DummyNode* n) {
        auto it = pd_.find(n);
        if (it != pd_.end()) return it->second;
        std::vector<const DummyNode*> chain;
        if (n != sink_) {
            bool first = true;
            for (const DummyNode* s : next(n)) {
                const std::vector<const DummyNode*>& c = pd(s);
                if (first) {
                    chain = c;
                    first = false;
                    continue;
                }
                // Common suffix: every chain ends at the sink.
                std::size_t k = 0;
                while (k < chain.size() && k < c.size() && chain[chain.size() - 1 - k] == c[c.size() - 1 - k])
                    ++k;
                chain.erase(chain.begin(), chain.end() - static_cast<std::ptrdiff_t>(k));
            }
        }
        chain.insert(chain.begin(), n);
        return pd_[n] = chain;
    }
    // A link of the laid-out rung: a horizontal run (c1 .. c2 on a row) or a vertical run on a column.
    void wire(int c1, int r1, int c2, int r2) {
        const bool across = r1 == r2 && c1 <= c2, down = c1 == c2 && r1 < r2;
        if (wires_ != nullptr && (across || down)) wires_->push_back({c1, r1, c2, r2});
    }
    void emit(const DummyObject* e, int op, int stack) { out_->push_back({e, op, stack}); }
    void andStack() { emit(nullptr, kLadderOpSeries, 1); }
    void orStack() { emit(nullptr, kLadderOpParallel, 1); }

    // A series chain; `inSeries`: it follows an item of its series, so its contacts go straight onto the
    // line (And) instead of starting one of their own.
    Box edge(const DummyNode* n, int col, int row, bool inSeries) {
        const auto* e = static_cast<const Edge*>(n);
        for (std::size_t i = 0; i < e->elements.size(); ++i) {
            LadderEdgeEnt* c = e->elements[i].get();
            const bool starts = i == 0 && !inSeries;
            emit(c, starts ? kLadderOpLoad : kLadderOpSeries, starts ? 1 : 0);
            if (place_) {
                c->owner = const_cast<Head*>(&head_);
                c->col = col + static_cast<int>(i);
                c->row = row;
            }
        }
        if (e->elements.empty()) ok_ = false;
        return {static_cast<int>(e->elements.size()), 1};
    }

    // The series from n up to t (t not included); items emitted counted in `items`.
    Box seq(const DummyNode* n, const DummyNode* t, int col, int row, int& items) {
        Box b;
        items = 0;
        int guard = static_cast<int>(head_.nodes().size()) + 2;
        while (n != t) {
            if (--guard < 0) {
                ok_ = false;
                break;
            }
            if (n->kind == kLadderNodeEdge) {
                const Box e = edge(n, col + b.w, row, items++ > 0);
                b.w += e.w;
                b.h = std::max(b.h, e.h);
            } else if (!n->isJunction()) {
                ok_ = false; // a function, coil chain or tail inside the logic
                break;
            }
            const std::vector<const DummyNode*> s = next(n);
            if (s.empty()) {
                ok_ = false;
                break;
            }
            if (s.size() == 1) {
                n = s[0];
                continue;
            }
            const std::vector<const DummyNode*>& chain = pd(n);
            const DummyNode* m = chain.size() > 1 ? chain[1] : t;
            const Box p = par(s, m, col + b.w, row);
            if (items++ > 0) andStack();
            b.w += p.w;
            b.h = std::max(b.h, p.h);
            n = m;
        }
        return b;
    }

    // The parallel block of the branches from `starts` to their merge point m.
    Box par(const std::vector<const DummyNode*>& starts, const DummyNode* m, int col, int row) {
        // Branches that meet before m are one group.
        const std::size_t n = starts.size();
        std::vector<std::size_t> group(n);
        for (std::size_t i = 0; i < n; ++i)
            group[i] = i;
        const auto root = [&](std::size_t i) {
            while (group[i] != i)
                i = group[i];
            return i;
        };
        const auto before = [&](const DummyNode* s) {
            std::set<const DummyNode*> nodes;
            for (const DummyNode* x : pd(s)) {
                if (x == m) break;
                nodes.insert(x);
            }
            return nodes;
        };
        std::vector<std::set<const DummyNode*>> sets;
        for (const DummyNode* s : starts)
            sets.push_back(before(s));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                for (const DummyNode* x : sets[i])
                    if (sets[j].count(x)) {
                        group[root(j)] = root(i);
                        break;
                    }
        Box b;
        int branches = 0;
        std::vector<std::pair<int, int>> tops; // each branch's top row and width
        for (std::size_t i = 0; i < n; ++i) {
            if (root(i) != i) continue;
            std::vector<const DummyNode*> members;
            for (std::size_t j = i; j < n; ++j)
                if (root(j) == i) members.push_back(starts[j]);
            Box br;
            if (members.size() == 1) {
                int items = 0;
                br = seq(members[0], m, col, row + b.h, items);
                if (items == 0) ok_ = false; // a wire across the block
            } else {
                // Their nearest common post-dominator before m.
                const DummyNode* j = m;
                for (const DummyNode* x : pd(members[0])) {
                    if (x == m) break;
                    if (std::all_of(members.begin() + 1, members.end(),
                                    [&](const DummyNode* o) { return before(o).count(x) != 0; })) {
                        j = x;
                        break;
                    }
                }
                const Box inner = par(members, j, col, row + b.h);
                int items = 0;
                const Box rest = seq(j, m, col + inner.w, row + b.h, items);
                if (items > 0) andStack();
                br = {inner.w + rest.w, std::max(inner.h, rest.h)};
            }
            if (branches++ > 0) orStack();
            tops.emplace_back(row + b.h, br.w);
            b.w = std::max(b.w, br.w);
            b.h += std::max(br.h, 1);
        }
        // A shorter branch is lined out to the block's right edge; every branch after the first hangs on
        // vertical links at the block's left (unless on the rail) and right edges.
        for (std::size_t k = 0; k < tops.size(); ++k) {
            const auto [top, w] = tops[k];
            if (w < b.w) wire(col + w, top, col + b.w - 1, top);
            if (k == 0) continue;
            if (col > 1) wire(col - 1, row, col - 1, top);
            wire(col + b.w - 1, row, col + b.w - 1, top);
        }
        return b;
    }

    const Head& head_;
    int columns_;
    bool place_;
    std::vector<LadderWire>* wires_;
    bool ok_ = true;
    const DummyNode* sink_ = nullptr;
    Nodes allowed_;
    std::map<const DummyNode*, std::vector<const DummyNode*>> pd_;
    std::vector<LadderStepTuple>* out_ = nullptr;
};

bool RungCompiler::run(std::vector<LadderStepTuple>& out, Box& size, int& coils) {
    out_ = &out;
    coils = 0;
    const Func* func = nullptr;
    const Edge* write = nullptr;
    const DummyNode* tail = nullptr;
    for (const auto& n : head_.nodes()) {
        if (n->kind == kLadderNodeFunc && func == nullptr) func = static_cast<const Func*>(n.get());
        if (n->kind == kLadderNodeWrite && write == nullptr) write = static_cast<const Edge*>(n.get());
        if (n->kind == kLadderNodeTail && tail == nullptr) tail = n.get();
    }
    const DummyNode* end = func != nullptr ? static_cast<const DummyNode*>(func) : write;
    if (end == nullptr || tail == nullptr) return false;
    if (func != nullptr) {
        // One logic line per input, in the order of the box's inputs; no OrStack between them.
        int row = 0;
        for (const DummyNode* p : func->pred) {
            if (p == &head_) continue;
            pd_.clear();
            allowed_ = reaching(p);
            allowed_.insert(func);
            sink_ = func;
            int items = 0;
            const Box line = seq(&head_, func, 1, row, items);
            if (items == 0) ok_ = false;
            if (line.w + 1 < kLadderFuncColumn) wire(line.w + 1, row, kLadderFuncColumn - 1, row);
            size.w = std::max(size.w, line.w);
            row += std::max(line.h, 1);
        }
        const LadderFuncEnt* box = func->box.get();
        emit(func, kLadderOpFunc, 0);
        const int bh = box != nullptr ? box->height() : 1;
        const int bw = box != nullptr ? box->width() : 2;
        if (place_ && box != nullptr) {
            const_cast<LadderFuncEnt*>(box)->owner = const_cast<Head*>(&head_);
            const_cast<LadderFuncEnt*>(box)->col = kLadderFuncColumn;
            const_cast<LadderFuncEnt*>(box)->row = 0;
        }
        size.w = std::max(size.w, kLadderFuncColumn - 1) + bw;
        size.h = std::max(row, bh);
        // Past the box's output cell to the coils (or to the rail for a box without outputs).
        if (write != nullptr || (box != nullptr && box->def().outputs == 0))
            wire(kLadderFuncColumn + bw, 0, columns_ - (write != nullptr ? 3 : 2), 0);
    } else {
        pd_.clear();
        allowed_ = reaching(write);
        sink_ = write;
        int items = 0;
        size = seq(&head_, write, 1, 0, items);
        if (items == 0) ok_ = false; // the coils straight on the rail
        wire(size.w + 1, 0, columns_ - 3, 0);
    }
    if (write != nullptr) {
        int row = 0;
        for (const auto& c : write->elements) {
            emit(c.get(), kLadderOpOut, 0);
            if (place_) {
                c->owner = const_cast<Head*>(&head_);
                c->col = columns_ - 2;
                c->row = row;
            }
            ++row;
        }
        coils = row;
        size.h = std::max(size.h, row);
        if (row > 1) wire(columns_ - 3, 0, columns_ - 3, row - 1); // parallel coils hang on the first
        if (write->elements.empty()) ok_ = false;
    }
    return ok_;
}

// The peephole rules over one rung's tuples.
void peephole(std::vector<LadderStepTuple>& t) {
    if (!t.empty() && t[0].op == kLadderOpLoad) t[0].stack = 0;
    std::vector<LadderStepTuple> out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool readStack = t[i].op == kLadderOpLoad && t[i].stack == 1 && t[i].element != nullptr;
        if (readStack && i + 1 < t.size() && t[i + 1].element == nullptr && t[i + 1].stack == 1 &&
            (t[i + 1].op == kLadderOpSeries || t[i + 1].op == kLadderOpParallel)) {
            out.push_back({t[i].element, t[i + 1].op, 0});
            ++i;
            continue;
        }
        out.push_back(t[i]);
    }
    t.swap(out);
}

} // namespace

bool LadderProgram::compile(const Head& rung, std::vector<LadderStepTuple>& out) const {
    out.clear();
    RungCompiler c(rung, columns, false);
    Box size;
    int coils = 0;
    const bool ok = c.run(out, size, coils);
    peephole(out);
    return ok;
}

void LadderProgram::layout(Head& rung, std::vector<LadderWire>* wires) const {
    std::vector<LadderStepTuple> tuples;
    RungCompiler c(rung, columns, true, wires);
    Box size;
    int coils = 0;
    const bool ok = c.run(tuples, size, coils);
    peephole(tuples);
    int steps = 0;
    for (const LadderStepTuple& t : tuples) {
        ++steps;
        if (t.op == kLadderOpFunc)
            if (const auto* box = static_cast<const Func*>(t.element)->box.get())
                steps += static_cast<int>(box->operands.size() + box->table.size());
    }
    rung.steps = steps;
    rung.rungWidth = size.w;
    rung.rows = std::max(size.h, 1);
    rung.rungComplete = ok ? 1 : 0;
    rung.complete = rung.rungComplete;
}
