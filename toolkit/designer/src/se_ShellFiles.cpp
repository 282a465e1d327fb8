// The files that describe screens rather than drawing objects: the key transitions and screen attributes
// (Wtrans.txt), the plug-ins placed on screens (Asf.txt), the built-in parameter, diagnosis and status
// screens (Param.txt), and the shell's Version.txt and rtss.txt. Their layouts are what the run time's
// readers take; the loaders check every number that indexes a table and skip (and report) a line that
// fails, as the description files' loaders do.
#include "FL_Text.h"
#include "se_FileRules.h"
#include "se_Message.h"

#include <algorithm>
#include <cstring>

using namespace se_file;

namespace {

constexpr const char* kFileWtrans = "Wtrans.txt";
constexpr const char* kFileAsf = "Asf.txt";
constexpr const char* kFileParam = "Param.txt";
constexpr const char* kFileVersion = "Version.txt";
constexpr const char* kFileRtss = "rtss.txt";
constexpr const char* kTitleWtrans = "Window Transition Data File  for ZLM for QV Version 1.0";
constexpr const char* kTitleAsf = "Asf Data File  for ZLM for QV Version 1.0";
constexpr const char* kTitleParam = "Parameter Screen Data File  for ZLM for QV Version 1.0";
constexpr const char* kMissingWtrans = "Wtrans 데이타 파일이 존재하지 않습니다!!";
constexpr const char* kMissingAsf = "Asf 데이타 파일이 존재하지 않습니다!!";
constexpr const char* kMissingParam = "Param 데이타 파일이 존재하지 않습니다!!";
constexpr const char* kMissingVersion = "Version 데이타 파일이 존재하지 않습니다!!";
constexpr const char* kColsTransition = "#MessageNo\tTransitionScreenNo\tClearFlag\n";
constexpr const char* kColsScreen =
    "\n#ScreenNo\tRefreshRate\tPriority\tLink\tBorderColor\tCommonUsage\tCount\n";
constexpr const char* kColsAsf = "#ScreenNo\tPriority\tKeyInUsage\tAsf dll File Name\n";
constexpr const char* kNoTargets = "\n#화면없음(화면이 없는 ASF 존재)";
constexpr const char* kNameNoScreen = "화면 없음";
constexpr const char* kNameUnknown = "Unknown";
constexpr const char* kNameInitial = "초기화면";
constexpr int kLinkedLoaded = 10;   // the linked key of a screen a transition line creates
constexpr int kClearFlag = 1;       // every entry the toolkit writes hands the clear flag on
constexpr int kFlagTransitions = 4; // the common-usage flag of the transition family
constexpr int kParamFixed = 0;      // the type column: the toolkit offers fixed parameter screens only
constexpr int kScreenFields = 7;
constexpr int kEntryFields = 3;

// The parameter screens the run time builds in, by category.
constexpr const char* kParamNames[] = {"paramParameter", "paramDiagnosis", "paramStatus"};
constexpr int kParamCategories = 3;

// A transition target as the file writes it: a screen number, or the run time's back and clear targets.
int nFileTarget(int target) {
    return target == SE_TARGET_BACK ? -1 : target == SE_TARGET_CLEAR ? -2 : target;
}

// The screen a transition line names, created with the transition family's name and linked key.
se_CScreenList* opTransitionScreen(se_CScreenManager& sm, int num, const char* name) {
    if (se_CScreenList* s = sm.se_opGetScreenObject(num)) return s;
    if (sm.se_bAddScreen(name, kLinkedLoaded, SE_ADD_ROOT, num, -1, 0, 0, 0) == 0) return nullptr;
    se_CScreenList* s = sm.se_opGetScreenObject(num);
    if (s != nullptr) s->m_bInUse = 1;
    return s;
}

void vWriteEntries(FILE* f, const se_CScreenManager& sm, const se_CScreenList* s) {
    for (int k = 0; k < SE_TRANSITIONS; ++k) {
        const int target = s->m_anTransition[k];
        if (target == SE_TARGET_NONE) continue;
        const se_CScreenList* to = sm.se_opGetScreenObject(target);
        const char* name = to != nullptr              ? to->se_caGetScreenName()
                           : target == SE_TARGET_BACK ? "Back"
                                                      : "None";
        std::fprintf(f, "%d\t%d\t%d\t\t\t#\t%s%s\n", SE_TRANSITION_KEYS[k], nFileTarget(target), kClearFlag,
                     name, SE_TRANSITION_KEY_TEXT[k]);
    }
}

// An entry line's numbers, checked: the key code (any: an unknown key is counted and stored nowhere) and a
// target that is a screen slot or one of the run time's two special targets.
bool bEntry(const std::string& line, int* v, std::string& what) {
    const std::vector<std::string> w = vWords(line.substr(0, line.find('#')));
    if (!bInts(w, 0, kEntryFields, v, what)) return false;
    return bCheck(v[1] >= -2 && v[1] < SE_SCREEN_SLOTS, "target", v[1], "-2..299", what);
}

int nModelTarget(int fileTarget) {
    return fileTarget == -1 ? SE_TARGET_BACK : fileTarget == -2 ? SE_TARGET_CLEAR : fileTarget;
}

// Reads count entry lines into the screen (null: counted only).
void vReadEntries(CLineReader& rd, se_CScreenList* s, int count) {
    std::string line;
    bool hash = false;
    for (int i = 0; i < count && rd.bNextData(line, hash); ++i) {
        if (rd.bRefused()) continue;
        // A count larger than the entries that follow: the next screen's line (or the file's end) is no
        // entry of this screen, and is read as what it is.
        const std::vector<std::string> w = vWords(line.substr(0, line.find('#')));
        int screen[kScreenFields] = {};
        std::string notScreen;
        if (bCommonLine(w) || (w.size() == 1 && onInt(w[0]) == -1) ||
            (w.size() >= kScreenFields && bInts(w, 0, kScreenFields, screen, notScreen))) {
            rd.report().vNote(rd.nLine(), "the transitions end after " + std::to_string(i) + " of " +
                                              std::to_string(count) + " entries");
            rd.vAgain();
            return;
        }
        int v[kEntryFields] = {};
        std::string what;
        if (!bEntry(line, v, what)) {
            rd.report().vNote(rd.nLine(), what);
            continue;
        }
        const int k = se_nTransitionIndex(v[0]);
        if (s != nullptr && k >= 0) s->m_anTransition[k] = nModelTarget(v[1]);
    }
}

// The text of a file's line without its line end; false at the end of the file. *cut: the file ended the
// line, no newline did.
bool bPlainLine(FILE* f, std::string& line, bool* cut = nullptr) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kLineMax) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (cut != nullptr) *cut = c == EOF;
    return any;
}

} // namespace

