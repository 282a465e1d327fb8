// The program file dialog: the resource, the run with its explorer, Enter, the save check and the keys.
#include "pm_CFileDlg.h"

#include "pm_Folder.h"
#include "pm_Notify.h"

#include "MAP_CMapMnger.h"
#include "MapText.h"
#include "bh_WndMsg.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The dialog template of resource 47000, in dialog units.
constexpr int kDlgWidthDu = 187, kDlgHeightDu = 98;
// Positions and sizes are in dialog units; the constructor converts them to pixels.
struct TTemplateItem {
    int nId;
    int nX, nY, nCx, nCy;
};
// The constructor pairs these entries by index with its own widget array, so both must keep the
// order name field, label, hint.
constexpr TTemplateItem kTemplate[] = {
    {pm_kIdNameEdit, 51, 82, 129, 14},
    {pm_kIdNameLabel, 7, 82, 42, 14},
    {pm_kIdHintLabel, 7, 66, 173, 8},
};

// The sizes of the two types: width with and without the preview column, height with and without the
// message line.
constexpr int kWidthPreview = 550, kWidthNoPreview = 340;
constexpr int kOpenHeightComment = 360, kOpenHeightNoComment = 330;
// The save heights are 60 more than the open ones, which makes room below the explorer for the
// hint and the name row.
constexpr int kSaveHeightComment = 420, kSaveHeightNoComment = 390;
// The save type's hint, label and name field, measured from the client's bottom edge.
constexpr int kHintX = 5, kHintUp = 55, kHintW = 300, kRowH = 23;
constexpr int kLabelX = 5, kLabelUp = 30, kLabelW = 100;
// Taken off the dialog width to get the field width: 550 - 115 = 435, and starting at x 110 the
// field ends 5 pixels before the right edge.
constexpr int kNameX = 110, kNameRightGap = 115;

// The explorer inside: its place, column widths (the update time column hidden), height and preview width.
constexpr int kExplorerX = 5, kExplorerY = 5;
constexpr int kExplorerWidths[pm_kColumns] = {150, 70, 85, 0};
constexpr int kExplorerHeight = 295, kExplorerPreview = 200;

// The large layout: the factor of the enlargement and its font.
constexpr double kLargeFactor = 1.25;
constexpr int kLargeFontHeight = 16, kLargeFontWidth = 8, kLargeFontWeight = 400;

// The system default languages that choose Korean.
constexpr int kLangKorean = 1042, kLangKoreanJohab = 2066;
// The message box with Yes, No and Cancel (Windows value).
constexpr UINT kMbYesNoCancel = 0x03;

struct TTexts {
    const char* szOpenCaption;
    const char* szSaveCaption;
    const char* szHint;
    const char* szName;
    const char* szReplace;
    const char* szTooLong;
};
// Indexed by m_nKorean: entry 0 is English, entry 1 Korean.
constexpr TTexts kTexts[2] = {
    {"Open Dialog", "Save As Dialog", "Folder <-> Input File TOGGLE : F1 key", "File Name",
     "File already exist. Replace the file?", "The file name is too long !!"},
    {"파일 열기", "파일 저장", "폴더선택 <-> 파일입력 전환 : F1 key", "파일이름",
     "파일이 이미 존재합니다. 파일을 바꾸시겠습니까?", "파일 이름이 너무 깁니다 !!"},
};
constexpr const char* kszConfirm = "Confirm";
constexpr const char* kszTemplateCaption = "File Dialog";

// Module-wide: the owner window and the large-layout flag.
QWidget* g_opOwner = nullptr;
int g_nLarge = 0;

// The key of a key event as a key-down message and whether it is a system key-down (Alt held).
bool bKeyOf(QKeyEvent* e, UINT& message, UINT& key) {
    // One key event can translate into more than one message; the loop picks the first key-down.
    // When there is none, message and key are left as the caller set them.
    ASF_TMsg msgs[2];
    const int n = OD_nTranslateEvent(e, msgs);
    for (int i = 0; i < n; ++i)
        if (msgs[i].message == WM_KEYDOWN || msgs[i].message == WM_SYSKEYDOWN) {
            message = msgs[i].message;
            key = static_cast<UINT>(msgs[i].wParam);
            return true;
        }
    return false;
}

