/*
 * Paints rungs through a QPainter, on the screen or page by page on a printer, and prints the list
 * of comments in use. LadderDrawRows() goes through the rungs and their grid cells, looks up the
 * texts and leaves the shapes to LadderDraw, which works in cell units under whatever transform
 * the painter has. LadderPrint() runs the print job: it computes the layout, paginates, then
 * paints the comment pages followed by the rung pages. LadderPaginate() must run before rows are
 * drawn for print, because it stores in each rung the page and row that the labels and cross
 * references show. For each rung page, LadderPrint() moves the edit object's firstVisibleRow and
 * puts it back at the end.
 */
#include "LadderDraw.h"

#include "LadderGridEdit.h"
#include "LadderProgram.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintDevice>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

// Red is in the lowest byte, as in a Windows COLORREF: 0x0000ff is red and 0xff0000 is blue.
QColor LadderColour(unsigned ref) {
    return QColor(static_cast<int>(ref & 0xff), static_cast<int>(ref >> 8 & 0xff),
                  static_cast<int>(ref >> 16 & 0xff));
}

// Live takes precedence over the complete/incomplete colours and exists for DummyEdge objects;
// others go straight to the completeness test.
unsigned LadderElementColour(const DummyObject& e) {
    if (const auto* d = dynamic_cast<const DummyEdge*>(&e); d != nullptr && d->live) return kLadderLiveColour;
    return e.complete ? kLadderCompleteColour : kLadderIncompleteColour;
}

QFont LadderRowFont(int height) {
    // "Arial" where installed, else the metric-compatible or the default sans face of the system.
    QFont f;
    f.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
    f.setStyleHint(QFont::SansSerif);
    // Qt refuses a pixel size of 0 or less, hence the lower bound. The size is in painter units,
    // so the text grows with the zoom like the lines do.
    f.setPixelSize(std::max(height, 1));
    f.setWeight(QFont::Normal);
    return f;
}

QFont LadderCommentFont(int pixelHeight) {
    QFont f;
    f.setFamilies({"MS Sans Serif", "DejaVu Sans Mono", "Liberation Mono"});
    f.setStyleHint(QFont::TypeWriter); // the modern (fixed-pitch) family, so the columns line up
    f.setPixelSize(std::max(pixelHeight, 1));
    f.setWeight(QFont::Normal);
    return f;
}

// The width is in painter units and scales with the transform. The pen also colours text, so
// callers set it again whenever they switch between shapes and labels.
void LadderDraw::pen(unsigned colour, int width, Qt::PenStyle style) {
    QPen pn(LadderColour(colour));
    pn.setWidth(width);
    pn.setStyle(style);
    p_.setPen(pn);
}

void LadderDraw::line(double x1, double y1, double x2, double y2) {
    p_.drawLine(QLineF(x1, y1, x2, y2));
}

// Puts the text's anchor at (x, y) and converts it to the baseline start that drawText() expects.
// With ascent 10 and descent 2 the baseline lies at y + 10 for kTop, y - 2 for kBottom and y + 4
// for kMiddle; without a vertical flag y is the baseline itself.
void LadderDraw::text(double x, double y, const std::string& s, int align) {
    if (s.empty()) return;
    const QString t = QString::fromStdString(s);
    // Measured for the painter's own device, since printer and screen metrics differ and centred
    // or right-aligned text would be off.
    const QFontMetricsF fm(p_.font(), p_.device());
    const double w = fm.horizontalAdvance(t);
    if (align & kCentre)
        x -= w / 2;
    else if (align & kRight)
        x -= w;
    if (align & kTop)
        y += fm.ascent();
    else if (align & kBottom)
        y -= fm.descent();
    else if (align & kMiddle)
        y += (fm.ascent() - fm.descent()) / 2;
    p_.drawText(QPointF(x, y), t);
}

// Vertical links run along the cell's right edge, each from the middle to the top or bottom, so a
// down link meets the up link of the cell below. The horizontal line is for plain cells; contacts
// and coils draw their own leads and leave a gap for the symbol.
void LadderDraw::links(const DummyObject& o, const QRect& r, unsigned rungColour) {
    pen(rungColour, 1);
    const double my = r.y() + r.height() / 2.0, right = r.x() + r.width();
    if (o.elemClass == kLadderClassPlain && (o.link & kLadderLinkLine)) line(r.x(), my, right, my);
    if (o.link & kLadderLinkUp) line(right, my, right, r.y());
    if (o.link & kLadderLinkDown) line(right, my, right, r.y() + r.height());
}

