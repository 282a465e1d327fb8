/*
 * The keys and the drawing timer share the work here: vF1, vF2 and vEscape start or reset the
 * interpreter and set the mode flags, while vTimer takes its records and hands them to the
 * painter. The painter calls back into the screen through fnStep, which sums the time and moves
 * the tracer, and fnPunch, which draws punch records. m_bContinuous and m_bSingle are both false
 * when no run is under way, and that is what lets a key start a new one. vShow has to build the
 * channel before keys or timer ticks have any effect, and vHide takes it down again.
 */
#include "ppd_CScreen.h"

#include <QPalette>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "IPR_CInterpreter.h"
#include "KGL_CDrawer.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"
#include "bd_CMain.h"
#include "tp_CPathView.h"
#include "tp_Params.h"
#include "tp_TimeEstimate.h"

namespace ppd {

namespace {

constexpr int kAxis = 1;
constexpr int kShowAtOnce = 1;
constexpr int kTracerOn = 5178; // the test run's tracer on
constexpr char kChannel = IPR_CH_TESTRUN;
constexpr int kRunAxes = 9; // axes 0 to 8 of path 0 get a simulated position
constexpr int kRotarySlot = 5;
constexpr int kEndM02 = 2, kEndM30 = 30;
constexpr std::size_t kbPunchSub = PG_TAutoFIFO::kbPunch0 + 1; // byte 889
constexpr std::uint8_t kPunchNoMark = 4;
constexpr auto kResetWait = std::chrono::milliseconds(100); // the interpreter takes the reset meanwhile
constexpr int kFontWeight = 700;

// One row per screen size, picked by 0 for small and 1 for large. The large row is not simply the
// small one times 1.25: the view height 345 would give 431, and the table holds 432.
struct TLayout {
    QRect oView;
    int nAxisX, nAxisY;
    double dAxisLength;
    int nDispLeft, nDispTop, nDispWidth, nRowHeight, nCaptionFont;
};
// View from (6, 75) to (330, 420) (small) or (7, 93) to (412, 525) (large).
const TLayout kLayouts[2] = {
    {QRect(6, 75, 324, 345), 112, -122, 80.0, 336, 75, 298, 14, 12},
    {QRect(7, 93, 405, 432), 140, -152, 100.0, 420, 93, 372, 18, 16},
};
constexpr int kDisplayRows = 14;
constexpr int kCaptionX = 336, kCaptionBelowList = 65, kCaptionHeight = 22;
// Left and right of the four captions from the caption origin (small layout).
constexpr int kCaptionSpan[4][2] = {{0, 61}, {60, 160}, {180, 231}, {230, 290}};
constexpr int kLargeLift = 50;

// Texts of F7's caption: [Korean, English]; the paint spells the apply state without the hyphen.
constexpr const char* kIgnoreText[2] = {"경 보 정~무시상태", "Ignore Tool~Compensat."};
constexpr const char* kApplyPaint[2] = {"경 보 정~적용상태", "Apply Tool~Compensat."};
constexpr const char* kApplyKey[2] = {"경 보 정~적용상태", "Apply Tool-~Compensat."};

// Scales a small-layout coordinate to the large screen and cuts the fraction, so 397 becomes 496
// (from 496.25). On the small screen the value passes unchanged.
int nLarge(int large, int v) {
    return large ? static_cast<int>(std::trunc(v * 1.25)) : v;
}

// Qt paints the Window brush of a child widget only with autoFillBackground on, so the palette
// alone would not show the grey.
void vPalette(QWidget* w, COLORREF text, const QBrush& back) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, OD_CDC::oColor(text));
    pal.setBrush(QPalette::Window, back);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

// Builds the widgets once for the screen's life; the interpreter channel and the timer come later,
// in vShow. The captions are created hidden.
CScreen::CScreen(const scf::TModule& module)
    : m_tModule(module), m_oSilver(OD_CDC::oColor(kSilver)), m_oGrey(OD_CDC::oColor(kLightGrey)) {
    const int large = m_tModule.nLarge ? 1 : 0;
    const TLayout& l = kLayouts[large];
    QWidget* host = m_tModule.opHost;
    OD_TLogFont lf{};
    OD_nGetQVLogFont(&lf);
    // Ends the face name within its array, because QString::fromUtf8 below reads up to the
    // terminator.
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';

    m_opDisplay = std::make_unique<bd_CMain>();
    m_opDisplay->bd_vInit(host, kDisplayRows, l.nDispLeft, l.nDispTop, l.nDispWidth, l.nDispLeft, 0, 0, 0,
                          tp::kBlack, tp::kWhite, l.nRowHeight, 0, 0, large);
    m_opDisplay->bd_vSetFont(l.nRowHeight, kFontWeight, lf.lfCharSet, lf.lfFaceName);
    m_opDisplay->bd_vSetLineDisplay(0);
    if (m_opDisplay->bd_tGetFont()) m_opDisplay->bd_opGetListBox()->setFont(*m_opDisplay->bd_tGetFont());

    QFont font(QString::fromUtf8(lf.lfFaceName));
    font.setPixelSize(l.nCaptionFont);
    font.setWeight(QFont::Bold);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    // The captions hang below the list box, so its height must be final here, after the row height
    // and font are set.
    const int y = m_opDisplay->bd_opGetListBox()->height() + kCaptionBelowList;
    for (int i = 0; i < 4; ++i) {
        const int left = nLarge(large, kCaptionX + kCaptionSpan[i][0]);
        const int right = nLarge(large, kCaptionX + kCaptionSpan[i][1]);
        // The lift is taken off after scaling. With y = 265 the top is 265 on the small screen,
        // and 331 - 50 = 281 on the large one.
        const int top = nLarge(large, y) - (large ? kLargeLift : 0);
        const int bottom = nLarge(large, y + kCaptionHeight) - (large ? kLargeLift : 0);
        QLabel* c = new QLabel(host);
        // A QRect made from two points includes both, hence the - 1. Caption 0 on the large screen
        // runs from 420 to 495, 76 pixels wide. Captions 0 and 1, and 2 and 3, overlap by one
        // pixel column on the small screen, so their box frames share a line.
        c->setGeometry(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        c->setFrameShape(QFrame::Box);
        c->setFont(font);
        const bool title = i == 0 || i == 2;
        c->setAlignment((i == 1 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
        vPalette(c, tp::kBlack, title ? m_oSilver : m_oGrey);
        if (i == 0) c->setText(kTitleProgram);
        if (i == 2) c->setText(kTitleLine);
        c->hide();
        m_opCaption[i] = c;
    }

    m_opView = new tp_CPathView(host, l.oView);
    KGL_CDrawer& d = m_opView->rDrawer();
    tp_vSetUpDrawer(d, *m_tModule.opMap, *m_tModule.tpMap, l.oView.width(), l.oView.height(), l.nAxisX,
                    l.nAxisY, l.dAxisLength, false);
    // Keep the two factors reciprocal (1.5 * 2/3 = 1), so that a step in and a step out cancel.
    m_tKeys.dZoomIn = 1.5;
    m_tKeys.dZoomOut = 2.0 / 3.0;
    m_opPainter = std::make_unique<tp_CPathPainter>(d, *m_tModule.tpMap);
    tp_CPathPainter::TStyle& s = m_opPainter->rStyle();
    s.nShow = kShowAtOnce;
    s.ulPolar = tp::kPink;
    s.fnPunch = [this](tp_CPathPainter& p, const PG_TAutoFIFO& rec, const tp_TPoint& at) {
        vPunch(p, rec, at);
    };
    // Each step adds to m_dTime, which vTimer copies into the map after drawing. The tracer
    // follows in block-by-block runs only.
    s.fnStep = [this](const tp_TStep& step) {
        m_dTime += tp_dStepTime(*m_tModule.tpMap, step);
        if (m_bTracer && m_bSingle) m_opView->rDrawer().KGL_bMoveTracer3D(step.tTo.x, step.tTo.y, step.tTo.z);
    };
}

// The timer goes first, so no tick is asked for while the parts are deleted. The painter was built
// on the view's drawer and therefore goes before the view.
CScreen::~CScreen() {
    OD_nKillHostTimer(kTimerId);
    m_oChannel.vDestroy();
    m_opPainter.reset();
    delete m_opView;
    for (QLabel*& c : m_opCaption) {
        delete c;
        c = nullptr;
    }
    m_opDisplay.reset();
}

KGL_CDrawer* CScreen::opDrawer() const {
    return m_opView ? &m_opView->rDrawer() : nullptr;
}

int CScreen::nCycleStart() const {
    return m_tModule.opMap->MAP_nGetCycleStart(tp::kToolPathPath);
}

// Sets a label's text only when it differs from the last one, as vTimer calls this for each record
// it draws.
void CScreen::vSetCaptions(const QString& program, const QString& line) {
    if (program != m_sLastProgram) m_opCaption[1]->setText(program);
    if (line != m_sLastLine) m_opCaption[3]->setText(line);
    m_sLastProgram = program;
    m_sLastLine = line;
}

void CScreen::vShow() {
    MAP_CMapMnger& mm = *m_tModule.opMap;
    MAP_TData& map = *m_tModule.tpMap;
    KGL_CDrawer& d = m_opView->rDrawer();
    d.KGL_vSetScale(tp::nSysInt(map, tp::kdScaleOn) == 1 ? 1 : 0);
    OD_nSetHostTimer(m_tModule.opHost, kTimerId, kTimerMs, nullptr);
    m_oChannel.bBuild(mm, kChannel, false);
    d.KGL_bErase(kAxis);
    const int dialect = tp::nSysInt(map, tp::kdDialect);
    m_opPainter->vSetDialect(dialect);
    if (dialect == tp::kDialectPunch || dialect == tp::kDialectPunchMarker) {
        // A marker size of zero or one that is not finite falls back to the default.
        const double m = tp::dSys(map, tp::kdMarkerHalf);
        m_opPainter->vSetMarkerHalf(m == 0.0 || !std::isfinite(m) ? tp::kMarkerHalf : m);
    }
    const int tw = tp::nSysInt(map, tp::kdTracerWidth), th = tp::nSysInt(map, tp::kdTracerHeight);
    d.KGL_vSetTracer(tw ? tw : tp::kTracerWidth, th ? th : tp::kTracerHeight,
                     tp::ulColourOfCode(tp::dSys(map, tp::kdTracerColour)));
    m_bTracer = tp::nSysInt(map, kTracerOn) != 0;
    if (!m_bTracer) d.KGL_bEraseTracer();
    m_oOrder.vRebuild(map, d);
    // The cycle is already running when the screen appears: the painter starts from the simulated
    // position in the map, not from the origin, so the next line joins on where the axes stand. An
    // axis that is not found counts as 0.
    if (nCycleStart() == 1) {
        double pos[4] = {};
        const int slotOf[4] = {0, 1, 2, kRotarySlot};
        for (int i = 0; i < 4; ++i) {
            int axis = -1;
            if (mm.MAP_bFindAxis(tp::kMachinePath, slotOf[i], axis) && axis >= 0)
                pos[i] = tp::dSys(map, tp::kdSimPos + axis);
        }
        d.KGL_vResetLineBuff();
        d.KGL_bErase(kAxis);
        m_opPainter->vStartRun({pos[0], pos[1], pos[2]}, pos[3]);
        d.KGL_vMoveTo3D(pos[0], pos[1], pos[2]);
    }
    char folder[400] = {}, system[400] = {}, main[200] = {}, name[200] = {};
    std::uint32_t line = 0;
    std::int32_t offset = 0;
    mm.MAP_vGetNCPath(tp::kToolPathPath, folder, sizeof folder);
    mm.MAP_vGetSysPath(system, sizeof system);
    mm.MAP_vGetMainProg(tp::kToolPathPath, main, sizeof main);
    mm.MAP_vGetAutoBlkData(tp::kToolPathPath, name, sizeof name, line, offset);
    m_sSysFolder = system;
    // The last argument is 1 when the current block belongs to the main program and 0 in a
    // subprogram; vTimer derives the same flag from ucLevel.
    m_opDisplay->bd_vSetFullPath(folder, system, std::string(main) == name ? 1 : 0);
    // In DNC mode the view, captions and block display stay hidden, but the timer and channel are
    // already set up, so vHide must still be called to undo them.
    if (mm.MAP_nGetMode(tp::kMachinePath) == MAP_Layout::kDnc) return;
    m_opDisplay->bd_vShowDisplay(name, line, offset);
    vSetCaptions(QString::fromUtf8(name), kFirstLine);
    m_opView->show();
    for (QLabel* c : m_opCaption)
        c->show();
}

void CScreen::vHide() {
    m_opDisplay->bd_vHideDisplay();
    KGL_CDrawer& d = m_opView->rDrawer();
    d.KGL_vResetLineBuff();
    d.KGL_bErase(kAxis);
    m_opView->hide();
    for (QLabel* c : m_opCaption)
        c->hide();
    if (IPR_CInterpreter* ipr = m_oChannel.opInterp()) ipr->IPR_vSetReset();
    m_bContinuous = m_bSingle = false;
    // Gives the interpreter time to act on the reset before its channel is destroyed below. The
    // calling thread blocks meanwhile.
    std::this_thread::sleep_for(kResetWait);
    OD_nKillHostTimer(kTimerId);
    m_oChannel.vDestroy();
}

// Any language other than Korean gets the English text. Once F7 has been pressed, the key's
// spelling stays for the life of the screen.
const char* CScreen::pszCompCaption(bool fromKey) const {
    const int lang = m_tModule.nLang == scf::kKorean ? 0 : 1;
    if (tp::bSysIs(*m_tModule.tpMap, tp::kdIgnoreCompPath2, 1.0)) return kIgnoreText[lang];
    return fromKey ? kApplyKey[lang] : kApplyPaint[lang];
}

void CScreen::vPaint(OD_CDC* dc) {
    OD_vNewDrawFTextData(dc, kSoftKeyComp, pszCompCaption(m_bCaptionFromKey));
}

LPARAM CScreen::lWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        vKey(static_cast<UINT>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kTimerId) vTimer();
        return 0;
    case WM_CTLCOLORLISTBOX:
        if (OD_CDC* dc = reinterpret_cast<OD_CDC*>(wParam)) {
            dc->vSetTextColor(static_cast<COLORREF>(m_opDisplay->bd_tGetTextColor()));
            dc->vSetBkColor(static_cast<COLORREF>(m_opDisplay->bd_tGetBkColor()));
        }
        return kBrushDisplay;
    case WM_CTLCOLORSTATIC:
        for (int i = 0; i < 4; ++i) {
            // lParam carries the label's pointer. A control that is not one of the four captions
            // gets kBrushNone.
            if (reinterpret_cast<LPARAM>(m_opCaption[i]) != lParam) continue;
            const bool title = i == 0 || i == 2;
            if (OD_CDC* dc = reinterpret_cast<OD_CDC*>(wParam)) {
                dc->vSetTextColor(tp::kBlack);
                dc->vSetBkColor(title ? kSilver : kLightGrey);
            }
            return title ? kBrushSilver : kBrushGrey;
        }
        return kBrushNone;
    default:
        return 0;
    }
}

void CScreen::vKey(UINT key) {
    // vEscape uses opInterp() directly and relies on this test. View keys are tried next, and a
    // key they take goes no further.
    if (!m_oChannel.bBuilt()) return;
    if (tp_bViewKey(key, m_opView->rDrawer(), *m_tModule.tpMap, m_oOrder, m_tKeys)) return;
    switch (key) {
    case VK_F1:
        vF1();
        break;
    case VK_F2:
        vF2();
        break;
    case VK_ESCAPE:
        vEscape();
        break;
    case VK_F7:
        vF7();
        break;
    default:
        break;
    }
}

// Starts at the origin with the time at zero. The first-move flag makes vPunch move to the first
// point instead of drawing a line to it.
void CScreen::vStartRun() {
    m_opPainter->vStartRun({}, 0.0);
    m_dTime = 0.0;
    // With the compensation ignored the new run is drawn over the last one, to compare the two.
    if (tp::dSys(*m_tModule.tpMap, tp::kdIgnoreCompPath2) == 0.0) {
        m_opView->rDrawer().KGL_vResetLineBuff();
        m_opView->rDrawer().KGL_bErase(kAxis);
    }
    m_oChannel.bCycleStart();
    m_opPainter->vSetFirstMove(true);
}

void CScreen::vF1() {
    if (m_bKeyBusy) return;
    m_bKeyBusy = true;
    // F1 toggles. From idle it starts a run, and from block-by-block mode it carries on without
    // restarting. If a continuous run's cycle has ended but its records are still being drawn,
    // nothing changes; if the cycle is still on, F1 stops it.
    if (nCycleStart() != 1 || m_bSingle) {
        if (!m_bContinuous && !m_bSingle) vStartRun();
        m_bContinuous = true;
        m_bSingle = false;
    } else {
        vEscape();
    }
    m_bKeyBusy = false;
}

// Also steps a run that is under way: clearing m_bSingleStop lets vTimer read on to the next stop
// record. Pressed in a continuous run, it switches to single blocks without a restart.
void CScreen::vF2() {
    if (!m_bContinuous && !m_bSingle) vStartRun();
    m_bSingle = true;
    m_bContinuous = false;
    m_bSingleStop = false;
}

void CScreen::vToMainProgram() {
    char folder[400] = {}, main[200] = {};
    m_tModule.opMap->MAP_vGetNCPath(tp::kToolPathPath, folder, sizeof folder);
    m_tModule.opMap->MAP_vGetMainProg(tp::kToolPathPath, main, sizeof main);
    m_opDisplay->bd_vSetFullPath(folder, m_sSysFolder.c_str(), 1);
    m_opDisplay->bd_vRefresh(main, 1, 0);
    vSetCaptions(QString::fromUtf8(main), kFirstLine);
    if (m_bTracer) m_opView->rDrawer().KGL_bEraseTracer();
}

void CScreen::vEscape() {
    m_oChannel.opInterp()->IPR_vSetReset();
    m_bContinuous = m_bSingle = false;
    std::this_thread::sleep_for(kResetWait);
    vToMainProgram();
}

// Unlike vEscape this sends no reset and does not wait, since the program has reached its own end.
void CScreen::vEndRun() {
    m_bContinuous = m_bSingle = false;
    vToMainProgram();
}

void CScreen::vF7() {
    // The switch changes only between cycles. A value of 1 becomes 0, and any other value becomes
    // 1.
    if (nCycleStart() != 0) return;
    MAP_TData& map = *m_tModule.tpMap;
    tp::vSetSys(map, tp::kdIgnoreCompPath2, tp::bSysIs(map, tp::kdIgnoreCompPath2, 1.0) ? 0.0 : 1.0);
    m_bCaptionFromKey = true;
    // The soft key is drawn when the screen paints.
    OD_lSendHostMessage(m_tModule.opHost, WM_PAINT, 0, 0);
}

void CScreen::vPunch(tp_CPathPainter& p, const PG_TAutoFIFO& rec, const tp_TPoint& at) {
    const double m = p.dMarkerHalf();
    // The mark passes the point at.x - m twice along with the hit point: for a hit at (50, 20)
    // with m = 2 these are (48, 20) and (50, 20). No line leads to it. In the marker dialect, or
    // with sub-code 4, the record becomes a plain move or a dotted line.
    if (p.nDialect() == tp::kDialectPunch && rec.rucAt(kbPunchSub) != kPunchNoMark) {
        KGL_CDrawer& d = m_opView->rDrawer();
        d.KGL_vSetLine(KGL_PS_DOT, 1, tp::kLightBlue);
        d.KGL_bSavePtPArc3D(kShowAtOnce, 1, 0, at.x - m, at.y, at.z, at.x - m, at.y, at.z, at.x, at.y, at.z,
                            0);
        p.vMove(at);
    } else if (p.bFirstMove()) {
        p.vMove(at);
    } else {
        p.vLine(KGL_PS_DOT, tp::kYellow, at);
    }
}

void CScreen::vTimer() {
    IPR_CInterpreter* ipr = m_oChannel.opInterp();
    // Ticks do nothing without an interpreter, nor inside a tick still being handled. The loop
    // below leaves only by its condition or by break, so the busy flag is cleared at the end.
    if (m_bTimerBusy || ipr == nullptr) return;
    m_bTimerBusy = true;
    MAP_CMapMnger& mm = *m_tModule.opMap;
    MAP_TData& map = *m_tModule.tpMap;
    tp_CPathPainter::TStyle& style = m_opPainter->rStyle();
    style.ulLine = tp::bSysIs(map, tp::kdIgnoreCompPath2, 1.0) ? tp::kCyan : tp::kWhite;
    while (ipr->IPR_nCanReadAF()) {
        const PG_TAutoFIFO& rec = *ipr->IPR_tpGetAF();
        if (m_bSingle) {
            if (m_bSingleStop) break;
            if (rec.ucSBStop) m_bSingleStop = true;
            char folder[400] = {};
            mm.MAP_vGetNCPath(tp::kToolPathPath, folder, sizeof folder);
            m_opDisplay->bd_vSetFullPath(folder, m_sSysFolder.c_str(), rec.ucLevel == 0 ? 1 : 0);
            m_opDisplay->bd_vRefresh(rec.szText, static_cast<unsigned long>(rec.nLine), rec.nFilePos);
        }
        char line[16];
        std::snprintf(line, sizeof line, "%06d", rec.nLine);
        vSetCaptions(QString::fromUtf8(rec.szText, static_cast<int>(strnlen(rec.szText, sizeof rec.szText))),
                     line);
        // daEnd is indexed by slot but the map by machine axis, so each slot is looked up first.
        // Slots without an axis are skipped.
        for (int slot = 0; slot < kRunAxes; ++slot) {
            int axis = -1;
            if (mm.MAP_bFindAxis(tp::kMachinePath, slot, axis) && axis >= 0)
                tp::vSetSys(map, tp::kdSimPos + axis, rec.daEnd[slot]);
        }
        m_opPainter->vDraw(rec);
        // Must follow vDraw, whose steps have just been added to m_dTime.
        tp::vSetSys(map, tp::kdEstimatedTime, m_dTime);
        bool end = false;
        // The count is also held to the array size. The result is worked out before
        // IPR_vFinReadAF, because rec refers to the interpreter's own record.
        for (int i = 0; i < rec.ucMCnt && i < PG_TAutoFIFO::kMCodes; ++i)
            end = end || rec.naMCode[i] == kEndM02 || rec.naMCode[i] == kEndM30;
        ipr->IPR_vFinReadAF();
        if (end) {
            vEndRun();
            break;
        }
    }
    m_bTimerBusy = false;
}

} // namespace ppd
