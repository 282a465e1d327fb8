/*
 * Builds and drives the tabbed parameter, diagnosis and status pages of the screens, one module
 * per screen at most. The loader reads Param.txt, creates a module per accepted line and stores it
 * in a table indexed by screen number, and the exported functions forward show, hide, refresh and
 * window messages to the module in that slot. Each module owns an admin object that holds the
 * grids and a tab control that shows them. Diagnosis and status modules can live in a floating
 * frame, which refreshes them from its own timer and passes function keys back to the main window.
 * A shared busy flag keeps a refresh from starting inside another one.
 */
#include "bh_CModule.h"

#include "bh_CAdminDiag.h"
#include "bh_CAdminParam.h"
#include "bh_CAdminStatus.h"
#include "bh_CFileInfoDlg.h"
#include "bh_CSercosIODlg.h"
#include "bh_CTabCtrl.h"
#include "bh_Dialogs.h"
#include "bh_WndMsg.h"

#include "OD_Internal.h"

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimerEvent>

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace L = MAP_Layout;

namespace {

// Indexed by screen number; a null slot means the screen has no module. The table owns the modules
// until vReleaseParamModules deletes them.
bh_CModuleBase* g_apModule[OD::kScreens] = {};

constexpr int kLineMax = 255;      // characters of a Param.txt line
constexpr int kFrameTimerMs = 100; // a floating frame refreshes its page this often
// COLORREF keeps blue in its high byte, so 0x800000 is dark blue, not dark red.
constexpr COLORREF kLabelText = 0x800000;
constexpr COLORREF kLabelBk = 0xDCDCDC;
constexpr int kSercosKey = 7;   // the soft key that calculates the SERCOS I/O on the I/O page
constexpr int kAxisKeyDown = 2; // soft keys of the axis steps
constexpr int kAxisKeyUp = 3;

// Function keys of the modules.
enum EKey : UINT {
    kKeyPageLeft = VK_F1,
    kKeyPageRight = VK_F2,
    kKeyAxisDown = VK_F3,
    kKeyAxisUp = VK_F4,
    kKeyInput = VK_F5,
    kKeyFind = VK_F6,
    kKeyPrint = VK_F7,
    kKeySercos = VK_F8,
    kKeyEnter = VK_RETURN,
    // Shares its key with kKeyAxisUp, as kKeyFileInfo does with kKeyAxisDown. The module that gets
    // the key decides the meaning, so one switch must not hold both names of a pair.
    kKeyAddUser = VK_F4,
    kKeyFileInfo = VK_F3,
};

// SERCOS I/O settings the parameter module writes after the timing dialog (system-map doubles).
constexpr int kdIoInputs = 44061;    // 16: speed, position, input, output counts of IDs 0-3
constexpr int kdIoFlagA = 43978;     // := 0
constexpr int kdIoFlagB = 43983;     // := 1
constexpr int kdIoFlagC = 43988;     // := 3
constexpr int kdIoModules = 43989;   // the module count chosen
constexpr int kdIoIdNumbers = 44001; // 8: ID numbers then kind codes
constexpr int kdIoCommTimes = 44021; // 4
// The seven result rows in their stored order.
constexpr int kdIoResults[bh_kIoRows] = {44045, 44025, 44041, 44033, 44049, 44037, 44029};

// The order must match gridOfPage in bh_bCreate, since the page number indexes both.
const char* const kParamTabsKo[bh_CModuleParam::kPages] = {
    "프로그램", "사용자", "가공 1", "가공 2", "시스템", "매크로", "축", "I/O 설정", "특수기능", "HMI"};
const char* const kParamTabsEn[bh_CModuleParam::kPages] = {"PROGRAM",  "USER",  "MACHINING 1", "MACHINING 2",
                                                           "SYSTEM",   "MACRO", "AXIS",        "I/O SETTING",
                                                           "SPECIFIC", "HMI"};
const char* const kDiagTabs[bh_CModuleDiag::kPages] = {"X-Y", "G-F", " R ", " T ", " C ", " D ", "USER"};
const char* const kStatusTabsEn[bh_CModuleStatus::kPages] = {"Status Info 1", "Status Info 2",
                                                             "Status Info 3", "Specific", "Monitoring"};
const char* const kStatusTabsKo[bh_CModuleStatus::kPages] = {"상태정보 1", "상태정보 2", "상태정보 3",
                                                             "특수기능", "모니터링"};
// Status tab -> list (the bit grid is tab 2).
constexpr int kStatusList[bh_CModuleStatus::kPages] = {0, 1, -1, 2, 3};

// 0 is Korean, 1 is English for every other setting; the caption choices below test for 0.
int nLanguageOf() {
    return OD::bKorean() ? 0 : 1;
}

// May give null; callers then leave the widget's font as it is.
const QFont* opHmiFont() {
    return OD_vGetQVFont();
}

} // namespace

// ---- base ------------------------------------------------------------------------------------------------

bh_CModuleBase::~bh_CModuleBase() = default;

