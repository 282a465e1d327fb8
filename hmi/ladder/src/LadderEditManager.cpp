/*
 * Turns key presses, mouse clicks, scroll codes and menu commands into edits of a ladder grid, and
 * paints the result. Input moves a cursor kept in ops_; the drawing commands check that cursor and
 * then call the create methods, which test the rules for function boxes, change cells through
 * edit_ and end in afterEdit so that the rung is reported as changed and the program renumbered. A
 * refused edit returns 0 and in most cases shows a message. The scroll origin is split, with the
 * first row in edit_ and the first column in ops_, so viewMap builds the mapping afresh for
 * painting and for hit testing.
 */
#include "LadderEditManager.h"

#include "LadderEditorDialogs.h"
#include "LadderMessage.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace {

// The two bits of a vertical link. A cell with either of them is no plain horizontal line, and
// createErase carries both over when it removes the element.
constexpr std::uint8_t kVertical = kLadderLinkUp | kLadderLinkDown;

// Null, boxes and plain line cells all give null, because dynamic_cast of a null pointer yields
// null; callers can pass an empty cell straight from the grid.
const LadderEdgeEnt* edgeIn(const DummyObject* o) {
    const auto* e = dynamic_cast<const LadderEdgeEnt*>(o);
    return e != nullptr && (e->isContact() || e->isCoil()) ? e : nullptr;
}
bool isBox(const DummyObject* o) {
    return dynamic_cast<const LadderFuncEnt*>(o) != nullptr;
}
// A link cell carrying only the horizontal line.
bool onlyLine(const DummyObject* o) {
    // The mask drops unrelated link bits before the comparison: line alone passes, line plus up
    // fails. LadderIsLineCell comes first so that link is not read through a null pointer.
    return LadderIsLineCell(o) && (o->link & (kVertical | kLadderLinkLine)) == kLadderLinkLine;
}

std::string upper(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One row of the key table: the key, what it does with and without Shift, and whether it acts in monitor
// mode (only the navigation keys do).
struct KeyAction {
    unsigned key;
    // Member pointers, called through std::invoke on the manager that received the key.
    void (LadderEditManager::*plain)();
    void (LadderEditManager::*shifted)();
};
// OnKeyDown takes the first row whose key matches. The same command in both columns means that
// Shift changes nothing; F3 draws a write coil, while Shift+F3 draws a set coil. The gap at F1 + 5
// is kLinkKey, which is handled before the table is searched.
const KeyAction kDrawingKeys[] = {
    {kLadderKeyF1, &LadderEditManager::OnDrawRead, &LadderEditManager::OnDrawRead},
    {kLadderKeyF1 + 1, &LadderEditManager::OnDrawReadNot, &LadderEditManager::OnDrawReadNot},
    {kLadderKeyF1 + 2, &LadderEditManager::OnDrawWrite, &LadderEditManager::OnDrawSet},
    {kLadderKeyF1 + 3, &LadderEditManager::OnDrawWriteNot, &LadderEditManager::OnDrawReset},
    {kLadderKeyF1 + 4, &LadderEditManager::OnDrawFunc, &LadderEditManager::OnDrawFunc},
    {kLadderKeyF1 + 6, &LadderEditManager::OnDrawErase, &LadderEditManager::OnShiftLinkRight},
    {kLadderKeyF1 + 7, &LadderEditManager::OnDrawLinkLeft, &LadderEditManager::OnDrawVerErase},
    {kLadderKeyF1 + 8, &LadderEditManager::OnEditLineInsert, &LadderEditManager::OnEditLineDelete},
    {kLadderKeyF12, &LadderEditManager::OnDrawSelect, &LadderEditManager::OnDrawSelect},
};
constexpr unsigned kLinkKey = kLadderKeyF1 + 5; // F6, only while Ctrl is not held

// The drawing command of each tool, for a click with that tool.
using Command = void (LadderEditManager::*)();
// Indexed by the tool number, so the order of the entries must follow the tool constants. Entry 0
// is null and Select skips it.
const Command kToolCommands[] = {
    nullptr,
    &LadderEditManager::OnDrawRead,
    &LadderEditManager::OnDrawReadNot,
    &LadderEditManager::OnDrawWrite,
    &LadderEditManager::OnDrawWriteNot,
    &LadderEditManager::OnDrawSet,
    &LadderEditManager::OnDrawReset,
    &LadderEditManager::OnDrawFunc,
    &LadderEditManager::OnDrawLink,
    &LadderEditManager::OnDrawErase,
    &LadderEditManager::OnDrawVerErase,
    &LadderEditManager::OnDrawLinkLeft,
};

} // namespace

LadderEditManager::LadderEditManager() {
    // Column 1 is the first column that cursorUsable accepts; column 0 stands for the rung itself.
    ops_.setCursor(1, 0);
}

LadderEditManager::~LadderEditManager() = default;

// One list for all managers, alive until the program ends. It is returned by reference because
// OnEditFind appends to it.
std::vector<std::string>& LadderEditManager::findHistory() {
    static std::vector<std::string> history;
    return history;
}

// Keeps just the counts of visible columns and rows from a temporary map. The counts depend on
// zoom_, so this has to run again after a zoom change, as OnOptionScale does.
void LadderEditManager::setClientSize(int width, int height) {
    LadderViewMap m = viewMap();
    m.fit(width, height);
    ops_.visibleColumns = m.visibleColumns;
    ops_.visibleRows = m.visibleRows;
}

// Nothing is cached, so a change to zoom or scroll origin shows up in the next call. draw,
// invalidateCell and Select all use this one mapping, which keeps a click on the cell that was
// painted there.
LadderViewMap LadderEditManager::viewMap() const {
    LadderViewMap m;
    m.setZoom(zoom_);
    m.firstColumn = ops_.firstVisibleColumn;
    m.firstRow = edit_.firstVisibleRow;
    m.visibleColumns = ops_.visibleColumns;
    m.visibleRows = ops_.visibleRows;
    return m;
}

