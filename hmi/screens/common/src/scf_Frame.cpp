/*
 * Implements the shared services of the screen plug-ins. tMakeModule collects the host, maps,
 * language and layout, and the other functions take the maps or the module as arguments. The cell
 * helpers go through the layout's accessors and the atomic loads and stores, and the axis
 * functions build on those helpers. Apart from the map cells, the only state kept between calls is
 * the replaceable file writer and the report flag in each CPersist.
 */
#include "scf_Frame.h"

#include "MapAtomic.h"
#include "MapLayout.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace scf {

namespace L = MAP_Layout;

int nLanguageOf(int languageId) {
    return languageId == kLangKorean || languageId == kLangKoreanJohab ? kKorean : kEnglish;
}

TModule tMakeModule(QWidget* host, MAP_CMapMnger* map) {
    TModule m;
    m.opHost = host;
    m.opMap = map;
    if (map != nullptr) {
        m.tpMap = map->MAP_tpGetMap();
        m.tpBMap = map->MAP_tpGetBMap();
    }
    m.nLang = nLanguageOf(MAP_CMapMnger::MAP_nGetLanguage());
    // Any setting that truncates to something other than 0 means the large layout; without a map
    // the small one is used.
    m.nLarge = m.tpMap != nullptr && nSysInt(*m.tpMap, kdLargeLayout) != 0 ? 1 : 0;
    return m;
}

int nScale(int large, int measure) {
    if (large == 0) return measure;
    // For example 13 gives 16.25 + 0.5 = 16.75, so 16.
    return static_cast<int>(measure * 1.25 + 0.5);
}

QFont oCellFont(int height, int width, int weight) {
    OD_TLogFont lf{};
    QFont f;
    // The font data is used only when the call reports the full structure size; otherwise Qt's
    // default face stays.
    if (OD_nGetQVLogFont(&lf) == static_cast<int>(sizeof lf)) {
        // Ends the face name inside its array before it is read as a string.
        lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
        if (lf.lfFaceName[0] != '\0') f.setFamily(QString::fromUtf8(lf.lfFaceName));
        f.setItalic(lf.lfItalic != 0);
        f.setUnderline(lf.lfUnderline != 0);
        f.setStrikeOut(lf.lfStrikeOut != 0);
    }
    f.setPixelSize(height > 0 ? height : 12);
    f.setWeight(weight >= kWeightEmphasis ? QFont::DemiBold : QFont::Normal);
    // The LOGFONT's width is the average character width: the face is stretched to it.
    const int natural = QFontMetrics(f).averageCharWidth();
    // The stretch is a percentage of the natural width, measured after size and weight are set:
    // width 5 on a natural 7 gives 71. The clamp keeps the face between half and double width.
    if (width > 0 && natural > 0) f.setStretch(std::clamp(width * 100 / natural, 50, 200));
    return f;
}

