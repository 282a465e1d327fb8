#include "pe_CEditView.h"

#include "pe_CEditDoc.h"
#include "pe_CFindDlg.h"
#include "pe_CMarkList.h"
#include "pe_CStatusBarCtrl.h"
#include "pe_TextBytes.h"

#include "bh_WndMsg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int pe_CEditView::g_nTotalCount = 0;
int pe_CEditView::s_nFileWork = 0;

namespace {

constexpr int kProgressId = 10;       // the progress bar's control id in the status bar
constexpr int kSweepSteps = 10;       // the sweep after a whole-file save: 0 to 9 ...
constexpr int kSweepStepMs = 50;      // ... a step every 50 ms
constexpr int kScrollLineHeight = 16; // the scroll bar shows when the lines need more than 16 pixels each

// The editing keys a mapped key-down can stand for.
struct TKeyRow {
    UINT uVk;
    int nQtKey;
};
constexpr TKeyRow kEditKeys[] = {
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},       {VK_RETURN, Qt::Key_Return},
    {VK_PRIOR, Qt::Key_PageUp},   {VK_NEXT, Qt::Key_PageDown}, {VK_END, Qt::Key_End},
    {VK_HOME, Qt::Key_Home},      {VK_LEFT, Qt::Key_Left},     {VK_UP, Qt::Key_Up},
    {VK_RIGHT, Qt::Key_Right},    {VK_DOWN, Qt::Key_Down},     {VK_DELETE, Qt::Key_Delete},
};

std::map<UINT, pe_CEditView*>& timerViews() {
    static std::map<UINT, pe_CEditView*> m;
    return m;
}

void vTimerProc(UINT id) {
    auto it = timerViews().find(id);
    if (it != timerViews().end()) it->second->OnTimer(id);
}

// Every non-overlapping occurrence of find, left to right, replaced in a stream of blocks: a failed
// partial match is examined again from its second byte, so an occurrence behind it is not missed.
class CReplacer {
public:
    CReplacer(const std::string& find, const std::string& replace) : m_sFind(find), m_sReplace(replace) {}
    // Appends the output for the next block to out; at the end (last) nothing is held back.
    void vFeed(const char* data, size_t n, bool last, std::string* out) {
        m_sPending.append(data, n);
        size_t pos = 0;
        for (;;) {
            const size_t hit = m_sPending.find(m_sFind, pos);
            if (hit == std::string::npos) break;
            out->append(m_sPending, pos, hit - pos);
            out->append(m_sReplace);
            pos = hit + m_sFind.size();
        }
        // An occurrence that the next block completes starts in the last find-length - 1 bytes.
        const size_t keep = last ? 0 : std::min(m_sFind.size() - 1, m_sPending.size() - pos);
        out->append(m_sPending, pos, m_sPending.size() - pos - keep);
        m_sPending.erase(0, m_sPending.size() - keep);
    }

private:
    std::string m_sFind, m_sReplace, m_sPending;
};

} // namespace

// The bookmark strip: a child over the view's left margin that draws the marks.
class pe_CMarkStrip : public QWidget {
public:
    explicit pe_CMarkStrip(pe_CEditView* view) : QWidget(view), m_opView(view) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_opView->vPaintStrip(p);
    }

private:
    pe_CEditView* m_opView;
};

pe_CEditView::pe_CEditView(QWidget* parent, int langIndex)
    : QPlainTextEdit(parent), m_opMarks(new pe_CMarkList), m_nViewNumber(g_nTotalCount++),
      m_nLangIndex(langIndex) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setViewportMargins(pe::kTextLeft, 0, 0, 0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_opStrip = new pe_CMarkStrip(this);
    m_opStrip->setAttribute(Qt::WA_OpaquePaintEvent);
    m_nLineHeight = std::max(1, fontMetrics().lineSpacing());
    connect(this, &QPlainTextEdit::updateRequest, m_opStrip, [this](const QRect&, int dy) {
        if (dy != 0) pe_vInvalidateMark();
    });
}

pe_CEditView::~pe_CEditView() {
    if (m_bTimerSet) {
        OD_nKillHostTimer(pe_uTimerId());
        timerViews().erase(pe_uTimerId());
    }
    if (m_opFindDlg != nullptr) delete m_opFindDlg.data();
    delete m_opMarks;
    delete m_opDoc;
}

