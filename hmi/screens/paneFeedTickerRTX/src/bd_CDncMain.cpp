/*
 * Shows the running program in a list box with the executing line selected. bd_vRefresh decides
 * the source: for kDncName the rows come from the shared ring, for other names from the program
 * file at the given offset. On both ways m_nTopLine is the program line in row 0, so a line inside
 * the window only moves the selection, while another one reloads the list with that line on top.
 * bd_vInit and bd_vSetPointer must come first, since a refresh without a list or a ring does
 * nothing, even for a file.
 */
#include "bd_CDncMain.h"

#include "bd_LineReader.h"

#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "PA_TPDNCBuff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The executing line of path 0, written by the interpolator (backup double at byte 30304).
constexpr int kbdExecutingLine = 3788;
// Records the ring search compares before it gives up (the whole ring and two more).
constexpr int kSearchLimit = PA_kDncEntries + 2;

// A ring index read from the shared block: one outside the ring counts as its first record.
int nRingIndex(std::int32_t value) {
    return value >= 0 && value < PA_kDncEntries ? value : 0;
}
int nNext(int k) {
    return (k + 1) % PA_kDncEntries;
}

} // namespace

bd_CMain::~bd_CMain() {
    delete m_opList;
    delete m_opFont;
    delete m_opBrush;
}

void bd_CMain::bd_vInit(QWidget* parent, int rows, int left, int top, int width, int, int, int, int,
                        unsigned long textColour, unsigned long bkColour, int rowHeight, int, int) {
    m_tTextColour = textColour;
    m_tBkColour = bkColour;
    // Keeps the division below valid when no rows are asked for; m_nRows itself then stays 0.
    const int R = rows > 0 ? rows : 1;
    // The box is a tenth taller than its rows and each item gets 95 percent of its share: 10 rows
    // of 20 give a height of 220 and items of 20.9, cut to 20.
    const int L = static_cast<int>(std::trunc(static_cast<double>(rowHeight) * R * 1.1));
    m_nRows = rows > 0 ? rows : 0;
    m_nItemHeight = static_cast<int>(std::trunc(L / static_cast<double>(R) * 0.95));
    m_opList = new bd_CListBox(parent);
    m_opList->setGeometry(left, top, width, L);
    m_opList->setFrameShape(QFrame::StyledPanel);
    m_opList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_opList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_opList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_opList->setFocusPolicy(Qt::NoFocus);
    m_opList->hide();
    delete m_opBrush;
    // The colour holds red in its lowest byte, then green, then blue.
    m_opBrush = new QBrush(QColor(bkColour & 0xFF, (bkColour >> 8) & 0xFF, (bkColour >> 16) & 0xFF));
}

void bd_CMain::bd_vSetFont(int height, int weight, int charSet, const char* face) {
    (void)charSet; // Qt picks glyphs by script itself
    delete m_opFont;
    m_opFont = new QFont(QString::fromUtf8(face ? face : ""));
    m_opFont->setPixelSize(height > 0 ? height : 1);
    // Qt accepts font weights from 1 to 1000, and a pixel size must be above 0.
    m_opFont->setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
}

void bd_CMain::bd_vSetPointer(MAP_CMapMnger* map, PA_TPDNCBuff* ring) {
    m_opMap = map;
    m_tpMap = map ? map->MAP_tpGetMap() : nullptr;
    m_tpBMap = map ? map->MAP_tpGetBMap() : nullptr;
    m_tpRing = ring;
}

void bd_CMain::bd_vSetFullPath(const char* programFolder, const char* systemFolder, int noMacroFolder) {
    // A null folder leaves the one set earlier in place.
    if (programFolder) m_sProgFolder = programFolder;
    if (systemFolder) m_sSysFolder = systemFolder;
    m_bNoMacroFolder = noMacroFolder != 0;
}

void bd_CMain::vBuildPath(const char* name) {
    m_sFileName = bd::sProgramFile(name);
    m_sFullPath = bd::sProgramPath(m_sProgFolder, name);
}

// Does not clear the list: callers do that first. On an empty path or a failed read nothing is
// added.
bool bd_CMain::bFill(long offset, unsigned long top) {
    std::vector<std::string> rows;
    if (m_sFullPath.empty() || !bd::bReadRows(m_sFullPath, offset, m_nRows, rows)) return false;
    m_opList->vAddRows(rows, top, m_bLineDisplay, m_nItemHeight);
    return true;
}

void bd_CMain::vSelectRow(unsigned long line) {
    const int row = static_cast<int>(line - m_nTopLine);
    // The selection moves only to a row that exists; the line is remembered either way.
    if (m_opList->currentRow() != row && row < m_opList->count()) m_opList->setCurrentRow(row);
    m_nCurLine = line;
}