// Must run first in bh_bCreate, because vCreateTab and the admin objects use the language, flag
// and parent set here. The language is read once, so captions keep it until the module is created
// again. A null map leaves both map views null.
void bh_CModuleBase::vSetCommon(int flag, QWidget* parent, MAP_CMapMnger* map) {
    m_nLanguage = nLanguageOf();
    m_opParent = parent;
    m_nFlag = flag;
    m_opMap = map;
    m_tpMap = map != nullptr ? map->MAP_tpGetMap() : nullptr;
    m_tpBMap = map != nullptr ? map->MAP_tpGetBMap() : nullptr;
}

void bh_CModuleBase::vFocusCurrent() {
    if (m_opTab != nullptr && m_opTab->opCurPage() != nullptr) m_opTab->opCurPage()->setFocus();
}

// Adding the page count before the remainder keeps a step to the left from going negative. With 10
// pages, page 0 and step -1 give (0 - 1 + 10) % 10 = 9, and page 9 with step 1 gives 20 % 10 = 0.
void bh_CModuleBase::vStepPage(int step, int pages) {
    if (m_opTab == nullptr) return;
    const int page = (m_opTab->nCurPage() + step + pages) % pages;
    m_opTab->bh_vSelectPage(page);
}

// Accepts only an activation whose low word is exactly 1; other activation codes return false and
// go on to the caller's own message handling.
bool bh_CModuleBase::bActivated(UINT message, WPARAM wParam) {
    if (message != bh_WM_ACTIVATE || (wParam & 0xFFFF) != 1) return false;
    vFocusCurrent();
    return true;
}

// Makes the tab control, inside a new floating frame or directly in the parent. The sizes in place
// are unscaled and go through OD_nScale here. vDestroyTab releases both objects.
void bh_CModuleBase::vCreateTab(const TTabPlace& place) {
    QWidget* host = m_opParent;
    if (m_nFlag == bh_kFloating) {
        m_opFrame =
            new bh_CFloatFrame(this, m_opParent, place.nTimerId,
                               QString::fromUtf8(m_nLanguage == 0 ? place.sCaptionKo : place.sCaptionEn));
        m_opFrame->setGeometry(OD_nScale(100), OD_nScale(100), OD_nScale(place.nFrameW),
                               OD_nScale(place.nFrameH));
        // From here on the frame is the host, which is why a floating tab is placed at 0,0 while a
        // fixed one uses its position in the parent.
        host = m_opFrame;
    }
    m_opTab = new bh_CTabCtrl(this, host);
    m_opTab->setObjectName(QString::number(place.nTabId));
    if (m_nFlag == bh_kFloating)
        m_opTab->setGeometry(0, 0, OD_nScale(place.nTabW), OD_nScale(place.nTabH));
    else
        m_opTab->setGeometry(OD_nScale(place.nFixedX), OD_nScale(place.nFixedY), OD_nScale(place.nTabW),
                             OD_nScale(place.nTabH));
    if (const QFont* f = opHmiFont()) m_opTab->setFont(*f);
}

// Call only after the pages are inserted, since it selects page 0. For a floating module the tab
// is shown but the frame itself stays hidden until vShowTab; its timer already runs, and vTick
// drops the ticks that come while it is hidden.
void bh_CModuleBase::vFinishCreate() {
    m_opTab->bh_vSelectPage(0);
    if (m_nFlag == bh_kFloating) {
        m_opTab->show();
        m_opFrame->vStartTimer();
    } else {
        m_opTab->hide();
        if (m_opParent != nullptr) m_opParent->setFocus();
    }
}

// The tab control goes before the frame that hosts it; a frame deleted first would take its child
// widgets along and leave m_opTab dangling. Clearing the pointers makes a second call harmless.
void bh_CModuleBase::vDestroyTab() {
    delete m_opTab;
    m_opTab = nullptr;
    delete m_opFrame;
    m_opFrame = nullptr;
}

// The caller must have checked m_opTab; a floating module needs its frame as well.
void bh_CModuleBase::vShowTab() {
    if (m_nFlag == bh_kFloating) {
        m_opFrame->show();
        m_opFrame->activateWindow();
    } else {
        // Clears the busy guard so that the next refresh of a fixed page is not skipped.
        m_bBusy = false;
        m_opTab->show();
    }
    vFocusCurrent();
}

// A floating frame stays up when its screen is left; only its close button hides it. For a fixed
// page the focus returns to the parent, so that keys do not stay with a hidden grid.
void bh_CModuleBase::vHideTab() {
    if (m_opTab == nullptr || m_nFlag == bh_kFloating) return;
    m_opTab->hide();
    if (m_opParent != nullptr) m_opParent->setFocus();
}

// ---- parameters ------------------------------------------------------------------------------------------

bh_CModuleParam::~bh_CModuleParam() {
    // Repeats harmlessly after an explicit bh_bDestroy, because that call leaves the pointers
    // null. The destructors of the other modules rely on the same.
    bh_bDestroy();
}