void LadderEditManager::programLoaded() {
    // The fresh grid must be in place before layIntoGrid fills it. Scroll origin and cursor are
    // reset as well, since the old ones could lie outside the new grid.
    grid_ = LadderGrid(kLadderColumns, kStartRows);
    ops_.layIntoGrid();
    edit_.firstVisibleRow = 0;
    ops_.firstVisibleColumn = 0;
    ops_.setCursor(1, 0);
    hScroll_ = vScroll_ = 0;
    invalidate();
}

void LadderEditManager::invalidate() {
    // The counter rises even without an owner widget, so a repaint request can be observed when
    // there is no window.
    ++invalidations;
    if (owner_ != nullptr) owner_->update();
}

void LadderEditManager::invalidateCell(int column, int row) {
    ++invalidations;
    if (owner_ == nullptr) return;
    const LadderCellRect r = edit_.cellRect(column, row);
    const QRect device =
        viewMap().transform(false).mapRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    // mapRect rounds to whole pixels, so the area is widened by one pixel on each side to cover
    // strokes lying on the cell border.
    owner_->update(device.adjusted(-1, -1, 1, 1));
}

// ---- Drawing ----------------------------------------------------------------------------------------------

void LadderEditManager::draw(QPainter* dc) {
    if (dc == nullptr) return;
    dc->save();
    // The second argument multiplies the view mapping onto the transform the painter already has
    // instead of replacing it; restore brings the caller's state back.
    dc->setTransform(viewMap().transform(false), true);
    LadderDraw d(*dc);
    d.gridAndRails(grid_.columns(), ops_.visibleRows, showGrid == 1);
    LadderRowOptions o;
    // edgeFlags packs two switches: any bit in the low byte shows coil comments, any bit in the
    // next byte shows rung comments. 0x0100 therefore gives rung comments alone.
    o.coilComments = (edgeFlags & 0xff) != 0;
    o.rungComments = (edgeFlags & 0xff00) != 0;
    LadderDrawRows(*dc, edit_, edit_.firstVisibleRow, edit_.firstVisibleRow + ops_.visibleRows, o);
    // The mark comes last because it combines with the pixels already drawn beneath it.
    drawMark(dc, ops_.cursorCol, ops_.cursorRow);
    dc->restore();
}

