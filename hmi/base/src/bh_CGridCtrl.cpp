/*
 * Lets the operator edit machine parameters, one per row, and carries each accepted value into the
 * shared map and its map file. The record pointer of a row is kept as item data in bh_kColRecord,
 * with group and index in two further columns. OnEndEditCell parses and rounds the input,
 * bh_bDataUpdate checks, converts and stores it, and only then does the cell show the new text;
 * axis and machine names take the path through bh_bStrDataUpdate. SetInitData has to supply the
 * map first, since updates are refused without it.
 */
#include "bh_CGridCtrl.h"

#include "bh_CAdminBase.h"
#include "bh_Dialogs.h"
#include "bh_Values.h"
#include "bh_WndMsg.h"

#include "OD_Internal.h"

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace L = MAP_Layout;

namespace {

constexpr int kdPiLock = 70279;    // SV 11 of path 0: the PI parameters are locked while it is not 0
constexpr int kwParamUnlock = 520; // G word 8 of path 0: bit 2 lets PP and PS be changed
constexpr int kParamUnlockBit = 2;
constexpr int kLevelParamFree = 4;  // access level that may change PP and PS without the PLC signal
constexpr int kdAbsEncoder = 54548; // PS 280 of axis 0: 1 an absolute encoder
constexpr int kdRefLost = 3555;     // backup map + axis: 0 the reference is gone
constexpr int kAxisTypeParam = 1;   // PS 1
constexpr int kFirstTypeBound = 21; // PS 21-499 belong to the axis type
constexpr int kLastTypeBound = 499;
constexpr double kTypeRound = 0.000001; // a stored type read as an integer

// Both bounds are inclusive and the place in the range is the axis, so 1951 and 2015 both mean
// axis 0.
struct TAbsRange {
    int nFirst, nLast;
};
// PM numbers that hold an absolute-encoder position of each axis.
constexpr TAbsRange kAbsRanges[] = {{1951, 1982}, {2015, 2046}};

// File kinds of the map file by area kind, and the area a value is also copied to.
struct TStore {
    int nKind;
    int nFileKind; // -1 none
    bool bCopyToPath2;
};
// An area whose file kind is -1 changes in the map only and is not written to a file.
constexpr TStore kStores[] = {
    {bh_kPA, 0, true},  {bh_kPI, 1, true},   {bh_kPM, 2, false}, {bh_kPP, 3, false},
    {bh_kPS, 5, false}, {bh_kSV, -1, false}, {bh_kSN, 6, false}, {bh_kPU, 4, true},
};
constexpr int kCopyPath = 2;
constexpr int kTextKindAxis = 8;
constexpr int kTextKindMachine = 9;

// Null means that the area is not in kStores; bh_bDataUpdate then stores nothing.
const TStore* tpStore(int kind) {
    for (const TStore& s : kStores)
        if (s.nKind == kind) return &s;
    return nullptr;
}

} // namespace

// Keys that the grids pass on to their message target. F10 is left out because it arrives as a
// system key and is covered by bh_bForwardedSysKey.
bool bh_bForwardedKey(UINT key) {
    return key == VK_CONTROL || key == VK_ESCAPE || (key >= VK_F1 && key <= VK_F9) || key == VK_F11 ||
           key == VK_F12;
}
bool bh_bForwardedSysKey(UINT key) {
    return key == VK_MENU || key == VK_F10;
}

bh_CGridCtrl::bh_CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : bh_CGridBase(nRows, nCols, nFixedRows, nFixedCols) {}

bh_CGridCtrl::~bh_CGridCtrl() = default;

// A null map clears all three pointers, after which the update methods return 0.
void bh_CGridCtrl::SetInitData(MAP_CMapMnger* map, int language) {
    m_opMap = map;
    m_tpMap = map != nullptr ? map->MAP_tpGetMap() : nullptr;
    m_tpBMap = map != nullptr ? map->MAP_tpGetBMap() : nullptr;
    m_nLanguage = language;
}

