// The property pages: one row table per kind of drawing object (built from the object's present state, so
// that pages whose rows depend on a value come out right), one fill and one apply over the table, and the
// screen page. The table the last fill used is kept: the apply of row r reads what that fill showed.
#include "pp_CPropertyPages.h"

#include "CPanelForgeDoc.h"
#include "ScreenPlugin.h" // OD_nFormatMatches
#include "se_CScreenList.h"
#include "se_CScreenManager.h"
#include "se_EditCommands.h"
#include "se_IView.h"
#include "se_Message.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Moves values between the selected object, or the current screen, and a property list, in both
// directions. nFill writes the list and notes which table row stands behind which list row; nApply
// takes a list row, reads the value back, checks it, opens an undo step where the object's kind
// has one, writes the field and refreshes the view. nFill has to run first, since nApply drops a
// row when the page filled last is of another kind. A refused entry, or a change that alters the
// set of rows, calls vRebuild, which merely asks the owner to fill again. nApply's result is the
// number of undo steps the owner adds to its count for a later cancel.
constexpr const char* kCaptionError = "Error !!";
constexpr const char* kCaptionConfirm = "Conform!!";
constexpr int kButtonsOkCancel = 1; // the platform's OK and Cancel box
constexpr int kKeyInMax = 99;       // characters the run time's key-in field holds (the loader's limit)

// What a row shows and edits.
enum class EVal {
    Int,       // a number field
    Text,      // a text field that goes into a description file
    Format,    // a variable's Format
    Colour,    // a palette index (and the COLORREF where the row names one)
    Cref,      // a COLORREF
    Font,      // the variable string's font description
    Choice,    // a choice position (whole field or one digit)
    Toggle,    // 0 or 1 (whole field or one digit)
    ReadInt,   // shown only
    ReadText,  // shown only
    VarType,   // the variable type by its code table
    KBoxWidth, // empty: 0 without a recalc
    StrCount,  // 0..100
    StrNum,    // string part number k (index k - 1)
    StrData,   // string part text k
    AxisRow,   // Show/Hide of list entry index
    GroupId,   // the axis group, asked together with the partner object
    BoxOnOff,  // bitmap in a box: Box On 1, Box Off 2
    BmpFile,   // bitmap: shows m_strFile + ".bmp", stores the chosen path in m_strText
    BoxBmpFile // bitmap in a box: m_strFile
};

// Bits joined in TRow::flags; bAdd reads the first, nApplyObject the rest.
enum : unsigned {
    // The item is centred in the list; without the bit it is set to the right.
    kCentred = 1u,
    // The object is invalidated before the change as well as after it, and its frame is computed
    // anew in between.
    kRecalc = 2u,
    // The value decides which rows the page has, so the owner is asked to fill again.
    kRebuild = 4u,
    // The object's font is reset after the write; this brings the recalculation with it, even
    // without kRecalc.
    kFontRebuilt = 8u,
    // The update goes out with the whole view hint in place of the selection hint.
    kWholeView = 16u,
};

using IntField = std::int32_t se_CDrawObj::*;
using TextField = std::string se_CDrawObj::*;
using CrField = COLORREF se_CDrawObj::*;

std::string sNum(int v) {
    return std::to_string(v);
}

// A decimal int32, blanks round it allowed; nothing else.
bool bParseInt(const std::string& text, int& out) {
    // Blanks are cut at both ends first: " 42 " parses as 42, while "4 2" fails because strtoll
    // stops at the inner blank. Empty and blank texts are refused here.
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    const std::size_t e = text.find_last_not_of(" \t");
    const std::string t = text.substr(b, e - b + 1);
    // strtoll sets errno on overflow but does not clear it, so an old error would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // Two range checks: errno catches what does not fit a long long, the comparison what does not
    // fit an int, such as 3000000000. out is left alone on failure.
    if (end == t.c_str() || *end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
    if (!std::isdigit(static_cast<unsigned char>(t.back()))) return false;
    out = static_cast<int>(v);
    return true;
}

// Several mode fields pack two settings into decimal digits. For 23, digit 1 gives 3 and digit 10
// gives 2.
int nDigit(int value, int digit) {
    return digit == 10 ? (value / 10) % 10 : value % 10;
}
// Replaces one digit and keeps the others: 123 with tens digit 4 becomes 100 + 40 + 3 = 143, with
// ones digit 5 it becomes 125. d must be 0 to 9, as a larger one would carry into the next place.
int nWithDigit(int value, int digit, int d) {
    if (digit == 10) return (value / 100) * 100 + d * 10 + value % 10;
    return (value / 10) * 10 + d;
}

// Maps a choice position to the stored type code: position 4 is code 6, position 10 is code 100.
// The order has to match the entries of pp_vocab::kVarTypes, as the list hands back a position
// alone.
constexpr int kVarTypeCodes[] = {0, 2, 3, 4, 6, 7, 8, 9, 10, 11, 100, 101};

} // namespace

// One line of a page: its label, the way its value is shown and edited, and the member it belongs
// to. val decides which pointers are used, and bAdd and nApplyObject follow them without a null
// test, so a new row must set those its val needs.
struct pp_CPropertyPages::TRow {
    std::string label;
    EVal val = EVal::Int;
    // Pointers to members, not to data: a row names a field and is joined with an object at the
    // time of use. They stay null where the EVal case names the field itself.
    IntField pn = nullptr;
    TextField ps = nullptr;
    // Needed by Cref rows and optional for Colour rows, where it receives the picked colour beside
    // the palette index.
    CrField pcr = nullptr;
    // The entries, separated by '!'. Their order is part of the data, since the position is what
    // gets stored.
    const char* vocab = nullptr;
    int digit = 0; // choice and toggle rows: 0 the whole field, 1 the ones digit, 10 the tens digit
    int index = 0; // string part (k - 1) or axis list entry
    unsigned flags = 0;
};

