/*
 * Carries out the cursor, search, address and rung range commands of the ladder editor on the grid
 * and program reached through edit_. Cells refer to their rung through owner, so copying rungs
 * means copying the heads first and then cloning the cells onto the new heads. copy() fills a
 * shared clipboard with rows counted from its first rung; paste() opens rows in the grid and moves
 * that content in. Range commands take numbers from 1, while the program numbers rungs from 0.
 * Commands that alter rungs finish with refreshIncomplete().
 */
#include "LadderRungOps.h"

#include "LadderMessage.h"

#include <algorithm>
#include <map>
#include <utility>

void LadderRungClipboard::clear() {
    rungs.clear();
    cells = LadderGrid(3, 0);
    height = widest = 0;
}

LadderRungClipboard& LadderClipboard() {
    // One clipboard for the process, so rungs copied through one LadderRungOps can be pasted
    // through another.
    static LadderRungClipboard clipboard;
    return clipboard;
}

namespace {

using BoxMap = std::map<const LadderFuncEnt*, std::shared_ptr<LadderFuncEnt>>;

// A copy of a cell's element for another rung; a box is copied once for all its cells.
std::shared_ptr<DummyObject> cloneCell(const DummyObject* o, Head* owner, BoxMap& boxes) {
    // boxes maps an original box to its single copy. The cells a box covers share one object, and
    // handing out the same copy for each keeps it that way.
    if (const auto* f = dynamic_cast<const LadderFuncEnt*>(o)) {
        auto& copy = boxes[f];
        if (copy == nullptr) {
            copy = std::make_shared<LadderFuncEnt>(*f);
            copy->owner = owner;
            copy->source = nullptr;
        }
        return copy;
    }
    if (const auto* out = dynamic_cast<const LadderFuncOut*>(o)) {
        // An output refers to its box by plain pointer, which must lead to the copy. The box
        // therefore has to be cloned before its output; if it was not, the result is null.
        const auto it = boxes.find(out->box);
        if (it == boxes.end()) return nullptr;
        auto copy = std::make_shared<LadderFuncOut>(*out);
        copy->box = it->second.get();
        copy->owner = owner;
        return copy;
    }
    if (const auto* e = dynamic_cast<const LadderEdgeEnt*>(o)) {
        auto copy = std::make_shared<LadderEdgeEnt>(*e);
        copy->owner = owner;
        copy->source = nullptr;
        return copy;
    }
    // Elements of other kinds are not copied and leave the cell empty.
    return nullptr;
}

} // namespace

// ---- Cursor and scrolling ---------------------------------------------------------------------------------

bool LadderRungOps::setCursor(int col, int row) {
    const LadderGrid& g = edit_.grid();
    col = std::clamp(col, 0, g.columns() - 1);
    // The inner max keeps the upper bound at 0 for a grid without rows, since clamp() needs a
    // bound not below the lower one.
    row = std::clamp(row, 0, std::max(g.rows() - 1, 0));
    const bool moved = col != cursorCol || row != cursorRow;
    cursorCol = col, cursorRow = row;
    return moved;
}

bool LadderRungOps::cellOfPoint(int x, int y, int& col, int& row) {
    // Tested before dividing, because integer division rounds towards zero and a small negative
    // coordinate would land in cell 0.
    if (x < 0 || y < 0) return false;
    col = x / LadderGridEdit::kCellWidth;
    row = y / LadderGridEdit::kCellHeight + edit_.firstVisibleRow;
    // The first and last columns are not selectable by a point.
    if (col < 1 || col >= edit_.grid().columns() - 1) return false;
    // A point below the last row extends the grid until the row exists; with rowsLocked it is
    // refused instead.
    while (row >= edit_.grid().rows() && !rowsLocked)
        edit_.grid().grow(kGrowRows);
    return row < edit_.grid().rows();
}

bool LadderRungOps::moveCursor(int col, int row) {
    LadderGrid& g = edit_.grid();
    if (col < 0 || col >= g.columns() || row < 0) return false;
    // Grows one row early, so an empty row stays below the cursor: in a grid of 20 rows, moving to
    // row 19 already adds rows. With rowsLocked the last row can still be reached.
    while (row >= g.rows() - 1 && !rowsLocked)
        g.grow(kGrowRows);
    if (row >= g.rows()) return false;
    cursorCol = col, cursorRow = row;
    return true;
}

