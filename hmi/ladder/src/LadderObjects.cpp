#include "LadderObjects.h"

#include <algorithm>

void LadderFuncEnt::setDef(const LadderFuncDef& d) {
    def_ = d;
    hasDef_ = true;
    name = d.name;
    inputs = d.inputLabels;
    operands.assign(d.operands, LadderOperand{});
    for (LadderOperand& o : operands)
        o.word = d.bitOperands == 0 ? 1 : 0;
    liveValue.assign(d.operands, 0);
    liveColour.assign(d.operands, -1);
}

int LadderFuncEnt::operandRows() const {
    const int n = hasDef_ ? std::max({static_cast<int>(operands.size()), static_cast<int>(def_.inputs),
                                      static_cast<int>(def_.outputs)})
                          : static_cast<int>(operands.size());
    return std::max(n, 1);
}

bool LadderFuncEnt::isComplete() const {
    return std::all_of(operands.begin(), operands.end(), [](const LadderOperand& o) { return o.kind > 128; });
}

int LadderLink(DummyNode* a, DummyNode* b) {
    if (a == nullptr || b == nullptr || a->kind == kLadderNodeTail) return 0;
    a->succ.push_back(b);
    b->pred.push_back(a);
    return 1;
}

void LadderUnlink(DummyNode* a, DummyNode* b) {
    if (a == nullptr || b == nullptr) return;
    a->succ.erase(std::remove(a->succ.begin(), a->succ.end(), b), a->succ.end());
    b->pred.erase(std::remove(b->pred.begin(), b->pred.end(), a), b->pred.end());
}

void LadderMerge(DummyNode* from, DummyNode* into) {
    if (from == nullptr || into == nullptr || from == into) return;
    const std::vector<DummyNode*> succs = from->succ, preds = from->pred;
    for (DummyNode* s : succs) {
        LadderUnlink(from, s);
        if (s != into) LadderLink(into, s);
    }
    for (DummyNode* p : preds) {
        LadderUnlink(p, from);
        if (p != into) LadderLink(p, into);
    }
}

void Head::clearGraph() {
    for (auto& n : nodes_) {
        n->pred.clear();
        n->succ.clear();
    }
    nodes_.clear();
    succ.clear();
    pred.clear();
}
