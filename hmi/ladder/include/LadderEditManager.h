// The ladder editor's manager: it owns the open program's grid, the cursor, the drawing tool, zoom and
// scrolling, the find state and the monitor switch, and turns keys, clicks and the view's commands into grid
// edits (contacts, coils, boxes, links, erasing, lines and items, find and replace), opening the editor and
// property dialogs for them. A view embeds one and forwards its window messages; tests host it in a plain
// widget.
//
// Every message box and question goes through the library's message hook (LadderMessage.h).
#pragma once

#include "LadderDraw.h"
#include "LadderGridEdit.h"
#include "LadderLive.h"
#include "LadderProgram.h"
#include "LadderRungOps.h"

#include <QPoint>

#include <cstddef>
#include <string>
#include <vector>

class QPainter;
class QWidget;

// Key numbers as the view passes them (the Windows virtual-key values).
enum ELadderKey : unsigned {
    kLadderKeyPageUp = 0x21,
    kLadderKeyPageDown = 0x22,
    kLadderKeyEnd = 0x23,
    kLadderKeyHome = 0x24,
    kLadderKeyLeft = 0x25,
    kLadderKeyUp = 0x26,
    kLadderKeyRight = 0x27,
    kLadderKeyDown = 0x28,
    kLadderKeyF1 = 0x70,
    kLadderKeyF12 = 0x7B,
};
// Scroll codes as the view passes them (SB_LINEUP .. SB_BOTTOM).
enum ELadderScroll : unsigned {
    kLadderScrollLineUp = 0,
    kLadderScrollLineDown = 1,
    kLadderScrollPageUp = 2,
    kLadderScrollPageDown = 3,
    kLadderScrollThumbPosition = 4,
    kLadderScrollThumbTrack = 5,
    kLadderScrollTop = 6,
    kLadderScrollBottom = 7,
};
// Drawing tools.
enum ELadderTool : int {
    kLadderToolSelect = 0,
    kLadderToolRead,
    kLadderToolReadNot,
    kLadderToolWrite,
    kLadderToolWriteNot,
    kLadderToolSet,
    kLadderToolReset,
    kLadderToolFunc,
    kLadderToolLink,
    kLadderToolErase,
    kLadderToolVerErase,
    kLadderToolLinkLeft,
};
// Edge display flags: coil comments beside coils (low byte), rung comments beside rung numbers (second).
enum ELadderEdgeFlags : int {
    kLadderEdgeCoilComments = 0x001,
    kLadderEdgeRungComments = 0x100,
};

class LadderEditManager {
public:
    static constexpr int kStartRows = kLadderRows;
    static constexpr float kStartZoom = 0.8f;
    static constexpr std::size_t kSearchMax = 255;      // the last search text's field holds 255 and its zero
    static constexpr std::size_t kTextMax = 255;        // a symbol-list text field holds 255 and its zero
    static constexpr unsigned kCursorColour = 0x6400ff; // RGB(255, 0, 100)
    static constexpr int kCursorStroke = 10, kCursorInset = 2;

    LadderEditManager();
    virtual ~LadderEditManager();
    LadderEditManager(const LadderEditManager&) = delete;
    LadderEditManager& operator=(const LadderEditManager&) = delete;

    virtual void draw(QPainter* dc);

    // ---- State
    void setOwner(QWidget* owner) { owner_ = owner; }
    QWidget* owner() const { return owner_; }
    LadderProgram& program() { return program_; }
    LadderGrid& grid() { return grid_; }
    LadderGridEdit& edit() { return edit_; }
    LadderRungOps& ops() { return ops_; }
    const LadderRungOps& ops() const { return ops_; }
    LadderLiveStates& live() { return live_; }
    int columns() const { return grid_.columns(); }
    int rows() const { return grid_.rows(); }
    int cursorColumn() const { return ops_.cursorCol; }
    int cursorRow() const { return ops_.cursorRow; }
    int firstVisibleColumn() const { return ops_.firstVisibleColumn; }
    int firstVisibleRow() const { return edit_.firstVisibleRow; }
    int visibleColumns() const { return ops_.visibleColumns; }
    int visibleRows() const { return ops_.visibleRows; }
    int hScrollPos() const { return hScroll_; }
    int vScrollPos() const { return vScroll_; }
    float zoom() const { return zoom_; }
    void setZoom(float z) { zoom_ = z < static_cast<float>(LadderViewMap::kZoomMin) ? 0.01f : z; }
    // The visible cell counts of a client area of this size (device pixels) at the current zoom.
    void setClientSize(int width, int height);
    LadderViewMap viewMap() const;
    int tool = kLadderToolSelect;
    int showGrid = 1;
    int edgeFlags = kLadderEdgeCoilComments | kLadderEdgeRungComments;
    bool rowsLocked() const { return ops_.rowsLocked; }
    void setRowsLocked(bool on) { ops_.rowsLocked = on; }
    const char* lastSearch() const { return lastSearch_; }
    // Counts of whole-view and cell invalidations (the owner is repainted for each).
    int invalidations = 0;

