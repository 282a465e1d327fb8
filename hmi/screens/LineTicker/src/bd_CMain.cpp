/*
 * Shows a window of program rows and keeps the executing line selected in it. bd_vInit creates the
 * child widgets hidden and has to run before the font, refresh and show calls can reach them.
 * bd_vRefresh is the regular entry: it compares program, line and file time with the last state
 * and then does nothing, moves the selection, or reads the file again. Reading goes through
 * vBuildPath, bFill and vCaptions, which share m_sFullPath; an empty path stands for a name that
 * may not be opened.
 */
#include "bd_CMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bd_LineReader.h"

namespace {

// The large-layout flag of the last bd_vInit (one for the whole library, as the screens share a layout).
bool g_bLargeLayout = false;

QRect tRect(int l, int t, int r, int b) {
    return QRect(l, t, r - l, b - t);
}

} // namespace

// In the large layout 6 becomes trunc(7.5 + 0.5) = 8. The result depends on the flag set by the
// latest bd_vInit, whichever display made that call.
int bd_nScale(int v) {
    return g_bLargeLayout ? static_cast<int>(std::trunc(v * 1.25 + 0.5)) : v;
}

bd_CMain::bd_CMain() = default;

// A deleted widget takes itself out of its Qt parent. This must therefore run while the parent
// window still exists, because the parent would delete the same children.
bd_CMain::~bd_CMain() {
    delete m_opList;
    delete m_opLineCaption;
    delete m_opBlockCaption;
    delete m_opProgress;
    delete m_opFont;
    delete m_opBrush;
}

void bd_CMain::bd_vInit(QWidget* parent, int rows, int left, int top, int width, int captionLeft,
                        int captionLift, int lineCaptionWidth, int blockCaptionRight,
                        unsigned long textColour, unsigned long bkColour, int rowHeight, int withCaptions,
                        int withProgress, int largeLayout) {
    // Set before the geometry below, which already calls bd_nScale.
    g_bLargeLayout = largeLayout != 0;
    m_tTextColour = textColour;
    m_tBkColour = bkColour;
    // R is at least 1 because the item height is divided by it.
    const int H = rowHeight, R = rows > 0 ? rows : 1;
    // With H = 20 and R = 10 the block is 220 pixels high. Captions and progress bar each cost one
    // row, leaving 8, and the list gives up 38 and 20 pixels, leaving 162.
    const int L = static_cast<int>(std::trunc(static_cast<double>(H) * R * 1.1));
    m_nRows = rows - (withCaptions ? 1 : 0) - (withProgress ? 1 : 0);
    if (m_nRows < 0) m_nRows = 0;

    int listBottom = top + L;
    if (withCaptions) listBottom -= 2 * H - 2;
    if (withProgress) listBottom -= H;
    m_opList = new bd_CListBox(parent);
    m_opList->setGeometry(tRect(left, top, left + width, listBottom));
    m_opList->setFrameShape(QFrame::StyledPanel);
    m_opList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_opList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_opList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_opList->setFocusPolicy(Qt::NoFocus);
    // In the same example 220 / 10 x 0.95 gives 20 pixels an item, so the 8 rows take 160 of the
    // 162 pixels. The scroll bars are off, so rows that do not fit could not be reached.
    m_nItemHeight = static_cast<int>(std::trunc(L / static_cast<double>(R) * 0.95));

    m_opLineCaption = new QLabel(parent);
    m_opLineCaption->setAlignment(Qt::AlignCenter);
    m_opLineCaption->setFrameShape(QFrame::Box);
    m_opBlockCaption = new bd_CEdit(parent);
    m_opBlockCaption->setObjectName(QStringLiteral("272"));
    m_opBlockCaption->setFocusPolicy(Qt::NoFocus);
    if (withCaptions) {
        const int t = top + L - 2 * H - captionLift + 2;
        const int b = t + 2 * H - bd_nScale(6);
        m_opLineCaption->setGeometry(tRect(captionLeft, t, captionLeft + lineCaptionWidth, b));
        m_opBlockCaption->setGeometry(
            tRect(captionLeft + lineCaptionWidth + 2, t, captionLeft + blockCaptionRight, b));
    } else {
        // The captions exist even when not wanted, with an empty rectangle, so the other methods
        // need no test for them.
        m_opLineCaption->setGeometry(QRect());
        m_opBlockCaption->setGeometry(QRect());
    }

    m_opProgress = new bd_CProgressCtrl(parent);
    m_opProgress->setObjectName(QStringLiteral("273"));
    if (withProgress == 1) {
        const int t = withCaptions ? top + L - 4 * H + 2 : top + L - 2 * H;
        const int b = withCaptions ? top + L - 3 * H + 2 : top + L - H;
        m_opProgress->setGeometry(tRect(left, t, left + width, b));
    } else {
        m_opProgress->setGeometry(QRect());
    }
    m_opProgress->vSetRange(0, 100);
    m_nFileSize = 0;
    m_nCurOffset = 0;
    m_opList->hide();
    m_opLineCaption->hide();
    m_opBlockCaption->hide();
    m_opProgress->hide();
    delete m_opBrush;
    m_opBrush = new QBrush(bd_CProgressCtrl::tColour(static_cast<std::uint32_t>(bkColour)));
}

