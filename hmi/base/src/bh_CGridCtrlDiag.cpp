/*
 * Shows and edits diagnostic words of the machine map, either as numbers or as patterns of 32
 * bits, depending on m_bNumbers. The cell left of a value holds the record pointer and the value
 * cell itself holds the offset within the record, so an editable value is never in column 0.
 * OnEndEditCell turns the text into an integer, bh_bDataUpdate checks it against the record's
 * limits and stores it, and the cell changes only afterwards. Forwarded keys, Return and double
 * clicks are reported to the message target.
 */
#include "bh_CGridCtrlDiag.h"

#include "bh_CAdminBase.h"
#include "bh_CGridCtrl.h"
#include "bh_Values.h"
#include "bh_WndMsg.h"

#include "OD_Internal.h"

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <QKeyEvent>
#include <cstring>

namespace L = MAP_Layout;

namespace {
// Sent along with VK_RETURN, whereas the forwarded keys carry 0, so the target can recognise an
// Enter that comes from this grid.
constexpr LPARAM kEnterFromGrid = 13;
// Positions of the dashes between the four groups of eight digits: 8, then 8 + 9 = 17, then 17 + 9
// = 26.
constexpr int kSeparators[3] = {8, 17, 26};
} // namespace

bh_CGridCtrlDiag::bh_CGridCtrlDiag(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : bh_CGridBase(nRows, nCols, nFixedRows, nFixedCols) {}

bh_CGridCtrlDiag::~bh_CGridCtrlDiag() = default;

void bh_CGridCtrlDiag::SetInitData(MAP_CMapMnger* map, int language) {
    m_opMap = map;
    m_tpMap = map != nullptr ? map->MAP_tpGetMap() : nullptr;
    m_tpBMap = map != nullptr ? map->MAP_tpGetBMap() : nullptr;
    m_nLanguage = language;
}

namespace {
// The word an entry's value lies in: only the signal and data areas are written from these tabs.
std::uint32_t* pulEntryWord(const bh_CGridCtrlDiag& g, const bh_TpmrData& r, int row, int col) {
    const int n = static_cast<int>(g.GetItemData(row, col)) + r.nNumber;
    // A record with two values uses nKind for the one in column 1 and nScaled for the other.
    // bWithin makes the same choice, and the two must stay in step or the limits would be tested
    // for the wrong area.
    const int kind = (r.nRepeat == bh_kTwoBitValues && col != 1) ? r.nScaled : r.nKind;
    switch (kind) {
    case bh_kX:
    case bh_kY:
    case bh_kT:
    case bh_kC:
    case bh_kR:
    case bh_kD:
    case bh_kG:
    case bh_kF:
    case bh_kKeepR:
        break;
    default:
        return nullptr;
    }
    bh_CAdminBase where(nullptr, g.m_opMap, g.m_nLanguage);
    return where.bh_pulWord(kind, 0, n);
}
// The limits hold for the value as its word holds it: an unsigned signal word with bit 31 set is a large
// number, not a negative one.
bool bWithin(const bh_TpmrData& r, int row, int col, int value) {
    (void)row;
    const int kind = (r.nRepeat == bh_kTwoBitValues && col != 1) ? r.nScaled : r.nKind;
    // For a word area the integer -1 is tested as 4294967295; for the others it stays -1.
    const double v = bh_tKindInfo(kind).eElem == bh_TKindInfo::kWord
                         ? static_cast<double>(static_cast<std::uint32_t>(value))
                         : static_cast<double>(value);
    return v >= r.dMin && v <= r.dMax;
}
} // namespace

// Returns 0 when the value is refused and the cell must keep its old text.
int bh_CGridCtrlDiag::bh_bDataUpdate(int row, int col, int value) {
    if (col < 1) return 0;
    const auto* r = reinterpret_cast<const bh_TpmrData*>(GetItemData(row, col - 1));
    if (r == nullptr || m_tpMap == nullptr) return 0;
    if (!bWithin(*r, row, col, value)) {
        bh_vRefuse(m_tpMap, bh_kOutOfLimits);
        return 0;
    }
    if (std::uint32_t* w = pulEntryWord(*this, *r, row, col))
        MAP_Atomic::vStore(*w, static_cast<std::uint32_t>(value));
    return 1;
}

int bh_CGridCtrlDiag::bh_bBitUpdate(int row, int col, int bit, bool on) {
    if (col < 1 || bit < 0 || bit > 31) return 0;
    const auto* r = reinterpret_cast<const bh_TpmrData*>(GetItemData(row, col - 1));
    if (r == nullptr || m_tpMap == nullptr) return 0;
    std::uint32_t* w = pulEntryWord(*this, *r, row, col);
    if (w == nullptr) return 1;
    const std::uint32_t now = MAP_Atomic::ulLoad(*w);
    // This is the whole word as it would be after the change, because the limits apply to the
    // word: with 5 in it, switching bit 1 on tests 7.
    const int value = static_cast<int>(on ? (now | MAP_Atomic::ulBit(bit)) : (now & ~MAP_Atomic::ulBit(bit)));
    if (!bWithin(*r, row, col, value)) {
        bh_vRefuse(m_tpMap, bh_kOutOfLimits);
        return 0;
    }
    // Changes the one bit instead of storing the computed word, so other bits that changed since
    // the load are not overwritten.
    MAP_Atomic::vSetBit(*w, bit, on);
    return 1;
}

// Writes the highest bit first with a dash after each group of eight but the last: 5 becomes
// 00000000-00000000-00000000-00000101. The buffer must hold 36 characters: 32 digits, 3 dashes and
// the terminator.
void bh_CGridCtrlDiag::bh_vDECtoBIN(int value, char* out) {
    const auto u = static_cast<std::uint32_t>(value);
    int p = 0;
    for (int bit = 31; bit >= 0; --bit) {
        out[p++] = (u >> bit) & 1u ? '1' : '0';
        if (bit % 8 == 0 && bit != 0) out[p++] = '-';
    }
    out[p] = '\0';
}

// Reads the pattern that bh_vDECtoBIN writes. On wrong input it shows a message, returns 0 and
// leaves value as it was.
int bh_CGridCtrlDiag::bh_bBINtoDEC(const char* text, int& value) {
    bool ok = text != nullptr && std::strlen(text) == bh_kBitPatternLen;
    std::uint32_t u = 0;
    if (ok) {
        int bit = 31;
        for (int i = 0; i < bh_kBitPatternLen && ok; ++i) {
            const char c = text[i];
            if (c != '0' && c != '1' && c != '-') ok = false;
            // A separator position uses up no bit, so the count moves on only for digits.
            if (i == kSeparators[0] || i == kSeparators[1] || i == kSeparators[2]) continue;
            if (c == '1') u |= 1u << bit;
            --bit;
        }
    }
    if (!ok) {
        OD::vMessage(m_nLanguage == 0 ? "입력이 잘못되었습니다 !" : "Invalid Input Method !", "Error !!");
        setFocus();
        return 0;
    }
    value = static_cast<int>(u);
    return 1;
}

// Takes digits without dashes, as each character stands for one bit counted from the right: "101"
// gives 5. Ones beyond the 32nd place are ignored.
int bh_CGridCtrlDiag::bh_nBINtoDEC(const QString& text) {
    std::uint32_t v = 0;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i)
        if (text.at(i) == QChar('1') && n - 1 - i < 32) v |= 1u << (n - 1 - i);
    return static_cast<int>(v);
}

