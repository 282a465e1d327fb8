/*
 * Receives the host's messages in nWndProc and sends keys to vKeyDown and list notifications to
 * the explorer; Return or a double click on a file goes on to vSelectProgram. The explorer is
 * given the addresses of m_sBase, m_sFolder and m_sExt, and vSelectProgram reads the chosen
 * program from them. vMark and vPaste share the lists m_aSources and m_aNames, while the
 * explorer's pending flags tell a copy from a move. Refusals reach the operator as a bit set by
 * vError, a message box or a text in the comment line.
 */
#include "pmgr_CAdmin.h"

#include "PA_ProgName.h"
#include "pm_Folder.h"
#include "pm_Notify.h"

#include "MapLayout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>

namespace {

// vSelectProgram takes row 0 for Korean and row 1 for any other language. The first text goes into
// a message box, the other two into the comment line.
struct TTexts {
    const char* szEditOnly;
    const char* szTooLong;
    const char* szBadName;
};
// By scf::ELanguage.
constexpr TTexts kTexts[2] = {
    {"EDIT Mode인 경우만 선택가능합니다.", "경로가 너무 깁니다 !!", "프로그램 이름이 잘못되었습니다 !!"},
    {"Program selection is allowed in EDIT Mode", "Path is too long !!", "Invalid program name !!"},
};
// The captions stay the same in both languages, and the tests compare them letter for letter.
constexpr const char* kszWarning = "Warnning";
constexpr const char* kszQuestion = "Question";
// Asked in either language.
constexpr const char* kszOverwriteAll = "이미 존재 하는 파일입니다.\n덮어 쓰시겠습니까?";

// Changes two roles in a copy of the widget's own palette, so its other colours stay as they were.
void vColours(QWidget* w, COLORREF text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, OD_CDC::oColor(text));
    p.setColor(QPalette::Base, OD_CDC::oColor(kPmgrWhite));
    w->setPalette(p);
}

} // namespace

// Builds the explorer completely but leaves it hidden until vShow. Language and layout are taken
// from the module here only, so a later change of either needs a new screen.
pmgr_CAdmin::pmgr_CAdmin(const scf::TModule& module) : m_tModule(module) {
    const bool korean = module.nLang == scf::kKorean;
    m_opExplorer = std::make_unique<pm_CListView>();
    if (korean) {
        const pm_TFileData& k = pm_ktFileDataKorean;
        m_opExplorer->pm_vSetFileData(k.aCaption, k.aExt, k.aType, k.aValue, k.aText);
    } else {
        m_opExplorer->pm_vSetFileData();
    }
    m_opExplorer->pm_vSetLanguage(korean ? 1 : 0);
    char sys[kPmgrPathCapacity] = {};
    module.opMap->MAP_vGetSysPath(sys, sizeof sys);
    const std::string programFolder = pm_sProgramFolder(sys);
    // Made before pm_vInitialize receives the folder as an argument.
    pm_bEnsureFolder(programFolder);
    // Any nonzero nLarge picks the second row of the layout table.
    const pmgr_TLayout& l = kPmgrLayout[module.nLarge != 0 ? 1 : 0];
    m_opExplorer->pm_vInitialize(module.opHost, l.nX, l.nY, l.aWidths, l.nHeight, l.nPreview, &m_sBase,
                                 &m_sFolder, &m_sExt, korean ? pm_kaMessagesKorean : pm_kaMessagesEnglish,
                                 programFolder, module.nLarge);
    // The same mapping that eventFilter applies to the rename editor, so a key means the same in
    // both places.
    m_opExplorer->pm_vSetKeyMappingFunc(&OD_wKeyMapping);
    m_opExplorer->pm_vSetFont(l.nFontHeight, l.nFontWidth, kPmgrFontWeight);
    vColours(m_opExplorer->pm_opGetCommentWnd(), kPmgrCommentText);
    vColours(m_opExplorer->opPreview(), kPmgrPreviewText);
    m_opExplorer->pm_vHideWindow();
}

// Lets the explorer clean up while this object's members still exist; the unique_ptr deletes it
// afterwards.
pmgr_CAdmin::~pmgr_CAdmin() {
    if (m_opExplorer) m_opExplorer->pm_vOnDestroy();
}

