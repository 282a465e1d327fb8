// Drawing and printing of rung elements, compared as the calls a recording paint device saw.
#include "LadderDraw.h"
#include "LadderFixture.h"
#include "LadderGridEdit.h"
#include "PaintRecorder.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cmath>

using namespace ladder_test;
using paint_test::PaintCall;
using paint_test::PaintRecorder;
using paint_test::Shape;

namespace {

// The cell sits at the origin, so the coordinates in the recorded calls can be compared directly
// with multiples of the cell size.
const QRect kCell(0, 0, kLadderCellWidth, kLadderCellHeight);

// Tells the slash of a negated element from rungs, bars and links: those run along one axis, so
// one of their deltas is 0 and they don't count.
bool diagonal(const PaintCall& c) {
    return c.shape == Shape::Line && c.line.dx() != 0 && c.line.dy() != 0;
}
int count(const PaintRecorder& rec, bool (*pred)(const PaintCall&)) {
    int n = 0;
    for (const PaintCall& c : rec.calls())
        n += pred(c) ? 1 : 0;
    return n;
}
// The element's own strokes: bars of a contact, the circle of a coil (pen width 2).
std::vector<PaintCall> strokes(const PaintRecorder& rec) {
    // Text is left out whatever its pen, and lines with another pen width, such as the links, drop
    // out too. The calls keep their drawing order.
    std::vector<PaintCall> out;
    for (const PaintCall& c : rec.calls())
        if (c.shape != Shape::Text && c.width == kLadderEdgePen) out.push_back(c);
    return out;
}

// Builds a function box without needing a definition from the program's tables. Each letter of
// kinds becomes one operand, so "AAR" gives three operands and "" gives none. The box is marked
// complete by hand, because no rung check runs on it.
std::shared_ptr<LadderFuncEnt> boxOf(const std::string& kinds, std::uint16_t inputs = 1) {
    LadderFuncDef d;
    d.number = 99, d.name = "TEST", d.kinds = kinds, d.inputs = inputs, d.outputs = 1;
    d.operands = static_cast<std::uint16_t>(kinds.size());
    auto f = std::make_shared<LadderFuncEnt>();
    f->setDef(d);
    f->complete = 1;
    return f;
}
void setConst(LadderOperand& o, std::int32_t v) {
    o.setConstant(v);
    o.kind = kLadderOperandConst;
}

// Gives a test its own program with the definitions loaded. The test framework constructs the
// fixture anew for each test, so symbols and rungs set in one test don't reach the next.
class LadderDrawTest : public LadderFolder {
protected:
    // The base class is set up first, then the definitions are read. The tests pass
    // program.addressDefs to LadderParseAddress, so they depend on this having run.
    void SetUp() override {
        LadderFolder::SetUp();
        program.readDefinitions(LadderProgram::kLadderDefsAll);
    }
    LadderProgram program;
};

// Draws one edge per case and compares the line count, letter and colour. The last row sets live
// to 1 and complete to 0 and still expects the live colour, so live wins over incomplete.
TEST_F(LadderDrawTest, ElementsAsRecordedCalls) {
    struct Case {
        const char* what;
        int type;
        LadderEdgeKind kind;
        int live, complete;
        const char* letter; // "S"/"R" inside a coil, or null
        int diagonals;
        // Expected colour of the element's own strokes. The incomplete case writes it out as 255,
        // the same value the link test expects for kLadderIncompleteColour.
        unsigned colour;
    };
    const Case cases[] = {
        {"contact", kLadderContact, kLadderEdgeRead, 0, 1, nullptr, 0, kLadderCompleteColour},
        {"negated contact", kLadderContact, kLadderEdgeReadNot, 0, 1, nullptr, 1, kLadderCompleteColour},
        {"live contact", kLadderContact, kLadderEdgeRead, 1, 1, nullptr, 0, kLadderLiveColour},
        {"incomplete contact", kLadderContact, kLadderEdgeRead, 0, 0, nullptr, 0, 255},
        {"coil", kLadderCoil, kLadderEdgeWrite, 0, 1, nullptr, 0, kLadderCompleteColour},
        {"negated coil", kLadderCoil, kLadderEdgeWriteNot, 0, 1, nullptr, 1, kLadderCompleteColour},
        {"set coil", kLadderCoil, kLadderEdgeSet, 0, 1, "S", 0, kLadderCompleteColour},
        {"reset coil (not flag 1)", kLadderCoil, kLadderEdgeReset, 0, 1, "R", 0, kLadderCompleteColour},
        {"live coil", kLadderCoil, kLadderEdgeWrite, 1, 0, nullptr, 0, kLadderLiveColour},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LadderEdgeEnt e(k.type, k.kind.code, k.kind.notFlag);
        e.live = k.live, e.complete = k.complete, e.link = kLadderLinkLine;
        PaintRecorder rec;
        {
            // The painter lives in its own block so that painting on the recorder has ended before
            // the calls are examined. The other tests here use the same pattern.
            QPainter p(&rec);
            p.setFont(LadderRowFont());
            LadderDraw(p).edge(e, kCell, {"X0.00", "SYM"}, kLadderCompleteColour);
        }
        // Counts over the whole recording, so a stray slanted line from the links or texts would
        // fail the case as well.
        EXPECT_EQ(count(rec, diagonal), k.diagonals);
        EXPECT_EQ(rec.hasText("S"), k.letter != nullptr && std::string(k.letter) == "S");
        EXPECT_EQ(rec.hasText("R"), k.letter != nullptr && std::string(k.letter) == "R");
        EXPECT_TRUE(rec.hasText("X0.00"));
        const auto s = strokes(rec);
        // A negated contact still yields two strokes although it also has a diagonal, so the slash
        // must not be drawn with kLadderEdgePen. Being an ASSERT, this also protects s[0] below.
        ASSERT_EQ(s.size(), k.type == kLadderContact ? 2u : 1u); // two bars or one circle
        for (const PaintCall& c : s)
            EXPECT_EQ(c.colorRef(), k.colour);
        if (k.type == kLadderCoil) {
            EXPECT_EQ(s[0].shape, Shape::Ellipse);
        }
    }
}

TEST_F(LadderDrawTest, LinksGridRailsAndZoom) {
    // A line cell with both vertical bits: three lines on the cell, in the rung colour.
    auto l = LadderEdgeEnt::line();
    // The link bits combine: the cell's own horizontal line plus a vertical link up and one down,
    // which gives the three lines expected first in the recording.
    l->link = kLadderLinkLine | kLadderLinkUp | kLadderLinkDown;
    PaintRecorder rec;
    {
        QPainter p(&rec);
        LadderDraw d(p);
        // The links must be drawn before the grid, because the check below takes the first three
        // recorded lines to be the links.
        d.links(*l, kCell, kLadderIncompleteColour);
        d.gridAndRails(kLadderColumns, 5, true);
    }
    const auto lines = rec.of(Shape::Line);
    ASSERT_GE(lines.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].colorRef(), 255u);
    std::vector<PaintCall> rails, dots;
    for (const PaintCall& c : lines) {
        // Lines are sorted by pen, not by position: the rail width marks the rails, the dotted
        // style the grid. The three link lines fall into neither list.
        if (c.width == kLadderRailPen) rails.push_back(c);
        if (c.style == Qt::DotLine) dots.push_back(c);
    }
    ASSERT_EQ(rails.size(), 2u);
    for (const PaintCall& c : rails)
        EXPECT_EQ(c.colorRef(), kLadderRailColour);
    // The rails stand two units outside the element columns: the left one just inside column 0,
    // the right one just inside the last column.
    EXPECT_EQ(rails[0].line.x1(), kLadderCellWidth - 2);
    EXPECT_EQ(rails[1].line.x1(), (kLadderColumns - 1) * kLadderCellWidth + 2);
    ASSERT_FALSE(dots.empty());
    for (const PaintCall& c : dots)
        EXPECT_EQ(c.colorRef(), kLadderGridColour);
    // The column lines come before the row lines, so the first dotted one is vertical. Eight
    // column lines and six row lines make 14.
    EXPECT_EQ(dots.front().line.x1(), 2 * kLadderCellWidth); // from column 2
    // Columns 2 .. 9 and the six row boundaries of five rows.
    EXPECT_EQ(dots.size(), static_cast<std::size_t>(kLadderColumns - 3 + 6));