int se_nTransitionIndex(int keyCode) {
    for (int k = 0; k < SE_TRANSITIONS; ++k)
        if (SE_TRANSITION_KEYS[k] == keyCode) return k;
    return -1;
}

// ---- transitions
// -------------------------------------------------------------------------------------------

int se_CScreenManager::se_bWtransSave(const std::string& path) {
    FILE* f = fpCreate(path);
    if (f == nullptr) return 0;
    vWriteHead(f, kTitleWtrans);
    se_CScreenList* common = se_opGetCommonScreen();
    const int commonCount = se_nItemCount(common, SE_COUNT_TRANSITIONS);
    std::fprintf(f, "#공통\nCOMMON \t %d\n", commonCount);
    if (commonCount > 0) {
        std::fputs(kColsTransition, f);
        vWriteEntries(f, *this, common);
    }
    for (int n = 0; n < kScreensWritten; ++n) {
        se_CScreenList* s = se_opGetScreenObject(n);
        if (!bWrittenScreen(s)) continue;
        const int count = se_nItemCount(s, SE_COUNT_TRANSITIONS);
        if (count == 0)
            std::fputs(kNoTargets, f);
        else
            vWriteScreenHead(f, s);
        std::fputs(kColsScreen, f);
        std::fprintf(f, "%d\t%d\t%d\t%d\t%d\t%d\t%d\n", n, s->m_nRefreshRate, s->m_nScreenPriority,
                     s->m_nLink, s->m_nScreenColor, s->m_abCommonUsage[kFlagTransitions], count);
        if (count > 0) {
            std::fputs(kColsTransition, f);
            vWriteEntries(f, *this, s);
        }
    }
    vWriteEnd(f);
    return bClose(f) ? 1 : 0;
}

