/*
 * Draws a live tool path picture next to a program text display, and can redraw the whole main
 * program by running it through a separate interpreter channel. Showing the screen reads its
 * settings, optionally redraws, and then starts the text display; each refresh afterwards follows
 * the machine position with a line, a tracer or both. A redraw draws a blank outline first when
 * one is configured, then the main program, and both go through one loop that pumps events, feeds
 * records to the painter and watches for a stop. The two runs borrow the tool path's program
 * names, so these are saved before a run and put back after it.
 */
#include "ppl_CScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "CBmpCanvas.h"
#include "CDIBitmap.h"
#include "IPR_CInterpreter.h"
#include "KGL_CDrawer.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"
#include "bd_CMain.h"
#include "la_Compare.h"
#include "tp_CPathView.h"
#include "tp_Params.h"

namespace fs = std::filesystem;

namespace ppl {

namespace {

constexpr int kAxis = 1;
constexpr int kSaved0 = 0;
constexpr char kChannel = IPR_CH_LIVEPATH;
constexpr int kRotarySlot = 5;
constexpr int kEndM02 = 2, kEndM30 = 30;
constexpr int kNotCountedBelow = 3;                            // M00-M03 are never counted parts
constexpr std::size_t kbPunchSub = PG_TAutoFIFO::kbPunch0 + 1; // byte 889
constexpr std::uint8_t kPunchNoMark = 4;
constexpr int kFontWeight = 700;
constexpr auto kSettle = std::chrono::milliseconds(100); // between the outline and the main program
constexpr auto kIdlePoll = std::chrono::milliseconds(1); // the pump's pause when no record is ready
constexpr int kMarkSizeDefault = 2;
constexpr double kPictureZoomOut = 0.5;
constexpr double kPictureZoomBack = 2.0;
constexpr int kPictureModeMono = 0;
constexpr int kPictureModeColour = 1;
constexpr int kFull = 255;
constexpr int kLayoutWide = 1; // S[5211] = 1: the wide view above a short display

// Nominal view and display geometry in pixels, before nLarge scales it. The row count nRows is
// passed on unscaled.
struct TLayout {
    int nLeft, nTop, nWidth, nHeight, nAxisLength, nRows, nDispLeft, nDispTop, nDispWidth;
};
constexpr TLayout kLayouts[2] = {
    {80, 80, 540, 210, 50, 8, 20, 305, 320}, // S[5211] = 1
    {6, 75, 344, 345, 80, 14, 355, 75, 278}, // any other
};
constexpr int kAxisInset = 50;
// Indexed by the large flag. The large height is listed here because scaling 14 by 1.25 would give
// 17.5 and truncate to 17.
constexpr int kRowHeight[2] = {14, 18};

// Scales by 1.25 on a large screen and truncates toward zero, so a height of 345 becomes 431 and
// 55 becomes 68, while small screens keep the value as it is.
int nLarge(int large, double v) {
    return static_cast<int>(std::trunc(large ? v * 1.25 : v));
}

// The mark colour codes differ from the others at 0 (red) and 2 (green).
COLORREF ulMarkColour(double code) {
    // A non-finite code becomes -1, which matches neither special case and falls through to the
    // common colour table. Fractions are dropped, so 2.9 still gives green.
    const int c = std::isfinite(code) ? static_cast<int>(std::trunc(code)) : -1;
    if (c == 0) return tp::kRed;
    if (c == 2) return tp::kGreen;
    return tp::ulColourOfCode(code);
}

// Runs a getter that fills a C buffer and returns the text up to its first NUL. The buffer starts
// zeroed, so a getter that writes nothing yields an empty string, and strnlen keeps a full buffer
// without a terminator within cap.
std::string sMap(const std::function<void(char*, std::size_t)>& get, std::size_t cap) {
    std::string s(cap, '\0');
    get(s.data(), cap);
    s.resize(strnlen(s.c_str(), cap));
    return s;
}

} // namespace

// The stop keys of a redraw: Escape and F9 (key-down), Alt and F10 (system key-down) end it; every other
// key is dropped until the redraw ends.
class CStopKeys : public QObject {
public:
    // The filter sits on the application, so it sees keys for every widget, and it lasts exactly
    // as long as this object. eRun keeps one on its stack, which removes the filter on each return
    // path.
    explicit CStopKeys(CScreen& s) : m_rScreen(s) { qApp->installEventFilter(this); }
    ~CStopKeys() override { qApp->removeEventFilter(this); }

protected:
    // Returning true swallows the event. Only key events are taken; mouse, paint and timer events
    // pass through, so the screen stays alive during a redraw.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
            e->type() != QEvent::ShortcutOverride)
            return false;
        if (e->type() != QEvent::KeyPress) return true;
        auto* k = static_cast<QKeyEvent*>(e);
        // The first stop key wins. Later ones are swallowed without overwriting the message and
        // key that vShow passes on to the host.
        if (m_rScreen.m_uStopMsg != 0) return true;
        switch (k->key()) {
        case Qt::Key_Escape:
            m_rScreen.m_uStopMsg = WM_KEYDOWN;
            m_rScreen.m_uStopKey = VK_ESCAPE;
            break;
        case Qt::Key_F9:
            m_rScreen.m_uStopMsg = WM_KEYDOWN;
            m_rScreen.m_uStopKey = VK_F9;
            break;
        case Qt::Key_Alt:
            m_rScreen.m_uStopMsg = WM_SYSKEYDOWN;
            m_rScreen.m_uStopKey = VK_MENU;
            break;
        case Qt::Key_F10:
            m_rScreen.m_uStopMsg = WM_SYSKEYDOWN;
            m_rScreen.m_uStopKey = VK_F10;
            break;
        default:
            break;
        }
        return true;
    }