pe_CFindDlg* pe_CEditView::pe_opGetFindDlg() const {
    return m_opFindDlg.data();
}

// ---- text and bytes
// ----------------------------------------------------------------------------------------

std::string pe_CEditView::pe_sGetBytes() const {
    return pe::sEncode(document()->toRawText(), m_bCrLf);
}

void pe_CEditView::pe_vSetBytes(const std::string& bytes) {
    pe::TText t = pe::tDecode(bytes);
    m_bCrLf = t.bCrLf;
    setPlainText(t.sText);
    document()->setModified(false);
    m_nCaretLine = -1;
    m_nLineCount = blockCount();
}

bool pe_CEditView::bRoomFor(qsizetype characters) const {
    return m_llLimit <= 0 || document()->characterCount() - 1 + characters <= m_llLimit;
}

// ---- load and store
// ----------------------------------------------------------------------------------------

int pe_CEditView::pe_bSerialize(pe_CArchive& ar, int loadMode, const char* oldPath) {
    if (pe_bBusy()) return 0;
    return ar.bStoring ? nStore(ar.sPath, loadMode, oldPath) : nLoad(ar.sPath, loadMode);
}

int pe_CEditView::nLoad(const std::string& path, int loadMode) {
    std::string bytes;
    if (!pe::bReadPart(path, loadMode, &bytes)) return 0;
    pe_vSetBytes(bytes);
    QTextCursor c = textCursor();
    c.movePosition(loadMode == pe::kLoadTail ? QTextCursor::End : QTextCursor::Start);
    setTextCursor(c);
    ensureCursorVisible();
    viewport()->update();
    return 1;
}

void pe_CEditView::vBeginBusy() {
    m_bBusy = true;
    ++s_nFileWork;
    m_bWasReadOnly = isReadOnly();
    setReadOnly(true);
}

void pe_CEditView::vEndBusy() {
    setReadOnly(m_bWasReadOnly);
    m_bBusy = false;
    --s_nFileWork;
}

void pe_CEditView::vPumpBlock(int* counter) {
    ++*counter;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int pe_CEditView::nStore(const std::string& target, int loadMode, const char* oldPath) {
    if (target.empty()) return 0;
    const std::string source = oldPath != nullptr && *oldPath != '\0' ? std::string(oldPath) : target;
    vBeginBusy();
    // The text as it stands when the save begins: it cannot change while the copy runs.
    const std::string text = pe_sGetBytes();
    pe::CSwapFile swap;
    bool ok = swap.bCreate(pe::sSwapPath(target));
    if (ok && loadMode == pe::kLoadTail) ok = bSplitFileSave(swap, source, loadMode);
    ok = ok && swap.bWrite(text.data(), text.size());
    if (ok && loadMode == pe::kLoadHead) ok = bSplitFileSave(swap, source, loadMode);
    ok = ok && swap.bCommit(target);
    vEndBusy();
    return ok ? 1 : 0;
}

// The part of the program that is not in the editor, from the source into the swap file: everything behind
// the head, or everything in front of the tail.
bool pe_CEditView::bSplitFileSave(pe::CSwapFile& swap, const std::string& source, int loadMode) {
    if (loadMode != pe::kLoadHead && loadMode != pe::kLoadTail) return true;
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false; // the rest of the program would be lost
    struct stat st {};
    const long long length = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    const long long rest = length - pe::kPartSize;
    bool ok = length >= 0;
    if (ok && rest > 0) {
        int counter = 0;
        pe_vStartProgress(0, static_cast<int>(rest / pe::kCopyBlock), &counter);
        ok = swap.bCopy(fd, loadMode == pe::kLoadHead ? pe::kPartSize : 0, rest,
                        [this, &counter] { vPumpBlock(&counter); });
        pe_vEndProgress();
    }
    ::close(fd);
    return ok;
}

// ---- line number and scroll bar
// ----------------------------------------------------------------------------

int pe_CEditView::nCaretLine() const {
    return textCursor().blockNumber();
}

int pe_CEditView::pe_nUpdateLineNumber() {
    QTextCursor c = textCursor();
    const int endLine = document()->findBlock(c.selectionEnd()).blockNumber();
    if (endLine != m_nCaretLine) {
        m_nCaretLine = document()->findBlock(c.selectionStart()).blockNumber();
        if (m_opStatusBar != nullptr)
            m_opStatusBar->pe_vSetText(0, QString::asprintf("Line %06d", m_nCaretLine + 1));
    }
    m_nLineCount = blockCount();
    return m_nCaretLine + 1;
}

void pe_CEditView::pe_vUpdateScroll() {
    const bool show = viewport()->height() < kScrollLineHeight * blockCount();
    setVerticalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void pe_CEditView::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    m_opStrip->setGeometry(cr.left(), cr.top(), pe::kStripWidth, viewport()->height());
    m_nLineHeight = std::max(1, fontMetrics().lineSpacing());
    m_nVisibleLines = viewport()->height() / m_nLineHeight;
}

void pe_CEditView::scrollContentsBy(int dx, int dy) {
    QPlainTextEdit::scrollContentsBy(dx, dy);
    if (dy != 0) {
        pe_nUpdateLineNumber();
        pe_vInvalidateMark();
    }
}

void pe_CEditView::wheelEvent(QWheelEvent* e) {
    QPlainTextEdit::wheelEvent(e);
    pe_vInvalidateMark();
}

// ---- keys
// --------------------------------------------------------------------------------------------------

void pe_CEditView::vPassToParent(UINT message, WPARAM key, LPARAM lParam) {
    // The frame passes it on to the screen's window.
    if (parentWidget() != nullptr) bh_lSendMessage(parentWidget(), message, key, lParam);
}

LPARAM pe_CEditView::pe_lWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == pe::kWmFindReplace) return OnFindReplace(wParam, lParam);
    if (message != WM_KEYDOWN && message != WM_CHAR && message != WM_SYSKEYDOWN) return 0;
    UINT key = static_cast<UINT>(wParam);
    if (m_fnKeyMapping != nullptr) key = m_fnKeyMapping(&message, key);
    const int caret = nCaretLine(), lines = blockCount();
    if (pe::bScreenKey(message, key)) {
        vPassToParent(message, key, lParam);
    } else if (message == WM_KEYDOWN || message == WM_CHAR) {
        vHandleKey(message, key, nullptr, true);
    }
    if (message != WM_CHAR) vAfterKey(caret, lines);
    pe_vUpdateScroll();
    return 0;
}