void LadderDraw::edge(const LadderEdgeEnt& e, const QRect& r, const std::vector<std::string>& texts,
                      unsigned rungColour) {
    links(e, r, rungColour);
    const unsigned colour = LadderElementColour(e);
    const double cx = r.x() + r.width() / 2.0, my = r.y() + r.height() / 2.0, right = r.x() + r.width();
    const double half = kLadderEdgeHalf, gap = kLadderEdgeGap;
    // Draws up to three texts: the first above the symbol, the second below it, the third near the
    // cell's bottom. It leaves a black pen behind, so the element's pen has to be set again after
    // each call.
    const auto lines = [&] {
        p_.setPen(QPen(Qt::black));
        if (!texts.empty()) text(cx, my - half, texts[0], kCentre | kBottom);
        if (texts.size() > 1) text(cx, my + half, texts[1], kCentre | kTop);
        if (texts.size() > 2) text(cx, r.y() + r.height() - 7, texts[2], kCentre | kTop);
    };
    if (e.isContact()) {
        pen(colour, 1);
        line(r.x(), my, cx - gap, my);
        line(cx + gap, my, right, my);
        lines();
        pen(colour, kLadderEdgePen);
        line(cx - gap, my - half, cx - gap, my + half);
        line(cx + gap, my - half, cx + gap, my + half);
        if (e.notFlag) {
            pen(colour, 1);
            // The slash marks a negated contact; it extends past both bars so that it stays
            // visible between them.
            line(cx + gap + half, my - half, cx - gap - half, my + half);
        }
    } else if (e.isCoil()) {
        pen(colour, 1);
        line(r.x(), my, cx - half, my);
        line(cx + half, my, right, my);
        lines();
        pen(colour, kLadderEdgePen);
        p_.setBrush(Qt::NoBrush);
        p_.drawEllipse(QPointF(cx, my), half, half);
        // Tested before notFlag, so a Set or Reset coil shows its letter and never the slash as
        // well.
        if (e.code == kLadderEdgeSet.code || e.code == kLadderEdgeReset.code) {
            p_.setPen(QPen(LadderColour(colour)));
            // text() aligns the bottom of the line, so half a line height below the centre puts
            // the letter in the middle of the circle.
            const double lh = QFontMetricsF(p_.font(), p_.device()).height();
            text(cx, my + lh / 2, e.code == kLadderEdgeSet.code ? "S" : "R", kCentre | kBottom);
        } else if (e.notFlag) {
            pen(colour, 1);
            line(cx + 2 * half, my - half, cx - 2 * half, my + half);
        }
    }
}

