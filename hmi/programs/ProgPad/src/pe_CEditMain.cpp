#include "pe_CEditMain.h"

#include "pe_CEditFrame.h"
#include "pe_CEditView.h"
#include "pe_CLineDlg.h"
#include "pe_FileOps.h"
#include "pe_Fonts.h"

#include "MAP_CMapMnger.h"
#include "bh_Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <sys/stat.h>

namespace {

constexpr int kLangKorean = 1042, kLangKoreanJohab = 2066; // system default languages shown in Korean
constexpr const char* kConfirm = "Confirm";
constexpr const char* kWarning = "Warnning";
constexpr const char* kChangedEnglish = "%s This file is changed \n\nDo you want to save?";
constexpr const char* kChangedKorean = "%s 파일이 변경되었습니다. \n\n저장하시겠습니까?";
constexpr const char* kSaveFailedEnglish = "Failed to save file !!";
constexpr const char* kSaveFailedKorean = "파일 저장 실패";
constexpr const char* kSaveNewEnglish = "New file should be saved by Save Menu !!";
constexpr const char* kSaveNewKorean = "새파일은 메뉴에서 직접 저장하셔야 합니다";
constexpr const char* kTeachAxes = "XYZABCUVW"; // the order of pe_vPlayBack's values
constexpr int kCodeDigits = 3;                  // a G or M code has at most three digits

// The file-name caption: a static with a border and vertically centred text, drawn in the colours the
// screen gives for it (WM_CTLCOLORSTATIC to the screen's window), else in the system's.
class pe_CCaption : public QLabel {
public:
    explicit pe_CCaption(QWidget* parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        OD_CDC dc(&p);
        const LPARAM brush =
            parentWidget() != nullptr
                ? OD_lSendHostMessage(parentWidget(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                                      reinterpret_cast<LPARAM>(this))
                : 0;
        QColor text = palette().color(QPalette::WindowText);
        if (const QBrush* b = pe_CEditMain::pe_opBrushFromHandle(brush)) {
            p.fillRect(rect(), *b);
            text = OD_CDC::oColor(dc.ulTextColor());
        } else {
            p.fillRect(rect(), palette().window());
        }
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(text);
        p.setFont(font());
        p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, this->text());
    }
};

// The brushes of the editors, by handle.
constexpr LPARAM kBrushHandleBase = 0x4E00; // handles are small positive numbers, never 0 or -1
std::map<LPARAM, QBrush>& brushes() {
    static std::map<LPARAM, QBrush> b;
    return b;
}
LPARAM lMakeBrush(COLORREF colour) {
    static LPARAM next = kBrushHandleBase;
    brushes()[++next] = QBrush(OD_CDC::oColor(colour));
    return next;
}

long long llModTime(const char* path) {
    struct stat st {};
    if (path == nullptr || ::stat(path, &st) != 0) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

bool bReadable(const char* path) {
    return path != nullptr && pe::llFileLength(path) >= 0;
}

} // namespace

pe_CEditMain::pe_CEditMain() : m_lCaptionBrush(lMakeBrush(kCaptionBack)) {}

const QBrush* pe_CEditMain::pe_opBrushFromHandle(LPARAM handle) {
    auto it = brushes().find(handle);
    return it == brushes().end() ? nullptr : &it->second;
}

pe_CEditMain::~pe_CEditMain() {
    brushes().erase(m_lCaptionBrush);
    delete m_opCaption.data();
    delete m_opFrame.data();
}

int pe_CEditMain::pe_bInitialize(int x, int y, int width, int height, QWidget* parent, int largeLayout) {
    m_opParent = parent;
    m_bLarge = largeLayout != 0;
    const int lang = MAP_CMapMnger::MAP_nGetLanguage();
    m_nLangIndex =
        lang == kLangKorean || lang == kLangKoreanJohab ? pe::kLangKoreanIndex : pe::kLangEnglishIndex;
    pe::vMakeFonts(m_bLarge, m_nLangIndex);
    if (parent == nullptr) return 0;
    auto s = [this](int v) { return pe::nScale(v, m_bLarge); };
    delete m_opFrame.data();
    m_opFrame = new pe_CEditFrame(parent, m_bLarge, m_nLangIndex);
    m_opFrame->hide();
    m_opFrame->setGeometry(
        QRect(QPoint(s(x), s(y + kCaptionHeight)), QPoint(s(x + width) - 1, s(y + height) - 1)));
    if (m_opFrame->OnCreate() != 0) {
        delete m_opFrame.data();
        return 0;
    }
    delete m_opCaption.data();
    m_opCaption = new pe_CCaption(parent);
    m_opCaption->hide();
    m_opCaption->setFont(pe::oCaptionFont());
    m_opCaption->setGeometry(
        QRect(QPoint(s(x + 1), s(y)), QPoint(s(x + width - 2) - 1, s(y + kCaptionHeight) - 1)));
    pe_opGetEditView()->pe_vSetCurrentFile(m_caCurrentFile);
    pe_opGetEditView()->pe_vSetKeyMappingFunc(m_fnKeyMapping);
    return 1;
}

pe_CEditView* pe_CEditMain::pe_opGetEditView() const {
    return m_opFrame != nullptr ? m_opFrame->pe_opGetEditView() : nullptr;
}

void pe_CEditMain::pe_vSetKeyMappingFunc(PE_TKeyMapping fn) {
    m_fnKeyMapping = fn;
    if (pe_opGetEditView() != nullptr) pe_opGetEditView()->pe_vSetKeyMappingFunc(fn);
}

void pe_CEditMain::pe_vShowWindow() {
    if (m_opFrame == nullptr) return;
    m_opFrame->show();
    m_opCaption->show();
    pe_vSetFocusView();
}

void pe_CEditMain::pe_vHideWindow() {
    if (m_opFrame == nullptr) return;
    m_opFrame->hide();
    m_opCaption->hide();
    if (m_opParent != nullptr) m_opParent->setFocus();
}

void pe_CEditMain::pe_vSetFocusView() {
    if (pe_opGetEditView() != nullptr) pe_opGetEditView()->setFocus();
}

int pe_CEditMain::nAskSave() {
    char text[400];
    const std::string name = m_opCaption->text().toStdString();
    std::snprintf(text, sizeof text, m_nLangIndex == pe::kLangEnglishIndex ? kChangedEnglish : kChangedKorean,
                  name.c_str());
    QWidget* focus = QApplication::focusWidget();
    const int answer = OD_nMessageBox(m_opParent, text, kConfirm, pe::kMbYesNoCancel | MB_ICONINFORMATION);
    if (focus != nullptr) focus->setFocus();
    return answer;
}

void pe_CEditMain::vShowName(const char* path) {
    const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
    m_opCaption->setText(QString::fromUtf8(slash != nullptr ? slash + 1 : (path != nullptr ? path : "")));
}

void pe_CEditMain::vRememberTime() {
    m_llFileTime = llModTime(m_caCurrentFile);
}

int pe_CEditMain::pe_bFileNew() {
    pe_CEditView* view = pe_opGetEditView();
    if (view == nullptr || view->pe_bBusy()) return 0;
    if (view->document()->isModified()) {
        const int answer = nAskSave();
        if (answer == IDYES) return 0; // the screen saves, then asks again
        if (answer != IDNO) return 1;  // cancelled: nothing changes
    }
    m_opFrame->pe_bFileNew();
    m_caCurrentFile[0] = '\0';
    m_opCaption->setText(QString());
    pe_vSetReadOnly(0);
    return 1;
}

int pe_CEditMain::pe_bFileOpen(const char* path) {
    pe_CEditView* view = pe_opGetEditView();
    if (view == nullptr || view->pe_bBusy() || !bReadable(path)) return 0;
    if (!view->document()->isModified()) return pe_bForcedFileOpen(path);
    const bool english = m_nLangIndex == pe::kLangEnglishIndex;
    switch (nAskSave()) {
    case IDYES:
        if (m_caCurrentFile[0] == '\0') {
            OD_nMessageBox(m_opParent, english ? kSaveNewEnglish : kSaveNewKorean, kWarning,
                           MB_ICONINFORMATION);
            return 0;
        }
        if (pe_bFileSave(m_caCurrentFile) == 0) {
            OD_nMessageBox(m_opParent, english ? kSaveFailedEnglish : kSaveFailedKorean, kWarning,
                           MB_ICONINFORMATION);
            return 0; // the text stays, the new file is not open
        }
        return pe_bForcedFileOpen(path);
    case IDNO:
        return pe_bForcedFileOpen(path);
    default:
        return 0;
    }
}

int pe_CEditMain::pe_bForcedFileOpen(const char* path) {
    if (m_opFrame == nullptr || !bReadable(path) || std::strlen(path) >= kPathSize) return 0;
    if (m_opFrame->pe_bFileOpen(path) == 0) return 0;
    vShowName(path);
    pe_opGetEditView()->document()->setModified(false);
    std::memmove(m_caCurrentFile, path, std::strlen(path) + 1);
    vRememberTime();
    return 1;
}

int pe_CEditMain::pe_bFileSave(const char* path) {
    if (m_opFrame == nullptr || path == nullptr || *path == '\0' || std::strlen(path) >= kPathSize) return 0;
    // Saving under another name builds the new file from the old one's part that is not in the editor.
    const std::string target = path;
    const std::string current = m_caCurrentFile;
    const char* oldPath = !current.empty() && !pe::bSameFile(current, target) ? current.c_str() : nullptr;
    if (m_opFrame->pe_bFileSave(target.c_str(), oldPath) == 0) return 0;
    vShowName(target.c_str());
    pe_opGetEditView()->document()->setModified(false);
    std::memcpy(m_caCurrentFile, target.c_str(), target.size() + 1);
    pe_opGetEditView()->pe_vDrawProgress();
    vRememberTime();
    return 1;
}

int pe_CEditMain::pe_bIsFileChanged() {
    if (m_caCurrentFile[0] == '\0') return 0;
    const long long t = llModTime(m_caCurrentFile);
    if (t < 0 || !bReadable(m_caCurrentFile)) return 0;
    return t != m_llFileTime ? 1 : 0;
}

void pe_CEditMain::pe_vSetReadOnly(int readOnly) {
    m_nReadOnly = readOnly != 0 ? 1 : 0;
    if (pe_opGetEditView() != nullptr) pe_opGetEditView()->setReadOnly(m_nReadOnly != 0);
}

void pe_CEditMain::pe_vFind() {
    if (pe_opGetEditView() != nullptr) pe_opGetEditView()->pe_vFindReplace(1);
}
void pe_CEditMain::pe_vReplace() {
    if (pe_opGetEditView() != nullptr) pe_opGetEditView()->pe_vFindReplace(0);
}
void pe_CEditMain::pe_vAddMark() {
    if (pe_opGetEditView() != nullptr) pe_opGetEditView()->pe_vAddMark();
}
void pe_CEditMain::pe_vGoNextMark() {
    if (pe_opGetEditView() != nullptr) pe_opGetEditView()->pe_vGoNextMark();
}
void pe_CEditMain::pe_vGoPrevMark() {
    if (pe_opGetEditView() != nullptr) pe_opGetEditView()->pe_vGoPrevMark();
}
void pe_CEditMain::pe_vDeleteAllMark() {
    if (pe_opGetEditView() != nullptr) pe_opGetEditView()->pe_bDeleteAllMark();
}

void pe_CEditMain::pe_vLineSearch() {
    pe_CEditView* view = pe_opGetEditView();
    if (view == nullptr) return;
    const int caretLine = view->textCursor().blockNumber();
    QWidget* focus = QApplication::focusWidget();
    pe_CLineDlg dlg(m_opParent, static_cast<unsigned>(caretLine + 1), m_bLarge, m_fnKeyMapping);
    const int result = bh_nRunModal(&dlg);
    if (focus != nullptr) focus->setFocus();
    unsigned n = 0;
    if (result != QDialog::Accepted || !dlg.pe_bGetLine(&n)) return;
    if (n > static_cast<unsigned>(view->blockCount())) return;
    const int line = n == 0 ? caretLine : static_cast<int>(n) - 1;
    QTextCursor c(view->document()->findBlockByNumber(line));
    view->setTextCursor(c);
    view->ensureCursorVisible();
    view->pe_nUpdateLineNumber();
}

void pe_CEditMain::pe_vPlayBack(double x, double y, double z, double a, double b, double c, double u,
                                double v, double w) {
    pe_CEditView* view = pe_opGetEditView();
    if (view == nullptr || view->isReadOnly()) return;
    QTextCursor cur = view->textCursor();
    const int e = cur.selectionEnd();
    if (e == 0) return;
    const QChar ch = view->document()->characterAt(e - 1);
    cur.setPosition(e);
    view->setTextCursor(cur);
    const char* axis =
        ch.unicode() < 0x80 && ch.unicode() != 0 ? std::strchr(kTeachAxes, ch.toLatin1()) : nullptr;
    if (axis == nullptr) return;
    const double values[9] = {x, y, z, a, b, c, u, v, w};
    char text[64];
    std::snprintf(text, sizeof text, "%.3lf", values[axis - kTeachAxes]);
    cur.insertText(QString::fromLatin1(text));
    view->setTextCursor(cur);
}

char* pe_CEditMain::PE_caGetCode(char* buffer) {
    pe_CEditView* view = pe_opGetEditView();
    if (view == nullptr || buffer == nullptr) return nullptr;
    QTextDocument* doc = view->document();
    const int end = doc->characterCount() - 1; // the text's length (the document ends with a separator)
    const int q = view->textCursor().selectionEnd();
    int p = -1;
    for (int at = q - 2; at <= q + 1 && p < 0; ++at) {
        if (at < 0 || at >= end) continue; // positions outside the text are skipped
        const QChar ch = doc->characterAt(at);
        if (ch == QLatin1Char('G') || ch == QLatin1Char('M')) p = at;
    }
    if (p < 0) return nullptr;
    std::string code(1, static_cast<char>(doc->characterAt(p).toLatin1()));
    for (int at = p + 1; at < end && static_cast<int>(code.size()) <= kCodeDigits; ++at) {
        const QChar ch = doc->characterAt(at);
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) break;
        code.push_back(static_cast<char>(ch.toLatin1()));
    }
    if (code.size() == 2) code.insert(1, "0"); // "G1" is "G01"
    std::memcpy(buffer, code.c_str(), code.size() + 1);
    return buffer;
}

LPARAM pe_CEditMain::pe_nMessageFromParent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CTLCOLORSTATIC || m_opCaption == nullptr ||
        reinterpret_cast<QWidget*>(lParam) != static_cast<QWidget*>(m_opCaption))
        return -1;
    if (auto* dc = reinterpret_cast<OD_CDC*>(wParam)) {
        dc->vSetTextColor(kCaptionText);
        dc->vSetBkColor(kCaptionBack);
    }
    return m_lCaptionBrush;
}
