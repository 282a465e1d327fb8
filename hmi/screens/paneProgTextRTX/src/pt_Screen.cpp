/*
 * Runs the program edit screen, which keeps an editor, a file dialog and a help window in step
 * with the mode, the running state and the sub program of channel 0. Showing opens that sub
 * program in EDIT mode, each refresh compares mode and running state with the values of the last
 * one and acts on the changes, and hiding hands the open file on to path 2. Read-only locks are
 * set by several of these paths, so their order decides the result. Keys enter through the window
 * procedure and go to one of two soft-key pages. Flags held during a save keep a second save or a
 * reopening from cutting in while a modal window is up.
 */
#include "pt_Screen.h"

#include "HLP_CFrameWnd.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "pe_CEditMain.h"
#include "pe_CEditView.h"
#include "pm_CFileDlg.h"
#include "pm_Folder.h"

#include "FL_FindNoCase.h"

#include <QApplication>
#include <QTextBlock>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

namespace pt {

namespace {

constexpr int kSoftKeys = 8;
constexpr const char* kszWarnning = "Warnning";
constexpr const char* kszSaveFailed[2] = {"파일 저장 실패", "Failed to save file !!"};
// First index the language, second the warning number passed to vWarn, so the texts must stay in
// the order of those numbers.
constexpr const char* kszWarnings[2][2] = {
    {"Edit Mode에서는 지원되지 않습니다.", "현재 가공중인 프로그램 입니다.\n\n저장할 수 없습니다."},
    {"Current Mode is Edit Mode. Can't use", "This Program is processing now\n\nCan't Save"},
};
constexpr const char* kszHelpTitle = "G code Help";
constexpr const char* kszHelpFolder = "Help/";
constexpr const char* kszNoCodePage = "_NONE.htm";
// The name given to a text that has no file of its own when it must be saved without asking.
constexpr const char* kszAutoSave = "_AUTOSAVE";
constexpr const char* kszNcExt = ".nc";
constexpr const char* kszNcFolder = "NC/";
constexpr const char* kszMacroFolder = "Macro";

// The captions of a page, by soft key (null: the description file's own caption), Korean and English.
struct TCaption {
    int nKey; // 0-7: F1-F8
    const char* sz[2];
};
// Keys 4 and 5 are absent: key 5 gets the play-back caption only on machines that have the
// function, and key 4 keeps its own caption.
constexpr TCaption kMainCaptions[] = {
    {0, {"열    기", "  Open  "}},
    {1, {"저    장", "  Save  "}},
    {2, {"새 파 일", "New File"}},
    {3, {"새 이 름~저    장", "Save As "}},
    {6, {"  UTIL  ~   >>   ", "  UTIL  ~   >>   "}},
    {7, {"경로검사", "Graphic ~  Check "}},
};
constexpr const char* kszPlayBack = "  Play  ~  Back  ";
constexpr int kPlayBackKey = 5;
constexpr TCaption kUtilCaptions[] = {
    {0, {"찾    기", "  Find  "}},
    {1, {"바 꾸 기", "Replace "}},
    {2, {"바로가기", "  Line  ~ Number "}},
    {3, {"책 갈 피", "Bookmark"}},
    {6, {"이전메뉴~   <<   ", "Previous~Menu << "}},
    {7, {"경로검사", "Graphic ~  Check "}},
};
// Together the two lists name each of the keys 0 to 7 once, so no key keeps the state the main
// page left it in.
constexpr int kUtilEnabled[] = {0, 1, 2, 7};
constexpr int kUtilDisabled[] = {3, 4, 5, 6};

Qt::KeyboardModifiers queryKeyboard() {
    return QGuiApplication::queryKeyboardModifiers();
}
// Asked at the moment F4 is pressed on the second page, because the key message itself carries no
// modifiers.
TModifierQuery g_fnModifiers = &queryKeyboard;

// Compares the spelling without regard to case and does not look at the disk, so two different
// spellings of one folder count as different. Two empty strings are equal, which is why bIsCurrent
// tests for an empty name first.
bool bSamePath(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The edit-screen marker of the key mapping.
int g_nEditMarker = 1;

} // namespace

// Passing null brings back the real keyboard query, so the pointer can always be called.
void vSetModifierQuery(TModifierQuery query) {
    g_fnModifiers = query != nullptr ? query : &queryKeyboard;
}

// At most four characters, all digits, reach std::stoi, so it can neither throw nor overflow.
// Leading zeros are accepted: "0012" is tested as 12. Both ends of the range belong to it.
bool bIsMacroName(const std::string& base) {
    if (base.empty() || base.size() > 4) return false;
    if (!std::all_of(base.begin(), base.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const int n = std::stoi(base);
    return n >= kMacroFirst && n <= kMacroLast;
}

std::int32_t lLineStart(const std::string& bytes, int line) {
    if (line <= 1) return 0;
    int seen = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && ++seen == line) return static_cast<std::int32_t>(i + 1);
    return static_cast<std::int32_t>(bytes.size());
}

// Creates the three windows once for the life of the screen. The editor and the file dialog get
// the same key mapping, and the help window stays hidden until F12.
CScreen::CScreen(const scf::TModule& module) : m_tModule(module) {
    m_opEditor = std::make_unique<pe_CEditMain>();
    m_opEditor->pe_bInitialize(kEditX, kEditY, kEditW, kEditH, m_tModule.opHost, m_tModule.nLarge);
    m_opEditor->pe_vSetKeyMappingFunc(&OD_wKeyMapping);
    char sys[400] = {};
    m_tModule.opMap->MAP_vGetSysPath(sys, sizeof sys);
    m_sNcFolder = std::string(sys) + kszNcFolder;

    m_opDialog = std::make_unique<pm_CFileDlg>();
    m_opDialog->pm_vSetKeyMappingFunc(&OD_wKeyMapping);
    m_opDialog->pm_vSetInitDirectory(m_sNcFolder.c_str());
    pm_CFileDlg::pm_vSetOwnerWnd(m_tModule.opHost, m_tModule.nLarge);

    char data[400] = {};
    m_tModule.opMap->MAP_vGetDataPath(data, sizeof data);
    std::string help = data;
    if (!help.empty() && help.back() != '/') help += '/';
    // An existing help folder is used in whatever case it is written; otherwise "Help/" is
    // created. The error code overload keeps a failed creation from throwing, so the screen still
    // comes up without help pages.
    if (const auto found = FL_bFindFileNoCase(help, "Help"); found)
        help = *found + "/";
    else
        help += kszHelpFolder;
    std::error_code error;
    std::filesystem::create_directories(help, error);
    m_opHelp = std::make_unique<HLP_CFrameWnd>();
    m_opHelp->HLP_vSetHelpPath(help.c_str());
    m_opHelp->HLP_vSetParent(m_tModule.opHost);
    m_opHelp->HLP_vCreate(kszHelpTitle, m_tModule.nLarge != 0
                                            ? QRect(kHelpLargeX, kHelpLargeY, kHelpLargeW, kHelpLargeH)
                                            : QRect(kHelpSmallX, kHelpSmallY, kHelpSmallW, kHelpSmallH));
    m_opHelp->hide();
}

// Spells out the reverse order of creation, so that it does not depend on the order in which the
// members are declared.
CScreen::~CScreen() {
    m_opHelp.reset();
    m_opDialog.reset();
    m_opEditor.reset();
}

// ---- the machine --------------------------------------------------------------------------------------

int CScreen::nMode() const {
    return m_tModule.opMap->MAP_nGetMode(0);
}
bool CScreen::bRunning() const {
    return scf::bSysBit(*m_tModule.tpMap, kbAutoWord, kBitAutoRunning);
}
std::string CScreen::sNcPath() const {
    char t[400] = {};
    m_tModule.opMap->MAP_vGetNCPath(0, t, sizeof t);
    return t;
}
std::string CScreen::sSubProg() const {
    char t[200] = {};
    m_tModule.opMap->MAP_vGetSubProg(0, t, sizeof t);
    return t;
}
std::string CScreen::sMainProg() const {
    char t[200] = {};
    m_tModule.opMap->MAP_vGetMainProg(0, t, sizeof t);
    return t;
}

std::string CScreen::sCurrent() const {
    return m_opEditor->pe_caGetCurrentFile();
}
std::string CScreen::sBaseOfCurrent() const {
    return pm_tSplitPath(sCurrent()).sBase;
}
// Without an open file nothing matches, not even an empty path.
bool CScreen::bIsCurrent(const std::string& path) const {
    const std::string c = sCurrent();
    return !c.empty() && bSamePath(c, path);
}
// A macro program is locked only while the setting is exactly 0; other names are never locked
// here.
bool CScreen::bMacroLocked(const std::string& base) const {
    return bIsMacroName(base) && scf::dSys(*m_tModule.tpMap, kdMacroEdit) == 0.0;
}

// The macro folder below an NC path: the folder "Macro" in whatever case it exists, else "Macro/".
std::string CScreen::sMacroFolder(const std::string& ncPath) const {
    std::string p = ncPath;
    if (!p.empty() && p.back() != '/') p += '/';
    if (const auto found = FL_bFindFileNoCase(p, kszMacroFolder); found) return *found + "/";
    return p + kszMacroFolder + "/";
}

// The name is appended directly, so the NC path must already end in a slash: "/nc/" and "O1000"
// give "/nc/O1000.nc". A name in the macro range goes to the macro folder below it instead.
std::string CScreen::sProgPath(const std::string& ncPath, const std::string& name) const {
    if (bIsMacroName(name)) return sMacroFolder(ncPath) + name + kszNcExt;
    return ncPath + name + kszNcExt;
}

// ---- saving -------------------------------------------------------------------------------------------

bool CScreen::bSave(const std::string& path) {
    // The result is kept until the save has been closed, so MAP_vEndSave also follows a write that
    // failed.
    m_tModule.opMap->MAP_vBeginSave(0);
    const bool ok = m_opEditor->pe_bFileSave(path.c_str()) != 0;
    m_tModule.opMap->MAP_vEndSave(0);
    return ok;
}

// The answer matters to callers that are about to replace the text: on false they must leave it in
// the editor.
bool CScreen::bSaveOrTell(const std::string& path) {
    if (bSave(path)) return true;
    OD_nMessageBox(m_tModule.opHost, kszSaveFailed[m_tModule.nLang == scf::kKorean ? 0 : 1], kszWarnning,
                   MB_ICONINFORMATION);
    return false;
}

// The box takes the keyboard focus, so the widget that had it is remembered and gets it back.
void CScreen::vWarn(int warning) {
    QWidget* focus = QApplication::focusWidget();
    OD_nMessageBox(m_tModule.opHost, kszWarnings[m_tModule.nLang == scf::kKorean ? 0 : 1][warning],
                   kszWarnning, MB_OK);
    if (focus != nullptr) focus->setFocus(Qt::OtherFocusReason);
}

// The path is written only when the dialog ends with OK; after a cancel the caller's string is
// unchanged.
bool CScreen::bAskSavePath(std::string& path) {
    m_opDialog->pm_vSetDialogType(pm_kDlgSave);
    if (m_opDialog->pm_nDoModal() != IDOK) return false;
    path = m_opDialog->pm_caGetFullPath();
    return true;
}

// ---- caret --------------------------------------------------------------------------------------------

void CScreen::vCaretToStart() {
    if (pe_CEditView* v = m_opEditor->pe_opGetEditView()) {
        QTextCursor c = v->textCursor();
        c.movePosition(QTextCursor::Start);
        v->setTextCursor(c);
    }
}

// The caret to the byte position of channel 0's AUTO block data: its line by the line ends before it, its
// column by the characters of the bytes before it on that line.
void CScreen::vCaretToAutoPos() {
    pe_CEditView* v = m_opEditor->pe_opGetEditView();
    if (v == nullptr) return;
    char name[200] = {};
    std::uint32_t line = 0;
    std::int32_t pos = 0;
    m_tModule.opMap->MAP_vGetAutoBlkData(0, name, sizeof name, line, pos);
    const std::string bytes = v->pe_sGetBytes();
    // A negative position becomes 0 and one behind the end becomes the end, so the iterators below
    // stay in range. For "G90\nG01 X4" and position 7 there is one line end before it, the line
    // starts at byte 4 and the text before the caret is "G01": block 1, column 3.
    const std::size_t at = std::min<std::size_t>(pos > 0 ? static_cast<std::size_t>(pos) : 0, bytes.size());
    const int block =
        static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n'));
    // The search starts one byte before the position, since a line end exactly at the position
    // closes the caret's own line and does not begin it.
    const std::size_t lineStart = bytes.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = at == 0 || lineStart == std::string::npos ? 0 : lineStart + 1;
    const QTextBlock b = v->document()->findBlockByNumber(block);
    if (!b.isValid()) return;
    // The editor counts characters, not bytes, so the bytes are decoded first: a Korean syllable
    // is three bytes in UTF-8 but one column.
    QString prefix = QString::fromUtf8(bytes.data() + from, static_cast<int>(at - from));
    if (prefix.endsWith(QChar('\r'))) prefix.chop(1);
    QTextCursor c(v->document());
    // A block's length includes its separator, so the limit of length - 1 keeps the caret from
    // slipping into the next line.
    c.setPosition(b.position() + std::min<int>(static_cast<int>(prefix.size()), b.length() - 1));
    v->setTextCursor(c);
    v->ensureCursorVisible();
}

// Runs on each refresh in EDIT mode, so the scan for the line start is repeated only when the
// text's revision or the line has changed. What is reported is the start of the line and not the
// caret's column.
void CScreen::vReportCaretLine(const std::string& sub) {
    pe_CEditView* v = m_opEditor->pe_opGetEditView();
    if (v == nullptr) return;
    const int line = v->textCursor().blockNumber() + 1;
    const int revision = v->document()->revision();
    if (revision != m_nCacheRevision || line != m_nCacheLine) {
        m_lCachePos = lLineStart(v->pe_sGetBytes(), line);
        m_nCacheRevision = revision;
        m_nCacheLine = line;
    }
    m_tModule.opMap->MAP_vSetAutoBlkData(0, sub.c_str(), static_cast<std::uint32_t>(line), m_lCachePos);
}

// ---- soft keys ----------------------------------------------------------------------------------------

void CScreen::vDrawPage(OD_CDC* dc) {
    const int lang = m_tModule.nLang == scf::kKorean ? 0 : 1;
    if (m_nPage == kMainPage) {
        // The second page disables some keys, so all eight are enabled again before the captions
        // are drawn.
        for (int i = 0; i < kSoftKeys; ++i)
            OD_vEnableFTextData(dc, i);
        for (const TCaption& c : kMainCaptions)
            OD_vNewDrawFTextData(dc, c.nKey, c.sz[lang]);
        if (!scf::bSysIs(*m_tModule.tpMap, scf::kdMachineType, kNoTeachIn))
            OD_vNewDrawFTextData(dc, kPlayBackKey, kszPlayBack);
    } else {
        for (int i : kUtilEnabled)
            OD_vEnableFTextData(dc, i);
        for (int i : kUtilDisabled)
            OD_vDisableFTextData(dc, i);
        for (const TCaption& c : kUtilCaptions)
            OD_vNewDrawFTextData(dc, c.nKey, c.sz[lang]);
    }
}

void CScreen::vRedraw() {
    // The soft-key captions are drawn when the host paints the screen: ask it to (its own update only
    // shows the picture it already has).
    if (m_tModule.opHost != nullptr) OD_lSendHostMessage(m_tModule.opHost, WM_PAINT, 0, 0);
}

void CScreen::vPaint(OD_CDC* dc) {
    vDrawPage(dc);
}

// ---- show, hide, refresh ------------------------------------------------------------------------------

void CScreen::vShow() {
    m_nPage = kMainPage;
    vRedraw();
    m_opEditor->pe_vShowWindow();
    // Marks the edit screen as active for the key mapping; vHide takes the marker away again.
    OD_vSetEditScreen(&g_nEditMarker);
    // A save begun by F2 or F4 may still have its window open; reopening a file now would change
    // the text under it.
    if (m_nSaving != 0) return;
    if (m_opEditor->pe_bIsFileChanged() != 0) m_opEditor->pe_bForcedFileOpen(sCurrent().c_str());
    // This can also unlock. The check for a running program at the end of the method therefore has
    // to come later, once the right file is open.
    if (!sCurrent().empty()) m_opEditor->pe_vSetReadOnly(bMacroLocked(sBaseOfCurrent()) ? 1 : 0);

    const std::string s = sSubProg(), P = sNcPath();
    pe_CEditView* v = m_opEditor->pe_opGetEditView();
    if (nMode() == MAP_Layout::kEdit && !s.empty()) {
        const std::string target = sProgPath(P, s);
        bool opened = true;
        if (!bSamePath(target, sCurrent())) {
            std::string old = sCurrent();
            const bool empty = v == nullptr || v->document()->isEmpty();
            // A text that was never given a file is saved under the automatic name in the NC path
            // before the sub program replaces it.
            if (old.empty() && !empty) old = P + kszAutoSave + kszNcExt;
            bool saved = true;
            // The test for an empty text comes before the access to the view: a missing view
            // counts as empty, so it is never dereferenced here.
            if (!old.empty() && !bSamePath(old, target) && !empty && v->document()->isModified())
                saved = bSaveOrTell(old);
            // A text that could not be saved stays; the other program is not opened over it.
            opened = saved && m_opEditor->pe_bForcedFileOpen(target.c_str()) != 0;
        }
        if (opened) vCaretToAutoPos();
    } else if (m_nFirstShow != 0 && !s.empty()) {
        m_opEditor->pe_bForcedFileOpen((P + s + kszNcExt).c_str());
        m_tModule.opMap->MAP_vSetNCPath(2, P.c_str());
        m_tModule.opMap->MAP_vSetMainProg(2, sMainProg().c_str());
        m_tModule.opMap->MAP_vSetSubProg(2, s.c_str());
    }
    if (bRunning() && !s.empty() && bIsCurrent(sProgPath(P, s))) m_opEditor->pe_vSetReadOnly(1);
    m_nFirstShow = 0;
}

void CScreen::vHide() {
    m_opEditor->pe_vHideWindow();
    m_opDialog->pm_vCloseWindow();
    OD_vSetEditScreen(nullptr);
    const std::string current = sCurrent();
    if (!current.empty()) {
        // Path 2 receives the edited file as both its main and its sub program, split into folder
        // and base name.
        const pm_TPathParts parts = pm_tSplitPath(current);
        m_tModule.opMap->MAP_vSetNCPath(2, parts.sFolder.c_str());
        m_tModule.opMap->MAP_vSetMainProg(2, parts.sBase.c_str());
        m_tModule.opMap->MAP_vSetSubProg(2, parts.sBase.c_str());
    }
    // EDIT mode may have ended since the last refresh, so the text is saved here; storing the mode
    // keeps the next refresh from seeing the same change and saving again.
    const int m = nMode();
    pe_CEditView* v = m_opEditor->pe_opGetEditView();
    if (m_nLastMode == MAP_Layout::kEdit && m != MAP_Layout::kEdit && !current.empty() && v != nullptr &&
        v->document()->isModified())
        bSaveOrTell(current);
    m_nLastMode = m;
    // The keys disabled by the second page would otherwise stay disabled after this screen is
    // left.
    for (int i = 0; i < kSoftKeys; ++i)
        OD_vEnableFTextData(nullptr, i);
    m_nBusy = 0;
}

// Called when running begins. A locked macro locks the editor at once and sets stopped, which
// tells the caller to skip its further checks. Otherwise the folder is changed to the macro folder
// if the sub program is a macro, and the caller goes on with that folder.
void CScreen::vRunningLock(bool& stopped, std::string& folder) {
    const std::string s = sSubProg();
    stopped = false;
    if (bMacroLocked(s)) {
        m_opEditor->pe_vSetReadOnly(1);
        stopped = true;
        return;
    }
    if (bIsMacroName(s)) folder = sMacroFolder(folder);
    if (bIsCurrent(folder + s + kszNcExt)) m_opEditor->pe_vSetReadOnly(1);
}

void CScreen::vRefresh() {
    const int m = nMode();
    const int r = bRunning() ? 1 : 0;
    const std::string s = sSubProg(), P = sNcPath();
    const std::string current = sCurrent();
    pe_CEditView* v = m_opEditor->pe_opGetEditView();

    // 1. The locks.
    const bool protect = scf::bSysBit(*m_tModule.tpMap, kbProtect, kBitProtect);
    // A file that does not exist yet is not taken for write-protected; it has to exist and refuse
    // writing.
    const bool fileReadOnly =
        !current.empty() && ::access(current.c_str(), F_OK) == 0 && ::access(current.c_str(), W_OK) != 0;
    if (protect || fileReadOnly)
        m_opEditor->pe_vSetReadOnly(1);
    else if (r == 0 && !(!current.empty() && bMacroLocked(sBaseOfCurrent())))
        m_opEditor->pe_vSetReadOnly(0);

    // 2. EDIT mode ended: the text is saved.
    if (m_nLastMode == MAP_Layout::kEdit && m != MAP_Layout::kEdit && v != nullptr &&
        !v->document()->isEmpty() && v->document()->isModified())
        bSaveOrTell(!current.empty() ? current : m_sNcFolder + kszAutoSave);
    // 3. EDIT mode began.
    if (m_nLastMode != MAP_Layout::kEdit && m == MAP_Layout::kEdit) vCaretToAutoPos();
    // 4.-7.
    if (m == MAP_Layout::kEdit && r == 0) {
        if (!s.empty()) vReportCaretLine(s);
        if (m_nLastRunning == 1) m_opEditor->pe_vSetReadOnly(0);
    } else if (m == MAP_Layout::kEdit && r == 1 && m_nLastRunning == 0) {
        bool stopped = false;
        std::string folder = P;
        vRunningLock(stopped, folder);
    } else if (m == MAP_Layout::kAuto && r == 1 && m_nLastRunning == 0) {
        bool stopped = false;
        std::string folder = P;
        vRunningLock(stopped, folder);
        if (!stopped) {
            char seq[2000] = {};
            // The buffer holds ten names of 200 bytes, which is exactly its 2000 bytes. Reading is
            // bounded by strnlen in case a name fills its slot without a terminator.
            m_tModule.opMap->MAP_vGetSeqProg(0, seq);
            constexpr int kSeqEntries = 10, kSeqName = 200;
            for (int i = 0; i < kSeqEntries; ++i) {
                const char* e = seq + i * kSeqName;
                const std::string entry(e, ::strnlen(e, kSeqName));
                if (bIsCurrent(folder + entry + kszNcExt)) m_opEditor->pe_vSetReadOnly(1);
                // Ends after the running sub program's own entry. With O1, O2, O3 listed and O2
                // running, O1 and O2 are compared with the open file and O3 is not.
                if (bSamePath(entry, s)) break;
            }
        }
    } else if (m == MAP_Layout::kAuto && r == 0 && m_nLastRunning == 1) {
        m_opEditor->pe_vSetReadOnly(0);
    }
    // Stored last, since each branch above recognises a change by comparing with the values of the
    // previous refresh.
    m_nLastRunning = r;
    m_nLastMode = m;
}

// ---- keys ---------------------------------------------------------------------------------------------

void CScreen::vKeyMain(UINT key) {
    const bool edit = nMode() == MAP_Layout::kEdit;
    const std::string s = sSubProg(), P = sNcPath();
    switch (key) {
    case VK_F1: {
        if (edit) {
            vWarn(kWarnEditMode);
            return;
        }
        m_opDialog->pm_vSetDialogType(pm_kDlgOpen);
        if (m_opDialog->pm_nDoModal() != IDOK) return;
        if (m_opEditor->pe_bFileOpen(m_opDialog->pm_caGetFullPath().c_str()) == 0) return;
        if (bMacroLocked(s)) {
            m_opEditor->pe_vSetReadOnly(1);
            return;
        }
        // The file just opened is read-only if it is channel 0's sub program, whether or not it is
        // running.
        m_opEditor->pe_vSetReadOnly(!s.empty() && bIsCurrent(sProgPath(P, s)) ? 1 : 0);
        m_opEditor->pe_vSetFocusView();
        return;
    }
    case VK_F2: {
        if (m_opEditor->pe_bGetReadOnly() != 0 || m_nBusy != 0) return;
        // Both flags cover the whole save, because the dialog and the message box run their own
        // event loop, in which another key or a show can arrive.
        m_nBusy = m_nSaving = 1;
        std::string path = sCurrent();
        if (!path.empty())
            bSaveOrTell(path);
        else if (bAskSavePath(path)) {
            bSaveOrTell(path);
            m_opEditor->pe_vSetFocusView();
        }
        vCaretToStart();
        m_nBusy = m_nSaving = 0;
        return;
    }
    case VK_F3: {
        if (edit) {
            vWarn(kWarnEditMode);
            return;
        }
        // A nonzero result means the new text is already there. Otherwise the old text is saved
        // first, with a question for the path if it has none, and only a successful save leads to
        // the second try; after a cancel or a failure the text stays.
        if (m_opEditor->pe_bFileNew() != 0) return;
        std::string path = sCurrent();
        bool saved = false;
        if (!path.empty())
            saved = bSaveOrTell(path);
        else if (bAskSavePath(path))
            saved = bSaveOrTell(path);
        if (saved) m_opEditor->pe_bFileNew();
        return;
    }
    case VK_F4: {
        if (m_nBusy != 0) return;
        if (edit) {
            vWarn(kWarnEditMode);
            return;
        }
        m_nBusy = m_nSaving = 1;
        std::string path;
        if (bAskSavePath(path)) {
            // The program file in use by the running machine must not be replaced, so choosing its
            // path gives a warning instead of a save.
            if (bRunning() && bSamePath(path, P + s + kszNcExt))
                vWarn(kWarnRunning);
            else
                bSaveOrTell(path);
        }
        m_opEditor->pe_vSetFocusView();
        vCaretToStart();
        m_nBusy = m_nSaving = 0;
        return;
    }
    case VK_F6: {
        // The same condition decides whether the caption is drawn, so the key does nothing on
        // machines that do not show it.
        if (scf::bSysIs(*m_tModule.tpMap, scf::kdMachineType, kNoTeachIn)) return;
        double p[9];
        for (int i = 0; i < 9; ++i)
            p[i] = m_tModule.opMap->MAP_dGetMachPos(0, i);
        m_opEditor->pe_vPlayBack(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
        return;
    }
    case VK_F7:
        m_nPage = kUtilPage;
        vRedraw();
        return;
    default:
        return;
    }
}

// Find, replace and line search lead back to the main page once they return, and so does F7. F4
// leaves early and keeps the page, so that bookmarks can be stepped through one after another.
void CScreen::vKeyUtil(UINT key) {
    switch (key) {
    case VK_F1:
        m_opEditor->pe_vFind();
        break;
    case VK_F2:
        m_opEditor->pe_vReplace();
        break;
    case VK_F3:
        m_opEditor->pe_vLineSearch();
        break;
    case VK_F4: {
        // Ctrl is tested first and wins when Shift is held as well: Ctrl adds a mark, Shift goes
        // back and neither goes forward.
        const Qt::KeyboardModifiers held = g_fnModifiers();
        if (held & Qt::ControlModifier)
            m_opEditor->pe_vAddMark();
        else if (held & Qt::ShiftModifier)
            m_opEditor->pe_vGoPrevMark();
        else
            m_opEditor->pe_vGoNextMark();
        return;
    }
    case VK_F7:
        break;
    default:
        return;
    }
    m_nPage = kMainPage;
    vRedraw();
}

LPARAM CScreen::lWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE) {
        // The low word 1 is activation other than by a mouse click; a click arrives as 2 and
        // leaves the focus alone.
        if ((wParam & 0xFFFF) == 1) m_opEditor->pe_vSetFocusView();
        return 1;
    }
    if (message == WM_CTLCOLORSTATIC) {
        const LPARAM brush = m_opEditor->pe_nMessageFromParent(message, wParam, lParam);
        // The editor answers -1 when it has no brush for the control, which is passed on as 0.
        return brush != -1 ? brush : 0;
    }
    if (message != WM_KEYDOWN) return 0;
    const UINT key = static_cast<UINT>(wParam);
    if (key == VK_ESCAPE) {
        if (nMode() != MAP_Layout::kEdit) return 0;
        // Esc in EDIT mode goes back from a sub program to the main program. The file is reopened
        // only if the two names differ; the caret and the stored block line and position return to
        // the start in either case.
        const std::string m0 = sMainProg(), s = sSubProg();
        if (!m0.empty() && !bSamePath(m0, s))
            m_opEditor->pe_bForcedFileOpen((sNcPath() + m0 + kszNcExt).c_str());
        m_opEditor->pe_vSetReadOnly(0);
        vCaretToStart();
        scf::vSetBak(*m_tModule.tpBMap, MAP_Layout::nMainBlkLine(0), 0.0);
        scf::vSetBak(*m_tModule.tpBMap, MAP_Layout::nMainBlkPos(0), 0.0);
        // The help window hides itself on Esc (and gives the host its keys back): only when it is up.
        if (m_opHelp->isVisible()) OD_lSendHostMessage(m_opHelp.get(), WM_KEYDOWN, VK_ESCAPE, 0);
        return 0;
    }
    if (key == VK_F12) {
        if (m_tModule.nLang != scf::kKorean) return 0;
        char code[8] = {};
        // Without a code to look up, a fixed page is shown instead. The help exists for the Korean
        // setting only.
        if (m_opEditor->PE_caGetCode(code) != nullptr)
            m_opHelp->HLP_bCallHelpByName(code);
        else
            m_opHelp->HLP_bCallHelpByFile(kszNoCodePage, 0);
        m_opHelp->show();
        m_opHelp->raise();
        return 0;
    }
    if (m_nPage == kMainPage)
        vKeyMain(key);
    else
        vKeyUtil(key);
    return 0;
}

// Turns a code into its operator message bit by way of the table. A code that is not listed
// changes nothing, and a bit is only set here, not cleared.
void CScreen::vError(unsigned code) {
    for (const TErrorBit& e : kErrorBits)
        if (e.uCode == code) scf::vSetSysBit(*m_tModule.tpMap, kbOperatorMsg, e.nBit);
}

} // namespace pt