// The default handling of one key-down or character: the Qt event itself when nothing was mapped, else an
// event made for the mapped key.
void pe_CEditView::vHandleKey(UINT message, UINT key, QKeyEvent* original, bool mapped) {
    if (!mapped && original != nullptr) {
        if (!original->text().isEmpty() && !isReadOnly() && !bRoomFor(original->text().size())) return;
        if (m_bUpperCase && !original->text().isEmpty()) {
            QKeyEvent upper(original->type(), original->key(), original->modifiers(),
                            original->text().toUpper());
            QPlainTextEdit::keyPressEvent(&upper);
        } else {
            QPlainTextEdit::keyPressEvent(original);
        }
        return;
    }
    if (message == WM_CHAR) {
        if (key < 0x20 && key != '\t') return; // control characters come with their key-down
        QString text(QChar(static_cast<char16_t>(key)));
        if (m_bUpperCase) text = text.toUpper();
        if (!bRoomFor(text.size())) return;
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QPlainTextEdit::keyPressEvent(&e);
        return;
    }
    for (const TKeyRow& row : kEditKeys)
        if (row.uVk == key) {
            if ((key == VK_RETURN || key == VK_TAB) && !bRoomFor(1)) return;
            QKeyEvent e(QEvent::KeyPress, row.nQtKey, Qt::NoModifier,
                        key == VK_RETURN ? QStringLiteral("\r")
                        : key == VK_TAB  ? QStringLiteral("\t")
                                         : QString());
            QPlainTextEdit::keyPressEvent(&e);
            return;
        }
}

// After a key-down: the caret line, the bookmarks shifted by the lines the key added or removed, the strip.
// (The line break of Enter is in the text at once, so the line count is taken as it is.)
void pe_CEditView::vAfterKey(int caretBefore, int linesBefore) {
    (void)caretBefore;
    pe_nUpdateLineNumber();
    m_opMarks->vShift(nCaretLine(), linesBefore, blockCount());
    pe_vDrawMark();
}

