// The records of the parameter description files (parameter/<name>.txt) and the table base that reads them
// and reads the values they name from the maps. The parameter, diagnosis and status tables derive from it.
#pragma once

#include "ScreenPlugin.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MAP_TData;
struct MAP_TBData;
class MAP_CMapMnger;
class QFont;
class bh_CGridBase;
class bh_CGridCtrl;

// Colours of the parameter-style lists (the parameter and status screens; 0x00BBGGRR).
namespace bh_ListColour {
inline constexpr COLORREF kWhite = 0xFFFFFF;
inline constexpr COLORREF kTextBk = 0xE0FFFF;
inline constexpr COLORREF kGrey = 0xDCDCDC;
inline constexpr COLORREF kFixedText = 0x303030;
inline constexpr COLORREF kUnitBk = 0xDCDCC0;
inline constexpr COLORREF kFocusBk = 0xFF0000;
inline constexpr COLORREF kFocusText = 0xFFFFFF;
inline constexpr COLORREF kHeader1Bk = 0xC0DCDC;
inline constexpr COLORREF kHeader2Bk = 0xDCC0C0;
// Rows a refresh looks at: what a tab shows at once.
inline constexpr int kRefreshRows = 22;
} // namespace bh_ListColour

// Area kinds of a record: which map element a row shows and the name printed before its number.
enum bh_EKind : int {
    bh_kX = 0,
    bh_kY = 1,
    bh_kT = 2,
    bh_kC = 3,
    bh_kR = 4,
    bh_kD = 5,
    bh_kG = 6,
    bh_kF = 7,
    bh_kPA = 8,
    bh_kPI = 9,
    bh_kPM = 10,
    bh_kPP = 11,
    bh_kPS = 12,
    bh_kSV = 13,
    bh_kSN = 14,
    bh_kPU = 19,
    bh_kKeepR = 20,
    bh_kAxisName = 21,
    bh_kMachName = 22,
};

// Column headers of the module grids, in the module's language (0 Korean, 1 English).
enum bh_EHead : int { bh_kHeadNo = 0, bh_kHeadValue = 1, bh_kHeadUnit = 2, bh_kHeadComment = 3 };
inline const char* bh_pszHead(bh_EHead head, int language) {
    static const char* const kEnglish[4] = {"NO.", "Value", "Unit", "Comment"};
    static const char* const kKorean[4] = {"번호", "값", "단위", "설명"};
    return (language == 0 ? kKorean : kEnglish)[head];
}

// Row-making rules of the repeat field on the parameter and status lists; display kinds on the diagnosis
// tabs.
enum bh_ERepeat : int { bh_kOneRow = 0, bh_kCountRows = 1, bh_kAxisRows = 2, bh_kTwoAxisRows = 3 };
enum bh_EDisplay : int { bh_kBitPairs = 4, bh_kTwoBitValues = 5, bh_kNumbers = 6 };

struct bh_TtxtData {
    std::int32_t nLevel = 0; // 1 or 2
    char szText[256] = {};
    bh_TtxtData* tpPrev = nullptr;
};

struct bh_TpmrData {
    std::int32_t nKind = 0;
    std::int32_t nNumber = 0;
    char szFormat[10] = {};
    char szUnit[50] = {};
    char szInchUnit[50] = {};
    char szComment[258] = {};
    double dMin = 0.0;
    double dMax = 0.0;
    std::int32_t nEditable = 0, nRepeat = 0, nScaled = 0, nConfirm = 0, nLevel = 0, nInch = 0, nDiameter = 0,
                 nMarked = 0, nReserved = 0, nCount = 0;
    double dScale = 0.0;
    char szWarning[256] = {};
    bh_TtxtData* tpHeader = nullptr;
    // Not from the file: set when the line did not read cleanly (a zero scale, a format that does not fit
    // the value): such a row is shown read-only and is never written back.
    std::int32_t nBroken = 0;
};

// What the screens need to know of an area kind.
struct bh_TKindInfo {
    const char* pszName; // printed before the number; null for undefined kinds
    enum EElem { kNone, kWord, kInt, kDouble, kText } eElem;
    bool bBackup; // in the backup map
    int nBase;    // first element (word or double index)
    int nGroupStride;
};
const bh_TKindInfo& bh_tKindInfo(int kind);