int se_CScreenManager::se_bWtransLoad(const std::string& folder) {
    FILE* f = fpOpenIn(folder, kFileWtrans);
    if (f == nullptr) {
        vMissing(kMissingWtrans);
        return 0;
    }
    CReport report(kFileWtrans);
    CLineReader rd(f, report);
    std::string line;
    bool hash = false;
    while (rd.bNextData(line, hash)) {
        if (rd.bRefused()) continue;
        const std::vector<std::string> w = vWords(line.substr(0, line.find('#')));
        if (bCommonLine(w)) {
            // The count follows the word on its line or, as the installation writes it, on the next one.
            // (an int, -1 for none, rather than an optional: the release build's optimiser takes the
            // optional's value for possibly unset here)
            int count = -1;
            if (w.size() > 1) {
                if (const std::optional<int> n = onInt(w[1])) count = *n;
            } else if (rd.bNextData(line, hash) && !rd.bRefused()) {
                const std::vector<std::string> next = vWords(line.substr(0, line.find('#')));
                if (!next.empty())
                    if (const std::optional<int> n = onInt(next[0])) count = *n;
            }
            if (count < 0) {
                report.vNote(rd.nLine(), "no count of the common transitions");
                continue;
            }
            se_CScreenList* common = count > 0 ? opLoadScreen(*this, SE_SCREEN_COMMON) : nullptr;
            vReadEntries(rd, common, count);
            continue;
        }
        if (!w.empty() && onInt(w[0]) == -1) break; // the end of the file
        int v[kScreenFields] = {};
        std::string what;
        if (!bInts(w, 0, kScreenFields, v, what)) {
            report.vNote(rd.nLine(), what);
            continue;
        }
        if (!bCheck(se_bValidScreen(v[0]), "screen", v[0], "0..299", what) ||
            !bCheck(bColour(v[4]), "border colour", v[4], "0..25", what)) {
            // The screen's entries are read over, so that none of them is taken for a screen line.
            report.vNote(rd.nLine(), what);
            vReadEntries(rd, nullptr, v[6]);
            continue;
        }
        if (v[6] == 0) {
            opTransitionScreen(*this, v[0], kNameNoScreen);
            continue;
        }
        se_CScreenList* s =
            opTransitionScreen(*this, v[0], v[0] == SE_SCREEN_INITIAL ? kNameInitial : kNameUnknown);
        if (s != nullptr) {
            s->m_nRefreshRate = v[1];
            s->m_nScreenPriority = v[2];
            s->m_nLink = v[3];
            s->m_nScreenColor = v[4];
            s->m_abCommonUsage[kFlagTransitions] = v[5];
        }
        vReadEntries(rd, s, v[6]);
    }
    std::fclose(f);
    return 1;
}

// ---- plug-ins on screens
// -----------------------------------------------------------------------------------

int se_CScreenManager::se_bAsfSave(const std::string& path) {
    FILE* f = fpCreate(path);
    if (f == nullptr) return 0;
    CReport report(kFileAsf);
    vWriteHead(f, kTitleAsf);
    auto writable = [&](const se_CScreenList* s, int i) {
        if (sdk_bAsfNameOk(s->m_astrAsfName[i])) return true;
        report.vNote(0,
                     "screen " + std::to_string(s->m_nScreenNum) +
                         ": a plug-in name that cannot name a file: " + FL_sShownText(s->m_astrAsfName[i]));
        return false;
    };
    const se_CScreenList* common = se_opGetCommonScreen();
    if (common != nullptr && common->m_bHasAsf != 0) {
        std::fputs("# 공통\nCOMMON \n", f);
        std::fputs(kColsAsf, f);
        for (int i = 0; i < common->m_nAsfCount && i < SE_ASF_SLOTS; ++i)
            if (writable(common, i))
                std::fprintf(f, "%d\t%d\t%s\n", common->m_anAsfPriority[i], common->m_anAsfKeyUsage[i],
                             common->m_astrAsfName[i].c_str());
        std::fputs("-1\n\n", f);
    }
    std::fputs(kColsAsf, f);
    for (int n = 0; n < kScreensWritten; ++n) {
        const se_CScreenList* s = se_opGetScreenObject(n);
        if (!bWrittenScreen(s) || s->m_bHasAsf == 0) continue;
        for (int i = 0; i < s->m_nAsfCount && i < SE_ASF_SLOTS; ++i)
            if (s->m_anAsfKind[i] != SDK_ASF_PARAMETER && writable(s, i))
                std::fprintf(f, "%d\t%d\t%d\t%s\n", n, s->m_anAsfPriority[i], s->m_anAsfKeyUsage[i],
                             s->m_astrAsfName[i].c_str());
    }
    vWriteEnd(f);
    return bClose(f) ? 1 : 0;
}

namespace {

// One plug-in entry onto a screen: false when the screen holds its ten already (the line is ignored).
bool bAddAsfEntry(se_CScreenList* s, int kind, const std::string& name, int priority, int keyUsage) {
    if (s->m_nAsfCount >= SE_ASF_SLOTS) return false;
    const int i = s->m_nAsfCount++;
    s->m_bHasAsf = 1;
    s->m_anAsfKind[i] = kind;
    s->m_astrAsfName[i] = name;
    s->m_anAsfPriority[i] = priority;
    s->m_anAsfKeyUsage[i] = keyUsage;
    return true;
}

} // namespace