private:
    CScreen& m_rScreen;
};

// Progress window for the main program's run. It is shown without a modal loop, because eRun has
// to keep control and move the bar itself; the label and the bar belong to the dialog as its
// children.
CRedrawProgressDlg::CRedrawProgressDlg(QWidget* host)
    : QDialog(host, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    OD_vSetResourceId(this, kProgressId);
    QRect r;
    OD_vDialogUnitsToPixels(0, 0, 117, 28, &r);
    setFixedSize(r.size());
    auto* text = new QLabel(QString::fromLatin1(kProgressText), this);
    OD_vDialogUnitsToPixels(4, 4, 83, 8, &r);
    text->setGeometry(r);
    m_opBar = new QProgressBar(this);
    OD_vSetResourceId(m_opBar, kProgressId);
    m_opBar->setObjectName(QStringLiteral("Progress1"));
    m_opBar->setTextVisible(false);
    OD_vDialogUnitsToPixels(2, 16, 114, 11, &r);
    m_opBar->setGeometry(r);
}

// Builds the view, the interpreter channel, the text display and the painter, in that order. The
// painter draws through the view's drawer, so the view must exist first.
CScreen::CScreen(const scf::TModule& module) : m_tModule(module) {
    MAP_TData& map = *m_tModule.tpMap;
    const int large = m_tModule.nLarge ? 1 : 0;
    // Only a setting of exactly 1 selects the wide layout; any other value, including 0, takes the
    // second entry.
    const TLayout& l = kLayouts[tp::nSysInt(map, kdLayout) == kLayoutWide ? 0 : 1];
    QWidget* host = m_tModule.opHost;
    const QRect view(nLarge(large, l.nLeft), nLarge(large, l.nTop), nLarge(large, l.nWidth),
                     nLarge(large, l.nHeight));
    m_opView = new tp_CPathView(host, view);
    m_oChannel.bBuild(*m_tModule.opMap, kChannel, true);
    KGL_CDrawer& d = m_opView->rDrawer();
    // Puts the axis cross near a corner, measured from the view's centre. For the 540 by 210
    // layout this gives 220 and -55, or 275 and -68 on a large screen.
    const int axisX = nLarge(large, l.nWidth / 2 - kAxisInset);
    const int axisY = -nLarge(large, l.nHeight / 2 - kAxisInset);
    tp_vSetUpDrawer(d, *m_tModule.opMap, map, view.width(), view.height(), axisX, axisY,
                    nLarge(large, l.nAxisLength), true);

    OD_TLogFont lf{};
    OD_nGetQVLogFont(&lf);
    // Forces a terminator, because the face name is passed on as a C string.
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
    m_opDisplay = std::make_unique<bd_CMain>();
    m_opDisplay->bd_vInit(host, l.nRows, nLarge(large, l.nDispLeft), nLarge(large, l.nDispTop),
                          nLarge(large, l.nDispWidth), 0, 0, 0, 0, tp::kBlack, tp::kWhite, kRowHeight[large],
                          0, 0, large);
    m_opDisplay->bd_vSetFont(kRowHeight[large], kFontWeight, lf.lfCharSet, lf.lfFaceName);
    m_opDisplay->bd_vSetLineDisplay(0);
    if (m_opDisplay->bd_tGetFont()) m_opDisplay->bd_opGetListBox()->setFont(*m_opDisplay->bd_tGetFont());

    m_tKeys.dZoomIn = 2.0;
    m_tKeys.dZoomOut = 0.5;
    m_opPainter = std::make_unique<tp_CPathPainter>(d, map);
    tp_CPathPainter::TStyle& s = m_opPainter->rStyle();
    s.nShow = kSaved0;
    s.nStepLimit = tp_nSaveLine();
    // Punch records are drawn by this screen through vPunch. The lambda holds this, so the painter
    // must not outlive the screen object.
    s.fnPunch = [this](tp_CPathPainter& p, const PG_TAutoFIFO& rec, const tp_TPoint& at) {
        vPunch(p, rec, at);
    };
}