// The name field's key-downs and system key-downs that also go to the dialog.
bool bNameForwarded(UINT key) {
    // F10 is missing on purpose of the message kind: Windows reports it as a system key-down, so
    // bNameForwardedSys looks for it.
    return key == VK_TAB || key == VK_ESCAPE || (key >= VK_F1 && key <= VK_F9) || key == VK_F11 ||
           key == VK_F12;
}
bool bNameForwardedSys(UINT key) {
    return key == VK_MENU || key == VK_F10;
}

QFont oLargeFont() {
    OD_TLogFont lf{};
    // Only the face name is taken from this font; height and weight are set below.
    OD_nGetQVLogFont(&lf);
    QFont f(QString::fromUtf8(lf.lfFaceName));
    f.setPixelSize(kLargeFontHeight);
    f.setWeight(QFont::Normal);
    (void)kLargeFontWidth; // the face keeps its own proportions at this height
    return f;
}

} // namespace

pm_CFileDlg::pm_CFileDlg(QWidget* parent) : QDialog(parent) {
    OD_vSetResourceId(this, pm_kIdFileDlg);
    setWindowTitle(QString::fromUtf8(kszTemplateCaption));
    QRect r;
    OD_vDialogUnitsToPixels(0, 0, kDlgWidthDu, kDlgHeightDu, &r);
    resize(r.size());
    m_opName = new QLineEdit(this);
    m_opNameLabel = new QLabel(QStringLiteral("File Name"), this);
    m_opNameLabel->setAlignment(Qt::AlignCenter);
    m_opHint = new QLabel(QStringLiteral("Static"), this);
    m_opHint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Same order as kTemplate. All three start hidden and disabled, and vInitDialog turns them on
    // for the save type only.
    QWidget* items[] = {m_opName, m_opNameLabel, m_opHint};
    for (int i = 0; i < 3; ++i) {
        OD_vSetResourceId(items[i], kTemplate[i].nId);
        OD_vDialogUnitsToPixels(kTemplate[i].nX, kTemplate[i].nY, kTemplate[i].nCx, kTemplate[i].nCy, &r);
        items[i]->setGeometry(r);
        items[i]->setEnabled(false);
        items[i]->hide();
    }
    // Lets eventFilter see the field's key presses before QLineEdit handles them.
    m_opName->installEventFilter(this);
    for (int i = 0; i < pm_kExtensions; ++i) {
        m_aDispExt[i] = pm_ktFileDataKorean.aExt[i];
        m_aDispType[i] = pm_ktFileDataKorean.aType[i];
    }
}

pm_CFileDlg::~pm_CFileDlg() {
    // Ends the explorer while the dialog is still whole, before the base class deletes the
    // remaining child widgets.
    vDestroyRun();
}

void pm_CFileDlg::pm_vSetInitDirectory(const char* folder) {
    m_sInitDir = folder != nullptr ? folder : "";
    // The stored folder is either empty or ends in a slash: "/prog" becomes "/prog/". It takes
    // effect at the next run, when vInitDialog reads it.
    if (!m_sInitDir.empty() && m_sInitDir.back() != '/') m_sInitDir += '/';
}

void pm_CFileDlg::pm_vSetOwnerWnd(QWidget* owner, int large) {
    // The pointer is kept as given, so the owner has to outlive its use here or be replaced by
    // null, which vTellOwner takes as no owner.
    g_opOwner = owner;
    g_nLarge = large != 0 ? 1 : 0;
}

void pm_CFileDlg::pm_vSetDispExt(const char* const* exts, const char* const* types) {
    for (int i = 0; i < pm_kExtensions; ++i) {
        // A null array or a null entry keeps the earlier value, so a caller can replace single
        // extensions.
        if (exts != nullptr && exts[i] != nullptr)
            m_aDispExt[i].assign(exts[i], MAP_Text::nFitUtf8(exts[i], pm_kMaxDispText));
        if (types != nullptr && types[i] != nullptr)
            m_aDispType[i].assign(types[i], MAP_Text::nFitUtf8(types[i], pm_kMaxDispText));
    }
}

