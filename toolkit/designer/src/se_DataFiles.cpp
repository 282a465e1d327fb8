// The screen-description files of the data-bearing objects: variable data (Vdata.txt), the toolkit's own
// variable strings (vstring.txt), the axis displays (Axis.txt or Axis<n>.txt), the OP boxes (Opbox.txt) and
// the alarm boxes (Almbox.txt).
#include "se_FileRules.h"

#include "CPanelForgeDoc.h"
#include "FL_Text.h"

#include <algorithm>
#include <cstring>

namespace se_file {
bool bReadRgb(const std::string& field, COLORREF* out); // se_TextFiles.cpp
}

using namespace se_file;

namespace {

constexpr int kFlagVdata = 6, kFlagVstring = 7;
constexpr std::size_t kVdataFields = 17, kVdataRange = 21, kVdataScaled = 25;
constexpr int kLineShapeRange = 1, kLineShapeScaled = 2, kLineShapeStrings = 3;
constexpr const char* kColsVdata =
    "#X\tY\tPriority\tForegroundColor\tBackgroundColor\tMode\tAttribute\tVariableType\tMask\tShift\tUnit\t"
    "StringCount\tVariableName\tVariableIndex\tFormat\tR/W\tRefresh\tUpperVarType\tUpperValue\tLowerVarType\t"
    "LowerValue\t...";
constexpr const char* kColsVstring =
    "# BoxUse\tPriority\tVariable.Name\tVariable.Index\tFormat\tString.Count\tX\t\tY\t\tText.Color\t\t"
    "Text.FontHeight\tText.FontWidth\tText.FontWeight\tText.Italic\tText.FaceName\tText.Mode\tBox.Width\t"
    "Box.Height\tBox.Mode\tBox.BorderColor\tBox.FillColor";
constexpr const char* kColsAxisTitle = "\n#Priority\tTitleOn/Off\tTitleX\tTitleY\tTitleForegroundColor\t"
                                       "TitleBackgroundColor\tTitleMode\tTitleAttribute\t|Title|\n";
constexpr const char* kColsAxisData =
    "#GroupID\tAxisTitleOn/Off\tAxisCount\tAxisNumber\tAxisX\tAxisY\tAxisTitleForegroundColor\t"
    "AxisTitleBackgroundColor\tAxisForegroundColor\tAxisBackgroundColor\tAxisMode\tAxisAttribute\n";
constexpr const char* kColsAlmOp =
    "\n#Screen Number\tX\tY\tForegroundColor\tBackgroundColor\tEraseColor\tMode\tAttribute\tFormat\n";

constexpr const char* kTitleVstring = "VString Data File  for Screen Editor Version 1.0";
constexpr const char* kTitleAxis = "Axis Data File  for ZLM for QV Version 1.0";
constexpr const char* kTitleOp = "OPBox Data File  for ZLM for QV Version 1.0";
constexpr const char* kTitleAlm = "Alarm Box Data File  for ZLM for QV Version 1.0";
constexpr const char* kMissingVstring = "VString HMI 파일이 선택되지 않았습니다.\n\n다시선택해 주십시오.!!";
constexpr const char* kMissingAxis = "AXIS 파일이 존재하지 않습니다!!";
constexpr const char* kMissingOp = "OPBox 데이타 파일이 존재하지 않습니다!!";
constexpr const char* kMissingAlm = "AlmBox 데이타 파일이 존재하지 않습니다!!";
constexpr const char* kFileVstring = "vstring.txt";
constexpr const char* kFileOp = "Opbox.txt";
constexpr const char* kFileAlm = "Almbox.txt";

const TListFamily kVdata{"Vdata.txt",
                         "VData HMI 파일이 존재하지 않습니다!!",
                         "VData Data File  for ZLM for QV Version 1.0",
                         "COMMON \t %d\n",
                         kColsVdata,
                         "\n#ScreenNo\tSelectedForeColor\tSelectedBackColor\tCommonUsage\tCount\n",
                         SE_KIND_VDATA,
                         kFlagVdata,
                         true,
                         true,
                         false,
                         false};

// The line shape of a variable type, as the loaders read it (the writer follows the type, not a stored
// shape that a change of type could have left behind).
int nLineShape(int varType) {
    switch (varType) {
    case SE_VT_INTEGER:
    case SE_VT_DOUBLE3:
        return kLineShapeRange;
    case SE_VT_DOUBLE4:
        return kLineShapeScaled;
    case SE_VT_STRING:
    case SE_VT_BITSTRING:
        return kLineShapeStrings;
    default:
        return 0;
    }
}

bool bHasStrings(int varType) {
    return nLineShape(varType) == kLineShapeStrings;
}

int nStringsWritten(const se_CDrawObj* o) {
    return bHasStrings(o->m_nVarType) ? std::clamp(o->m_nStringCount, 0, SE_STRING_SLOTS) : 0;
}

std::string sVdataProblem(const se_CDrawObj* o) {
    std::string why = se_sUnwritable(o->m_strFormat, true);
    if (!why.empty()) return "format \"" + FL_sShownText(o->m_strFormat) + "\" " + why;
    if (bHasStrings(o->m_nVarType) && (o->m_nStringCount < 0 || o->m_nStringCount > SE_STRING_SLOTS))
        return "string count " + std::to_string(o->m_nStringCount) + " outside 0..100";
    // A string part is read back as one word (here and by the run time): no blank, not empty.
    for (int i = 0; i < nStringsWritten(o); ++i) {
        why = se_sUnwritable(o->m_strStrings[i], true);
        if (!why.empty()) return "string \"" + FL_sShownText(o->m_strStrings[i]) + "\" " + why;
    }
    return "";
}

void vWriteStrings(FILE* f, const se_CDrawObj* o) {
    const int n = nStringsWritten(o);
    if (n <= 0) return;
    std::fputs("\n#String Part\n\n#StringNum\tStringData\n", f);
    for (int i = 0; i < n; ++i)
        std::fprintf(f, "%d\t%s\n", o->m_naStringNum[i], o->m_strStrings[i].c_str());
}

void vWriteVdata(FILE* f, const se_CDrawObj* o) {
    std::fprintf(f, " %d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%d\t%d", o->m_nX, o->m_nY,
                 o->m_nPriority, o->m_nForeColor, o->m_nBackColor, o->m_nMode, o->m_nAttribute, o->m_nVarType,
                 o->m_nMask, o->m_nShift, o->m_nUnit, nStringsWritten(o), o->m_nVarName, o->m_nVarIndex,
                 o->m_strFormat.c_str(), o->m_nReadWrite, o->m_nRefresh);
    const int shape = nLineShape(o->m_nVarType);
    if (shape == kLineShapeRange || shape == kLineShapeScaled)
        std::fprintf(f, "\t%d\t%d\t%d\t%d", o->m_nUpperVarType, o->m_nUpperValue, o->m_nLowerVarType,
                     o->m_nLowerValue);
    if (shape == kLineShapeScaled)
        std::fprintf(f, "\t%d\t%d\t%d\t%d", o->m_nMulVarName, o->m_nMulIndex, o->m_nAddVarName,
                     o->m_nAddIndex);
    std::fputc('\n', f);
    vWriteStrings(f, o);
}

// The string slots of an object: pairs of number and text, first from what is left of its own line (the
// run time reads tokens, so hand-made files put them there), then from the lines that follow it. A text is
// taken up to its first blank.
bool bReadStrings(se_CDrawObj* o, const std::vector<std::string>& rest, CLineReader& rd, std::string& what) {
    const int count = o->m_nStringCount;
    int got = 0;
    bool ok = true;
    auto take = [&](const std::string& number, const std::string& text) {
        const std::optional<int> n = onInt(number);
        if (!n) {
            if (ok) what = "string number is no number: " + FL_sShownText(number);
            ok = false;
        } else {
            o->m_naStringNum[got] = *n;
            o->m_strStrings[got] = text;
        }
        ++got;
    };
    for (std::size_t i = 0; i + 1 < rest.size() && got < count; i += 2)
        take(rest[i], rest[i + 1]);
    std::string line;
    while (got < count && rd.bNext(line)) {
        const std::vector<std::string> w = vWords(line);
        if (w.size() < 2) {
            if (ok) what = "string line without a text at line " + std::to_string(rd.nLine());
            ok = false;
            ++got;
            continue;
        }
        take(w[0], w[1]);
    }
    if (ok && got < count) {
        what = "the file ends before the strings";
        ok = false;
    }
    return ok;
}

se_CDrawObj* opVdata(se_CScreenManager& sm, const std::string& line, CLineReader& rd, std::string& what) {
    const std::vector<std::string> w = vWords(line);
    int v[kVdataScaled] = {};
    if (!bInts(w, 0, 14, v, what) || !bInts(w, 15, 2, v + 15, what)) return nullptr;
    const int type = v[7];
    const std::size_t fields = nLineShape(type) == kLineShapeRange    ? kVdataRange
                               : nLineShape(type) == kLineShapeScaled ? kVdataScaled
                                                                      : kVdataFields;
    if (fields > kVdataFields && !bInts(w, kVdataFields, fields - kVdataFields, v + kVdataFields, what))
        return nullptr;
    const bool strings = bHasStrings(type);
    const bool ok =
        bCheckColours({v[3], v[4]}, what) &&
        bCheck(bFontMode(v[5]), "mode (font digit)", v[5], "0..7", what) &&
        (!strings || bCheck(v[11] >= 0 && v[11] <= SE_STRING_SLOTS, "string count", v[11], "0..100", what));
    if (!ok) return nullptr;
    auto* o = new se_CDrawVdata(se_TRect{});
    o->m_nX = v[0];
    o->m_nY = v[1];
    o->m_nPriority = v[2];
    o->m_nForeColor = v[3];
    o->m_nBackColor = v[4];
    o->m_nMode = v[5];
    o->m_nAttribute = v[6];
    o->m_nVarType = type;
    o->m_nMask = v[8];
    o->m_nShift = v[9];
    o->m_nUnit = v[10];
    o->m_nStringCount = strings ? v[11] : 0;
    o->m_nVarName = v[12];
    o->m_nVarIndex = v[13];
    o->m_strFormat = w[14];
    o->m_nReadWrite = v[15];
    o->m_nRefresh = v[16];
    o->m_nUpperVarType = v[17];
    o->m_nUpperValue = v[18];
    o->m_nLowerVarType = v[19];
    o->m_nLowerValue = v[20];
    o->m_nMulVarName = v[21];
    o->m_nMulIndex = v[22];
    o->m_nAddVarName = v[23];
    o->m_nAddIndex = v[24];
    o->m_strText = sm.m_strRootFolder +
                   (sm.m_bKoreanProject ? "Data/KOR/Bmp/Lamp0_on.bmp" : "Data/ENG/Bmp/Lamp0_on.bmp");
    if (strings && o->m_nStringCount > 0) {
        const std::vector<std::string> rest(
            w.begin() + static_cast<std::ptrdiff_t>(std::min(w.size(), fields)), w.end());
        if (!bReadStrings(o, rest, rd, what)) {
            o->se_vRemove();
            return nullptr;
        }
    }
    return o;
}

int nRed(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
int nGreen(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int nBlue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

std::string sVstringProblem(const se_CDrawObj* o) {
    std::string why = sVdataProblem(o);
    if (!why.empty()) return why;
    why = se_sUnwritable(o->m_lfText.lfFaceName, false);
    if (why.empty() && std::strchr(o->m_lfText.lfFaceName, '\t') != nullptr) why = "holds a tab";
    return why.empty() ? why : "face name " + why;
}

void vWriteVstring(FILE* f, const se_CDrawObj* o) {
    std::fprintf(f, "%s\n", kColsVstring);
    const OD_TLogFont& lf = o->m_lfText;
    std::fprintf(
        f,
        " %d\t%d\t%d\t%d\t%s\t%d\t%d\t%d\t(%d,%d,%d)\t%d\t%d\t%d\t%d\t%s\t%d\t%d\t%d\t%d\t(%d,%d,%d)\t("
        "%d,%d,%d)\n",
        o->m_nBoxUse, o->m_nStrPriority, o->m_nVarName, o->m_nVarIndex, o->m_strFormat.c_str(),
        nStringsWritten(o), o->m_nX, o->m_nY, nRed(o->m_crFore), nGreen(o->m_crFore), nBlue(o->m_crFore),
        lf.lfHeight, lf.lfWidth, lf.lfWeight, lf.lfItalic, lf.lfFaceName, o->m_nInnerMode, o->m_nWidth,
        o->m_nHeight, o->m_nBoxMode, nRed(o->m_crBorder), nGreen(o->m_crBorder), nBlue(o->m_crBorder),
        nRed(o->m_crBack), nGreen(o->m_crBack), nBlue(o->m_crBack));
    vWriteStrings(f, o);
}

se_CDrawObj* opVstring(se_CScreenManager&, const std::string& line, CLineReader& rd, std::string& what) {
    const std::vector<std::string> w = vTabFields(line);
    constexpr std::size_t kFields = 20;
    if (w.size() < kFields) {
        what = std::to_string(kFields) + " fields expected, " + std::to_string(w.size()) + " found";
        return nullptr;
    }
    int a[4], b[3], c[4], d[4];
    COLORREF fore = 0, border = 0, back = 0;
    if (!bInts(w, 0, 4, a, what) || !bInts(w, 5, 3, b, what) || !bInts(w, 9, 4, c, what) ||
        !bInts(w, 14, 4, d, what))
        return nullptr;
    if (!bReadRgb(w[8], &fore) || !bReadRgb(w[18], &border) || !bReadRgb(w[19], &back)) {
        what = "colours not written as (red,green,blue) of 0..255";
        return nullptr;
    }
    if (!bCheck(b[0] >= 0 && b[0] <= SE_STRING_SLOTS, "string count", b[0], "0..100", what)) return nullptr;
    auto* o = new se_CDrawVdata(se_TRect{});
    o->m_nKind = SE_KIND_VSTRING;
    o->m_nVarType = SE_VT_PROGRAM;
    o->m_nBoxUse = a[0];
    o->m_nStrPriority = a[1];
    o->m_nVarName = a[2];
    o->m_nVarIndex = a[3];
    o->m_strFormat = w[4];
    o->m_nStringCount = b[0];
    o->m_nX = b[1];
    o->m_nY = b[2];
    o->m_crFore = fore;
    o->m_lfText.lfHeight = c[0];
    o->m_lfText.lfWidth = c[1];
    o->m_lfText.lfWeight = c[2];
    o->m_lfText.lfItalic = static_cast<std::uint8_t>(c[3] != 0);
    FL_nCopyText(o->m_lfText.lfFaceName, sizeof o->m_lfText.lfFaceName, w[13].c_str());
    o->m_nInnerMode = d[0];
    o->m_nWidth = d[1];
    o->m_nHeight = d[2];
    o->m_nBoxMode = d[3];
    o->m_crBorder = border;
    o->m_crBack = back;
    if (o->m_nStringCount > 0 && !bReadStrings(o, {}, rd, what)) {
        o->se_vRemove();
        return nullptr;
    }
    return o;
}

} // namespace

// ---- variable data ---------------------------------------------------------------------------------------

int se_CScreenManager::se_bVDataSave(const std::string& path) {
    return bSaveListFamily(*this, path, kVdata, sVdataProblem, vWriteVdata);
}

int se_CScreenManager::se_bVDataLoad(const std::string& folder) {
    return bLoadListFamily(*this, folder, kVdata, opVdata);
}

// ---- variable strings ------------------------------------------------------------------------------------

int se_CScreenManager::se_bVStringSave(const std::string& path) {
    FILE* f = fpCreate(path);
    if (f == nullptr) return 0;
    CReport report(sBaseName(path));
    vWriteHead(f, kTitleVstring);
    const std::vector<const se_CDrawObj*> common =
        vWritable(se_opGetCommonScreen(), SE_KIND_VSTRING, sVstringProblem, report);
    std::fprintf(f, "COMMON \t %d\n", static_cast<int>(common.size()));
    for (const se_CDrawObj* o : common)
        vWriteVstring(f, o);
    for (int n = 0; n < SE_SCREEN_COMMON; ++n) {
        const se_CScreenList* s = se_opGetScreenObject(n);
        const std::vector<const se_CDrawObj*> objs = vWritable(s, SE_KIND_VSTRING, sVstringProblem, report);
        if (objs.empty()) continue;
        std::fprintf(f, "\n#ScreenNo\tCommon Flag\tCount\n %d\t%d\t%d\n\n", n,
                     s->m_abCommonUsage[kFlagVstring], static_cast<int>(objs.size()));
        for (const se_CDrawObj* o : objs)
            vWriteVstring(f, o);
    }
    vWriteEnd(f);
    return bClose(f) ? 1 : 0;
}

int se_CScreenManager::se_bVStringLoad() {
    if (m_pDocument == nullptr) return 0;
    FILE* f = fpOpenIn(m_strProgramFolder + "Screen Data/", kFileVstring);
    if (f == nullptr) {
        vMissing(kMissingVstring);
        return 0;
    }
    CReport report(kFileVstring);
    CLineReader rd(f, report);
    std::string line;
    se_CScreenList* target = nullptr;
    int pending = 0;
    while (rd.bNext(line)) {
        const int lineNo = rd.nLine();
        std::string what;
        if (pending > 0) {
            --pending;
            se_CDrawObj* o = opVstring(*this, line, rd, what);
            if (o == nullptr) {
                if (target != nullptr) report.vNote(lineNo, what);
            } else if (target == nullptr) {
                o->se_vRemove();
            } else {
                vAddLoaded(*this, target, o);
            }
            continue;
        }
        const std::vector<std::string> words = vWords(line);
        int head[3];
        if (bCommonLine(words)) {
            if (!bInts(words, 1, 1, head, what)) {
                report.vNote(lineNo, what);
                continue;
            }
            pending = std::max(head[0], 0);
            target = pending > 0 ? opLoadScreen(*this, SE_SCREEN_COMMON) : nullptr;
            continue;
        }
        if (!bInts(words, 0, 3, head, what)) {
            if (!(words.size() == 1 && onInt(words[0]) == -1)) report.vNote(lineNo, what);
            continue;
        }
        pending = std::max(head[2], 0);
        target = nullptr;
        if (!bCheck(head[0] >= 0 && head[0] < SE_SCREEN_COMMON, "screen", head[0], "0..298", what)) {
            report.vNote(lineNo, what);
            continue;
        }
        if (pending > 0) {
            target = opLoadScreen(*this, head[0]);
            if (target != nullptr) target->m_abCommonUsage[kFlagVstring] = head[1];
        }
    }
    std::fclose(f);
    report.vFlush();
    return 1;
}

// ---- axis displays ---------------------------------------------------------------------------------------

std::string se_CScreenManager::se_sAxisFileName() const {
    return m_bSingleAxisFile == 1 ? std::string("Axis.txt")
                                  : "Axis" + std::to_string(m_nShownAxisCount) + ".txt";
}

int se_CScreenManager::se_bAxisSave(const std::string& folder) {
    const std::string name = se_sAxisFileName();
    FILE* f = fpCreate(sFolder(folder) + name);
    if (f == nullptr) return 0;
    CReport report(name);
    vWriteHead(f, kTitleAxis);
    for (int n = 0; n < kScreensWritten; ++n) {
        const se_CScreenList* s = se_opGetScreenObject(n);
        if (!bWrittenScreen(s)) continue;
        // A group title and the axis data after it form a pair; a title that cannot be written takes its
        // data with it, so that the pairs stay pairs.
        std::vector<const se_CDrawObj*> objs;
        bool dropData = false;
        for (const se_CDrawObj* o : s->m_objList) {
            if (o->m_nKind == SE_KIND_AXIS_TITLE) {
                const std::string why = se_sUnwritable(o->m_strText, false);
                dropData = !why.empty();
                if (dropData) {
                    report.vNote(0, "screen " + std::to_string(n) + ": axis group title \"" +
                                        FL_sShownText(o->m_strText) + "\" " + why + ", not written");
                    continue;
                }
                objs.push_back(o);
            } else if (o->m_nKind == SE_KIND_AXIS_DATA && !dropData) {
                objs.push_back(o);
            }
        }
        int groups = 0;
        for (const se_CDrawObj* o : objs)
            groups += o->m_nKind == SE_KIND_AXIS_TITLE ? 1 : 0;
        vWriteScreenHead(f, s);
        std::fprintf(f, "\n#ScreenNo\tGroupCount\n %d\t%d\n\n", n, groups);
        if (groups <= 0) continue;
        for (const se_CDrawObj* o : objs) {
            if (o->m_nKind == SE_KIND_AXIS_TITLE) {
                std::fputs(kColsAxisTitle, f);
                std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t|%s|\n", o->m_nPriority, o->m_bTitleOn,
                             o->m_nX, o->m_nY, o->m_nForeColor, o->m_nBackColor, o->m_nMode, o->m_nAttribute,
                             o->m_strText.c_str());
                continue;
            }
            std::fputs(kColsAxisData, f);
            std::fprintf(f, "%d\t%d\t", o->m_nGroupId, o->m_bAxisTitleOn);
            // The count written is the number of axis numbers that follow it, so that the reader stays in
            // step whatever the object's count says.
            std::vector<int> axes;
            if (o->m_nAxisCount > 0)
                for (int k = 0; k < SE_AXIS_SLOTS && static_cast<int>(axes.size()) < o->m_nAxisCount; ++k)
                    if (o->m_naAxisNo[k] != -1) axes.push_back(o->m_naAxisNo[k]);
            std::fprintf(f, "%d\t", static_cast<int>(axes.size()));
            for (int a : axes)
                std::fprintf(f, "%d\t", a);
            std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", o->m_nX, o->m_nY, o->m_nForeColor,
                         o->m_nBackColor, o->m_nDataForeColor, o->m_nDataBackColor, o->m_nMode,
                         o->m_nAttribute);
        }
    }
    vWriteEnd(f);
    return bClose(f) ? 1 : 0;
}