// The rectangle r is the box's top left cell, not the whole box; the size in cells comes from
// width() and operandRows(). An entry of feedRows gives the row on which that input's line
// arrives; an input without an entry is fed on its own row.
void LadderDraw::func(const LadderFuncEnt& f, const QRect& r, unsigned rungColour,
                      const LadderSymbolList* symbols, const std::vector<int>& feedRows) {
    const double cw = r.width(), ch = r.height(), left = r.x(), top = r.y();
    const double cx = left + cw / 2, my = top + ch / 2;
    const int bw = f.width(), rows = f.operandRows();
    // At least one input line is drawn, even for a box without a definition or without inputs.
    const int inputs = std::max<int>(f.hasDef() ? f.def().inputs : 0, 1);
    const double boxLeft = left + cw + ch / 16, boxTop = top + ch / 8;
    const double boxRight = left + bw * cw - cw / 8, boxBottom = top + rows * ch - ch / 8;

    // 1. Input wiring and the output lead, in the rung colour.
    pen(rungColour, 1);
    const auto feed = [&](int i) { return i < static_cast<int>(feedRows.size()) ? feedRows[i] : i; };
    // The last input that arrives on another row sets the spacing of the vertical segments below.
    int lastDiffering = -1;
    for (int i = 0; i < inputs; ++i)
        if (feed(i) != i) lastDiffering = i;
    for (int i = 0; i < inputs; ++i) {
        const double from = top + feed(i) * ch + ch / 2, to = top + i * ch + ch / 2;
        // An exact comparison is enough, as both values come from the same expression and are
        // equal when the rows are.
        if (from == to) {
            line(left, to, boxLeft, to);
            continue;
        }
        // Gives each shifted input its own x in the first cell, later inputs further left, so that
        // the vertical segments do not fall on one another. With 3 inputs and the last two
        // shifted, lastDiffering is 2: input 1 turns at 2/3 of the cell width and input 2 at 1/3.
        const double xs = left + cw * (lastDiffering - i + 1) / inputs;
        line(left, from, xs, from);
        line(xs, from, xs, to);
        line(xs, to, boxLeft, to);
    }
    // The outline ends an eighth of a cell short of the box's right edge; this lead closes the gap
    // on the first row, where the output leaves.
    line(left + bw * cw - cw / 8, my, left + bw * cw, my);

    // 2. Outline and separator in the element colour.
    const unsigned colour = LadderElementColour(f);
    pen(colour, 1);
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(QRectF(QPointF(boxLeft, boxTop), QPointF(boxRight, boxBottom)));
    if (!f.operands.empty()) line(boxLeft + 2 + cw, boxTop, boxLeft + 2 + cw, boxBottom);

    // 3. Input labels, number and name.
    p_.setPen(QPen(Qt::black));
    {
        std::stringstream labels(f.inputs);
        std::string label;
        // One label per input from the comma-separated list. Missing labels leave the remaining
        // inputs bare, and an empty one, as in "A,,C", keeps its place, so C still lands on the
        // third input.
        for (int pin = 0; pin < inputs && std::getline(labels, label, ','); ++pin)
            text(cx, my + pin * ch - 7, label, kCentre | kBottom);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "SUB %d", f.hasDef() ? f.def().number : 0);
    text(cx + cw, my, buf, kCentre | kBottom);
    text(cx + cw - cw / 16, my, f.name, kCentre | kTop);

    // 4. Operands: display text above, the symbol below; 5. live values.
    const std::vector<std::string> shown = f.operandTexts();
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const double x = cx + 1.6 * cw, y = my + static_cast<double>(k) * ch;
        text(x, y, shown[k], kLeft | kBottom);
        std::string symbol;
        if (symbols != nullptr && !f.operands[k].letters.empty() && symbols->symbol(f.operands[k], symbol))
            text(x, y, symbol, kLeft | kTop);
        // A negative colour means that the operand has no live value to show. Either live list may
        // be shorter than the operands, hence both size checks.
        if (k < f.liveColour.size() && f.liveColour[k] >= 0 && k < f.liveValue.size()) {
            std::snprintf(buf, sizeof buf, "%11ld", static_cast<long>(f.liveValue[k]));
            p_.setPen(QPen(LadderColour(static_cast<unsigned>(f.liveColour[k]))));
            text(cx + 10.0 / 3.0 * cw, y, buf, kRight | kBottom);
            // Back to black for the next operand's texts.
            p_.setPen(QPen(Qt::black));
        }
    }

    // 6. Table entries: two a line, two lines a cell row, each line led by the index of its first entry.
    constexpr std::size_t kPerLine = 2;
    for (std::size_t first = 0; first < f.table.size(); first += kPerLine) {
        const std::size_t lineNo = first / kPerLine;
        const double y = top + rows * ch + static_cast<double>(lineNo) * ch / 2 + ch / 4;
        std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(first));
        text(boxLeft + 2, y, buf, kLeft | kMiddle);
        for (std::size_t j = 0; j < kPerLine && first + j < f.table.size(); ++j) {
            const LadderFuncEnt::TableEntry& t = f.table[first + j];
            // Values are right-aligned 1.5 and 3 cells from the outline's left edge, which leaves
            // the start of the line for the index.
            text(boxLeft + 1.5 * cw * static_cast<double>(j + 1), y,
                 LadderValueText(t.value, t.type == kLadderOperandConst2 ? 2 : 4), kRight | kMiddle);
        }
    }
}