bool LadderRungOps::keepVisible(int col, int row) {
    bool moved = false;
    // The last visible row counts as out of view. With 10 visible rows from row 0, row 8 stays put
    // but row 9 scrolls and becomes the top row. Columns work the same way.
    if (row < edit_.firstVisibleRow || row >= edit_.firstVisibleRow + visibleRows - 1) {
        edit_.firstVisibleRow = row;
        moved = true;
    }
    if (col < firstVisibleColumn || col >= firstVisibleColumn + visibleColumns - 1) {
        firstVisibleColumn = col;
        moved = true;
    }
    return moved;
}

// ---- Guards and small commands ----------------------------------------------------------------------------

bool LadderRungOps::editable(int row) const {
    const Head* rung = edit_.program().rungOfRow(row);
    // A row that belongs to no rung is free to edit; a locked rung is reported to the user here,
    // so callers need no message of their own.
    if (rung == nullptr || rung->editable) return true;
    lvxMessage("편집할 수 없는 렁입니다!");
    return false;
}

// Call after altering a rung; null means that no particular rung needs checking, but the
// incomplete state is still refreshed.
void LadderRungOps::changed(Head* rung) {
    if (rung != nullptr) edit_.check(*rung);
    refreshIncomplete();
}

// A change to an operand of kind B, C or E sets the box's operands of kind D back to constant 0.
// Changes to other kinds, or a box without a definition, have no effect.
void LadderRungOps::operandChanged(LadderFuncEnt& box, std::size_t operand) {
    if (!box.hasDef()) return;
    const char k = box.def().kind(operand);
    if (k != 'B' && k != 'C' && k != 'E') return;
    for (std::size_t i = 0; i < box.operands.size(); ++i)
        if (box.def().kind(i) == 'D') {
            LadderOperand& o = box.operands[i];
            o.setConstant(0);
        }
}

// Makes room after a function box has become taller, then marks the added cells as covered by it.
// end is the first row below the box.
void LadderRungOps::boxGrew(Head* rung) {
    if (rung == nullptr) return;
    const LadderFuncEnt* box = edit_.boxOf(*rung);
    if (box == nullptr) return;
    LadderProgram& p = edit_.program();
    const int end = box->row + box->height();
    Head* next = p.rungByNumber(rung->number + 1);
    // Rows are inserted just for the overlap: a box at row 4 with height 8 ends at 12, so a next
    // rung at row 10 moves down by 2. Grid and rung records have to shift by the same amount, or
    // cells and rungs would no longer line up.
    if (next != nullptr && next->firstRow < end) {
        const int more = end - next->firstRow;
        edit_.grid().insertRows(next->firstRow, more);
        p.shiftRows(next->number, more);
        edit_.syncPositions();
    } else if (end > edit_.grid().rows()) {
        edit_.grid().grow(end - edit_.grid().rows());
    }
    // The box covers its new rows.
    const std::shared_ptr<DummyObject> cell = edit_.grid().cell(box->col, box->row);
    // The covered columns run from col to col + width - 2: a box at column 3 with width 4 fills 3,
    // 4 and 5. Only empty cells are filled, and all with the same shared object.
    for (int r = box->row; r < end; ++r)
        for (int c = box->col; c <= box->col + box->width() - 2; ++c)
            if (edit_.grid().get(c, r) == nullptr) edit_.grid().set(c, r, cell);
    // The rung's row count can grow here but not shrink.
    rung->rows = std::max(rung->rows, end - rung->firstRow);
}

bool LadderRungOps::itemInsert() {
    // On any cell of a function box, the insertion happens at the box's left column rather than in
    // its middle.
    int col = cursorCol;
    if (const auto* f = dynamic_cast<const LadderFuncEnt*>(edit_.grid().get(cursorCol, cursorRow)))
        col = f->col;
    return edit_.itemInsert(col, cursorRow);
}

// ---- Navigation and find ----------------------------------------------------------------------------------

bool LadderRungOps::gotoRung(int number, bool byStep) {
    // The number is counted from 1, so 5 finds rung 4; a step is passed on unchanged. If nothing
    // is found, cursor and view stay as they are.
    const Head* rung = byStep ? edit_.program().rungByStep(number) : edit_.program().rungByNumber(number - 1);
    if (rung == nullptr) return false;
    keepVisible(cursorCol, rung->firstRow);
    cursorRow = rung->firstRow;
    return true;
}

