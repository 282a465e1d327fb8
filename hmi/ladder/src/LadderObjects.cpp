#include "LadderObjects.h"

#include <algorithm>
#include <cstdio>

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

namespace {
// An operand's number: a constant's value, else the number of its address (number operands are word
// addresses of the area without letters).
std::int32_t operandValue(const LadderOperand& o) {
    return LadderIsConstantKind(o.kind) ? o.constant() : static_cast<std::int32_t>(o.number);
}
} // namespace

std::string LadderValueText(std::int32_t v, int width) {
    char buf[32];
    if (width == 1)
        std::snprintf(buf, sizeof buf, "%05d", static_cast<int>(static_cast<std::uint8_t>(v)));
    else if (width == 2)
        std::snprintf(buf, sizeof buf, "%05d", static_cast<int>(static_cast<std::int16_t>(v)));
    else
        std::snprintf(buf, sizeof buf, "%08ld", static_cast<long>(v));
    return buf;
}

namespace {
std::string addressText(const LadderOperand& o, std::size_t cut = std::string::npos) {
    std::string t = o.text();
    if (t.empty()) return "0";
    return t.substr(0, cut);
}
constexpr std::size_t kLadderOperandTextMax = 16; // a "D" operand's address text is cut to this
constexpr int kLadderDefaultWidth = 4;
} // namespace

std::vector<std::string> LadderFuncEnt::operandTexts() const {
    std::vector<std::string> out;
    int width = kLadderDefaultWidth, flag = 0;
    char buf[32];
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const LadderOperand& o = operands[i];
        const std::int32_t v = operandValue(o);
        switch (hasDef_ ? def_.kind(i) : '\0') {
        case 'B':
            width = v;
            std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(v));
            out.emplace_back(buf);
            break;
        case 'E':
            flag = v;
            std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(v));
            out.emplace_back(buf);
            break;
        case 'C':
            width = v % 10;
            flag = v / 1000 % 10;
            std::snprintf(buf, sizeof buf, "%04d", flag * 1000 + width);
            out.emplace_back(buf);
            break;
        case 'D':
            out.push_back(flag == 1 ? addressText(o, kLadderOperandTextMax) : LadderValueText(v, width));
            width = kLadderDefaultWidth, flag = 0;
            break;
        case 'N':
            out.push_back(LadderValueText(v, width));
            break;
        case 'R':
            out.push_back(addressText(o));
            break;
        case 'A':
            if (LadderIsConstantKind(o.kind))
                out.push_back(LadderValueText(v, width));
            else if (LadderIsAddressKind(o.kind))
                out.push_back(addressText(o));
            else
                out.emplace_back("0");
            break;
        default:
            out.emplace_back("0");
            break;
        }
    }
    return out;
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