// Builds the font and hands it to the captions and the progress bar. The list gets it through
// bd_vSetDispColor instead. The old font is deleted, so a pointer taken earlier from bd_tGetFont
// is no longer valid after this call.
void bd_CMain::bd_vSetFont(int height, int weight, int charSet, const char* face) {
    (void)charSet; // Qt picks glyphs by script itself
    delete m_opFont;
    m_opFont = new QFont(QString::fromUtf8(face ? face : ""));
    m_opFont->setPixelSize(height > 0 ? height : 1);
    // Clamped because Qt accepts weights from 1 to 1000 only.
    m_opFont->setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    m_opFont->setStyleHint(QFont::Serif);
    if (height / 2 > 0) {
        // Character width height / 2: stretch the face to it from its own average width.
        const QFontMetrics fm(*m_opFont);
        const int avg = fm.averageCharWidth();
        // Height 20 asks for a width of 10; a face averaging 8 pixels gets a stretch of 125
        // percent. The bounds are those Qt allows.
        if (avg > 0) m_opFont->setStretch(std::clamp(100 * (height / 2) / avg, 1, 4000));
    }
    if (m_opLineCaption) m_opLineCaption->setFont(*m_opFont);
    if (m_opBlockCaption) m_opBlockCaption->setFont(*m_opFont);
    if (m_opProgress) {
        m_opProgress->setFont(*m_opFont);
        // White background, a solid dark blue bar, white text over the bar and dark blue over the rest.
        m_opProgress->vSetBkColour(0xFFFFFF);
        // Two equal entries make a run without a gradient.
        m_opProgress->vSetBarColours({0x7F0000, 0x7F0000});
        m_opProgress->vSetTextColours(0xFFFFFF, 0x7F0000);
        m_opProgress->vSetText(QStringLiteral("%d%%"));
        m_opProgress->vModifyStyle(bd_CProgressCtrl::kTextMask, bd_CProgressCtrl::kShowPercent);
    }
}

void bd_CMain::bd_vSetDispColor(QWidget* list) {
    if (!list) return;
    QPalette pal = list->palette();
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    list->setPalette(pal);
    if (m_opFont) list->setFont(*m_opFont);
}

// A null folder keeps the stored one, while the macro flag is replaced on each call. The program
// folder needs its trailing separator, because sProgramPath joins folder and file name as they
// are.
void bd_CMain::bd_vSetFullPath(const char* programFolder, const char* systemFolder, int noMacroFolder) {
    if (programFolder) m_sProgFolder = programFolder;
    if (systemFolder) m_sSysFolder = systemFolder;
    m_bNoMacroFolder = noMacroFolder != 0;
}

void bd_CMain::vBuildPath(const char* name) {
    m_sFileName = bd::sProgramFile(name);
    m_sFullPath = bd::sProgramPath(m_sProgFolder, name);
}

// Appends to the list without emptying it, so callers clear it first. Offset and line number must
// belong to the same block, as the numbers are counted up from `top` and not checked against the
// file.
bool bd_CMain::bFill(long offset, unsigned long top) {
    std::vector<std::string> rows;
    if (m_sFullPath.empty() || !bd::bReadRows(m_sFullPath, offset, m_nRows, rows)) {
        // An unreadable file or an offset outside it: nothing is read from elsewhere.
        return false;
    }
    m_opList->vAddRows(rows, top, m_bLineDisplay, m_nItemHeight);
    return true;
}