// Text that is the name of a known function is searched as a function, anything else as an
// address. The search starts from the cursor, which moves only on a hit.
bool LadderRungOps::find(const std::string& text) {
    int col = cursorCol, row = cursorRow;
    if (edit_.program().funcDefs.findName(text) != nullptr) {
        if (edit_.findName(text, col, row, true) == nullptr) return false;
        cursorCol = col + 1, cursorRow = row;
    } else {
        int operand = -1;
        if (edit_.findAddress(text, col, row, operand, true) == nullptr) return false;
        // A negative operand means the element itself matched. Otherwise the cursor goes to the
        // operand inside the box, two columns in and one row down per operand: operand 3 of a box
        // at row 10 is on row 13.
        cursorCol = operand < 0 ? col : col + 2;
        cursorRow = operand < 0 ? row : row + operand;
    }
    keepVisible(cursorCol, cursorRow);
    return true;
}

// Acts on the contact or coil under the cursor, and only if its address text equals from exactly.
bool LadderRungOps::replace(const std::string& from, const std::string& to, bool moveComments) {
    auto* e = dynamic_cast<LadderEdgeEnt*>(edit_.grid().get(cursorCol, cursorRow));
    if (e == nullptr || !(e->isContact() || e->isCoil()) || e->address.text() != from) return false;
    LadderProgram& p = edit_.program();
    LadderAddress next;
    if (!LadderParseAddress(to, kLadderModeBasic, p.addressDefs, next)) return false;
    if (moveComments) {
        const LadderSymbolEnt* old = p.symbols.find(e->address);
        // Copied by value, because setOrRemove() changes the list that old points into.
        const LadderSymbolEnt texts = old != nullptr ? *old : LadderSymbolEnt{};
        p.symbols.setOrRemove(next, texts.symbol, texts.relay, texts.coil);
    }
    e->address = next;
    return true;
}

// Moves the addresses from s to e so that they begin at d, for all contacts and coils in the grid.
// Returns 1 when carried out and 0 when refused with a message. All tests come before the first
// change, so a refusal leaves the program untouched.
int LadderRungOps::shift(const std::string& s, const std::string& e, const std::string& d,
                         bool moveComments) {
    LadderProgram& p = edit_.program();
    const LadderAddressDefList& defs = p.addressDefs;
    LadderAddress S, E, D;
    const bool parsed = LadderParseAddress(s, kLadderModeBasic, defs, S) &&
                        LadderParseAddress(e, kLadderModeBasic, defs, E) &&
                        LadderParseAddress(d, kLadderModeBasic, defs, D);
    const LadderAddressDef* sa = parsed ? defs.find(S.letters) : nullptr;
    const LadderAddressDef* ea = parsed ? defs.find(E.letters) : nullptr;
    const LadderAddressDef* da = parsed ? defs.find(D.letters) : nullptr;
    if (sa == nullptr || ea == nullptr || da == nullptr || sa != ea) {
        lvxMessage("변경할 주소에 오류가 있습니다!");
        return 0;
    }
    if (sa->size != da->size) {
        lvxMessage("주소의 크기가 동일하지 않습니다!");
        return 0;
    }
    if (sa->use != da->use) {
        lvxMessage("주소의 용도가 동일하지 않습니다!");
        return 0;
    }
    if (D.number + (E.number - S.number) + 1 > da->high) {
        lvxMessage("변경될 번지가 한계를 넘었습니다!");
        return 0;
    }
    // Number and bit are joined into one running bit position so that the range can be walked with
    // a single counter. With size 8, number 2 bit 3 is 8 x 2 + 3 = 19. The minimum of 1 avoids
    // dividing by zero in text().
    const long z = std::max<long>(sa->size, 1);
    const long ls = z * S.number + S.bit, le = z * E.number + E.bit, ld = z * D.number + D.bit;
    if (S.letters == D.letters && ls <= ld && ld <= le) {
        lvxMessage("영역이 서로 겹쳐있습니다!");
        return 0;
    }
    // Turns a running position back into address text, the bit as two hexadecimal digits: with
    // size 8, position 19 becomes number 2, bit 3, written "2.03" after the letters. The result is
    // compared with address.text(), so both have to use the same format.
    const auto text = [](const std::string& letters, long bit, long z) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%ld.%02lX", letters.c_str(), bit / z, bit % z);
        return std::string(buf);
    };
    // Every move is found before any is made, so that no element is moved twice.
    std::vector<std::pair<LadderEdgeEnt*, LadderAddress>> moves;
    std::vector<std::pair<LadderAddress, LadderAddress>> comments;
    LadderGrid& g = edit_.grid();
    for (long k = 0; k <= le - ls; ++k) {
        const std::string from = text(S.letters, ls + k, z), to = text(D.letters, ld + k, z);
        LadderAddress target, source;
        if (!LadderParseAddress(to, kLadderModeBasic, defs, target) ||
            !LadderParseAddress(from, kLadderModeBasic, defs, source))
            continue;
        // Recorded even when no element uses the address, so that its comments move as well.
        comments.emplace_back(source, target);
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.columns(); ++c) {
                auto* el = dynamic_cast<LadderEdgeEnt*>(g.get(c, r));
                if (el != nullptr && (el->isContact() || el->isCoil()) && el->address.text() == from)
                    moves.emplace_back(el, target);
            }
    }
    if (moveComments) {
        // The texts are all copied before the first one is written, so a write cannot alter or
        // invalidate a text still to be read.
        std::vector<LadderSymbolEnt> texts;
        for (const auto& [from, to] : comments) {
            const LadderSymbolEnt* old = p.symbols.find(from);
            texts.push_back(old != nullptr ? *old : LadderSymbolEnt{});
        }
        for (std::size_t i = 0; i < comments.size(); ++i)
            p.symbols.setOrRemove(comments[i].second, texts[i].symbol, texts[i].relay, texts[i].coil);
    }
    for (auto& [el, to] : moves)
        el->address = to;
    return 1;
}