    void setMonitorMode(int on) { monitorMode_ = on; }
    int getMonitorMode() const { return monitorMode_; }
    // A program laid into the grid after it was read (the cursor back at its start).
    void programLoaded();

    // ---- Cursor mark and info bar
    void drawCellRect(QPainter* dc, int column, int row);
    void drawCursor(QPainter* dc, int column, int row);
    void setEdgeInfo(int column, int row);
    int editCell(QPainter* dc, int column, int row);

    // ---- Cursor and scrolling
    void MoveCursor(int dx, int dy);
    void Goto();
    void OnHScroll(unsigned code, unsigned pos);
    void OnVScroll(unsigned code, unsigned pos);
    void OnKeyDown(unsigned key, short shift, bool control = false);
    void Select(unsigned flags, QPoint point, int doubleClick);

    // ---- Drawing commands (at the cursor)
    void OnDrawSelect() { tool = kLadderToolSelect; }
    void OnDrawRead();
    void OnDrawReadNot();
    void OnDrawWrite();
    void OnDrawWriteNot();
    void OnDrawSet();
    void OnDrawReset();
    void OnDrawFunc();
    void OnDrawLink();
    void OnDrawErase();
    void OnDrawLinkLeft();
    void OnDrawVerErase();
    void OnShiftLinkRight();

    // ---- Grid edits: 1 done, 0 refused (with its message where it has one)
    int createRead(int code, int negated, int column, int row);
    int createWrite(int code, int negated, int column, int row);
    int createReadEdge(std::shared_ptr<LadderEdgeEnt> edge, int column, int row);
    int createWriteEdge(std::shared_ptr<LadderEdgeEnt> edge, int column, int row) {
        return createReadEdge(std::move(edge), column, row);
    }
    int createFunc(int column, int row);
    int createLine(int column, int row, int guarded);
    int createLink(int mode, int column, int row);
    int createErase(int column, int row);
    int createVerErase(int column, int row);
    LadderFuncOut* findLeftFuncOut(int column, int row) const;
    LadderFuncEnt* findRightFuncIn(int column, int row) const;

    // ---- Edit commands
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditDelete();
    void OnEditCell();
    void OnEditFind();
    void OnEditFindNext();
    void OnEditFind2(char* text);
    void OnEditReplace();
    void OnEditShift();
    void OnEditLineInsert();
    void OnEditLineDelete();
    void OnEditItemInsert();
    void OnEditGoto();
    void OnOptionScale();
    void OnOptionEdge();
    void OnOptionGrid();
    void OnEditorAddress();

    // ---- Search: what the last search found at the cursor
    enum EFound { kFoundNothing = 0, kFoundEdge, kFoundBox, kFoundOperand };
    // An upper-cased text searched from the cell after the cursor, then once from the top; the cursor
    // moves onto what was found and the view scrolls to it.
    EFound search(const std::string& text);
    // The contact or coil at the cursor showing `from` gets `to` (with `moveComments` its symbol entry
    // too); 1 when one was changed.
    int replaceAtCursor(const std::string& from, const std::string& to, bool moveComments);
    // Keeps a text as the last search text; false (nothing kept) for one longer than the field holds.
    bool setLastSearch(const std::string& text);
    // The search histories of the find and replace dialogs (newest last, no duplicates).
    static std::vector<std::string>& findHistory();

    // ---- Element properties: 1 taken, 0 cancelled
    int setEdgeProperty(LadderEdgeEnt* edge);
    int setRungProperty(int row);
    int selectFunction(LadderFuncEnt* func, int* index);
    int setFuncProperty(LadderFuncEnt* func, int column, int row);
    int setFuncPropertyValue(LadderOperand* operand, int mode, const char* areas, long low, long high);
    int setFuncPropertyByte(LadderOperand* operand);
    int setFuncPropertyType(LadderOperand* operand);
    int setFuncPropertyComp(LadderOperand* operand);
    int setFuncPropertyDepend(LadderFuncEnt* func, int operand);
    int setFuncPropertyTable(LadderFuncEnt* func, LadderOperand* operand);
    // The area letters an operand may use: every address area that operands can name, "," between them.
    std::string operandAreas() const;

    // ---- Helpers of the commands
    // The rung covering a row and its function box (the first in the rung's first row); null when none.
    Head* rungOf(int row) const { return program_.rungOfRow(row); }
    LadderFuncEnt* rungBox(int row) const;
    void invalidate();
    void invalidateCell(int column, int row);

private:
    bool cursorUsable() const;
    bool guarded() const; // cursor usable and its rung editable
    void afterEdit(Head* rung);
    void drawMark(QPainter* dc, int column, int row);
    void scrollTo(int firstColumn, int firstRow);

    QWidget* owner_ = nullptr;
    LadderProgram program_;
    LadderGrid grid_{kLadderColumns, kStartRows};
    LadderGridEdit edit_{grid_, program_};
    LadderRungOps ops_{edit_};
    LadderLiveStates live_;
    float zoom_ = kStartZoom;
    int monitorMode_ = 0;
    int hScroll_ = 0, vScroll_ = 0;
    char lastSearch_[kSearchMax + 1] = {};
};