void pmgr_CAdmin::vShow() {
    m_opExplorer->pm_vShowWindow();
    m_opExplorer->pm_bSelectFileItem(0);
}

void pmgr_CAdmin::vHide() {
    m_opExplorer->pm_vHideWindow();
}

// Looks the code up in kPmgrErrorBits and only sets the bit, never clears it. Code 1 sets bit 13,
// for example, and a code not in the table, such as 3, sets nothing.
void pmgr_CAdmin::vError(unsigned code) {
    for (const pmgr_TErrorBit& e : kPmgrErrorBits)
        if (e.uCode == code) scf::vSetSysBit(*m_tModule.tpMap, kbOperatorMsg, e.nBit);
}

bool pmgr_CAdmin::bAutoRunning() const {
    return scf::bSysBit(*m_tModule.tpMap, kbAutoRunning, kBitAutoRunning);
}

// Not a plain query: with protection on it also reports kErrProtected. Callers therefore ask it
// first, so that a protected key press is reported even while the comment has the focus.
bool pmgr_CAdmin::bProtected() {
    if (!scf::bSysBit(*m_tModule.tpMap, kbProtection, kBitProtection)) return false;
    vError(kErrProtected);
    return true;
}

// The second test also holds while the window is not active: hasFocus is then false, but the
// window still remembers which child has its focus.
bool pmgr_CAdmin::bCommentFocused() const {
    pm_CCommentWnd* c = m_opExplorer->pm_opGetCommentWnd();
    return c != nullptr && (c->hasFocus() || c->window()->focusWidget() == c);
}

// Reads channel 0, the channel vSelectProgram writes. The zeroed buffer is a valid string before
// the call fills it.
std::string pmgr_CAdmin::sProg(bool main) const {
    char name[kPmgrNameCapacity] = {};
    if (main)
        m_tModule.opMap->MAP_vGetMainProg(0, name, sizeof name);
    else
        m_tModule.opMap->MAP_vGetSubProg(0, name, sizeof name);
    return name;
}

// Each message is answered with 0, handled or not. For WM_NOTIFY, lParam carries a pointer to the
// notification header.
int pmgr_CAdmin::nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY: {
        if (static_cast<int>(wParam) != pm_kIdList || lParam == 0) return 0;
        // The explorer handles the notification before pm_bIsFile is asked. Return on a folder
        // opens it and selects no program.
        m_opExplorer->pm_nOnMessage(static_cast<UINT>(wParam), lParam);
        const auto* hdr = reinterpret_cast<const pm_TNmHdr*>(lParam);
        // The header's code is tested first, because only a key-down notification has the longer
        // structure with wVKey.
        if (hdr->nCode == pm_LVN_KEYDOWN &&
            reinterpret_cast<const pm_TNmLvKeyDown*>(lParam)->wVKey == pm_VK_ADD)
            m_opExplorer->pm_vDisplayFile();
        if ((hdr->nCode == pm_NM_RETURN || hdr->nCode == pm_NM_DBLCLK) && m_opExplorer->pm_bIsFile())
            vSelectProgram();
        return 0;
    }
    case WM_COMMAND:
        m_opExplorer->pm_nOnClientFocus(wParam, lParam);
        m_opExplorer->pm_opGetCommentWnd()->pm_vOnMessage(wParam, lParam);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // The comment editor and the preview list carry their colours, set when they were made.
        return 0;
    case WM_KEYDOWN:
        vKeyDown(static_cast<UINT>(wParam));
        return 0;
    default:
        return 0;
    }
}