void LadderEditManager::drawMark(QPainter* dc, int column, int row) {
    // An element other than a box carries the mark on its own anchor cell.
    if (const DummyObject* o = grid_.get(column, row); o != nullptr && !isBox(o)) {
        column = o->col;
        row = o->row;
    }
    const LadderCellRect r = edit_.cellRect(column, row);
    const int l = r.left + kCursorInset, t = r.top + kCursorInset, rt = r.right - kCursorInset,
              b = r.bottom - kCursorInset, s = kCursorStroke;
    dc->save();
    // A pen of width 0 is cosmetic and stays one pixel wide at any zoom. The inverting mode is set
    // just for paint engines that support raster operations; elsewhere the mark is painted
    // normally.
    dc->setPen(QPen(LadderColour(kCursorColour), 0, Qt::SolidLine));
    // Drawn twice it erases itself, as the cursor moves.
    if (dc->paintEngine() != nullptr && dc->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        dc->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // Two short strokes for each corner, each kCursorStroke long and running inwards from the
    // inset rectangle.
    const QLine strokes[] = {{l, t, l + s, t}, {l, t, l, t + s}, {rt, t, rt - s, t}, {rt, t, rt, t + s},
                             {l, b, l + s, b}, {l, b, l, b - s}, {rt, b, rt - s, b}, {rt, b, rt, b - s}};
    dc->drawLines(strokes, static_cast<int>(std::size(strokes)));
    dc->restore();
}

void LadderEditManager::drawCellRect(QPainter* dc, int column, int row) {
    if (dc != nullptr) drawMark(dc, column, row);
    // The info bar follows the cell even when there is no painter to draw with.
    setEdgeInfo(column, row);
}

// Marking the old cell a second time removes its mark where the engine can invert; then the new
// cell is marked. Clamping applies to the drawing alone, and setCursor receives the values as
// given. In monitor mode the cursor moves without any marks.
void LadderEditManager::drawCursor(QPainter* dc, int column, int row) {
    if ((column != ops_.cursorCol || row != ops_.cursorRow) && monitorMode_ == 0 && dc != nullptr) {
        drawMark(dc, ops_.cursorCol, ops_.cursorRow);
        drawMark(dc, std::clamp(column, 0, grid_.columns() - 1), std::clamp(row, 0, grid_.rows() - 1));
    }
    ops_.setCursor(column, row);
}

void LadderEditManager::setEdgeInfo(int column, int row) {
    CEdgeInfoBar* bar = lvxGetEdgeInfoBar();
    if (bar == nullptr) return;
    auto* e = dynamic_cast<LadderEdgeEnt*>(grid_.get(column, row));
    // Null is passed for an empty cell, a line or a box, so the bar is told about those too and
    // not just about contacts and coils.
    bar->setEdge(&program_.symbols, e != nullptr && (e->isContact() || e->isCoil()) ? e : nullptr);
}

int LadderEditManager::editCell(QPainter* dc, int column, int row) {
    drawCursor(dc, column, row);
    DummyObject* o = grid_.get(column, row);
    // The box test comes first and covers each cell that LadderCellBox assigns to a box. The
    // const_cast is needed because that helper returns a const pointer while the property call may
    // change the box.
    if (auto* f = const_cast<LadderFuncEnt*>(LadderCellBox(o))) return setFuncProperty(f, column, row);
    if (auto* e = dynamic_cast<LadderEdgeEnt*>(o); e != nullptr && (e->isContact() || e->isCoil())) {
        const int taken = setEdgeProperty(e);
        // The rung is reported as changed only when setEdgeProperty returns nonzero; otherwise the
        // program keeps its numbering and state.
        if (taken) afterEdit(rungOf(e->row));
        return taken;
    }
    return 0;
}

// ---- Cursor and scrolling ---------------------------------------------------------------------------------

void LadderEditManager::MoveCursor(int dx, int dy) {
    const int col = ops_.cursorCol + dx, row = ops_.cursorRow + dy;
    // A move above row 0 becomes a scroll to the top. Page Up from row 3 with 20 visible rows
    // gives -17 and ends in OnVScroll, not in a refused move.
    if (row < 0) {
        OnVScroll(kLadderScrollTop, 0);
        return;
    }
    if (col < 0 || col > grid_.columns() - 1) return;
    // The old cell is queued for repainting while the cursor still points at it; afterwards its
    // position would be lost and the mark would stay on screen.
    invalidateCell(ops_.cursorCol, ops_.cursorRow);
    const int oldCol = ops_.cursorCol, oldRow = ops_.cursorRow;
    if (!ops_.moveCursor(col, row)) ops_.setCursor(col, row); // the locked grid keeps its last row
    if (ops_.cursorCol != oldCol || ops_.cursorRow != oldRow) Goto();
}

void LadderEditManager::Goto() {
    // When keepVisible reports a change of the scroll origin, the whole view is repainted;
    // otherwise the single cell below is enough.
    if (ops_.keepVisible(ops_.cursorCol, ops_.cursorRow)) invalidate();
    // Both scroll values take the cursor position and not the first visible cell. The scroll
    // handlers compare against them to decide whether the cursor has to move.
    hScroll_ = ops_.cursorCol;
    vScroll_ = ops_.cursorRow;
    invalidateCell(ops_.cursorCol, ops_.cursorRow);
}

namespace {
// The result may lie out of range and callers clamp it: with first 10 and page 20, a page up
// yields -10, which becomes 0. An unknown code returns current, so the view stays put.
int scrolled(unsigned code, unsigned pos, int first, int page, int end, int current) {
    switch (code) {
    case kLadderScrollLineUp:
        return first - 1;
    case kLadderScrollLineDown:
        return first + 1;
    case kLadderScrollPageUp:
        return first - page;
    case kLadderScrollPageDown:
        return first + page;
    case kLadderScrollThumbPosition:
    case kLadderScrollThumbTrack:
        return static_cast<int>(pos);
    case kLadderScrollTop:
        return 0;
    case kLadderScrollBottom:
        return end;
    default:
        return current;
    }
}
} // namespace

void LadderEditManager::OnHScroll(unsigned code, unsigned pos) {
    const int first = ops_.firstVisibleColumn;
    const int v = std::clamp(scrolled(code, pos, first, ops_.visibleColumns, grid_.columns(), first), 0,
                             grid_.columns());
    ops_.firstVisibleColumn = v;
    // The origin is already set at this point. The cursor jumps to row 0 of the new column only if
    // that column differs from the remembered scroll value.
    if (v != hScroll_) {
        ops_.setCursor(v, 0);
        hScroll_ = v;
        invalidate();
    }
}

void LadderEditManager::OnVScroll(unsigned code, unsigned pos) {
    const int first = edit_.firstVisibleRow;
    // The inner max keeps the upper limit at 0 for a grid without rows, because std::clamp is
    // undefined when the upper bound is below the lower one.
    const int v = std::clamp(scrolled(code, pos, first, ops_.visibleRows, grid_.rows() - 1, first), 0,
                             std::max(grid_.rows() - 1, 0));
    edit_.firstVisibleRow = v;
    if (v != vScroll_) {
        ops_.setCursor(0, v);
        vScroll_ = v;
        invalidate();
    }
}

void LadderEditManager::OnKeyDown(unsigned key, short shift, bool control) {
    switch (key) {
    case kLadderKeyPageUp:
        MoveCursor(0, -ops_.visibleRows);
        return;
    case kLadderKeyPageDown:
        MoveCursor(0, ops_.visibleRows);
        return;
    case kLadderKeyEnd:
        // The vertical scroll runs second, so when both move the cursor it ends at column 0 of the
        // last row.
        OnHScroll(kLadderScrollTop, 0);
        OnVScroll(kLadderScrollBottom, 0);
        return;
    case kLadderKeyHome:
        OnHScroll(kLadderScrollTop, 0);
        OnVScroll(kLadderScrollTop, 0);
        return;
    case kLadderKeyLeft:
        MoveCursor(-1, 0);
        return;
    case kLadderKeyUp:
        MoveCursor(0, -1);
        return;
    case kLadderKeyRight:
        MoveCursor(1, 0);
        return;
    case kLadderKeyDown:
        MoveCursor(0, 1);
        return;
    default:
        break;
    }
    // The navigation keys have returned by now, so they work in monitor mode too; everything below
    // edits the program and is blocked there.
    if (monitorMode_ != 0) return;
    if (key == kLinkKey) {
        // With Ctrl held the key is consumed without any action and does not reach the table.
        if (!control) OnDrawLink();
        return;
    }
    for (const KeyAction& k : kDrawingKeys)
        if (k.key == key) {
            std::invoke(shift != 0 ? k.shifted : k.plain, *this);
            return;
        }
}

void LadderEditManager::Select(unsigned /*flags*/, QPoint point, int doubleClick) {
    bool invertible = false;
    const QPointF logical = viewMap().transform(false).inverted(&invertible).map(QPointF(point));
    // Negative positions are rejected before the division, because truncation toward zero would
    // turn a point just left of the grid into column 0.
    if (!invertible || logical.x() < 0 || logical.y() < 0) return;
    const int col = static_cast<int>(logical.x()) / kLadderCellWidth;
    // The mapped y counts from the first visible row, so the scroll origin is added to get the
    // grid row.
    const int row = static_cast<int>(logical.y()) / kLadderCellHeight + edit_.firstVisibleRow;
    invalidateCell(ops_.cursorCol, ops_.cursorRow);
    // The first and last columns are borders. No tool is applied there, but the cursor still
    // moves, and a double click in column 0 opens the rung properties.
    if (col >= 1 && col <= grid_.columns() - 2) {
        // A click below the last row extends the grid in steps until the row exists, unless the
        // row count is locked.
        while (row >= grid_.rows() && !ops_.rowsLocked)
            grid_.grow(LadderRungOps::kGrowRows);
        ops_.setCursor(col, row);
        // A drawing tool takes precedence over a double click. The tool number is checked against
        // the table size before it is used as an index.
        if (tool != kLadderToolSelect) {
            if (tool > 0 && tool < static_cast<int>(std::size(kToolCommands)))
                std::invoke(kToolCommands[static_cast<std::size_t>(tool)], *this);
        } else if (doubleClick) {
            editCell(nullptr, ops_.cursorCol, ops_.cursorRow);
            invalidate();
        }
    } else {
        ops_.setCursor(col, row);
        if (doubleClick && col == 0) {
            setRungProperty(ops_.cursorRow);
            invalidate();
        }
    }
    // The cursor may have moved again inside the command, so its current cell is repainted, not
    // the one that was clicked.
    invalidateCell(ops_.cursorCol, ops_.cursorRow);
}

// ---- Guards -----------------------------------------------------------------------------------------------

bool LadderEditManager::cursorUsable() const {
    const int c = ops_.cursorCol, r = ops_.cursorRow;
    // With 12 columns, this accepts columns 1 to 10 and rows that exist in the grid.
    return c > 0 && c < grid_.columns() - 1 && r >= 0 && r < grid_.rows();
}

bool LadderEditManager::guarded() const {
    // The position test runs first, so editable is asked just about rows inside the grid.
    return cursorUsable() && ops_.editable(ops_.cursorRow);
}

LadderFuncEnt* LadderEditManager::rungBox(int row) const {
    const Head* rung = rungOf(row);
    if (rung == nullptr) return nullptr;
    // Searching the first row is enough because createFunc places a box on its rung's first row.
    // Any row of the rung therefore finds the same box.
    for (int c = 1; c <= grid_.columns() - 2; ++c)
        if (auto* f = dynamic_cast<LadderFuncEnt*>(grid_.get(c, rung->firstRow)); f != nullptr) return f;
    return nullptr;
}

void LadderEditManager::afterEdit(Head* rung) {
    // A row without a rung gives null here; renumbering still takes place.
    if (rung != nullptr) ops_.changed(rung);
    program_.renumber();
}

LadderFuncOut* LadderEditManager::findLeftFuncOut(int column, int row) const {
    // The search includes the starting column. It stays in one row, but the box it leads to may
    // begin higher up, which is why createLink also compares the box's own row.
    for (int c = std::min(column, grid_.columns() - 1); c >= 1; --c)
        if (auto* out = dynamic_cast<LadderFuncOut*>(grid_.get(c, row))) return out;
    return nullptr;
}

LadderFuncEnt* LadderEditManager::findRightFuncIn(int column, int row) const {
    for (int c = std::max(column, 0); c <= grid_.columns() - 2; ++c)
        if (auto* f = dynamic_cast<LadderFuncEnt*>(grid_.get(c, row))) return f;
    return nullptr;
}

// ---- Drawing commands -------------------------------------------------------------------------------------

void LadderEditManager::OnDrawRead() {
    if (guarded() &&
        createRead(kLadderEdgeRead.code, kLadderEdgeRead.notFlag, ops_.cursorCol, ops_.cursorRow))
        MoveCursor(1, 0);
    invalidate();
}

void LadderEditManager::OnDrawReadNot() {
    if (guarded() &&
        createRead(kLadderEdgeReadNot.code, kLadderEdgeReadNot.notFlag, ops_.cursorCol, ops_.cursorRow))
        MoveCursor(1, 0);
    invalidate();
}

void LadderEditManager::OnDrawWrite() {
    if (guarded() &&
        createWrite(kLadderEdgeWrite.code, kLadderEdgeWrite.notFlag, ops_.cursorCol, ops_.cursorRow)) {
        // createWrite leaves the cursor in the coil column, so the next rung line starts again at
        // column 1 one row down. The set and reset commands leave the cursor at the coil.
        ops_.setCursor(1, ops_.cursorRow + 1);
        Goto();
    }
    invalidate();
}

void LadderEditManager::OnDrawWriteNot() {
    if (guarded() &&
        createWrite(kLadderEdgeWriteNot.code, kLadderEdgeWriteNot.notFlag, ops_.cursorCol, ops_.cursorRow)) {
        ops_.setCursor(1, ops_.cursorRow + 1);
        Goto();
    }
    invalidate();
}

void LadderEditManager::OnDrawSet() {
    if (guarded()) createWrite(kLadderEdgeSet.code, kLadderEdgeSet.notFlag, ops_.cursorCol, ops_.cursorRow);
    invalidate();
}

void LadderEditManager::OnDrawReset() {
    if (guarded())
        createWrite(kLadderEdgeReset.code, kLadderEdgeReset.notFlag, ops_.cursorCol, ops_.cursorRow);
    invalidate();
}

void LadderEditManager::OnDrawFunc() {
    if (guarded()) createFunc(ops_.cursorCol, ops_.cursorRow);
    invalidate();
}

void LadderEditManager::OnDrawLink() {
    // createLine returns 0 for a cell that already has a line, so the cursor advances only when
    // something was drawn.
    if (guarded() && createLine(ops_.cursorCol, ops_.cursorRow, 1)) MoveCursor(1, 0);
    invalidate();
}

void LadderEditManager::OnDrawErase() {
    if (guarded()) createErase(ops_.cursorCol, ops_.cursorRow);
    invalidate();
}

void LadderEditManager::OnDrawLinkLeft() {
    if (guarded()) createLink(0, ops_.cursorCol, ops_.cursorRow);
    invalidate();
}

void LadderEditManager::OnDrawVerErase() {
    if (cursorUsable()) createVerErase(ops_.cursorCol, ops_.cursorRow);
    invalidate();
}

void LadderEditManager::OnShiftLinkRight() {
    if (!cursorUsable()) return;
    // The position is saved because the calls below work relative to the original cell. A link
    // left of column 4 is stored in column 3; after the move it is stored in column 4, and the
    // line drawn in column 4 closes the gap.
    const int c = ops_.cursorCol, r = ops_.cursorRow;
    // Nothing moves when there is no vertical link to move.
    if (createVerErase(c, r)) {
        createLink(0, c + 1, r);
        createLine(c, r, 1);
        MoveCursor(1, 0);
    }
    invalidate();
}

// ---- Grid edits -------------------------------------------------------------------------------------------

int LadderEditManager::createRead(int code, int negated, int column, int row) {
    // Contacts may go up to columns - 3. With 12 columns, 9 is the last one allowed and 10 is
    // refused.
    if (column >= grid_.columns() - 2) {
        lvxMessage("출력 영역에는 그릴 수 없습니다.");
        return 0;
    }
    // A contact feeds the box, so it must stand left of it, and the box must have inputs.
    if (const LadderFuncEnt* box = rungBox(row)) {
        if (column >= box->col) {
            lvxMessage("함수 입력 영역에만 그릴 수 있습니다.");
            return 0;
        }
        if (box->def().inputs == 0) {
            lvxMessage("입력이 없는 함수에는 그릴 수 없습니다.");
            return 0;
        }
    }
    auto e = std::make_shared<LadderEdgeEnt>(kLadderContact, static_cast<std::uint8_t>(code), negated);
    return createReadEdge(std::move(e), column, row);
}

int LadderEditManager::createReadEdge(std::shared_ptr<LadderEdgeEnt> edge, int column, int row) {
    if (edge == nullptr || !grid_.valid(column, row)) return 0;
    // The position is set before the properties are asked for. If setEdgeProperty returns 0, the
    // method leaves before the edge is placed, and the shared pointer frees it.
    edge->col = column, edge->row = row;
    if (!setEdgeProperty(edge.get())) return 0;
    Head* rung = program_.rungAt(row);
    edit_.placeEdge(rung, std::move(edge), column, row);
    afterEdit(rung);
    return 1;
}

int LadderEditManager::createWrite(int code, int negated, int column, int row) {
    if (const LadderFuncEnt* box = rungBox(row)) {
        // The coil belongs right of the box: one at column 6 that is 3 wide allows column 9
        // onwards.
        if (column < box->col + box->width()) {
            lvxMessage("함수의 출력 영역에만 그릴 수 있습니다.");
            return 0;
        }
        if (box->def().outputs == 0) {
            lvxMessage("출력이 없는 함수에는 그릴 수 없습니다.");
            return 0;
        }
        if (box->def().inputs == 0) {
            lvxMessage("입력이 없는 함수에는 그릴 수 없습니다.");
            return 0;
        }
    }
    // The coil goes to the fixed coil column whatever column was asked for; the requested column
    // just tells where the connecting line begins.
    const int out = grid_.coilColumn();
    auto e = std::make_shared<LadderEdgeEnt>(kLadderCoil, static_cast<std::uint8_t>(code), negated);
    if (!createWriteEdge(std::move(e), out, row)) return 0;
    ops_.cursorCol = out;
    // The rung is looked up again because it may not have existed before the coil was placed.
    Head* rung = rungOf(row);
    if (rung == nullptr) return 1;
    // For the first coil a line is drawn from the requested column to the coil. The box rules were
    // checked above and afterEdit follows below, hence the unguarded createLine calls.
    if (edit_.coilCount(*rung) < 2) {
        for (int c = column; c < out; ++c)
            createLine(c, row, 0);
    } else {
        // A further coil hangs in parallel on the first one.
        edit_.verticalRun(rung, out - 1, rung->firstRow, row);
    }
    afterEdit(rungOf(row));
    return 1;
}

int LadderEditManager::createFunc(int column, int row) {
    if (rungBox(row) != nullptr) {
        lvxMessage(" 렁에 이미 함수가 존재합니다. 먼저 존재하는 함수를 삭제하시기 바랍니다.");
        return 0;
    }
    auto box = std::make_shared<LadderFuncEnt>();
    int index = 0;
    // The index is checked for both a negative value and the table size before the definition is
    // fetched.
    if (!selectFunction(box.get(), &index) || index < 0 ||
        static_cast<std::size_t>(index) >= program_.funcDefs.size())
        return 0;
    const LadderFuncDef& def = program_.funcDefs.at(static_cast<std::size_t>(index));
    // The definition must be set before height and width are read, as the box size depends on it.
    box->setDef(def);
    box->complete = box->isComplete() ? 1 : 0;
    Head* rung = program_.rungAt(row);
    // The box starts on the rung's first row even if the cursor is further down; rungBox relies on
    // this.
    const int boxRow = rung->firstRow;
    const int h = box->height(), w = box->width();
    // The next rung moves down so that the box fits.
    if (Head* next = program_.rungByNumber(rung->number + 1);
        next != nullptr && next->firstRow < boxRow + h) {
        // With the box at row 4, height 3 and the next rung at row 5, two rows are inserted. Grid
        // rows and rung positions must shift by the same amount, followed by syncPositions, or the
        // elements and their rungs would disagree.
        const int more = boxRow + h - next->firstRow;
        grid_.insertRows(next->firstRow, more);
        program_.shiftRows(next->number, more);
        edit_.syncPositions();
    }
    // The box stands at least six columns from the right end: with 12 columns, a cursor at 3 puts
    // it at 6, and a cursor at 8 keeps 8.
    int boxCol = std::max(grid_.columns() - 6, column);
    if (def.inputs > 0) boxCol = std::max(boxCol, 2); // column 1 stays for an input contact
    // The last box column may be at most columns - 3. With 12 columns, a box at 8 that is 4 wide
    // ends at 11, so the grid is widened by 2.
    if (boxCol + w - 1 > grid_.columns() - 3) edit_.widen(boxCol + w - 1 - (grid_.columns() - 3));
    if (boxRow + h > grid_.rows()) grid_.grow(boxRow + h - grid_.rows());
    edit_.placeFunc(rung, box, boxCol, boxRow);
    rung->rows = std::max(rung->rows, h);
    // The cells between cursor and box are joined by a line, but only if the box has an input to
    // receive it.
    if (def.inputs > 0 && column < boxCol) edit_.horizontalRun(rung, boxRow, column, boxCol);
    afterEdit(rung);
    ops_.setCursor(boxCol + w, boxRow);
    Goto();
    return 1;
}

int LadderEditManager::createLine(int column, int row, int isGuarded) {
    if (!grid_.valid(column, row)) return 0;
    // A nonzero isGuarded applies the box rules and calls afterEdit at the end. Callers passing 0
    // have done the first and must do the second themselves.
    if (isGuarded) {
        if (const LadderFuncEnt* box = rungBox(row)) {
            // The last box column is inclusive: column 6 and width 3 cover 6 to 8.
            const int end = box->col + box->width() - 1;
            if (column >= box->col && column <= end) {
                lvxMessage("함수 영역에는 그릴 수 없습니다.");
                return 0;
            }
            if (column < box->col && box->def().inputs == 0) {
                lvxMessage("입력이 없는 함수에는 그릴 수 없습니다.");
                return 0;
            }
            if (column > end && box->def().outputs == 0) {
                lvxMessage("출력이 없는 함수에는 그릴 수 없습니다.");
                return 0;
            }
        }
    }
    const DummyObject* o = grid_.get(column, row);
    if (LadderIsLineCell(o) && (o->link & kLadderLinkLine)) return 0;
    Head* rung = program_.rungAt(row);
    edit_.setBits(rung, column, row, kLadderLinkLine);
    // The cell is fetched again because it may have been empty before setBits.
    if (auto* cell = grid_.get(column, row)) cell->owner = rung;
    if (isGuarded) afterEdit(rung);
    return 1;
}

int LadderEditManager::createLink(int /*mode*/, int column, int row) {
    // The link is drawn on the left edge of the column and joins this row to the one above. Row 0
    // has nothing above it, and column 1 has just the border to its left. The mode argument is
    // ignored.
    if (row <= 0 || column == 1 || column >= grid_.columns() - 1 || !grid_.valid(column, row)) return 0;
    const DummyObject* cell = grid_.get(column, row);
    const DummyObject* left = grid_.get(column - 1, row);
    const DummyObject* upperLeft = grid_.get(column - 1, row - 1);
    const DummyObject* above = grid_.get(column, row - 1);
    const LadderFuncEnt* rightBox = findRightFuncIn(column, row);
    const LadderFuncOut* leftOut = findLeftFuncOut(column, row);
    // A box that starts on this very row, on either side, blocks the link, since it would tie the
    // box's rung to the row above.
    if ((rightBox != nullptr && rightBox->row == row) ||
        (leftOut != nullptr && leftOut->box != nullptr && leftOut->box->row == row)) {
        lvxMessage("함수가 있는 렁의 시작 열에 수직선을 그릴 수 없습니다.");
        return 0;
    }
    if (dynamic_cast<const LadderFuncOut*>(cell) != nullptr || (isBox(cell) && isBox(left))) {
        lvxMessage("함수 영역에는 그릴 수 없습니다.");
        return 0;
    }
    // The further input rows of a box are closed to links: a box at row 4 with 3 inputs blocks
    // rows 5 and 6 along its left edge.
    if (const auto* f = dynamic_cast<const LadderFuncEnt*>(cell);
        f != nullptr && !isBox(left) && row > f->row && row < f->row + f->def().inputs) {
        lvxMessage("함수 입력 영역에는 수직선을 그릴 수 없습니다.");
        return 0;
    }
    if (isBox(left)) {
        lvxMessage("함수 영역에는 그릴 수 없습니다.");
        return 0;
    }
    // Here the link would run out of the underside of a box.
    if (isBox(upperLeft)) {
        lvxMessage("함수 아래 영역에는 그릴 수 없습니다.");
        return 0;
    }
    const LadderFuncEnt* rightBoxAbove = findRightFuncIn(column, row - 1);
    const auto* boxAbove = dynamic_cast<const LadderFuncEnt*>(above);
    // A box without inputs must not gain a branch on its input side, whether the line to it runs
    // in this row or the one above, or the box itself stands above.
    if ((onlyLine(cell) && rightBox != nullptr && rightBox->def().inputs == 0) ||
        (onlyLine(above) && rightBoxAbove != nullptr && rightBoxAbove->def().inputs == 0) ||
        (boxAbove != nullptr && !isBox(upperLeft) && boxAbove->def().inputs == 0)) {
        lvxMessage("입력이 없는 함수에는 수직선을 그릴 수 없습니다.");
        return 0;
    }
    const bool aboveLine = above != nullptr && (above->link & kLadderLinkLine);
    if (cell != nullptr && aboveLine && leftOut != nullptr && leftOut->box != nullptr &&
        leftOut->box->def().outputs == 0) {
        lvxMessage("출력이 없는 함수에는 수직선을 그릴 수 없습니다. ");
        return 0;
    }
    // The same rule for outputs, tested for the row above; the check before it covers a box
    // further left in this row.
    if (aboveLine) {
        const LadderFuncOut* outAbove = findLeftFuncOut(column, row - 1);
        if (outAbove != nullptr && outAbove->box != nullptr && outAbove->box->def().outputs == 0) {
            lvxMessage("출력이 없는 함수에는 수직선을 그릴 수 없습니다.");
            return 0;
        }
    }
    // The link is already there, so nothing changes and no message is shown.
    if (LadderIsLineCell(left) && (left->link & kLadderLinkUp)) return 0;
    Head* target = program_.rungAt(row - 1);
    Head* source = rungOf(row);
    // A vertical link is stored in two cells of the column to the left: down in the upper cell, up
    // in the lower one. Both bits must be set together.
    edit_.setBits(target, column - 1, row - 1, kLadderLinkDown);
    edit_.setBits(target, column - 1, row, kLadderLinkUp);
    // A link between two rungs makes them one, and the lower is merged into the upper. Within a
    // single rung the row count is extended instead: first row 4 and row 6 give 3 rows.
    if (source != nullptr && source != target) {
        edit_.merge(target, source, row);
    } else {
        target->rows = std::max(target->rows, row - target->firstRow + 1);
        if (auto* o = grid_.get(column - 1, row); o != nullptr && o->owner == nullptr) o->owner = target;
    }
    afterEdit(target);
    return 1;
}

int LadderEditManager::createErase(int column, int row) {
    const DummyObject* o = grid_.get(column, row);
    if (o == nullptr) return 0;
    std::uint8_t bits = 0;
    // Vertical links of a line, contact or coil are saved here and put back after the erase, so
    // parallel branches stay connected. createVerErase is the way to remove them.
    if (LadderIsLineCell(o) || edgeIn(o) != nullptr) bits = o->link & kVertical;
    const LadderFuncEnt* box = LadderCellBox(o);
    // Row and height are copied now because the erase may destroy the box; afterwards the pointer
    // serves merely as a flag.
    const int boxRow = box != nullptr ? box->row : 0, boxHeight = box != nullptr ? box->height() : 0;
    Head* rung = rungOf(row);
    edit_.erase(column, row);
    if (bits != 0) edit_.setBits(rung, column, row, bits);
    if (rung == nullptr) return 1;
    if (box != nullptr) {
        // The rows the box held together may fall apart: each part is a rung of its own.
        Head* part = rung;
        // For a box at row 4 with height 3, rows 5 and 6 are tried. Each successful split reports
        // the upper part and goes on with the new one, so the last part is reported after the loop
        // and the original rung by afterEdit.
        for (int r = boxRow + 1; r < boxRow + boxHeight && part != nullptr; ++r)
            if (Head* fresh = edit_.split(part, r)) {
                ops_.changed(part);
                part = fresh;
            }
        if (part != rung) ops_.changed(part);
    }
    afterEdit(rung);
    return 1;
}

int LadderEditManager::createVerErase(int column, int row) {
    const DummyObject* left = grid_.get(column - 1, row);
    // The link left of a cell is recorded in the neighbouring column, as createLink stores it.
    if (left == nullptr || !(left->link & kLadderLinkUp)) return 0;
    Head* rung = rungOf(row);
    if (rung != nullptr && row == rung->firstRow) {
        lvxMessage("렁의 시작줄에서는 수직선을 지울수 없습니다.");
        return 0;
    }
    edit_.clearVerticalLeft(column, row);
    if (rung == nullptr) return 1;
    // split returns null if no new rung results. If there is one, it is reported separately,
    // because afterEdit reports just the upper rung before renumbering.
    Head* fresh = edit_.split(rung, row);
    if (fresh != nullptr) ops_.changed(fresh);
    afterEdit(rung);
    return 1;
}

// ---- Edit commands ----------------------------------------------------------------------------------------

void LadderEditManager::OnEditCell() {
    if (ops_.cursorCol == 0)
        setRungProperty(ops_.cursorRow);
    else
        editCell(nullptr, ops_.cursorCol, ops_.cursorRow);
    invalidate();
}

void LadderEditManager::OnEditCut() {
    LadderRangeDialog dlg(owner_, true);
    if (dlg.exec() != QDialog::Accepted) return;
    // The accepted range is read from the remembered values, not from the dialog object; cut and
    // copy each have their own.
    const LadderRangeValues& v = LadderDeleteValues();
    if (ops_.cut(v.start, v.end, v.removeRows)) invalidate();
}

void LadderEditManager::OnEditCopy() {
    LadderRangeDialog dlg(owner_, false);
    if (dlg.exec() != QDialog::Accepted) return;
    const LadderRangeValues& v = LadderCopyValues();
    ops_.copy(v.start, v.end);
}

void LadderEditManager::OnEditPaste() {
    if (ops_.paste()) invalidate();
}

void LadderEditManager::OnEditDelete() {
    if (const Head* rung = rungOf(ops_.cursorRow)) {
        ops_.deleteRung(rung->number, false, false);
        invalidate();
    }
}

void LadderEditManager::OnEditGoto() {
    LadderGotoDialog dlg(owner_);
    if (dlg.exec() != QDialog::Accepted) return;
    const LadderGotoValues& v = LadderGotoRemembered();
    if (ops_.gotoRung(v.number, v.byStep == 1)) {
        invalidate();
        Goto();
    }
}

bool LadderEditManager::setLastSearch(const std::string& text) {
    // An overlong text leaves the previous search in place. Otherwise up to kSearchMax characters
    // and the terminating zero are written.
    if (text.size() > kSearchMax) return false;
    std::memcpy(lastSearch_, text.data(), text.size());
    lastSearch_[text.size()] = '\0';
    return true;
}

LadderEditManager::EFound LadderEditManager::search(const std::string& text) {
    if (text.empty()) return kFoundNothing;
    // Column and row go in as the starting point and come back as the place of the match.
    int col = ops_.cursorCol, row = ops_.cursorRow;
    EFound found = kFoundNothing;
    // A text that names a known function searches for boxes; anything else is treated as an
    // address.
    if (program_.funcDefs.findName(text) != nullptr) {
        if (edit_.findName(text, col, row, true) == nullptr) return kFoundNothing;
        ops_.setCursor(col + 1, row);
        found = kFoundBox;
    } else {
        int operand = -1;
        if (edit_.findAddress(text, col, row, operand, true) == nullptr) return kFoundNothing;
        // A negative operand means the match is a contact or coil. Otherwise the cursor goes to
        // the operand's row: a result at column 5, row 10 with operand 1 gives column 7, row 11.
        if (operand < 0) {
            ops_.setCursor(col, row);
            found = kFoundEdge;
        } else {
            ops_.setCursor(col + 2, row + operand);
            found = kFoundOperand;
        }
    }
    if (ops_.keepVisible(ops_.cursorCol, ops_.cursorRow)) invalidate();
    return found;
}

void LadderEditManager::OnEditFind() {
    std::string start;
    const DummyObject* o = grid_.get(ops_.cursorCol, ops_.cursorRow);
    // The dialog starts with the address or function name under the cursor, or with an empty text.
    if (const LadderEdgeEnt* e = edgeIn(o))
        start = e->address.text();
    else if (const LadderFuncEnt* f = LadderCellBox(o))
        start = f->name;
    LadderFindDialog dlg(owner_, findHistory(), start);
    if (dlg.exec() != QDialog::Accepted) return;
    const std::string text = upper(dlg.text());
    // A text that was not found enters neither the history nor the last search, so Find Next keeps
    // repeating the last successful one.
    if (search(text) == kFoundNothing) return;
    auto& h = findHistory();
    if (std::find(h.begin(), h.end(), text) == h.end()) h.push_back(text);
    setLastSearch(text);
    Goto();
}

void LadderEditManager::OnEditFindNext() {
    if (search(lastSearch_) != kFoundNothing) Goto();
}

void LadderEditManager::OnEditFind2(char* text) {
    if (text == nullptr) return;
    // The length scan is bounded, so at most kSearchMax + 1 characters are read even if the
    // terminator is far away.
    const std::size_t n = strnlen(text, kSearchMax + 1);
    if (n > kSearchMax) {
        lvxMessage("찾을 문자열이 너무 깁니다! (255자 이하)");
        return;
    }
    // The caller's buffer is converted in place, so the caller sees the upper-case text
    // afterwards.
    for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    const std::string t(text, n);
    if (search(t) == kFoundNothing) return;
    setLastSearch(t);
    Goto();
}

int LadderEditManager::replaceAtCursor(const std::string& from, const std::string& to, bool moveComments) {
    auto* e = dynamic_cast<LadderEdgeEnt*>(grid_.get(ops_.cursorCol, ops_.cursorRow));
    if (e == nullptr || !(e->isContact() || e->isCoil())) return 0;
    LadderAddress f, t;
    // Both addresses must parse before anything is compared or changed.
    if (!LadderParseAddress(from, kLadderModeBasic, program_.addressDefs, f) ||
        !LadderParseAddress(to, kLadderModeBasic, program_.addressDefs, t))
        return 0;
    const LadderAddress& a = e->address;
    // Letters and number must agree. The bit counts only if neither address is a word, so a word
    // matches whatever its bit field holds.
    if (a.letters != f.letters || a.number != f.number || (!a.word && !f.word && a.bit != f.bit)) return 0;
    // The entry moves with the first element replaced; later ones have none left to move (and must not
    // clear the one that moved).
    if (const LadderSymbolEnt* old = moveComments ? program_.symbols.find(a) : nullptr) {
        // The texts are copied first, because removing the old entry may invalidate the pointer to
        // it.
        const LadderSymbolEnt texts = *old;
        program_.symbols.setOrRemove(a, "", "", "");
        program_.symbols.setOrRemove(t, texts.symbol, texts.relay, texts.coil);
    }
    // This assignment has to follow the comment move, since a is a reference to the same address
    // and would otherwise already name the new one.
    e->address = t;
    // An address with neither letters nor number leaves the completeness as it was; any other
    // marks the element complete.
    e->complete = t.letters.empty() && t.number == 0 ? e->complete : 1;
    afterEdit(rungOf(e->row));
    return 1;
}

void LadderEditManager::OnEditReplace() {
    // The dialog receives the manager itself and can work on it while open, so its result code is
    // not needed; Goto then brings the cursor back into view.
    LadderReplaceDialog dlg(owner_, *this);
    dlg.exec();
    Goto();
}

void LadderEditManager::OnEditShift() {
    LadderShiftDialog dlg(owner_, program_.addressDefs);
    if (dlg.exec() != QDialog::Accepted) return;
    // The three address texts are raised to upper case, and only a result of exactly 1 triggers a
    // repaint.
    if (ops_.shift(upper(dlg.start()), upper(dlg.end()), upper(dlg.target()), dlg.moveComments()) == 1)
        invalidate();
}

void LadderEditManager::OnEditLineInsert() {
    if (ops_.lineInsert()) invalidate();
}

void LadderEditManager::OnEditLineDelete() {
    if (ops_.lineDelete()) invalidate();
}

void LadderEditManager::OnEditItemInsert() {
    if (ops_.itemInsert()) {
        afterEdit(rungOf(ops_.cursorRow));
        invalidate();
    }
}

void LadderEditManager::OnOptionScale() {
    LadderScaleDialog dlg(owner_, zoom_);
    if (dlg.exec() != QDialog::Accepted) return;
    // The zoom must be set before setClientSize, which uses it to work out how many cells fit.
    setZoom(dlg.zoom());
    if (owner_ != nullptr) setClientSize(owner_->width(), owner_->height());
    invalidate();
}

void LadderEditManager::OnOptionEdge() {
    LadderEdgeOptionsDialog dlg(owner_, program_.symbols.options, edgeFlags);
    if (dlg.exec() != QDialog::Accepted) return;
    // Unchanged options cause no repaint.
    if (dlg.mode() != program_.symbols.options || dlg.flags() != edgeFlags) {
        program_.symbols.options = dlg.mode();
        edgeFlags = dlg.flags();
        invalidate();
    }
}

void LadderEditManager::OnOptionGrid() {
    LadderGridDialog dlg(owner_, grid_.columns() - 2, grid_.rows(), showGrid == 1);
    if (dlg.exec() != QDialog::Accepted) return;
    // The dialog counts columns without the two borders: 12 grid columns appear as 10, and
    // entering 14 widens the grid by 4. A smaller number is refused, but the grid display setting
    // is still applied.
    const int more = dlg.columns() - (grid_.columns() - 2);
    if (more < 0)
        lvxMessage("축소 기능은 제공되지 않습니다!");
    else if (more > 0)
        edit_.widen(more);
    showGrid = dlg.showGrid() ? 1 : 0;
    if (owner_ != nullptr) setClientSize(owner_->width(), owner_->height());
    invalidate();
}

void LadderEditManager::OnEditorAddress() {
    LadderAddressEditorDialog dlg(owner_, program_.addressDefs);
    if (dlg.exec() != QDialog::Accepted) return;
    // The new definitions take effect in the program first; a failed write is reported but does
    // not undo them.
    program_.addressDefs = dlg.definitions();
    const std::string path = LadderAddressFile(program_.iniName);
    // An empty path skips the write and leads to the same message.
    if (path.empty() || !program_.addressDefs.writeBack(path))
        lvxMessage("주소 정의 파일을 저장할 수 없습니다!");
}
