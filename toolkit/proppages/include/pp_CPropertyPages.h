// The property pages of the object property window: for the screen page and for every kind of drawing object
// one page, a fill that puts the fields into the property grid as rows and an apply that, when row r
// changed, reads it back and writes it into the object (or the current screen).
//
// Every object page opens an undo step of the current screen with a property record of the object before it
// writes (except the bitmap-in-box and variable string pages, whose changes open none); the screen page
// writes without undo. What the grid hands back is checked before anything is written: a number row whose
// text is no number, a string count outside 0..100, a text the description files could not carry ("#",
// "|", a line break) and a Format that does not take its variable type's values are refused with a message;
// nothing is stored, no undo step is opened and the page is rebuilt so that the row shows the stored value.
#pragma once

#include "pf_IPropertyList.h"
#include "se_CDrawObj.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPanelForgeDoc;
class se_CScreenList;
class se_CScreenManager;
class se_IView;

// The page kind of the screen page; an object page has its object's kind.
inline constexpr int PP_PAGE_SCREEN = SE_KIND_SCREEN;
inline constexpr int PP_PAGE_NONE = -1; // nothing filled: there is no current screen

// Update hints the pages ask the view for.
enum pp_EHint : int { PP_HINT_WHOLE_VIEW = 0, PP_HINT_SELECTION = 2 };

// The vocabularies of the choice and toggle rows (entries separated by "!").
namespace pp_vocab {
inline constexpr const char* kFonts =
    "6x12 Font!10x20 Font!16x33 Font!35x70 Font!20x40 Font!25x50 Font!8x16 Font!12x24 Font";
inline constexpr const char* kBorders =
    "None Border!Bump Border!Etched Border!Raised Border!Sunken Border!Black Border!White Border";
inline constexpr const char* kBoxBorders =
    "None Border!Bump Border!Etched Border!Raised Border!Sunken Border!Line Border";
inline constexpr const char* kAttributes = "Normal!Reverse!Transparent";
inline constexpr const char* kFill = "No Fill!Fill";
inline constexpr const char* kAxisGroups =
    "현재위치!기계위치!남은거리!상대위치!핸들개입량!추종오차!동기오차!경로검사현재위치";
inline constexpr const char* kVarTypes =
    "Byte!Integer!Double(3)!Double(4)!String!Time(H:M:S)!Time(M:S)!Time(S)!"
    "RTime!Bit String!Program Name!Lamp";
inline constexpr const char* kVarNames =
    "X!Y!T!C!R(System)!D!G!F!PA!PI!PM!PP!PS!SV!SN!ML!MGV!MGN!B!PU!R(Battery)";
inline constexpr const char* kChecks = "No Check!Integer!Double!Discrete";
inline constexpr const char* kMaps = "Not Use!SV Map!SN Map!B Map";
inline constexpr const char* kHorizontal = "Center!Left!Right";
inline constexpr const char* kVertical = "Center!Top!Bottom";
inline constexpr const char* kBitmapFilter = "Bitmap Files (*.BMP)|*.bmp|All Files (*.*)|*.*|";
} // namespace pp_vocab

// Variable type codes by choice position and back; a value outside the table passes through unchanged.
int pp_nVarTypeCode(int position);
int pp_nVarTypePosition(int code);
// The argument kinds a variable type's Format is drawn with (OD_nFormatMatches letters); null when the type
// draws no formatted value (its Format is only checked for what the file can carry).
const char* pp_szFormatArgs(int varType);
// Why a Format cannot be taken for the variable type ("" when it can).
std::string pp_sFormatProblem(int varType, const std::string& format);

// What the pages work on: the document, the screen set (current screen, axis list, plug-in registry) and
// the view (selection, invalidation, updates).
struct pp_TPageContext {
    CPanelForgeDoc* doc = nullptr;
    se_CScreenManager* screens = nullptr;
    se_IView* view = nullptr;
};

class pp_CPropertyPages {
public:
    explicit pp_CPropertyPages(const pp_TPageContext& context);
    ~pp_CPropertyPages();
    pp_CPropertyPages(const pp_CPropertyPages&) = delete;
    pp_CPropertyPages& operator=(const pp_CPropertyPages&) = delete;

    // The object the pages edit: the one selected object; null with none or several selected.
    se_CDrawObj* opSelected() const;
    se_CScreenList* opScreen() const;
    // The page the present selection shows: the object's kind, or PP_PAGE_SCREEN.
    int nPageKind() const;

    // Fills the (empty) list with the page of the present selection; the page kind filled, PP_PAGE_NONE
    // (after the message) when the screen page has no current screen.
    int nFill(pf_IPropertyList& list);
    // Row r of the list changed (kind: the row's kind as the grid reports it). Returns the undo steps this
    // change opened that count for the window's Cancel all (0 or 1).
    int nApply(pf_IPropertyList& list, int row, int kind);

    // The partners a group id change also changed since the list was last cleared (the window's Cancel all
    // puts their ids back and drops their undo steps with its own).
    struct TPartnerChange {
        se_CDrawObj* obj;
        int oldGroupId;
    };
    std::vector<TPartnerChange> m_partnerChanges;

    // Called where a change alters the set of rows or a refused entry must show the stored value again
    // (the window rebuilds its list); unset, nothing happens.
    std::function<void()> m_fnRebuild;

    // One row of a page (public for the implementation's tables; the window and tests need not see it).
    struct TRow;

private:
    int nFillScreen(pf_IPropertyList& list);
    void vFillObject(pf_IPropertyList& list, se_CDrawObj& o);
    void vApplyScreen(pf_IPropertyList& list, int row);
    int nApplyObject(pf_IPropertyList& list, se_CDrawObj& o, int row);
    bool bAdd(pf_IPropertyList& list, const se_CDrawObj& o, const TRow& r);
    int nGroupId(pf_IPropertyList& list, se_CDrawObj& o, int row);
    void vOpenStep(se_CDrawObj* obj);
    void vRefuse(const std::string& text);
    void vRebuild();
    void vUpdate(int hint);

    pp_TPageContext m_ctx;
    // What the last fill put in: per list row the page row it shows (the page's row table is kept so
    // that a row the grid refused does not shift what the following rows edit).
    std::vector<TRow> m_rows;
    std::vector<int> m_listToRow;
    int m_nFilledKind = PP_PAGE_NONE;
    // Screen page: per list row what it shows.
    enum class EScreenRow { ObjectMode, Num, Color, SelFore, SelBack, Refresh, Link, ReadOnly };
    std::vector<EScreenRow> m_screenRows;
};