// Draws from row 0 of the painter's coordinates, so it does not scroll with the rungs. Column 0
// and the last column lie outside the rails.
void LadderDraw::gridAndRails(int columns, int visibleRows, bool showGrid) {
    const double cw = kLadderCellWidth, ch = kLadderCellHeight, bottom = visibleRows * ch;
    if (showGrid) {
        pen(kLadderGridColour, 1, Qt::DotLine);
        // The lines at 1 and columns - 1 are left out because the rails stand there: with 11
        // columns the grid lines are 2 to 9 and the rails 1 and 10.
        for (int c = 2; c <= columns - 2; ++c)
            line(c * cw, 0, c * cw, bottom);
        for (int r = 0; r <= visibleRows; ++r)
            line(cw, r * ch, (columns - 1) * cw, r * ch);
    }
    pen(kLadderRailColour, kLadderRailPen);
    // Both rails are shifted 2 units outwards, so the thick pen does not cover the start or end of
    // a rung.
    line(cw - 2, 0, cw - 2, bottom);
    line((columns - 1) * cw + 2, 0, (columns - 1) * cw + 2, bottom);
}

// The added 1 counts the cell that is cut off at the edge: room for 4.5 columns gives 5. An exact
// fit also gets one extra. The zoom must not be 0.
void LadderViewMap::fit(int windowWidth, int windowHeight) {
    visibleColumns = static_cast<int>(windowWidth / static_cast<double>(kLadderCellWidth) / zoom + 1);
    visibleRows = static_cast<int>(windowHeight / static_cast<double>(kLadderCellHeight) / zoom + 1);
}

// Qt applies the call made last first, so a point is scaled and then shifted; that is why the
// column offset is multiplied by the zoom. There is no vertical shift here, because rows scroll
// through the edit object's firstVisibleRow.
QTransform LadderViewMap::transform(bool printing) const {
    QTransform t;
    if (printing)
        t.translate(kPrintOriginX, kPrintOriginY);
    else
        t.translate(-firstColumn * kLadderCellWidth * zoom, 0);
    t.scale(zoom, zoom);
    return t;
}

// Takes the page in 1/300 inch and needs more than 2 columns, otherwise scale is 0 and zoom
// infinite. For 2480 x 3508 with 11 columns: scale = 9 * 2359 / 2480 * 0.1 = 0.856, zoom about
// 1.17, 43 comment lines and 19 rung rows.
void LadderPrintLayout::setup(int w, int h, int columns) {
    // The factors fit the standard 9 editable columns of 2359 units across the page's short side.
    constexpr double kColumnUnits = 2359, kScaleFactor = 0.1;
    constexpr double kCommentLinesPerUnit = 0.012418687, kRungRowsPerUnit = 0.0065050265;
    width = w, height = h;
    // The rung rows depend on the short and long side, so they stay the same when the page is
    // turned; the comment lines follow the actual height. The bound of 1 prevents a division by
    // zero.
    const int shortSide = std::max(std::min(w, h), 1), longSide = std::max(w, h);
    scale = (columns - 2) * kColumnUnits / shortSide * kScaleFactor;
    zoom = 1 / scale;
    commentLines = static_cast<int>(h * kCommentLinesPerUnit);
    rungRows = static_cast<int>(scale * longSide * kRungRowsPerUnit);
}

// Expects the rungs in row order with firstRow and rows up to date, since the total is taken from
// the last rung. Besides returning the pages it writes printPage and printRow into the rungs.
std::vector<LadderPage> LadderPaginate(std::vector<std::unique_ptr<Head>>& rungs, int rowsPerPage) {
    std::vector<LadderPage> pages;
    if (rungs.empty()) return pages;
    rowsPerPage = std::max(rowsPerPage, 1);
    const int total = rungs.back()->firstRow + std::max(rungs.back()->rows, 1);
    for (int n = 0; n < total;) {
        int end = n + rowsPerPage - 1;
        for (const auto& r : rungs) {
            const int last = r->firstRow + std::max(r->rows, 1) - 1;
            // A rung that would run over the page end starts the next page instead, unless it
            // already starts at the top: a rung taller than a page has to be split, and moving it
            // would leave an empty page and no progress. With 10 rows a page and rungs of 4 rows
            // at 0, 4 and 8, the first page ends at row 7.
            if (r->firstRow <= end && last > end && r->firstRow > n) {
                end = r->firstRow - 1;
                break;
            }
        }
        pages.push_back({n, end});
        // Continues right after the page's last row, so pages join without gaps. The last page may
        // reach past the last rung.
        n = end + 1;
    }
    for (auto& r : rungs) {
        // The first page that ends at or after the rung's first row is the one on which the rung
        // starts.
        const auto it = std::find_if(pages.begin(), pages.end(),
                                     [&](const LadderPage& p) { return r->firstRow <= p.lastRow; });
        const auto& page = it == pages.end() ? pages.back() : *it;
        // The position in the vector gives the page number, counted from 1; printRow counts from 0
        // at the top of that page.
        r->printPage = static_cast<int>(&page - pages.data()) + 1;
        r->printRow = r->firstRow - page.firstRow;
    }
    return pages;
}