void pe_CEditView::keyPressEvent(QKeyEvent* e) {
    ASF_TMsg msgs[2];
    const int n = OD_nTranslateEvent(e, msgs);
    const int linesBefore = blockCount();
    bool keyDown = false, defaultDone = false;
    e->accept(); // a key never travels on to the frame or the screen as a Qt event
    for (int i = 0; i < n; ++i) {
        UINT message = msgs[i].message;
        UINT key = static_cast<UINT>(msgs[i].wParam);
        if (message == WM_KEYDOWN && key == VK_F10) message = WM_SYSKEYDOWN; // F10 is a system key
        if (message == WM_SYSCHAR) continue;
        bool mapped = false;
        if (m_fnKeyMapping != nullptr) {
            UINT m = message;
            const UINT k = m_fnKeyMapping(&m, key);
            mapped = m != message || k != key;
            message = m;
            key = k;
        }
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) keyDown = true;
        if (pe::bScreenKey(message, key)) {
            vPassToParent(message, key, msgs[i].lParam);
            continue;
        }
        if (message == WM_SYSKEYDOWN) continue;
        if (mapped) {
            vHandleKey(message, key, nullptr, true);
        } else if (!defaultDone) {
            vHandleKey(message, key, e, false);
            defaultDone = true;
        }
    }
    if (n == 0) QPlainTextEdit::keyPressEvent(e);
    e->accept();
    if (keyDown) vAfterKey(nCaretLine(), linesBefore);
    pe_vUpdateScroll();
}

void pe_CEditView::insertFromMimeData(const QMimeData* source) {
    if (source != nullptr && source->hasText() && !bRoomFor(source->text().size())) return;
    QPlainTextEdit::insertFromMimeData(source);
}

// ---- bookmarks
// ---------------------------------------------------------------------------------------------

void pe_CEditView::vGoToLine(int line) {
    const QTextBlock b = document()->findBlockByNumber(line);
    if (!b.isValid()) return;
    QTextCursor c(b);
    setTextCursor(c);
    ensureCursorVisible();
}

void pe_CEditView::pe_vAddMark() {
    const int line = nCaretLine();
    if (pe_CMarkList::TMark* m = m_opMarks->opFind(line))
        m_opMarks->vUnlink(m);
    else
        m_opMarks->vInsert(line);
    pe_vDrawMark();
}

void pe_CEditView::pe_vGoNextMark() {
    if (m_opMarks->bEmpty()) return;
    const int c = nCaretLine();
    pe_CMarkList::TMark* target = nullptr;
    if (pe_CMarkList::TMark* own = m_opMarks->opFind(c)) {
        target = m_opMarks->opNext(own);
    } else {
        target = m_opMarks->opFindFrom(c + 1);
    }
    if (target == nullptr) target = m_opMarks->opFirst();
    vGoToLine(target->nLine);
    pe_nUpdateLineNumber();
    pe_vDrawMark();
}

void pe_CEditView::pe_vGoPrevMark() {
    if (m_opMarks->bEmpty()) return;
    const int c = nCaretLine();
    pe_CMarkList::TMark* target = nullptr;
    if (pe_CMarkList::TMark* own = m_opMarks->opFind(c)) {
        target = m_opMarks->opPrev(own);
    } else {
        for (pe_CMarkList::TMark* m = m_opMarks->opFirst(); m != nullptr; m = m_opMarks->opNext(m))
            if (m->nLine < c) target = m;
    }
    if (target == nullptr) target = m_opMarks->opLast();
    vGoToLine(target->nLine);
    pe_nUpdateLineNumber();
    pe_vDrawMark();
}

int pe_CEditView::pe_bDeleteAllMark() {
    m_opMarks->vClear();
    pe_vDrawMark();
    return 1;
}

void pe_CEditView::pe_vDrawMark() {
    m_opStrip->update();
}

void pe_CEditView::pe_vInvalidateMark() {
    pe_vDrawMark();
}

void pe_CEditView::vPaintStrip(QPainter& p) {
    const int h = m_nLineHeight;
    p.fillRect(m_opStrip->rect(), OD_CDC::oColor(pe::kStripColour));
    const QTextBlock firstBlock = firstVisibleBlock();
    const int first = firstBlock.blockNumber();
    const int top = static_cast<int>(blockBoundingGeometry(firstBlock).translated(contentOffset()).top());
    const int visible = m_opStrip->height() / h + 1;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(OD_CDC::oColor(pe::kMarkColour));
    for (const int line : m_opMarks->anLines())
        if (line >= first && line < first + visible)
            p.drawRoundedRect(QRect(0, top + h * (line - first), pe::kStripWidth - 1, h - 1),
                              pe::kMarkCorner / 2.0, pe::kMarkCorner / 2.0);
}

