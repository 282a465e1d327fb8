/*
 * Lets the operator pick program files in an explorer, keep them in an ordered list and run them
 * one after another on path 0. Messages enter through lWndProc: return or double-click on a file
 * adds it, and function keys edit the list or start and stop the run. While running, vStep watches
 * the total count and answers a rise by selecting the next entry and pulsing the cycle request.
 * List rows and m_aFolders run in parallel, so an edit must change both at the same index. The
 * selection found at the start is saved and put back after the last entry.
 */
#include "jq_Screen.h"

#include "MAP_CMapMnger.h"
#include "pm_Folder.h"
#include "pm_Notify.h"

#include <QTimer>

namespace jq {

namespace {

struct TTexts {
    const char* szTitle;
    const char* szEmpty;
    const char* szTooLong;
};
// By scf::ELanguage.
constexpr TTexts kTexts[2] = {
    {"스케쥴링 프로그램", "선택된 스케쥴링 프로그램이 없습니다.",
     "경로가 너무 길어 스케쥴링할 수 없습니다 !!"},
    {"Scheduled Program", "No Scheduled Progarm", "The path is too long to schedule !!"},
};
// Shown in either language.
constexpr const char* kszFull = "최대 스케쥴링 프로그램 개수(150)를 넘었습니다.";

struct TLayout {
    int nX, nY;
    int aWidths[4];
    int nHeight;
    int nFontHeight, nFontWidth;
};
constexpr TLayout kLayout[2] = {
    {5, 76, {145, 55, 85, 115}, 315, 12, 6},
    {6, 95, {181, 69, 106, 150}, 394, 16, 8},
};
// Unscaled edges; right and bottom are exclusive. QRect's corner points are inclusive, hence the
// -1 where they are used: unscaled, the list covers x 430 to 634, 205 pixels.
constexpr int kListLeft = 430, kListTop = 100, kListRight = 635, kListBottom = 420;
constexpr int kTitleTop = 76, kTitleBottom = 99;
constexpr int kExplorerWeight = 400, kListWeight = 700;

// Qt drops the call if the context object is destroyed first, so a callback that captures the
// screen does not run after it is gone.
void vDefaultClock(QObject* context, UINT ms, std::function<void()> f) {
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, context, std::move(f));
}
TClock g_fnClock = &vDefaultClock;

void vColours(QWidget* w, COLORREF text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, OD_CDC::oColor(text));
    p.setColor(QPalette::Base, OD_CDC::oColor(kWhite));
    w->setPalette(p);
}

} // namespace

// An empty clock puts the QTimer one back, so g_fnClock can be called without a check.
void vSetClock(TClock clock) {
    g_fnClock = clock ? std::move(clock) : TClock(&vDefaultClock);
}