// Collects each address in the grid once. An address without a symbol entry is listed with empty
// texts, so the list shows everything in use and not just what has been commented.
void LadderUsedComments(const LadderGrid& grid, const LadderProgram& program, LadderSymbolList& out) {
    out.clear();
    const auto enter = [&](const LadderAddress& a) {
        // Operands without letters are not addresses and are left out.
        if (a.letters.empty() || out.find(a) != nullptr) return;
        if (const LadderSymbolEnt* e = program.symbols.find(a))
            out.set(a, e->symbol, e->relay, e->coil);
        else
            out.set(a, "", "", "");
    };
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c) {
            const DummyObject* o = grid.get(c, r);
            if (const auto* e = dynamic_cast<const LadderEdgeEnt*>(o);
                e != nullptr && (e->isContact() || e->isCoil()))
                enter(e->address);
            else if (const auto* f = dynamic_cast<const LadderFuncEnt*>(o);
                     f != nullptr && f->absCol() == c && f->absRow() == r)
                for (const LadderOperand& op : f->operands)
                    enter(op);
        }
}

// Prints one page of the list; page counts from 0. The caller starts new pages, and the painter's
// state is restored at the end.
void LadderPrintComments(QPainter& p, const LadderSymbolList& used, int page, const LadderPrintLayout& layout,
                         const std::string& fileName) {
    // Twips (1/1440 inch), y growing upwards from the page top at 0; texts stay upright, so each point is
    // mapped to the device and drawn there.
    constexpr double kTwipsPerInch = 1440, M = 1440, kFontTwips = 180;
    const double sx = p.device()->logicalDpiX() / kTwipsPerInch,
                 sy = p.device()->logicalDpiY() / kTwipsPerInch;
    p.save();
    p.resetTransform();
    // 180 twips are an eighth of an inch, which makes 75 pixels at 600 dpi; the 0.5 rounds to the
    // nearest pixel.
    p.setFont(LadderCommentFont(static_cast<int>(kFontTwips * sy + 0.5)));
    p.setPen(QPen(Qt::black));
    LadderDraw d(p);
    const auto at = [&](double x, double y, const std::string& s, int align) {
        d.text(x * sx, -y * sy, s, align);
    };
    // The text-line height is the font's character height: with the font's own leading added, the last of
    // a page's lines would run into the footer.
    const double lineTwips = kFontTwips;
    // The layout's extent is in 1/300 inch; the title is centred on the page.
    constexpr double kTwipsPerLayoutUnit = kTwipsPerInch / 300;
    char buf[512];
    at(layout.width * kTwipsPerLayoutUnit / 2, -M / 2, "LIST of USED COMMENTS",
       LadderDraw::kCentre | LadderDraw::kBottom);
    // The field widths must match those of the entry lines below; together with the fixed-pitch
    // font they keep the columns under their headings.
    std::snprintf(buf, sizeof buf, "%-8s %-8s %-20s %-30s %-30s", "<NO.>", "<ADDR.>", " <SYMBOL>",
                  " <RELAY COMMENT>", "  <COIL COMMENT>");
    at(M / 4, -M, buf, LadderDraw::kLeft | LadderDraw::kBottom);
    const std::size_t lines = static_cast<std::size_t>(std::max(layout.commentLines, 1));
    // With 43 lines a page, page 1 starts at entry 43, printed as number 00044.
    const std::size_t first = static_cast<std::size_t>(page) * lines;
    for (std::size_t k = first; k < used.size() && k < first + lines; ++k) {
        const LadderSymbolEnt& e = used.at(k);
        char addr[64];
        // A word address prints as "D0012"; a bit address adds the bit in hexadecimal, as in
        // "M0012.0A".
        if (e.address.word)
            std::snprintf(addr, sizeof addr, "%s%04d", e.address.letters.c_str(), e.address.number);
        else
            std::snprintf(addr, sizeof addr, "%s%04d.%02X", e.address.letters.c_str(), e.address.number,
                          e.address.bit);
        char no[16];
        std::snprintf(no, sizeof no, "%05d", static_cast<int>(k + 1));
        std::snprintf(buf, sizeof buf, "%-8s %-8s %-20s %-30s %-30s", no, addr, e.symbol.c_str(),
                      e.relay.c_str(), e.coil.c_str());
        // Entries are 1.5 text heights, or 270 twips, apart: the first sits at -1728 - 270 =
        // -1998.
        at(M / 4, -6 * M / 5 - 1.5 * lineTwips * static_cast<double>(k - first + 1), buf,
           LadderDraw::kLeft | LadderDraw::kBottom);
    }
    std::snprintf(buf, sizeof buf, "FILE NAME : %s", fileName.c_str());
    // A layout unit is 4.8 twips, so 4.4 per unit puts the footer at 11/12 of the page height, and
    // 2.6 puts the page number just right of the middle.
    at(M / 4, -4.4 * layout.height, buf, LadderDraw::kLeft | LadderDraw::kBottom);
    std::snprintf(buf, sizeof buf, "Page %d", page + 1);
    at(2.6 * layout.width, -4.4 * layout.height, buf, LadderDraw::kLeft | LadderDraw::kBottom);
    p.restore();
}