// ---- progress
// ----------------------------------------------------------------------------------------------

void pe_CEditView::pe_vSetStatusBarCtrl(pe_CStatusBarCtrl* bar) {
    m_opStatusBar = bar;
    if (bar == nullptr) return;
    delete m_opProgress;
    m_opProgress = new QProgressBar(bar);
    OD_vSetResourceId(m_opProgress, kProgressId);
    m_opProgress->setTextVisible(false);
    m_opProgress->setGeometry(bar->pe_oGetRect(1));
    m_opProgress->hide();
    timerViews()[pe_uTimerId()] = this;
    m_bTimerSet = OD_nSetHostTimer(this, pe_uTimerId(), pe::kTimerMs, &vTimerProc) != 0;
}

void pe_CEditView::OnTimer(UINT id) {
    if (id != pe_uTimerId()) return;
    if (m_opProgress != nullptr && m_opProgress->isVisible() && m_npProgressCounter != nullptr)
        m_opProgress->setValue(*m_npProgressCounter);
    pe_nUpdateLineNumber();
}

void pe_CEditView::pe_vStartProgress(int low, int high, int* counter) {
    if (m_opProgress == nullptr) return;
    m_opProgress->setRange(low, high);
    m_opProgress->setValue(low);
    if (m_opStatusBar != nullptr) m_opProgress->setGeometry(m_opStatusBar->pe_oGetRect(1));
    m_opProgress->show();
    m_opProgress->raise();
    m_npProgressCounter = counter;
}

void pe_CEditView::pe_vEndProgress() {
    m_npProgressCounter = nullptr;
    if (m_opProgress != nullptr) m_opProgress->hide();
}

// The sweep after a whole-file save, stepped by a timer so that the operator's input is never held.
void pe_CEditView::pe_vDrawProgress() {
    if (m_opProgress == nullptr) return;
    if (m_npLoadMode != nullptr && *m_npLoadMode != pe::kLoadWhole) return;
    if (m_opSweep == nullptr) {
        m_opSweep = new QTimer(this);
        connect(m_opSweep, &QTimer::timeout, this, [this] {
            if (++m_nSweep >= kSweepSteps) {
                m_opSweep->stop();
                m_opProgress->hide();
                return;
            }
            m_opProgress->setValue(m_nSweep);
        });
    }
    m_nSweep = 0;
    m_opProgress->setRange(0, kSweepSteps - 1);
    m_opProgress->setValue(0);
    m_opProgress->show();
    m_opProgress->raise();
    m_opSweep->start(kSweepStepMs);
}

void pe_CEditView::pe_vHideWindow() {
    if (m_opFindDlg != nullptr) m_opFindDlg->close();
}