// The painter goes before the view because it was built on the view's drawer, and the channel is
// taken down before either of them.
CScreen::~CScreen() {
    m_oChannel.vDestroy();
    m_opPainter.reset();
    m_opProgress.reset();
    delete m_opView;
    m_opDisplay.reset();
}

KGL_CDrawer* CScreen::opDrawer() const {
    return m_opView ? &m_opView->rDrawer() : nullptr;
}

void CScreen::vClearDrawer() {
    m_opView->rDrawer().KGL_vResetLineBuff();
    m_opView->rDrawer().KGL_bErase(kAxis);
}

// Points the text display at the block the machine is executing. With show it opens the display,
// otherwise it only refreshes it. In DNC mode the folders are still set, but no block is looked up
// or shown.
void CScreen::vFollowDisplay(bool show) {
    MAP_CMapMnger& mm = *m_tModule.opMap;
    char name[200] = {}, folder[400] = {}, main[200] = {}, system[400] = {};
    std::uint32_t line = 0;
    std::int32_t offset = 0;
    mm.MAP_vGetAutoBlkData(tp::kMachinePath, name, sizeof name, line, offset);
    mm.MAP_vGetNCPath(tp::kMachinePath, folder, sizeof folder);
    mm.MAP_vGetMainProg(tp::kMachinePath, main, sizeof main);
    mm.MAP_vGetSysPath(system, sizeof system);
    // The last argument is 1 while the executing block belongs to the main program and 0 while it
    // is in another program, such as a subprogram.
    m_opDisplay->bd_vSetFullPath(folder, system, std::string(name) == main ? 1 : 0);
    if (mm.MAP_nGetMode(tp::kMachinePath) == MAP_Layout::kDnc) return;
    if (show)
        m_opDisplay->bd_vShowDisplay(name, line, offset);
    else
        m_opDisplay->bd_vRefresh(name, line, offset);
}