// ---- Rung ranges ------------------------------------------------------------------------------------------

bool LadderRungOps::rangeOk(int first, int last) const {
    // Checks a range counted from 1, both ends included, and tells the user what is wrong. Only
    // the two end rungs are looked up.
    if (first < 0 || last < 0 || first > last) {
        lvxMessage("렁번호는 0 이상이고, 시작렁번호가 끝렁번호보다 작거나 같아야 합니다. ");
        return false;
    }
    if (edit_.program().rungByNumber(first - 1) == nullptr ||
        edit_.program().rungByNumber(last - 1) == nullptr) {
        lvxMessage(" 잘못된 렁번호를 선택하셨습니다. ");
        return false;
    }
    return true;
}

// Replaces the clipboard with the rungs of the range. Heads are copied first, then the cells,
// which need the new heads as owners.
bool LadderRungOps::copy(int first, int last) {
    if (!rangeOk(first, last)) return false;
    const LadderProgram& p = edit_.program();
    const LadderGrid& g = edit_.grid();
    const Head* a = p.rungByNumber(first - 1);
    const Head* b = p.rungByNumber(last - 1);
    // Free rows between the rungs are included: a first rung at row 4 and a last one at row 9 with
    // 3 rows give a height of 8. A last rung with no rows still counts as one.
    const int base = a->firstRow, height = b->firstRow + std::max(b->rows, 1) - base;
    LadderRungClipboard& cb = LadderClipboard();
    cb.clear();
    cb.cells = LadderGrid(g.columns(), height);
    cb.height = height;
    std::map<const DummyObject*, Head*> heads;
    for (int n = first - 1; n <= last - 1; ++n) {
        const Head* from = p.rungByNumber(n);
        auto to = std::make_unique<Head>();
        p.copyGraph(*from, *to);
        // Stored relative to the first copied rung, so that paste() can place it by adding its own
        // start row.
        to->firstRow = from->firstRow - base;
        to->rows = from->rows;
        cb.widest = std::max(cb.widest, from->rungWidth);
        heads[from] = to.get();
        cb.rungs.push_back(std::move(to));
    }
    BoxMap boxes;
    for (int r = base; r < base + height; ++r)
        for (int c = 0; c < g.columns(); ++c) {
            const DummyObject* o = g.get(c, r);
            if (o == nullptr) continue;
            const auto owner = heads.find(o->owner);
            // A cell in these rows whose owner is not among the copied rungs is reported and left
            // out.
            if (owner == heads.end()) {
                lvxMessage(" ======== ");
                continue;
            }
            // Scanning by rows from the left is expected to meet a box before its output. Tested
            // here because cloneCell() would otherwise return null without a message.
            if (const auto* out = dynamic_cast<const LadderFuncOut*>(o);
                out != nullptr && boxes.find(out->box) == boxes.end()) {
                lvxMessage(" 함수 복사하는데 실패했습니다.");
                return false;
            }
            cb.cells.set(c, r - base, cloneCell(o, owner->second, boxes));
        }
    return true;
}

bool LadderRungOps::cut(int first, int last, bool removeSpace) {
    // Nothing is deleted unless the copy succeeded.
    if (!copy(first, last)) return false;
    edit_.deleteRungs(first - 1, last - 1, removeSpace);
    refreshIncomplete();
    return true;
}