// Gives null for the fixed rows, for a row outside the table and for a row without a record, so
// callers test the result instead of the row.
bh_TpmrData* bh_CGridCtrl::tpRecord(int row) const {
    if (row < GetFixedRowCount() || row >= rowCount()) return nullptr;
    return reinterpret_cast<bh_TpmrData*>(GetItemData(row, bh_kColRecord));
}

// A record may span several rows that share it. Then the row's index is added to the first number:
// nNumber 100 with index 3 is parameter 103.
int bh_CGridCtrl::nRowNumber(int row) const {
    const bh_TpmrData* r = tpRecord(row);
    if (r == nullptr) return 0;
    return r->nRepeat == bh_kOneRow ? r->nNumber
                                    : r->nNumber + static_cast<int>(GetItemData(row, bh_kColIndex));
}

// Asks before a change that costs an axis its reference, and returns 0 only when the operator
// declines. A number within kAbsRanges selects the axis itself, so 2017 means axis 2 whatever was
// passed in; other numbers use the given axis. The question appears only if both the axis type and
// the encoder parameter are 1.
int bh_CGridCtrl::bh_bAbsEnc(int number, int axis) {
    int a = axis;
    if (number >= kAbsRanges[1].nFirst && number <= kAbsRanges[1].nLast)
        a = number - kAbsRanges[1].nFirst;
    else if (number >= kAbsRanges[0].nFirst && number <= kAbsRanges[0].nLast)
        a = number - kAbsRanges[0].nFirst;
    if (m_tpMap == nullptr || a < 0 || a >= L::kAxes) return 1;
    const double type = MAP_Atomic::dLoad(L::rdSys(*m_tpMap, bh_kdAxisType + bh_kAxisStride * a));
    const double enc = MAP_Atomic::dLoad(L::rdSys(*m_tpMap, kdAbsEncoder + bh_kAxisStride * a));
    if (type != 1.0 || enc != 1.0) return 1;
    const int yes = bh_nAskYesNo("If you change this parameter, \n\nyou should execute zero-return.\n\n\nDo "
                                 "you change this parameter?",
                                 "Warnning!!", this);
    setFocus();
    if (yes == 0) return 0;
    if (m_tpBMap != nullptr) MAP_Atomic::vStore(L::rdBak(*m_tpBMap, kdRefLost + a), 0.0);
    return 1;
}

// Reports the failed write only; the value already stored in the map stays there.
void bh_CGridCtrl::vSaveFailed() {
    OD::vMessage(m_nLanguage == 0 ? "Map 파일을 저장하지 못했습니다." : "Can't save map file.", "Error !!");
    setFocus();
}