// Reads the settings again on each showing, so changes made on other screens take effect here. The
// redraw comes before the view is shown and may pump events for a long time, so the current screen
// is checked again after it.
void CScreen::vShow() {
    MAP_TData& map = *m_tModule.tpMap;
    KGL_CDrawer& d = m_opView->rDrawer();
    d.KGL_vSetScale(tp::nSysInt(map, tp::kdScaleOn) == 1 ? 1 : 0);
    // Path 2's switch, read by the tool-path interpreters only: the live picture applies the compensation.
    tp::vSetSys(map, tp::kdIgnoreCompPath2, 0.0);
    m_nShownScreen = OD_nGetCurScreen();
    const int dialect = tp::nSysInt(map, tp::kdDialect);
    m_opPainter->vSetDialect(dialect);
    if (dialect == tp::kDialectPunch || dialect == tp::kDialectPunchMarker) {
        const double m = tp::dSys(map, tp::kdMarkerHalf);
        // A marker size of zero or a non-finite one falls back to the default half size.
        m_opPainter->vSetMarkerHalf(m == 0.0 || !std::isfinite(m) ? tp::kMarkerHalf : m);
    }
    const int tw = tp::nSysInt(map, tp::kdTracerWidth), th = tp::nSysInt(map, tp::kdTracerHeight);
    d.KGL_vSetTracer(tw ? tw : tp::kTracerWidth, th ? th : tp::kTracerHeight,
                     tp::ulColourOfCode(tp::dSys(map, tp::kdTracerColour)));
    const int ms = tp::nSysInt(map, kdMarkSize);
    d.KGL_vSetTracerMark(tp::nSysInt(map, kdTracerMarks) != 0 ? 1 : 0, ms ? ms : kMarkSizeDefault,
                         ulMarkColour(tp::dSys(map, kdMarkColour)));
    m_bTracer = tp::nSysInt(map, kdTracerOn) != 0;
    if (!m_bTracer) d.KGL_bEraseTracer();
    m_oOrder.vRebuild(map, d);
    m_bWhole = tp::nSysInt(map, kdWholeProgram) != 0;
    // Cleared before the redraw, since eRun ends at its first check if a stop is already recorded.
    m_uStopMsg = 0;
    m_uStopKey = 0;
    const bool dnc = m_tModule.opMap->MAP_nGetMode(tp::kMachinePath) == MAP_Layout::kDnc;
    if (!dnc && m_bWhole) vRedrawMain();
    // If the user changed screens during the redraw, this one must not show its view or its
    // display over the new screen.
    if (OD_nGetCurScreen() != m_nShownScreen) return;
    m_opView->show();
    vFollowDisplay(true);
    // The key that stopped the redraw was swallowed by the filter, so it is sent to the host now
    // and still has its normal effect. The state is cleared before sending, as the handler may
    // come back into this screen.
    if (m_uStopMsg != 0) {
        const UINT msg = m_uStopMsg;
        const WPARAM key = m_uStopKey;
        m_uStopMsg = 0;
        OD_lSendHostMessage(m_tModule.opHost, msg, key, 0);
    }
}

void CScreen::vHide() {
    m_opDisplay->bd_vHideDisplay();
    m_opView->hide();
}