class bh_CAdminBase {
public:
    bh_CAdminBase(QWidget* parent, MAP_CMapMnger* map, int language);
    virtual ~bh_CAdminBase();

    // Number of parameter lines of the file; adds its header lines to *headers. 0 when it cannot be opened.
    virtual int bh_nCountData(const std::string& path, int* headers);
    // Reads the file's parameter lines into records[start...] and its headers into the header array;
    // 0 read, 1 the file could not be opened.
    virtual int bh_nReadData(const std::string& path, bh_TpmrData* records, int start);
    virtual void bh_nSyntaxError(const std::string& path, int index);
    // The kind's name into name (at least 10 bytes) and the value. Values beyond +-9999999999 are shown
    // clamped; the element itself is left as it is.
    virtual double bh_dReadValue(char* name, int kind, int group, int n);
    virtual const char* bh_caReadText(char* name, int kind, int unused, int n);

    // The full path of a description file by base name.
    std::string bh_sFilePath(const char* base) const;
    // The comment column of a record's row: the comment, with the row's count or axis for repeated records.
    std::string bh_sRowComment(const bh_TpmrData& r, int index) const;
    // Calls row(index) for every row a record stands in: one, one per count, one per axis in use, or two
    // per axis in use.
    void bh_vForEachRow(const bh_TpmrData& r, const std::function<void(int index)>& row) const;
    void bh_vAllocHeaders(int count);

    // The parameter-style lists (the parameter and status screens). A grid filled from records: each
    // record's header rows (header), then its rows (row, once per row the record stands in); the focus on
    // the first value.
    void bh_vFillList(bh_CGridCtrl* grid, bh_TpmrData* records, int count,
                      const std::function<void(bh_TtxtData* header)>& header,
                      const std::function<void(bh_TpmrData* record, int index)>& row) const;
    // The header rows of a record: the headers that stand directly before it first, oldest first; the
    // comment column in commentFormat, and in font where one is given.
    void bh_vFillListHeaders(bh_CGridCtrl* grid, bh_TtxtData* header, int commentFormat,
                             const QFont* font) const;
    // The look of a value row: colours, height, the fixed unit and comment columns, the value read-only
    // (grey) where readOnly.
    static void bh_vSetValueRowLook(bh_CGridCtrl* grid, int row, bool readOnly);
    // A fresh list grid of cols columns: one fixed header row and name column, the lists' colours.
    static void bh_vSetupListGrid(bh_CGridBase* grid, int cols);
    // A hidden value list on the table's parent: its id as object name, the four column heads (in
    // headFont where one is given) and their widths.
    bh_CGridCtrl* bh_opNewValueList(int id, int x, int y, int w, int h, const int (&widths)[4],
                                    const QFont* headFont) const;

    // The element of a kind as a reference into the map, or null outside the map.
    std::uint32_t* bh_pulWord(int kind, int group, int n) const;
    double* bh_pdDouble(int kind, int group, int n) const;

    MAP_CMapMnger* m_opMap = nullptr;
    MAP_TData* m_tpMap = nullptr;
    MAP_TBData* m_tpBMap = nullptr;
    QWidget* m_opParent = nullptr;
    std::vector<bh_TtxtData> m_vHeaders;
    int m_nPending = 0;
    int m_nLastHeader = -1;
    int m_nLanguage = 1; // 0 Korean, 1 English
    char m_szText[260] = {};
    int m_nLoaded = 0;
};

// The one shown-value bound of the screens.
inline constexpr double bh_kValueBound = 9999999999.0;
// The axis type in PS 1 of each axis block.
inline constexpr int bh_kdAxisType = 54269; // + 500 axis
inline constexpr int bh_kAxisStride = 500;
enum bh_EAxisType : int { bh_kNoAxis = 0, bh_kServo = 1, bh_kSpindle = 2 };
// The axis type of an axis (bh_EAxisType as a double); 0 without a map or outside the axes.
double bh_dAxisType(const MAP_TData* map, int axis);
