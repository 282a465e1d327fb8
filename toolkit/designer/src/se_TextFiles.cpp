// The screen-description files of texts, boxes and bitmaps: static texts (Stext.txt), framed texts and
// soft keys (Ftext.txt), boxes (Box.txt), bitmaps (Bmp.txt), key-in boxes (Kbox.txt) and the toolkit's own
// bitmap-in-box file (BoxBmp.txt).
#include "se_FileRules.h"

#include "FL_Text.h"
#include "se_Message.h"

#include <cstring>

using namespace se_file;

namespace {

// Headings are plain text for whoever opens the file. The order of the values is set separately by
// the vWrite functions and by the v[] indexes in the op functions, so a new column needs the
// heading, writer and reader changed together.
constexpr const char* kColsStext = "#X\tY\tPriority\tForegroundColor\tBackgroundColor\tMode\tAttribute\tText";
constexpr const char* kColsFtext =
    "#X\tY\tPriority\tWidth\tHeight\tForegroundColor\tBackgroundColor\tMode\tAttribute\tOn/Off\tText";
constexpr const char* kColsBox = "#X\tY\tWidth\tHeight\tColor\tMode\tAttribute";
constexpr const char* kColsBmp = "#X\tY\tBitmapFileName";
constexpr const char* kColsKboxTitle =
    "\n#Screen Number\tProtect\tX\tY\tWidth\tForegroundColor\tBackgroundColor\tMode\tAttribute\tText\n";
constexpr const char* kColsKboxKey = "#X\tY\tForegroundColor\tBackgroundColor\tMode\tAttribute\tKeyInNumber";
constexpr const char* kColsBoxBmp =
    "# Box&Bmp  X  Y  Box.Width Box.Height Box.Mode\tBox.BorderColor Box.FillColor  Bmp.Mode  Bmp.FileName";

constexpr const char* kTitleKbox = "KBox Data File  for ZLM for QV Version 1.0";
constexpr const char* kTitleBoxBmp = "BoxBmp Data File  for Screen Editor Version 1.0";
constexpr const char* kMissingKbox = "KBox 파일이 존재하지 않습니다!!";
constexpr const char* kMissingBoxBmp = "BoxBmp HMI 파일이 선택되지 않았습니다.\n\n다시선택해 주십시오.!!";
constexpr const char* kBitmapUnreadable = "Can not read Bitmap file";
constexpr const char* kCaptionConform = "Conform";
constexpr const char* kFileKbox = "Kbox.txt";
constexpr const char* kFileBoxBmp = "BoxBmp.txt";
constexpr int kProtectMax = 2; // 0 numeric, 1 alphanumeric, 2 protect key

// Describes one list file to bSaveListFamily and bLoadListFamily; the layout of an object line is
// not here but in the functions passed beside it. The values are matched to the members of
// TListFamily by position, so a member added or moved there touches all four tables.
const TListFamily kStext{"Stext.txt",
                         "Stext데이타 파일이 존재하지 않습니다!!",
                         "Stext Data File  for ZLM for QV Version 1.0",
                         "COMMON \t %d\n",
                         kColsStext,
                         "\n#ScreenNo\tCommonUsage\tCount\n",
                         SE_KIND_STEXT,
                         0,
                         false,
                         false,
                         false,
                         true};
// The section heading names two selected-colour columns that the other three lists do not have.
const TListFamily kFtext{"Ftext.txt",
                         "Ftext데이타 파일이 존재하지 않습니다!!",
                         "Ftext Data File  for ZLM for QV Version 1.0",
                         "COMMON \t %d\n",
                         kColsFtext,
                         "\n#ScreenNo\tSelectedForeColor\tSelectedBackColor\tCommonUsage\tCount\n",
                         SE_KIND_FTEXT,
                         1,
                         true,
                         false,
                         false,
                         false};
const TListFamily kBox{"Box.txt",
                       "Box 데이타 파일이 존재하지 않습니다!!",
                       "Box Data File  for ZLM for QV Version 1.0",
                       "COMMON \t\t\t%d\n",
                       kColsBox,
                       "\n#ScreenNo\tCommonFlag\tCount\n",
                       SE_KIND_BOX,
                       2,
                       false,
                       false,
                       true,
                       false};
const TListFamily kBmp{"Bmp.txt",
                       "Bmp 데이타 파일이 존재하지 않습니다!!",
                       "Bitmap Data File  for ZLM for QV Version 1.0",
                       "COMMON \t %d\n",
                       kColsBmp,
                       "\n#ScreenNo\tCommonFlag\tCount\n",
                       SE_KIND_BMP,
                       3,
                       false,
                       false,
                       false,
                       false};

// A bitmap's name goes into paths ("<root>Bmp/<name>.bmp"): a plain file name without extension.
std::string sBitmapNameProblem(const std::string& name) {
    // An empty result means the name is usable; otherwise the result is a phrase giving the
    // reason. Loading and saving both call this, so a name refused on reading is not written
    // either.
    if (name.empty()) return "has no bitmap name";
    // Two dots in a row are refused anywhere, so "a..b" fails as well as "../a", while a single
    // dot as in "a.b" passes.
    if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return "has a bitmap name with a folder in it: " + FL_sShownText(name);
    // The unsigned type matters: where char is signed, the bytes of a Korean name would be
    // negative, fall below 0x20 and be refused. A blank is refused because opBmp takes the name as
    // a single word.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '#' || c == '|')
            return "has a bitmap name with a blank or control character: " + FL_sShownText(name);
    return "";
}

// ---- object lines ----------------------------------------------------------------------------------------

std::string sTextProblem(const se_CDrawObj* o) {
    // The empty reason is passed on unchanged because it means the text can be written. Only a
    // real reason gets the text put in front of it, so that the user can find the object.
    const std::string why = se_sUnwritable(o->m_strText, false);
    return why.empty() ? why : "\"" + FL_sShownText(o->m_strText) + "\" " + why;
}

void vWriteStext(FILE* f, const se_CDrawObj* o) {
    // The seven numbers stand in the order in which opStext reads v[0] to v[6]. The bars mark
    // where the text begins and ends, which keeps blanks and digits in it apart from the numbers.
    std::fprintf(f, "  %d\t%d\t%d\t%d\t%d\t%d\t%d\t|%s|\n", o->m_nX, o->m_nY, o->m_nPriority, o->m_nForeColor,
                 o->m_nBackColor, o->m_nMode, o->m_nAttribute, o->m_strText.c_str());
}

void vWriteFtext(FILE* f, const se_CDrawObj* o) {
    // Width and height come before the priority here, and opFtext takes them from v[2], v[3] and
    // v[4]. The two functions must keep the same order, since swapped numbers would still load
    // without any message.
    std::fprintf(f, "  %d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t|%s|\n", o->m_nX, o->m_nY, o->m_nWidth,
                 o->m_nHeight, o->m_nPriority, o->m_nForeColor, o->m_nBackColor, o->m_nMode, o->m_nAttribute,
                 o->m_bOn, o->m_strText.c_str());
}

void vWriteBox(FILE* f, const se_CDrawObj* o) {
    // Only the background colour is written, as the box's one colour; opBox sets the foreground to
    // 0 when it reads the line back.
    std::fprintf(f, "  %d\t\t\t%d\t\t\t%d\t\t\t%d\t\t\t%d\t\t\t%d\t\t\t%d\n", o->m_nX, o->m_nY, o->m_nWidth,
                 o->m_nHeight, o->m_nBackColor, o->m_nMode, o->m_nAttribute);
}

std::string sBmpProblem(const se_CDrawObj* o) {
    return sBitmapNameProblem(o->m_strFile);
}

void vWriteBmp(FILE* f, const se_CDrawObj* o) {
    std::fprintf(f, "  %d\t%d\t%s\n", o->m_nX, o->m_nY, o->m_strFile.c_str());
}

// The numbers in front of a text and the text between its bars.
bool bTextLine(const std::string& line, std::size_t n, int* v, std::string& text, std::string& what) {
    // Numbers are taken only from the part before the first bar, so digits inside the text cannot
    // be read as values. For "10 20 1 7 0 2 0 |Pump 3|" with n = 7, v becomes 10, 20, 1, 7, 0, 2,
    // 0 and text becomes "Pump 3". The array v must have room for n values.
    std::string before;
    const std::optional<std::string> t = osBarText(line, &before);
    if (!t) {
        what = "a text not between two \"|\"";
        return false;
    }
    text = *t;
    return bInts(vWords(before), 0, n, v, what);
}

se_CDrawObj* opStext(se_CScreenManager&, const std::string& line, CLineReader&, std::string& what) {
    int v[7];
    std::string text;
    // All checks come before the object is created, so a refused line has nothing to release. Null
    // tells the caller to look in what for the reason; otherwise the caller takes over the new
    // object.
    if (!bTextLine(line, 7, v, text, what)) return nullptr;
    if (!bCheckColours({v[3], v[4]}, what) ||
        !bCheck(bFontMode(v[5]), "mode (font digit)", v[5], "0..7", what))
        return nullptr;
    // The object starts from an empty rectangle, and its place comes from the fields set below.
    auto* o = new se_CDrawStext(se_TRect{});
    o->m_nX = v[0];
    o->m_nY = v[1];
    o->m_nPriority = v[2];
    o->m_nForeColor = v[3];
    o->m_nBackColor = v[4];
    o->m_nMode = v[5];
    o->m_nAttribute = v[6];
    o->m_strText = text;
    return o;
}

se_CDrawObj* opFtext(se_CScreenManager&, const std::string& line, CLineReader&, std::string& what) {
    int v[10];
    std::string text;
    // This call must come first, because v has no values until it succeeds. The checks after it
    // read v[5] to v[7], two places later than in opStext because of width and height.
    if (!bTextLine(line, 10, v, text, what)) return nullptr;
    if (!bCheckColours({v[5], v[6]}, what) ||
        !bCheck(bFontMode(v[7]), "mode (font digit)", v[7], "0..7", what))
        return nullptr;
    auto* o = new se_CDrawFtext(se_TRect{});
    o->m_nX = v[0];
    o->m_nY = v[1];
    o->m_nWidth = v[2];
    o->m_nHeight = v[3];
    o->m_nPriority = v[4];
    o->m_nForeColor = v[5];
    o->m_nBackColor = v[6];
    o->m_nMode = v[7];
    o->m_nAttribute = v[8];
    o->m_bOn = v[9];
    o->m_strText = text;
    return o;
}

se_CDrawObj* opBox(se_CScreenManager&, const std::string& line, CLineReader&, std::string& what) {
    int v[7];
    // The || keeps the order: the colour in v[4] is looked at only after bInts has filled the
    // array. Mode and attribute are taken as they are, without a range check.
    if (!bInts(vWords(line), 0, 7, v, what) || !bCheckColours({v[4]}, what)) return nullptr;
    auto* o = new se_CDrawBox(se_TRect{});
    o->m_nX = v[0];
    o->m_nY = v[1];
    o->m_nWidth = v[2];
    o->m_nHeight = v[3];
    o->m_nBackColor = v[4];
    o->m_nMode = v[5];
    o->m_nAttribute = v[6];
    o->m_nForeColor = 0;
    return o;
}

se_CDrawObj* opBmp(se_CScreenManager& sm, const std::string& line, CLineReader&, std::string& what) {
    const std::vector<std::string> w = vWords(line);
    int v[2];
    if (!bInts(w, 0, 2, v, what)) return nullptr;
    if (w.size() < 3) {
        what = "no bitmap name";
        return nullptr;
    }
    // The same string serves as result and message: empty means the name is usable and creation
    // goes on.
    what = sBitmapNameProblem(w[2]);
    if (!what.empty()) return nullptr;
    auto* o = new se_CDrawBmp(se_TRect{});
    o->m_nX = v[0];
    o->m_nY = v[1];
    // m_strFile keeps the bare name, which vWriteBmp writes back, while m_strText gets the full
    // path. With root "C:/P/", an English project and the name "pump", that path is
    // "C:/P/Data/ENG/Bmp/pump.bmp". No separator is added after the root folder, so it must
    // already end with one.
    o->m_strFile = w[2];
    o->m_strText =
        sm.m_strRootFolder + (sm.m_bKoreanProject ? "Data/KOR/Bmp/" : "Data/ENG/Bmp/") + w[2] + ".bmp";
    o->m_nForeColor = o->m_nBackColor = 0;
    return o;
}

// ---- BoxBmp.txt ------------------------------------------------------------------------------------------

int nRed(COLORREF c) {
    // A COLORREF holds red in the lowest byte, then green, then blue. For 0x00FF8000 the three
    // functions give red 0, green 128 and blue 255.
    return static_cast<int>(c & 0xFF);
}
int nGreen(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int nBlue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// The bitmap's file name without folder and extension, from the object's bitmap path.
std::string sStem(const std::string& path) {
    // The folder is cut off before the dot is searched, so a dot in a folder name does no harm.
    // Only the last extension goes: "C:/a.b/pump.v2.bmp" gives "pump.v2". A path ending in a
    // separator gives an empty name.
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string sBoxBmpProblem(const se_CDrawObj* o) {
    const std::string stem = sStem(o->m_strFile);
    if (stem.empty()) return ""; // a box alone has no bitmap
    return sBitmapNameProblem(stem);
}

void vWriteBoxBmp(FILE* f, const se_CDrawObj* o) {
    // Ten fields divided by tabs, which opBoxBmp picks out by index: six numbers, two colours, the
    // inner mode and the bitmap name. For a box without a bitmap the last field is empty, and the
    // reader accepts that.
    std::fprintf(f, "  %d\t%d\t%d\t%d\t%d\t%d\t(%d,%d,%d)\t(%d,%d,%d)\t%d\t%s\n", o->m_nBoxBmp, o->m_nX,
                 o->m_nY, o->m_nWidth, o->m_nHeight, o->m_nBoxMode, nRed(o->m_crBorder),
                 nGreen(o->m_crBorder), nBlue(o->m_crBorder), nRed(o->m_crBack), nGreen(o->m_crBack),
                 nBlue(o->m_crBack), o->m_nInnerMode, sStem(o->m_strFile).c_str());
}

} // namespace

// A colour written as "(r,g,b)".
namespace se_file {
bool bReadRgb(const std::string& field, COLORREF* out) {
    // The shortest valid form, "(0,0,0)", has seven characters. This test also guarantees that
    // both brackets exist before they are cut off.
    if (field.size() < 7 || field.front() != '(' || field.back() != ')') return false;
    const std::string inner = field.substr(1, field.size() - 2);
    std::vector<std::string> parts;
    std::size_t i = 0;
    for (;;) {
        // Splits at each comma and keeps empty parts. After a comma at the very end, i equals the
        // length, which substr allows, and one more empty part is added; "(1,2,3,)" therefore
        // gives four parts and is refused.
        const std::size_t comma = inner.find(',', i);
        parts.push_back(inner.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
        if (comma == std::string::npos) break;
        i = comma + 1;
    }
    if (parts.size() != 3) return false;
    COLORREF c = 0;
    for (int k = 0; k < 3; ++k) {
        const std::optional<int> v = onInt(parts[k]);
        if (!v || *v < 0 || *v > 255) return false;
        // Part k goes into byte k, which matches the byte order read by nRed, nGreen and nBlue.
        // "(255,128,0)" becomes 0x000080FF. The result is gathered in c, so *out stays untouched
        // when a later part is refused.
        c |= static_cast<COLORREF>(*v) << (8 * k);
    }
    *out = c;
    return true;
}
} // namespace se_file

// ---- the families ----------------------------------------------------------------------------------------

int se_CScreenManager::se_bStextSave(const std::string& path) {
    return bSaveListFamily(*this, path, kStext, sTextProblem, vWriteStext);
}
int se_CScreenManager::se_bStextLoad(const std::string& folder) {
    return bLoadListFamily(*this, folder, kStext, opStext);
}
int se_CScreenManager::se_bFtextSave(const std::string& path) {
    return bSaveListFamily(*this, path, kFtext, sTextProblem, vWriteFtext);
}
int se_CScreenManager::se_bFtextLoad(const std::string& folder) {
    return bLoadListFamily(*this, folder, kFtext, opFtext);
}
int se_CScreenManager::se_bBoxSave(const std::string& path) {
    // No check function is passed because a box line holds numbers only, with no text or name that
    // could break the format.
    return bSaveListFamily(*this, path, kBox, nullptr, vWriteBox);
}
int se_CScreenManager::se_bBoxLoad(const std::string& folder) {
    return bLoadListFamily(*this, folder, kBox, opBox);
}
int se_CScreenManager::se_bBitmapSave(const std::string& path) {
    return bSaveListFamily(*this, path, kBmp, sBmpProblem, vWriteBmp);
}
int se_CScreenManager::se_bBitmapLoad(const std::string& folder) {
    return bLoadListFamily(*this, folder, kBmp, opBmp);
}

// Key-in boxes: one a screen, a title line and its key-part line.
int se_CScreenManager::se_bKBoxSave(const std::string& folder) {
    const std::string path = sFolder(folder) + kFileKbox;
    FILE* f = fpCreate(path);
    if (f == nullptr) return 0;
    CReport report(kFileKbox);
    vWriteHead(f, kTitleKbox);
    for (int n = 0; n < kScreensWritten; ++n) {
        const se_CScreenList* s = se_opGetScreenObject(n);
        if (!bWrittenScreen(s)) continue;
        // Titles whose text cannot be written are left out here. A screen without a usable title
        // is skipped as a whole, its key part included, because the loader ties a key line to the
        // title before it.
        const std::vector<const se_CDrawObj*> titles = vWritable(s, SE_KIND_KBOX_TITLE, sTextProblem, report);
        if (titles.empty()) continue;
        const se_CDrawObj* key = nullptr;
        for (const se_CDrawObj* o : s->m_objList)
            if (o->m_nKind == SE_KIND_KBOX_KEY) {
                key = o;
                break;
            }
        // Only the first writable title and the first key part of a screen go into the file;
        // further ones are not written.
        const se_CDrawObj* t = titles.front();
        vWriteScreenHead(f, s);
        std::fputs(kColsKboxTitle, f);
        std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t|%s|\n", n, t->m_nProtect, t->m_nX, t->m_nY,
                     t->m_nKBoxWidth, t->m_nForeColor, t->m_nBackColor, t->m_nMode, t->m_nAttribute,
                     t->m_strText.c_str());
        std::fprintf(f, "%s\n", kColsKboxKey);
        if (key != nullptr)
            std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t%d\t%d\n\n", key->m_nX, key->m_nY, key->m_nForeColor,
                         key->m_nBackColor, key->m_nMode, key->m_nAttribute, key->m_nKeyInNumber);
    }
    vWriteEnd(f);
    // The result depends on the close as well, since buffered output may fail only when it is
    // flushed to disk.
    return bClose(f) ? 1 : 0;
}

int se_CScreenManager::se_bKboxLoad(const std::string& folder) {
    if (m_pDocument == nullptr) return 0;
    FILE* f = fpOpenIn(folder, kFileKbox);
    if (f == nullptr) {
        vMissing(kMissingKbox);
        return 0;
    }
    CReport report(kFileKbox);
    CLineReader rd(f, report);
    std::string line;
    se_CScreenList* screen = nullptr; // the screen of the title read last: the next line is its key part
    // The file alternates between title and key lines, and this flag tells which one comes next. A
    // line's meaning depends on that position alone, so each line read must switch the flag even
    // when it is refused.
    bool expectKey = false;
    while (rd.bNext(line)) {
        const int lineNo = rd.nLine();
        std::string what;
        if (!expectKey) {
            const std::vector<std::string> w = vWords(line);
            // The end mark is looked for only where a title is due. A key line starts with its X
            // value, and -1 there must not end the reading.
            if (!w.empty() && onInt(w[0]) == -1) break;
            int v[9];
            std::string text;
            expectKey = true; // a refused title takes its key part with it
            // Cleared before the checks, so that the key part of a refused title is not added to
            // the screen of the title before it.
            screen = nullptr;
            // bTextLine must stay first, as it fills v for the other checks. The ranges in quotes
            // are only message text and have to be changed by hand along with kScreensWritten and
            // kProtectMax.
            if (!bTextLine(line, 9, v, text, what) ||
                !bCheck(v[0] >= 0 && v[0] < kScreensWritten, "screen", v[0], "0..99", what) ||
                !bCheck(v[1] >= 0 && v[1] <= kProtectMax, "protect", v[1], "0..2", what) ||
                !bCheckColours({v[5], v[6]}, what) ||
                !bCheck(bFontMode(v[7]), "mode (font digit)", v[7], "0..7", what)) {
                report.vNote(lineNo, what);
                continue;
            }
            screen = opLoadScreen(*this, v[0]);
            if (screen == nullptr) {
                report.vNote(lineNo, "screen " + std::to_string(v[0]) + " cannot be created");
                continue;
            }
            auto* o = new se_CDrawKBox(se_TRect{}, SE_KIND_KBOX_TITLE);
            o->m_nProtect = v[1];
            o->m_nX = v[2];
            o->m_nY = v[3];
            o->m_nKBoxWidth = v[4];
            o->m_nForeColor = v[5];
            o->m_nBackColor = v[6];
            o->m_nMode = v[7];
            o->m_nAttribute = v[8];
            o->m_strText = text;
            vAddLoaded(*this, screen, o);
            continue;
        }
        // Reset before the line is checked, so that after a faulty key part the next line is again
        // read as a title.
        expectKey = false;
        int v[7];
        if (!bInts(vWords(line), 0, 7, v, what) || !bCheckColours({v[2], v[3]}, what) ||
            !bCheck(bFontMode(v[4]), "mode (font digit)", v[4], "0..7", what) ||
            !bCheck(v[6] >= 0 && v[6] <= kKeyInMax, "key-in number", v[6], "0..99", what)) {
            // With no screen set, the title has already been reported, and a second note for its
            // key part would only repeat the trouble.
            if (screen != nullptr) report.vNote(lineNo, what);
            continue;
        }
        if (screen == nullptr) continue;
        auto* o = new se_CDrawKBox(se_TRect{}, SE_KIND_KBOX_KEY);
        o->m_nX = v[0];
        o->m_nY = v[1];
        o->m_nForeColor = v[2];
        o->m_nBackColor = v[3];
        o->m_nMode = v[4];
        o->m_nAttribute = v[5];
        o->m_nKeyInNumber = v[6];
        vAddLoaded(*this, screen, o);
    }
    std::fclose(f);
    report.vFlush();
    // Refused lines do not change the result: they are noted and left out, and the rest of the
    // file is still loaded.
    return 1;
}

// Bitmap-in-box objects: the toolkit's own file, with the colours as red, green and blue.
int se_CScreenManager::se_bBoxBmpSave(const std::string& path) {
    // Takes the full file name, unlike se_bKBoxSave, which is given a folder and adds the file
    // name itself.
    FILE* f = fpCreate(path);
    if (f == nullptr) return 0;
    CReport report(sBaseName(path));
    vWriteHead(f, kTitleBoxBmp);
    const std::vector<const se_CDrawObj*> common =
        vWritable(se_opGetCommonScreen(), SE_KIND_BOXBMP, sBoxBmpProblem, report);
    // The count is taken after unwritable objects have been dropped. It must equal the number of
    // object lines that follow, because the loader reads exactly that many lines as objects. The
    // COMMON line is written even when the count is 0.
    std::fprintf(f, "COMMON \t %d\n", static_cast<int>(common.size()));
    if (!common.empty()) {
        std::fprintf(f, "%s\n", kColsBoxBmp);
        for (const se_CDrawObj* o : common)
            vWriteBoxBmp(f, o);
    }
    for (int n = 0; n < kScreensWritten; ++n) {
        const se_CScreenList* s = se_opGetScreenObject(n);
        const std::vector<const se_CDrawObj*> objs = vWritable(s, SE_KIND_BOXBMP, sBoxBmpProblem, report);
        if (objs.empty()) continue;
        // A screen section is written only when it has objects, so the flag in slot 5 of
        // m_abCommonUsage is not stored for a screen without any. The loader puts it back into the
        // same slot.
        std::fprintf(f, "\n#ScreenNo\tCommon Flag\tCount\n %d\t%d\t%d\n\n", n, s->m_abCommonUsage[5],
                     static_cast<int>(objs.size()));
        for (const se_CDrawObj* o : objs) {
            std::fprintf(f, "%s\n", kColsBoxBmp);
            vWriteBoxBmp(f, o);
        }
    }
    vWriteEnd(f);
    return bClose(f) ? 1 : 0;
}

namespace {
se_CDrawObj* opBoxBmp(se_CScreenManager& sm, const std::string& line, CLineReader&, std::string& what) {
    const std::vector<std::string> w = vTabFields(line);
    int v[6], inner = 0;
    COLORREF border = 0, back = 0;
    if (!bInts(w, 0, 6, v, what)) return nullptr;
    // The size test comes first and guards w[6] and w[7] here as well as w[8] below. The name in
    // w[9] may be missing, which means a box alone.
    if (w.size() < 9 || !bReadRgb(w[6], &border) || !bReadRgb(w[7], &back)) {
        what = "colours not written as (red,green,blue) of 0..255";
        return nullptr;
    }
    if (!bInts(w, 8, 1, &inner, what)) return nullptr;
    const std::string name = w.size() > 9 ? w[9] : std::string();
    if (!name.empty()) {
        what = sBitmapNameProblem(name);
        if (!what.empty()) return nullptr;
    }
    auto* o = new se_CDrawBoxBmp(se_TRect{}, v[0]);
    o->m_nX = v[1];
    o->m_nY = v[2];
    o->m_nWidth = v[3];
    o->m_nHeight = v[4];
    o->m_nBoxMode = v[5];
    o->m_crBorder = border;
    o->m_crBack = back;
    o->m_nInnerMode = inner;
    // Here m_strFile holds the whole path, not the bare name as in opBmp, and the folder lies
    // under the program, not the project. Saving turns it back with sStem: ".../Screen
    // Data/Bmp/pump.bmp" is written as "pump".
    if (!name.empty()) o->m_strFile = sm.m_strProgramFolder + "Screen Data/Bmp/" + name + ".bmp";
    return o;
}
} // namespace

int se_CScreenManager::se_bBoxBmpLoad() {
    if (m_pDocument == nullptr) return 0;
    const std::string folder = m_strProgramFolder + "Screen Data/";
    FILE* f = fpOpenIn(folder, kFileBoxBmp);
    if (f == nullptr) {
        vMissing(kMissingBoxBmp);
        return 0;
    }
    CReport report(kFileBoxBmp);
    CLineReader rd(f, report);
    std::string line;
    se_CScreenList* target = nullptr;
    // pending counts the object lines still due in the current section; at 0 the next line is read
    // as a section head. target is the screen that gets them, or null if they are to be read and
    // dropped.
    int pending = 0, result = 1;
    while (result == 1 && rd.bNext(line)) {
        const int lineNo = rd.nLine();
        const std::vector<std::string> words = vWords(line);
        std::string what;
        if (pending > 0) {
            // Counted down before the line is parsed, so a refused line still uses up its place
            // and the next head is recognised.
            --pending;
            se_CDrawObj* o = opBoxBmp(*this, line, rd, what);
            if (o == nullptr) {
                report.vNote(lineNo, what);
                continue;
            }
            if (!o->m_strFile.empty()) {
                // The bitmap must be there and be a Windows bitmap; else the reading stops.
                FILE* b = std::fopen(o->m_strFile.c_str(), "rb");
                // The file is read only if it opened and closed only if it opened. Both bytes must
                // arrive before they are compared, so an empty or one-byte file fails the test.
                char sig[2] = {};
                const bool ok =
                    b != nullptr && std::fread(sig, 1, 2, b) == 2 && sig[0] == 'B' && sig[1] == 'M';
                if (b != nullptr) std::fclose(b);
                if (!ok) {
                    se_nMessageBox(kBitmapUnreadable, kCaptionConform, SE_MB_OK);
                    // The object belongs to no screen yet, so it has to be removed here. Setting
                    // result to 0 ends the loop at its condition, which still lets the file be
                    // closed and the notes be shown; objects added earlier stay.
                    o->se_vRemove();
                    result = 0;
                    continue;
                }
            }
            if (target == nullptr) {
                o->se_vRemove();
                continue;
            }
            vAddLoaded(*this, target, o);
            continue;
        }
        int head[3];
        if (bCommonLine(words)) {
            if (!bInts(words, 1, 1, head, what)) {
                report.vNote(lineNo, what);
                continue;
            }
            // A negative count is treated as 0, so the following line is read as a head again. The
            // common screen is asked for only when objects follow.
            pending = std::max(head[0], 0);
            target = pending > 0 ? opLoadScreen(*this, SE_SCREEN_COMMON) : nullptr;
            continue;
        }
        if (!bInts(words, 0, 3, head, what)) {
            // A lone -1 is the end mark: it has too few numbers for a head but is not reported as
            // a fault.
            if (!(words.size() == 1 && onInt(words[0]) == -1)) report.vNote(lineNo, what);
            continue;
        }
        // Set before the screen number is checked, so that the objects of a refused screen are
        // passed over and not mistaken for heads. For "3 1 2" the next two lines are objects of
        // screen 3 and its flag becomes 1.
        pending = std::max(head[2], 0);
        target = nullptr;
        if (!bCheck(head[0] >= 0 && head[0] < kScreensWritten, "screen", head[0], "0..99", what)) {
            report.vNote(lineNo, what);
            continue;
        }
        // With a count of 0 the screen is not asked for, and the flag in the head is ignored.
        if (pending > 0) {
            target = opLoadScreen(*this, head[0]);
            if (target != nullptr) target->m_abCommonUsage[5] = head[1];
        }
    }
    std::fclose(f);
    report.vFlush();
    return result;
}