    LadderViewMap m;
    EXPECT_DOUBLE_EQ(m.zoom, 0.8);
    // A zoom below the lower limit is raised to 0.01, not refused.
    m.setZoom(0.005);
    EXPECT_DOUBLE_EQ(m.zoom, 0.01);
    m.setZoom(0.5);
    // At zoom 0.5 a cell 70 wide takes 35 pixels, so 700 pixels hold 20 whole columns. The
    // expected count is one more, 21.
    m.fit(700, 640);
    EXPECT_EQ(m.visibleColumns, 21);
    EXPECT_EQ(m.visibleRows, 21);
    m.firstColumn = 2;
    // Scrolling comes off before scaling: two columns of 70 are 140, so x 140 lands on 0, while y
    // 10 is halved to 5.
    EXPECT_EQ(m.transform(false).map(QPointF(140, 10)), QPointF(0, 5));
    EXPECT_EQ(m.transform(true).map(QPointF(0, 0)), QPointF(150, 200));
}

TEST_F(LadderDrawTest, FunctionBoxes) {
    // Without operands: 2 cells wide, no separator; with operands a separator a cell right of the outline.
    for (bool withOperands : {false, true}) {
        SCOPED_TRACE(withOperands);
        auto f = withOperands ? boxOf("AAR") : boxOf("");
        EXPECT_EQ(f->width(), withOperands ? 4 : 2);
        PaintRecorder rec;
        {
            QPainter p(&rec);
            p.setFont(LadderRowFont());
            LadderDraw(p).func(*f, kCell, kLadderCompleteColour);
        }
        // The outline starts one cell in, plus a sixteenth of the cell height; the first cell of
        // the box's width lies outside it. On the right it stops an eighth of a cell short of the
        // box's full width.
        const double outlineLeft = kLadderCellWidth + kLadderCellHeight / 16.0;
        const auto rects = rec.of(Shape::Rect);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_DOUBLE_EQ(rects[0].rect.left(), outlineLeft);
        EXPECT_DOUBLE_EQ(rects[0].rect.right(), f->width() * kLadderCellWidth - kLadderCellWidth / 8.0);
        bool separator = false;
        // Looks for a vertical line one cell and two units right of the outline's left edge. It
        // runs for both kinds of box, so a separator in a box without operands fails too.
        for (const PaintCall& c : rec.of(Shape::Line))
            separator = separator || (c.line.x1() == outlineLeft + 2 + kLadderCellWidth && c.line.dx() == 0);
        EXPECT_EQ(separator, withOperands);
        EXPECT_TRUE(rec.hasText("SUB 99"));
        EXPECT_TRUE(rec.hasText("TEST"));
    }

    // Operand texts by kind letter and width, and the live value.
    auto f = boxOf("BNBNBNCDRRN");
    // A B constant sets the width in bytes of the N after it. With 1, 0x1234 keeps 0x34 and prints
    // 00052; with 2, 0x1fffe keeps 0xfffe, which is -2 as a signed 16-bit number and prints -0002;
    // with 4, the whole value prints in eight digits.
    auto& o = f->operands;
    setConst(o[0], 1), setConst(o[1], 0x1234);  // width 1: the low byte
    setConst(o[2], 2), setConst(o[3], 0x1fffe); // width 2: the signed low 16 bits
    setConst(o[4], 4), setConst(o[5], 123);     // width 4
    setConst(o[6], 1002);                       // address flag 1, width 2
    LadderParseAddress("D100", kLadderModeFunc, program.addressDefs, o[7]);
    o[7].kind = kLadderOperandAddress;
    o[8].kind = kLadderOperandAddress; // no address yet
    LadderParseAddress("R5", kLadderModeFunc, program.addressDefs, o[9]);
    o[9].kind = kLadderOperandAddress;
    setConst(o[10], 70000); // after the D operand: width 4 again
    const std::vector<std::string> want = {"0001", "00052", "0002", "-0002", "0004",    "00000123",
                                           "1002", "D100",  "0",    "R5",    "00070000"};
    EXPECT_EQ(f->operandTexts(), want);
    // Live colour and value are indexed like the operands, so index 5 belongs to the constant 123.
    // Setting the colour is what makes the value appear.
    f->liveColour[5] = static_cast<int>(kLadderLiveColour);
    f->liveValue[5] = -42;
    PaintRecorder rec;
    {
        QPainter p(&rec);
        p.setFont(LadderRowFont());
        LadderDraw(p).func(*f, kCell, kLadderCompleteColour);
    }
    for (const std::string& t : want)
        EXPECT_TRUE(rec.hasText(QString::fromStdString(t))) << t;
    // The live value is right-aligned in 11 characters: eight spaces and -42. The check for an
    // absent zero below uses the same width, ten spaces and 0.
    const auto live = rec.texts("        -42");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].colorRef(), kLadderLiveColour);
    EXPECT_FALSE(rec.hasText("          0")); // operands without a live colour show none
}