// Places the tab control straight in the parent whatever the flag says: this module makes no frame
// and no timer. The module ends up hidden until bh_vShow.
int bh_CModuleParam::bh_bCreate(int flag, QWidget* parent, MAP_CMapMnger* map) {
    vSetCommon(flag, parent, map);
    m_opTab = new bh_CTabCtrl(this, parent);
    m_opTab->setObjectName(QString::number(kTabId));
    m_opTab->setGeometry(OD_nScale(10), OD_nScale(75), OD_nScale(610), OD_nScale(338));
    m_opAxisLabel = new QLabel(m_opTab);
    m_opAxisLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_opAxisLabel->setAlignment(Qt::AlignCenter);
    const int labelH = OD::st().nLayout != 0 ? 20 : 17;
    m_opAxisLabel->setGeometry(m_opTab->width() - 70, 0, 70, labelH);
    QPalette pal = m_opAxisLabel->palette();
    pal.setColor(QPalette::WindowText, bh_oColour(kLabelText));
    pal.setColor(QPalette::Window, bh_oColour(kLabelBk));
    m_opAxisLabel->setPalette(pal);
    // Without this Qt would not paint the palette's Window colour behind the text.
    m_opAxisLabel->setAutoFillBackground(true);
    if (const QFont* f = opHmiFont()) {
        m_opTab->setFont(*f);
        m_opAxisLabel->setFont(*f);
    }
    m_opAdmin = new bh_CAdminParam(m_opTab, map, m_nLanguage);
    m_opAdmin->bh_vInitialize();
    const char* const* tabs = m_nLanguage == 0 ? kParamTabsKo : kParamTabsEn;
    // Page number to grid number. The axis grids share a single page, which starts with the first
    // of them; vShowAxis swaps in the others.
    const int gridOfPage[kPages] = {0,
                                    1,
                                    2,
                                    3,
                                    4,
                                    5,
                                    bh_CAdminParam::kFirstAxisGrid,
                                    bh_CAdminParam::kIoGrid,
                                    bh_CAdminParam::kSpecificGrid,
                                    bh_CAdminParam::kHmiGrid};
    for (int p = 0; p < kPages; ++p) {
        bh_CGridCtrl* g = m_opAdmin->opGrid(gridOfPage[p]);
        m_opTab->bh_bInsertPage(g, tabs[p], p);
        g->setWindowTitle(QString::fromUtf8(tabs[p]));
    }
    // Axes count from 0 in the code and from 1 on the display, so axis 0 is titled "AXIS 1".
    for (int a = 0; a < L::kAxes; ++a) {
        char text[40];
        std::snprintf(text, sizeof text, m_nLanguage == 0 ? "축 %d" : "AXIS %d", a + 1);
        m_opAdmin->opAxisGrid(a)->setWindowTitle(QString::fromUtf8(text));
        // Only the first axis grid was inserted as a page. The others become hidden children of
        // the tab control until one is put into the axis page.
        if (a > 0) {
            m_opAdmin->opAxisGrid(a)->setParent(m_opTab);
            m_opAdmin->opAxisGrid(a)->hide();
        }
    }
    m_opAdmin->m_nCurAxis = 0;
    vSetAxisLabel();
    // The pages were added after the label was made, so it has to be raised to stay on top of
    // them.
    m_opAxisLabel->raise();
    m_opAxisLabel->hide();
    m_opTab->bh_vSelectPage(0);
    m_bBusy = false;
    if (parent != nullptr) parent->setFocus();
    bh_vEnableAxisText(1);
    m_opTab->hide();
    return 1;
}

int bh_CModuleParam::bh_bDestroy() {
    delete m_opAdmin; // the grids first: the tab control only holds them
    m_opAdmin = nullptr;
    delete m_opTab;
    m_opTab = nullptr;
    // The label is a child of the tab control and was deleted with it; only the pointer is left to
    // clear.
    m_opAxisLabel = nullptr;
    return 1;
}

void bh_CModuleParam::vSetAxisLabel() {
    if (m_opAxisLabel == nullptr || m_opAdmin == nullptr) return;
    char text[40];
    std::snprintf(text, sizeof text, "%d %s", m_opAdmin->m_nCurAxis + 1, m_nLanguage == 0 ? "축" : "Axis");
    m_opAxisLabel->setText(QString::fromUtf8(text));
}

void bh_CModuleParam::vUpdateAxisLabel() {
    if (m_opAxisLabel == nullptr || m_opTab == nullptr) return;
    // The label shows only on a visible axis page. Since the tab's own visibility counts, bh_vShow
    // has to show the tab before it calls this.
    m_opAxisLabel->setVisible(m_opTab->nCurPage() == kAxisPage && m_opTab->isVisible());
    m_opAxisLabel->raise();
}

void bh_CModuleParam::bh_vShow() {
    if (m_opTab == nullptr) return;
    // Hands the current system priority to the grids before they appear.
    m_opAdmin->bh_vConfirmPrior(OD_nGetSysPrio(), 0);
    m_opTab->show();
    vUpdateAxisLabel();
    vFocusCurrent();
    bh_vDrawFtext();
}

