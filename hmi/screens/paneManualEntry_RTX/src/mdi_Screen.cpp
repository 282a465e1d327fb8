/*
 * Runs the MDI program screen: an editor with the program, an optional input line and a lock that
 * follows the automatic-operation bit. Each text change in the editor is copied through
 * sEditorText into a mutex-guarded source, whose address stands in a map cell for the block
 * feeder's thread. vRefresh compares the running bit with its value at the last call, so a start
 * locks the editor, a stop unlocks it, and in between the selection follows the executed line. The
 * input line hands its function keys to the host window, and lWndProc carries out ESC, F3 and F7.
 */
#include "mdi_Screen.h"

#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "bh_WndMsg.h"
#include "pe_CEditMain.h"
#include "pe_CEditView.h"
#include "scf_Frame.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace mdi {

namespace {

const char* const kEditCaption[2] = {" 편집상태입니다", " Edit mode"};
const char* const kCycleCaption[2] = {" Cycle Start 상태 입니다", " Cycle Start..."};
const char* const kInputCaption[2] = {" MDI 입력창", " MDI Input"};
const char* const kMoveCursor[2] = {"커서이동", "Move Cursor"};

// Input font of the two layouts: height and average width of the host font's face.
constexpr int kWeightBold = 700; // LOGFONT weight of a bold face
constexpr int kFontHeightLarge = 18, kFontWidthLarge = 9, kFontHeightSmall = 14, kFontWidthSmall = 7;

// F12 shows the soft-key page of the screens the row has no key for.
bool bKeyToHost(UINT key) {
    return key == VK_BACK || key == VK_RETURN || key == VK_CONTROL || key == VK_ESCAPE ||
           (key >= VK_F1 && key <= VK_F9) || key == VK_F12;
}
// Backspace and Enter are passed on as presses only. Alt and F10 are in neither list because
// bForward sends them as system keys.
bool bKeyUpToHost(UINT key) {
    return key == VK_CONTROL || key == VK_ESCAPE || (key >= VK_F1 && key <= VK_F9) || key == VK_F12;
}

} // namespace

// The test looks at the typed neighbour, not at the output: in "G01X10.Y5.;M30;" X follows a digit
// and Y a period, so both get a blank, while M follows ';' and gets only the line end. The result
// is "G01 X10. Y5.;", "M30;", each with CR LF. Lower-case letters get no blank; the input line
// supplies upper case.
std::string sFormatInput(const std::string& typed) {
    std::string out;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c >= 'A' && c <= 'Z' && i > 0 &&
            ((typed[i - 1] >= '0' && typed[i - 1] <= '9') || typed[i - 1] == '.'))
            out += ' ';
        out += c;
        if (c == ';') out += "\r\n";
    }
    return out;
}

// A line end is put between the two only where the text lacks one: "G00 X0." and "M05" are joined
// by CR LF, a text already ending in CR LF is not given a second.
std::string sAppendInput(const std::string& text, const std::string& input) {
    if (input.empty()) return text;
    if (text.empty()) return input;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) return text + input;
    return text + "\r\n" + input;
}

void CTextSource::vSetText(const std::string& text) {
    // The text is split before the lock is taken, so a reading feeder waits only for the swap. The
    // old lines are freed after the lock is released.
    std::vector<PA_TEditorLine> lines;
    PA_vSplitEditorText(text, lines);
    std::lock_guard<std::mutex> guard(m_oLock);
    m_aLines.swap(lines);
}

void CTextSource::PA_vSnapshot(std::vector<PA_TEditorLine>& lines) const {
    std::lock_guard<std::mutex> guard(m_oLock);
    // The caller gets its own copy, which later edits cannot change under it.
    lines = m_aLines;
}

// ---- the input line ------------------------------------------------------------------------------------

mdi_CInputEdit::mdi_CInputEdit(QWidget* parent, CScreen* screen) : QLineEdit(parent), m_opScreen(screen) {
    // Upper case as it is typed.
    QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper != t) {
            // setText puts the caret at the end, so its place is kept and set again. setText does
            // not emit textEdited, so the handler does not call itself.
            const int caret = cursorPosition();
            setText(upper);
            setCursorPosition(caret);
        }
    });
}

// Passes a key the screen or the shell owns to the host window; true when it was passed.
bool mdi_CInputEdit::bForward(const QKeyEvent* e, bool down) {
    bool passed = false;
    ASF_TMsg msgs[2];
    const int n = OD_nTranslateEvent(e, msgs);
    for (int i = 0; i < n; ++i) {
        UINT message = msgs[i].message;
        const UINT key = static_cast<UINT>(msgs[i].wParam);
        // Character messages are skipped. A release also arrives here as a key-down, built by
        // keyReleaseEvent, and the down flag alone decides which message goes out.
        if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) continue;
        if (key == VK_MENU || key == VK_F10) {
            bh_lSendMessage(parentWidget(), down ? WM_SYSKEYDOWN : WM_SYSKEYUP, key, 0);
            passed = true;
        } else if (down ? bKeyToHost(key) : bKeyUpToHost(key)) {
            bh_lSendMessage(parentWidget(), down ? WM_KEYDOWN : WM_KEYUP, key, 0);
            passed = true;
        }
    }
    return passed;
}