bool LadderRungOps::paste() {
    LadderRungClipboard& cb = LadderClipboard();
    if (cb.empty()) return false;
    LadderProgram& p = edit_.program();
    LadderGrid& g = edit_.grid();
    // Before the rung under the cursor (at its first row, so that no rung is cut in two), or after the
    // last rung above the cursor.
    const Head* under = p.rungOfRow(cursorRow);
    const int at = under != nullptr ? under->firstRow : cursorRow;
    std::size_t index = 0;
    // Finds the first rung at or below the insertion row; this needs the rungs to be in row order.
    while (index < p.rungs().size() && p.rungs()[index]->firstRow < at)
        ++index;
    // Widening comes before any cell is written, so the clipboard's columns all exist in this
    // grid.
    if (cb.cells.columns() > g.columns()) edit_.widen(cb.cells.columns() - g.columns());
    g.insertRows(at, cb.height);
    // Done before the pasted heads join the list, since those already get their final rows and
    // must not be shifted a second time.
    for (std::size_t i = index; i < p.rungs().size(); ++i)
        p.rungs()[i]->firstRow += cb.height;
    std::map<const DummyObject*, Head*> heads;
    std::vector<Head*> pasted;
    for (std::size_t k = 0; k < cb.rungs.size(); ++k) {
        const Head& from = *cb.rungs[k];
        auto to = std::make_unique<Head>();
        // The clipboard keeps its own heads and cells and a fresh copy goes into the program, so
        // the same content can be pasted repeatedly.
        p.copyGraph(from, *to);
        to->firstRow = at + from.firstRow;
        to->rows = from.rows;
        to->editable = 1;
        heads[&from] = to.get();
        pasted.push_back(to.get());
        // index + k keeps the pasted rungs together and in order. The Head objects live on the
        // heap, so the raw pointers in heads and pasted stay valid while the vector moves its
        // entries.
        p.rungs().insert(p.rungs().begin() + static_cast<std::ptrdiff_t>(index + k), std::move(to));
    }
    // The clipboard's cells; a coil goes to this grid's output column when the grid is wider.
    BoxMap boxes;
    const int cbCoil = cb.cells.coilColumn();
    for (int r = 0; r < cb.height; ++r) {
        for (int c = 0; c < cb.cells.columns(); ++c) {
            const DummyObject* o = cb.cells.get(c, r);
            if (o == nullptr) continue;
            Head* owner = heads[o->owner];
            // Coil and last columns map to their counterparts here; other columns keep their
            // number. With the clipboard's coil in column 10 and this grid's in 14, a coil moves
            // from 10 to 14.
            const int col =
                c == cbCoil ? g.coilColumn() : (c == cb.cells.columns() - 1 ? g.columns() - 1 : c);
            g.set(col, at + r, cloneCell(o, owner, boxes));
        }
        // Moving the coil right leaves a gap, which a horizontal run closes from the old coil
        // column to the new one. Rows with nothing just left of the coil column need none.
        if (g.coilColumn() > cbCoil && cb.cells.get(cbCoil - 1, r) != nullptr)
            edit_.horizontalRun(heads[cb.cells.get(cbCoil - 1, r)->owner], at + r, cbCoil, g.coilColumn());
    }
    p.recompute();
    edit_.syncPositions();
    // The checks wait until all heads and cells are in place and positions are synchronised.
    for (Head* h : pasted)
        edit_.check(*h);
    refreshIncomplete();
    return true;
}

// Takes the program's own number, counted from 0, unlike deleteRange(); hence the + 1 for copy(),
// which counts from 1. A failed copy prevents the deletion.
bool LadderRungOps::deleteRung(int number, bool copyFirst, bool moveUp) {
    if (edit_.program().rungByNumber(number) == nullptr) return false;
    if (copyFirst && !copy(number + 1, number + 1)) return false;
    edit_.deleteRungs(number, number, moveUp);
    refreshIncomplete();
    return true;
}

bool LadderRungOps::deleteRange(int first, int last, bool moveUp) {
    if (!rangeOk(first, last)) return false;
    edit_.deleteRungs(first - 1, last - 1, moveUp);
    refreshIncomplete();
    return true;
}

// ---- Program ----------------------------------------------------------------------------------------------

bool LadderRungOps::layIntoGrid() {
    // With locked rows the grid may not be laid out anew, so the call is refused and nothing
    // changes.
    if (rowsLocked) return false;
    edit_.layoutProgram();
    refreshIncomplete();
    return true;
}

void LadderRungOps::rebuildBeforeSave() {
    edit_.rebuildGraphs();
    refreshIncomplete();
}
