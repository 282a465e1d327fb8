// The rung elements (cells of the grid) and the graph nodes of a rung.
//
// Ownership: a rung's `Head` owns every node of its graph (`Head::make`), an `Edge` owns its contacts or
// coils, a `Func` node its box and output cell; the grid holds its elements by shared pointers, so that a
// box covering several cells is freed once. Predecessor and successor lists are plain pointers into
// the head's nodes.
#pragma once

#include "LadderAddress.h"
#include "LadderDefs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Object family and element class.
enum ELadderFamily : int {
    kLadderFamilyElement = 1,
    kLadderFamilyNode = 2,
    kLadderFamilyPlain = 3,
};
enum ELadderClass : int {
    kLadderClassEdge = 1,    // contact, coil or line element
    kLadderClassPlain = 2,   // plain object or line
    kLadderClassFunc = 3,    // function box
    kLadderClassFuncOut = 5, // output cell of a function box
};
// Link bits of a cell.
enum ELadderLink : std::uint8_t {
    kLadderLinkUp = 0x04,
    kLadderLinkDown = 0x08,
    kLadderLinkLine = 0x10,
};
// Element types of a DummyEdge.
enum ELadderEdgeType : int {
    kLadderContact = 1,
    kLadderCoil = 2,
    kLadderLine = 3,
};

class DummyObject {
public:
    DummyObject() = default;
    virtual ~DummyObject() = default;
    DummyObject(const DummyObject&) = default;
    DummyObject& operator=(const DummyObject&) = default;

    int absCol() const { return col + (owner != nullptr ? owner->absCol() : 0); }
    int absRow() const { return row + (owner != nullptr ? owner->absRow() : 0); }

    DummyObject* owner = nullptr;        // the rung head or function node the position is relative to
    const DummyObject* source = nullptr; // the object this was copied from
    int family = kLadderFamilyPlain;
    int elemClass = kLadderClassPlain;
    std::uint8_t link = 0;
    int col = 0;
    int row = 0;
    int complete = 0;
    std::string name = "DummyObject";
    int lineHeight = 0;
};

class DummyEdge : public DummyObject {
public:
    DummyEdge() {
        family = kLadderFamilyElement;
        elemClass = kLadderClassEdge;
        name = "DummyEdge";
    }
    LadderAddress address;
    std::uint8_t code = 0;
    int notFlag = 0;
    int type = 0;
    int live = 0;
};

// A contact (type 1) or coil (type 2); a horizontal line cell is a LadderEdgeEnt of type 3.
class LadderEdgeEnt : public DummyEdge {
public:
    LadderEdgeEnt() = default;
    LadderEdgeEnt(int edgeType, std::uint8_t instrCode, int negated) {
        type = edgeType;
        code = instrCode;
        notFlag = negated;
    }
    static std::shared_ptr<LadderEdgeEnt> line() {
        auto l = std::make_shared<LadderEdgeEnt>(kLadderLine, 0, 0);
        l->elemClass = kLadderClassPlain;
        l->link = kLadderLinkLine;
        l->complete = 1;
        return l;
    }
    bool isContact() const { return type == kLadderContact; }
    bool isCoil() const { return type == kLadderCoil; }
};

// Codes and not flags the editor gives new contacts and coils.
struct LadderEdgeKind {
    std::uint8_t code;
    int notFlag;
};
inline constexpr LadderEdgeKind kLadderEdgeRead{1, 0}, kLadderEdgeReadNot{2, 1}, kLadderEdgeWrite{30, 0},
    kLadderEdgeWriteNot{31, 1}, kLadderEdgeSet{32, 0}, kLadderEdgeReset{33, 1};

class LadderFuncEnt : public DummyObject {
public:
    LadderFuncEnt() {
        elemClass = kLadderClassFunc;
        name = "";
    }
    // Takes the definition: its operands (word flag 1 for word operands), live slots, name and labels.
    void setDef(const LadderFuncDef& d);
    bool hasDef() const { return hasDef_; }
    const LadderFuncDef& def() const { return def_; }

    int width() const { return operands.empty() ? 2 : 4; }
    int operandRows() const;
    int tableRows() const { return static_cast<int>((table.size() + 3) / 4); }
    int height() const { return operandRows() + tableRows(); }
    // Every operand entered (kind above 128).
    bool isComplete() const;
    // The display text of every operand by its kind letter: "B"/"E" set the data width/address flag and
    // show "%04d"; "C" shows flag x 1000 + width and sets both; "D" an address text (flag 1, cut to 16,
    // "0" when empty) or a value, then width 4 and flag 0; "N" a value; "R" an address text ("0" when
    // empty); "A" a value for constant kinds, an address text for address kinds; anything else "0".
    // Values: width 1 "%05d" of the low byte, width 2 "%05d" of the signed low 16 bits, else "%08ld".
    std::vector<std::string> operandTexts() const;