int se_CScreenManager::se_bAxisLoad(const std::string& folder) {
    if (m_pDocument == nullptr) return 0;
    const std::string name = se_sAxisFileName();
    FILE* f = fpOpenIn(folder, name);
    if (f == nullptr) {
        vMissing(kMissingAxis);
        return 0;
    }
    CReport report(name);
    CLineReader rd(f, report);
    std::string line;
    se_CScreenList* screen = nullptr;
    int groups = 0;               // pairs still to come on the screen
    bool expectData = false;      // the next line is the axis data of the title just read
    se_CDrawObj* title = nullptr; // that title (null when it was refused: its data goes with it)
    while (rd.bNext(line)) {
        const int lineNo = rd.nLine();
        const std::vector<std::string> w = vWords(line);
        std::string what;
        if (expectData) {
            expectData = false;
            int head[3];
            if (!bInts(w, 0, 3, head, what)) {
                if (title != nullptr) report.vNote(lineNo, what);
                continue;
            }
            const int count = head[2];
            int axes[SE_AXIS_SLOTS] = {};
            const int listed = count > 0 ? count : 0;
            int tail[8];
            const bool ok =
                bCheck(count <= SE_AXIS_SLOTS && count >= 0, "axis count", count, "0..32", what) &&
                bInts(w, 3, static_cast<std::size_t>(listed), axes, what) &&
                bInts(w, 3 + static_cast<std::size_t>(listed), 8, tail, what) &&
                bCheckColours({tail[2], tail[3], tail[4], tail[5]}, what) &&
                bCheck(bFontMode(tail[6]), "mode (font digit)", tail[6], "0..7", what);
            bool axesOk = true;
            for (int k = 0; ok && k < listed; ++k)
                if (axes[k] < 0 || axes[k] >= SE_AXIS_SLOTS) {
                    axesOk = bCheck(false, "axis number", axes[k], "0..31", what);
                    break;
                }
            if (!ok || !axesOk || title == nullptr) {
                if (title != nullptr) {
                    report.vNote(lineNo, what);
                    // The pair is refused as a whole.
                    m_pDocument->vRemoveObject(title);
                    title->se_vRemove();
                    title = nullptr;
                }
                continue;
            }
            auto* o = new se_CDrawAxis(se_TRect{}, SE_KIND_AXIS_DATA);
            o->m_nGroupId = head[0];
            o->m_bAxisTitleOn = head[1];
            o->m_nAxisCount = count;
            // Each number is kept in the entry of the displayed axis it names (file numbers count from 0),
            // so that a file reads back with the axes it was written with and only the axes the machine
            // does not display are dropped.
            const int shown = std::clamp(m_nShownAxisCount, 0, SE_AXIS_SLOTS);
            for (int k = 0; k < listed; ++k)
                for (int d = 0; d < shown; ++d)
                    if (m_anAxisNum[d] - 1 == axes[k]) {
                        o->m_naAxisNo[d] = axes[k];
                        break;
                    }
            o->m_nX = tail[0];
            o->m_nY = tail[1];
            o->m_nForeColor = tail[2];
            o->m_nBackColor = tail[3];
            o->m_nDataForeColor = tail[4];
            o->m_nDataBackColor = tail[5];
            o->m_nMode = tail[6];
            o->m_nAttribute = tail[7];
            title->m_nGroupId = head[0];
            vAddLoaded(*this, screen, o);
            title = nullptr;
            continue;
        }
        if (groups > 0) {
            --groups;
            expectData = true;
            title = nullptr;
            int v[8];
            std::string text;
            std::string before;
            const std::optional<std::string> t = osBarText(line, &before);
            if (!t) {
                report.vNote(lineNo, "a text not between two \"|\"");
                continue;
            }
            if (!bInts(vWords(before), 0, 8, v, what) || !bCheckColours({v[4], v[5]}, what) ||
                !bCheck(bFontMode(v[6]), "mode (font digit)", v[6], "0..7", what)) {
                report.vNote(lineNo, what);
                continue;
            }
            if (screen == nullptr) continue;
            auto* o = new se_CDrawAxis(se_TRect{}, SE_KIND_AXIS_TITLE);
            o->m_nPriority = v[0];
            o->m_bTitleOn = v[1];
            o->m_nX = v[2];
            o->m_nY = v[3];
            o->m_nForeColor = v[4];
            o->m_nBackColor = v[5];
            o->m_nMode = v[6];
            o->m_nAttribute = v[7];
            o->m_strText = *t;
            vAddLoaded(*this, screen, o);
            title = o;
            continue;
        }
        int head[2];
        if (!bInts(w, 0, 1, head, what)) {
            report.vNote(lineNo, what);
            continue;
        }
        if (head[0] == -1) break;
        if (!bInts(w, 0, 2, head, what) ||
            !bCheck(head[0] >= 0 && head[0] < kScreensWritten, "screen", head[0], "0..99", what)) {
            report.vNote(lineNo, what);
            screen = nullptr;
            groups = head[1] > 0 ? head[1] : 0; // its pairs belong to no screen
            continue;
        }
        groups = head[1] > 0 ? head[1] : 0;
        screen = groups > 0 ? opLoadScreen(*this, head[0]) : nullptr;
        if (groups > 0 && screen == nullptr)
            report.vNote(lineNo, "screen " + std::to_string(head[0]) + " cannot be created");
    }
    if (expectData && title != nullptr) { // the file ends between a title and its axis data
        report.vNote(rd.nLine(), "an axis group title without its axis data");
        m_pDocument->vRemoveObject(title);
        title->se_vRemove();
    }
    std::fclose(f);
    report.vFlush();
    return 1;
}