CScreen::CScreen(const scf::TModule& module) : m_tModule(module), m_oWhite(OD_CDC::oColor(kWhite)) {
    const bool korean = module.nLang == scf::kKorean;
    const int large = module.nLarge != 0 ? 1 : 0;
    auto S = [large](int v) { return scf::nScale(large, v); };
    char sys[kFolderCapacity] = {};
    module.opMap->MAP_vGetSysPath(sys, sizeof sys);
    const std::string programFolder = pm_sProgramFolder(sys);
    pm_bEnsureFolder(programFolder);

    m_opExplorer = std::make_unique<pm_CListView>();
    if (korean) {
        const pm_TFileData& k = pm_ktFileDataKorean;
        m_opExplorer->pm_vSetFileData(k.aCaption, k.aExt, k.aType, k.aValue, k.aText);
    }
    m_opExplorer->pm_vSetLanguage(korean ? 1 : 0);
    // Static, so the table outlives the constructor for an explorer that keeps the pointer.
    static const char* aMessages[pm_kMessages];
    for (int i = 0; i < pm_kMessages; ++i)
        aMessages[i] = i == pm_kMsgExists ? pm_kszExistsKoreanDialog : pm_kaMessagesKorean[i];
    const TLayout& l = kLayout[large];
    m_opExplorer->pm_vPreviewWndOnOff(0);
    // The explorer gets the addresses of m_sBase, m_sFolder and m_sExt; lWndProc reads the first
    // two when a file is chosen, so they must live as long as the explorer.
    m_opExplorer->pm_vInitialize(module.opHost, S(5), S(76), l.aWidths, S(315), 0, &m_sBase, &m_sFolder,
                                 &m_sExt, aMessages, programFolder, large);
    m_opExplorer->pm_vSetKeyMappingFunc(&OD_wKeyMapping);
    m_opExplorer->pm_vSetFont(l.nFontHeight, l.nFontWidth, kExplorerWeight);
    vColours(m_opExplorer->pm_opGetCommentWnd(), kEditText);
    m_opExplorer->pm_vHideWindow();

    m_opList = new QListWidget(module.opHost);
    OD_vSetResourceId(m_opList, kIdScheduleList);
    m_opList->setFrameShape(QFrame::Box);
    m_opList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_opList->setGeometry(
        QRect(QPoint(S(kListLeft), S(kListTop)), QPoint(S(kListRight) - 1, S(kListBottom) - 1)));
    m_oListFont = scf::oCellFont(l.nFontHeight, l.nFontWidth, kListWeight);
    m_opList->setFont(m_oListFont);
    vColours(m_opList, kListText);
    // Hands the keyboard focus back to the explorer when the row changes. While the list is
    // hidden, such as during construction, the focus is left alone.
    connect(m_opList, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_opList->isVisible()) m_opExplorer->setFocus(Qt::OtherFocusReason);
    });
    m_opList->hide();
    m_dStoredCount = dCount();
}

// The explorer is told of the end before it is freed. Deleting the list also detaches it from its
// Qt parent, so the host does not delete it a second time.
CScreen::~CScreen() {
    if (m_opExplorer) m_opExplorer->pm_vOnDestroy();
    m_opExplorer.reset();
    delete m_opList;
}

QRect CScreen::tTitleBox() const {
    auto S = [this](int v) { return scf::nScale(m_tModule.nLarge, v); };
    return QRect(QPoint(S(kListLeft), S(kTitleTop)), QPoint(S(kListRight) - 1, S(kTitleBottom) - 1));
}

double CScreen::dCount() const {
    return scf::dBak(*m_tModule.tpBMap, kdTotalCount);
}

void CScreen::vShow() {
    m_opExplorer->pm_vShowWindow();
    m_opList->show();
}

void CScreen::vHide() {
    m_opExplorer->pm_vHideWindow();
    m_opList->hide();
}

void CScreen::vPaint(OD_CDC* dc) {
    if (dc == nullptr) return;
    const QRect box = tTitleBox();
    dc->vSetTextColor(kTitleText);
    dc->vSetBkColor(kTitleBack);
    dc->vSetOpaque(true);
    dc->vText(box, QString::fromUtf8(kTexts[m_tModule.nLang == scf::kKorean ? 0 : 1].szTitle),
              OD_CDC::kDtCenter | OD_CDC::kDtVCenter | OD_CDC::kDtSingleLine);
    dc->vEdge(box, OD_CDC::kEdgeRaised);
}

void CScreen::vMessage(const char* text) {
    m_opExplorer->pm_vSendMessage(text);
}

void CScreen::vSelect(int row) {
    m_opList->setCurrentRow(row);
}

// ---- the list ---------------------------------------------------------------------------------------------