    struct TableEntry {
        std::int32_t value = 0;
        std::uint8_t type = 0;
    };
    std::vector<LadderOperand> operands;
    std::vector<std::int32_t> liveValue;
    std::vector<int> liveColour; // -1: no live value shown
    std::vector<TableEntry> table;
    std::string inputs;
    int dataWidth = 4;
    int addressFlag = 0;

private:
    LadderFuncDef def_;
    bool hasDef_ = false;
};

// A value in a data width: 1 "%05d" of the low byte, 2 "%05d" of the signed low 16 bits, else "%08ld".
std::string LadderValueText(std::int32_t v, int width);

class LadderFuncOut : public DummyObject {
public:
    explicit LadderFuncOut(LadderFuncEnt* owningBox = nullptr) : box(owningBox) {
        elemClass = kLadderClassFuncOut;
    }
    LadderFuncEnt* box;
};

// What a grid cell holds: a line cell (link bits only); the box of a box cell or of its output cell (null
// for any other cell).
inline bool LadderIsLineCell(const DummyObject* o) {
    const auto* e = dynamic_cast<const LadderEdgeEnt*>(o);
    return e != nullptr && e->type == kLadderLine;
}
inline const LadderFuncEnt* LadderCellBox(const DummyObject* o) {
    if (const auto* f = dynamic_cast<const LadderFuncEnt*>(o)) return f;
    if (const auto* out = dynamic_cast<const LadderFuncOut*>(o)) return out->box;
    return nullptr;
}

// ---- Graph nodes ----------------------------------------------------------------------------------------

enum ELadderNodeKind : int {
    kLadderNodeEdge = 1,
    kLadderNodeHead = 2,
    kLadderNodeTail = 3,
    kLadderNodeFunc = 4,
    kLadderNodeWrite = 5,
    kLadderNodeJunction = 6,
};

class DummyNode : public DummyObject {
public:
    explicit DummyNode(int nodeKind = kLadderNodeJunction, const char* nodeName = "DummyNode")
        : kind(nodeKind) {
        family = kLadderFamilyNode;
        name = nodeName;
    }
    bool isJunction() const { return kind == kLadderNodeJunction || kind == kLadderNodeHead; }
    int kind;
    std::vector<DummyNode*> pred;
    std::vector<DummyNode*> succ;
    int width = 0;
    int height = 0;
};

// A series chain of contacts (kind 1) or the rung's coils (kind 5, "Write").
class Edge : public DummyNode {
public:
    explicit Edge(int nodeKind = kLadderNodeEdge)
        : DummyNode(nodeKind, nodeKind == kLadderNodeWrite ? "Write" : "Edge") {}
    std::vector<std::unique_ptr<LadderEdgeEnt>> elements;
};

class Tail : public DummyNode {
public:
    Tail() : DummyNode(kLadderNodeTail, "Tail") {}
};

class Func : public DummyNode {
public:
    explicit Func(const char* nodeName = "Function") : DummyNode(kLadderNodeFunc, nodeName) {}
    std::unique_ptr<LadderFuncEnt> box;
    std::unique_ptr<LadderFuncOut> out;
    int boxCol = 0, boxRow = 0, boxWidth = 0, boxHeight = 0;
};

// Links a to b; 0 when either is missing or a is a Tail.
int LadderLink(DummyNode* a, DummyNode* b);
void LadderUnlink(DummyNode* a, DummyNode* b);
// Moves every link of `from` onto `into` (merging two junctions); `from` is left unlinked.
void LadderMerge(DummyNode* from, DummyNode* into);

class Head : public DummyNode {
public:
    Head() : DummyNode(kLadderNodeHead, "Head") {}
    template <class T, class... A> T* make(A&&... args) {
        auto p = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = p.get();
        raw->owner = this;
        nodes_.push_back(std::move(p));
        return raw;
    }
    // Deletes every node of the graph with its elements; the head stays, unlinked.
    void clearGraph();
    bool hasGraph() const { return !succ.empty(); }
    const std::vector<std::unique_ptr<DummyNode>>& nodes() const { return nodes_; }

    int number = 0; // from 0
    int editable = 1;
    int steps = 0;
    int firstStep = 0;
    int rows = 0; // height in rows
    int firstRow = 0;
    int printPage = 0;
    int printRow = 0;
    int refRows = 0;
    std::string comment;
    int rungWidth = 0;
    int rungComplete = 0;

private:
    std::vector<std::unique_ptr<DummyNode>> nodes_;
};