// Makes all its checks before the first write, so a refused selection leaves the channel's path,
// program names and block data as they were and sends no keys to the host.
void pmgr_CAdmin::vSelectProgram() {
    MAP_TData& map = *m_tModule.tpMap;
    if (bAutoRunning()) {
        vError(kErrAutoRunning);
        return;
    }
    const TTexts& t = kTexts[m_tModule.nLang == scf::kKorean ? 0 : 1];
    if (scf::dSys(map, scf::kdMachineType) == kPmgrEditOnlyMachine &&
        m_tModule.opMap->MAP_nGetMode(0) != MAP_Layout::kEdit) {
        OD_nMessageBox(m_tModule.opHost, t.szEditOnly, kszWarning, MB_OK);
        return;
    }
    // What the channel's texts cannot hold whole, or the block feeder would refuse, is not selected.
    if (m_sFolder.size() >= kPmgrPathCapacity || m_sBase.size() >= kPmgrNameCapacity) {
        m_opExplorer->pm_vSendMessage(t.szTooLong);
        return;
    }
    if (!PA_bIsSafeProgName(m_sBase.c_str(), kPmgrNameCapacity)) {
        m_opExplorer->pm_vSendMessage(t.szBadName);
        return;
    }
    MAP_CMapMnger* mm = m_tModule.opMap;
    mm->MAP_vSetNCPath(0, m_sFolder.c_str());
    mm->MAP_vSetMainProg(0, m_sBase.c_str());
    mm->MAP_vSetSubProg(0, m_sBase.c_str());
    mm->MAP_vSetAutoBlkData(0, m_sBase.c_str(), 0, 0);
    // The keys follow the writes, so a host that reads the map on F9 or F11 finds the new program
    // there.
    OD_lSendHostMessage(m_tModule.opHost, WM_KEYDOWN, VK_F9, 0);
    OD_lSendHostMessage(m_tModule.opHost, WM_KEYDOWN, VK_F11, 0);
}

void pmgr_CAdmin::vKeyDown(UINT key) {
    pm_CListView& x = *m_opExplorer;
    switch (key) {
    // Ends a comment edit only. Return in the list arrives as pm_NM_RETURN through WM_NOTIFY
    // instead.
    case VK_RETURN:
        if (bCommentFocused()) x.pm_vCommentReturn();
        return;
    case VK_DELETE:
    case VK_F3:
        if (bProtected() || bCommentFocused()) return;
        // The explorer decides, from the current program names and the running state; a refusal
        // comes back as the return value and becomes operator-message bit 13.
        if (x.pm_nDeleteFile(sProg(true), sProg(false), bAutoRunning() ? 1 : 0) ==
            pm_CListView::kDeleteRefused)
            vError(kErrCurrentProg);
        return;
    case VK_F1:
        if (!bProtected()) vMark(true);
        return;
    case VK_F2:
        if (!bProtected()) vMark(false);
        return;
    case VK_F4:
        if (!bProtected()) vPaste();
        return;
    case VK_F5: {
        if (bProtected() || bCommentFocused()) return;
        int refused = 0;
        QLineEdit* edit = x.pm_opRenameFile(refused, sProg(true), sProg(false), bAutoRunning() ? 1 : 0);
        if (edit != nullptr) {
            // The rename edit-window: its keys pass through the key mapping, and F7 ends it unchanged.
            m_opRenameEdit = edit;
            edit->installEventFilter(this);
            // The comparison keeps an old editor that is destroyed late from clearing the pointer
            // to a newer one. Only the address is compared, and with this object as context the
            // connection ends with it.
            connect(edit, &QObject::destroyed, this, [this, edit] {
                if (m_opRenameEdit == edit) m_opRenameEdit = nullptr;
            });
        }
        if (refused != 0) vError(kErrCurrentProg);
        return;
    }
    case VK_F6:
        if (!bProtected() && !bCommentFocused()) x.pm_opGetCommentWnd()->pm_vEditComment();
        return;
    case VK_F7:
        // F7 ends the innermost activity first: a comment edit, then a rename that has the focus,
        // and otherwise the explorer's own pending operation.
        if (bCommentFocused())
            x.pm_opGetCommentWnd()->pm_vCancel();
        else if (m_opRenameEdit != nullptr && m_opRenameEdit->hasFocus()) {
            // sendEvent delivers before it returns, so the event may live on the stack; a posted
            // event would have to be on the heap.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(m_opRenameEdit, &esc);
        } else
            x.pm_vCancel();
        return;
    default:
        // The numeric "+" arrives as the list's key-down notification too: that one toggles the view.
        return;
    }
}