namespace {
using TRow = pp_CPropertyPages::TRow;

TRow rInt(const char* label, IntField f, unsigned flags = 0) {
    TRow r;
    r.label = label;
    r.pn = f;
    r.flags = flags;
    return r;
}
TRow rText(const char* label, TextField f, unsigned flags = 0) {
    TRow r;
    r.label = label;
    r.val = EVal::Text;
    r.ps = f;
    r.flags = flags;
    return r;
}
// The row shows the palette colour of the index, even when cr names a COLORREF too.
TRow rColour(const char* label, IntField index, CrField cr = nullptr) {
    TRow r;
    r.label = label;
    r.val = EVal::Colour;
    r.pn = index;
    r.pcr = cr;
    return r;
}
TRow rCref(const char* label, CrField cr) {
    TRow r;
    r.label = label;
    r.val = EVal::Cref;
    r.pcr = cr;
    return r;
}
TRow rChoice(const char* label, const char* vocab, IntField f, int digit, unsigned flags = 0) {
    TRow r;
    r.label = label;
    r.val = EVal::Choice;
    r.vocab = vocab;
    r.pn = f;
    r.digit = digit;
    r.flags = flags;
    return r;
}
// Same fields as a choice; the changed val makes the list show two states and limits the stored
// value to 0 or 1.
TRow rToggle(const char* label, const char* vocab, IntField f, int digit, unsigned flags = 0) {
    TRow r = rChoice(label, vocab, f, digit, flags);
    r.val = EVal::Toggle;
    return r;
}
// For values with a case of their own. ReadInt, ReadText and Toggle rows made this way still need
// their member pointer, and a toggle its vocab, set by the caller.
TRow rSpecial(const std::string& label, EVal val, int index = 0, unsigned flags = 0) {
    TRow r;
    r.label = label;
    r.val = val;
    r.index = index;
    r.flags = flags;
    return r;
}

TRow rX(unsigned extra = 0) {
    return rInt("X Position", &se_CDrawObj::m_nX, kRecalc | extra);
}
TRow rY(unsigned extra = 0) {
    return rInt("Y Position", &se_CDrawObj::m_nY, kRecalc | extra);
}
// m_nMode holds the font in its ones digit and the border in its tens: 23 is font position 3 and
// border position 2. The digit argument keeps rFont and rBorder from overwriting one another.
TRow rFont(bool centred) {
    return rChoice("Font", pp_vocab::kFonts, &se_CDrawObj::m_nMode, 1,
                   kFontRebuilt | kRecalc | (centred ? kCentred : 0u));
}
TRow rBorder() {
    return rChoice("Border Mode", pp_vocab::kBorders, &se_CDrawObj::m_nMode, 10);
}
TRow rAttribute(bool centred) {
    return rChoice("Attribute", pp_vocab::kAttributes, &se_CDrawObj::m_nAttribute, 1,
                   centred ? kCentred : 0u);
}
TRow rFore(const char* label = "Text Color") {
    return rColour(label, &se_CDrawObj::m_nForeColor, &se_CDrawObj::m_crFore);
}
TRow rBack(const char* label = "Fill Color") {
    return rColour(label, &se_CDrawObj::m_nBackColor, &se_CDrawObj::m_crBack);
}

// The variable type a Format row is checked for: a variable string always shows a string.
int nFormatType(const se_CDrawObj& o) {
    return o.m_nKind == SE_KIND_VSTRING ? SE_VT_PROGRAM : o.m_nVarType;
}

// The count is stored data and may lie outside the slot arrays; clamping it here keeps the rows'
// indexes inside them.
int nShownStrings(const se_CDrawObj& o) {
    return std::clamp(o.m_nStringCount, 0, SE_STRING_SLOTS);
}

// Labels count from 1 and indexes from 0: "String Part No [1]" edits slot 0.
void vAddStringParts(std::vector<TRow>& rows, const se_CDrawObj& o) {
    for (int k = 1; k <= nShownStrings(o); ++k) {
        rows.push_back(rSpecial("String Part No [" + sNum(k) + "]", EVal::StrNum, k - 1));
        rows.push_back(rSpecial("String Part Data [" + sNum(k) + "]", EVal::StrData, k - 1));
    }
}

// The entries of the screen set's axis list that an axis object can show (it has SE_AXIS_SLOTS slots).
int nListedAxes(const se_CScreenManager* sm) {
    if (sm == nullptr) return 0;
    return std::clamp(sm->m_nShownAxisCount, 0, std::min(SE_AXIS_SLOTS, SE_SHOWN_AXES));
}

const char* szObjectMode(const se_CDrawObj& o) {
    switch (o.m_nKind) {
    case SE_KIND_STEXT:
        return "Stext";
    case SE_KIND_BOXBMP:
        // This kind is a box, a bitmap or both, told apart by m_nBoxBmp just as vRowsOf does it.
        return o.m_nBoxBmp == 1 ? "BMP in the BOX" : o.m_nBoxBmp == 2 ? "BMP" : "BOX";
    case SE_KIND_VDATA:
        return "VData";
    case SE_KIND_VSTRING:
        return "VString";
    case SE_KIND_ALARM:
        return "Alarm Box";
    case SE_KIND_OP:
        return "OP Box";
    case SE_KIND_AXIS_TITLE:
        return "Axis Group";
    case SE_KIND_AXIS_DATA:
        return "Axis Data";
    case SE_KIND_FTEXT:
        return "Ftext";
    case SE_KIND_BMP:
        return "BITMAP";
    case SE_KIND_BOX:
        return "Box";
    case SE_KIND_KBOX_TITLE:
        return "KBox Title";
    case SE_KIND_KBOX_KEY:
        return "KBox Data";
    default:
        return "";
    }
}

// The rows of an object's page after row 0, in row order.
std::vector<TRow> vRowsOf(const se_CDrawObj& o, const se_CScreenManager* sm) {
    using O = se_CDrawObj;
    // The order of the rows is the order in the list. What is tested here decides which rows
    // appear, so a row editing such a value has to cause a rebuild, by kRebuild or by its EVal
    // case.
    std::vector<TRow> r;
    switch (o.m_nKind) {
    case SE_KIND_STEXT:
        r = {rText("Text", &O::m_strText, kRecalc),
             rX(),
             rY(),
             rInt("Priority", &O::m_nPriority),
             rFore(),
             rFont(true),
             rBack(),
             rBorder(),
             rAttribute(true)};
        break;
    case SE_KIND_FTEXT:
        r = {rText("Text", &O::m_strText, kRecalc),
             rX(),
             rY(),
             rInt("Width", &O::m_nWidth, kRecalc),
             rInt("Height", &O::m_nHeight, kRecalc),
             rInt("Priority", &O::m_nPriority),
             rFore(),
             rFont(true),
             rBack(),
             rBorder(),
             rAttribute(true),
             rToggle("ON / OFF", "Off!On", &O::m_bOn, 0)};
        break;
    case SE_KIND_KBOX_TITLE:
        r = {
            rText("Text", &O::m_strText, kRecalc),
            rChoice("KBox Protect", "Numeric Key!Alpha-Numeric Key!Protect Key", &O::m_nProtect, 0, kCentred),
            rX(),
            rY(),
            rSpecial("Width", EVal::KBoxWidth),
            rFore(),
            rBack(),
            rFont(true),
            rBorder(),
            rAttribute(true)};
        break;
    case SE_KIND_KBOX_KEY: {
        // nApplyObject finds the 0 to 99 limit of the key-in number by comparing the member
        // pointer, so that row has to stay an Int row on m_nKeyInNumber.
        r = {rX(),        rY(),      rFore(),          rBack(),
             rFont(true), rBorder(), rAttribute(true), rInt("Key In Number", &O::m_nKeyInNumber, kRecalc)};
        break;
    }
    case SE_KIND_ALARM:
    case SE_KIND_OP:
        r = {rX(),
             rY(),
             rFore(),
             rBack(),
             rColour("Erase Color", &O::m_nEraseColor),
             rFont(true),
             rBorder(),
             rToggle("Box Fill", pp_vocab::kFill, &O::m_nAttribute, 0),
             rInt("Length", &O::m_nBoxFormat, kRecalc),
             rSpecial("Format", EVal::ReadText)};
        // A ReadText row reads through ps, which rSpecial leaves null.
        r.back().ps = &O::m_strFormat;
        break;
    case SE_KIND_BOX:
        // Position and size of a box go out with the whole view hint, unlike those of most other
        // kinds.
        r = {rX(kWholeView),
             rY(kWholeView),
             rInt("Width", &O::m_nWidth, kRecalc | kWholeView),
             rInt("Height", &O::m_nHeight, kRecalc | kWholeView),
             rBack(),
             rChoice("Border Mode", pp_vocab::kBorders, &O::m_nMode, 0), // a box keeps the border style alone
             rToggle("Box Fill", pp_vocab::kFill, &O::m_nAttribute, 0)};
        break;
    case SE_KIND_BMP:
        r = {rX(kWholeView), rY(kWholeView), rSpecial("Bitmap Filename", EVal::BmpFile)};
        break;
    case SE_KIND_BOXBMP: {
        // The shared rows are made once, as the variants below differ mainly in which of them they
        // take.
        const TRow onOff = rSpecial("Box On/Off", EVal::BoxOnOff);
        const TRow w = rInt("Width", &O::m_nWidth, kRecalc), h = rInt("Height", &O::m_nHeight, kRecalc);
        const TRow border = rCref("Border Color", &O::m_crBorder), fill = rCref("Fill Color", &O::m_crBack);
        const TRow boxMode = rChoice("Box Mode", pp_vocab::kBoxBorders, &O::m_nBoxMode, 1);
        const TRow fillMode = rToggle("Fill mode", pp_vocab::kFill, &O::m_nBoxMode, 10);
        const TRow file = rSpecial("BMP File Property", EVal::BoxBmpFile);
        // 1 shows box and bitmap rows, 2 the bitmap rows, and any other value the box rows without
        // the On/Off toggle. The toggle writes 1 or 2, so switching it moves between the first two
        // pages.
        if (o.m_nBoxBmp == 1)
            r = {onOff,
                 rX(),
                 rY(),
                 w,
                 h,
                 border,
                 fill,
                 rToggle("Fit to Box", "NoFit!Fit", &O::m_bFitToBox, 0),
                 boxMode,
                 fillMode,
                 rChoice("Bmp Horizental Alignment", pp_vocab::kHorizontal, &O::m_nInnerMode, 1),
                 rChoice("Bmp Vertical Alignment", pp_vocab::kVertical, &O::m_nInnerMode, 10),
                 file};
        else if (o.m_nBoxBmp == 2)
            r = {onOff, rX(), rY(), file};
        else
            r = {rX(), rY(), w, h, border, fill, boxMode, fillMode};
        break;
    }
    case SE_KIND_AXIS_TITLE:
        r = {rSpecial("Group ID", EVal::GroupId),
             rToggle("Title ON/OFF", "OFF!ON", &O::m_bTitleOn, 0, kRecalc | kRebuild),
             rX(),
             rY(),
             rInt("Priority", &O::m_nPriority),
             rFore(),
             rFont(true),
             rBack(),
             rBorder(),
             rAttribute(true),
             rText("Title", &O::m_strText, kRecalc)};
        break;
    case SE_KIND_AXIS_DATA: {
        // Both title colour rows depend on this value, hence kRebuild on the "Title On/Off"
        // toggle.
        const bool title = o.m_bAxisTitleOn != 0;
        r = {rSpecial("Group ID", EVal::GroupId),
             rToggle("Title On/Off", "Title Off!Title On", &O::m_bAxisTitleOn, 0, kRecalc | kRebuild), rX(),
             rY()};
        if (title) r.push_back(rFore("Axis Title Color"));
        r.push_back(rFont(false));
        if (title) r.push_back(rBack("Axis Title Back Color"));
        r.push_back(rColour("Axis Data Color", &O::m_nDataForeColor));
        r.push_back(rColour("Axis Data Back Color", &O::m_nDataBackColor));
        r.push_back(rBorder());
        r.push_back(rAttribute(false));
        r.push_back(rSpecial("Axis Count", EVal::ReadInt));
        // A ReadInt row reads through pn, which rSpecial leaves null. The number shown is the
        // stored one, so 0 stands for every axis shown.
        r.back().pn = &O::m_nAxisCount;
        // i is at once the place in the screen set's axis list and the object's slot; the label
        // shows the axis number found there.
        for (int i = 0; i < nListedAxes(sm); ++i)
            r.push_back(rSpecial("Axis " + sNum(sm->m_anAxisNum[i]) + " : Show/Hide", EVal::AxisRow, i));
        break;
    }
    case SE_KIND_VDATA: {
        // m_nUnit carries two toggles: ones digit for "Inch/Metric", tens digit for the row after
        // it. A value of 10 shows the first at position 0 and the second at position 1. "Variable
        // Type" rebuilds because the line shape and the rows below follow from the type.
        r = {rX(),
             rY(),
             rInt("Priority", &O::m_nPriority),
             rFore(),
             rFont(true),
             rBack(),
             rBorder(),
             rAttribute(true),
             rSpecial("Variable Type", EVal::VarType, 0, kRebuild),
             rInt("Mask", &O::m_nMask),
             rInt("Shift", &O::m_nShift),
             rToggle("Inch/Metric", "적용!적용안함", &O::m_nUnit, 1),
             rToggle("직경치/반경치", "반경치!직경치", &O::m_nUnit, 10),
             rChoice("Variable Name", pp_vocab::kVarNames, &O::m_nVarName, 0),
             rInt("Variable Index", &O::m_nVarIndex),
             rSpecial("Format", EVal::Format, 0, kRecalc),
             rToggle("Read / Write", "Read Only!Read&Write", &O::m_nReadWrite, 0),
             rInt("Refresh", &O::m_nRefresh)};
        // The shape chooses the tail of the page: 1 adds the upper and lower checks, 2 adds those
        // and the multiply and add rows, 3 adds the string parts. Shape 0 gets string parts too
        // when the type is SE_VT_STRING.
        const int shape = o.m_nLineShape;
        if (shape == 1 || shape == 2) {
            r.push_back(rChoice("Upper Variable Type", pp_vocab::kChecks, &O::m_nUpperVarType, 0));
            r.push_back(rInt("Upper Value", &O::m_nUpperValue));
            r.push_back(rChoice("Lower Variable Type", pp_vocab::kChecks, &O::m_nLowerVarType, 0));
            r.push_back(rInt("Lower Value", &O::m_nLowerValue));
        }
        if (shape == 2) {
            r.push_back(rChoice("Multiply Variable Name", pp_vocab::kMaps, &O::m_nMulVarName, 0));
            r.push_back(rInt("Multiply Index", &O::m_nMulIndex));
            r.push_back(rChoice("Add Variable Name", pp_vocab::kMaps, &O::m_nAddVarName, 0));
            r.push_back(rInt("Add Index", &O::m_nAddIndex));
        }
        if (shape == 3 || (shape == 0 && o.m_nVarType == SE_VT_STRING)) {
            r.push_back(rSpecial("String Count", EVal::StrCount, 0, kRebuild));
            vAddStringParts(r, o);
        }
        break;
    }
    case SE_KIND_VSTRING: {
        // The alignment, size, mode and colour rows of the box exist for the value 1 alone; the
        // toggle in row 0 therefore rebuilds the page.
        const bool box = o.m_nBoxUse == 1;
        r = {rSpecial("Box On/Off", EVal::Toggle, 0, kRebuild),
             rToggle("Priority", "0!1", &O::m_nStrPriority, 0),
             rChoice("Variable Name", pp_vocab::kVarNames, &O::m_nVarName, 0),
             rInt("Variable Index", &O::m_nVarIndex),
             rSpecial("Format", EVal::Format),
             rSpecial("String Count", EVal::StrCount, 0, kRebuild),
             rX(),
             rY(),
             rCref("Text Color", &O::m_crFore),
             rSpecial("Font", EVal::Font, 0, kRecalc)};
        // rSpecial sets neither vocab nor member, so they are filled in here. The index 0 ties
        // this to "Box On/Off" being the first row.
        r[0].vocab = "Box Off!Box On";
        r[0].pn = &O::m_nBoxUse;
        if (box) {
            // m_nInnerMode packs both alignments: 21 is vertical position 2 and horizontal
            // position 1. m_nBoxMode below is split the same way into border and fill.
            r.push_back(rChoice("Horizental Alignment", pp_vocab::kHorizontal, &O::m_nInnerMode, 1));
            r.push_back(rChoice("Vertical Alignment", pp_vocab::kVertical, &O::m_nInnerMode, 10));
            r.push_back(rInt("Width", &O::m_nWidth, kRecalc));
            r.push_back(rInt("Height", &O::m_nHeight, kRecalc));
            r.push_back(rChoice("Box Mode", pp_vocab::kBoxBorders, &O::m_nBoxMode, 1));
            r.push_back(rToggle("Fill mode", pp_vocab::kFill, &O::m_nBoxMode, 10));
            r.push_back(rCref("Border Color", &O::m_crBorder));
            r.push_back(rCref("Fill Color", &O::m_crBack));
        }
        vAddStringParts(r, o);
        break;
    }
    default:
        break;
    }
    return r;
}

} // namespace

