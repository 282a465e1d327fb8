// The commands' pictures, drawn once each on a transparent 16 x 16 pixmap.
#include "pf_Icons.h"

#include "CMainFrame.h"
#include "CPanelForgeView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// These colours are built before main runs. QColor allows that, whereas a QPixmap needs the
// application object first, so no ready pictures are kept at this level.
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 80, 190);
const QColor kRed(190, 40, 40);
const QColor kGreen(30, 140, 60);
const QColor kPaper(250, 250, 240);
const QColor kGold(220, 170, 30);

// Paints the body first, then the label and the shutter over it. The pen is left at kInk, so a
// caller that adds a mark must set its own pen afterwards.
void vDisk(QPainter& p, const QColor& body) {
    p.setPen(kInk);
    p.setBrush(body);
    p.drawRect(2, 2, 12, 12);
    p.setBrush(kPaper);
    p.drawRect(4, 2, 8, 5);
    p.setBrush(kInk);
    p.drawRect(5, 10, 6, 4);
}

// Meant for horizontal and vertical arrows. From (1, 8) to (7, 8), back is (-3, 0) and n is (0,
// 3), so the barbs run from the tip to (4, 11) and (4, 5). On a diagonal such as (5, 5), back + n
// is (0, 0) and one barb vanishes.
void vArrow(QPainter& p, QPoint from, QPoint to, const QColor& c) {
    p.setPen(QPen(c, 2));
    p.drawLine(from, to);
    const QPoint d = to - from;
    const QPoint n(d.y() == 0 ? 0 : 3, d.x() == 0 ? 0 : 3);
    const QPoint back(d.x() > 0 ? -3 : d.x() < 0 ? 3 : 0, d.y() > 0 ? -3 : d.y() < 0 ? 3 : 0);
    p.drawLine(to, to + back + n);
    p.drawLine(to, to + back - n);
}

// The size is set in pixels, not points, so the letters fit the 16-pixel square at any screen
// resolution. The new font and pen stay on the painter, which lasts for one icon only.
void vLetters(QPainter& p, const char* text, const QColor& c) {
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(text));
}

void vPage(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(3, 1, 10, 14);
}

// Draws an edge line with a long and a short bar flush to one side. For the right edge, the bars
// start at 2 and 6 with widths 9 and 5, so both end at 11, two pixels before the line at 13. Any
// id other than left, right and top is drawn as bottom, so the caller must pass an align command.
void vAlign(QPainter& p, int id) {
    p.setPen(kInk);
    p.setBrush(kBlue);
    const bool vertical = id == PF_CMD_ALIGN_LEFT || id == PF_CMD_ALIGN_RIGHT;
    if (vertical) {
        const int edge = id == PF_CMD_ALIGN_LEFT ? 2 : 13;
        p.drawLine(edge, 1, edge, 14);
        if (id == PF_CMD_ALIGN_LEFT) {
            p.drawRect(4, 3, 9, 3);
            p.drawRect(4, 9, 5, 3);
        } else {
            p.drawRect(2, 3, 9, 3);
            p.drawRect(6, 9, 5, 3);
        }
    } else {
        const int edge = id == PF_CMD_ALIGN_TOP ? 2 : 13;
        p.drawLine(1, edge, 14, edge);
        if (id == PF_CMD_ALIGN_TOP) {
            p.drawRect(3, 4, 3, 9);
            p.drawRect(9, 4, 3, 5);
        } else {
            p.drawRect(3, 2, 3, 9);
            p.drawRect(9, 6, 3, 5);
        }
    }
}