void bh_CModuleParam::bh_vHide() {
    if (m_opTab == nullptr) return;
    m_opTab->hide();
    if (m_opParent != nullptr) m_opParent->setFocus();
}

// A call that arrives while a refresh is running returns at once, including one caused by the
// paint request in bh_vDrawFtext. The cast yields null if the current page is not a bh_CGridCtrl.
void bh_CModuleParam::bh_vRefresh() {
    if (m_bBusy || m_opTab == nullptr) return;
    m_bBusy = true;
    m_opAdmin->bh_vRefresh(dynamic_cast<bh_CGridCtrl*>(m_opTab->opCurPage()));
    bh_vDrawFtext();
    m_bBusy = false;
}

// Draws the soft key caption on every paint; pages other than the SERCOS page get an empty text,
// which replaces the caption left from before.
void bh_CModuleParam::bh_vPaint(OD_CDC* dc) {
    if (m_opTab == nullptr) return;
    const bool sercos = m_opTab->nCurPage() == kSercosPage;
    OD_vNewDrawFTextData(dc, kSercosKey,
                         sercos ? (m_nLanguage == 0 ? "SERCOS~계   산" : "Calculate~SERCOS") : "");
}

void bh_CModuleParam::bh_vDrawFtext() {
    // The caption is drawn when the screen paints; a page change asks the host for that paint.
    if (m_opParent != nullptr) OD_lSendHostMessage(m_opParent, WM_PAINT, 0, 0);
}

// Switches the two axis soft keys together, then asks the host to paint so that the change shows.
void bh_CModuleParam::bh_vEnableAxisText(int on) {
    if (on != 0) {
        OD_vEnableFTextData(nullptr, kAxisKeyDown);
        OD_vEnableFTextData(nullptr, kAxisKeyUp);
    } else {
        OD_vDisableFTextData(nullptr, kAxisKeyDown);
        OD_vDisableFTextData(nullptr, kAxisKeyUp);
    }
    if (m_opParent != nullptr) OD_lSendHostMessage(m_opParent, WM_PAINT, 0, 0);
}

// Returns 1 only for an activation it took. Keys return 0 even when they were acted on, so the
// result does not tell a caller whether a key was used.
int bh_CModuleParam::bh_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (m_opTab == nullptr) return 0;
    if (bActivated(message, wParam)) return 1;
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case kKeyPageLeft:
            bh_vFuncTabLeft();
            break;
        case kKeyPageRight:
            bh_vFuncTabRight();
            break;
        case kKeyAxisDown:
            bh_vFuncAxisDown();
            break;
        case kKeyAxisUp:
            bh_vFuncAxisUp();
            break;
        case kKeyInput:
            bh_vFuncInputData();
            break;
        case kKeyFind:
            bh_vFindItem();
            break;
        case kKeyPrint:
            bh_vFuncPrint();
            break;
        case kKeySercos:
            bh_vCalcIO();
            break;
        default:
            break;
        }
        return 0;
    }
    if (message == WM_RBUTTONDOWN && (wParam & bh_kMkShift) != 0 && (wParam & bh_kMkControl) != 0) {
        bh_CDevGroupDlg dlg(m_opParent);
        bh_nRunModal(&dlg);
        // The modal dialog took the focus, so it is handed back to the current page.
        vFocusCurrent();
    }
    return 0;
}

// Messages from the tab control: a notification brings the axis label in line with the page now
// selected, and a colour request carries the asking widget in lParam.
LPARAM bh_CModuleParam::bh_nWndProcFromChild(UINT message, WPARAM, LPARAM lParam) {
    if (message == bh_WM_NOTIFY) {
        vUpdateAxisLabel();
        return 0;
    }
    if (message == bh_WM_CTLCOLORSTATIC && reinterpret_cast<QWidget*>(lParam) == m_opAxisLabel)
        return static_cast<LPARAM>(kLabelBk); // the label is drawn on its own grey
    return 0;
}

void bh_CModuleParam::bh_vFuncTabLeft() {
    vStepPage(-1, kPages);
    bh_vDrawFtext();
}
void bh_CModuleParam::bh_vFuncTabRight() {
    vStepPage(1, kPages);
    bh_vDrawFtext();
}

// Puts the grid of the axis, counted from 0, into the single axis page. m_nCurAxis is set first
// because vSetAxisLabel builds its text from it.
void bh_CModuleParam::vShowAxis(int axis) {
    m_opAdmin->m_nCurAxis = axis;
    m_opTab->bh_vSetPage(m_opAdmin->opAxisGrid(axis), kAxisPage);
    m_opTab->bh_vSelectPage(kAxisPage);
    vSetAxisLabel();
}

// Works only on the axis page and wraps from the last axis to the first.
void bh_CModuleParam::bh_vFuncAxisUp() {
    if (m_opTab == nullptr || m_opTab->nCurPage() != kAxisPage) return;
    vShowAxis((m_opAdmin->m_nCurAxis + 1) % L::kAxes);
}
void bh_CModuleParam::bh_vFuncAxisDown() {
    if (m_opTab == nullptr || m_opTab->nCurPage() != kAxisPage) return;
    // Adding kAxes first keeps the value from going negative: axis 0 steps to kAxes - 1.
    vShowAxis((m_opAdmin->m_nCurAxis + L::kAxes - 1) % L::kAxes);
}