// One step of the live picture: takes the work position, drops it if it is invalid or unchanged,
// then draws a line unless the whole program is already shown, and moves the tracer.
void CScreen::vRefresh() {
    vFollowDisplay(false);
    MAP_CMapMnger& mm = *m_tModule.opMap;
    MAP_TData& map = *m_tModule.tpMap;
    tp_TPoint p{mm.MAP_dGetWorkPos(tp::kMachinePath, 0), mm.MAP_dGetWorkPos(tp::kMachinePath, 1),
                mm.MAP_dGetWorkPos(tp::kMachinePath, 2)};
    // With the rotary setting on, X is a radius and the rotary axis an angle in degrees. The sign
    // of X is dropped, so X -20 at 90 degrees plots at about X 0, Y 20.
    if (tp::dSys(map, tp::kdRotary) != 0.0) {
        const double a = mm.MAP_dGetWorkPos(tp::kMachinePath, kRotarySlot) * M_PI / 180.0;
        const double r = std::fabs(p.x);
        p.x = r * std::cos(a);
        p.y = r * std::sin(a);
    }
    // A NaN or infinite coordinate must reach neither the drawer nor m_tLastTrace, where it would
    // spoil the comparison that follows.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    if (la_bIsEQ(p.x, m_tLastTrace.x) && la_bIsEQ(p.y, m_tLastTrace.y) && la_bIsEQ(p.z, m_tLastTrace.z))
        return;
    KGL_CDrawer& d = m_opView->rDrawer();
    // The first point only places the pen; otherwise a line would run from wherever the drawer
    // last stood to the machine's position.
    if (m_bFirstPoint) {
        d.KGL_vMoveTo3D(p.x, p.y, p.z);
        m_bFirstPoint = false;
        return;
    }
    // When the whole program has been chosen, no live line is added and only the tracer follows
    // the machine.
    if (!m_bWhole) {
        // The kind of the executing block; outside the AUTO mode every move is a white line.
        const double kindValue = tp::dSys(map, kdBlockKind);
        // The range is tested before the cast, because converting an out-of-range double to int is
        // undefined. Bad values become -1 and fall into the default case, which draws nothing.
        int kind = std::isfinite(kindValue) && kindValue >= 0.0 && kindValue < 256.0
                       ? static_cast<int>(kindValue)
                       : -1;
        if (mm.MAP_nGetMode(tp::kMachinePath) != MAP_Layout::kAuto) kind = PG_BK_LINEAR;
        int style = KGL_PS_SOLID;
        COLORREF colour = tp::kWhite;
        bool line = true;
        switch (kind) {
        case PG_BK_AUX:
            line = false;
            // Moves the pen without drawing, so the next line starts from here.
            d.KGL_vMoveTo3D(p.x, p.y, p.z);
            break;
        case PG_BK_POSITIONING:
        case PG_BK_PUNCH:
            style = KGL_PS_DOT;
            colour = tp::kYellow;
            break;
        case PG_BK_THREAD:
            colour = tp::kGreen;
            break;
        case PG_BK_RIGID_TAP:
            colour = tp::kRed;
            break;
        case PG_BK_CYLINDRICAL:
        case PG_BK_POLAR:
            colour = tp::kCyan;
            break;
        case PG_BK_LINEAR:
        case PG_BK_CIRCULAR:
        case PG_BK_SKIP:
        case PG_BK_MEASURE:
            break;
        // The pen stays where it was in this case, so the next drawn move starts from the last pen
        // position.
        default: // dwell, rigid-tapping approach, anything else: nothing drawn
            line = false;
            break;
        }
        if (line) {
            d.KGL_vSetLine(style, 1, colour);
            d.KGL_bSaveLineTo3D(1, p.x, p.y, p.z);
        }
    }
    if (m_bTracer) d.KGL_bMoveTracer3D(p.x, p.y, p.z);
    m_tLastTrace = p;
    if (m_bWhole && scf::bSysBit(map, kbEraseMarkWord, kEraseMarkBit)) d.KGL_bEraseMark(kAxis);
}

LPARAM CScreen::lWndProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_KEYDOWN:
        vKey(static_cast<UINT>(wParam));
        return 0;
    // Here wParam carries a pointer to the device context, and the list box takes the text
    // display's own colours.
    case WM_CTLCOLORLISTBOX:
        if (OD_CDC* dc = reinterpret_cast<OD_CDC*>(wParam)) {
            dc->vSetTextColor(static_cast<COLORREF>(m_opDisplay->bd_tGetTextColor()));
            dc->vSetBkColor(static_cast<COLORREF>(m_opDisplay->bd_tGetBkColor()));
        }
        return 0;
    default:
        return 0;
    }
}