int se_CScreenManager::se_bAsfLoad(const std::string& folder) {
    FILE* f = fpOpenIn(folder, kFileAsf);
    if (f == nullptr) {
        vMissing(kMissingAsf);
        return 0;
    }
    {
        CReport report(kFileAsf);
        CLineReader rd(f, report);
        std::string line;
        bool hash = false;
        bool inCommon = false;
        auto place = [&](se_CScreenList* s, int priority, int usage, const std::string& name) {
            if (!sdk_bAsfNameOk(name)) {
                report.vNote(rd.nLine(), "a plug-in name that cannot name a file: " + FL_sShownText(name));
                return;
            }
            if (s == nullptr || !bAddAsfEntry(s, SDK_ASF_PLUGIN, name, priority, usage)) return;
            if (se_opGetAsf(name) == nullptr)
                se_vAddAsf(name, SDK_ASF_PLUGIN, SDK_PARAM_NONE, "", 0, 0, 0, 0);
        };
        while (rd.bNextData(line, hash)) {
            if (rd.bRefused() || hash) continue; // lines holding "#" are comments of this file
            const std::vector<std::string> w = vWords(line);
            if (bCommonLine(w)) {
                inCommon = true;
                continue;
            }
            std::string what;
            int v[2] = {};
            if (inCommon) {
                if (!w.empty() && onInt(w[0]) == -1) {
                    inCommon = false;
                    continue;
                }
                if (!bInts(w, 0, 2, v, what) || w.size() < 3) {
                    report.vNote(rd.nLine(), what.empty() ? "no plug-in name" : what);
                    continue;
                }
                place(opLoadScreen(*this, SE_SCREEN_COMMON), v[0], v[1], w[2]);
                continue;
            }
            if (!w.empty() && onInt(w[0]) == -1) break;
            int s[3] = {};
            if (!bInts(w, 0, 3, s, what) || !bCheck(se_bValidScreen(s[0]), "screen", s[0], "0..299", what) ||
                w.size() < 4) {
                report.vNote(rd.nLine(), what.empty() ? "no plug-in name" : what);
                continue;
            }
            place(opLoadScreen(*this, s[0]), s[1], s[2], w[3]);
        }
    }
    std::fclose(f);
    se_bParamLoad(folder);
    return 1;
}

// ---- parameter screens
// -------------------------------------------------------------------------------------

int se_CScreenManager::se_bParamSave(const std::string& path) {
    FILE* f = fpCreate(path);
    if (f == nullptr) return 0;
    vWriteHead(f, kTitleParam);
    std::fputs("# SN\tCategory \tType\n#\n####\t0:Parameter\t0:Fixed\n####\t1:Diagnosis\t1:Floating\n####\t"
               "2:Status\n\n",
               f);
    for (int n = 0; n < kScreensWritten; ++n) {
        const se_CScreenList* s = se_opGetScreenObject(n);
        if (!bWrittenScreen(s) || s->m_bHasAsf == 0) continue;
        for (int i = 0; i < s->m_nAsfCount && i < SE_ASF_SLOTS; ++i) {
            if (s->m_anAsfKind[i] != SDK_ASF_PARAMETER) continue;
            const sdk_CAsf* a = se_opGetAsf(s->m_astrAsfName[i]);
            if (a != nullptr) std::fprintf(f, "%d\t%d\t%d\n", n, a->m_nParamType, kParamFixed);
        }
    }
    vWriteEnd(f);
    return bClose(f) ? 1 : 0;
}

int se_CScreenManager::se_bParamLoad(const std::string& folder) {
    FILE* f = fpOpenIn(folder, kFileParam);
    if (f == nullptr) {
        vMissing(kMissingParam);
        return 0;
    }
    {
        CReport report(kFileParam);
        CLineReader rd(f, report);
        std::string line;
        bool hash = false;
        while (rd.bNextData(line, hash)) {
            if (rd.bRefused() || hash) continue;
            // A line that ends at its first or second character ends the file, as the run time reads it.
            if (line.size() < 2) break;
            const std::vector<std::string> w = vWords(line);
            if (w.empty() || !onInt(w[0])) continue; // a line without a number
            if (*onInt(w[0]) == -1) break;
            int v[3] = {};
            std::string what;
            if (!bInts(w, 0, 3, v, what) || !bCheck(se_bValidScreen(v[0]), "screen", v[0], "0..299", what) ||
                !bCheck(v[1] >= 0 && v[1] < kParamCategories, "category", v[1], "0..2", what)) {
                report.vNote(rd.nLine(), what);
                continue;
            }
            se_CScreenList* s = se_opGetScreenObject(v[0]);
            if (s == nullptr && se_bAddScreen(kNameUnknown, 0, SE_ADD_ROOT, v[0], -1, 0, 0, 0) != 0) {
                s = se_opGetScreenObject(v[0]);
                if (s != nullptr) s->m_bInUse = 1;
            }
            if (s == nullptr || !bAddAsfEntry(s, SDK_ASF_PARAMETER, kParamNames[v[1]], v[1], v[2])) continue;
            bool registered = false;
            for (const auto& a : m_asfList)
                registered = registered || (a->m_nAsfType == SDK_ASF_PARAMETER && a->m_nParamType == v[1]);
            if (!registered) se_vAddAsf(kParamNames[v[1]], SDK_ASF_PARAMETER, v[1], "", 0, 0, 0, 0);
        }
    }
    std::fclose(f);
    return 1;
}

