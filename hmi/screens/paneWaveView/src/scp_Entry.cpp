// The oscilloscope screen: the shared block "SF_FIFO" set up, the sampling started and stopped, the ring
// drained every 128 ms into the scope control, the sample text file and the picture, the three status
// boxes and the set-up dialogs.
#include "scp_Screen.h"

#include "CDIBitmap.h"
#include "MAP_CMapMnger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <cmath>
#include <cstring>

namespace scp {

namespace {

constexpr int kdAxisOfX = 70309;     // system-map doubles: the axis numbers of X, Y and Z (bytes 562472..)
constexpr int kbAutoRunning = 18080; // NC-to-PLC word 8: bit 2 while automatic operation runs
constexpr int kBitAutoRunning = 2;
constexpr int kCommandBase = 204, kMachineBase = 268; // SN numbers of an axis's command and machine position
constexpr int kLastBit = 31;
constexpr int kDialogFontHeight = 14, kDialogFontWeight = 700;
constexpr int kBoxFontHeight = 15, kBoxFontWeight = 700;
constexpr COLORREF kBoxBack = 0xDCDCDC;
// A COLORREF holds red in its lowest byte, so 0x800000 is a dark blue and 0x000080 a dark red. The
// run box gets kRunText only until scp_vRefreshBoxes colours it by state.
constexpr COLORREF kModeText = 0x800000, kRunText = 0x000080, kTrigText = 0x404040;
constexpr COLORREF kIdleText = 0x008000, kBusyText = 0x800080;
struct TBoxPlace {
    int nX, nY, nW, nH;
};
// Places are for the normal layout; vMakeBox and ASF_vCreate pass them through nScale. QRect takes
// its corners inclusively, so the scope is 526 wide and 310 high.
constexpr TBoxPlace kModePlace{60, 75, 140, 25}, kRunPlace{210, 75, 180, 25}, kTrigPlace{400, 75, 186, 25};
constexpr QRect kScopePlace(QPoint(60, 110), QPoint(585, 419)); // left 60, top 110, right 586, bottom 420

QDateTime localNow() {
    return QDateTime::currentDateTime();
}
// Handles events until the time is up, at least once even for 0 ms. Key presses and timer messages
// can therefore arrive inside the action that called it, which is why vGuarded keeps a busy flag.
void eventPump(int ms) {
    QElapsedTimer t;
    t.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    while (t.elapsed() < ms);
}
// Joins the block if it already exists and creates it otherwise, so it does not matter which side
// starts first. The result is empty when both fail; ASF_vCreate tests for that.
std::optional<qv::rt::SharedBlock> wardenBlock() {
    const auto& ring = qv::rtframe::kScopeRingBlock;
    auto b = qv::rt::SharedBlock::open(ring.name);
    if (!b) b = qv::rt::SharedBlock::create(ring.name, ring.bytes);
    return b;
}
// Replaceable through the setters below, where null brings the default back. The pointers are thus
// never null and are called without a test.
TClock g_fnClock = &localNow;
TPump g_fnPump = &eventPump;
TBlockSource g_fnBlock = &wardenBlock;

int nScale(int v) {
    return scf::nScale(st().tModule.nLarge, v);
}

// The indices and the run flag live in shared memory. The acquire load pairs with a release store
// on the other side, so records written before the index was moved on are visible once the new
// index is seen.
std::int32_t nLoad(std::int32_t& v) {
    return std::atomic_ref<std::int32_t>(v).load(std::memory_order_acquire);
}
void vStore(std::int32_t& v, std::int32_t n) {
    std::atomic_ref<std::int32_t>(v).store(n, std::memory_order_release);
}

void vBox(const char* text, const char* caption, UINT type) {
    OD_nMessageBox(st().tModule.opHost, text, caption, type);
}

// The channel kinds and bits of a mode's rows into the block's header; whole-value areas take all bits.
void vWriteHeader(const TRow* rows) {
    IPO_TScopeHeader& h = st().tpRing->tHead;
    for (int i = 0; i < kChannels; ++i) {
        const TRow& r = rows[i];
        h.naKind[i] = r.nArea;
        h.naAddress[i] = r.nNumber;
        // For whole-value areas the row's stored bit range is ignored and 0 to 31 is written,
        // whatever the settings say.
        h.naFirstBit[i] = bWholeValue(r.nArea) ? 0 : r.nFirst;
        h.naLastBit[i] = bWholeValue(r.nArea) ? kLastBit : r.nLast;
        h.naField[i] = r.nField;
    }
}

// The lines' use flags from the saved mode's rows: false when no channel is in use (said to the operator).
bool bCopyUseFlags() {
    TState& s = st();
    const int mode = s.tConfig.nMode;
    // The circular graph has no rows to choose from; vSetCircularChannels sets its use flags.
    if (mode == kCircular) return true;
    bool any = false;
    for (int i = 0; i < kChannels; ++i) {
        s.opScope->line(i + 1).nUse = s.tConfig.aRow[mode][i].nUse;
        any = any || s.tConfig.aRow[mode][i].nUse != 0;
    }
    // The flags have been copied even when none is set. Both callers return on false, so neither a
    // chart nor a save starts without a channel.
    if (!any) {
        s.opScope->m_nRunning = 0;
        vBox(s.nEnglish ? "Select Data" : "선택된 데이터가 없습니다.\n데이터를 선택해 주십시오", "Error",
             MB_OK | MB_ICONERROR);
    }
    return any;
}

// Channels 1..4 for the circular graph: the command and machine positions of the plane's two axes.
void vSetCircularChannels() {
    TState& s = st();
    const MAP_TData& map = *s.tModule.tpMap;
    // The axis numbers come from the system map, so X, Y and Z need not be axes 1, 2 and 3.
    const int nx = scf::nSysInt(map, kdAxisOfX), ny = scf::nSysInt(map, kdAxisOfX + 1),
              nz = scf::nSysInt(map, kdAxisOfX + 2);
    const int axes[3][2] = {{nx, ny}, {nz, nx}, {ny, nz}};
    const int p = qBound(0, s.tConfig.nPlane, 2);
    // Channels 1 and 2 carry the command positions, 3 and 4 the machine positions, each in the
    // plane's axis order. With X as axis 1 and Y as axis 2, the XY plane gives SN 205, 206, 269
    // and 270.
    const int numbers[4] = {axes[p][0] + kCommandBase, axes[p][1] + kCommandBase, axes[p][0] + kMachineBase,
                            axes[p][1] + kMachineBase};
    IPO_TScopeHeader& h = s.tpRing->tHead;
    for (int i = 0; i < 4; ++i) {
        h.naKind[i] = kSN;
        h.naAddress[i] = numbers[i];
        h.naFirstBit[i] = 0;
        h.naLastBit[i] = kLastBit;
        h.naField[i] = 1;
        s.opScope->line(i + 1).nUse = 1;
        s.opScope->line(i + 1).dScale = 1.0;
        s.saLabel[i] = QString::fromLatin1(kaAreaName[kSN]) + QString::asprintf("%d", numbers[i]);
    }
    // The other four channels are set to no area and out of use, so nothing from an earlier time
    // graph stays switched on.
    for (int i = 4; i < kChannels; ++i) {
        h.naKind[i] = kNone;
        s.opScope->line(i + 1).nUse = 0;
        s.saLabel[i] = QString::fromLatin1(kaAreaName[kNone]);
    }
}

// The circle centre: the machine position of the plane's two axes plus the centre vector.
void vSetCircleCentre() {
    TState& s = st();
    // Indices 0, 1 and 2 stand for X, Y and Z, in the same pairing as in vSetCircularChannels. The
    // centre depends on where the machine stands at the moment of the call: X at 100 with a centre
    // value of -20 gives 80.
    static const int kPlaneAxes[3][2] = {{0, 1}, {2, 0}, {1, 2}};
    const int p = qBound(0, s.tConfig.nPlane, 2);
    CScopeCtrl& c = *s.opScope;
    c.m_nPlane = p;
    c.m_dCentre[0] = s.tModule.opMap->MAP_dGetMachPos(0, kPlaneAxes[p][0]) + s.tConfig.daCentre[0];
    c.m_dCentre[1] = s.tModule.opMap->MAP_dGetMachPos(0, kPlaneAxes[p][1]) + s.tConfig.daCentre[1];
}

void vApplyNames() {
    TState& s = st();
    for (int i = 0; i < kChannels; ++i) {
        s.opScope->sc_vSetLinePos(i + 1);
        s.opScope->sc_vSetLineName(s.saLabel[i]);
    }
}

QString sStamp(const char* prefix, const char* ext) {
    // The time is read once so that date and minute belong together. 7 March, 09:05 gives
    // "LD0307_0905.dat"; two files begun in the same minute get the same name.
    const QDateTime t = g_fnClock();
    return QString::asprintf("%s%02d%02d_%02d%02d.%s", prefix, t.date().month(), t.date().day(),
                             t.time().hour(), t.time().minute(), ext);
}

// The condition for working on the screen: it is false before ASF_vCreate, after a failed one and
// after vDestroyParts.
bool bReady() {
    return st().tpRing != nullptr && st().opScope != nullptr;
}

} // namespace

// One state for the whole screen, made on first use. It outlives ASF_vDestroy, so values from an
// earlier creation are still in it when the screen is created again.
TState& st() {
    static TState s;
    return s;
}

void vSetClock(TClock clock) {
    g_fnClock = clock != nullptr ? clock : &localNow;
}
void vSetPump(TPump pump) {
    g_fnPump = pump != nullptr ? pump : &eventPump;
}
void vSetBlockSource(TBlockSource source) {
    g_fnBlock = source != nullptr ? source : &wardenBlock;
}

std::string sSettingsPath() {
    char root[400] = {};
    st().tModule.opMap->MAP_vGetSysPath(root, sizeof root);
    return std::string(root) + kFileName;
}

std::string sGraphFolder() {
    char root[400] = {};
    st().tModule.opMap->MAP_vGetSysPath(root, sizeof root);
    return std::string(root) + kPictureFolder;
}

// Runs after nearly every message, which is cheap because mode 1 of EXTC_vSetText starts its
// animation only for a text that differs.
void scp_vRefreshBoxes() {
    TState& s = st();
    if (!bReady()) return;
    static const char* const kModes[3] = {"Servo Graph", "PLC Timing Chart", "Circular Graph"};
    const CScopeCtrl& c = *s.opScope;
    s.opModeBox->EXTC_vSetText(kModes[qBound(0, c.m_nMode, 2)], 1);
    const QByteArray run = QString::asprintf("%s --- %s", c.m_nRunning ? "Start chart" : "Stop chart",
                                             s.nSaving ? "Start Save" : "Stop Save")
                               .toUtf8();
    // The idle colour needs both chart and save to be off; a save with a stopped chart already
    // shows the busy colour.
    s.opRunBox->EXTC_vSetColor(kBoxBack, c.m_nRunning == 0 && s.nSaving == 0 ? kIdleText : kBusyText);
    s.opRunBox->EXTC_vSetText(run.constData(), 1);
    const QByteArray trig = QString::asprintf("%s---%s", c.m_nTrigOn ? "Trigger On" : "Trigger Off",
                                              c.m_nRiseUse ? "Rising Time On" : "Rising Time Off")
                                .toUtf8();
    s.opTrigBox->EXTC_vSetText(trig.constData(), 1);
}

// Needs the ring, the scope and the three boxes, so ASF_vCreate calls it after making them.
void scp_vLoadSettings() {
    TState& s = st();
    TConfig& c = s.tConfig;
    c.nMode = kTimeGraph;
    eReadSettings(sSettingsPath(), c);
    CScopeCtrl& ctl = *s.opScope;
    // Each scale is kept twice: the working value, and the configured one that scp_vRestoreScales
    // goes back to on F8.
    ctl.m_nCfgXGrid = ctl.m_nXGrid = c.nXGrid;
    ctl.m_dCfgYGrid = ctl.m_dYGrid = c.dYGrid;
    ctl.m_dCfgZoomStep = ctl.m_dZoomStep = c.dZoomStep;
    ctl.m_nPlane = c.nPlane;
    ctl.m_dRadius = c.dRadius;
    ctl.m_dExtension = c.dExtension;
    if (c.nMode == kTimeGraph || c.nMode == kTimingChart) {
        const TRow* rows = c.aRow[c.nMode];
        vWriteHeader(rows);
        for (int i = 0; i < kChannels; ++i) {
            ctl.line(i + 1).nUse = rows[i].nUse;
            s.saLabel[i] = sLabel(rows[i], false);
        }
        ctl.sc_vInvalidateCtrl();
        for (int i = 0; i < kChannels; ++i) {
            ctl.line(i + 1).nField = s.tpRing->tHead.naField[i];
            // A stored scale of 0 would flatten the line, so 1 is used in its place.
            ctl.line(i + 1).dScale = rows[i].dScale != 0.0 ? rows[i].dScale : 1.0;
        }
    } else {
        // A saved circular graph: the header and labels hold the circular channels a start sets up.
        vSetCircularChannels();
        ctl.sc_vInvalidateCtrl();
        for (int i = 0; i < kChannels; ++i)
            ctl.line(i + 1).nField = s.tpRing->tHead.naField[i];
    }
    ctl.sc_vSetLineCount(kChannels);
    for (int i = 0; i < kChannels; ++i) {
        ctl.sc_vSetLinePos(i + 1);
        ctl.sc_vSetSampleTime(8.0);
        ctl.sc_vSetLineColor(kaLineColour[i]);
        ctl.sc_vSetLineName(s.saLabel[i]);
    }
    s.nSaving = 0;
    // The pointer is dropped without closing, so any open file must have been closed before, as
    // vDestroyParts does.
    s.fpText = nullptr;
    QDir().mkpath(QString::fromStdString(sGraphFolder()));
    ctl.m_nMode = c.nMode;
    scp_vRefreshBoxes();
}

void scp_vRefresh(int what) {
    TState& s = st();
    scp_vRefreshBoxes();
    // Other values of what refresh the boxes only; 0 and 2 also reset the scope and draw its lines
    // anew.
    if (what != 0 && what != 2) return;
    s.opScope->sc_vReset();
    s.opScope->sc_vInvalidateCtrl();
    for (int i = kChannels; i >= 1; --i) // channel 1 ends on top
        s.opScope->sc_vReDraw(i);
}

void scp_vStartStop() {
    TState& s = st();
    CScopeCtrl& c = *s.opScope;
    // Tested before the toggle: with no channel in use the run state must not change over to
    // running.
    if (!bCopyUseFlags()) return;
    c.sc_vSetStartStop();
    IPO_TScopeHeader& h = s.tpRing->tHead;
    // sc_vSetStartStop has just changed m_nRunning, so from here on it is the new state.
    if (c.m_nRunning) {
        if (s.tConfig.nMode == kCircular) {
            scp_vRefresh(2);
            c.sc_vReset();
            if (c.m_nMoving == 0) {
                vSetCircularChannels();
                vSetCircleCentre();
                vApplyNames();
            }
            c.m_nFirstSample = 1;
            c.m_nMoving = 0;
            if (scf::bSysBit(*s.tModule.tpMap, kbAutoRunning, kBitAutoRunning)) c.m_nRunning = 0;
        }
        // Both indices go back to 0 before the run flag is raised. As the flag is a release store,
        // a sampler that sees it set also sees the emptied ring and does not go on from an old
        // index. Records not yet drained are dropped.
        vStore(h.nReadIdx, 0);
        vStore(h.nWriteIdx, 0);
        vStore(h.nRun, 1);
        c.sc_vInitDraw();
    } else {
        vStore(h.nRun, 0);
    }
    scp_vRefreshBoxes();
}

// Rows are written by scp_nDrainFifo, and only while the chart runs; a save begun with a stopped
// chart holds just the heading until F1 is pressed. Ending a save leaves the run flag alone, so a
// running chart goes on.
void scp_vToggleSave() {
    TState& s = st();
    if (!bCopyUseFlags()) return;
    IPO_TScopeHeader& h = s.tpRing->tHead;
    if (s.nSaving) {
        if (s.fpText != nullptr) std::fclose(s.fpText);
        s.fpText = nullptr;
        s.nSaving = 0;
    } else {
        const std::string path = sGraphFolder() + sStamp("LD", "dat").toStdString();
        s.fpText = std::fopen(path.c_str(), "w");
        // If the file cannot be opened, nSaving stays 0 and the ring is not touched; the run box
        // then keeps showing "Stop Save".
        if (s.fpText != nullptr) {
            s.nSaving = 1;
            std::fputs(
                "Number\t Time\t  Line1        Line2        Line3        Line4        Line5        Line6  "
                "      Line7        Line8\n",
                s.fpText);
            vStore(h.nReadIdx, 0);
            vStore(h.nWriteIdx, 0);
            vStore(h.nRun, 1);
        }
    }
    scp_vRefreshBoxes();
}

int scp_nDrainFifo() {
    TState& s = st();
    // Stops a second drain from starting inside the first, which would read the same records
    // again.
    if (s.nDrainBusy) return 0;
    s.nDrainBusy = 1;
    IPO_TScopeRing& ring = *s.tpRing;
    IPO_TScopeHeader& h = ring.tHead;
    int r = nLoad(h.nReadIdx);
    // The write index is read once, so the loop ends at the records present now; later ones wait
    // for the next timer tick.
    const int w = nLoad(h.nWriteIdx);
    CScopeCtrl& c = *s.opScope;
    if (r < 0 || r >= IPO_Scope::kRecords || w < 0 || w >= IPO_Scope::kRecords) {
        // An index outside the ring would read past the block or never meet the other: the batch is
        // dropped and both start again at the first record.
        vStore(h.nReadIdx, 0);
        vStore(h.nWriteIdx, 0);
        r = 0;
    } else if (r != w && nLoad(h.nRun) != 0) {
        while (r != w) {
            const IPO_TScopeRecord& rec = ring.taRec[r];
            // With the chart not running the records are still stepped over, so the ring empties
            // without showing or saving them.
            if (c.m_nRunning == 1) {
                for (int i = 0; i < kChannels; ++i) {
                    c.sc_vSetLinePos(i + 1);
                    c.sc_vSetLineVal(static_cast<double>(rec.nTimeMs), rec.daValue[i]);
                }
                if (s.nSaving && s.fpText != nullptr) {
                    const double* v = rec.daValue;
                    std::fprintf(s.fpText,
                                 "%d\t %d %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f\n",
                                 rec.nSample, rec.nTimeMs, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                }
            }
            // After the last record, kRecords - 1, reading goes on at 0. The index is stored only
            // after the record has been used, because the store gives its place back to the
            // writer.
            r = r + 1 < IPO_Scope::kRecords ? r + 1 : 0;
            vStore(h.nReadIdx, r);
        }
    }
    // One drawing for the whole batch rather than one per record; it also happens when no record
    // was waiting.
    c.sc_vDraw();
    s.nDrainBusy = 0;
    return 1;
}

void scp_vSavePicture() {
    TState& s = st();
    const std::string path = sGraphFolder() + sStamp("SG", "bmp").toStdString();
    // The picture is cut from the host at the scope's scaled place. Only a result of 1 is reported
    // to the operator.
    CDIBitmap dib;
    if (dib.SaveRectToFile(QString::fromStdString(path), s.tModule.opHost, nScale(kScopePlace.left()),
                           nScale(kScopePlace.top()), nScale(kScopePlace.width()),
                           nScale(kScopePlace.height())) == 1)
        vBox(s.nEnglish ? "Bitmap File is Saved" : "현재 그림이 파일로 저장되었습니다", "", MB_OK);
}

void scp_vAutoScale() {
    TState& s = st();
    if (s.tConfig.nMode == kCircular && s.opScope->m_nRunning) return;
    s.opScope->sc_vAutoScale();
    scp_vRefreshBoxes();
}

void scp_vCursorStep() {
    CScopeCtrl& c = *st().opScope;
    // Once scp_vCursorFix has set kCursorSecond, stepping is refused. Otherwise the state goes up
    // by one, and the modulo keeps it within 0 to 2.
    if (st().tConfig.nMode == kCircular || c.m_nCursorState == CScopeCtrl::kCursorSecond) return;
    c.m_nCursorState = (c.m_nCursorState + 1) % 3;
    c.sc_vSelect();
}

void scp_vCursorFix() {
    CScopeCtrl& c = *st().opScope;
    if (st().tConfig.nMode == kCircular || c.m_nCursorState != CScopeCtrl::kCursorFirst) return;
    c.m_nCursorState = CScopeCtrl::kCursorSecond;
    c.sc_vSelect();
}

void scp_vRestoreScales() {
    CScopeCtrl& c = *st().opScope;
    c.m_nXGrid = c.m_nCfgXGrid;
    c.m_dYGrid = c.m_dCfgYGrid;
    c.m_dZoomStep = c.m_dCfgZoomStep;
}

namespace {
TDialogLook tLook() {
    TState& s = st();
    // Any language other than English gets the Korean texts.
    return TDialogLook{s.tModule.nLarge, s.nEnglish ? 0 : 1, s.oDialogFont};
}
} // namespace

void scp_vConfigDialog() {
    TState& s = st();
    CScopeCtrl& c = *s.opScope;
    scp_vRefresh(0);
    CScopeConfigDlg dlg(tLook());
    // The dialog works on a copy, so Cancel leaves the stored settings as they were. Grids, zoom
    // step and circle switches are then replaced by the scope's working values; the dialog shows
    // what is on the screen, and OK makes that the configured state.
    dlg.m_tConfig = s.tConfig;
    dlg.m_tConfig.nXGrid = c.m_nXGrid;
    dlg.m_tConfig.dYGrid = c.m_dYGrid;
    dlg.m_tConfig.dZoomStep = c.m_dZoomStep;
    dlg.m_tConfig.nCircle = c.m_nCircleOn;
    dlg.m_tConfig.nCommand = c.m_nCommandOn;
    dlg.m_tConfig.nMachine = c.m_nMachineOn;
    dlg.vInit();
    if (dlg.exec() == QDialog::Accepted) {
        bWriteSettings(sSettingsPath(), dlg.m_tConfig);
        s.tConfig = dlg.m_tConfig;
        const TConfig& n = s.tConfig;
        c.m_nXGrid = c.m_nCfgXGrid = n.nXGrid;
        c.m_dYGrid = c.m_dCfgYGrid = n.dYGrid;
        c.m_dZoomStep = c.m_dCfgZoomStep = n.dZoomStep;
        c.m_nPlane = n.nPlane;
        c.m_dRadius = n.dRadius;
        c.m_dExtension = n.dExtension;
        c.m_nCircleOn = n.nCircle;
        c.m_nCommandOn = n.nCommand;
        c.m_nMachineOn = n.nMachine;
        c.m_dMaxCmdR = c.m_dMaxMachR = c.m_dMinCmdR = c.m_dMinMachR = n.dRadius;
        c.sc_vInitDraw();
    }
    // From here on it runs after Cancel too: the refresh at the top has reset the scope, so
    // header, lines and names are set up again from the settings in force.
    TConfig& cfg = s.tConfig;
    c.m_nMode = cfg.nMode;
    if (cfg.nMode == kCircular) {
        vSetCircularChannels();
        vSetCircleCentre();
    } else {
        TRow* rows = cfg.aRow[cfg.nMode];
        vWriteHeader(rows);
        for (int i = 0; i < kChannels; ++i) {
            // A row without an area cannot be in use; cleared here, it no longer counts in
            // bCopyUseFlags. The settings file was written earlier and keeps the flag as the
            // operator set it.
            if (rows[i].nArea == kNone) rows[i].nUse = 0;
            c.line(i + 1).nUse = rows[i].nUse;
            c.line(i + 1).dScale = cfg.nMode == kTimeGraph && rows[i].dScale != 0.0 ? rows[i].dScale : 1.0;
            s.saLabel[i] = sLabel(rows[i], true);
        }
    }
    // Taken from the header, so it must follow vSetCircularChannels or vWriteHeader, which fill
    // those fields.
    for (int i = 0; i < kChannels; ++i)
        c.line(i + 1).nField = s.tpRing->tHead.naField[i];
    vApplyNames();
    c.sc_vInvalidateCtrl();
    if (cfg.nMode != kCircular)
        for (int i = kChannels; i >= 1; --i)
            c.sc_vReDraw(i);
    c.sc_vDateClear();
    scp_vRefreshBoxes();
}

void scp_vTriggerDialog() {
    TState& s = st();
    CScopeCtrl& c = *s.opScope;
    CTriggerDlg dlg(tLook());
    dlg.m_nTrigOn = c.m_nTrigOn;
    dlg.m_nEdge = c.m_nTrigEdge;
    dlg.m_dLevel = c.m_dTrigLevel;
    // The scope counts channels from 1 and the combo from 0: channel 3 is index 2, and OK adds the
    // 1 again.
    dlg.m_nChannel = c.m_nTrigChannel - 1;
    dlg.m_nRiseUse = c.m_nRiseUse;
    dlg.m_nRiseFirst = c.m_nRiseFirst;
    dlg.m_nRiseSecond = c.m_nRiseSecond;
    dlg.vInit();
    if (dlg.exec() == QDialog::Accepted) {
        c.m_nTrigOn = dlg.m_nTrigOn;
        c.m_nTrigEdge = dlg.m_nEdge;
        c.m_dTrigLevel = dlg.m_dLevel;
        c.m_nTrigChannel = dlg.m_nChannel + 1;
        c.m_nRiseUse = dlg.m_nRiseUse;
        c.m_nRiseFirst = dlg.m_nRiseFirst;
        c.m_nRiseSecond = dlg.m_nRiseSecond;
    }
    // Redrawn after Cancel as well; the circular graph is not drawn line by line and is left out.
    c.sc_vInvalidateCtrl();
    if (c.m_nMode != kCircular)
        for (int i = kChannels; i >= 1; --i)
            c.sc_vReDraw(i);
}

} // namespace scp

namespace scp {
namespace {

void vMakeBox(std::unique_ptr<EXTC_CTBoxWnd>& box, const TBoxPlace& p, COLORREF text) {
    TState& s = st();
    box = std::make_unique<EXTC_CTBoxWnd>();
    box->EXTC_bCreateFrm(nScale(p.nX), nScale(p.nY), nScale(p.nW), nScale(p.nH), s.tModule.opHost);
    // Stays hidden until ASF_vShow, since the screen can be created long before it is shown.
    box->hide();
    box->EXTC_vSetColor(kBoxBack, text);
    box->EXTC_vSetFont(kBoxFontHeight, 0, "Arial", kBoxFontWeight, 1);
    box->EXTC_vSetTextAlign(EXTC_CTBoxWnd::kCentre);
}

// An arrow key's action, then a short pump for other messages; a second press meanwhile is ignored.
template <typename F> void vGuarded(int& busy, F action) {
    // Left and right share one flag, up and down another, so a vertical key can still act while a
    // side key is pumping. The flags live in st() and stay valid even if the screen is destroyed
    // during the pump.
    if (busy) return;
    busy = 1;
    action();
    g_fnPump(kPumpMs);
    busy = 0;
}

void vSideKey(bool left) {
    CScopeCtrl& c = *st().opScope;
    const bool fast = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    // While a cursor is shown or its first point is set, the side keys move the cursor; in the
    // other states they move the graph. Shift selects the fast step in both cases.
    const bool cursor =
        c.m_nCursorState == CScopeCtrl::kCursorShown || c.m_nCursorState == CScopeCtrl::kCursorFirst;
    vGuarded(st().nSideKeyBusy, [&] {
        if (cursor)
            left ? c.sc_vLCursor(fast) : c.sc_vRCursor(fast);
        else
            left ? c.sc_vLMove(fast) : c.sc_vRMove(fast);
    });
}

void vKey(UINT key) {
    TState& s = st();
    CScopeCtrl& c = *s.opScope;
    switch (key) {
    case VK_ESCAPE:
        break;
    case VK_LEFT:
        vSideKey(true);
        break;
    case VK_RIGHT:
        vSideKey(false);
        break;
    case VK_UP:
        vGuarded(s.nUpDownKeyBusy, [&] { c.sc_vScaleUpY(); });
        break;
    case VK_DOWN:
        vGuarded(s.nUpDownKeyBusy, [&] { c.sc_vScaleDownY(); });
        break;
    case 'S':
        if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) scp_vSavePicture();
        break;
    case VK_F1:
        scp_vStartStop();
        break;
    case VK_F2:
        scp_vToggleSave();
        break;
    case VK_F3:
        scp_vAutoScale();
        break;
    case VK_F4:
        // The cursor keys F4 and F5 act on a stopped chart only.
        if (!c.m_nRunning) scp_vCursorStep();
        break;
    case VK_F5:
        if (!c.m_nRunning) scp_vCursorFix();
        break;
    case VK_F6:
        if (c.m_nMode != kCircular) {
            // The dialog runs its own event loop in which timer messages go on arriving. With
            // m_nRunning at 0, ASF_nWndProc does not drain the ring behind it.
            c.m_nRunning = 0;
            scp_vTriggerDialog();
            // The focus goes back to the host so that the next keys reach this screen again.
            s.tModule.opHost->setFocus();
        }
        break;
    case VK_F7:
        c.m_nRunning = 0;
        QThread::msleep(1);
        scp_vConfigDialog();
        s.tModule.opHost->setFocus();
        break;
    case VK_F8:
        scp_vRefresh(0);
        scp_vRestoreScales();
        break;
    default:
        break;
    }
}

// The timer goes first so that no drain is started on parts already gone. tpRing points into the
// block and is cleared before the block is released.
void vDestroyParts() {
    TState& s = st();
    OD_nKillHostTimer(kDrainTimer);
    if (s.opScope) s.opScope->m_nRunning = 0;
    s.opScope.reset();
    s.opModeBox.reset();
    s.opRunBox.reset();
    s.opTrigBox.reset();
    if (s.fpText != nullptr) std::fclose(s.fpText);
    s.fpText = nullptr;
    s.nSaving = 0;
    s.tpRing = nullptr;
    s.oBlock.reset();
}

} // namespace
} // namespace scp

