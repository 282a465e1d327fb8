/*
 * Builds the view and status bar, then runs each file command through the view's one serialize
 * call, for loading and storing alike. The load mode is the shared state: it is chosen on open,
 * used again on save and read by the view through a pointer. OnCreate has to run before the file
 * commands, which refuse without a view or while one is busy. Screen keys arrive as widget key
 * events or as window messages, and both routes meet in one filter that forwards them to the
 * parent.
 */
#include "pe_CEditFrame.h"

#include "pe_CEditView.h"
#include "pe_CMarkList.h"
#include "pe_CStatusBarCtrl.h"
#include "pe_FileOps.h"
#include "pe_Fonts.h"

#include "bh_WndMsg.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <string>

namespace {

constexpr int kStatusBarId = 1;
constexpr int kLinePartRight = 80; // right edge of the caret-line part, scaled by the layout

// Both language versions need their two %d in the same order, size limit then part size, because
// one snprintf call fills either of them.
constexpr const char* kSizeQuestionEnglish = "File size is over %dMB.\nDo you want to load %dMB of "
                                             "Head-Part?\n\nYes : Load the Head   No : Load the Tail\n";
constexpr const char* kSizeQuestionKorean = "파일 크기가 %dMB를 넘습니다.\n앞부분 %dMB를 "
                                            "읽으시겠습니까?\n\n예 : 앞부분 읽기    아니오 : 뒷부분 읽기\n";
constexpr const char* kConfirm = "Confirm";

} // namespace

pe_CEditFrame::pe_CEditFrame(QWidget* parent, bool large, int langIndex)
    : QWidget(parent), m_nLangIndex(langIndex), m_bLarge(large) {}

pe_CEditFrame::~pe_CEditFrame() = default;

int pe_CEditFrame::OnCreate() {
    m_opView = new pe_CEditView(this, m_nLangIndex);
    m_opView->pe_vSetLargeLayout(m_bLarge);
    if (m_bLarge && pe::bFontsMade()) m_opView->setFont(pe::oEditFont());
    // The edit control holds twice the size limit.
    m_opView->pe_vSetLimitText(2LL * m_nSizeLimit);
    m_opStatusBar = new pe_CStatusBarCtrl(this);
    OD_vSetResourceId(m_opStatusBar, kStatusBarId);
    if (m_bLarge && pe::bFontsMade()) m_opStatusBar->setFont(pe::oNormalFont());
    // In the large layout the first edge is 80 * 1.25 + 0.5 = 100.5, truncated to 100.
    m_opStatusBar->pe_vSetParts({pe::nScale(kLinePartRight, m_bLarge), -1});
    m_opStatusBar->pe_vSetText(0, QStringLiteral("Line 000001"));
    vLayout();
    m_opView->pe_vSetStatusBarCtrl(m_opStatusBar);
    // The view keeps this address, so later changes of the mode reach it without another call.
    m_opView->pe_vSetSerializeType(&m_nLoadMode);
    m_opView->show();
    m_opStatusBar->show();
    return 0;
}

void pe_CEditFrame::vLayout() {
    if (m_opView == nullptr) return;
    // A frame lower than the status bar gives the view height 0 instead of a negative one.
    const int h = std::max(0, height() - kStatusHeight);
    m_opView->setGeometry(0, 0, width(), h);
    m_opStatusBar->setGeometry(0, h, width(), kStatusHeight);
}

void pe_CEditFrame::resizeEvent(QResizeEvent*) {
    vLayout();
}

void pe_CEditFrame::hideEvent(QHideEvent* e) {
    if (m_opView != nullptr) m_opView->pe_vHideWindow();
    QWidget::hideEvent(e);
}

void pe_CEditFrame::pe_vSetLangID(int langIndex) {
    m_nLangIndex = langIndex;
    if (m_opView != nullptr) m_opView->pe_vSetLangID(langIndex);
}

LPARAM pe_CEditFrame::pe_lWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (pe::bScreenKey(message, static_cast<UINT>(wParam)) && parentWidget() != nullptr)
        return OD_lSendHostMessage(parentWidget(), message, wParam, lParam);
    return 0;
}

bool pe_CEditFrame::event(QEvent* e) {
    if (e->type() == bh_CWndMsgEvent::eType()) {
        auto* m = static_cast<bh_CWndMsgEvent*>(e);
        // The result is stored in the event itself, where the sender can read it after delivery.
        m->m_lResult = pe_lWindowProc(m->m_uMsg, m->m_wParam, m->m_lParam);
        return true;
    }
    return QWidget::event(e);
}