// Null or empty text gives 0, and "1Ag" gives 26. Of more than eight digits the last eight remain,
// since the earlier ones are shifted out.
int bh_CGridCtrlDiag::bh_nHEXtoDEC(const char* text) {
    // A character that is no hexadecimal digit ends the number.
    std::uint32_t v = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else
            break;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return static_cast<int>(v);
}

void bh_CGridCtrlDiag::OnEndEditCell(int row, int col, const QString& text) {
    if (text == GetItemText(row, col)) return;
    int v = 0;
    if (m_bNumbers) {
        double d = 0.0;
        if (!bh_bParseNumber(text.toStdString(), d)) {
            bh_vRefuse(m_tpMap, bh_kOutOfLimits);
            return;
        }
        v = static_cast<int>(d);
    } else {
        const QByteArray b = text.toUtf8();
        if (bh_bBINtoDEC(b.constData(), v) == 0) return;
    }
    if (bh_bDataUpdate(row, col, v) == 0) return;
    // The column to the left exists here, because bh_bDataUpdate refuses column 0.
    const auto* r = reinterpret_cast<const bh_TpmrData*>(GetItemData(row, col - 1));
    SetItemState(row, col, GetItemState(row, col) | bh_kStModified);
    // A number is shown in the record's format, a bit pattern just as it was typed.
    SetItemText(row, col,
                m_bNumbers && r != nullptr ? QString::fromStdString(bh_sFormatInt(r->szFormat, v)) : text);
}

void bh_CGridCtrlDiag::PrintHeader(QPainter* painter, const QRect& rect) {
    bh_vPrintHeader(this, painter, rect);
}

// Here the target hears of the key before the grid handles it; the system key handlers below do it
// the other way round.
void bh_CGridCtrlDiag::OnKeyDown(UINT key, QKeyEvent* e) {
    if (bh_bForwardedKey(key)) bh_lSendMessage(MsgTarget(), WM_KEYDOWN, key, 0);
    bh_CGridBase::OnKeyDown(key, e);
    // A key handed to the main window is the grid's: it must not also reach the window through the
    // parents (it would act twice: a page turned twice, a transition undone).
    if (bh_bForwardedKey(key) && e != nullptr) e->accept();
}
void bh_CGridCtrlDiag::OnKeyUp(UINT key, QKeyEvent* e) {
    if (bh_bForwardedKey(key)) bh_lSendMessage(MsgTarget(), WM_KEYUP, key, 0);
    bh_CGridBase::OnKeyUp(key, e);
    if (bh_bForwardedKey(key) && e != nullptr) e->accept();
}
void bh_CGridCtrlDiag::OnSysKeyDown(UINT key, QKeyEvent* e) {
    bh_CGridBase::OnSysKeyDown(key, e);
    if (bh_bForwardedSysKey(key)) bh_lSendMessage(MsgTarget(), WM_SYSKEYDOWN, key, 0);
    if (bh_bForwardedSysKey(key) && e != nullptr) e->accept();
}
void bh_CGridCtrlDiag::OnSysKeyUp(UINT key, QKeyEvent* e) {
    bh_CGridBase::OnSysKeyUp(key, e);
    if (bh_bForwardedSysKey(key)) bh_lSendMessage(MsgTarget(), WM_SYSKEYUP, key, 0);
    if (bh_bForwardedSysKey(key) && e != nullptr) e->accept();
}
// The base class calls this for Return after OnKeyDown, which does not forward that key itself.
void bh_CGridCtrlDiag::OnChar(UINT ch, QKeyEvent*) {
    if (ch == VK_RETURN) bh_lSendMessage(MsgTarget(), WM_KEYDOWN, VK_RETURN, kEnterFromGrid);
}
// A double click counts as Enter for the target, which is told before the default handling runs.
void bh_CGridCtrlDiag::OnLButtonDblClk(QMouseEvent* e) {
    bh_lSendMessage(MsgTarget(), WM_KEYDOWN, VK_RETURN, kEnterFromGrid);
    bh_CGridBase::OnLButtonDblClk(e);
}