// Position 3 gives code 4. A position outside the table comes back unchanged.
int pp_nVarTypeCode(int position) {
    if (position < 0 || position >= static_cast<int>(std::size(kVarTypeCodes))) return position;
    return kVarTypeCodes[position];
}

// The way back for the fill: code 100 gives position 10. A code the table lacks is returned as it
// is.
int pp_nVarTypePosition(int code) {
    for (int i = 0; i < static_cast<int>(std::size(kVarTypeCodes)); ++i)
        if (kVarTypeCodes[i] == code) return i;
    return code;
}

// Gives one letter per argument the format has to take, as OD_nFormatMatches expects them: three
// integers for hours, minutes and seconds are "ddd". Null means that the arguments are not
// checked.
const char* pp_szFormatArgs(int varType) {
    switch (varType) {
    case SE_VT_BYTE:
    case SE_VT_INTEGER:
    case 9: // Time(S)
        return "d";
    case SE_VT_DOUBLE3:
    case SE_VT_DOUBLE4:
        return "f";
    case SE_VT_STRING:
    case SE_VT_BITSTRING: // the run time prints the bits as a string
    case SE_VT_PROGRAM:
        return "s";
    case 7:  // Time(H:M:S)
    case 10: // RTime: hours, minutes, seconds or year, month, day
        return "ddd";
    case 8: // Time(M:S)
        return "dd";
    default: // Lamp (a picture, no text) and unknown types
        return nullptr;
    }
}