// Returns false for a command without a picture, leaving the pixmap untouched. Pen and brush carry
// over between the steps of a case, and later shapes cover earlier ones, so the order of the calls
// is part of each picture.
bool bDraw(QPainter& p, int id) {
    switch (id) {
    case PF_CMD_SAVE_PROJECT:
        vDisk(p, kBlue);
        return true;
    case PF_CMD_SAVE_PROJECT_AS:
        vDisk(p, kBlue);
        // The red pen comes after vDisk, which would otherwise reset it to ink.
        p.setPen(QPen(kRed, 2));
        p.drawLine(9, 14, 15, 8);
        return true;
    case PF_CMD_SAVE_HMI_DATA:
        vDisk(p, kGreen);
        return true;
    case PF_CMD_SAVE_PARAMETER:
        vDisk(p, kGold);
        return true;
    case PF_CMD_EXPORT:
        p.setPen(kInk);
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(8, 4, 7, 10);
        // The arrow points into the box for the export; for the import the box is on the left and
        // the arrow leads out of it.
        vArrow(p, QPoint(1, 8), QPoint(7, 8), kGreen);
        return true;
    case PF_CMD_IMPORT:
        p.setPen(kInk);
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(1, 4, 7, 10);
        vArrow(p, QPoint(9, 8), QPoint(15, 8), kBlue);
        return true;
    case PF_CMD_PARAM_EDITOR:
        vPage(p);
        p.setPen(kBlue);
        // Runs for y = 4, 7 and 10, which gives three lines of text.
        for (int y = 4; y <= 12; y += 3)
            p.drawLine(5, y, 11, y);
        return true;
    case PF_CMD_CUT:
        p.setPen(QPen(kInk, 1));
        p.drawLine(4, 1, 10, 10);
        p.drawLine(11, 1, 5, 10);
        // Without a brush, the two handles are open rings and the blade ends stay visible inside
        // them.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRed, 1.5));
        p.drawEllipse(2, 10, 4, 4);
        p.drawEllipse(9, 10, 4, 4);
        return true;
    case PF_CMD_COPY:
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawRect(1, 1, 8, 10);
        // The second sheet is filled with paper, so it hides the corner of the first and seems to
        // lie on top.
        p.drawRect(6, 5, 8, 10);
        return true;
    case PF_CMD_PASTE:
        p.setPen(kInk);
        p.setBrush(kGold);
        p.drawRect(2, 2, 10, 12);
        p.setBrush(kPaper);
        p.drawRect(6, 6, 8, 9);
        return true;
    case PF_CMD_DELETE:
        p.setPen(QPen(kRed, 2.5));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        return true;
    case PF_CMD_UNDO: {
        p.setPen(QPen(kBlue, 2));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // This one starts at 90 degrees, the top, and the negative span runs 250 degrees
        // clockwise, ending at the left side. The two lines after it form the arrowhead.
        p.drawArc(QRect(3, 4, 10, 9), 90 * 16, -250 * 16);
        p.drawLine(3, 5, 7, 3);
        p.drawLine(3, 5, 6, 8);
        return true;
    }
    case PF_CMD_ADD_SCREEN:
        p.setPen(kInk);
        p.setBrush(QColor(200, 220, 250));
        p.drawRect(1, 2, 12, 9);
        // A green plus marks adding and a red minus marks cutting, both here and in the ASF pair
        // below. The ASF pictures differ by their dashed outline.
        p.setPen(QPen(kGreen, 2));
        p.drawLine(12, 9, 12, 15);
        p.drawLine(9, 12, 15, 12);
        return true;
    case PF_CMD_CUT_SCREEN:
        p.setPen(kInk);
        p.setBrush(QColor(200, 220, 250));
        p.drawRect(1, 2, 12, 9);
        p.setPen(QPen(kRed, 2));
        p.drawLine(9, 12, 15, 12);
        return true;
    case PF_CMD_TOOL_SELECT: {
        QPainterPath a;
        a.moveTo(4, 1);
        a.lineTo(4, 13);
        a.lineTo(7, 10);
        a.lineTo(10, 15);
        a.lineTo(12, 14);
        a.lineTo(9, 9);
        a.lineTo(13, 9);
        // Closes the outline from (13, 9) back to the tip at (4, 1), so the pen draws that side
        // too.
        a.closeSubpath();
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawPath(a);
        return true;
    }
    case PF_CMD_TOOL_STEXT:
        vLetters(p, "A", kInk);
        return true;
    case PF_CMD_TOOL_BOX:
        p.setPen(kInk);
        p.setBrush(QColor(120, 160, 230));
        p.drawRect(2, 3, 12, 10);
        return true;
    case PF_CMD_TOOL_BMP:
        p.setPen(kInk);
        p.setBrush(QColor(160, 210, 250));
        p.drawRect(1, 2, 14, 12);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(7, 6), QPoint(11, 13)}));
        p.setBrush(kGold);
        p.drawEllipse(10, 4, 3, 3);
        return true;
    case PF_CMD_TOOL_VDATA:
        vLetters(p, "12", kBlue);
        return true;
    case PF_CMD_TOOL_AXIS:
        vLetters(p, "XY", kRed);
        return true;
    case PF_CMD_TOOL_KBOX:
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawRect(1, 4, 14, 8);
        // Must follow the box, whose paper fill would cover the letter.
        vLetters(p, "K", kInk);
        return true;
    case PF_CMD_ADD_ASF:
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.setBrush(QColor(230, 230, 200));
        p.drawRect(1, 2, 11, 9);
        p.setPen(QPen(kGreen, 2));
        p.drawLine(12, 9, 12, 15);
        p.drawLine(9, 12, 15, 12);
        return true;
    case PF_CMD_CUT_ASF:
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.setBrush(QColor(230, 230, 200));
        p.drawRect(1, 2, 11, 9);
        p.setPen(QPen(kRed, 2));
        p.drawLine(9, 12, 15, 12);
        return true;
    // Both grid commands share one picture: x and y each take 2, 6, 10 and 14, giving 16 dots.
    case PF_CMD_GRID:
    case PF_CMD_GRID_SETTINGS:
        p.setPen(kInk);
        for (int y = 2; y < 16; y += 4)
            for (int x = 2; x < 16; x += 4)
                p.drawPoint(x, y);
        return true;
    case PF_CMD_PREVIEW:
        p.setPen(kInk);
        p.setBrush(QColor(20, 20, 60));
        p.drawRect(1, 2, 14, 10);
        // The dark fill is for the screen alone; the stand needs the brush changed, and the green
        // trace comes last to lie on the screen.
        p.setBrush(kInk);
        p.drawRect(5, 13, 6, 2);
        p.setPen(kGreen);
        p.drawLine(3, 9, 7, 5);
        p.drawLine(7, 5, 12, 8);
        return true;
    case PF_CMD_SHOW_ALMOP:
        p.setPen(kInk);
        p.setBrush(kRed);
        p.drawRect(1, 3, 6, 10);
        p.setBrush(kGreen);
        p.drawRect(9, 3, 6, 10);
        return true;
    case PF_CMD_ABOUT:
        p.setPen(kBlue);
        p.setBrush(kBlue);
        p.drawEllipse(1, 1, 14, 14);
        vLetters(p, "?", Qt::white);
        return true;
    case PF_CMD_ALIGN_LEFT:
    case PF_CMD_ALIGN_RIGHT:
    case PF_CMD_ALIGN_TOP:
    case PF_CMD_ALIGN_BOTTOM:
        vAlign(p, id);
        return true;
    case PF_CMD_TRANSITION:
        vArrow(p, QPoint(1, 5), QPoint(14, 5), kBlue);
        vArrow(p, QPoint(14, 11), QPoint(1, 11), kGreen);
        return true;
    case PF_CMD_PROPERTIES:
        vPage(p);
        p.setPen(kInk);
        // Runs for y = 4, 8 and 12: three rows, each a short name stroke and a short value stroke.
        for (int y = 4; y <= 12; y += 4) {
            p.drawLine(5, y, 7, y);
            p.drawLine(9, y, 11, y);
        }
        return true;
    case PF_CMD_WORKSPACE:
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawRect(1, 1, 14, 14);
        p.setBrush(QColor(200, 220, 250));
        // Painted over the left part of the sheet, so it reads as a side pane.
        p.drawRect(1, 1, 5, 14);
        return true;
    case PF_CMD_EXIT:
        p.setPen(kInk);
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(3, 1, 9, 14);
        p.setBrush(kGold);
        p.drawEllipse(9, 8, 2, 2);
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns a null icon for an id bDraw doesn't know, so a caller can test isNull() to find commands
// without a picture.
QIcon pf_oCommandIcon(int id) {
    // The drawing coordinates are fixed for 16 pixels and the painter isn't scaled; another
    // pf_kIconSize would crop the pictures or leave a margin, not resize them.
    QPixmap pm(pf_kIconSize, pf_kIconSize);
    // A new pixmap's content is undefined, so it must be cleared before drawing, or the background
    // would show random pixels.
    pm.fill(Qt::transparent);
    QIcon icon;
    {
        // The block ends the painter before the pixmap goes away; a paint device must outlive the
        // painter working on it.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        if (bDraw(p, id)) icon = QIcon(pm);
    }
    return icon;
}