void pm_CFileDlg::pm_vSetExt(const char* ext) {
    // The text is appended to a typed name as it stands, so it has to bring its own dot. Null or
    // empty means that nothing is appended.
    m_sDefaultExt = ext != nullptr ? ext : "";
}

long long pm_CFileDlg::pm_nGetFileSize() const {
    // The file is opened, not just looked up, so one that exists but cannot be read also gives -1.
    FILE* f = std::fopen(m_sFullPath.c_str(), "rb");
    if (f == nullptr) return -1;
    struct stat st {};
    const int r = ::fstat(fileno(f), &st);
    std::fclose(f);
    return r == 0 ? static_cast<long long>(st.st_size) : -1;
}

void pm_CFileDlg::pm_vCloseWindow() {
    // Does nothing outside a run. Inside one, reject() ends exec(), and pm_nDoModal returns
    // IDCANCEL.
    if (m_bRunning) reject();
}

// ---- the large layout -------------------------------------------------------------------------------------

int pm_CFileDlg::nModify(int measure) const {
    // The fraction is dropped: 550 becomes 687 and 420 becomes 525.
    return g_nLarge != 0 ? static_cast<int>(measure * kLargeFactor) : measure;
}

void pm_CFileDlg::pm_vExpandRect(QRect* rect, double factor) {
    if (rect == nullptr) return;
    const int l = static_cast<int>(rect->left() * factor), t = static_cast<int>(rect->top() * factor);
    // QRect's right and bottom edges are inclusive, so 1 is added before scaling and taken off
    // afterwards. Left 10 with width 20 has edges 10 and 30, which become 12 and 37: a width of
    // 25.
    const int r = static_cast<int>((rect->right() + 1) * factor),
              b = static_cast<int>((rect->bottom() + 1) * factor);
    *rect = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void pm_CFileDlg::pm_vExpandItem(QWidget* item) {
    if (item == nullptr) return;
    QRect r = item->geometry();
    pm_vExpandRect(&r, kLargeFactor);
    item->setGeometry(r);
}

void pm_CFileDlg::pm_vExpandScreen() {
    // Scales the current geometry, so a second call enlarges again. The dialog does not grow from
    // run to run, because vInitDialog then sets its size from the constants.
    QRect r = geometry();
    pm_vExpandRect(&r, kLargeFactor);
    setGeometry(r);
    const QFont f = oLargeFont();
    setFont(f);
    // The explorer does not exist yet at this point of a run; it gets its large font separately in
    // vInitDialog.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(f);
    pm_vExpandItem(m_opHint);
    pm_vExpandItem(m_opNameLabel);
    pm_vExpandItem(m_opName);
}

// ---- the run ----------------------------------------------------------------------------------------------

int pm_CFileDlg::pm_nDoModal() {
    // Must come before exec(), which shows the dialog and does not return until the run ends.
    vInitDialog();
    m_bRunning = true;
    const int r = exec();
    m_bRunning = false;
    // Only the explorer goes; the chosen path fields stay for the caller. They are not cleared
    // when a run starts, so they describe this run's choice only after IDOK.
    vDestroyRun();
    return r == QDialog::Accepted ? IDOK : IDCANCEL;
}

void pm_CFileDlg::vInitDialog() {
    const int lang = MAP_CMapMnger::MAP_nGetLanguage();
    m_nKorean = lang == kLangKorean || lang == kLangKoreanJohab ? 1 : 0;
    const TTexts& t = kTexts[m_nKorean];
    // Comes before the geometry below, which replaces the enlarged size of the dialog and, in save
    // type, the places of the three controls.
    if (g_nLarge != 0) pm_vExpandScreen();
    const int width = nModify(m_bPreview ? kWidthPreview : kWidthNoPreview);
    const bool save = m_nType == pm_kDlgSave;
    const int height = nModify(save ? (m_bComment ? kSaveHeightComment : kSaveHeightNoComment)
                                    : (m_bComment ? kOpenHeightComment : kOpenHeightNoComment));
    setWindowTitle(QString::fromUtf8(save ? t.szSaveCaption : t.szOpenCaption));
    setGeometry(0, 0, width, height);
    setFixedSize(width, height);
    QWidget* items[] = {m_opHint, m_opNameLabel, m_opName};
    if (save) {
        m_opHint->setText(QString::fromUtf8(t.szHint));
        // Measured up from the bottom, so the row follows each height: at 420 the hint is at y 365
        // and the name row at 390.
        m_opHint->setGeometry(kHintX, height - kHintUp, kHintW, kRowH);
        m_opNameLabel->setText(QString::fromUtf8(t.szName));
        m_opNameLabel->setGeometry(kLabelX, height - kLabelUp, kLabelW, kRowH);
        m_opName->setGeometry(kNameX, height - kLabelUp, width - kNameRightGap, kRowH);
    }
    for (QWidget* w : items) {
        // In open type the controls are disabled as well as hidden, so the focus cannot land in
        // the name field.
        w->setEnabled(save);
        w->setVisible(save);
    }
    // Centred over the screen the owner is on.
    if (const QWidget* over = parentWidget() != nullptr ? parentWidget() : g_opOwner) {
        // The parent widget is preferred over the owner window; with neither, the dialog stays at
        // 0, 0.
        const QPoint c = over->mapToGlobal(over->rect().center());
        move(c.x() - width / 2, c.y() - height / 2);
    }

    // The explorer.
    m_opExplorer = std::make_unique<pm_CListView>();
    m_opExplorer->pm_vSetLanguage(m_nKorean);
    if (m_nKorean != 0) {
        const char* exts[pm_kExtensions];
        const char* types[pm_kExtensions];
        const int zeros[pm_kExtensions] = {0, 0, 0, 0, 0};
        for (int i = 0; i < pm_kExtensions; ++i)
            exts[i] = m_aDispExt[i].c_str(), types[i] = m_aDispType[i].c_str();
        m_opExplorer->pm_vSetFileData(pm_ktFileDataKorean.aCaption, exts, types, zeros,
                                      pm_ktFileDataKorean.aText);
    }
    // Static, so that the table handed to the explorer still exists after this function returns,
    // while the explorer goes on through the modal run.
    static const char* aKoreanMessages[pm_kMessages];
    for (int i = 0; i < pm_kMessages; ++i)
        aKoreanMessages[i] = i == pm_kMsgExists ? pm_kszExistsKoreanDialog : pm_kaMessagesKorean[i];
    std::error_code error;
    // A missing start folder is created. The error code keeps a failure from throwing, and the run
    // goes on regardless.
    if (!m_sInitDir.empty()) std::filesystem::create_directories(m_sInitDir, error);
    m_opExplorer->pm_vPreviewWndOnOff(m_bPreview ? 1 : 0);
    m_opExplorer->pm_vCommentWndOnOff(m_bComment ? 1 : 0);
    // The explorer receives the addresses of m_sBase, m_sFolder and m_sExt; vOnListReturn reads
    // the chosen file from these buffers.
    m_opExplorer->pm_vInitialize(
        this, kExplorerX, kExplorerY, kExplorerWidths, kExplorerHeight, kExplorerPreview, &m_sBase,
        &m_sFolder, &m_sExt, m_nKorean != 0 ? aKoreanMessages : pm_kaMessagesEnglish, m_sInitDir, g_nLarge);
    if (g_nLarge != 0) m_opExplorer->pm_vSetFont(kLargeFontHeight, kLargeFontWidth, kLargeFontWeight);
    m_opExplorer->pm_vSetKeyMappingFunc(m_fnMapping);
    m_opExplorer->pm_vShowWindow();
    if (save) {
        m_opName->clear();
        m_opName->setFocus(Qt::OtherFocusReason);
    }
}

void pm_CFileDlg::vDestroyRun() {
    // Runs after each modal run and again from the destructor; the check makes the second call do
    // nothing.
    if (m_opExplorer) {
        m_opExplorer->pm_vOnDestroy();
        m_opExplorer.reset();
    }
}

void pm_CFileDlg::reject() {
    QDialog::reject();
}

// ---- choosing ---------------------------------------------------------------------------------------------

bool pm_CFileDlg::bTakeChosen(const std::string& folder, const std::string& base, const std::string& ext) {
    const std::string full = folder + base + ext;
    // Folder, name and extension count together, in bytes: 259 is accepted and 260 refused. The
    // fields are set only after this check, so a refused choice leaves the earlier ones complete.
    if (full.size() > pm_kMaxPath) {
        vRefuseLong();
        return false;
    }
    m_sPathOnly = folder;
    m_sFileName = base;
    m_sFileExt = ext;
    m_sFullPath = full;
    return true;
}

void pm_CFileDlg::vRefuseLong() {
    if (m_opExplorer) m_opExplorer->pm_vSendMessage(kTexts[m_nKorean].szTooLong);
}

void pm_CFileDlg::vTellOwner(WPARAM wParam, LPARAM lParam) {
    if (g_opOwner != nullptr) OD_lSendHostMessage(g_opOwner, pm_WM_FILEDLG_KEY, wParam, lParam);
}

void pm_CFileDlg::vOnListReturn(int code, LPARAM header) {
    if (!m_opExplorer) return;
    // The explorer has to handle the message first, because the test and the buffers below depend
    // on the row it has just processed. When that row is not a file, the dialog stays open.
    m_opExplorer->pm_nOnMessage(pm_kIdList, header);
    if (m_opExplorer->pm_bIsFile() == 0) return;
    (void)code;
    if (!bTakeChosen(m_sFolder, m_sBase, m_sExt)) return;
    // Sent after the fields are filled, so the owner can already read the path. In save type it
    // comes before the replace question, so the dialog may still be cancelled afterwards.
    vTellOwner(pm_kFileChosen, 0);
    if (m_nType == pm_kDlgOpen)
        accept();
    else
        vSaveCheck();
}

void pm_CFileDlg::vOnNameReturn() {
    // Typing "part" with the explorer in "/prog" and the default extension gives "part.nc" and
    // then "/prog/part.nc". An empty field does nothing.
    std::string text = m_opName->text().toStdString();
    if (text.empty()) return;
    if (text.size() > pm_kMaxPath) {
        vRefuseLong();
        return;
    }
    if (text.find('.') == std::string::npos) text += m_sDefaultExt;
    // A text with a slash is taken as a path of its own; a bare name goes into the folder the
    // explorer is showing.
    if (text.find('/') == std::string::npos && m_opExplorer) {
        std::string dir = m_opExplorer->pm_caGetCurrentDir();
        if (!dir.empty() && dir.back() != '/') dir += '/';
        text = dir + text;
    }
    const pm_TPathParts parts = pm_tSplitPath(text);
    // The length is checked again here, because the folder and the extension may have pushed a
    // short name over the limit.
    if (!bTakeChosen(parts.sFolder, parts.sBase, parts.sExt)) return;
    vSaveCheck();
}

void pm_CFileDlg::vSaveCheck() {
    std::error_code error;
    if (!std::filesystem::exists(m_sFullPath, error)) {
        accept();
        return;
    }
    // Yes accepts the existing file, No empties the name field and keeps the dialog open for
    // another name, and any other answer cancels the whole dialog.
    const int answer =
        OD_nMessageBox(this, kTexts[m_nKorean].szReplace, kszConfirm, kMbYesNoCancel | MB_ICONINFORMATION);
    if (answer == IDYES)
        accept();
    else if (answer == IDNO)
        m_opName->clear();
    else
        reject();
}

// ---- messages and keys ------------------------------------------------------------------------------------

bool pm_CFileDlg::bKeyDown(UINT key, LPARAM lParam) {
    // The owner hears of the key before the dialog acts on it, so it also receives the Escape that
    // closes the dialog.
    vTellOwner(key, lParam);
    if (key == VK_F1 && m_nType == pm_kDlgSave && m_opExplorer) {
        // F1 switches between list and name field; from any other control it goes to the explorer.
        // The open type has no visible name field, so F1 does nothing there beyond telling the
        // owner.
        if (focusWidget() == m_opExplorer.get())
            m_opName->setFocus(Qt::OtherFocusReason);
        else
            m_opExplorer->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key == VK_ESCAPE) {
        reject();
        return true;
    }
    return false;
}

bool pm_CFileDlg::bSysKeyDown(UINT key) {
    // Alt on its own cancels the dialog. Other system keys have no action here and have only been
    // told to the owner by the caller.
    if (key == VK_MENU) {
        reject();
        return true;
    }
    return false;
}

bool pm_CFileDlg::event(QEvent* e) {
    if (e->type() == bh_CWndMsgEvent::eType()) {
        auto* m = static_cast<bh_CWndMsgEvent*>(e);
        switch (m->m_uMsg) {
        case WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const pm_TNmHdr*>(m->m_lParam);
            // Enter and double click can choose a file and take their own path; other
            // notifications go to the explorer, and its answer is stored in the event for the
            // sender.
            if (hdr != nullptr && m_opExplorer && (hdr->nCode == pm_NM_RETURN || hdr->nCode == pm_NM_DBLCLK))
                vOnListReturn(hdr->nCode, m->m_lParam);
            else if (m_opExplorer)
                m->m_lResult = m_opExplorer->pm_nOnMessage(static_cast<UINT>(m->m_wParam), m->m_lParam);
            break;
        }
        case WM_COMMAND:
            if (m_opExplorer) {
                // Each command goes to both the explorer's focus handling and, when there is one,
                // the comment window.
                m_opExplorer->pm_nOnClientFocus(m->m_wParam, m->m_lParam);
                if (pm_CCommentWnd* c = m_opExplorer->pm_opGetCommentWnd())
                    c->pm_vOnMessage(m->m_wParam, m->m_lParam);
            }
            break;
        case WM_KEYDOWN:
            bKeyDown(static_cast<UINT>(m->m_wParam), m->m_lParam);
            break;
        case WM_SYSKEYDOWN:
            // Told here because bSysKeyDown does not do it, whereas bKeyDown above tells the owner
            // itself.
            vTellOwner(m->m_wParam, m->m_lParam);
            bSysKeyDown(static_cast<UINT>(m->m_wParam));
            break;
        default:
            break;
        }
        e->accept();
        return true;
    }
    return QDialog::event(e);
}