void bh_CModuleParam::bh_vFuncInputData() {
    if (m_opTab != nullptr) m_opAdmin->bh_vInputData(dynamic_cast<bh_CGridCtrl*>(m_opTab->opCurPage()));
}

// Prints only when the system priority is above 0.
void bh_CModuleParam::bh_vFuncPrint() {
    if (m_opTab != nullptr && OD_nGetSysPrio() > 0)
        m_opAdmin->bh_vPrint(dynamic_cast<bh_CGridCtrl*>(m_opTab->opCurPage()));
}

// Looks up the grid for the map name, index and axis entered, and brings its page forward.
// Cancelling changes nothing but the focus, which returns to the current page either way.
void bh_CModuleParam::bh_vFindItem() {
    if (m_opTab == nullptr) return;
    bh_CFindParamDlg dlg(m_opParent);
    if (bh_nRunModal(&dlg) == QDialog::Accepted) {
        dlg.vUpdateData();
        const QByteArray name = dlg.m_sMapName.toLatin1();
        const int axis = dlg.m_sAxis.toInt();
        bh_CGridCtrl* grid = m_opAdmin->bh_opFindItem(name.constData(), dlg.m_nIndex, axis);
        if (grid == nullptr) {
            OD::vMessage("Can't find parameter requested.", "Failure");
        } else if (strcasecmp(name.constData(), "PS") == 0) {
            // Axis parameters need their grid put into the shared axis page first. The dialog
            // counts axes from 1: axis 3 makes m_nCurAxis 2.
            m_opAdmin->m_nCurAxis = axis - 1;
            m_opTab->bh_vSetPage(grid, kAxisPage);
            vSetAxisLabel();
            m_opTab->bh_vSelectPage(kAxisPage);
        } else {
            if (m_opAxisLabel != nullptr) m_opAxisLabel->hide();
            const int page = m_opTab->bh_nFindPage(grid);
            // A negative page means the grid is not in the tab control, and the current page
            // stays.
            if (page >= 0) m_opTab->bh_vSelectPage(page);
        }
    }
    vFocusCurrent();
}

// Fills the timing dialog from the system map and writes its inputs and results back only when it
// is accepted; a cancel leaves the map untouched. Does nothing away from the SERCOS page or
// without a map.
void bh_CModuleParam::bh_vCalcIO() {
    if (m_opTab == nullptr || m_opTab->nCurPage() != kSercosPage || m_tpMap == nullptr) return;
    bh_CSercosIODlg dlg(m_opMap, m_nLanguage, m_opParent);
    // Returns a reference, so the same helper reads the map and, further down, writes it.
    auto sys = [&](int d) -> double& { return L::rdSys(*m_tpMap, d); };
    bh_TIoTiming& t = dlg.m_tTiming;
    // The map holds doubles; the casts drop any fraction before the dialog sees the counts.
    for (int k = 0; k < bh_kIoIds; ++k) {
        t.anSpeed[k] = static_cast<int>(sys(kdIoInputs + k));
        t.anPosition[k] = static_cast<int>(sys(kdIoInputs + 4 + k));
        t.anInput[k] = static_cast<int>(sys(kdIoInputs + 8 + k));
        t.anOutput[k] = static_cast<int>(sys(kdIoInputs + 12 + k));
    }
    dlg.vToControls();
    if (bh_nRunModal(&dlg) != QDialog::Accepted) return;
    sys(kdIoFlagA) = 0.0;
    sys(kdIoFlagB) = 1.0;
    sys(kdIoFlagC) = 3.0;
    // Stored one higher than the dialog's value: 2 is written as 3.
    sys(kdIoModules) = t.nModules + 1;
    // The inputs go back to the places they were read from, so the next opening starts with them.
    // ID numbers take 44001 to 44004 and kind codes follow from 44005.
    for (int k = 0; k < bh_kIoIds; ++k) {
        sys(kdIoIdNumbers + k) = t.anIdNumber[k];
        sys(kdIoIdNumbers + 4 + k) = t.anKindCode[k];
        sys(kdIoCommTimes + k) = t.anCommTime[k];
        sys(kdIoInputs + k) = t.anSpeed[k];
        sys(kdIoInputs + 4 + k) = t.anPosition[k];
        sys(kdIoInputs + 8 + k) = t.anInput[k];
        sys(kdIoInputs + 12 + k) = t.anOutput[k];
    }
    // The rows are not stored in ascending order, so each has its own base: row 1, ID 2 goes to
    // 44025 + 2 = 44027.
    for (int r = 0; r < bh_kIoRows; ++r)
        for (int k = 0; k < bh_kIoIds; ++k)
            sys(kdIoResults[r] + k) = t.aadResult[r][k];
}

// ---- floating frame --------------------------------------------------------------------------------------