void CScreen::vAdd(const std::string& folder, const std::string& base) {
    if (m_opList->count() >= kMaxEntries) {
        vMessage(kszFull);
        return;
    }
    // The capacities are buffer sizes that include the terminating null, so a text of exactly that
    // length is already too long.
    if (folder.size() >= kFolderCapacity || base.size() >= kNameCapacity) {
        vMessage(kTexts[m_tModule.nLang == scf::kKorean ? 0 : 1].szTooLong);
        return;
    }
    // The new entry goes below the selected one and becomes the selection, so repeated adds keep
    // their order: with row 2 selected it lands at 3, with none selected at 0.
    const int at = nSelected() < 0 ? 0 : nSelected() + 1;
    m_opList->insertItem(at, QString::fromStdString(base));
    m_aFolders.insert(m_aFolders.begin() + at, folder);
    vSelect(at);
}

void CScreen::vKeyDown(UINT key) {
    const int n = m_opList->count(), sel = nSelected();
    switch (key) {
    case VK_F2:
        if (sel < 0) return;
        // takeItem passes ownership to the caller, so the item must be deleted here.
        delete m_opList->takeItem(sel);
        m_aFolders.erase(m_aFolders.begin() + sel);
        // The row above is selected next, or the new first row when row 0 was removed.
        if (m_opList->count() > 0) vSelect(sel > 0 ? sel - 1 : 0);
        return;
    case VK_F3:
        m_opList->clear();
        m_aFolders.clear();
        return;
    case VK_F4:
    case VK_F5: {
        // F4 moves the entry down and F5 up. With four entries and row 3 selected, F4 gives 4,
        // which is outside the list, and nothing moves.
        const int to = key == VK_F4 ? sel + 1 : sel - 1;
        if (n < 2 || sel < 0 || to < 0 || to >= n) return;
        QListWidgetItem* item = m_opList->takeItem(sel);
        m_opList->insertItem(to, item);
        // The two rows are neighbours, so one swap gives the folders the same order as the moved
        // item.
        std::swap(m_aFolders[static_cast<std::size_t>(sel)], m_aFolders[static_cast<std::size_t>(to)]);
        vSelect(to);
        return;
    }
    case VK_F6:
        // Stops at the last row instead of wrapping round.
        if (n >= 2) vSelect(sel < 0 ? 0 : std::min(sel + 1, n - 1));
        return;
    case VK_F7:
        if (n >= 2 && sel > 0) vSelect(sel - 1);
        return;
    case VK_F8:
        vStartStop();
        return;
    default:
        return;
    }
}

// ---- running ----------------------------------------------------------------------------------------------

void CScreen::vStartStop() {
    MAP_TData& map = *m_tModule.tpMap;
    // The same key stops a run. The saved selection is not put back here but left to vStep through
    // m_bRestorePending.
    if (m_bRunning) {
        m_bRunning = false;
        m_bRestorePending = true;
        scf::vClearSysBit(map, kbOperatorMsg, kBitScheduling);
        return;
    }
    if (m_opList->count() == 0) {
        vMessage(kTexts[m_tModule.nLang == scf::kKorean ? 0 : 1].szEmpty);
        return;
    }
    m_bRunning = true;
    m_nNext = 0;
    // The count at the start is the baseline: starting requests no cycle itself, and the first
    // entry waits until the count rises above it.
    m_dStoredCount = dCount();
    scf::vSetSysBit(map, kbOperatorMsg, kBitScheduling);
    char path[kFolderCapacity] = {}, main[kNameCapacity] = {}, sub[kNameCapacity] = {};
    m_tModule.opMap->MAP_vGetNCPath(0, path, sizeof path);
    m_tModule.opMap->MAP_vGetMainProg(0, main, sizeof main);
    m_tModule.opMap->MAP_vGetSubProg(0, sub, sizeof sub);
    m_sSavedPath = path;
    m_sSavedMain = main;
    m_sSavedSub = sub;
}

void CScreen::vSelectEntry(int index) {
    // The call comes after a wait in which keys may have shortened the list, so the index is
    // checked again.
    if (index < 0 || index >= m_opList->count()) return;
    const std::string name = m_opList->item(index)->text().toStdString();
    m_tModule.opMap->MAP_vSetNCPath(0, m_aFolders[static_cast<std::size_t>(index)].c_str());
    m_tModule.opMap->MAP_vSetMainProg(0, name.c_str());
    m_tModule.opMap->MAP_vSetSubProg(0, name.c_str());
}

