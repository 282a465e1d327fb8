// A ladder program: its rungs (each a `Head` with its graph), the definitions it was read with, its symbol
// list, and the conversions between the cell grid, the rung graphs and the compiler's tuples.
#pragma once

#include "LadderDefs.h"
#include "LadderGrid.h"
#include "LadderObjects.h"
#include "LadderSymbolList.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One compiled instruction before encoding: a contact, coil or Func node (null for a stack step), the op
// (kLadderOp*) and the stack flag.
struct LadderStepTuple {
    const DummyObject* element = nullptr;
    int op = 0;
    int stack = 0;
};

// A link of a laid-out rung, rows relative to the rung: a horizontal run over columns c1 .. c2 of row r1
// (r1 == r2), or a vertical run on the right edge of column c1 between rows r1 and r2 (c1 == c2).
struct LadderWire {
    int c1, r1, c2, r2;
};

// The column of a function box that feeds the rung's end: the standard width 11 minus 6, whatever the grid.
inline constexpr int kLadderFuncColumn = kLadderColumns - 6;

class LadderProgram {
public:
    LadderProgram();
    virtual ~LadderProgram() = default;
    LadderProgram(const LadderProgram&) = delete;
    LadderProgram& operator=(const LadderProgram&) = delete;

    // Reads the definitions named by the configuration ini: the address definitions, with
    // kLadderDefsCommands also the command codes, with kLadderDefsAll the function definitions too.
    enum EDefs { kLadderDefsAddress, kLadderDefsCommands, kLadderDefsAll };
    void readDefinitions(EDefs which);

    // ---- Rungs
    std::vector<std::unique_ptr<Head>>& rungs() { return rungs_; }
    const std::vector<std::unique_ptr<Head>>& rungs() const { return rungs_; }
    void clear();
    Head* rungOfRow(int row) const;
    Head* rungByNumber(int number) const;
    Head* rungByStep(int step) const;
    // Index of the first rung that is not complete; -1 when all are.
    int firstIncomplete() const;
    // The rung containing `row`, or a new one created there (inserted in row order, the rungs renumbered).
    Head* rungAt(int row);
    void renumber(int from = 0);
    // Moves all rungs from rung `number` on by `rows`; false (nothing moved) when they would overlap.
    bool shiftRows(int number, int rows);
    // number = index, first step = the step counts before it.
    void recompute();
    int totalRows() const;
    int widest() const;

    // ---- Graphs
    // Compiles a rung's graph into tuples (peephole rules applied); false when its shape cannot be compiled.
    bool compile(const Head& rung, std::vector<LadderStepTuple>& out) const;
    // Lays a rung out from its graph: positions of its elements, width, height, steps, complete flag; with
    // `wires`, the links the grid needs between them.
    void layout(Head& rung, std::vector<LadderWire>* wires = nullptr) const;
    // Builds a rung's graph from its cells; 1 when complete. An incomplete rung's graph is deleted and its
    // complete flag cleared; `checkOnly` deletes the graph in any case.
    int buildGraph(Head& rung, const LadderGrid& grid, bool checkOnly = false) const;
    // The check of a rung holding a function box; 1 when it passes.
    int functionAreaCheck(const Head& rung, const LadderGrid& grid) const;
    // Deep copy of a rung's graph into `to` (its old graph deleted): every node once, shared successors
    // shared again, contacts, coils and boxes copied with their source set; the rung's own fields too.
    void copyGraph(const Head& from, Head& to) const;

    std::string iniName = kLadderIniDefault;
    LadderFuncDefList funcDefs;
    LadderSymbolList symbols;
    LadderAddressDefList addressDefs;
    std::vector<std::pair<DummyNode*, DummyNode*>> stack; // open logic lines while a file is replayed
    std::vector<std::unique_ptr<Head>> clipboard;         // copied rungs
    int columns = kLadderColumns;
    int steps = 0;
    int currentRow = 0;

private:
    std::vector<std::unique_ptr<Head>> rungs_;
};

// Per coil address the contacts that read it, and where each coil is printed.
class LadderCoilRefList {
public:
    struct Entry {
        std::string address;
        const LadderEdgeEnt* coil = nullptr;
        int coilRow = 0; // absolute grid row
        std::vector<const LadderEdgeEnt*> contacts;
        // Rows taken by its references under the coil (11 a row).
        int rows() const { return static_cast<int>((contacts.size() + kRefsPerRow - 1) / kRefsPerRow); }
    };
    static constexpr std::size_t kRefsPerRow = 11;

    // Two passes over the grid: the coils, then every contact of an address that has a coil; then the rows
    // of each rung's coils with their reference rows (Head::refRows).
    void build(LadderProgram& program, const LadderGrid& grid);
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(const std::string& address) const;
    // Print page and row on it of the coil of `element`'s address; 0 when the address has no coil.
    int wherePrinted(const DummyEdge& element, const LadderProgram& program, int& page, int& row) const;

private:
    std::vector<Entry> entries_;
};