// Keys that reach the frame itself (not its view): the screen's keys go on to the screen's window as
// messages, the others stop here.
void pe_CEditFrame::keyPressEvent(QKeyEvent* e) {
    ASF_TMsg msgs[2];
    const int n = OD_nTranslateEvent(e, msgs);
    for (int i = 0; i < n; ++i) {
        UINT message = msgs[i].message;
        // The screen-key filter accepts F10 only as a system key-down; left as a plain key-down it
        // would stop here.
        if (message == WM_KEYDOWN && msgs[i].wParam == VK_F10) message = WM_SYSKEYDOWN;
        pe_lWindowProc(message, msgs[i].wParam, msgs[i].lParam);
    }
    // Accepting the event keeps Qt from offering the same key to the parent a second time.
    e->accept();
}

void pe_CEditFrame::vShowFolder(const char* path) {
    const std::string p = path != nullptr ? path : "";
    // "/prog/a.nc" shows "/prog/"; a null path or one without a slash shows an empty text.
    const size_t slash = p.rfind('/');
    m_opStatusBar->pe_vSetText(
        1, QString::fromUtf8(slash == std::string::npos ? "" : p.substr(0, slash + 1).c_str()));
}

int pe_CEditFrame::pe_bFileOpen(const char* path) {
    if (path == nullptr || m_opView == nullptr || m_opView->pe_bBusy()) return 0;
    const long long length = pe::llFileLength(path);
    if (length < 0) return 0;
    int mode = pe::kLoadWhole;
    // A file of exactly 5,242,880 bytes is still loaded whole; one byte more brings the question.
    if (length > m_nSizeLimit) {
        char text[300];
        std::snprintf(text, sizeof text,
                      m_nLangIndex == pe::kLangEnglishIndex ? kSizeQuestionEnglish : kSizeQuestionKorean,
                      m_nSizeLimitMB, static_cast<int>(pe::kPartSize / 0x100000));
        QWidget* focus = QApplication::focusWidget();
        const int answer = OD_nMessageBox(this, text, kConfirm, pe::kMbYesNoCancel | MB_ICONINFORMATION);
        if (focus != nullptr) focus->setFocus();
        if (answer == IDYES)
            mode = pe::kLoadHead;
        else if (answer == IDNO)
            mode = pe::kLoadTail;
        else
            return 0; // the text and its load mode stay as they were
    }
    pe_CArchive ar{path, false};
    if (m_opView->pe_bSerialize(ar, mode, nullptr) == 0) return 0;
    // Set only after the load succeeded, so after a failure the mode still describes the text that
    // stayed in the view.
    m_nLoadMode = mode;
    vShowFolder(path);
    m_opView->pe_nUpdateLineNumber();
    m_opView->pe_vUpdateScroll();
    return 1;
}

int pe_CEditFrame::pe_bFileSave(const char* path, const char* oldPath) {
    if (path == nullptr || *path == '\0' || m_opView == nullptr || m_opView->pe_bBusy()) return 0;
    pe_CArchive ar{path, true};
    if (m_opView->pe_bSerialize(ar, m_nLoadMode, oldPath) == 0) return 0;
    // Edits may have changed the part's length, so it is read again: a head that grew by 10 bytes
    // is cut back to the first 1,048,576 bytes of the new file.
    if (m_nLoadMode != pe::kLoadWhole) {
        // The editor holds the same part of the new file; one shorter than the part is held whole.
        int mode = m_nLoadMode;
        // A part load fails on a file shorter than the part, so one that shrank to 900,000 bytes,
        // for example, changes to whole mode.
        if (pe::llFileLength(path) < pe::kPartSize) mode = pe::kLoadWhole;
        pe_CArchive again{path, false};
        if (m_opView->pe_bSerialize(again, mode, nullptr) != 0) m_nLoadMode = mode;
    }
    vShowFolder(path);
    return 1;
}

int pe_CEditFrame::pe_bFileNew() {
    if (m_opView == nullptr || m_opView->pe_bBusy()) return 0;
    m_opView->pe_vSetBytes(std::string());
    m_opStatusBar->pe_vSetText(1, QString());
    m_opView->pe_nUpdateLineNumber();
    m_opView->pe_bDeleteAllMark();
    // Without this reset, a new text begun after a partial load would be saved as a head or tail.
    m_nLoadMode = pe::kLoadWhole;
    m_opView->pe_vUpdateScroll();
    return 1;
}