namespace {

QRect toRect(const LadderCellRect& r) {
    // Right and bottom are the edges themselves, so the differences give the full size.
    // QRect::right() would be one less than that edge, which is why the drawing code adds x() and
    // width().
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
std::string rowLabel(int page, int rowOnPage) {
    char buf[32];
    // Page 3, row 2 gives "3C"; after Z the letters start again at A.
    std::snprintf(buf, sizeof buf, "%d%c", page, static_cast<char>('A' + rowOnPage % 26));
    return buf;
}
constexpr std::size_t kLadderRefsShown = 16, kLadderRefsPerLine = 8;
constexpr std::size_t kLadderTextWidth = 8; // bytes of a contact's display line

} // namespace

// Draws rows fromRow up to but not including toRow. A rung that is partly in range is drawn for
// its visible rows, and the painter's font is put back at the end.
void LadderDrawRows(QPainter& p, const LadderGridEdit& edit, int fromRow, int toRow,
                    const LadderRowOptions& o) {
    const LadderGrid& grid = edit.grid();
    const LadderProgram& program = edit.program();
    const QFont saved = p.font();
    const QFont rowFont = LadderRowFont();
    p.setFont(rowFont);
    LadderDraw d(p);
    const int w = kLadderCellWidth, h = kLadderCellHeight, C = grid.columns();
    for (const auto& rp : program.rungs()) {
        const Head& rung = *rp;
        // A rung without rows still takes up one, as in the pagination.
        const int r0 = rung.firstRow, r1 = rung.firstRow + std::max(rung.rows, 1);
        if (r1 <= fromRow || r0 >= toRow) continue;
        const unsigned colour = rung.rungComplete ? kLadderCompleteColour : kLadderIncompleteColour;
        // The number cell.
        if (r0 >= fromRow) {
            const LadderCellRect nr = edit.cellRect(0, r0);
            const double x0 = (nr.left + nr.right) / 2.0, y0 = (nr.top + nr.bottom) / 2.0;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%d", rung.number + 1);
            p.setPen(QPen(Qt::black));
            p.setFont(LadderRowFont(h * 2 / 5));
            d.text(x0 + w / 2.0 - h / 4.0, y0 - 4, buf, LadderDraw::kRight | LadderDraw::kBottom);
            p.setFont(rowFont);
            std::snprintf(buf, sizeof buf, "%05d", rung.firstStep);
            d.text(x0 + w / 2.0 - h / 4.0, y0, buf, LadderDraw::kRight | LadderDraw::kTop);
            if (o.rungComments && !rung.comment.empty())
                d.text(w * (C - 2) + w / 2.0 + w / 8.0 + x0, y0 + 4, rung.comment,
                       LadderDraw::kLeft | LadderDraw::kTop);
        }
        // The grid returns the same function box for each cell it covers; the set makes sure it is
        // drawn once per rung.
        std::set<const DummyObject*> boxes;
        for (int r = std::max(r0, fromRow); r < std::min(r1, toRow); ++r) {
            if (o.printing) {
                // At the bottom of column 0, below the rung's step number.
                const LadderCellRect lr = edit.cellRect(0, r);
                p.setPen(QPen(Qt::black));
                d.text(lr.right - 2, lr.bottom - 1,
                       rowLabel(rung.printPage, rung.printRow + (r - r0) % std::max(o.rowsPerPage, 1)),
                       LadderDraw::kRight | LadderDraw::kBottom);
            }
            // Column 0 holds the number and the last column the comments, so the rung itself lies
            // in 1 to C - 2.
            for (int c = 1; c <= C - 2; ++c) {
                const DummyObject* obj = grid.get(c, r);
                if (obj == nullptr) continue;
                const QRect cell = toRect(edit.cellRect(c, r));
                if (const auto* f = dynamic_cast<const LadderFuncEnt*>(obj)) {
                    if (boxes.insert(f).second) {
                        // Placed from the box's own first cell and not from the cell at hand, so a
                        // box that starts above the range still appears in its proper place.
                        const QRect anchor = toRect(edit.cellRect(f->col, f->row));
                        d.func(*f, anchor, colour, &program.symbols);
                    }
                    continue;
                }
                const auto* e = dynamic_cast<const LadderEdgeEnt*>(obj);
                // Cells that are neither contact nor coil add nothing but their connecting lines.
                if (e == nullptr || !(e->isContact() || e->isCoil())) {
                    d.links(*obj, cell, colour);
                    continue;
                }
                std::string line1, line2;
                program.symbols.displayTexts(e->address, kLadderTextWidth, line1, line2);
                std::vector<std::string> texts{line1, line2};
                std::string relay;
                // The relay comment becomes the third text, which edge() puts near the bottom of
                // the cell.
                if (e->isContact() && (program.symbols.options & kLadderShowRelay) &&
                    program.symbols.relay(e->address, relay))
                    texts.push_back(relay);
                d.edge(*e, cell, texts, colour);
                if (!e->isCoil()) continue;
                std::string comment;
                if (o.coilComments && program.symbols.coil(e->address, comment)) {
                    // The coil comment goes into the cell to the right of the coil.
                    const QRect next = toRect(edit.cellRect(c + 1, r));
                    p.setPen(QPen(Qt::black));
                    d.text(next.x() + next.width() / 8.0,
                           next.y() + next.height() / 2.0 - next.height() / 8.0, comment,
                           LadderDraw::kLeft | LadderDraw::kBottom);
                }
                // Lists where the coil's address is used as a contact, by page and row letter. The
                // labels rely on the printPage and printRow set by LadderPaginate(), so this is
                // done for print alone.
                if (o.printing && o.refs != nullptr)
                    if (const auto* entry = o.refs->find(e->address.text())) {
                        std::string line;
                        int shown = 0;
                        for (const LadderEdgeEnt* ref : entry->contacts) {
                            if (static_cast<std::size_t>(shown) >= kLadderRefsShown) break;
                            const Head* at = program.rungOfRow(ref->row);
                            if (at == nullptr) continue;
                            line += (line.empty() ? "" : " ") +
                                    rowLabel(at->printPage, at->printRow + (ref->row - at->firstRow));
                            ++shown;
                            if (shown % kLadderRefsPerLine == 0 ||
                                static_cast<std::size_t>(shown) == entry->contacts.size()) {
                                // A line is written after every eighth reference and after the
                                // last one. With 10 contacts the second line holds two and lies
                                // (10 - 1) / 8 = 1 quarter cell lower; the integer division has to
                                // come before the multiplication.
                                d.text(cell.x() + 2 * w,
                                       cell.y() + h / 2.0 + (shown - 1) / kLadderRefsPerLine * h / 4.0, line,
                                       LadderDraw::kRight | LadderDraw::kTop);
                                line.clear();
                            }
                        }
                    }
            }
        }
    }
    p.setFont(saved);
}

// Returns the number of pages painted. The parts flags choose the comment list, the ladder or
// both, and counts, when given, receives the page numbers before painting starts. The options are
// a copy, so the print settings made here do not reach the caller.
int LadderPrint(QPagedPaintDevice& device, LadderGridEdit& edit, const std::string& fileName,
                LadderRowOptions options, int parts, LadderPrintCounts* counts) {
    // The page in 1/300 inch, as the layout's factors expect it.
    constexpr double kLayoutDpi = 300, kLoEnglishPerInch = 100;
    const double dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
    LadderPrintLayout layout;
    // Converts device pixels to 1/300 inch: 4960 pixels at 600 dpi become 2480.
    layout.setup(static_cast<int>(device.width() * kLayoutDpi / dpiX),
                 static_cast<int>(device.height() * kLayoutDpi / dpiY), edit.grid().columns());
    LadderSymbolList used;
    LadderUsedComments(edit.grid(), edit.program(), used);
    const int commentPages =
        (parts & kLadderPrintComments) ? LadderCommentPages(used.size(), layout.commentLines) : 0;
    // Runs even when the ladder is not printed, and then just its pages are dropped; the rungs
    // still get their page and row.
    std::vector<LadderPage> pages = LadderPaginate(edit.program().rungs(), layout.rungRows);
    if (!(parts & kLadderPrintLadder)) pages.clear();
    if (counts != nullptr) *counts = {commentPages, static_cast<int>(pages.size())};
    LadderCoilRefList refs;
    refs.build(edit.program(), edit.grid());
    options.printing = true;
    options.rowsPerPage = layout.rungRows;
    // Points to the local list, which outlives every use of options in this function.
    options.refs = &refs;
    QPainter p(&device);
    int printed = 0;
    for (int k = 0; k < commentPages; ++k) {
        // A new page is started before each page except the first, so the output has no blank page
        // at either end. The count runs on into the rung pages.
        if (printed++ > 0) device.newPage();
        LadderPrintComments(p, used, k, layout, fileName);
    }
    // Rung pages: hundredths of an inch from the print origin, the zoom fitting the page's rows and columns.
    const double unitX = dpiX / kLoEnglishPerInch, unitY = dpiY / kLoEnglishPerInch;
    const double pageW = device.width() / unitX, pageH = device.height() / unitY;
    const double across = (edit.grid().columns() + 1) * kLadderCellWidth,
                 down = layout.rungRows * kLadderCellHeight;
    // The smaller factor wins, so both the columns and a full page of rows fit into what the
    // origin leaves free. The width counts one column more than the grid has.
    const double zoom = std::min((pageW - LadderViewMap::kPrintOriginX) / across,
                                 (pageH - LadderViewMap::kPrintOriginY) / std::max(down, 1.0));
    const int savedFirst = edit.firstVisibleRow;
    for (const LadderPage& page : pages) {
        if (printed++ > 0) device.newPage();
        p.save();
        QTransform t;
        // Read from the last call to the first: cell units are zoomed, moved to the print origin
        // in 1/100 inch, then turned into device pixels.
        t.scale(unitX, unitY);
        t.translate(LadderViewMap::kPrintOriginX, LadderViewMap::kPrintOriginY);
        t.scale(zoom, zoom);
        p.setTransform(t);
        // Cell rectangles then count from the page's first row, which matches gridAndRails(),
        // always drawn from the top.
        edit.firstVisibleRow = page.firstRow;
        LadderDraw d(p);
        d.gridAndRails(edit.grid().columns(), page.lastRow - page.firstRow + 1, false);
        // lastRow is part of the page, while the end passed here is exclusive, hence the 1.
        LadderDrawRows(p, edit, page.firstRow, page.lastRow + 1, options);
        p.restore();
    }
    // The edit object also serves the screen, so its scroll position is put back.
    edit.firstVisibleRow = savedFirst;
    return printed;
}
