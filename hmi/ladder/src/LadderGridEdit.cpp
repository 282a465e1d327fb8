/*
 * Edits a ladder program that lives in two places: a grid of cells carrying link bits, and a list
 * of rungs that own ranges of rows. Edits to lines go through setBits, which creates, converts or
 * removes link cells as bits come and go. Operations that move rows or columns change the grid
 * first, then the rungs, and end with syncPositions, because searches and splits trust the
 * position stored in each box. layoutProgram draws the grid from the rung graphs, while check and
 * rebuildGraphs go the other way and turn valid cells back into graphs.
 */
#include "LadderGridEdit.h"

#include "LadderMessage.h"

#include <algorithm>
#include <set>

namespace {

constexpr std::uint8_t kVertical = kLadderLinkUp | kLadderLinkDown;
constexpr std::uint8_t kAllLinks = kVertical | kLadderLinkLine;

// A plain link cell is a LadderEdgeEnt too, so the cast alone is not enough; only contacts and
// coils are let through.
const LadderEdgeEnt* edgeOf(const DummyObject* o) {
    const auto* e = dynamic_cast<const LadderEdgeEnt*>(o);
    return e != nullptr && (e->isContact() || e->isCoil()) ? e : nullptr;
}
bool isLinkCell(const DummyObject* o) {
    return LadderIsLineCell(o);
}
const LadderFuncEnt* boxIn(const DummyObject* o) {
    return LadderCellBox(o);
}
bool isBoxOrOut(const DummyObject* o) {
    return LadderCellBox(o) != nullptr;
}
// A box cell counts as carrying the line whatever its own link bits say.
bool hasLine(const DummyObject* o) {
    return o != nullptr && ((o->link & kLadderLinkLine) || dynamic_cast<const LadderFuncEnt*>(o) != nullptr);
}

// Position is not set here; syncPositions or a later placement fills it in.
std::shared_ptr<LadderEdgeEnt> linkCell(Head* rung, std::uint8_t bits) {
    auto l = LadderEdgeEnt::line();
    l->link = bits;
    l->owner = rung;
    return l;
}

} // namespace

// Rows are measured from the first visible one, so a cell scrolled off the top gets a negative
// top: row 2 with firstVisibleRow 5 starts at -3 * kCellHeight.
LadderCellRect LadderGridEdit::cellRect(int col, int row, int w, int h) const {
    const int left = col * kCellWidth, top = (row - firstVisibleRow) * kCellHeight;
    return {left, top, left + w * kCellWidth, top + h * kCellHeight};
}

// Compares the owner pointer with the live rungs and never dereferences it, so a cell whose rung
// has been removed yields nullptr.
Head* LadderGridEdit::ownerRung(const DummyObject* o) const {
    if (o == nullptr) return nullptr;
    for (const auto& r : program_.rungs())
        if (o->owner == r.get()) return r.get();
    return nullptr;
}

// ---- Links ------------------------------------------------------------------------------------------------

void LadderGridEdit::setBits(Head* rung, int col, int row, std::uint8_t bits, bool clear) {
    if (!grid_.valid(col, row)) return;
    const std::shared_ptr<DummyObject> o = grid_.cell(col, row);
    if (o == nullptr) {
        // Clearing an empty cell does nothing, while setting bits on it creates a link cell.
        if (!clear && bits != 0) grid_.set(col, row, linkCell(rung, bits));
        return;
    }
    std::shared_ptr<DummyObject> target = o;
    if ((bits & kLadderLinkLine) && !clear && !isLinkCell(o.get())) {
        // A contact, coil, box or output given the line becomes a link cell with its bits.
        target = linkCell(rung, o->link);
        // erase has to come before set. It empties all cells of the box, and if it ran afterwards
        // it would find the new link cell here and remove that instead.
        if (dynamic_cast<const LadderFuncEnt*>(o.get()) != nullptr) erase(col, row);
        grid_.set(col, row, target);
    }
    // With clear, a cell that has any of the bits loses them, but a cell that has none gains them:
    // Line with Up cleared becomes Line and Up. Callers that must only remove test the bit first,
    // as clearVerticalLeft does.
    if (!clear || !(target->link & bits))
        target->link = static_cast<std::uint8_t>(target->link | bits);
    else
        target->link = static_cast<std::uint8_t>(target->link & ~bits);
    // A link cell without any link is nothing, so the cell becomes empty. Contacts and coils stay
    // even with no bits.
    if (isLinkCell(target.get()) && (target->link & kAllLinks) == 0) grid_.set(col, row, nullptr);
}

