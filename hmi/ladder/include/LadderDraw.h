// Drawing of rung elements on a QPainter: links, contacts, coils and function boxes into their cell
// rectangles, the grid dots and the rails, the view's mapping with its zoom, and the printed forms (page
// layout, rung pagination and the list of used comments).
//
// Colours are Windows colour values (0x00bbggrr), as the element and rung states carry them.
#pragma once

#include "LadderGrid.h"
#include "LadderObjects.h"
#include "LadderSymbolList.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <string>
#include <vector>

class LadderProgram;
class LadderGridEdit;
class LadderCoilRefList;

inline constexpr unsigned kLadderLiveColour = 0xff00ff;       // a conducting contact or coil
inline constexpr unsigned kLadderCompleteColour = 0x000000;   // an element of a complete rung
inline constexpr unsigned kLadderIncompleteColour = 0x0000ff; // red: an element not yet complete
inline constexpr unsigned kLadderGridColour = 0xffff00;       // the grid dots
inline constexpr unsigned kLadderRailColour = 0xff0a7a;       // the two rails
inline constexpr int kLadderRailPen = 3;

// Cell size in logical units.
inline constexpr int kLadderCellWidth = 70;
inline constexpr int kLadderCellHeight = 64;

// Contact and coil metrics in logical units.
inline constexpr int kLadderEdgeHalf = 9;
inline constexpr int kLadderEdgePen = 2;
inline constexpr int kLadderEdgeGap = 4;

QColor LadderColour(unsigned colorRef);
// The colour of a contact or coil: live, complete or incomplete.
unsigned LadderElementColour(const DummyObject& e);
// The row font ("Arial" of height 15 on screen) and the comment list's font ("MS Sans Serif" of 9 points),
// each the nearest installed face of that height.
QFont LadderRowFont(int height = 15);
QFont LadderCommentFont(int pixelHeight);

class LadderDraw {
public:
    explicit LadderDraw(QPainter& p) : p_(p) {}

    enum EAlign { kLeft = 1, kCentre = 2, kRight = 4, kTop = 8, kMiddle = 16, kBottom = 32 };
    // A text with its reference point: left/centre/right and top/middle/bottom (bottom: above the point).
    void text(double x, double y, const std::string& s, int align);

    // The link bits of any cell, in the rung colour: the horizontal line of a line cell, the vertical lines
    // on the right edge.
    void links(const DummyObject& o, const QRect& cell, unsigned rungColour);
    // A contact or coil with up to three text lines (above, below, at the bottom).
    void edge(const LadderEdgeEnt& e, const QRect& cell, const std::vector<std::string>& texts,
              unsigned rungColour);
    // A function box from its anchor cell: input wiring (each input fed from the row given, relative to
    // the box; none given: each input its own row), outline, labels, operands, live values and table.
    void func(const LadderFuncEnt& f, const QRect& anchor, unsigned rungColour,
              const LadderSymbolList* symbols = nullptr, const std::vector<int>& feedRows = {});
    // Grid dots (when shown) and the rails over the visible rows.
    void gridAndRails(int columns, int visibleRows, bool showGrid);

private:
    void pen(unsigned colour, int width, Qt::PenStyle style = Qt::SolidLine);
    void line(double x1, double y1, double x2, double y2);
    QPainter& p_;
};

// The view's mapping: zoom (never below 0.01), first visible column and row, visible counts.
struct LadderViewMap {
    static constexpr double kZoomMin = 0.01;
    static constexpr double kZoomDefault = 0.8;
    static constexpr int kPrintOriginX = 150, kPrintOriginY = 200;

    double zoom = kZoomDefault;
    int firstColumn = 0, firstRow = 0, visibleColumns = 0, visibleRows = 0;

    void setZoom(double z) { zoom = z < kZoomMin ? kZoomMin : z; }
    // Visible columns and rows of a window of that size in device pixels.
    void fit(int windowWidth, int windowHeight);
    // Logical units to device: isotropic by the zoom; on screen the origin follows the first column.
    QTransform transform(bool printing) const;
};

// The printed page: W and H in 1/300 inch; scale, printing zoom, comment lines and rung rows per page.
struct LadderPrintLayout {
    static constexpr int kCommentLinesDefault = 40, kRungRowsDefault = 20;
    int commentLines = kCommentLinesDefault;
    int rungRows = kRungRowsDefault;
    double scale = 1.0, zoom = 1.0;
    int width = 0, height = 0;
    void setup(int w, int h, int columns);
};

struct LadderPage {
    int firstRow, lastRow;
};
// Cuts the rung rows into pages of `rowsPerPage` without splitting a rung that fits on a page, and gives
// every rung its page (from 1) and its row on that page.
std::vector<LadderPage> LadderPaginate(std::vector<std::unique_ptr<Head>>& rungs, int rowsPerPage);

// The list of used comments: every contact and coil of the grid and every box operand with an address
// text, once each, with its texts from the program's symbol list (empty when it has none).
void LadderUsedComments(const LadderGrid& grid, const LadderProgram& program, LadderSymbolList& out);
inline int LadderCommentPages(std::size_t entries, int linesPerPage) {
    return linesPerPage <= 0 ? 0 : static_cast<int>((entries + linesPerPage - 1) / linesPerPage);
}
// One comment page (from 0) in twips, the page top at 0: title, header, its entries and the footer.
void LadderPrintComments(QPainter& p, const LadderSymbolList& used, int page, const LadderPrintLayout& layout,
                         const std::string& fileName);

// Drawing of grid rows [fromRow, toRow): per rung its number cell (number, step, comment) and its cells;
// when printing also the row labels "%d%c" (page, row letter) and a coil's cross references.
struct LadderRowOptions {
    bool rungComments = true;
    bool coilComments = true;
    bool printing = false;
    int rowsPerPage = LadderPrintLayout::kRungRowsDefault;
    const LadderCoilRefList* refs = nullptr;
};
void LadderDrawRows(QPainter& p, const LadderGridEdit& grid, int fromRow, int toRow,
                    const LadderRowOptions& options);

// Prints the program: the comment pages, then the rung pages (rows drawn through LadderDrawRows with the
// row labels), each part only when `parts` asks for it; the number of pages printed, and with `counts`
// the comment and rung page counts of the parts printed.
class QPagedPaintDevice;
enum ELadderPrintParts : int {
    kLadderPrintComments = 1,
    kLadderPrintLadder = 2,
    kLadderPrintAll = kLadderPrintComments | kLadderPrintLadder,
};
struct LadderPrintCounts {
    int commentPages = 0, ladderPages = 0;
};
int LadderPrint(QPagedPaintDevice& device, LadderGridEdit& edit, const std::string& fileName,
                LadderRowOptions options = {}, int parts = kLadderPrintAll,
                LadderPrintCounts* counts = nullptr);