bh_CFloatFrame::bh_CFloatFrame(bh_CModuleBase* module, QWidget* mainWnd, int timerId, const QString& caption)
    : QWidget(nullptr, Qt::Window | Qt::Dialog), m_opModule(module), m_opMainWnd(mainWnd),
      m_nTimerId(timerId) {
    // The frame is a top-level window without a Qt parent, so the main window does not delete it;
    // vDestroyTab does.
    setWindowTitle(caption);
}

bh_CFloatFrame::~bh_CFloatFrame() {
    if (m_nQtTimer != 0) killTimer(m_nQtTimer);
}

void bh_CFloatFrame::vStartTimer() {
    // 0 stands for no timer, so a second call keeps the running one. The id Qt returns is the one
    // timerEvent compares, not m_nTimerId.
    if (m_nQtTimer == 0) m_nQtTimer = startTimer(kFrameTimerMs, Qt::PreciseTimer);
}

// Skips the tick while the frame is hidden or the module is refreshing; the next tick tries again.
// A module that is neither diagnosis nor status gets no refresh.
void bh_CFloatFrame::vTick() {
    if (!isVisible() || m_opModule == nullptr || m_opModule->bBusy()) return;
    if (auto* d = dynamic_cast<bh_CModuleDiag*>(m_opModule)) d->vFrameRefresh();
    if (auto* s = dynamic_cast<bh_CModuleStatus*>(m_opModule)) s->vFrameRefresh();
}

void bh_CFloatFrame::timerEvent(QTimerEvent* e) {
    if (e->timerId() == m_nQtTimer) vTick();
}

void bh_CFloatFrame::closeEvent(QCloseEvent* e) {
    // The close button only hides the frame: its screen brings it back as it was.
    e->ignore();
    hide();
}

// Handles the key messages wrapped in a bh_CWndMsgEvent and leaves other events to Qt. Enter on a
// diagnosis frame goes straight to its module. The remaining function keys go to the main window,
// so that they work while the frame has the focus, and the main window's result is copied back.
// Wrapped messages not handled here are swallowed.
bool bh_CFloatFrame::event(QEvent* e) {
    if (e->type() != bh_CWndMsgEvent::eType()) return QWidget::event(e);
    auto* m = static_cast<bh_CWndMsgEvent*>(e);
    const UINT key = static_cast<UINT>(m->m_wParam);
    const bool diag = dynamic_cast<bh_CModuleDiag*>(m_opModule) != nullptr;
    switch (m->m_uMsg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (diag && key == VK_RETURN) {
            static_cast<bh_CModuleDiag*>(m_opModule)->bh_vFuncInputData();
        } else if (key >= VK_F1 && key <= VK_F12 && key != VK_F10) {
            m->m_lResult = bh_lSendMessage(m_opMainWnd, m->m_uMsg, m->m_wParam, m->m_lParam);
        }
        return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Windows reports F10 and Alt as system keys, which is why F10 is left out of the branch
        // above and forwarded here.
        if (key == VK_MENU || key == VK_F10)
            m->m_lResult = bh_lSendMessage(m_opMainWnd, m->m_uMsg, m->m_wParam, m->m_lParam);
        return true;
    default:
        return true;
    }
}

// ---- diagnosis -------------------------------------------------------------------------------------------

bh_CModuleDiag::~bh_CModuleDiag() {
    bh_bDestroy();
}

int bh_CModuleDiag::bh_bCreate(int flag, QWidget* parent, MAP_CMapMnger* map) {
    vSetCommon(flag, parent, map);
    // Positional values: captions, frame width and height, tab width and height, position when
    // fixed, tab and timer ids.
    vCreateTab({"진단", "Diagnosis", 625, 360, 620, 338, 10, 75, kTabId, kTimerId});
    // The admin object needs the tab control as its parent, and vFinishCreate needs the inserted
    // pages, which fixes the order of these steps.
    m_opAdmin = new bh_CAdminDiag(m_opTab, map, m_nLanguage);
    m_opAdmin->bh_vInitialize();
    for (int p = 0; p < kPages; ++p) {
        m_opTab->bh_bInsertPage(m_opAdmin->opGrid(p), kDiagTabs[p], p);
        m_opAdmin->opGrid(p)->setWindowTitle(kDiagTabs[p]);
    }
    vFinishCreate();
    return 1;
}

// Grids first, then the tab control and the frame, as in the parameter module.
int bh_CModuleDiag::bh_bDestroy() {
    delete m_opAdmin;
    m_opAdmin = nullptr;
    vDestroyTab();
    return 1;
}

void bh_CModuleDiag::bh_vShow() {
    if (m_opTab == nullptr) return;
    vShowTab();
}

void bh_CModuleDiag::bh_vHide() {
    vHideTab();
}

void bh_CModuleDiag::bh_vRefresh() {
    // A floating frame refreshes on its own timer.
    if (m_nFlag == bh_kFloating) return;
    vFrameRefresh();
}