// The end column is excluded: c1 = 1, c2 = 4 puts the line on columns 1, 2 and 3. Contacts or
// boxes in the way are replaced, as setBits does for the line bit.
void LadderGridEdit::horizontalRun(Head* rung, int row, int c1, int c2) {
    for (int c = c1; c < c2; ++c)
        setBits(rung, c, row, kLadderLinkLine);
}

// Each step joins two neighbouring rows with a matching pair of bits. Rows 2 to 4 give Down on 2,
// Up and Down on 3, and Up on 4; equal rows change nothing.
void LadderGridEdit::verticalRun(Head* rung, int col, int r1, int r2, bool clear) {
    if (r1 > r2) std::swap(r1, r2);
    for (int r = r1 + 1; r <= r2; ++r) {
        setBits(rung, col, r - 1, kLadderLinkDown, clear);
        setBits(rung, col, r, kLadderLinkUp, clear);
    }
}

bool LadderGridEdit::clearVerticalLeft(int col, int row) {
    DummyObject* o = grid_.get(col - 1, row);
    if (o == nullptr || !(o->link & kLadderLinkUp)) return false;
    // Clearing the last bit empties the cell and may free o, so its rung is looked up in the
    // argument and o is not used afterwards.
    setBits(ownerRung(o), col - 1, row, kLadderLinkUp, true);
    if (DummyObject* up = grid_.get(col - 1, row - 1)) {
        if (!(up->link & kLadderLinkDown)) return false;
        setBits(ownerRung(up), col - 1, row - 1, kLadderLinkDown, true);
    }
    return true;
}

void LadderGridEdit::erase(int col, int row) {
    const std::shared_ptr<DummyObject> o = grid_.cell(col, row);
    if (o == nullptr) return;
    const LadderFuncEnt* box = boxIn(o.get());
    if (box == nullptr) {
        grid_.set(col, row, nullptr);
        return;
    }
    // The box's cells, wherever they are, and the output cell right of them.
    const std::shared_ptr<DummyObject> keep = o; // the box stays alive until its cells are gone
    for (int r = 0; r < grid_.rows(); ++r)
        for (int c = 0; c < grid_.columns(); ++c) {
            const DummyObject* x = grid_.get(c, r);
            if (x == box) {
                grid_.set(c, r, nullptr);
            } else if (const auto* out = dynamic_cast<const LadderFuncOut*>(x);
                       out != nullptr && out->box == box) {
                // A branch may pass through the output cell, so its vertical bits survive in a new
                // link cell; the line bit goes with the box.
                const std::uint8_t bits = out->link & kVertical;
                grid_.set(c, r, bits != 0 ? linkCell(ownerRung(out), bits) : nullptr);
            }
        }
}

// ---- Rungs ------------------------------------------------------------------------------------------------

LadderFuncEnt* LadderGridEdit::boxOf(const Head& rung) const {
    // A rung whose rows is still 0 is searched as one row. The owner test keeps a neighbour's box
    // from being returned when the row range is out of date.
    for (int r = rung.firstRow; r < rung.firstRow + std::max(rung.rows, 1); ++r)
        for (int c = 1; c <= grid_.columns() - 2; ++c)
            if (auto* f = dynamic_cast<LadderFuncEnt*>(grid_.get(c, r)); f != nullptr && f->owner == &rung)
                return f;
    return nullptr;
}

// Looks along one row only, from col inclusive, and does not ask which rung owns the box.
LadderFuncEnt* LadderGridEdit::firstBox(int row, int col) const {
    for (int c = std::max(col, 0); c <= grid_.columns() - 2; ++c)
        if (auto* f = dynamic_cast<LadderFuncEnt*>(grid_.get(c, row))) return f;
    return nullptr;
}

