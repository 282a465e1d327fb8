// The comment editor, the preview list and the picture window of the explorer.
#include "pm_Companions.h"

#include "pm_SmbClient.h"

#include <sstream>

#include "pm_CListView.h"
#include "pm_Folder.h"
#include "pm_Notify.h"

#include "GUI_Bitmap.h"

#include <QKeyEvent>
#include <QPainter>

#include <cstdio>

namespace {

// The key-down message of a Qt key event, through the key mapping when one is installed.
bool bMapped(pm_TKeyMapping mapping, const QKeyEvent* e, UINT& message, UINT& key) {
    // Returns false for a key without a code and for one the mapping turns into 0; keyPressEvent
    // then leaves the event to Qt.
    key = pm_CListView::uKeyOf(e);
    if (key == 0) return false;
    message = (e->modifiers() & Qt::AltModifier) != 0 || key == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
    // The mapping gets the address of message, so it can change the message kind as well as the
    // key. Callers must therefore look at message only after this call.
    if (mapping != nullptr) key = mapping(&message, key);
    return key != 0;
}

} // namespace

// ---- comment editor ---------------------------------------------------------------------------------------

pm_CCommentWnd::pm_CCommentWnd() {
    // The editor stores at most this many characters.
    setMaxLength(static_cast<int>(pm_kCommentStored));
}

// The list and the messages array are kept as pointers and read later, so both must outlive the
// editor.
void pm_CCommentWnd::pm_vInitialize(QWidget* host, pm_CListView* list, int x, int y, int w, int h,
                                    const char* const* messages) {
    m_opHost = host;
    m_opList = list;
    m_aMessages = messages;
    setParent(host);
    OD_vSetResourceId(this, pm_kIdComment);
    setObjectName(QStringLiteral("pm_CCommentWnd"));
    setFrame(true);
    // Entered by the keyboard only: a click gives it no focus.
    setFocusPolicy(Qt::TabFocus);
    setGeometry(x, y, w, h);
    m_bEditing = false;
    m_nCurrent = -1;
}

// Only shows the comment; m_bEditing is left alone, so viewing does not start an edit.
void pm_CCommentWnd::pm_vViewComment(const std::string& programPath) {
    setText(QString::fromStdString(pm_sReadComment(programPath)));
    // Setting the text leaves the cursor at its end; moving it back makes a long comment show from
    // its beginning.
    setCursorPosition(0);
}

void pm_CCommentWnd::pm_vEraseComment() {
    clear();
}

// Starts an edit for row m_nCurrent, reading the comment anew instead of trusting what the field
// shows. For a row that is not a file the field shows a message, if there is one, and no edit
// begins.
void pm_CCommentWnd::pm_vEditComment() {
    clear();
    const pm_TRow* row = m_opList != nullptr ? m_opList->tpRow(m_nCurrent) : nullptr;
    if (row == nullptr || row->eKind != pm_kRowFile) {
        if (m_aMessages != nullptr) setText(QString::fromUtf8(m_aMessages[pm_kMsgNotNcFile]));
        return;
    }
    setText(QString::fromStdString(pm_sReadComment(row->sPath)));
    m_bEditing = true;
    setFocus(Qt::OtherFocusReason);
}

// Returns true when there was nothing to save: no edit running, or the current row is not a file.
// Only a failed write gives false.
bool pm_CCommentWnd::pm_vUpdateComment() {
    if (!m_bEditing) return true;
    const pm_TRow* row = m_opList != nullptr ? m_opList->tpRow(m_nCurrent) : nullptr;
    bool ok = true;
    if (row != nullptr && row->eKind == pm_kRowFile) ok = pm_bWriteComment(row->sPath, text().toStdString());
    // Cleared before the focus moves, because the focus change makes focusOutEvent send a command
    // to the host while this method is still running.
    m_bEditing = false;
    if (m_opList != nullptr) m_opList->setFocus(Qt::OtherFocusReason);
    // Comes last, when the edit is already over, so the message is never taken for comment text
    // and stored.
    if (!ok && m_aOwn != nullptr) setText(QString::fromUtf8(m_aOwn[pm_kOwnCommentFailed]));
    return ok;
}

// Drops the typed text by reading the stored comment again; without a file row the field is simply
// emptied.
void pm_CCommentWnd::pm_vCancel() {
    if (!m_bEditing) return;
    const pm_TRow* row = m_opList != nullptr ? m_opList->tpRow(m_nCurrent) : nullptr;
    if (row != nullptr && row->eKind == pm_kRowFile)
        pm_vViewComment(row->sPath);
    else
        clear();
    m_bEditing = false;
    if (m_opList != nullptr) m_opList->setFocus(Qt::OtherFocusReason);
}