// Gives F7 its meaning inside the rename editor, whose keys go to that widget rather than to
// vKeyDown.
bool pmgr_CAdmin::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_opRenameEdit && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const UINT key = pm_CListView::uKeyOf(k);
        if (key != 0) {
            UINT message = (k->modifiers() & Qt::AltModifier) != 0 ? WM_SYSKEYDOWN : WM_KEYDOWN;
            // The mapping may change the message as well as the key, so both are tested
            // afterwards. An Alt combination goes in as WM_SYSKEYDOWN.
            const UINT mapped = OD_wKeyMapping(&message, key);
            if (message == WM_KEYDOWN && mapped == VK_F7) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(m_opRenameEdit, &esc);
                // Keeps the original key from the editor, which the Escape has just ended.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, e);
}

// Collects the selected rows as sources for vPaste, and each call drops the earlier marks. With
// the comment focused no row is collected.
void pmgr_CAdmin::vMark(bool copy) {
    pm_CListView& x = *m_opExplorer;
    m_aSources.clear();
    m_aNames.clear();
    if (!bCommentFocused()) {
        for (int row = 0; row < x.topLevelItemCount(); ++row) {
            if (!x.topLevelItem(row)->isSelected()) continue;
            // The row is made current first, since the copy and move calls take no row themselves.
            x.pm_vSetCurrentItem(row);
            if (copy)
                x.pm_vCopyFile();
            else
                x.pm_vMoveFile();
            // The flag serves as the explorer's answer for this row: set, the row was accepted and
            // its path and name are stored. With A.nc, B.nc and the folder WORK selected, two
            // sources result.
            bool& pending = copy ? x.m_bCopyPending : x.m_bMovePending;
            if (pending) {
                m_aSources.push_back(x.pm_caGetCaBuffer());
                m_aNames.push_back(x.pm_caGetCaFileName());
            }
            // Cleared so that a refused row does not inherit the acceptance of the row before it.
            pending = false;
        }
    }
    (copy ? x.m_bCopyPending : x.m_bMovePending) = true;
}

// Works through the marks from the front, with m_aSources and m_aNames always shortened together.
// On leaving, both lists are empty and both flags are off, so a second F4 pastes nothing.
void pmgr_CAdmin::vPaste() {
    pm_CListView& x = *m_opExplorer;
    // Copy or move is decided once, before the loop; each pass then sets the matching flag again
    // for the next file.
    const bool copy = x.m_bCopyPending;
    const bool move = !copy && x.m_bMovePending;
    // Taken before the list shrinks, or the last of several files would count as a single one.
    const bool many = m_aSources.size() > 1;
    bool overwriteAll = false;
    while (!m_aSources.empty() && (copy || move)) {
        // Copies, not references, because the erase calls below remove the elements.
        const std::string source = m_aSources.front(), name = m_aNames.front();
        m_aSources.erase(m_aSources.begin());
        m_aNames.erase(m_aNames.begin());
        x.pm_vSetCaBuffer(source);
        x.pm_vSetCaFileName(name);
        // A single file leaves the question to the explorer; for several, a conflict is only
        // flagged and asked about below.
        x.pm_vPasteFile(many ? pm_CListView::kPasteOneOfMany : pm_CListView::kPasteAsk);
        if (many && x.m_bPasteConflictOccurred && !overwriteAll) {
            x.pm_vSendMessage({});
            if (OD_nMessageBox(m_tModule.opHost, kszOverwriteAll, kszQuestion, MB_YESNO | MB_ICONQUESTION) !=
                IDYES) {
                // After No, the files already pasted stay and the rest are dropped. If B of A, B
                // and C conflicts, A has been pasted, B keeps its old content and C is not tried.
                x.m_bPasteConflictOccurred = false;
                x.m_bCopyPending = false;
                x.setFocus(Qt::OtherFocusReason);
                x.pm_vCancel();
                m_aSources.clear();
                m_aNames.clear();
                break;
            }
            // One Yes covers the rest of this paste. The next F4 starts with the variable false
            // again.
            overwriteAll = true;
            x.setFocus(Qt::OtherFocusReason);
            x.pm_vPasteFile(pm_CListView::kPasteOverwrite);
        } else if (overwriteAll) {
            // After a Yes, each later file is pasted with overwriting too, without another box.
            x.pm_vPasteFile(pm_CListView::kPasteOverwrite);
        }
        (copy ? x.m_bCopyPending : x.m_bMovePending) = true;
    }
    m_aSources.clear();
    m_aNames.clear();
    x.m_bCopyPending = false;
    x.m_bMovePending = false;
}