// Cuts the rung so that row becomes the first row of a new one, which is returned; nullptr means
// no cut. The row must lie below the rung's first row and inside it, and on none of the rows
// covered by its box, the box's top row included. The box's stored row must be current.
Head* LadderGridEdit::split(Head* rung, int row) {
    if (rung == nullptr || row <= rung->firstRow || row >= rung->firstRow + rung->rows) return nullptr;
    if (const LadderFuncEnt* box = boxOf(*rung);
        box != nullptr && row >= box->row && row < box->row + box->height())
        return nullptr;
    int above = 0, here = 0, downs = 0;
    for (int c = 1; c <= grid_.columns() - 2; ++c) {
        const DummyObject* up = grid_.get(c, row - 1);
        above += up != nullptr ? 1 : 0;
        here += grid_.get(c, row) != nullptr ? 1 : 0;
        downs += up != nullptr && (up->link & kLadderLinkDown) ? 1 : 0;
    }
    // The new rung would start with an empty row, or a Down link from the row above would be cut
    // in two; a single such link is enough to refuse.
    if (here == 0 || (above > 0 && downs > 0)) return nullptr;
    const int rest = rung->firstRow + rung->rows - row;
    // The old rung gives up its rows before rungAt is asked, and getting the old rung back counts
    // as failure. With firstRow 10, rows 6 and row 13, both rungs end up with 3 rows.
    rung->rows = row - rung->firstRow;
    Head* fresh = program_.rungAt(row);
    if (fresh == nullptr || fresh == rung) {
        lvxMessage("새렁을 만드는데 실패하였습니다.");
        return nullptr;
    }
    fresh->rows = rest;
    fresh->editable = rung->editable;
    for (int r = row; r < row + rest; ++r)
        for (int c = 1; c < grid_.columns(); ++c) {
            DummyObject* o = grid_.get(c, r);
            if (o == nullptr || o->owner != rung) continue;
            if (isBoxOrOut(o)) {
                lvxMessage("Error in function type.");
                continue;
            }
            o->owner = fresh;
        }
    return fresh;
}

// Hands the source's cells from row downwards to target, then drops source from the list. Merging
// a rung with itself is refused, since the erase would remove the target.
void LadderGridEdit::merge(Head* target, Head* source, int row) {
    if (source == nullptr || target == nullptr || source == target) return;
    for (int r = row; r < source->firstRow + std::max(source->rows, 1); ++r)
        for (int c = 1; c < grid_.columns(); ++c) {
            DummyObject* o = grid_.get(c, r);
            if (o == nullptr || o->owner == target) continue;
            if (isBoxOrOut(o)) {
                lvxMessage("렁을 합치는 과정에서 에러가 발생하였습니다.");
                continue;
            }
            o->owner = target;
        }
    // Taken before the erase, after which source must not be read. Target on rows 0 to 2 and
    // source on rows 3 to 4 give end 5, so target gets 5 rows.
    const int end = std::max(target->firstRow + target->rows, source->firstRow + std::max(source->rows, 1));
    auto& rungs = program_.rungs();
    rungs.erase(std::remove_if(rungs.begin(), rungs.end(), [&](const auto& r) { return r.get() == source; }),
                rungs.end());
    target->rows = end - target->firstRow;
    program_.renumber();
}

// Measures the height from the cells and ignores the stored rows. Counting stops at the first row
// that holds nothing of this rung or anything with another owner, so an empty row ends the rung
// too.
int LadderGridEdit::rungHeight(const Head& rung) const {
    int h = 0;
    for (int r = rung.firstRow; r < grid_.rows(); ++r, ++h) {
        bool mine = false, other = false;
        for (int c = 1; c < grid_.columns(); ++c) {
            const DummyObject* o = grid_.get(c, r);
            if (o == nullptr) continue;
            (o->owner == &rung ? mine : other) = true;
        }
        if (!mine || other) break;
    }
    return h;
}

int LadderGridEdit::elementCount(const Head& rung) const {
    int n = 0;
    std::set<const DummyObject*> seen;
    for (int r = rung.firstRow; r < rung.firstRow + rung.rows; ++r)
        for (int c = 1; c < grid_.columns(); ++c) {
            const DummyObject* o = grid_.get(c, r);
            // A box is one object shared by all its cells; the set makes it count once. A box with
            // 3 operands adds 4.
            if (o == nullptr || o->owner != &rung || !seen.insert(o).second) continue;
            if (edgeOf(o) != nullptr) ++n;
            if (const auto* f = dynamic_cast<const LadderFuncEnt*>(o))
                n += static_cast<int>(f->operands.size()) + 1;
        }
    return n;
}

// Only the output column is looked at, so a row contributes one coil at most.
int LadderGridEdit::coilCount(const Head& rung) const {
    int n = 0;
    for (int r = rung.firstRow; r < rung.firstRow + std::max(rung.rows, 1); ++r) {
        const LadderEdgeEnt* e = edgeOf(grid_.get(grid_.coilColumn(), r));
        n += e != nullptr && e->isCoil() ? 1 : 0;
    }
    return n;
}