using namespace scp;

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    if (host == nullptr || map == nullptr || map->MAP_tpGetMap() == nullptr) return;
    TState& s = st();
    if (s.tpRing != nullptr) vDestroyParts(); // created again: the previous parts go first
    s.tModule = scf::tMakeModule(host, map);
    s.nEnglish = s.tModule.nLang == scf::kEnglish ? 1 : 0;
    OD_TLogFont lf{};
    OD_nGetQVLogFont(&lf);
    // The name is read up to its terminator, so one is forced into the last byte in case the face
    // name fills the whole array.
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
    s.oDialogFont = QFont(QString::fromUtf8(lf.lfFaceName));
    s.oDialogFont.setPixelSize(kDialogFontHeight);
    s.oDialogFont.setWeight(static_cast<QFont::Weight>(kDialogFontWeight));
    s.oDialogFont.setStyleHint(QFont::Serif);

    s.oBlock = g_fnBlock();
    // A block smaller than the ring structure would be overrun by the memset below. After this
    // return tpRing is still null, so the other entry points do nothing.
    if (!s.oBlock || !s.oBlock->mapped() || s.oBlock->size() < sizeof(IPO_TScopeRing)) {
        s.oBlock.reset();
        vBox(kNoBlock, "", MB_OK);
        return;
    }
    s.tpRing = s.oBlock->as<IPO_TScopeRing>();
    // Clears whatever an earlier run left in the block, including the indices and the run flag. It
    // has to come before scp_vLoadSettings, which writes the channels into the same header.
    std::memset(static_cast<void*>(s.tpRing), 0, sizeof(IPO_TScopeRing));

    vMakeBox(s.opModeBox, kModePlace, kModeText);
    vMakeBox(s.opRunBox, kRunPlace, kRunText);
    vMakeBox(s.opTrigBox, kTrigPlace, kTrigText);
    s.opScope = std::make_unique<CScopeCtrl>(s.tModule.nLarge);
    // The edge just past the rectangle, 586 by 420, is what gets scaled, and 1 is taken off
    // afterwards because QRect's corners are inclusive. Scaling 585 itself could lose a pixel.
    const QRect r(QPoint(nScale(kScopePlace.left()), nScale(kScopePlace.top())),
                  QPoint(nScale(kScopePlace.right() + 1) - 1, nScale(kScopePlace.bottom() + 1) - 1));
    s.opScope->Create(r, host, kControlId);
    s.opScope->hide();
    // The state survives a destroy, so a centre from the previous creation is cleared before the
    // settings are read.
    s.tConfig.daCentre[0] = s.tConfig.daCentre[1] = 0.0;
    scp_vLoadSettings();
    // Started last, when all the parts that a tick works on exist.
    OD_nSetHostTimer(host, kDrainTimer, kDrainPeriodMs, nullptr);
    s.nDrainBusy = 0;
}