// The refresh shared by both placements: bh_vRefresh calls it for a fixed module, the frame's
// vTick for a floating one. m_bBusy is set around the work so that a nested call returns at once.
void bh_CModuleDiag::vFrameRefresh() {
    if (m_opTab == nullptr || m_bBusy) return;
    m_bBusy = true;
    m_opAdmin->bh_vRefresh(dynamic_cast<bh_CGridCtrlDiag*>(m_opTab->opCurPage()));
    m_bBusy = false;
}

int bh_CModuleDiag::bh_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (m_opTab == nullptr) return 0;
    if (bActivated(message, wParam)) return 1;
    if (message != WM_KEYDOWN) return 0;
    switch (wParam) {
    case kKeyPageLeft:
        bh_vFuncTabLeft();
        break;
    case kKeyPageRight:
        bh_vFuncTabRight();
        break;
    case kKeyEnter:
        bh_vFuncInputData();
        break;
    case kKeyAddUser:
        bh_vFuncAddUserData();
        break;
    default:
        break;
    }
    return 0;
}

void bh_CModuleDiag::bh_vFuncTabLeft() {
    vStepPage(-1, kPages);
}
void bh_CModuleDiag::bh_vFuncTabRight() {
    vStepPage(1, kPages);
}
void bh_CModuleDiag::bh_vFuncInputData() {
    // The user page takes no value input; its entries are added through bh_vFuncAddUserData.
    if (m_opTab == nullptr || m_opTab->nCurPage() == kUserPage) return;
    m_opAdmin->bh_vInputData(dynamic_cast<bh_CGridCtrlDiag*>(m_opTab->opCurPage()));
}
void bh_CModuleDiag::bh_vFuncPrint() {
    if (m_opTab != nullptr && OD_nGetSysPrio() > 0)
        m_opAdmin->bh_vPrint(dynamic_cast<bh_CGridCtrlDiag*>(m_opTab->opCurPage()));
}
void bh_CModuleDiag::bh_vFuncAddUserData() {
    if (m_opTab != nullptr) m_opAdmin->bh_vAddUserData(dynamic_cast<bh_CGridCtrlDiag*>(m_opTab->opCurPage()));
}

// ---- status ----------------------------------------------------------------------------------------------

bh_CModuleStatus::~bh_CModuleStatus() {
    bh_bDestroy();
}

int bh_CModuleStatus::bh_bCreate(int flag, QWidget* parent, MAP_CMapMnger* map) {
    vSetCommon(flag, parent, map);
    vCreateTab({"상태정보", "Status Information", 615, 350, 610, 338, 15, 75, kTabId, kTimerId});
    m_opAdmin = new bh_CAdminStatus(m_opTab, map, m_nLanguage);
    m_opAdmin->bh_vInitialize();
    const char* const* tabs = m_nLanguage == 0 ? kStatusTabsKo : kStatusTabsEn;
    for (int p = 0; p < kPages; ++p) {
        // A negative entry selects the bit grid instead of a list: tab 2 gets opBits, tab 3 gets
        // list 2.
        QWidget* g = kStatusList[p] >= 0 ? static_cast<QWidget*>(m_opAdmin->opList(kStatusList[p]))
                                         : static_cast<QWidget*>(m_opAdmin->opBits());
        m_opTab->bh_bInsertPage(g, tabs[p], p);
        g->setWindowTitle(QString::fromUtf8(tabs[p]));
    }
    vFinishCreate();
    return 1;
}

int bh_CModuleStatus::bh_bDestroy() {
    delete m_opAdmin;
    m_opAdmin = nullptr;
    vDestroyTab();
    return 1;
}

void bh_CModuleStatus::bh_vShow() {
    if (m_opTab == nullptr) return;
    // Passes the current system priority on at every show, so a change since the last one is taken
    // up.
    m_opAdmin->bh_vConfirmPrior(OD_nGetSysPrio());
    vShowTab();
}

void bh_CModuleStatus::bh_vHide() {
    vHideTab();
}

void bh_CModuleStatus::vFrameRefresh() {
    if (m_opTab == nullptr || m_bBusy) return;
    m_bBusy = true;
    // The bit grid has its own refresh; the other pages are refreshed as lists.
    if (m_opTab->nCurPage() == kBitsPage)
        m_opAdmin->bh_vRefreshStatusBits();
    else
        m_opAdmin->bh_vRefresh(dynamic_cast<bh_CGridCtrl*>(m_opTab->opCurPage()));
    m_bBusy = false;
}

// Has no test for a floating frame, so a floating status page is refreshed from here as well as
// from its timer; the busy flag keeps the two from nesting.
void bh_CModuleStatus::bh_vRefresh() {
    vFrameRefresh();
}

int bh_CModuleStatus::bh_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (m_opTab == nullptr) return 0;
    if (bActivated(message, wParam)) return 1;
    if (message != WM_KEYDOWN) return 0;
    switch (wParam) {
    case kKeyPageLeft:
        bh_vFuncTabLeft();
        break;
    case kKeyPageRight:
        bh_vFuncTabRight();
        break;
    // The braces limit the dialog's lifetime to this case and let it be declared inside the
    // switch.
    case kKeyFileInfo: {
        bh_CFileInfoDlg dlg(m_opParent, m_tpMap);
        bh_nRunModal(&dlg);
        break;
    }
    default:
        break;
    }
    return 0;
}