// ---- Rows and columns -------------------------------------------------------------------------------------

bool LadderGridEdit::rowsAfterRung(int row, int n) {
    Head* rung = program_.rungOfRow(row);
    // Only one row at a time can be added or taken, and there must be a following rung to move.
    if (rung == nullptr || (n != 1 && n != -1)) return false;
    const int index = rung->number + 1;
    Head* next = program_.rungByNumber(index);
    if (next == nullptr) return false;
    if (n < 0 && next->firstRow <= rung->firstRow + rung->rows) return false; // they touch
    // The row changed is the one directly above the next rung. With this rung on rows 4 to 5 and
    // the next starting at 7, removal takes row 6, which lies between them.
    if (n > 0)
        grid_.insertRows(next->firstRow, 1);
    else
        grid_.removeRows(next->firstRow - 1, 1);
    program_.shiftRows(index, n);
    syncPositions();
    return true;
}

// Adds n columns left of the output column and carries the lines across. With the output column at
// 10 and n = 2, the new cells are columns 10 and 11 and the old output cells now sit in column 12.
void LadderGridEdit::widen(int n) {
    if (n <= 0) return;
    const int oldOut = grid_.coilColumn();
    grid_.widen(n);
    program_.columns = grid_.columns();
    for (int r = 0; r < grid_.rows(); ++r) {
        // A box reaching into the old output column keeps its place: the widening moved its cell.
        if (isBoxOrOut(grid_.get(oldOut + n, r)) &&
            boxIn(grid_.get(oldOut + n, r)) == boxIn(grid_.get(oldOut - 1, r))) {
            grid_.set(oldOut, r, grid_.cell(oldOut + n, r));
            grid_.set(oldOut + n, r, nullptr);
        }
        Head* rung = program_.rungOfRow(r);
        // The new cells are empty and would cut the row off from its coil, so an occupied cell to
        // their left has its line extended. A box cell just moved back to oldOut prevents this for
        // its row.
        if (rung != nullptr && grid_.get(oldOut - 1, r) != nullptr && grid_.get(oldOut, r) == nullptr)
            for (int c = oldOut; c < oldOut + n; ++c)
                setBits(rung, c, r, kLadderLinkLine);
    }
    syncPositions();
}

// Opens n empty columns at col in the rows of one rung, moving the cells from there on to the
// right. The output column stays in place unless the grid has to be widened to make room.
bool LadderGridEdit::itemInsert(int col, int row, int n) {
    Head* rung = program_.rungOfRow(row);
    if (rung == nullptr || n <= 0 || col < 1 || col >= grid_.coilColumn()) return false;
    const int r0 = rung->firstRow, r1 = rung->firstRow + std::max(rung->rows, 1);
    int least = n;
    for (int r = r0; r < r1; ++r) {
        int free = 0;
        // Counts the cells that may be overwritten, from the right end back to the first contact
        // or box. Empty cells and plain links count as room.
        for (int c = grid_.columns() - 3; c > col; --c) {
            const DummyObject* o = grid_.get(c, r);
            if (isBoxOrOut(o) || (edgeOf(o) != nullptr && edgeOf(o)->isContact())) break;
            if (o == nullptr || isLinkCell(o)) ++free;
        }
        least = std::min(least, free);
    }
    // The tightest row decides: if it has 1 free cell and n is 3, the grid grows by 2.
    if (least < n) widen(n - least);
    const int last = grid_.columns() - 3; // the cell left of the output column
    for (int r = r0; r < r1; ++r) {
        // Runs from right to left so that no cell is overwritten before it has been copied. With
        // col 3, n 2 and last 9, columns 7 to 3 move to 9 to 5, and columns 3 and 4 are then
        // emptied.
        for (int c = last - n; c >= col; --c)
            grid_.set(c + n, r, grid_.cell(c, r));
        for (int c = col; c < col + n; ++c)
            grid_.set(c, r, nullptr);
    }
    // Reconnects the gap where a cell beside it has the line bit and no other. A neighbour with a
    // vertical link does not count, since the line may end there.
    for (int r = r0; r < r1; ++r) {
        const DummyObject* left = grid_.get(col - 1, r);
        const DummyObject* right = grid_.get(col + n, r);
        if ((left != nullptr && left->link == kLadderLinkLine) ||
            (right != nullptr && right->link == kLadderLinkLine))
            horizontalRun(rung, r, col, col + n);
    }
    syncPositions();
    return true;
}