void mdi_CInputEdit::keyPressEvent(QKeyEvent* e) {
    // The host acts on a passed key at once and may destroy this widget while doing so; the
    // guarded pointer is tested before a member is used again.
    QPointer<mdi_CInputEdit> self(this);
    const bool passed = bForward(e, true);
    if (self == nullptr) return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        m_opScreen->vEnter();
        e->accept();
        return;
    }
    // These keys have no use in the line itself. Accepting them keeps Qt from offering the event
    // to the parent, which would see a passed key twice. Backspace and Ctrl are not listed: they
    // reach the host and still work in the line.
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Alt || e->key() == Qt::Key_Escape ||
        (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
    if (passed) e->accept(); // it reached the host once: it does not travel on to the host window as well
    // Covers text that came in without textEdited, for instance through setText.
    if (self != nullptr && text() != text().toUpper()) {
        const int caret = cursorPosition();
        setText(text().toUpper());
        setCursorPosition(caret);
    }
}

void mdi_CInputEdit::keyReleaseEvent(QKeyEvent* e) {
    // OD_nTranslateEvent gives a key-down for a press; a release is reported as the same key going up.
    QKeyEvent press(QEvent::KeyPress, e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                    e->nativeModifiers(), e->text());
    const bool passed = bForward(&press, false);
    QLineEdit::keyReleaseEvent(e);
    if (passed) e->accept();
}

// ---- the screen ------------------------------------------------------------------------------------------

CScreen::CScreen(QWidget* host, MAP_CMapMnger* map, int large, int lang, bool inputLine)
    : m_opMap(map), m_nLarge(large), m_nLang(lang) {
    // Only the widgets built here need scaling; the editor is given unscaled numbers and the
    // layout flag. In the large layout 10 becomes 13 and 340 becomes 425.
    auto s = [this](int v) { return scf::nScale(m_nLarge, v); };
    m_opEditor = std::make_unique<pe_CEditMain>();
    m_opEditor->pe_vSetKeyMappingFunc(&OD_wKeyMapping);
    // With the input line the editor ends at 80 + 250 = 330, which leaves room for the caption box
    // at 340 and the input at 370; without it the editor reaches 80 + 325 = 405.
    m_opEditor->pe_bInitialize(10, 80, 320, inputLine ? 250 : 325, host, large);
    if (inputLine) {
        m_oInputFont = scf::oCellFont(large ? kFontHeightLarge : kFontHeightSmall,
                                      large ? kFontWidthLarge : kFontWidthSmall, kWeightBold);
        m_opFrameBox = new QLabel(host);
        m_opFrameBox->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_opFrameBox->setStyleSheet(QStringLiteral("QLabel { border: 1px solid white; }"));
        m_opFrameBox->setGeometry(s(10), s(340), s(320), s(25));
        m_opFrameBox->hide();
        m_opCaption = new QLabel(QString::fromUtf8(kInputCaption[m_nLang == scf::kKorean ? 0 : 1]), host);
        m_opCaption->setGeometry(s(12), s(344), s(316), s(19));
        m_opCaption->setFont(m_oInputFont);
        // The screen gives no colours for this caption: it is drawn in the system's, its own face under
        // the text, not the screen's background showing through.
        m_opCaption->setAutoFillBackground(true);
        m_opCaption->hide();
        m_opInput = new mdi_CInputEdit(host, this);
        m_opInput->setFont(m_oInputFont);
        m_opInput->setGeometry(s(10), s(370), s(320), s(42));
        m_opInput->hide();
    }
    // The view is both sender and context, so the connection ends with the view.
    if (pe_CEditView* v = m_opEditor->pe_opGetEditView())
        QObject::connect(v, &QPlainTextEdit::textChanged, v, [this]() { vSyncSource(); });
    // The copy is filled before its address is published, so a reader finds the current text from
    // the start.
    vSyncSource();
    vPublish();
}

CScreen::~CScreen() {
    // The feeder lets go of the source before it goes.
    if (m_opMap != nullptr && m_opMap->MAP_tpGetMap() != nullptr)
        scf::vSetSys(*m_opMap->MAP_tpGetMap(), MAP_Layout::kdMDIEditor, 0.0);
    // The view's changes no longer reach the copy that is about to go.
    if (pe_CEditView* v = m_opEditor->pe_opGetEditView()) QObject::disconnect(v, nullptr, v, nullptr);
    // The host window is the parent of these widgets and may have deleted them already; the
    // QPointers are null then, and the deletes do nothing.
    delete m_opInput.data();
    delete m_opFrameBox.data();
    delete m_opCaption.data();
    m_opEditor.reset();
}