void bd_CMain::bd_vSelect(const char* name, unsigned long line, long offset) {
    if (!name || !*name || !m_opList) return;
    if (line == 0) line = 1;
    vBuildPath(name);
    m_opList->clear();
    m_nTopLine = line;
    m_nCurLine = line;
    m_sProgName = name;
    m_bFirstTime = true;
    if (bFill(offset, line) && m_opList->count() > 0) m_opList->setCurrentRow(0);
    m_nFileTime = bd::nFileTime(m_sFullPath);
}

void bd_CMain::bd_vRefresh(const char* name, unsigned long line, long offset) {
    if (m_tpRing == nullptr || !name || !*name || !m_opList) return;
    if (std::strcmp(name, kDncName) == 0) {
        m_sProgName = name;
        bd_vDncBlokRefresh();
        return;
    }
    if (line == 0) line = 1;
    // Must come before vBuildPath, which puts the path together from the current folder.
    if (bd::bMacroProgram(name) && !m_bNoMacroFolder) m_sProgFolder = bd::sMacroFolder(m_sSysFolder);
    vBuildPath(name);
    const std::int64_t time = bd::nFileTime(m_sFullPath);
    if (m_sProgName != name) {
        bd_vSelect(name, line, offset);
        return;
    }
    if (line == m_nCurLine) {
        // The same line is loaded again if the file's time has changed; a time of 0 reloads at
        // each refresh.
        if (time != m_nFileTime || time == 0) bd_vSelect(name, line, offset);
        return;
    }
    if (line < m_nTopLine || line >= m_nTopLine + static_cast<unsigned long>(m_nRows) - 1) {
        std::vector<std::string> probe;
        // Asks for 0 rows just to learn whether the file can be read. If not, the old rows and
        // m_nCurLine stay as they are, so the next refresh tries again.
        if (m_sFullPath.empty() || !bd::bReadRows(m_sFullPath, offset, 0, probe)) return;
        m_opList->clear();
        bFill(offset, line);
        m_nTopLine = line;
        m_bFirstTime = true;
        if (m_opList->count() > 0) m_opList->setCurrentRow(0);
    } else {
        m_opList->setCurrentRow(static_cast<int>(line - m_nTopLine));
    }
    m_nCurLine = line;
}

void bd_CMain::bd_vDncBlokRefresh() {
    if (m_bFirstTime) {
        bd_vDncBlockSelect(1, 1);
        m_bFirstTime = false;
        return;
    }
    if (m_tpBMap == nullptr) return;
    const double line = MAP_Layout::rdBak(*m_tpBMap, kbdExecutingLine);
    const unsigned long n =
        std::isfinite(line) && line >= 0.0 && line <= 4294967295.0 ? static_cast<unsigned long>(line) : 0;
    bd_vDncBlockSelect(n, 0);
}

void bd_CMain::bd_vDncBlockSelect(unsigned long line, int force) {
    if (m_tpRing == nullptr || !m_opList) return;
    // The same window rule as for files; rows already in the list are not read from the ring
    // again.
    if (line >= m_nTopLine && line < m_nTopLine + static_cast<unsigned long>(m_nRows) - 1 && force != 1) {
        vSelectRow(line);
        return;
    }
    m_nTopLine = line;
    m_opList->clear();
    PA_TPDNCBuff& ring = *m_tpRing;
    // Indexes from the shared block are read once and checked: the feeder writes them at the same time.
    const int cursor = nRingIndex(ring.lDisplay);
    const int write = nRingIndex(ring.lWriteIdx);
    int k = -1;
    // Starts at the record where the last display ended and goes round the ring, comparing the low
    // 32 bits of the line numbers.
    for (int i = 0, r = cursor; i < kSearchLimit; ++i, r = nNext(r))
        if (static_cast<std::uint32_t>(ring.atEntry[r].lLine) == static_cast<std::uint32_t>(line)) {
            k = r;
            break;
        }
    // A line not found in the ring falls back to the record after the cursor.
    if (k < 0) k = nNext(cursor);
    // Stops at the write index, whose record is the feeder's next to fill; if k is already there,
    // the list stays empty.
    for (int n = 0; n < m_nRows && k != write; ++n, k = nNext(k)) {
        const char* text = ring.atEntry[k].szText;
        // A record without its terminator ends at the end of its text field.
        m_opList->vAddRow(std::string(text, ::strnlen(text, sizeof ring.atEntry[k].szText)), m_nItemHeight);
    }
    // The record after the last one shown, where the next search begins.
    ring.lDisplay = k;
    vSelectRow(line);
}

void bd_CMain::bd_vShowDisplay(const char* name, unsigned long line, long offset) {
    // Refreshed before it is shown, so the list does not appear with the old rows first.
    bd_vRefresh(name, line, offset);
    if (m_opList) m_opList->show();
}

void bd_CMain::bd_vHideDisplay() {
    if (m_opList) m_opList->hide();
}

void bd_CMain::bd_vStartAgain() {
    bd_vEmpty();
    m_bFirstTime = true;
    m_nTopLine = 1;
    m_nCurLine = 1;
}

void bd_CMain::bd_vEmpty() {
    if (m_opList) m_opList->clear();
}