void bh_CModuleStatus::bh_vFuncTabLeft() {
    vStepPage(-1, kPages);
}
void bh_CModuleStatus::bh_vFuncTabRight() {
    vStepPage(1, kPages);
}

// ---- the module table and Param.txt ----------------------------------------------------------------------

namespace OD {

bh_CModuleBase** tpModuleTable() {
    return g_apModule;
}

// Fills the table from lines of three integers: screen, category and type. Returns 0 when the file
// is not found or cannot be opened, when a line has fewer than three numbers, or when a screen is
// already taken; otherwise 1. Modules created before a failure stay in the table.
int nLoadParamModules(bh_CModuleBase** table, const std::string& dataPath, QWidget* mainWnd,
                      MAP_CMapMnger* map, int layout) {
    // No separator is inserted, so dataPath must already end with one.
    const std::string folder = dataPath + (layout != 0 ? "HMIData_L/" : "HMIData_S/");
    const std::string path = sFindFile(folder, "Param.txt");
    if (path.empty()) return 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    // Room for 255 characters, the newline and the terminating null.
    char line[kLineMax + 2];
    int result = 1;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        // A line longer than the reader's buffer is taken whole, not as two lines.
        if (std::strchr(line, '\n') == nullptr && !std::feof(f)) {
            // Reads off the rest of the long line. Of 300 characters, the first 256 are in the
            // buffer and parsed; the other 44 and the newline are dropped here.
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        }
        // A '#' anywhere in the buffer drops the whole line, even one that follows three valid
        // numbers.
        if (std::strchr(line, '#') != nullptr) continue;
        const char* p = line;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (*p == '\0') continue;
        int screen = 0, category = 0, type = 0;
        const int got = std::sscanf(line, "%d %d %d", &screen, &category, &type);
        // -1 as the screen ends the list and needs no further numbers, so it is tested before the
        // count.
        if (got >= 1 && screen == -1) break;
        if (got < 3) {
            result = 0;
            break;
        }
        // Values out of range skip just this line and leave the result as it is. The screen test
        // must come before the table is indexed.
        if (!bScreenOk(screen) || category < bh_kCatParam || category > bh_kCatStatus || type < bh_kFixed ||
            type > bh_kFloating)
            continue;
        // Also true for modules left from an earlier load, so the table has to be released before
        // the file is read into it again.
        if (table[screen] != nullptr) {
            // Remembered because the message box takes the focus; it is given back afterwards.
            QWidget* focus = QApplication::focusWidget();
            char text[80];
            std::snprintf(text, sizeof text, "Conflict of Parameter Display Occurred in Screen %d", screen);
            vMessage(text, "Error");
            if (focus != nullptr) focus->setFocus();
            result = 0;
            break;
        }
        bh_CModuleBase* m = nullptr;
        switch (category) {
        case bh_kCatParam:
            m = new bh_CModuleParam();
            break;
        case bh_kCatDiag:
            m = new bh_CModuleDiag();
            break;
        default:
            m = new bh_CModuleStatus();
            break;
        }
        table[screen] = m;
        m->bh_bCreate(type, mainWnd, map);
    }
    std::fclose(f);
    return result;
}

// Works on the shared table. The loop takes each slot by reference so that it can be nulled after
// the delete, which lets the screens be loaded again.
void vReleaseParamModules() {
    for (bh_CModuleBase*& m : g_apModule) {
        if (m == nullptr) continue;
        m->bh_bDestroy();
        delete m;
        m = nullptr;
    }
}

void vPaintModule(OD_CDC* dc, int screen) {
    if (bScreenOk(screen) && g_apModule[screen] != nullptr) g_apModule[screen]->bh_vPaint(dc);
}

} // namespace OD

extern "C" {

// Hands out the live table, not a copy; the modules in it still belong to the table.
bh_CModuleBase** OD_opGetParamMngr() {
    return g_apModule;
}

// The range test comes first because the number is used as an index. A screen without a module is
// ignored, as in the calls below.
void OD_vShowWindow(int screen) {
    if (OD::bScreenOk(screen) && g_apModule[screen] != nullptr) g_apModule[screen]->bh_vShow();
}
void OD_vHideWindow(int screen) {
    if (OD::bScreenOk(screen) && g_apModule[screen] != nullptr) g_apModule[screen]->bh_vHide();
}
void OD_vRefresh(int screen) {
    if (OD::bScreenOk(screen) && g_apModule[screen] != nullptr) g_apModule[screen]->bh_vRefresh();
}
int OD_nWndProc(int screen, UINT message, WPARAM wParam, LPARAM lParam) {
    // 0 is also what a module returns for a message it did not take.
    if (!OD::bScreenOk(screen) || g_apModule[screen] == nullptr) return 0;
    return g_apModule[screen]->bh_nWndProc(message, wParam, lParam);
}

} // extern "C"