// ---- version and process names
// -----------------------------------------------------------------------------

int se_CScreenManager::se_bVersionSave(const std::string& folder,
                                       const std::array<std::string, 4>& processes) {
    const std::string dir = sFolder(folder);
    // A text with a line break would end up as a second line the shell never reads (or as a fifth name).
    auto broken = [](const std::string& t) { return t.find_first_of("\r\n") != std::string::npos; };
    bool ok = true;
    if (broken(m_strVersion)) {
        se_nMessageBox("The version text holds a line break; Version.txt is not written.", kCaptionError,
                       SE_MB_OK);
        ok = false;
    } else if (FILE* f = fpCreate(dir + kFileVersion)) {
        std::fputs(m_strVersion.c_str(), f);
        ok = bClose(f);
    } else {
        ok = false;
    }
    if (!ok) se_nMessageBox(("Failed to write " + dir + kFileVersion).c_str(), kCaptionError, SE_MB_OK);
    bool rtss = true;
    for (const std::string& p : processes)
        if (broken(p)) rtss = false;
    if (!rtss) {
        se_nMessageBox("A process name holds a line break; rtss.txt is not written.", kCaptionError,
                       SE_MB_OK);
    } else if (FILE* f = fpCreate(dir + kFileRtss)) {
        for (const std::string& p : processes)
            std::fprintf(f, "%s;\n", p.c_str());
        rtss = bClose(f);
        if (!rtss) se_nMessageBox(("Failed to write " + dir + kFileRtss).c_str(), kCaptionError, SE_MB_OK);
    } else {
        rtss = false;
        se_nMessageBox(("Failed to write " + dir + kFileRtss).c_str(), kCaptionError, SE_MB_OK);
    }
    return ok && rtss ? 1 : 0;
}

int se_CScreenManager::se_bVersionLoad(const std::string& folder, std::array<std::string, 4>* processes) {
    FILE* f = fpOpenIn(folder, kFileVersion);
    if (f == nullptr) {
        vMissing(kMissingVersion);
        return 0;
    }
    std::string line;
    while (bPlainLine(f, line)) {
        if (line.find('#') != std::string::npos) continue;
        if (line.empty()) break;
        m_strVersion = line;
    }
    std::fclose(f);
    FILE* r = fpOpenIn(folder, kFileRtss);
    if (r == nullptr || processes == nullptr) {
        if (r != nullptr) std::fclose(r);
        return 1;
    }
    CReport report(kFileRtss);
    int lineNo = 0;
    for (std::string& p : *processes) {
        bool cut = false;
        if (!bPlainLine(r, line, &cut)) break;
        ++lineNo;
        // Every name is written with its ";": a line without one names no process (the shell takes none
        // from it), and at the end of the file it is the front of a line the file lost.
        if (line.find(';') == std::string::npos) {
            report.vNote(lineNo, std::string(cut ? "the file ends in the middle of a line: "
                                                 : "a line without \";\" names no process: ") +
                                     FL_sShownText(line));
            continue;
        }
        line.erase(std::remove(line.begin(), line.end(), ';'), line.end());
        const std::string problem = se_sProcessFileProblem(line);
        if (!problem.empty()) {
            report.vNote(lineNo, "the process file name " + FL_sShownText(line) + " " + problem);
            continue;
        }
        p = line;
    }
    std::fclose(r);
    return 1;
}

std::string se_sProcessFileProblem(const std::string& name) {
    if (name.empty()) return "is empty";
    if (name.find_first_of("/\\") != std::string::npos) return "holds a folder separator";
    if (name.find("..") != std::string::npos) return "holds \"..\"";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "holds a control character";
    return "";
}