// Called at creation and again at each show, so a cell cleared in between gets the address back.
void CScreen::vPublish() {
    if (m_opMap != nullptr && m_opMap->MAP_tpGetMap() != nullptr)
        scf::vSetSys(*m_opMap->MAP_tpGetMap(), MAP_Layout::kdMDIEditor, PA_dEditorToMap(&m_tSource));
}

std::string CScreen::sEditorText() const {
    pe_CEditView* v = m_opEditor->pe_opGetEditView();
    if (v == nullptr) return {};
    QString t = v->toPlainText();
    // Existing CR LF pairs are reduced to LF first; otherwise the next step would turn them into
    // CR CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\n'), QStringLiteral("\r\n"));
    return t.toStdString();
}

void CScreen::vSyncSource() {
    m_tSource.vSetText(sEditorText());
}

void CScreen::vShowInput(bool show) {
    if (m_opInput == nullptr) return;
    if (show) {
        // The flag outlasts a vHide, so vShow can tell a line locked away by a cycle from one that
        // was hidden with the screen.
        m_opInput->m_nHidden = 0;
        m_opInput->show();
        if (!m_nEditorFocus) m_opInput->setFocus();
    } else {
        m_opInput->m_nHidden = 1;
        m_opInput->hide();
    }
}

// Returns to editing at the end of a cycle, on ESC and when the screen is shown idle in MDI mode.
// The caret goes to the first line, which the next idle refresh then writes as the start line.
void CScreen::vRestoreEdit() {
    m_opEditor->pe_vSetReadOnly(0);
    vShowInput(true);
    if (QLabel* c = m_opEditor->pe_opGetFileWnd())
        c->setText(QString::fromUtf8(kEditCaption[m_nLang == scf::kKorean ? 0 : 1]));
    if (pe_CEditView* v = m_opEditor->pe_opGetEditView()) {
        QTextCursor c = v->textCursor();
        c.movePosition(QTextCursor::Start);
        v->setTextCursor(c);
    }
}

void CScreen::vSelectLine(std::uint32_t line) {
    pe_CEditView* v = m_opEditor->pe_opGetEditView();
    if (v == nullptr) return;
    if (line == kNoLine) return;
    if (line == 0) line = 1;
    // The comparison is made unsigned, before the cast to int, so 4000000000 is turned away here
    // and does not become a negative block number. The old selection stays.
    if (line > static_cast<std::uint32_t>(v->document()->blockCount())) return; // outside the text
    const QTextBlock block = v->document()->findBlockByNumber(static_cast<int>(line - 1));
    if (!block.isValid()) return;
    QTextCursor c(v->document());
    c.setPosition(block.position());
    // A block's length counts its separator, hence the - 1: "G01 X2. F100" has length 13 and 12
    // characters are selected.
    c.setPosition(block.position() + std::min(block.length() - 1, kSelectMax), QTextCursor::KeepAnchor);
    v->setTextCursor(c);
    v->ensureCursorVisible();
}

// The MDI block line of channel 0; a cell that holds no number gives kNoLine.
std::uint32_t CScreen::ulMdiLine() {
    std::uint32_t line = 0;
    std::int32_t pos = 0;
    m_opMap->MAP_vGetMDIBlkData(0, line, pos);
    // The getter delivers an integer, which cannot show a NaN or an infinity, so the cell itself
    // is tested.
    if (!std::isfinite(MAP_Layout::rdSys(*m_opMap->MAP_tpGetMap(), MAP_Layout::nMDIBlkLine(0))))
        return kNoLine;
    return line;
}

void CScreen::vShow() {
    vPublish();
    OD_vSetEditScreen(this);
    const MAP_TData& map = *m_opMap->MAP_tpGetMap();
    const int running = scf::bSysBit(map, kbAutoWord, kBitAutoRunning) ? 1 : 0;
    if (!running && m_opMap->MAP_nGetMode(0) == MAP_Layout::kMdi) vRestoreEdit();
    m_nLastRunning = running;
    m_opEditor->pe_vShowWindow();
    if (m_opInput != nullptr) {
        m_opFrameBox->show();
        m_opCaption->show();
        // During a cycle the box and caption are shown while the input itself stays hidden.
        if (!m_opInput->m_nHidden) {
            m_opInput->show();
            m_opInput->update();
            if (!m_nEditorFocus) m_opInput->setFocus();
        }
    }
}

void CScreen::vHide() {
    OD_vSetEditScreen(nullptr);
    m_opEditor->pe_vHideWindow();
    if (m_opInput != nullptr) {
        m_opFrameBox->hide();
        m_opCaption->hide();
        m_opInput->hide();
    }
}

