// The frame every screen plug-in of the machine-data, program and graphics screens shares: the module
// state an ASF_vCreate fills, the language and layout choice, the scaling of pixel measures, the host
// font, the number format of S[5098], text-to-number reading, axis rows and their labels, the map cells
// through the map layout's accessors, and the persisting of an edited value.
//
// Everything here runs on the shell's user-interface thread. Map cells are loaded and stored whole
// (atomically): the real-time side writes the same maps at the same time. Bits of signal words shared with
// the PLC and the real-time side change by atomic OR/AND only.
#pragma once

#include "ScreenPlugin.h"

#include "MAP_CMapMnger.h"

#include <QFont>
#include <QString>

#include <memory>
#include <vector>

namespace scf {

// Language index of the screens' text tables.
enum ELanguage : int { kKorean = 0, kEnglish = 1 };
// The system default language identifiers that choose Korean.
inline constexpr int kLangKorean = 1042;
inline constexpr int kLangKoreanJohab = 2066;
int nLanguageOf(int languageId);

// The module-wide values of a plug-in, filled by ASF_vCreate.
struct TModule {
    QWidget* opHost = nullptr;
    MAP_CMapMnger* opMap = nullptr;
    MAP_TData* tpMap = nullptr;
    MAP_TBData* tpBMap = nullptr;
    int nLarge = 0;       // 1: the 800 x 600 layout
    int nLang = kEnglish; // ELanguage
    bool bValid() const { return opHost != nullptr && tpMap != nullptr && tpBMap != nullptr; }
};
// Fills the module from ASF_vCreate's arguments; language from the map manager's system default language,
// layout from S[44168].
TModule tMakeModule(QWidget* host, MAP_CMapMnger* map);

// Pixel measures of the small layout: unchanged there, x 1.25 rounded toward zero after + 0.5 in the large.
int nScale(int large, int measure);

// The admin objects of a plug-in listed on several screens: every ASF_vCreate adds one (the module refers
// to the newest), every ASF_vDestroy deletes the newest; none is lost, none deleted twice.
template <typename T> class CAdminList {
public:
    T* tpAdd(std::unique_ptr<T> admin) {
        m_aList.push_back(std::move(admin));
        return m_aList.back().get();
    }
    T* tpCurrent() const { return m_aList.empty() ? nullptr : m_aList.back().get(); }
    void vDestroyNewest() {
        if (!m_aList.empty()) m_aList.pop_back();
    }
    std::size_t nCount() const { return m_aList.size(); }

private:
    std::vector<std::unique_ptr<T>> m_aList;
};

// ---- fonts -------------------------------------------------------------------------------------------
inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightEmphasis = 600;
// The grid kit's own cell font where a screen sets none (the small layout's tool tables).
inline constexpr int kKitFontHeight = 13, kKitFontWidth = 5;
// A cell font made from the host font's LOGFONT: its face and character set, the given height, average
// character width (the face stretched to it) and weight.
QFont oCellFont(int height, int width, int weight);

// ---- numbers -------------------------------------------------------------------------------------------
// The number an operator typed: optional blanks, a sign, digits with an optional point and exponent, then
// only blanks. "nan", "inf", an overflow and anything else ("1O0", "0x10", "") is not a number.
bool bReadNumber(const QString& text, double& value);

// The number format of the position displays, S[5098]: the whole part is the field width, the first
// decimal digit the decimals; 0, a value that is not finite and one outside width 1-20 or decimals 0-9 give
// the default width 9 with 3 decimals.
struct TFormat {
    int nWidth = 9;
    int nDecimals = 3;
};
inline constexpr int kdNumberFormat = 5098;
TFormat tReadFormat(double setting);
QString sFormat(const TFormat& format, double value); // "%<width>.<decimals>lf"

// ---- map cells --------------------------------------------------------------------------------------------
double dSys(const MAP_TData& map, int index);
void vSetSys(MAP_TData& map, int index, double value);
double dBak(const MAP_TBData& map, int index);
void vSetBak(MAP_TBData& map, int index, double value);
// An integer a map double means (truncated); a NaN or out-of-range value gives the fallback.
int nSysInt(const MAP_TData& map, int index, int fallback = 0);
bool bSysIs(const MAP_TData& map, int index, double value); // exactly equal (on/off parameters)

// Bit of a signal word at a system-map byte offset (a multiple of 4), changed atomically.
void vSetSysBit(MAP_TData& map, int byteOffset, int bit);
void vClearSysBit(MAP_TData& map, int byteOffset, int bit);
bool bSysBit(const MAP_TData& map, int byteOffset, int bit);
// The invalid-input warning of the machine-data screens: NC-to-PLC word 910 bit 0 of channel 0.
inline constexpr int kbInputError = 21688;
inline constexpr int kBitInputError = 0;
void vSetInputError(MAP_TData& map);

// ---- axis rows --------------------------------------------------------------------------------------------
inline constexpr int kAxisSlots = 32;
inline constexpr int kdAxisBlock = 54268; // axis parameter block: double 54268 + 500 slot + element
inline constexpr int kAxisBlockSize = 500;
inline constexpr int kdAxisNameCode = 42341; // + slot: the axis name code 1-12
inline constexpr int kdAxisCondition = 42587;
inline constexpr int kdAxisHidden = 5186;
inline constexpr int kdSingleAxis = 15581;  // an axis in use with 2.0 is the one named here (slot + 1)
inline constexpr int kdMachineType = 42288; // 1: turning letters
inline constexpr int kdLargeLayout = 44168;
// The slots that qualify (in use, a name code or the second condition, not hidden), in slot order, at most
// max of them.
std::vector<int> aAxisList(const MAP_TData& map, int max);
// The axis name code of a slot (0 for a NaN or out-of-range value).
int nAxisCode(const MAP_TData& map, int slot);
// Label sets: the work offset screen knows codes 1-12; the tool screens 1-10 (10 blank, and 11, 12 keep the
// name text).
enum ELabelSet : int { kLabelsAll = 0, kLabelsTool = 1 };
QString sAxisLabel(const MAP_CMapMnger& mm, const MAP_TData& map, int slot, bool secondLetter, ELabelSet set);

// ---- persisting an edit -------------------------------------------------------------------------------
// Writes count values (0 means 1) of a map kind to the map file through the map manager. A failed write
// shows the host's box once ("Failed System MAP file saving!"), again only after a write has succeeded.
// The caller puts map and cell back as they were before the edit.
class CPersist {
public:
    bool bWrite(const TModule& module, int kind, int channel, int index, int count);
    // The test host's seam: a writer that stands for the map manager's (null restores it).
    typedef unsigned char (*TWriter)(MAP_CMapMnger* map, int kind, int channel, int index, int count);
    static void vSetWriter(TWriter writer);

private:
    bool m_bReported = false;
};

} // namespace scf