TEST_F(LadderDrawTest, PrintLayoutPaginationAndComments) {
    struct Layout {
        // The two sizes are Letter and A4 in pixels at 300 dots per inch. A scale of 0 skips the
        // scale and zoom checks; in the Letter case these two are reciprocals of each other.
        int w, h;
        double scale, zoom;
        int lines, rows;
    };
    for (const Layout& k :
         {Layout{2550, 3300, 0.8325882, 1.2010739, 40, 17}, Layout{2480, 3508, 0, 0, 43, 19}}) {
        LadderPrintLayout l;
        // The values before setup() are checked too, as setup() must replace them: 20 rung rows
        // become 17 on Letter and 19 on A4.
        EXPECT_EQ(l.commentLines, 40);
        EXPECT_EQ(l.rungRows, 20);
        l.setup(k.w, k.h, kLadderColumns);
        if (k.scale != 0) {
            EXPECT_NEAR(l.scale, k.scale, 1e-7);
            EXPECT_NEAR(l.zoom, k.zoom, 1e-7);
        }
        EXPECT_EQ(l.commentLines, k.lines);
        EXPECT_EQ(l.rungRows, k.rows);
    }
    // Page counts round up: 9 comments at 4 a page need 3 pages, 8 fill exactly 2, and an empty
    // list takes no page.
    EXPECT_EQ(LadderCommentPages(9, 4), 3);
    EXPECT_EQ(LadderCommentPages(8, 4), 2);
    EXPECT_EQ(LadderCommentPages(0, 4), 0);

    // Rungs of 5, 30 and 3 rows, 20 rows a page: the tall rung starts a page and spans two.
    std::vector<std::unique_ptr<Head>> rungs;
    int row = 0;
    for (int h : {5, 30, 3}) {
        rungs.push_back(std::make_unique<Head>());
        // Rungs lie one below the other without gaps, so the first rows are 0, 5 and 35.
        rungs.back()->firstRow = row, rungs.back()->rows = h;
        row += h;
    }
    // Thirty rows don't fit the 15 left on page 1, so the tall rung moves to page 2 with rows 5 to
    // 24. Its last ten, 25 to 34, go on page 3, and the third rung follows there at row 10. Page
    // numbers stored in the rungs count from 1.
    const auto pages = LadderPaginate(rungs, 20);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].lastRow, 4);
    EXPECT_EQ(pages[1].firstRow, 5);
    EXPECT_EQ(pages[1].lastRow, 24);
    EXPECT_EQ(pages[2].firstRow, 25);
    EXPECT_EQ(rungs[1]->printPage, 2);
    EXPECT_EQ(rungs[1]->printRow, 0);
    EXPECT_EQ(rungs[2]->printPage, 3);
    EXPECT_EQ(rungs[2]->printRow, 35 - 25);

    // The used comments of a grid: X12.3 with its texts, D100 of a box without any, each once.
    Cells cells;
    cells.program = &program;
    cells.contact(1, 0, "X12.3");
    cells.contact(2, 0, "X12.3");
    cells.coil(0, "Y1.0");
    // The same address twice in one box, like the repeated contact above, must give one entry:
    // X12.3, Y1.0 and D100 make the three expected below.
    cells.box(3, 1, "MOV", {"D100", "D100"});
    LadderAddress x;
    LadderParseAddress("X12.3", kLadderModeBasic, program.addressDefs, x);
    program.symbols.set(x, "START", "start button", "");
    LadderSymbolList used;
    LadderUsedComments(cells.grid, program, used);
    ASSERT_EQ(used.size(), 3u);
    PaintRecorder rec(2550, 3300, 300);
    {
        QPainter p(&rec);
        LadderPrintLayout l;
        l.setup(2550, 3300, kLadderColumns);
        // Pages are passed counting from 0 but printed counting from 1, so page 0 ends with "Page
        // 1".
        LadderPrintComments(p, used, 0, l, "QVMill.#LA");
    }
    EXPECT_TRUE(rec.hasText("LIST of USED COMMENTS"));
    char header[256];
    // The header is rebuilt with the column widths and compared as one text, so the padding counts
    // as well. The widths and separators add up to 100 characters, well within the buffer.
    std::snprintf(header, sizeof header, "%-8s %-8s %-20s %-30s %-30s", "<NO.>", "<ADDR.>", " <SYMBOL>",
                  " <RELAY COMMENT>", "  <COIL COMMENT>");
    EXPECT_TRUE(rec.hasText(header));
    bool x12 = false, d100 = false;
    for (const PaintCall& c : rec.of(Shape::Text)) {
        // The list pads addresses, to X0012.03 and D0100, and numbers its lines from 1 in five
        // digits. The checks look for parts of the line because the other columns share the text.
        x12 = x12 || (c.text.startsWith("00001") && c.text.contains("X0012.03") && c.text.contains("START"));
        d100 = d100 || c.text.contains("D0100");
    }
    EXPECT_TRUE(x12);
    EXPECT_TRUE(d100);
    EXPECT_TRUE(rec.hasText("FILE NAME : QVMill.#LA"));
    EXPECT_TRUE(rec.hasText("Page 1"));

    // A full page: the title centred on the page, the page's last line above the footer.
    LadderSymbolList many;
    // Forty-five different addresses exceed the 40 lines of a Letter page, so page 0 must stop at
    // 00040 and leave 00041 for the next page.
    for (int n = 0; n < 45; ++n) {
        LadderAddress a;
        LadderParseAddress("R" + std::to_string(n) + ".0", kLadderModeBasic, program.addressDefs, a);
        many.set(a, "", "", "");
    }
    PaintRecorder full(2550, 3300, 300);
    {
        QPainter p(&full);
        LadderPrintLayout l;
        l.setup(2550, 3300, kLadderColumns);
        LadderPrintComments(p, many, 0, l, "QVMill.#LA");
    }
    const auto title = full.texts("LIST of USED COMMENTS");
    ASSERT_EQ(title.size(), 1u);
    // The position is the start of the text, so a centred title begins left of the page's middle,
    // here by less than 600 pixels.
    EXPECT_GT(title[0].at.x(), 2550 / 2 - 600);
    EXPECT_LT(title[0].at.x(), 2550 / 2);
    double last = 0, footer = 0;
    for (const PaintCall& c : full.of(Shape::Text)) {
        if (c.text.startsWith("00040")) last = c.at.y();
        if (c.text.startsWith("FILE NAME")) footer = c.at.y();
        EXPECT_FALSE(c.text.startsWith("00041"));
    }
    EXPECT_GT(last, 0);
    EXPECT_LT(last + 50, footer);

    // Offscreen to a PDF.
    const QString pdf = QString::fromStdString(file("comments.pdf"));
    {
        // The writer is declared before the painter, so the painter ends first and the writer then
        // finishes the file. Only after this block can the PDF be read.
        QPdfWriter w(pdf);
        w.setResolution(300);
        w.setPageSize(QPageSize(QPageSize::Letter));
        QPainter p(&w);
        LadderPrintLayout l;
        l.setup(2550, 3300, kLadderColumns);
        LadderPrintComments(p, used, 0, l, "QVMill.#LA");
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
}