// Removes the rungs first to last, both included, after clamping them to the list. With removeRows
// false the grid keeps the rows blank and later rungs stay where they are.
void LadderGridEdit::deleteRungs(int first, int last, bool removeRows) {
    auto& rungs = program_.rungs();
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(rungs.size()) - 1);
    // Going backwards keeps the lower indexes valid while entries are erased, and any rung behind
    // k is then one that remains and has to move up.
    for (int k = last; k >= first; --k) {
        Head* rung = rungs[static_cast<std::size_t>(k)].get();
        const int r0 = rung->firstRow, h = std::max(rung->rows, 1);
        for (int r = r0; r < r0 + h; ++r)
            for (int c = 0; c < grid_.columns(); ++c)
                grid_.set(c, r, nullptr);
        if (removeRows) {
            grid_.removeRows(r0, h);
            for (std::size_t j = static_cast<std::size_t>(k) + 1; j < rungs.size(); ++j)
                rungs[j]->firstRow -= h;
        }
        rungs.erase(rungs.begin() + k);
    }
    program_.recompute();
    syncPositions();
}

// Scanning by rows means the first cell seen of a box is its top left one, and only that position
// is stored. A 2 by 2 block at column 4, row 6 is met four times but gets 4 and 6.
void LadderGridEdit::syncPositions() {
    std::set<const DummyObject*> seen;
    for (int r = 0; r < grid_.rows(); ++r)
        for (int c = 0; c < grid_.columns(); ++c) {
            DummyObject* o = grid_.get(c, r);
            if (o == nullptr || !seen.insert(o).second) continue;
            o->col = c, o->row = r;
        }
}

// ---- Layout -----------------------------------------------------------------------------------------------

void LadderGridEdit::placeEdge(Head* rung, std::shared_ptr<LadderEdgeEnt> e, int col, int row) {
    if (!grid_.valid(col, row) || e == nullptr) return;
    const DummyObject* old = grid_.get(col, row);
    // Vertical links already drawn through this cell are kept, so placing a contact does not break
    // a branch.
    e->link = static_cast<std::uint8_t>((old != nullptr ? old->link : 0) | kLadderLinkLine);
    e->owner = rung;
    // The position is written before the move, which leaves e empty.
    e->col = col, e->row = row;
    grid_.set(col, row, std::move(e));
}

// Places a box with its top left cell at column a, row b. It fills all h rows of the first w - 1
// columns, and the last column holds one output cell in the top row. With w 3, h 2 at 4, 6, the
// box takes columns 4 and 5 on rows 6 and 7, and the output is at 6, 6.
void LadderGridEdit::placeFunc(Head* rung, std::shared_ptr<LadderFuncEnt> box, int a, int b) {
    if (box == nullptr || !grid_.valid(a, b)) return;
    const int w = box->width(), h = box->height();
    box->owner = rung;
    box->col = a, box->row = b;
    const LadderFuncDef& d = box->def();
    // A box without inputs or outputs is joined to the rails by plain line. This must precede the
    // box cells, because giving a box cell the line bit would erase the box.
    if (d.inputs == 0) horizontalRun(rung, b, 1, a);
    if (d.outputs == 0) horizontalRun(rung, b, a + w - 1, grid_.columns() - 1);
    // Vertical links running into the box are cut (only bits that are there: a clear of a missing bit would
    // set it).
    const auto drop = [&](int c, int r, std::uint8_t bits) {
        if (const DummyObject* o = grid_.get(c, r); o != nullptr && (o->link & bits))
            setBits(rung, c, r, bits, true);
    };
    // Cuts the verticals along the left side, between neighbouring rows of the box.
    for (int r = b + 1; r < b + h; ++r) {
        drop(a - 1, r - 1, kLadderLinkDown);
        drop(a - 1, r, kLadderLinkUp);
    }
    // Cuts the verticals crossing the bottom edge, output column included.
    for (int c = a; c < a + w; ++c) {
        drop(c, b + h - 1, kLadderLinkDown);
        drop(c, b + h, kLadderLinkUp);
    }
    // Below the output cell the last column loses its line but keeps its verticals, so a branch
    // can still run past.
    for (int r = b + 1; r < b + h; ++r) {
        const DummyObject* o = grid_.get(a + w - 1, r);
        if (isLinkCell(o) && (o->link & kLadderLinkLine)) {
            const std::uint8_t bits = o->link & kVertical;
            erase(a + w - 1, r);
            if (bits != 0) setBits(rung, a + w - 1, r, bits);
        }
    }
    for (int r = b; r < b + h; ++r)
        for (int c = a; c <= a + w - 2; ++c) {
            // If the cell belongs to another box, erase takes that whole box away, so no fragment
            // of it is left around the new one.
            erase(c, r);
            grid_.set(c, r, box);
        }
    auto out = std::make_shared<LadderFuncOut>(box.get());
    out->owner = rung;
    // The output takes over the links found in its cell, including the line drawn above for a box
    // without outputs.
    const DummyObject* old = grid_.get(a + w - 1, b);
    out->link = old != nullptr ? old->link : 0;
    out->col = a + w - 1, out->row = b;
    out->complete = 1;
    grid_.set(a + w - 1, b, std::move(out));
}