// Returns the reason for a refusal, or an empty text for a good format. The reason is worded to
// follow the quoted entry in the message, as in: "Format": "" is empty. The tests for emptiness,
// unwritable text and blanks also apply to types without an argument list.
std::string pp_sFormatProblem(int varType, const std::string& format) {
    if (format.empty()) return "is empty";
    std::string why = se_sUnwritable(format, false);
    if (!why.empty()) return why;
    if (format.find_first_of(" \t") != std::string::npos) return "holds a blank";
    const char* args = pp_szFormatArgs(varType);
    if (args != nullptr && OD_nFormatMatches(format.c_str(), args) != 1)
        return "does not fit the variable type";
    return "";
}

pp_CPropertyPages::pp_CPropertyPages(const pp_TPageContext& context) : m_ctx(context) {}
// Defined here because TRow is complete only in this source, and destroying m_rows needs the full
// type.
pp_CPropertyPages::~pp_CPropertyPages() = default;

// Exactly one selected object counts. None or several give null, which leads to the screen page.
se_CDrawObj* pp_CPropertyPages::opSelected() const {
    if (m_ctx.view == nullptr) return nullptr;
    const std::vector<se_CDrawObj*>& sel = m_ctx.view->selection();
    return sel.size() == 1 ? sel.front() : nullptr;
}

se_CScreenList* pp_CPropertyPages::opScreen() const {
    return m_ctx.screens != nullptr ? m_ctx.screens->se_opGetCurrentScreen() : nullptr;
}

// Every result other than PP_PAGE_SCREEN implies that opSelected() is not null; nFill and nApply
// dereference it on that ground. An object whose kind lies outside SE_KIND_STEXT to SE_KIND_OP
// gets the screen page too.
int pp_CPropertyPages::nPageKind() const {
    const se_CDrawObj* o = opSelected();
    if (o == nullptr || o->m_nKind < SE_KIND_STEXT || o->m_nKind > SE_KIND_OP) return PP_PAGE_SCREEN;
    return o->m_nKind;
}