// ---- OP and alarm boxes ----------------------------------------------------------------------------------

namespace {

bool bSaveBoxes(se_CScreenManager& sm, const std::string& path, const char* title, int kind) {
    FILE* f = fpCreate(path);
    if (f == nullptr) return false;
    CReport report(sBaseName(path));
    vWriteHead(f, title);
    auto problem = [](const se_CDrawObj* o) {
        const std::string why = se_sUnwritable(o->m_strFormat, false);
        return why.empty() ? why : "format \"" + FL_sShownText(o->m_strFormat) + "\" " + why;
    };
    for (int n = 0; n < kScreensWritten; ++n) {
        const se_CScreenList* s = sm.se_opGetScreenObject(n);
        if (!bWrittenScreen(s)) continue;
        const std::vector<const se_CDrawObj*> objs = vWritable(s, kind, problem, report);
        if (objs.empty()) continue;
        vWriteScreenHead(f, s);
        std::fputs(kColsAlmOp, f);
        for (const se_CDrawObj* o : objs)
            std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", n, o->m_nX, o->m_nY, o->m_nForeColor,
                         o->m_nBackColor, o->m_nEraseColor, o->m_nMode, o->m_nAttribute, o->m_nBoxFormat,
                         o->m_strFormat.c_str());
    }
    vWriteEnd(f);
    return bClose(f);
}

