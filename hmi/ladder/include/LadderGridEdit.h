// The editing algorithms of the ladder grid over a program's rungs: link bits, erasing, placing contacts,
// coils and boxes, splitting and merging rungs, rows and columns, item insertion, deleting rung ranges,
// laying a program out from its graphs, searching, and the general rung check.
//
// An element in the grid belongs to its rung through its owner (the rung's `Head`); its col/row are the
// grid cell it is drawn in (a box: its top-left cell), kept so by `syncPositions` after rows or columns
// moved.
#pragma once

#include "LadderGrid.h"
#include "LadderProgram.h"

#include <memory>
#include <string>

struct LadderCellRect {
    int left, top, right, bottom;
};

class LadderGridEdit {
public:
    static constexpr int kCellWidth = 70, kCellHeight = 64;

    LadderGridEdit(LadderGrid& grid, LadderProgram& program) : grid_(grid), program_(program) {}
    LadderGrid& grid() { return grid_; }
    const LadderGrid& grid() const { return grid_; }
    LadderProgram& program() { return program_; }
    const LadderProgram& program() const { return program_; }

    LadderCellRect cellRect(int col, int row, int w = 1, int h = 1) const;
    int firstVisibleRow = 0;

    // ---- Links
    // Sets (or, with `clear`, removes) link bits on a cell for a rung; see the rules in the source.
    void setBits(Head* rung, int col, int row, std::uint8_t bits, bool clear = false);
    // 0x10 on columns c1 .. c2 - 1 of a row.
    void horizontalRun(Head* rung, int row, int c1, int c2);
    // The vertical pairs on the right edge of `col` at every row boundary between r1 and r2.
    void verticalRun(Head* rung, int col, int r1, int r2, bool clear = false);
    void verticalLinkLeft(Head* rung, int col, int row) { verticalRun(rung, col - 1, row - 1, row); }
    // Removes the vertical link on the left edge of (col, row); false when a bit was missing.
    bool clearVerticalLeft(int col, int row);
    // Empties a cell; a box goes with all its cells and its output (whose vertical bits stay as a link).
    void erase(int col, int row);

    // ---- Rungs
    Head* split(Head* rung, int row);
    void merge(Head* target, Head* source, int row);
    int rungHeight(const Head& rung) const;
    int elementCount(const Head& rung) const;
    int coilCount(const Head& rung) const;
    LadderFuncEnt* firstBox(int row, int col) const;
    LadderFuncEnt* boxOf(const Head& rung) const;

    // ---- Rows and columns
    // One row inserted (n = 1) before, or deleted (n = -1) above, the rung after the one covering `row`.
    bool rowsAfterRung(int row, int n);
    // Widens by n columns before the output column, joining rows whose line runs into it.
    void widen(int n);
    // Moves the cells of the rung covering `row` from `col` on n columns right (widening when needed).
    bool itemInsert(int col, int row, int n = 1);
    // Deletes rungs first .. last (indexes) with their cells; with `removeRows` their rows go as well.
    void deleteRungs(int first, int last, bool removeRows);
    // Puts every element's col/row (a box's anchor) back on the cell it occupies.
    void syncPositions();

    // ---- Layout
    // The program's rungs stacked and placed into a grid of at least their size (never narrower).
    void layoutProgram();
    void placeEdge(Head* rung, std::shared_ptr<LadderEdgeEnt> e, int col, int row);
    void placeFunc(Head* rung, std::shared_ptr<LadderFuncEnt> box, int col, int row);

    // ---- Search: the next contact, coil or box (tested once, at its anchor) after (col, row) matching
    // the address text (or, by name, a box of that function); with `wrap` again from the top. Null when
    // nothing matches; `col`/`row` become the match's cell, `operand` the matching operand (-1: none).
    DummyObject* findAddress(const std::string& text, int& col, int& row, int& operand, bool wrap) const;
    LadderFuncEnt* findName(const std::string& name, int& col, int& row, bool wrap) const;

    // ---- Checks
    // The general rung check (rungs without a box); a rung whose height comes out 0 is removed (-1).
    int rungCheck(Head& rung);
    // After an element change: the function-area or general check, then the graph check; the complete
    // flag set. -1 when the rung was removed.
    int check(Head& rung);

    // Before saving: every rung's graph built again from its cells (checked and laid out); the index of the
    // first incomplete rung, -1 when all are complete.
    int rebuildGraphs();

private:
    Head* ownerRung(const DummyObject* o) const;
    LadderGrid& grid_;
    LadderProgram& program_;
};

// The row walk of a rung's row: its segments from column 1 must each hold a contact or coil where they
// are a plain line; `coils` the rung's coil count. 1 when the row passes.
int LadderRowWalk(const LadderGrid& grid, const Head& rung, int row, int coils);