// Rebuilds the grid from the rung graphs in two passes: the first lays out and stacks the rungs,
// because the grid size depends on all of them, and the second fills the cells. Grid contents from
// before are discarded.
void LadderGridEdit::layoutProgram() {
    program_.recompute();
    auto& rungs = program_.rungs();
    std::vector<std::vector<LadderWire>> wires(rungs.size());
    int row = 0;
    for (std::size_t i = 0; i < rungs.size(); ++i) {
        Head& rung = *rungs[i];
        if (rung.hasGraph()) program_.layout(rung, &wires[i]);
        rung.firstRow = row;
        rung.rows = std::max(rung.rows, 1);
        rung.editable = 1;
        // Rungs are stacked without gaps and take at least one row each: heights 3, 0 and 2 start
        // at rows 0, 3 and 4.
        row += rung.rows;
    }
    // The 2 added columns are the output column and the right rail. Neither width nor height ever
    // shrinks here.
    const int columns = std::max(grid_.columns(), program_.widest() + 2);
    grid_ = LadderGrid(columns, std::max(grid_.rows(), row));
    program_.columns = columns;
    for (std::size_t i = 0; i < rungs.size(); ++i) {
        Head* rung = rungs[i].get();
        const int r0 = rung->firstRow;
        for (const auto& n : rung->nodes()) {
            if (const auto* e = dynamic_cast<const Edge*>(n.get())) {
                for (const auto& el : e->elements) {
                    // The grid gets a copy because placeEdge overwrites position, owner and links,
                    // while the graph's element keeps a row relative to its rung.
                    auto copy = std::make_shared<LadderEdgeEnt>(*el);
                    copy->source = nullptr;
                    // A coil lies in the output column, whatever the width the program was laid out with.
                    const int c = el->isCoil() ? grid_.coilColumn() : el->col;
                    placeEdge(rung, std::move(copy), c, r0 + el->row);
                }
            } else if (const auto* f = dynamic_cast<const Func*>(n.get());
                       f != nullptr && f->box != nullptr) {
                auto copy = std::make_shared<LadderFuncEnt>(*f->box);
                copy->source = nullptr;
                placeFunc(rung, std::move(copy), f->box->col, r0 + f->box->row);
            }
        }
        // Wires come after the elements. A horizontal wire turns any contact or box cell it
        // crosses into a link cell, so it must run only over cells without elements.
        for (const LadderWire& w : wires[i]) {
            // horizontalRun leaves out its end column, hence the + 1; verticalRun includes both
            // ends.
            if (w.r1 == w.r2)
                horizontalRun(rung, r0 + w.r1, w.c1, w.c2 + 1);
            else
                verticalRun(rung, w.c1, r0 + w.r1, r0 + w.r2);
        }
    }
}

// ---- Search -----------------------------------------------------------------------------------------------

namespace {
// An address matches a text when the text reads as the same address (letters, number, and the bit unless
// either is a word address).
bool matches(const LadderAddress& a, const std::string& text, const LadderAddressDefList& defs) {
    LadderAddress t;
    // An address without letters and a text that does not parse match nothing.
    if (a.letters.empty() || !LadderParseAddress(text, kLadderModeBasic, defs, t)) return false;
    return a.letters == t.letters && a.number == t.number && (a.word || t.word || a.bit == t.bit);
}
} // namespace