void pe_CEditView::OnInitialUpdate() {
    if (m_opDoc == nullptr) m_opDoc = new pe_CEditDoc;
    m_opDoc->OnNewDocument();
    m_bUpperCase = true;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// ---- find and replace
// --------------------------------------------------------------------------------------

void pe_CEditView::pe_vFindReplace(int find) {
    if (m_nFindDlgOpen != 0 && m_opFindDlg != nullptr) return;
    auto* dlg = new pe_CFindDlg(this, m_nLangIndex, m_bLarge);
    dlg->pe_vSetOpenFlag(&m_nFindDlgOpen);
    dlg->pe_vSetKeyMappingFunc(m_fnKeyMapping);
    m_nFindDlgOpen = 1;
    m_opFindDlg = dlg;
    dlg->pe_vCreate(textCursor().selectedText(), find != 0);
    const QPoint at = mapToGlobal(QPoint(width() + 5, -3));
    dlg->move(at);
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
}

LPARAM pe_CEditView::OnFindReplace(WPARAM, LPARAM) {
    pe_CFindDlg* dlg = m_opFindDlg.data();
    if (dlg == nullptr) return 0;
    const pe_CFindDlg::TValues v = dlg->pe_tGetValues();
    switch (v.nCommand) {
    case pe_CFindDlg::kCmdClose:
        activateWindow();
        setFocus();
        break;
    case pe_CFindDlg::kCmdFindNext:
        OnFindNext(v.sFind, v.nDirection == pe_CFindDlg::kDirDown, v.bMatchCase);
        pe_nUpdateLineNumber();
        break;
    case pe_CFindDlg::kCmdReplace:
        OnReplaceSel(v.sFind, v.nDirection == pe_CFindDlg::kDirDown, v.bMatchCase, v.sReplace);
        break;
    case pe_CFindDlg::kCmdReplaceAll: {
        const char* path = m_caCurrentFile != nullptr ? m_caCurrentFile : "";
        const int mode = m_npLoadMode != nullptr ? *m_npLoadMode : pe::kLoadWhole;
        // The edits are saved first; when that save fails the file is not rewritten.
        if (*path != '\0' && document()->isModified()) {
            if (pe_bBusy() || nStore(path, mode, nullptr) == 0) break;
            document()->setModified(false);
        }
        pe_bReplaceInFile(v.sFind, v.sReplace, m_caCurrentFile);
        pe_nUpdateLineNumber();
        break;
    }
    default:
        break;
    }
    return 0;
}

void pe_CEditView::OnTextNotFound(const char*) {
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    ensureCursorVisible();
}

void pe_CEditView::OnFindNext(const QString& find, bool next, bool matchCase) {
    QTextDocument::FindFlags flags;
    if (!next) flags |= QTextDocument::FindBackward;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (!find.isEmpty() && QPlainTextEdit::find(find, flags)) return;
    OnTextNotFound(find.toUtf8().constData());
}

void pe_CEditView::OnReplaceSel(const QString& find, bool next, bool matchCase, const QString& replace) {
    QTextCursor c = textCursor();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!isReadOnly() && c.hasSelection() && c.selectedText().compare(find, cs) == 0 &&
        bRoomFor(replace.size() - find.size()))
        c.insertText(replace);
    setTextCursor(c);
    OnFindNext(find, next, matchCase);
}

bool pe_CEditView::bReplaceBytes(const std::string& path, const std::string& find,
                                 const std::string& replace) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const long long length = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    pe::CSwapFile swap;
    bool ok = length >= 0 && swap.bCreate(pe::sSwapPath(path));
    if (ok) {
        CReplacer rep(find, replace);
        int counter = 0;
        pe_vStartProgress(0, static_cast<int>(std::min<long long>(length, 0x7FFFFFFF)), &counter);
        std::vector<char> block(pe::kCopyBlock);
        std::string out;
        long long done = 0;
        while (ok && done < length) {
            const ssize_t n = ::read(fd, block.data(), block.size());
            if (n <= 0) {
                ok = n == 0 ? false : errno == EINTR;
                continue;
            }
            done += n;
            out.clear();
            rep.vFeed(block.data(), static_cast<size_t>(n), done >= length, &out);
            ok = swap.bWrite(out.data(), out.size());
            counter = static_cast<int>(std::min<long long>(done, 0x7FFFFFFF));
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        pe_vEndProgress();
    }
    ::close(fd);
    return ok && swap.bCommit(path);
}

int pe_CEditView::pe_bReplaceInFile(const QString& find, const QString& replace, const char* path) {
    if (pe_bBusy() || find.isEmpty()) return 0;
    const std::string f = pe::sEncode(find, false), r = pe::sEncode(replace, false);
    if (path == nullptr || *path == '\0') {
        // A text without a file: replaced in the editor only, nothing is written.
        std::string bytes = pe_sGetBytes(), out;
        CReplacer rep(f, r);
        rep.vFeed(bytes.data(), bytes.size(), true, &out);
        if (out == bytes) return 1;
        const bool crlf = m_bCrLf;
        QTextCursor c = textCursor();
        c.select(QTextCursor::Document);
        pe::TText t = pe::tDecode(out);
        c.insertText(t.sText);
        m_bCrLf = crlf;
        return 1;
    }
    vBeginBusy();
    const bool ok = bReplaceBytes(path, f, r);
    vEndBusy();
    if (!ok) return 0;
    // The same part of the rewritten file again; a file that became shorter than the part is loaded whole.
    int mode = m_npLoadMode != nullptr ? *m_npLoadMode : pe::kLoadWhole;
    if (mode != pe::kLoadWhole && pe::llFileLength(path) < pe::kPartSize) {
        mode = pe::kLoadWhole;
        if (m_npLoadMode != nullptr) *m_npLoadMode = mode;
    }
    return nLoad(path, mode);
}