ASF_EXPORT void ASF_vDestroy() {
    // tpRing is set before any box or scope is made, so null means there is nothing to take down
    // and a second call is harmless.
    if (st().tpRing == nullptr) return;
    vDestroyParts();
}

ASF_EXPORT void ASF_vShow() {
    TState& s = st();
    if (!bReady()) return;
    // The screen opens with a stopped chart; F1 starts it.
    s.opScope->m_nRunning = 0;
    scp_vRefresh(0);
    s.opScope->show();
    s.opModeBox->show();
    s.opRunBox->show();
    s.opTrigBox->show();
    scp_vRefreshBoxes();
}

ASF_EXPORT void ASF_vHide() {
    TState& s = st();
    if (!bReady()) return;
    // Sampling stops as well as drawing. An open text file is kept: it is closed by F2 or when the
    // screen is destroyed.
    vStore(s.tpRing->tHead.nRun, 0);
    s.opScope->m_nRunning = 0;
    s.opScope->hide();
    s.opModeBox->hide();
    s.opRunBox->hide();
    s.opTrigBox->hide();
}

// Empty because the status boxes are child widgets that paint themselves, and keys come in through
// ASF_nWndProc.
ASF_EXPORT void ASF_vRefresh() {}
ASF_EXPORT void ASF_vPaint(OD_CDC*) {}
ASF_EXPORT void ASF_vSize(UINT, int, int) {}
ASF_EXPORT void ASF_vKeyData(const char*) {}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (!bReady()) return 0;
    QThread::yieldCurrentThread();
    if (message == WM_KEYDOWN) vKey(static_cast<UINT>(wParam));
    if (message == WM_TIMER && wParam == kDrainTimer && st().opScope && st().opScope->m_nRunning == 1)
        scp_nDrainFifo();
    // Tested again because a key's action may have pumped events or run a dialog, and the screen
    // can have been destroyed in the meantime.
    if (bReady()) scp_vRefreshBoxes();
    return 0;
}