void CScreen::vRestoreSelection() {
    m_tModule.opMap->MAP_vSetNCPath(0, m_sSavedPath.c_str());
    m_tModule.opMap->MAP_vSetMainProg(0, m_sSavedMain.c_str());
    m_tModule.opMap->MAP_vSetSubProg(0, m_sSavedSub.c_str());
}

void CScreen::vStep() {
    MAP_TData& map = *m_tModule.tpMap;
    if (m_bRunning) {
        // Sets the bit again if something else cleared it during the run.
        if (!scf::bSysBit(map, kbOperatorMsg, kBitScheduling))
            scf::vSetSysBit(map, kbOperatorMsg, kBitScheduling);
        const double count = dCount();
        // Negated so that a count that is not a number also means no progress. A jump from 10 to
        // 12 still takes only one entry.
        if (!(count > m_dStoredCount)) return;
        m_dStoredCount = count;
        // With three entries, the first three rises select rows 0, 1 and 2; the fourth ends the
        // run and restores the saved selection.
        if (m_nNext < m_opList->count()) {
            const int index = m_nNext++;
            // The cycle request follows the selection in the same callback, after kSelectWait, and
            // a second delay clears it again to form a pulse. The index is captured by value
            // because m_nNext has already moved on.
            g_fnClock(this, kSelectWait, [this, index] {
                vSelectEntry(index);
                scf::vSetSysBit(*m_tModule.tpMap, kbCycleRequest, kBitCycleRequest);
                g_fnClock(this, kPulseWidth,
                          [this] { scf::vClearSysBit(*m_tModule.tpMap, kbCycleRequest, kBitCycleRequest); });
            });
        } else {
            m_bRunning = false;
            scf::vClearSysBit(map, kbOperatorMsg, kBitScheduling);
            vRestoreSelection();
        }
        return;
    }
    if (m_bRestorePending) {
        m_bRestorePending = false;
        const double count = dCount();
        // After a stop, the saved selection returns only if the count has risen since the last
        // stored value.
        if (count > m_dStoredCount) {
            m_dStoredCount = count;
            vRestoreSelection();
        }
    }
}

LPARAM CScreen::lWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY: {
        if (static_cast<int>(wParam) != pm_kIdList || lParam == 0) return 0;
        auto* hdr = reinterpret_cast<pm_TNmHdr*>(lParam);
        if (hdr->nCode == pm_LVN_KEYDOWN) {
            auto* kd = reinterpret_cast<pm_TNmLvKeyDown*>(lParam);
            UINT msg = WM_KEYDOWN;
            // The key is mapped inside the notification itself, so the explorer below receives the
            // mapped code.
            kd->wVKey = OD_wKeyMapping(&msg, kd->wVKey);
        }
        // The explorer handles the notification before its state is read, so pm_bIsFile and the
        // folder and name passed to vAdd reflect this event.
        m_opExplorer->pm_nOnMessage(static_cast<UINT>(wParam), lParam);
        if ((hdr->nCode == pm_NM_RETURN || hdr->nCode == pm_NM_DBLCLK) && m_opExplorer->pm_bIsFile())
            vAdd(m_sFolder, m_sBase);
        return 0;
    }
    case WM_COMMAND:
        m_opExplorer->pm_nOnClientFocus(wParam, lParam);
        m_opExplorer->pm_opGetCommentWnd()->pm_vOnMessage(wParam, lParam);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // The comment editor and the schedule list carry their colours, set when they were made.
        return 0;
    case WM_KEYDOWN:
        vKeyDown(static_cast<UINT>(wParam));
        return 0;
    default:
        return 0;
    }
}

} // namespace jq