// Reads the block's first row again from the file, so the caption text carries no number prefix
// even when the list rows do. At the exact end of the file the read succeeds without a row: the
// number is shown and the block text is empty.
void bd_CMain::vCaptions(unsigned long line, long offset, bool keepOnFailure) {
    std::vector<std::string> first;
    const bool ok = !m_sFullPath.empty() && bd::bReadRows(m_sFullPath, offset, 1, first);
    if (!ok && keepOnFailure) return;
    char caption[32];
    std::snprintf(caption, sizeof caption, "L %05lu", line);
    m_opLineCaption->setText(QString::fromLatin1(caption));
    m_opBlockCaption->setText(first.empty() ? QString() : QString::fromUtf8(first[0].c_str()));
}

// Loads the window with the given line as its top row and remembers program, line, file time and
// size for bd_vRefresh to compare. It does not look for the macro folder; bd_vRefresh does that
// before calling here.
void bd_CMain::bd_vSelect(const char* name, unsigned long line, long offset) {
    if (!name || !*name || !m_opList) return;
    if (line == 0) line = 1;
    vBuildPath(name);
    m_opList->clear();
    m_nTopLine = line;
    m_nCurLine = line;
    m_sProgName = name;
    if (!bFill(offset, line)) {
        // Unreadable: the list stays empty and the captions unchanged.
        m_nFileTime = bd::nFileTime(m_sFullPath);
        m_nFileSize = m_sFullPath.empty() ? 0 : bd::nFileSize(m_sFullPath);
        return;
    }
    vCaptions(line, offset, false);
    if (m_opList->count() > 0) m_opList->setCurrentRow(0);
    m_nFileTime = bd::nFileTime(m_sFullPath);
    m_nFileSize = bd::nFileSize(m_sFullPath);
    m_nCurOffset = offset;
}

void bd_CMain::bd_vRefresh(const char* name, unsigned long line, long offset) {
    if (!name || !*name || !m_opList) return;
    if (line == 0) line = 1;
    if (bd::bMacroProgram(name) && !m_bNoMacroFolder) m_sProgFolder = bd::sMacroFolder(m_sSysFolder);
    vBuildPath(name);
    const std::int64_t time = bd::nFileTime(m_sFullPath);
    if (m_sProgName == name) {
        if (line == m_nCurLine) {
            // The same block is read again only if the file was written since, or if its time is
            // unavailable.
            if (time != m_nFileTime || time == 0) bd_vSelect(name, line, offset);
            return;
        }
        if (line < m_nTopLine || line >= m_nTopLine + static_cast<unsigned long>(m_nRows) - 1) {
            std::vector<std::string> probe;
            // Asking for 0 rows only tests that the file opens and the offset lies inside it. On
            // failure the old rows stay, and m_nCurLine is unchanged, so the next refresh tries
            // again.
            if (m_sFullPath.empty() || !bd::bReadRows(m_sFullPath, offset, 0, probe)) return;
            m_opList->clear();
            bFill(offset, line);
            m_nTopLine = line;
            if (m_opList->count() > 0) m_opList->setCurrentRow(0);
        } else {
            m_opList->setCurrentRow(static_cast<int>(line - m_nTopLine));
        }
        m_nCurLine = line;
        m_sProgName = name;
        std::vector<std::string> first;
        if (m_sFullPath.empty() || !bd::bReadRows(m_sFullPath, offset, 1, first)) return;
        vCaptions(line, offset, true);
        m_nCurOffset = offset;
        // The size was stored by bd_vSelect, and 0 would divide by zero. Offset 1500 in 6000 bytes
        // sets the bar to 25.
        if (m_nFileSize != 0)
            m_opProgress->vSetPos(
                static_cast<int>(std::trunc(static_cast<double>(offset) / m_nFileSize * 100.0)));
        return;
    }
    // Another program: the bar starts at 0, as bd_vSelect does not move it.
    m_opProgress->vSetPos(0);
    bd_vSelect(name, line, offset);
}

// Fills the widgets before they become visible. With an empty name the refresh does nothing and
// the previous contents are shown.
void bd_CMain::bd_vShowDisplay(const char* name, unsigned long line, long offset) {
    bd_vRefresh(name, line, offset);
    if (!m_opList) return;
    m_opList->show();
    m_opBlockCaption->show();
    m_opLineCaption->show();
    m_opProgress->show();
}

void bd_CMain::bd_vHideDisplay() {
    if (!m_opList) return;
    m_opList->hide();
    m_opBlockCaption->hide();
    m_opLineCaption->hide();
    m_opProgress->hide();
}