void CScreen::vRefresh() {
    const MAP_TData& map = *m_opMap->MAP_tpGetMap();
    const int r = scf::bSysBit(map, kbAutoWord, kBitAutoRunning) ? 1 : 0;
    const bool mdi = m_opMap->MAP_nGetMode(0) == MAP_Layout::kMdi;
    pe_CEditView* v = m_opEditor->pe_opGetEditView();
    // While idle, each refresh writes the caret's line as the start line. Block numbers count from
    // 0 and map lines from 1, so a caret in the fourth line gives 4.
    if (!r && !m_nLastRunning && mdi) {
        if (v != nullptr)
            m_opMap->MAP_vSetMDIBlkData(0, static_cast<std::uint32_t>(v->textCursor().blockNumber() + 1), 0);
    } else if (!r && m_nLastRunning) {
        // The mode is not asked here: a run that ends after the mode has changed still unlocks the
        // editor.
        vRestoreEdit();
    } else if (r && !m_nLastRunning && mdi) {
        m_opEditor->pe_vSetReadOnly(1);
        vShowInput(false);
        const std::uint32_t line = ulMdiLine();
        vSelectLine(line);
        m_ulLastLine = line;
        if (QLabel* c = m_opEditor->pe_opGetFileWnd())
            c->setText(QString::fromUtf8(kCycleCaption[m_nLang == scf::kKorean ? 0 : 1]));
    } else if (r && m_nLastRunning && mdi) {
        const std::uint32_t line = ulMdiLine();
        // Selecting only on a change leaves the caret and the scroll position alone while one
        // block runs.
        if (line != m_ulLastLine) {
            vSelectLine(line);
            m_ulLastLine = line;
        }
    }
    // Stored last, because the branches above compare against the value of the previous refresh.
    m_nLastRunning = r;
}

void CScreen::vPaint(OD_CDC* dc) {
    // The soft key belongs to F3, which has nothing to switch to without the input line.
    if (m_opInput != nullptr)
        OD_vNewDrawFTextData(dc, kSoftKeyMoveCursor, kMoveCursor[m_nLang == scf::kKorean ? 0 : 1]);
}

void CScreen::vEnter() {
    if (m_opInput == nullptr) return;
    const std::string input = sFormatInput(m_opInput->text().toStdString());
    pe_CEditView* v = m_opEditor->pe_opGetEditView();
    // An empty input or a locked editor leaves the program as it is; the input line is cleared in
    // either case.
    if (!input.empty() && v != nullptr && !v->isReadOnly()) {
        const std::string text = sAppendInput(sEditorText(), input);
        QString lines = QString::fromStdString(text);
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Replacing the text emits textChanged, which also brings the feeder's copy up to date.
        v->setPlainText(lines);
        v->pe_lWindowProc(WM_KEYDOWN, VK_RIGHT, 0);
        QTextCursor c = v->textCursor();
        c.movePosition(QTextCursor::Start);
        v->setTextCursor(c);
    }
    m_opInput->clear();
    m_opInput->setFocus();
    m_nEditorFocus = 0;
}

LPARAM CScreen::lWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The low word of wParam is the activation state: 1 is WA_ACTIVE, while activation by a mouse
    // click is 2 and is not handled here.
    if (message == WM_ACTIVATE && (wParam & 0xFFFF) == 1) {
        if (m_opInput != nullptr) m_opInput->setFocus();
        m_nEditorFocus = 0;
        return 1;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        // m_nLastRunning is left alone, so ESC during a cycle unlocks the editor until the running
        // bit has fallen and risen again.
        vRestoreEdit();
    } else if (message == WM_KEYDOWN && wParam == VK_F3 && m_opInput != nullptr) {
        if (m_nEditorFocus) {
            m_opInput->setFocus();
            m_nEditorFocus = 0;
        } else {
            m_opEditor->pe_vSetFocusView();
            m_nEditorFocus = 1;
        }
    } else if (message == WM_KEYDOWN && wParam == VK_F7) {
        const bool running = scf::bSysBit(*m_opMap->MAP_tpGetMap(), kbAutoWord, kBitAutoRunning);
        // F7 empties the program except while an MDI cycle runs, when the feeder may still need
        // the lines.
        if (!(running && m_opMap->MAP_nGetMode(0) == MAP_Layout::kMdi))
            if (pe_CEditView* v = m_opEditor->pe_opGetEditView()) v->setPlainText(QString());
    } else if (message == WM_CTLCOLORSTATIC) {
        const LPARAM brush = m_opEditor->pe_nMessageFromParent(message, wParam, lParam);
        // -1 means the control is not one the editor colours; the final 0 then leaves it to the
        // host.
        if (brush != -1) return brush;
    }
    return 0;
}

} // namespace mdi