int pm_CCommentWnd::pm_vOnMessage(WPARAM wParam, LPARAM) {
    if (pm_nCommandId(wParam) != pm_kIdComment) return 0;
    // The flag follows the focus once the host passes on the commands sent by focusInEvent and
    // focusOutEvent, so entering the field with Tab also counts as editing.
    if (pm_nCommandCode(wParam) == pm_EN_SETFOCUS) m_bEditing = true;
    if (pm_nCommandCode(wParam) == pm_EN_KILLFOCUS) m_bEditing = false;
    return 0;
}

void pm_CCommentWnd::keyPressEvent(QKeyEvent* e) {
    UINT message = 0, key = 0;
    if (!bMapped(m_fnMapping, e, message, key)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (message == WM_SYSKEYDOWN) {
        // Alt and F10 go to the host window; no other system key reaches the edit.
        if (key == VK_MENU || key == VK_F10) OD_lSendHostMessage(m_opHost, WM_SYSKEYDOWN, key, 0);
        e->accept();
        return;
    }
    // Return and Escape do not end the edit here; the host gets them and decides.
    const bool toHost = key == VK_RETURN || key == VK_ESCAPE || (key >= VK_F1 && key <= VK_F9) ||
                        key == VK_F11 || key == VK_F12 || key == VK_QV_PANEL_ESCAPE;
    if (toHost) {
        OD_lSendHostMessage(m_opHost, WM_KEYDOWN, key, 0);
        e->accept();
        return;
    }
    // The edit receives the original Qt event, so a key mapping changes what is sent to the host
    // but not what is typed.
    QLineEdit::keyPressEvent(e);
}

void pm_CCommentWnd::mousePressEvent(QMouseEvent* e) {
    e->accept(); // entered only by the keyboard
}
// Accepted without the base class, so a double click neither selects a word nor travels on to the
// parent.
void pm_CCommentWnd::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
}
void pm_CCommentWnd::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

void pm_CCommentWnd::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    OD_lSendHostMessage(m_opHost, WM_COMMAND, pm_wCommand(pm_kIdComment, pm_EN_SETFOCUS),
                        reinterpret_cast<LPARAM>(this));
}

void pm_CCommentWnd::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    OD_lSendHostMessage(m_opHost, WM_COMMAND, pm_wCommand(pm_kIdComment, pm_EN_KILLFOCUS),
                        reinterpret_cast<LPARAM>(this));
}

// ---- preview list -----------------------------------------------------------------------------------------

void pm_CListBox::pm_vInitialize(QWidget* parent, int x, int y, int w, int h) {
    setParent(parent);
    OD_vSetResourceId(this, pm_kIdPreview);
    setObjectName(QStringLiteral("Preview Window"));
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setGeometry(x, y, w, h);
}

// The list is emptied first, so a file that cannot be read leaves an empty preview and not the
// previous program's lines.
void pm_CListBox::pm_vFileChanged(const std::string& programPath) {
    m_sPath = programPath;
    clear();
    if (pm_bIsSmbPath(programPath)) {
        // A program on the network: its first lines, through the SMB client.
        const int lines = nLines();
        // The request allows kLineBytes plus CR and LF for each visible line; if kLineBytes were
        // 80, ten lines would ask for 820 bytes. The line count is tested first because a negative
        // one would turn into a huge size.
        std::string head;
        if (lines <= 0 ||
            pm_nSmbReadHead(programPath, static_cast<std::size_t>(lines) * (kLineBytes + 2), head) != 0)
            return;
        std::istringstream in(head);
        std::string line;
        for (int n = 0; n < lines && std::getline(in, line); ++n) {
            // getline removes only the line feed, so the carriage return of a CR LF file is cut
            // here.
            if (const std::size_t cut = line.find('\r'); cut != std::string::npos) line.resize(cut);
            if (line.size() > static_cast<std::size_t>(kLineBytes)) line.resize(kLineBytes);
            addItem(QString::fromUtf8(line.c_str()));
        }
        return;
    }
    FILE* f = std::fopen(programPath.c_str(), "rb");
    if (f == nullptr) return;
    const int lines = nLines();
    char buffer[kLineBytes + 1];
    for (int n = 0; n < lines && std::fgets(buffer, sizeof buffer, f) != nullptr; ++n) {
        std::string line(buffer);
        // Tells whether fgets reached the line end. If kLineBytes were 80, a line of 200
        // characters would show its first 80 and the loop below would skip the rest. A line of
        // exactly 80 leaves just its newline behind, which would otherwise appear as an empty row.
        const bool whole = !line.empty() && line.back() == '\n';
        const std::size_t cut = line.find_first_of("\r\n");
        if (cut != std::string::npos) line.resize(cut);
        addItem(QString::fromUtf8(line.c_str()));
        // The rest of a line longer than a read is not a line of its own.
        if (!whole)
            for (int c; (c = std::fgetc(f)) != EOF && c != '\n';) {
            }
    }
    std::fclose(f);
}