// Takes the value as displayed and returns 0 if it is refused, with nothing stored. The locks are
// tested before the questions, so the operator is not asked about a parameter that cannot be
// changed anyway. A failed file write shows a message but still returns 1, because the map holds
// the new value.
int bh_CGridCtrl::bh_bDataUpdate(int row, double value) {
    bh_TpmrData* r = tpRecord(row);
    if (r == nullptr || m_tpMap == nullptr) return 0;
    const int g = static_cast<int>(GetItemData(row, bh_kColGroup));
    const int index = static_cast<int>(GetItemData(row, bh_kColIndex));
    const int n = nRowNumber(row);
    // A record that did not read cleanly has no sound conversion; a value that is no number has no place in
    // a map.
    if (r->nBroken != 0 || !std::isfinite(value)) {
        bh_vRefuse(m_tpMap, bh_kOutOfLimits);
        return 0;
    }
    if (r->nKind == bh_kPI && MAP_Atomic::dLoad(L::rdSys(*m_tpMap, kdPiLock)) != 0.0) {
        bh_vRefuse(m_tpMap, bh_kLocked);
        return 0;
    }
    // Either the PLC signal or a sufficient access level is enough; the change is refused only
    // when both are missing.
    if ((r->nKind == bh_kPP || r->nKind == bh_kPS) &&
        !MAP_Atomic::bTestBit(L::rulSysWord(*m_tpMap, kwParamUnlock), kParamUnlockBit) &&
        OD_nGetSysPrio() < kLevelParamFree) {
        bh_vRefuse(m_tpMap, bh_kLocked);
        return 0;
    }
    if (r->nKind == bh_kPM)
        for (const TAbsRange& a : kAbsRanges)
            if (n >= a.nFirst && n <= a.nLast && bh_bAbsEnc(n, 0) == 0) return 0;
    if (r->nConfirm != 0 && bh_nAskYesNo(r->szWarning, "Warnning !!", this) == 0) return 0;
    // The limits are inclusive and apply to the displayed value, before conversion. A NaN would
    // pass both comparisons, which is why finite values are required earlier.
    if (value < r->dMin || value > r->dMax) {
        bh_vRefuse(m_tpMap, bh_kOutOfLimits);
        return 0;
    }
    const double v = bh_dToStored(*r, bh_tConversions(*m_tpMap, m_opMap, *r, g, index), value);

    const TStore* s = tpStore(r->nKind);
    bh_CAdminBase where(nullptr, m_opMap, m_nLanguage);
    double* target = where.bh_pdDouble(r->nKind, g, n);
    if (s == nullptr || target == nullptr) return 1;
    // Read before the store, as the old axis type is needed further down. The small addition keeps
    // the cast from dropping a whole number: 1.9999999 becomes 2, not 1.
    const int typeBefore = static_cast<int>(MAP_Atomic::dLoad(*target) + kTypeRound);
    MAP_Atomic::vStore(*target, v);
    unsigned char saved = 1;
    // The file call gets numbers but no value, so the map must already hold the new one.
    if (s->nFileKind >= 0) saved = bh_ucWriteMapFile(m_opMap, s->nFileKind, g, n);
    if (s->bCopyToPath2) {
        if (double* copy = where.bh_pdDouble(r->nKind, kCopyPath, n)) {
            MAP_Atomic::vStore(*copy, v);
            saved = bh_ucWriteMapFile(m_opMap, s->nFileKind, kCopyPath, n);
        }
    }
    // Only a change from servo to spindle or back clears the block; other values of this parameter
    // leave it alone.
    if (r->nKind == bh_kPS && n == kAxisTypeParam) {
        const int typeAfter = static_cast<int>(v + kTypeRound);
        const bool swap = (typeBefore == bh_kServo && typeAfter == bh_kSpindle) ||
                          (typeBefore == bh_kSpindle && typeAfter == bh_kServo);
        if (swap) {
            // The rest of the axis block means something else for the other axis type.
            for (int k = kFirstTypeBound; k <= kLastTypeBound; ++k)
                if (double* d = where.bh_pdDouble(bh_kPS, g, k)) MAP_Atomic::vStore(*d, 0.0);
            // Writes the whole cleared block, 499 - 21 + 1 = 479 parameters, with one call.
            saved = bh_ucWriteMapFile(m_opMap, s->nFileKind, g, kFirstTypeBound,
                                      kLastTypeBound - kFirstTypeBound + 1);
        }
    }
    if (saved == 0) vSaveFailed();
    return 1;
}

// Stores a name and writes it to its file. An axis name is addressed by the row's number, while
// the machine name exists once and needs none.
int bh_CGridCtrl::bh_bStrDataUpdate(int row, const char* text) {
    bh_TpmrData* r = tpRecord(row);
    if (r == nullptr || m_opMap == nullptr || text == nullptr) return 0;
    const int n = nRowNumber(row);
    if (r->nConfirm != 0 && bh_nAskYesNo(r->szWarning, "Warnning !!", this) == 0) return 0;
    unsigned char saved = 1;
    if (r->nKind == bh_kAxisName) {
        m_opMap->MAP_bSetMapData(kTextKindAxis, n, text);
        saved = m_opMap->MAP_bWriteOneMapFile(kTextKindAxis, n);
    } else if (r->nKind == bh_kMachName) {
        m_opMap->MAP_bSetMapData(kTextKindMachine, text);
        saved = m_opMap->MAP_bWriteOneMapFile(kTextKindMachine);
    }
    if (saved == 0) vSaveFailed();
    return 1;
}

// Makes the value cell of a found row current and scrolls that row to the top of the view.
void bh_CGridCtrl::bh_vAfterFindScroll(int row) {
    SetFocusCell(row, bh_kColValue);
    if (QTableWidgetItem* it = item(row, bh_kColValue)) scrollToItem(it, QAbstractItemView::PositionAtTop);
    viewport()->update();
}