void pp_CPropertyPages::vRebuild() {
    // The hook should note the wish and fill later, as the property window does with its pending
    // flag. A fill from inside the call would clear m_rows while nApplyObject still holds a
    // reference into it.
    if (m_fnRebuild) m_fnRebuild();
}

void pp_CPropertyPages::vUpdate(int hint) {
    if (m_ctx.view != nullptr) m_ctx.view->vUpdate(hint, opSelected());
}

// The list already shows the refused entry, so the rebuild is what brings the stored value back.
// Callers return straight after it, before any write.
void pp_CPropertyPages::vRefuse(const std::string& text) {
    se_nMessageBox(text.c_str(), kCaptionError, SE_MB_OK);
    vRebuild();
}

// Callers open the step before they write the field, so that the record is taken from the
// unchanged object. The count goes up before the record is pushed.
void pp_CPropertyPages::vOpenStep(se_CDrawObj* obj) {
    se_CScreenList* screen = opScreen();
    if (screen == nullptr || obj == nullptr) return;
    se_vUndoCountUp(screen);
    se_vPushUndo(screen, SE_UNDO_PROPERTY, obj, 0, 0); // the record takes the object's list position
}

// ---- fill
// --------------------------------------------------------------------------------------------------

int pp_CPropertyPages::nFill(pf_IPropertyList& list) {
    m_rows.clear();
    m_listToRow.clear();
    m_screenRows.clear();
    // Stays at PP_PAGE_NONE until a fill has gone through, so that nApply ignores rows of a page
    // that could not be built.
    m_nFilledKind = PP_PAGE_NONE;
    const int kind = nPageKind();
    if (kind == PP_PAGE_SCREEN) return nFillScreen(list);
    vFillObject(list, *opSelected());
    m_nFilledKind = kind;
    return kind;
}

bool pp_CPropertyPages::bAdd(pf_IPropertyList& list, const se_CDrawObj& o, const TRow& r) {
    const int align = (r.flags & kCentred) != 0 ? PF_ALIGN_CENTER : PF_ALIGN_RIGHT;
    const std::string& label = r.label;
    // Picks the digit a choice or toggle row shows; digit 0 passes the whole field.
    auto current = [&](int v) { return r.digit == 0 ? v : nDigit(v, r.digit); };
    switch (r.val) {
    case EVal::Int:
        return list.AddItem(label, PF_PROP_TEXT, sNum(o.*r.pn), 0, align) == 1;
    case EVal::Text:
        return list.AddItem(label, PF_PROP_TEXT, o.*r.ps, 0, align) == 1;
    case EVal::Format:
        return list.AddItem(label, PF_PROP_TEXT, o.m_strFormat, 0, align) == 1;
    case EVal::Colour:
        // The colour comes from the palette index. After an edit the row is next filled with the
        // palette entry for the stored index, whatever COLORREF was kept beside it.
        return list.AddColorItem(label, se_crGetColor(o.*r.pn), align) == 1;
    case EVal::Cref:
        return list.AddColorItem(label, o.*r.pcr, align) == 1;
    case EVal::Font:
        return list.AddFontItem(label, o.m_lfText, align) == 1;
    case EVal::Choice:
        return list.AddItem(label, PF_PROP_CHOICE, r.vocab, current(o.*r.pn), align) == 1;
    case EVal::Toggle:
        // Any value but 0 counts as on: a tens digit of 2 is shown as 1 and stays 2 until the
        // toggle is edited.
        return list.AddItem(label, PF_PROP_TOGGLE, r.vocab, current(o.*r.pn) != 0 ? 1 : 0, align) == 1;
    case EVal::ReadInt:
        return list.AddItem(label, PF_PROP_READONLY, sNum(o.*r.pn), 0, align) == 1;
    case EVal::ReadText:
        return list.AddItem(label, PF_PROP_READONLY, o.*r.ps, 0, align) == 1;
    case EVal::VarType:
        // The list works with positions, so the code is converted here and converted back in
        // nApplyObject.
        return list.AddItem(label, PF_PROP_CHOICE, pp_vocab::kVarTypes, pp_nVarTypePosition(o.m_nVarType),
                            align) == 1;
    case EVal::KBoxWidth:
        return list.AddItem(label, PF_PROP_TEXT, sNum(o.m_nKBoxWidth), 0, align) == 1;
    case EVal::StrCount:
        return list.AddItem(label, PF_PROP_TEXT, sNum(o.m_nStringCount), 0, align) == 1;
    case EVal::StrNum:
        return list.AddItem(label, PF_PROP_TEXT, sNum(o.m_naStringNum[r.index]), 0, align) == 1;
    case EVal::StrData:
        return list.AddItem(label, PF_PROP_TEXT, o.m_strStrings[r.index], 0, align) == 1;
    case EVal::AxisRow: {
        // A count of 0 means that every axis is shown, and the slots are not looked at. Otherwise
        // -1 marks a hidden slot.
        const bool shown = o.m_nAxisCount == 0 || o.m_naAxisNo[r.index] != -1;
        return list.AddItem(label, PF_PROP_TOGGLE, "Hide!Show", shown ? 1 : 0, align) == 1;
    }
    case EVal::GroupId:
        // The group id is itself the position in the vocabulary, without a code table.
        return list.AddItem(label, PF_PROP_CHOICE, pp_vocab::kAxisGroups, o.m_nGroupId, align) == 1;
    case EVal::BoxOnOff:
        return list.AddItem(label, PF_PROP_TOGGLE, "Box Off!Box On", o.m_nBoxBmp == 1 ? 1 : 0, align) == 1;
    case EVal::BmpFile:
        // The '!' separates the name from the filter, so "logo" is handed over as "logo.bmp" and
        // the filter text.
        return list.AddItem(label, PF_PROP_FILE, o.m_strFile + ".bmp!" + pp_vocab::kBitmapFilter, 0, align) ==
               1;
    case EVal::BoxBmpFile:
        // No file yet: a pattern in its place, the grid needs a name before the filter.
        return list.AddItem(label, PF_PROP_FILE,
                            (o.m_strFile.empty() ? std::string("*.bmp") : o.m_strFile) + "!" +
                                pp_vocab::kBitmapFilter,
                            0, align) == 1;
    }
    return false;
}