// A height of zero or less becomes 12 pixels, and weights from 600 up count as bold.
void pm_CListBox::pm_vSetFont(int h, int w, int weight, const char* face) {
    QFont f;
    if (face != nullptr && face[0] != '\0') f.setFamily(QString::fromUtf8(face));
    f.setPixelSize(h > 0 ? h : 12);
    f.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    // Measured before stretching, since the stretch is a percentage of the natural width: a wanted
    // 9 over a natural 6 gives 150. The result is held between 50 and 200, and a width of zero or
    // less leaves the font unstretched.
    const int natural = QFontMetrics(f).averageCharWidth();
    if (w > 0 && natural > 0) f.setStretch(std::clamp(w * 100 / natural, 50, 200));
    setFont(f);
}

void pm_CListBox::mousePressEvent(QMouseEvent* e) {
    e->accept();
}
void pm_CListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
}
void pm_CListBox::keyPressEvent(QKeyEvent* e) {
    const UINT key = pm_CListView::uKeyOf(e);
    // Only Alt itself and Alt+F10 go to the parent window; other keys stay with the list.
    if (((e->modifiers() & Qt::AltModifier) != 0 || key == VK_MENU) && (key == VK_MENU || key == VK_F10)) {
        OD_lSendHostMessage(parentWidget(), WM_SYSKEYDOWN, key, 0);
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

// ---- picture window ---------------------------------------------------------------------------------------

pm_CBmpWnd::~pm_CBmpWnd() {
    // The window owns its bitmap, so the handle must not be destroyed elsewhere.
    GUI_vDestroyBitmap(m_opBmp);
}

void pm_CBmpWnd::pm_vInitialize(QWidget* parent, int x, int y, int w, int h) {
    setParent(parent);
    OD_vSetResourceId(this, pm_kIdPicture);
    setObjectName(QStringLiteral("pm_CBmpWnd"));
    setGeometry(x, y, w, h);
}

void pm_CBmpWnd::pm_vFileChanged(const std::string& programPath) {
    const std::string formed = pm_sPicturePath(programPath);
    const std::string found = pm_sFindNoCase(formed);
    // Keeps the name as found on disk, whose case may differ, or the formed name when there is no
    // such file.
    m_sPicture = found.empty() ? formed : found;
    HBITMAP bmp = nullptr;
    if (!found.empty() && GUI_bCreateBitmap(found.c_str(), &bmp) != 0) {
        // The old bitmap goes only after the new one has loaded. When loading fails, pm_vDeleteBmp
        // removes it, so the picture of another program never stays on screen.
        GUI_vDestroyBitmap(m_opBmp);
        m_opBmp = bmp;
        update();
        return;
    }
    pm_vDeleteBmp();
}

void pm_CBmpWnd::pm_vDeleteBmp() {
    GUI_vDestroyBitmap(m_opBmp);
    // Reset so that paintEvent draws the grey area and the freed handle is not destroyed a second
    // time.
    m_opBmp = nullptr;
    update();
}

// Hiding stops the drawing only; the bitmap stays loaded and is there again when shown.
void pm_CBmpWnd::vSetShown(bool shown) {
    m_bShown = shown;
    update();
}

void pm_CBmpWnd::paintEvent(QPaintEvent*) {
    if (!m_bShown) return;
    QPainter p(this);
    // The picture is drawn as a square sized by the width alone: a width of 200 with a margin of 5
    // would give 190. The lower bound keeps a very narrow window from giving a negative side.
    const int side = std::max(0, width() - 2 * kMargin);
    if (m_opBmp == nullptr) {
        p.fillRect(QRect(kMargin, kMargin, width() - 2 * kMargin, height() - 2 * kMargin),
                   OD_CDC::oColor(kGrey));
        return;
    }
    GUI_vDrawStretchBitmap(&p, m_opBmp, kMargin, kMargin, side, side);
}