void bh_CGridCtrl::OnEndEditCell(int row, int col, const QString& text) {
    bh_TpmrData* r = tpRecord(row);
    if (r == nullptr || col != bh_kColValue) return;
    if (r->nKind == bh_kAxisName || r->nKind == bh_kMachName) {
        // Unchanged text ends here, so no question is asked and no file is written.
        if (text == GetItemText(row, col)) return;
        const QByteArray utf8 = text.toUtf8();
        if (bh_bStrDataUpdate(row, utf8.constData()) != 0) {
            SetItemState(row, col, GetItemState(row, col) | bh_kStModified);
            SetItemText(row, col, text);
        }
        return;
    }
    double v = 0.0;
    if (!bh_bParseNumber(text.toStdString(), v)) {
        bh_vRefuse(m_tpMap, bh_kOutOfLimits);
        return;
    }
    // The value written is the value shown: it takes the row's precision.
    const std::string shown = bh_sFormatDouble(r->szFormat, v);
    if (shown.empty() || !bh_bParseNumber(shown, v)) return;
    const QString newText = QString::fromStdString(shown);
    // Compared after rounding, so input that differs only beyond the shown decimals does not count
    // as a change.
    if (newText == GetItemText(row, col)) return;
    if (bh_bDataUpdate(row, v) != 0) {
        // The modified bit is added to the existing state so that the cell's other bits survive.
        SetItemState(row, col, GetItemState(row, col) | bh_kStModified);
        SetItemText(row, col, newText);
    }
}

// Shared by both grid classes. The grid's title goes to the right and the title of the nearest
// parent that has one to the centre, with a line beneath.
void bh_vPrintHeader(bh_CGridBase* grid, QPainter* painter, const QRect& rect) {
    QFont bold = grid->font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, grid->windowTitle());
    QString caption;
    for (QWidget* w = grid->parentWidget(); w != nullptr; w = w->parentWidget())
        if (!w->windowTitle().isEmpty()) {
            caption = w->windowTitle();
            break;
        }
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    // The printing code draws the rows with this same painter, so the bold font must not remain
    // set.
    painter->setFont(grid->font());
    painter->setPen(Qt::black);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

void bh_CGridCtrl::PrintHeader(QPainter* painter, const QRect& rect) {
    bh_vPrintHeader(this, painter, rect);
}

// The event is accepted last, after the base handler, which may have left it ignored.
void bh_CGridCtrl::OnKeyDown(UINT key, QKeyEvent* e) {
    bh_CGridBase::OnKeyDown(key, e);
    if (bh_bForwardedKey(key)) bh_lSendMessage(MsgTarget(), WM_KEYDOWN, key, 0);
    // A key handed to the main window is the grid's: it must not also reach the window through the
    // parents (it would act twice: a page turned twice, a transition undone).
    if (bh_bForwardedKey(key) && e != nullptr) e->accept();
}
void bh_CGridCtrl::OnKeyUp(UINT key, QKeyEvent* e) {
    bh_CGridBase::OnKeyUp(key, e);
    if (bh_bForwardedKey(key)) bh_lSendMessage(MsgTarget(), WM_KEYUP, key, 0);
    if (bh_bForwardedKey(key) && e != nullptr) e->accept();
}
// Alt and F10 are passed on with the system message, so the target can tell them from plain keys.
void bh_CGridCtrl::OnSysKeyDown(UINT key, QKeyEvent* e) {
    bh_CGridBase::OnSysKeyDown(key, e);
    if (bh_bForwardedSysKey(key)) bh_lSendMessage(MsgTarget(), WM_SYSKEYDOWN, key, 0);
    if (bh_bForwardedSysKey(key) && e != nullptr) e->accept();
}
void bh_CGridCtrl::OnSysKeyUp(UINT key, QKeyEvent* e) {
    bh_CGridBase::OnSysKeyUp(key, e);
    if (bh_bForwardedSysKey(key)) bh_lSendMessage(MsgTarget(), WM_SYSKEYUP, key, 0);
    if (bh_bForwardedSysKey(key) && e != nullptr) e->accept();
}