void pp_CPropertyPages::vFillObject(pf_IPropertyList& list, se_CDrawObj& o) {
    list.AddItem("Object Mode", PF_PROP_READONLY, szObjectMode(o), 0, PF_ALIGN_RIGHT);
    // List row 0 has no table row behind it; nApplyObject turns row 0 away before it would use the
    // -1.
    m_listToRow.push_back(-1);
    m_rows = vRowsOf(o, m_ctx.screens);
    // An item the list refuses gets no entry, which keeps the two numberings together. If table
    // row 3 is refused, list row 4 maps to table row 4 instead of 3.
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        if (bAdd(list, o, m_rows[static_cast<std::size_t>(i)])) m_listToRow.push_back(i);
}

int pp_CPropertyPages::nFillScreen(pf_IPropertyList& list) {
    se_CScreenList* s = opScreen();
    if (s == nullptr) {
        se_nMessageBox("Screen이 선택되지 않았습니다.\n\n선택 후 다시 해 주십시오.!!", kCaptionError,
                       SE_MB_OK);
        return PP_PAGE_NONE;
    }
    // Same rule as for objects: rows the list took are recorded and no others, so that
    // m_screenRows[r] describes list row r.
    auto add = [&](EScreenRow what, bool added) {
        if (added) m_screenRows.push_back(what);
    };
    const int right = PF_ALIGN_RIGHT;
    add(EScreenRow::ObjectMode, list.AddItem("Object Mode", PF_PROP_READONLY, "SCREEN", 0, right) == 1);
    add(EScreenRow::Num, list.AddItem("ScreenNum", PF_PROP_READONLY, sNum(s->m_nScreenNum), 0, right) == 1);
    // The screen colour is shown from its COLORREF, the two selection colours below from their
    // palette index. vApplyScreen writes both forms for all three.
    add(EScreenRow::Color, list.AddColorItem("Screen Color", s->m_crScreenColor, right) == 1);
    add(EScreenRow::SelFore,
        list.AddColorItem("Selected Foreground Color", se_crGetColor(s->m_nSelForeColor), right) == 1);
    add(EScreenRow::SelBack,
        list.AddColorItem("Selected Background Color", se_crGetColor(s->m_nSelBackColor), right) == 1);
    add(EScreenRow::Refresh,
        list.AddItem("Refresh Rate", PF_PROP_TEXT, sNum(s->m_nRefreshRate), 0, right) == 1);
    add(EScreenRow::Link, list.AddItem("Link", PF_PROP_TEXT, sNum(s->m_nLink), 0, right) == 1);

    // A plug-in the registry does not know counts as an ordinary plug-in: it is shown by its name.
    std::vector<int> ordinary;
    std::vector<int> modules; // parameter categories
    // The stored count is limited to the slots, as it indexes m_astrAsfName.
    const int count = std::clamp(s->m_nAsfCount, 0, SE_ASF_SLOTS);
    for (int i = 0; i < count; ++i) {
        // screens cannot be null here: opScreen() would have returned null and ended the method
        // above.
        const sdk_CAsf* a = m_ctx.screens->se_opGetAsf(s->m_astrAsfName[i]);
        if (a != nullptr && a->m_nAsfType == SDK_ASF_PARAMETER)
            modules.push_back(a->m_nParamType);
        else
            ordinary.push_back(i);
    }
    // Counts the ordinary plug-ins alone: three slots of which one is a parameter plug-in give 2.
    add(EScreenRow::ReadOnly,
        list.AddItem("Asf Count", PF_PROP_READONLY, sNum(static_cast<int>(ordinary.size())), 0, right) == 1);
    // The label carries the slot number, not a running one: with slot 1 taken by a parameter
    // plug-in the rows read [0] and [2].
    for (int i : ordinary)
        add(EScreenRow::ReadOnly,
            list.AddItem("AsfName [" + sNum(i) + "]", PF_PROP_READONLY, s->m_astrAsfName[i], 0, right) == 1);
    for (int category : modules) {
        // A category without a name here still gets its row, with an empty value.
        const char* name = category == SDK_PARAM_PARAMETER   ? "파라미터 에디터"
                           : category == SDK_PARAM_DIAGNOSIS ? "진단"
                           : category == SDK_PARAM_STATUS    ? "상태 정보"
                                                             : "";
        add(EScreenRow::ReadOnly, list.AddItem("파라미터관련", PF_PROP_READONLY, name, 0, right) == 1);
    }
    m_nFilledKind = PP_PAGE_SCREEN;
    return PP_PAGE_SCREEN;
}

// ---- apply
// -------------------------------------------------------------------------------------------------

int pp_CPropertyPages::nApply(pf_IPropertyList& list, int row, int) {
    // The page kind is worked out afresh because the list's report arrives later than the edit,
    // and the selection may have changed in between.
    const int kind = nPageKind();
    if (kind != m_nFilledKind) return 0; // the page shown is not the selection's: refilled before any change
    if (kind == PP_PAGE_SCREEN) {
        vApplyScreen(list, row);
        // Screen changes open no undo step, so they add nothing to the owner's count.
        return 0;
    }
    return nApplyObject(list, *opSelected(), row);
}

void pp_CPropertyPages::vApplyScreen(pf_IPropertyList& list, int row) {
    se_CScreenList* s = opScreen();
    if (s == nullptr || row < 0 || row >= static_cast<int>(m_screenRows.size())) return;
    COLORREF cr = 0;
    std::string text;
    int v = 0;
    switch (m_screenRows[static_cast<std::size_t>(row)]) {
    case EScreenRow::Color:
        if (!list.GetItemColor(row, cr)) return;
        s->m_crScreenColor = cr;
        // The index is derived from the picked colour at once, so that both forms change together.
        s->m_nScreenColor = se_nGetColorIndex(cr);
        break;
    case EScreenRow::SelFore:
        if (!list.GetItemColor(row, cr)) return;
        s->m_crSelFore = cr;
        s->m_nSelForeColor = se_nGetColorIndex(cr);
        break;
    case EScreenRow::SelBack:
        if (!list.GetItemColor(row, cr)) return;
        s->m_crSelBack = cr;
        s->m_nSelBackColor = se_nGetColorIndex(cr);
        break;
    case EScreenRow::Refresh:
    case EScreenRow::Link: {
        if (!list.GetItemText(row, text)) return;
        // Both number rows share the reading, the check and the message; this picks the name and
        // the field.
        const bool refresh = m_screenRows[static_cast<std::size_t>(row)] == EScreenRow::Refresh;
        if (!bParseInt(text, v)) {
            vRefuse(std::string("\"") + (refresh ? "Refresh Rate" : "Link") + "\": \"" + text +
                    "\" is not a number.");
            return;
        }
        (refresh ? s->m_nRefreshRate : s->m_nLink) = v;
        break;
    }
    // Read-only rows leave here, before the document is marked as modified.
    default:
        return;
    }
    // There is no undo step on this path, so the document is marked directly.
    if (m_ctx.doc != nullptr) m_ctx.doc->SetModifiedFlag(true);
    if (m_ctx.view != nullptr) m_ctx.view->vUpdate(PP_HINT_WHOLE_VIEW, nullptr);
}