// Searches row by row from the cell after col, row. On a hit these are updated, and operand is -1
// for a contact or coil, or the index of the first matching operand of a box; without a hit they
// stay unchanged. To include the very first cell, start with col -1 and row 0.
DummyObject* LadderGridEdit::findAddress(const std::string& text, int& col, int& row, int& operand,
                                         bool wrap) const {
    const LadderAddressDefList& defs = program_.addressDefs;
    // The second pass covers the whole grid from the top, so with wrap the current cell can be
    // found again.
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass) {
        const int startRow = pass == 0 ? row : 0, startCol = pass == 0 ? col + 1 : 0;
        for (int r = std::max(startRow, 0); r < grid_.rows(); ++r)
            for (int c = r == startRow ? startCol : 0; c < grid_.columns(); ++c) {
                DummyObject* o = grid_.get(c, r);
                if (const LadderEdgeEnt* e = edgeOf(o); e != nullptr && matches(e->address, text, defs)) {
                    col = c, row = r, operand = -1;
                    return o;
                }
                auto* f = dynamic_cast<LadderFuncEnt*>(o);
                // A box is considered only at its stored top left cell; otherwise repeating the
                // search would stop at each of its cells. This needs positions kept current by
                // syncPositions.
                if (f == nullptr || f->col != c || f->row != r) continue;
                for (std::size_t k = 0; k < f->operands.size(); ++k)
                    if (matches(f->operands[k], text, defs)) {
                        col = c, row = r, operand = static_cast<int>(k);
                        return o;
                    }
            }
    }
    return nullptr;
}

// Steps and wraps like findAddress, but compares the box name exactly.
LadderFuncEnt* LadderGridEdit::findName(const std::string& name, int& col, int& row, bool wrap) const {
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass) {
        const int startRow = pass == 0 ? row : 0, startCol = pass == 0 ? col + 1 : 0;
        for (int r = std::max(startRow, 0); r < grid_.rows(); ++r)
            for (int c = r == startRow ? startCol : 0; c < grid_.columns(); ++c) {
                auto* f = dynamic_cast<LadderFuncEnt*>(grid_.get(c, r));
                if (f != nullptr && f->col == c && f->row == r && f->name == name) {
                    col = c, row = r;
                    return f;
                }
            }
    }
    return nullptr;
}

// ---- Checks -----------------------------------------------------------------------------------------------

int LadderRowWalk(const LadderGrid& grid, const Head& rung, int row, int coils) {
    // Splits the row, up to the cell left of the output column, into segments that end at
    // junctions, and returns 0 when one of them is bare line with no contact in it.
    const int C = grid.columns();
    struct Segment {
        bool ended = false, plain = true, edge = false;
    };
    std::vector<Segment> segments;
    for (int start = 1; start <= C - 3;) {
        Segment s;
        int c = start;
        for (; c <= C - 3; ++c) {
            const DummyObject* o = grid.get(c, row);
            if (o == nullptr) {
                s.plain = false; // an empty cell never ends a segment
                continue;
            }
            if (!(o->link & kLadderLinkLine)) s.plain = false;
            if (edgeOf(o) != nullptr) s.edge = true;
            const bool rightLine = hasLine(grid.get(c + 1, row));
            const std::uint8_t bits = o->link & kAllLinks;
            if (bits == kLadderLinkLine) continue;
            // A purely vertical cell ends the segment only if a line continues to its right.
            if (bits != 0 && !(bits & kLadderLinkLine)) {
                if (!rightLine) continue;
            } else if (bits == (kLadderLinkLine | kLadderLinkDown)) {
                // A line that turns down must also continue to the right, or the row fails at
                // once.
                if (!rightLine) return 0;
            }
            s.ended = true;
            break;
        }
        segments.push_back(s);
        if (!s.ended) break;
        start = c + 1;
    }
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const Segment& s = segments[k];
        if (!s.ended || !s.plain || s.edge) continue;
        const bool laterEnd = std::any_of(segments.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                          segments.end(), [](const Segment& x) { return x.ended; });
        // One bare segment is accepted: the last ended one in the first row, when several coils
        // branch off. For contact, line with Down, line, line with Down, line, the bare part is
        // cells 3 and 4; it passes with 2 coils and fails with 1.
        if (row == rung.firstRow && !laterEnd && coils > 1) return 1;
        return 0;
    }
    return 1;
}