void CScreen::vKey(UINT key) {
    // The view keys get the first chance, and a key they consume goes no further.
    if (tp_bViewKey(key, m_opView->rDrawer(), *m_tModule.tpMap, m_oOrder, m_tKeys)) return;
    const int lang = m_tModule.nLang == scf::kKorean ? 0 : 1;
    switch (key) {
    case VK_F2:
        if (OD_nMessageBox(m_tModule.opHost, kRedrawQuestion[lang], kQuestionCaption,
                           MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Forgets the last drawn program, because vRedrawMain would otherwise return at once
            // for an unchanged file.
            m_bHaveLast = false;
            vRedrawMain();
        }
        break;
    case VK_F7:
        m_opView->rDrawer().KGL_bEraseMark(kAxis);
        break;
    case VK_F8:
        vSavePicture();
        break;
    default:
        break;
    }
}

// There is one saved set only, so each save must be followed by a restore before the next save.
// bDrawBlank restores before vRedrawMain saves again.
void CScreen::vSavePath2() {
    MAP_CMapMnger& mm = *m_tModule.opMap;
    m_sSavedMain = sMap([&](char* b, std::size_t n) { mm.MAP_vGetMainProg(tp::kToolPathPath, b, n); }, 200);
    m_sSavedFolder = sMap([&](char* b, std::size_t n) { mm.MAP_vGetNCPath(tp::kToolPathPath, b, n); }, 400);
}

void CScreen::vRestorePath2() {
    MAP_CMapMnger& mm = *m_tModule.opMap;
    mm.MAP_vSetMainProg(tp::kToolPathPath, m_sSavedMain.c_str());
    mm.MAP_vSetNCPath(tp::kToolPathPath, m_sSavedFolder.c_str());
}

// In the punch dialect each record draws a dotted square unless its sub code is 4, and a record
// with that code at most places the pen on the first move. In the other dialects the first record
// places the pen and later ones draw dotted lines to the new point.
void CScreen::vPunch(tp_CPathPainter& p, const PG_TAutoFIFO& rec, const tp_TPoint& at) {
    if (p.nDialect() == tp::kDialectPunch) {
        if (rec.rucAt(kbPunchSub) != kPunchNoMark)
            p.vSquare(KGL_PS_DOT, tp::kLightBlue, at, p.dMarkerHalf());
        else if (p.bFirstMove())
            p.vMove(at);
    } else if (p.bFirstMove()) {
        p.vMove(at);
    } else {
        p.vLine(KGL_PS_DOT, tp::kLightBlue, at);
    }
}

// Runs the program already set on the tool path and draws its records until an end code, a stop
// key, a screen change or the end of the program. It returns kNotRun if there is no interpreter or
// the start fails. The caller sets the names beforehand and restores them afterwards.
CScreen::EEnd CScreen::eRun(bool main) {
    IPR_CInterpreter* ipr = m_oChannel.opInterp();
    if (ipr == nullptr) return kNotRun;
    MAP_TData& map = *m_tModule.tpMap;
    CStopKeys keys(*this);
    ++m_nRuns;
    // The interpreter's own switch: erroneous blocks are passed over and an impossible compensation is
    // left out, without touching path 0's parameter that the machine's interpreter reads.
    ipr->IPR_vSetGraphicsSwitch(true);
    // Only the main program counts parts, so an outline run leaves the count alone.
    if (main) tp::vSetSys(map, kdPartCount, 0.0);
    m_opPainter->vStartRun({}, 0.0);
    // Taken before the start, so that an idle state left from earlier is not mistaken for the end
    // of this run.
    const int before = ipr->IPR_nGetStartCount();
    if (!m_oChannel.bCycleStart()) {
        ipr->IPR_vSetGraphicsSwitch(false);
        return kNotRun;
    }
    const int endCode = tp::nSysInt(map, kdEndMCode);
    const int counted = tp::nSysInt(map, kdCountedM);
    EEnd end = kRunOver;
    for (;;) {
        // Pumping events lets the key filter record a stop and lets screen changes happen. Both
        // are tested on each pass before another record is drawn.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_fnPumpHook) m_fnPumpHook();
        if (m_uStopMsg != 0) {
            end = kKeyStop;
            break;
        }
        if (OD_nGetCurScreen() != m_nShownScreen) {
            end = kScreenChange;
            break;
        }
        // The record is read in place and released with IPR_vFinReadAF only after its last use.
        if (ipr->IPR_nCanReadAF()) {
            const PG_TAutoFIFO& rec = *ipr->IPR_tpGetAF();
            if (main && m_opProgress) m_opProgress->opBar()->setValue(rec.nFilePos);
            m_opPainter->vDraw(rec);
            bool stop = false;
            // Scans the record's M codes up to the array's size. M02, M30 or a positive configured
            // code ends the run, and an end setting of 0 matches nothing. A counted code placed
            // before the end code in the same record still counts.
            for (int i = 0; i < rec.ucMCnt && i < PG_TAutoFIFO::kMCodes && !stop; ++i) {
                const int m = rec.naMCode[i];
                if (m == kEndM02 || m == kEndM30 || (m > 0 && m == endCode)) {
                    stop = true;
                    break;
                }
                if (main && m == counted && m > kNotCountedBelow && m != kEndM30)
                    tp::vSetSys(map, kdPartCount, tp::dSys(map, kdPartCount) + 1.0);
            }
            if (stop) {
                end = kComplete;
                break;
            }
            ipr->IPR_vFinReadAF();
            continue;
        }
        const int state = ipr->IPR_nGetState();
        // State 2 is an error stop; the interpreter is told to carry on, so one bad block does not
        // end the picture.
        if (state == 2) {
            // The queue is tested once more here, because a record may have arrived after the
            // first test, and ending now would lose the last moves.
            ipr->IPR_vContinueError();
        } else if (ipr->IPR_nGetStartCount() != before && (state == 0 || state == 3) &&
                   !ipr->IPR_nCanReadAF()) {
            // The program ended without its end code (or could not be opened): nothing more will come.
            end = kRunOver;
            break;
        }
        std::this_thread::sleep_for(kIdlePoll);
    }
    ipr->IPR_vSetGraphicsSwitch(false);
    // The channel is reset before returning, so callers change the tool path's program names only
    // after the run.
    m_oChannel.bResetAndWait();
    return end;
}

// Draws the configured blank outline. It returns true only if the outline ran to its end code;
// otherwise end tells the caller whether to give up or go on without it. A program number of 0
// means no outline.
bool CScreen::bDrawBlank(EEnd& end) {
    end = kNotRun;
    MAP_CMapMnger& mm = *m_tModule.opMap;
    const int number = tp::nSysInt(*m_tModule.tpMap, kdBlankProgram);
    if (number == 0) return false;
    vSavePath2();
    char name[16];
    // Pads to at least four digits, so number 12 looks for 0012.nc in the NC folder under the
    // system path.
    std::snprintf(name, sizeof name, "%04d", number);
    char system[400] = {};
    mm.MAP_vGetSysPath(system, sizeof system);
    const std::string folder = std::string(system) + "NC/";
    mm.MAP_vSetMainProg(tp::kToolPathPath, name);
    mm.MAP_vSetSubProg(tp::kToolPathPath, name);
    mm.MAP_vSetNCPath(tp::kToolPathPath, folder.c_str());
    std::error_code ec;
    if (!fs::is_regular_file(folder + name + ".nc", ec)) {
        vRestorePath2();
        return false;
    }
    // Cleared only once the outline file is known to exist. The main program is then drawn over
    // the finished outline.
    vClearDrawer();
    end = eRun(false);
    vRestorePath2();
    if (end == kKeyStop) m_opView->rDrawer().KGL_bZoomAllView(kAxis);
    return end == kComplete;
}

// Redraws the machine's main program on the tool path. It does nothing if the name is unusable,
// the file is missing, or the same file with the same time was the last one drawn to the end.
void CScreen::vRedrawMain() {
    MAP_CMapMnger& mm = *m_tModule.opMap;
    const std::string main =
        sMap([&](char* b, std::size_t n) { mm.MAP_vGetMainProg(tp::kMachinePath, b, n); }, 200);
    const std::string folder =
        sMap([&](char* b, std::size_t n) { mm.MAP_vGetNCPath(tp::kMachinePath, b, n); }, 400);
    // A name that would lead out of the program folder is refused, as the block feeder refuses it.
    if (!tp_bUsableProgName(main.c_str())) return;
    const std::string file = folder + main + ".nc";
    std::error_code ec;
    const auto time = fs::last_write_time(file, ec);
    if (ec || !fs::is_regular_file(file, ec)) return;
    if (m_bHaveLast && main == m_sLastMain && folder == m_sLastFolder && time == m_tLastTime) return;

    EEnd blankEnd = kNotRun;
    if (!bDrawBlank(blankEnd)) {
        // A stop or a screen change during the outline also cancels the main program. Any other
        // failure clears what was drawn and goes on without an outline.
        if (blankEnd == kKeyStop || blankEnd == kScreenChange) return;
        vClearDrawer();
    } else {
        std::this_thread::sleep_for(kSettle);
    }
    m_opProgress = std::make_unique<CRedrawProgressDlg>(m_tModule.opHost);
    m_opProgress->move(m_tModule.opHost->geometry().center() - m_opProgress->rect().center());
    vSavePath2();
    mm.MAP_vSetMainProg(tp::kToolPathPath, main.c_str());
    mm.MAP_vSetSubProg(tp::kToolPathPath, main.c_str());
    mm.MAP_vSetNCPath(tp::kToolPathPath, folder.c_str());
    const auto size = fs::file_size(file, ec);
    if (ec) {
        m_opProgress.reset();
        vRestorePath2();
        return;
    }
    // The bar runs in file bytes, matched by each record's nFilePos. It takes an int, so a 3 GB
    // file is capped at 2147483647.
    m_opProgress->opBar()->setRange(0, static_cast<int>(std::min<std::uintmax_t>(size, INT32_MAX)));
    m_opProgress->opBar()->setValue(0);
    m_opProgress->show();
    const EEnd end = eRun(true);
    vRestorePath2();
    KGL_CDrawer& d = m_opView->rDrawer();
    // Only a completed run is remembered, so a stopped one is drawn again next time. The time was
    // read before the run, so a file edited meanwhile also counts as changed.
    if (end == kComplete) {
        d.KGL_bZoomAllView(kAxis);
        m_sLastMain = main;
        m_sLastFolder = folder;
        m_tLastTime = time;
        m_bHaveLast = true;
    } else if (end == kKeyStop) {
        d.KGL_bZoomAllView(kAxis);
    }
    m_opProgress.reset();
}

// Saves the picture beside the main program under the program's name with a .Bmp extension, then
// reports success or failure in a message box.
void CScreen::vSavePicture() {
    MAP_CMapMnger& mm = *m_tModule.opMap;
    const int lang = m_tModule.nLang == scf::kKorean ? 0 : 1;
    const int mode = tp::nSysInt(*m_tModule.tpMap, kdPictureMode);
    if (mode != kPictureModeMono && mode != kPictureModeColour) return; // no picture of another mode
    const std::string main =
        sMap([&](char* b, std::size_t n) { mm.MAP_vGetMainProg(tp::kMachinePath, b, n); }, 200);
    const std::string folder =
        sMap([&](char* b, std::size_t n) { mm.MAP_vGetNCPath(tp::kMachinePath, b, n); }, 400);
    char text[600];
    if (!tp_bUsableProgName(main.c_str())) {
        std::snprintf(text, sizeof text, kNotSaved[lang], main.c_str());
        OD_nMessageBox(m_tModule.opHost, text, "Warning", MB_OK | MB_ICONWARNING);
        return;
    }
    const std::string path = folder + main + ".Bmp";
    KGL_CDrawer& d = m_opView->rDrawer();
    const int w = m_opView->width(), h = m_opView->height();
    int written = 0;
    if (mode == kPictureModeMono) {
        // Halving the zoom makes the whole view fit its middle half, which is the part copied
        // below. The second zoom, by 2.0, restores the scale.
        d.KGL_bRateZoomView(kPictureZoomOut, kAxis);
        const QImage& image = d.KGL_roGetImage();
        CBmpCanvas canvas;
        const int cw = w / 2, ch = h / 2;
        if (canvas.Create(cw, ch, CBmpCanvas::kBlackWhite)) {
            for (int y = 0; y < ch; ++y) {
                for (int x = 0; x < cw; ++x) {
                    // Copies the centre of the view: for 540 by 210 the result is 270 by 105,
                    // taken from x 135 to 404 and y 52 to 156.
                    const int sx = w / 4 + x, sy = h / 4 + y;
                    if (sx >= image.width() || sy >= image.height()) continue;
                    int r = qRed(image.pixel(sx, sy));
                    // Swaps only the extremes of the red channel, so 0 becomes 255 and 255 becomes
                    // 0, which turns a black background white. Values between stay as they are.
                    r = r == 0 ? kFull : r == kFull ? 0 : r;
                    // Repeats the value in all three channels, so 0x80 becomes 0x808080.
                    const auto grey = static_cast<std::uint32_t>(r | r << 8 | r << 16);
                    canvas.PutPixel(x, y, grey);
                }
            }
            written = canvas.SaveAs(path.c_str());
        }
        d.KGL_bRateZoomView(kPictureZoomBack, kAxis);
    } else {
        CDIBitmap dib;
        written = dib.SaveRectToFile(QString::fromStdString(path), d.KGL_roGetImage(), 0, 0, w, h);
    }
    // written stays 0 if the canvas could not be created, so that case is reported as not saved
    // too.
    std::snprintf(text, sizeof text, written ? kSaved[lang] : kNotSaved[lang], main.c_str());
    OD_nMessageBox(m_tModule.opHost, text, written ? "Information" : "Warning",
                   MB_OK | (written ? MB_ICONINFORMATION : MB_ICONWARNING));
}

} // namespace ppl