// Changes the id of a title and its axis data together or not at all. Returns 1 when both were
// changed and 0 otherwise. With the title at list position 4 and its data at 5, both with id 2,
// choosing 3 stores 3 in both.
int pp_CPropertyPages::nGroupId(pf_IPropertyList& list, se_CDrawObj& o, int row) {
    int id = 0;
    if (!list.GetItemChoice(row, id)) return 0;
    const int old = o.m_nGroupId;
    // Choosing the id the object already has asks nothing and opens no step.
    if (id == old) return 0;
    const bool title = o.m_nKind == SE_KIND_AXIS_TITLE;
    const char* question =
        title ? "Axis Data 개체의 Axis Group ID 도 변경합니다. \n함께 변경하시겠습니까?"
        : o.m_bAxisTitleOn != 0
            ? "Axis Group Title개체의 Axis Group ID도 함께 변경해야 합니다. \n변경하시겠습니까?"
            : "Axis Group Title개체의 Axis Group ID도 변경합니다. \n함께 변경하시겠습니까?";
    if (se_nMessageBox(question, kCaptionConfirm, kButtonsOkCancel) != SE_ID_OK) {
        // The list shows the new id already, so the declined change has to be filled over.
        vRebuild();
        return 0;
    }
    // The partner: the data object right after a title, the title right before a data object.
    se_CDrawObj* partner = nullptr;
    if (se_CScreenList* s = opScreen()) {
        const auto& objs = s->m_objList;
        const auto it = std::find(objs.begin(), objs.end(), &o);
        // The object may be missing from the current screen's list, and a title can be last or a
        // data object first; partner then stays null.
        if (it != objs.end()) {
            if (title && it + 1 != objs.end()) partner = *(it + 1);
            if (!title && it != objs.begin()) partner = *(it - 1);
        }
    }
    const int partnerKind = title ? SE_KIND_AXIS_DATA : SE_KIND_AXIS_TITLE;
    // A neighbour is a partner when it is of the other axis kind and still has the old id. An
    // adjacent object of another group is left alone.
    if (partner == nullptr || partner->m_nKind != partnerKind || partner->m_nGroupId != old) {
        vRebuild(); // nothing changes: the row shows the stored id again
        return 0;
    }
    // Each step is opened before its object's id is overwritten.
    vOpenStep(&o);
    o.m_nGroupId = id;
    vOpenStep(partner); // the window's count does not include the partner's step
    // Keeps the partner's old id before the next line replaces it. Cancel uses this record to put
    // the id back and counts the entries as further undo steps.
    m_partnerChanges.push_back({partner, partner->m_nGroupId});
    partner->m_nGroupId = id;
    if (m_ctx.view != nullptr) {
        m_ctx.view->vInvalidateObject(&o);
        m_ctx.view->vInvalidateObject(partner);
    }
    vUpdate(PP_HINT_SELECTION);
    // Two steps were opened, but 1 is returned: the owner adds the size of m_partnerChanges
    // itself, so returning 2 would count the partner twice.
    return 1;
}