// Returns 1 for a valid rung, 0 for a faulty one and -1 when the rung had no cells and was
// removed. After -1 the reference must not be used.
int LadderGridEdit::rungCheck(Head& rung) {
    rung.rows = rungHeight(rung);
    if (rung.rows == 0) {
        auto& rungs = program_.rungs();
        rungs.erase(
            std::remove_if(rungs.begin(), rungs.end(), [&](const auto& r) { return r.get() == &rung; }),
            rungs.end());
        program_.renumber();
        return -1;
    }
    const int C = grid_.columns(), r0 = rung.firstRow, coil = grid_.coilColumn();
    const LadderEdgeEnt* out = edgeOf(grid_.get(coil, r0));
    if (out == nullptr || !out->isCoil()) return 0;
    bool contact = false;
    // The first row must carry the line unbroken up to its coil. In a rung of one row no vertical
    // bit is allowed, as there is no other row to reach.
    for (int c = 1; c <= coil; ++c) {
        const DummyObject* o = grid_.get(c, r0);
        if (o == nullptr || !(o->link & kLadderLinkLine)) return 0;
        if (rung.rows == 1 && o->link != kLadderLinkLine) return 0;
        const LadderEdgeEnt* e = edgeOf(o);
        contact = contact || (e != nullptr && e->isContact());
    }
    if (!contact) return 0;
    // The neighbour test of every other cell.
    for (int r = r0; r < r0 + rung.rows; ++r)
        for (int c = 1; c <= coil; ++c) {
            const DummyObject* o = grid_.get(c, r);
            if (o == nullptr || isBoxOrOut(o) || (r == r0 && o->link == kLadderLinkLine)) continue;
            // An Up link needs a Down link above it, and the cell above must lead on by a line, a
            // further Up or a line to its right. Down links are tested the same way, mirrored.
            if (o->link & kLadderLinkUp) {
                const DummyObject* up = grid_.get(c, r - 1);
                if (up == nullptr || !(up->link & kLadderLinkDown)) return 0;
                if (!(up->link & (kLadderLinkLine | kLadderLinkUp)) && !hasLine(grid_.get(c + 1, r - 1)))
                    return 0;
            }
            if (o->link & kLadderLinkDown) {
                const DummyObject* down = grid_.get(c, r + 1);
                if (down == nullptr || !(down->link & kLadderLinkUp)) return 0;
                if (!(down->link & (kLadderLinkLine | kLadderLinkDown)) && !hasLine(grid_.get(c + 1, r + 1)))
                    return 0;
            }
            // Column 1 starts at the left rail and needs no left neighbour. Elsewhere a line needs
            // something linked on its left, and without a vertical link also a line or box on its
            // right.
            if ((o->link & kLadderLinkLine) && c != 1) {
                const DummyObject* left = grid_.get(c - 1, r);
                if (left == nullptr || (!(left->link & kAllLinks) && !isBoxOrOut(left))) return 0;
                if (c != coil && !(o->link & kVertical)) {
                    const DummyObject* right = grid_.get(c + 1, r);
                    if (!hasLine(right) && !isBoxOrOut(right)) return 0;
                }
            }
        }
    const int coils = coilCount(rung);
    for (int r = r0; r < r0 + rung.rows; ++r)
        if (!LadderRowWalk(grid_, rung, r, coils)) return 0;
    (void)C;
    return 1;
}

// Rungs with a box have their own test and are never removed here, so their height is kept at 1 or
// more. A graph is built only after a result of 1, and the outcome goes into both completion
// flags.
int LadderGridEdit::check(Head& rung) {
    int ok = 0;
    if (boxOf(rung) != nullptr) {
        rung.rows = std::max(rungHeight(rung), 1);
        ok = program_.functionAreaCheck(rung, grid_);
    } else {
        ok = rungCheck(rung);
        if (ok < 0) return -1;
    }
    ok = ok == 1 ? program_.buildGraph(rung, grid_, true) : 0;
    rung.rungComplete = rung.complete = ok;
    return ok;
}

int LadderGridEdit::rebuildGraphs() {
    for (std::size_t i = 0; i < program_.rungs().size(); ++i) {
        Head& rung = *program_.rungs()[i];
        const bool box = boxOf(rung) != nullptr;
        const int ok = box ? program_.functionAreaCheck(rung, grid_) : rungCheck(rung);
        if (ok < 0) {
            // The next rung has slipped into this index. At 0 the unsigned index wraps round and
            // the loop's increment brings it back to 0.
            --i; // removed
            continue;
        }
        if (ok == 1) {
            program_.buildGraph(rung, grid_);
        } else {
            // A rung that fails must not keep the graph of its earlier cells.
            rung.clearGraph();
            rung.rungComplete = rung.complete = 0;
        }
    }
    program_.recompute();
    return program_.firstIncomplete();
}