void pm_CFileDlg::keyPressEvent(QKeyEvent* e) {
    UINT message = 0, key = 0;
    if (!bKeyOf(e, message, key)) {
        QDialog::keyPressEvent(e);
        return;
    }
    if (message == WM_SYSKEYDOWN) {
        vTellOwner(key, 0);
        bSysKeyDown(key);
        e->accept();
        return;
    }
    // Handled before bKeyDown, which has no action for Enter.
    if (key == VK_RETURN && focusWidget() == m_opName) {
        vOnNameReturn();
        e->accept();
        return;
    }
    // The key is not passed on to QDialog, so its default handling of Enter and Escape does not
    // run; Escape is handled in bKeyDown.
    bKeyDown(key, 0);
    e->accept();
}

bool pm_CFileDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched != m_opName || e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    UINT message = 0, key = 0;
    if (!bKeyOf(k, message, key)) return false;
    // The mapping may change both the message kind and the key, so it runs before all the tests
    // below. A key let through still reaches the field as the original Qt event.
    if (m_fnMapping != nullptr) key = m_fnMapping(&message, key);
    if (message == WM_SYSKEYDOWN) {
        // Alt closes the dialog through bSysKeyDown; F10 is only told to the owner. Both are kept
        // from the field.
        if (bNameForwardedSys(key)) {
            vTellOwner(key, 0);
            bSysKeyDown(key);
            return true;
        }
        return false;
    }
    if (key == VK_RETURN) {
        vOnNameReturn();
        return true;
    }
    if (bNameForwarded(key)) {
        bKeyDown(key, 0);
        return true;
    }
    // Ordinary typing and editing keys go on to the line edit.
    return false;
}