// Works in a fixed order: read and check the list's value, open the undo step, invalidate the old
// frame, write the field, recompute font and frame, then refresh. Returns 1 when the edit belongs
// to the undo steps and 0 when it was refused or the kind has none.
int pp_CPropertyPages::nApplyObject(pf_IPropertyList& list, se_CDrawObj& o, int row) {
    // Row 0 is "Object Mode", which is shown only; a row past the last fill is ignored.
    if (row <= 0 || row >= static_cast<int>(m_listToRow.size())) return 0;
    const TRow& r = m_rows[static_cast<std::size_t>(m_listToRow[static_cast<std::size_t>(row)])];
    // Taken out before the common path because it changes two objects and opens two steps.
    if (r.val == EVal::GroupId) return nGroupId(list, o, row);

    // Read and check what the row holds now; nothing is written before it passed.
    std::string text;
    int n = 0;
    COLORREF cr = 0;
    OD_TLogFont lf{};
    unsigned char on = 0;
    bool emptyWidth = false; // a key-in title's empty width: 0, its frame kept
    // Start of the refusal messages. For a width of abc the whole text reads: "Width": "abc" is
    // not a number.
    const std::string quoted = "\"" + r.label + "\": \"";
    switch (r.val) {
    case EVal::Int:
    case EVal::StrNum:
    case EVal::StrCount:
    case EVal::KBoxWidth:
        if (!list.GetItemText(row, text)) return 0;
        // A blank width is accepted here as 0, while the other number rows refuse a blank text in
        // bParseInt.
        if (r.val == EVal::KBoxWidth && text.find_first_not_of(" \t") == std::string::npos) {
            emptyWidth = true;
            n = 0;
            break;
        }
        if (!bParseInt(text, n)) {
            vRefuse(quoted + text + "\" is not a number.");
            return 0;
        }
        // The count says how many slots are in use, so it may not exceed the arrays. 0 is allowed
        // and removes the part rows.
        if (r.val == EVal::StrCount && (n < 0 || n > SE_STRING_SLOTS)) {
            vRefuse(quoted + text + "\" is outside 0..100.");
            return 0;
        }
        // Recognised by its member, since the row's val is a plain Int.
        if (r.pn == &se_CDrawObj::m_nKeyInNumber && (n < 0 || n > kKeyInMax)) {
            vRefuse(quoted + text + "\" is outside 0..99.");
            return 0;
        }
        break;
    case EVal::Text:
    case EVal::StrData:
    case EVal::Format: {
        if (!list.GetItemText(row, text)) return 0;
        // A format is checked against the variable type the object has now; other texts need only
        // be writable to the description files.
        std::string why =
            r.val == EVal::Format ? pp_sFormatProblem(nFormatType(o), text) : se_sUnwritable(text, false);
        // The description files' readers take a string part as one word.
        if (why.empty() && r.val == EVal::StrData && text.find_first_of(" \t") != std::string::npos)
            why = "holds a blank";
        if (!why.empty()) {
            vRefuse(quoted + text + "\" " + why + ".");
            return 0;
        }
        break;
    }
    case EVal::Colour:
    case EVal::Cref:
        if (!list.GetItemColor(row, cr)) return 0;
        break;
    case EVal::Font:
        if (!list.GetItemFont(row, lf)) return 0;
        break;
    case EVal::Choice:
    case EVal::VarType:
        // n is a position here; VarType turns it into a code when it is written.
        if (!list.GetItemChoice(row, n)) return 0;
        break;
    case EVal::Toggle:
    case EVal::AxisRow:
    case EVal::BoxOnOff:
        if (!list.GetItemCheck(row, on)) return 0;
        // Brings the state to exactly 0 or 1, as it may be stored as a digit below.
        n = on != 0 ? 1 : 0;
        break;
    case EVal::BmpFile:
    case EVal::BoxBmpFile:
        if (!list.GetItemText(row, text)) return 0;
        break;
    // Rows that are shown only return before an undo step is opened.
    case EVal::ReadInt:
    case EVal::ReadText:
    case EVal::GroupId:
        return 0;
    }

    // Hiding the last shown axis would make the count 0, which means every axis is shown.
    const int listed = nListedAxes(m_ctx.screens);
    if (r.val == EVal::AxisRow && n == 0 && o.m_nAxisCount == 1 && o.m_naAxisNo[r.index] != -1) {
        vRefuse("At least one axis stays shown.");
        return 0;
    }

    // These two kinds take no undo step. Their edits mark the document as modified directly and
    // return 0, so the owner does not count down a step that was not opened.
    const bool undo = o.m_nKind != SE_KIND_BOXBMP && o.m_nKind != SE_KIND_VSTRING;
    if (undo) vOpenStep(&o);
    se_IView* view = m_ctx.view;
    // Some cases need the new frame by their nature and not by a flag. A key-in title's emptied
    // width is left out on purpose: its frame stays.
    const bool recalc = (r.flags & (kRecalc | kFontRebuilt)) != 0 ||
                        (r.val == EVal::KBoxWidth && !emptyWidth) || r.val == EVal::AxisRow ||
                        r.val == EVal::BoxOnOff || r.val == EVal::VarType;
    // Must come before the write, while the object still has its old frame; otherwise the old
    // place would not be repainted when the object moves or shrinks.
    if (recalc && view != nullptr) view->vInvalidateObject(&o);

    switch (r.val) {
    case EVal::Int:
        o.*r.pn = n;
        break;
    case EVal::KBoxWidth:
        o.m_nKBoxWidth = n;
        break;
    case EVal::StrCount:
        o.m_nStringCount = n;
        break;
    case EVal::StrNum:
        o.m_naStringNum[r.index] = n;
        break;
    case EVal::Text:
        o.*r.ps = text;
        break;
    case EVal::StrData:
        o.m_strStrings[r.index] = text;
        break;
    case EVal::Format:
        o.m_strFormat = text;
        break;
    case EVal::Colour:
        // Both forms are written where the row names a COLORREF, so that index and colour do not
        // drift apart.
        o.*r.pn = se_nGetColorIndex(cr);
        if (r.pcr != nullptr) o.*r.pcr = cr;
        break;
    case EVal::Cref:
        o.*r.pcr = cr;
        break;
    case EVal::Font:
        o.m_lfText = lf;
        break;
    case EVal::Choice:
    case EVal::Toggle:
        // For a packed field the other digits are kept: border position 2 on m_nMode 13 gives 23,
        // with font position 3 unchanged.
        o.*r.pn = r.digit == 0 ? n : nWithDigit(o.*r.pn, r.digit, n);
        break;
    case EVal::VarType:
        o.m_nVarType = pp_nVarTypeCode(n);
        // The line shape follows from the type and decides the rows of the page, so it has to be
        // right before the rebuild.
        o.se_vSetLineShape();
        break;
    case EVal::BoxOnOff:
        o.m_nBoxBmp = n != 0 ? 1 : 2;
        break;
    case EVal::BmpFile:
        o.m_strText = text;
        break;
    case EVal::BoxBmpFile:
        o.m_strFile = text;
        break;
    case EVal::AxisRow: {
        int* axisSlot = o.m_naAxisNo;
        // Slots hold the axis number less one: axis 3 is stored as 2, which leaves -1 free to mark
        // a hidden axis. screens is not null here, as axis rows exist only when nListedAxes found
        // it.
        const int axis = m_ctx.screens->m_anAxisNum[r.index] - 1;
        if (n == 1) {
            // Showing an axis that is shown already must not raise the count.
            if (o.m_nAxisCount != 0 && axisSlot[r.index] == -1) {
                axisSlot[r.index] = axis;
                // The full count is stored as 0: with four listed axes and three shown, showing
                // the last one makes 4, which becomes 0.
                if (++o.m_nAxisCount >= listed) o.m_nAxisCount = 0; // every axis shown
            }
        } else if (o.m_nAxisCount == 0) {
            // While the count is 0 the slots are not kept up, so they are filled with the listed
            // axes before one of them is hidden.
            for (int i = 0; i < listed; ++i)
                axisSlot[i] = m_ctx.screens->m_anAxisNum[i] - 1;
            axisSlot[r.index] = -1;
            o.m_nAxisCount = listed - 1;
        } else if (axisSlot[r.index] != -1) {
            axisSlot[r.index] = -1;
            --o.m_nAxisCount;
        }
        break;
    }
    case EVal::ReadInt:
    case EVal::ReadText:
    case EVal::GroupId:
        break;
    }

    // Comes before the recalculation, so that this already finds the new font.
    if ((r.flags & kFontRebuilt) != 0) o.se_vResetFont();
    if (recalc) {
        // The present place and size are passed in, including the value just written. For a box
        // with a bitmap at 10, 20 and sized 100 by 50 the frame set below is 10, 20, 110, 70.
        o.se_vRecalcRect(o.m_nX, o.m_nY, o.m_nWidth, o.m_nHeight);
        // The bitmap in a box has no sizing of its own: its frame is its stored place and size.
        if (o.m_nKind == SE_KIND_BOXBMP)
            o.m_rcFrame = {o.m_nX, o.m_nY, o.m_nX + o.m_nWidth, o.m_nY + o.m_nHeight};
    }
    // Second call, for the frame the object has now; the first one covered the old frame.
    if (view != nullptr) view->vInvalidateObject(&o);
    if (!undo && m_ctx.doc != nullptr) m_ctx.doc->SetModifiedFlag(true);
    vUpdate((r.flags & kWholeView) != 0 ? PP_HINT_WHOLE_VIEW : PP_HINT_SELECTION);
    // An axis row changes the shown count and Box On/Off changes the set of rows, so both rebuild
    // without carrying the flag. r is not used after this.
    if ((r.flags & kRebuild) != 0 || r.val == EVal::AxisRow || r.val == EVal::BoxOnOff) vRebuild();
    // Tells the owner whether this edit has to be counted down again on cancel.
    return undo ? 1 : 0;
}