bool bReadNumber(const QString& text, double& value) {
    // The pattern decides what a number is, because strtod alone would also take "nan", "inf",
    // hexadecimal and trailing text.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    if (!number.match(text).hasMatch()) return false;
    const QByteArray bytes = text.trimmed().toLatin1();
    char* end = nullptr;
    const double v = std::strtod(bytes.constData(), &end);
    // An overflow such as "1e999" passes the pattern but becomes infinite, so it is refused here
    // and value stays untouched.
    if (end == bytes.constData() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

TFormat tReadFormat(double setting) {
    TFormat f;
    if (setting == 0.0 || !std::isfinite(setting) || setting < 0.0 || setting >= 21.0) return f;
    char num[32];
    // Rounding to one decimal comes before the split: 9.3 gives width 9 and 3 decimals, 12.96
    // becomes "13.0" and gives 13 and 0. The width is tested again afterwards since 20.96 passes
    // the first test but becomes "21.0".
    std::snprintf(num, sizeof num, "%.1f", setting);
    int width = 0, decimals = 0;
    if (std::sscanf(num, "%d.%d", &width, &decimals) != 2 || width < 1 || width > 20 || decimals < 0 ||
        decimals > 9)
        return f;
    f.nWidth = width;
    f.nDecimals = decimals;
    return f;
}

QString sFormat(const TFormat& format, double value) {
    char text[64];
    // The width is a minimum: with 9 and 3, the value 12.5 is padded to nine characters. Text
    // longer than 63 characters is cut.
    std::snprintf(text, sizeof text, "%*.*f", format.nWidth, format.nDecimals, value);
    return QString::fromLatin1(text);
}

double dSys(const MAP_TData& map, int index) {
    return MAP_Atomic::dLoad(L::rdSys(map, index));
}
void vSetSys(MAP_TData& map, int index, double value) {
    MAP_Atomic::vStore(L::rdSys(map, index), value);
}
double dBak(const MAP_TBData& map, int index) {
    return MAP_Atomic::dLoad(L::rdBak(map, index));
}
void vSetBak(MAP_TBData& map, int index, double value) {
    MAP_Atomic::vStore(L::rdBak(map, index), value);
}
int nSysInt(const MAP_TData& map, int index, int fallback) {
    return L::nTrunc(dSys(map, index), fallback);
}
bool bSysIs(const MAP_TData& map, int index, double value) {
    // A NaN in the cell equals nothing, so the result is then false.
    return dSys(map, index) == value;
}

void vSetSysBit(MAP_TData& map, int byteOffset, int bit) {
    // Byte offsets become word indexes: 21688 / 4 is word 5422.
    MAP_Atomic::ulOrBits(L::rulSysWord(map, byteOffset / 4), MAP_Atomic::ulBit(bit));
}
void vClearSysBit(MAP_TData& map, int byteOffset, int bit) {
    MAP_Atomic::ulClearBits(L::rulSysWord(map, byteOffset / 4), MAP_Atomic::ulBit(bit));
}
bool bSysBit(const MAP_TData& map, int byteOffset, int bit) {
    return MAP_Atomic::bTestBit(L::rulSysWord(map, byteOffset / 4), bit);
}
void vSetInputError(MAP_TData& map) {
    vSetSysBit(map, kbInputError, kBitInputError);
}

std::vector<int> aAxisList(const MAP_TData& map, int max) {
    std::vector<int> list;
    for (int s = 0; s < kAxisSlots && static_cast<int>(list.size()) < max; ++s) {
        const double use = dSys(map, kdAxisBlock + kAxisBlockSize * s + 1);
        // With a use value of 2.0 only one slot can pass: S[15581] = 3 admits slot 2 alone.
        const bool inUse = use == 1.0 || (use == 2.0 && nSysInt(map, kdSingleAxis) == s + 1);
        const bool named = dSys(map, kdAxisNameCode + s) != 0.0 || nSysInt(map, kdAxisCondition + s) != 0;
        if (inUse && named && dSys(map, kdAxisHidden + s) == 0.0) list.push_back(s);
    }
    return list;
}

int nAxisCode(const MAP_TData& map, int slot) {
    if (slot < 0 || slot >= kAxisSlots) return 0;
    return nSysInt(map, kdAxisNameCode + slot);
}

namespace {
// The labels of the axis name codes 1-12: first letter, and the turning letter where one differs.
struct TLabel {
    const char* szFirst;
    const char* szSecond;
};
// Entry 0 is the blank label for a code outside 1-12, so the code can index the table directly.
constexpr TLabel kLabels[13] = {
    {" ", " "}, {"X", "U"}, {"Y", "V"}, {"Z", "W"}, {"A", "A"}, {"B", "B"}, {"C", "H"},
    {"U", "U"}, {"V", "V"}, {"W", "W"}, {"E", "E"}, {"R", "R"}, {"Q", "Q"},
};
constexpr int kCodeBlankOnTools = 10; // the tool screens know codes 1-10, 10 drawn blank
} // namespace

QString sAxisLabel(const MAP_CMapMnger& mm, const MAP_TData& map, int slot, bool secondLetter,
                   ELabelSet set) {
    char name[32] = {};
    if (mm.MAP_bGetMapData(8, slot, name, sizeof name) == 0) name[0] = '\0';
    const QString text = QString::fromUtf8(name);
    // A name from the map wins over the code's letter; "0" counts as no name.
    if (!text.isEmpty() && text != QLatin1String("0")) return text;
    const int code = nAxisCode(map, slot);
    if (set == kLabelsTool) {
        if (code == kCodeBlankOnTools) return QStringLiteral(" ");
        // The text is empty or "0" at this point and is returned as it is.
        if (code > kCodeBlankOnTools && code <= 12) return text;
    }
    const TLabel& l = code >= 1 && code <= 12 ? kLabels[code] : kLabels[0];
    return QString::fromLatin1(secondLetter ? l.szSecond : l.szFirst);
}

namespace {
// One writer serves all CPersist objects that share this function; null means the map manager's
// own.
CPersist::TWriter& writer() {
    static CPersist::TWriter w = nullptr;
    return w;
}
constexpr int kMsgMapSaveFailed = 206; // the map manager's "Failed System MAP file saving!"
} // namespace

void CPersist::vSetWriter(TWriter w) {
    writer() = w;
}

bool CPersist::bWrite(const TModule& module, int kind, int channel, int index, int count) {
    if (module.opMap == nullptr) return false;
    const unsigned char ok = writer() != nullptr
                                 ? writer()(module.opMap, kind, channel, index, count)
                                 : module.opMap->MAP_bWriteOneMapFile(kind, channel, index, count);
    if (ok != 0) {
        m_bReported = false;
        return true;
    }
    if (!m_bReported) {
        // Set before the box opens, so another failure while it is shown brings no second box.
        m_bReported = true;
        OD_nMessageBox(module.opHost, MAP_CMapMnger::MAP_caGetMessage(kMsgMapSaveFailed),
                       MAP_CMapMnger::kMessageCaption, MB_OK | MB_ICONERROR);
    }
    return false;
}

} // namespace scf