int bLoadBoxes(se_CScreenManager& sm, const std::string& folder, const char* file, const char* missing,
               int kind) {
    FILE* f = fpOpenIn(folder, file);
    if (f == nullptr) {
        vMissing(missing);
        return 0;
    }
    CReport report(file);
    CLineReader rd(f, report);
    std::string line;
    while (rd.bNext(line)) {
        const int lineNo = rd.nLine();
        const std::vector<std::string> w = vWords(line);
        std::string what;
        int v[9];
        if (!w.empty() && onInt(w[0]) == -1) break;
        if (!bInts(w, 0, 9, v, what) ||
            !bCheck(v[0] >= 0 && v[0] < kScreensWritten, "screen", v[0], "0..99", what) ||
            !bCheckColours({v[3], v[4], v[5]}, what) ||
            !bCheck(bFontMode(v[6]), "mode (font digit)", v[6], "0..7", what)) {
            report.vNote(lineNo, what);
            continue;
        }
        se_CScreenList* screen = opLoadScreen(sm, v[0]);
        if (screen == nullptr) {
            report.vNote(lineNo, "screen " + std::to_string(v[0]) + " cannot be created");
            continue;
        }
        auto* o = new se_CDrawAlmOp(se_TRect{}, kind);
        o->m_nX = v[1];
        o->m_nY = v[2];
        o->m_nForeColor = v[3];
        o->m_nBackColor = v[4];
        o->m_nEraseColor = v[5];
        o->m_nMode = v[6];
        o->m_nAttribute = v[7];
        o->m_nBoxFormat = v[8];
        // The message format the run time draws the box's entries with: what follows the nine numbers.
        std::size_t at = 0;
        for (int k = 0; k < 9; ++k) {
            at = line.find_first_not_of(" \t", at);
            at = line.find_first_of(" \t", at);
        }
        const std::size_t start =
            at == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", at);
        o->m_strFormat = start == std::string::npos ? std::string() : line.substr(start);
        vAddLoaded(sm, screen, o);
    }
    std::fclose(f);
    report.vFlush();
    return 1;
}

} // namespace

int se_CScreenManager::se_bAlmOpBoxSave(const std::string& folder) {
    if (!bSaveBoxes(*this, sFolder(folder) + kFileOp, kTitleOp, SE_KIND_OP)) return 0;
    return bSaveBoxes(*this, sFolder(folder) + kFileAlm, kTitleAlm, SE_KIND_ALARM) ? 1 : 0;
}

int se_CScreenManager::se_bAlmOpBoxLoad(const std::string& folder) {
    if (m_pDocument == nullptr) return 0;
    const int op = bLoadBoxes(*this, folder, kFileOp, kMissingOp, SE_KIND_OP);
    const int alm = bLoadBoxes(*this, folder, kFileAlm, kMissingAlm, SE_KIND_ALARM);
    return op != 0 && alm != 0 ? 1 : 0;
}