TEST_F(LadderDrawTest, RowsWithNumbersStepsAndPrintedLabels) {
    LadderGrid grid{kLadderColumns, 20};
    LadderGridEdit edit(grid, program);
    const auto edge = [&](int type, LadderEdgeKind kind, const std::string& text) {
        return edgeOf(program, type, kind, text);
    };
    // Rung 2's contact reads rung 1's coil Y0.0: its cross reference is printed at the coil.
    for (int row : {0, 1}) {
        // Each rung is a contact in column 1, a horizontal run and a coil in the output column.
        // The rungs differ in their addresses: X0.0 drives Y0.0, and Y0.0 drives Y0.1.
        Head* rung = program.rungAt(row);
        edit.placeEdge(rung, edge(kLadderContact, kLadderEdgeRead, row == 0 ? "X0.0" : "Y0.0"), 1, row);
        edit.horizontalRun(rung, row, 2, grid.coilColumn());
        edit.placeEdge(rung, edge(kLadderCoil, kLadderEdgeWrite, "Y0." + std::to_string(row)),
                       grid.coilColumn(), row);
        ASSERT_EQ(edit.check(*rung), 1);
        // Three steps per rung make the step numbers predictable: the first rung starts at 00000,
        // the second at 00003.
        rung->steps = 3;
    }
    program.rungs()[0]->comment = "FIRST RUNG";
    LadderAddress y0;
    LadderParseAddress("Y0.0", kLadderModeBasic, program.addressDefs, y0);
    program.symbols.set(y0, "", "", "LAMP");
    program.recompute();
    // Pagination gives the rungs their printed page and row, which the labels spell: page 1 with
    // row 0 is 1A, with row 1 it is 1B.
    LadderPaginate(program.rungs(), 20);
    LadderCoilRefList refs;
    refs.build(program, grid);
    for (bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        PaintRecorder rec;
        {
            QPainter p(&rec);
            LadderRowOptions o;
            o.printing = printing;
            o.refs = &refs;
            LadderDrawRows(p, edit, 0, 5, o);
        }
        for (const char* t : {"1", "2", "00000", "00003", "X0.00", "Y0.01", "FIRST RUNG", "LAMP"})
            EXPECT_TRUE(rec.hasText(t)) << t;
        // The references are passed in both rounds, so it is the printing option alone that must
        // keep the labels and cross references off the screen.
        EXPECT_EQ(rec.texts("1A").size(), printing ? 1u : 0u);
        EXPECT_EQ(rec.texts("1B").size(), printing ? 2u : 0u); // the row label and the cross reference
        // The number is right-aligned left of the cell's centre plus half a cell, in column 0.
        const auto number = rec.texts("2");
        ASSERT_EQ(number.size(), 1u);
        EXPECT_LT(number[0].at.x(), kLadderCellWidth);
        EXPECT_GT(number[0].at.y(), kLadderCellHeight);
        // The rung comment lies right of the right rail.
        EXPECT_GT(rec.texts("FIRST RUNG")[0].at.x(), (kLadderColumns - 1) * kLadderCellWidth);
    }
    // Without the comment options neither comment is drawn.
    PaintRecorder rec;
    {
        QPainter p(&rec);
        LadderRowOptions o;
        // The first drawing with default options showed both comments, so their absence here comes
        // from these two flags.
        o.rungComments = o.coilComments = false;
        LadderDrawRows(p, edit, 0, 5, o);
    }
    EXPECT_FALSE(rec.hasText("FIRST RUNG"));
    EXPECT_FALSE(rec.hasText("LAMP"));
}

TEST_F(LadderDrawTest, DefaultMachineProgramDrawnAndPrinted) {
    readMill(program);
    // A fatal failure inside a helper leaves just that helper, so the test has to stop itself
    // before it works on a program that wasn't read.
    if (HasFatalFailure()) return;
    LadderGrid grid;
    LadderGridEdit edit(grid, program);
    // The rungs must be laid out before their rows are counted, since the count sets the height of
    // the image.
    edit.layoutProgram();
    const int rows = program.totalRows();
    QImage image(kLadderCellWidth * (grid.columns() + 2), kLadderCellHeight * rows, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The grid and rails go down first, so the rung elements are painted over them.
        LadderDraw(p).gridAndRails(grid.columns(), rows, true);
        LadderDrawRows(p, edit, 0, rows, {});
    }
    // Rails, black elements and boxes were drawn.
    const QColor rail = LadderColour(kLadderRailColour);
    EXPECT_EQ(image.pixelColor(kLadderCellWidth - 2, 10), rail);
    int black = 0;
    // Samples every second pixel in both directions, a quarter of the image. The threshold is a
    // rough lower bound that shows elements were drawn, not an exact picture.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            black += image.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
    EXPECT_GT(black, 1000);
    // Set this variable to a folder to keep the picture and the PDF for viewing. The folder is
    // created here, and the copy at the end of the test relies on it.
    if (const char* dir = std::getenv("QV_LADDER_ARTIFACTS")) {
        fs::create_directories(dir);
        image.save(QString::fromStdString(std::string(dir) + "/QVMill-rungs.png"));
    }

    // Its print: the comment pages, then the rung pages.
    const QString pdf = QString::fromStdString(file("QVMill.pdf"));
    int printed = 0;
    {
        QPdfWriter w(pdf);
        w.setResolution(300);
        w.setPageSize(QPageSize(QPageSize::Letter));
        printed = LadderPrint(w, edit, "QVMill.#LA");
    }
    LadderPrintLayout l;
    l.setup(2550, 3300, grid.columns());
    LadderSymbolList used;
    LadderUsedComments(grid, program, used);
    // The expected page count is worked out separately from the print, with a layout for the same
    // Letter page at 300 dots per inch: comment pages plus rung pages.
    const int want = LadderCommentPages(used.size(), l.commentLines) +
                     static_cast<int>(LadderPaginate(program.rungs(), l.rungRows).size());
    EXPECT_EQ(printed, want);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so the compressed parts of the PDF can't upset
    // the search.
    const QString bytes = QString::fromLatin1(f.readAll());
    // Counts the page objects in the file itself. The [^s] keeps out the /Pages node, which would
    // otherwise add to the count.
    EXPECT_EQ(bytes.count(QRegularExpression("/Type\\s*/Page[^s]")), want);
    if (const char* dir = std::getenv("QV_LADDER_ARTIFACTS")) QFile::copy(pdf, QString(dir) + "/QVMill.pdf");
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin when constructed.
    // The tests then run without a display, and a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // The tests draw text, and Qt's fonts need a living QGuiApplication, so it is created before
    // they run and outlives them.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
