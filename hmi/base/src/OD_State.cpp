// Start-up and release of the HMI base, its process-wide state, the description-file readers and the small
// helpers every part uses.
#include "OD_Internal.h"

#include "bh_CModule.h"

#include "FL_File.h"
#include "FL_FindNoCase.h"
#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "MapText.h"

#include <QMessageBox>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace L = MAP_Layout;

namespace OD {

namespace {

// Map positions the start-up reads or writes.
constexpr int kdStartMark1 = 70271;      // written 0.16 at start-up (the map owner's meaning)
constexpr int kdStartMark2 = 70272;      // written 0.0
constexpr int kdAxisKindBase = 54269;    // + 500 axis: the axis type (0 none, 1 servo, 2 spindle)
constexpr int kdShownSpindle = 15581;    // the spindle axis (counted from 1) that is shown
constexpr int kdAxisNameCode = 42341;    // + axis
constexpr int kdAxisForceOn = 42587;     // + axis
constexpr int kdAxisHide = 5186;         // + axis
constexpr int kwInputError = 4512 + 910; // F word 910 of channel 0; + 1000 per channel

// Progress texts of the start-up, with their line offsets.
struct TProgress {
    int nOffset;
    const char* pszText;
};
constexpr TProgress kProgress[] = {
    {10, "Loading Bmp/Box/Init Data"}, {30, "Loading Alarm Data"},      {50, "Loading Warning Data"},
    {70, "Loading Stext Data"},        {90, "Loading Ftext/Kbox Data"}, {110, "Loading Asf/Wtrans Data"},
    {130, "Loading Vdata/Axis Data"},
};
constexpr COLORREF kProgressColour = 0xFFFFFF;

OD_TMessageHook g_fnMessageHook = nullptr;

int nTruncSys(int index) {
    return L::nTrunc(L::rdSys(*st().tpMap, index));
}

void vComputeAxisStates() {
    TState& s = st();
    for (int i = 0; i < kAxes; ++i) {
        int state = nTruncSys(kdAxisKindBase + 500 * i);
        if (state == 2 && nTruncSys(kdShownSpindle) == i + 1) state = 1;
        if (nTruncSys(kdAxisNameCode + i) == 0) state = 0;
        if (nTruncSys(kdAxisForceOn + i) != 0) state = 1;
        if (nTruncSys(kdAxisHide + i) == 1) state = 0;
        s.anAxisState[i] = state;
        s.anAxisName[i] = nTruncSys(kdAxisNameCode + i);
    }
}

void vProgress(OD_CDC* boot, int firstLine, int group) {
    if (boot == nullptr) return;
    boot->vSetTextColor(kProgressColour);
    boot->vSetOpaque(true);
    QFontMetrics fm(boot->painter() != nullptr ? boot->painter()->font() : QFont());
    const QString text = QString::fromUtf8(kProgress[group].pszText);
    const int y = 20 * firstLine + kProgress[group].nOffset;
    boot->vText(QRect(50, y, fm.horizontalAdvance(text) + 1, fm.height()), text, OD_CDC::kDtLeft);
    if (st().opMainWnd != nullptr) st().opMainWnd->update();
}

} // namespace

TState& st() {
    static TState state;
    return state;
}

std::string sLayoutDir() {
    return st().sDataPath + (st().nLayout != 0 ? "HMIData_L/" : "HMIData_S/");
}

std::string sFindFile(const std::string& folder, const std::string& relative) {
    auto found = FL_bFindFileNoCase(folder, relative);
    return found ? *found : std::string();
}

FILE* fpOpenLayoutFile(const char* name) {
    const std::string path = sFindFile(sLayoutDir(), name);
    return path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
}

bool bKorean() {
    const int lang = MAP_CMapMnger::MAP_nGetLanguage();
    return lang == kLangKorean || lang == kLangKoreanJohab;
}

void vMessage(const char* text, const char* caption) {
    if (g_fnMessageHook != nullptr) {
        g_fnMessageHook(text, caption);
        return;
    }
    QMessageBox::warning(st().opMainWnd, QString::fromUtf8(caption != nullptr ? caption : ""),
                         QString::fromUtf8(text));
}

bool bFontOk(int font) {
    if (font >= 0 && font < kFontCount) return true;
    vMessage("The setting of the font size is not correct", "");
    return false;
}

// ---- readers ---------------------------------------------------------------------------------------------

namespace {
bool bSeparator(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
void vSkipComment(FILE* f) {
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\r' && c != '\n') {
    }
    // The line end that closes the comment is dropped with it; a CR LF pair counts as one.
    if (c == '\r') {
        const int next = std::fgetc(f);
        if (next != '\n' && next != EOF) std::ungetc(next, f);
    }
}
} // namespace

std::string sReadToken(FILE* f) {
    std::string token;
    if (f == nullptr) return token;
    int c;
    // Leading separators and comments.
    for (;;) {
        c = std::fgetc(f);
        if (c == EOF || c == 0xFF) return token;
        if (c == '#') {
            vSkipComment(f);
            continue;
        }
        if (!bSeparator(c)) break;
    }
    for (;;) {
        if (static_cast<int>(token.size()) < kTokenMax) token.push_back(static_cast<char>(c));
        c = std::fgetc(f);
        if (c == EOF || c == 0xFF) break;
        // A comment does not end the token: what follows the line end joins it.
        while (c == '#') {
            vSkipComment(f);
            c = std::fgetc(f);
        }
        if (c == EOF || c == 0xFF || bSeparator(c)) break;
    }
    return token;
}

std::string sReadLine(FILE* f) {
    std::string line;
    if (f == nullptr) return line;
    int c;
    do {
        c = std::fgetc(f);
    } while (c == ' ' || c == '\t');
    // The first character after the blanks is taken even when it is a line end: the text then runs to the
    // end of the next line (a line end itself is never part of the text).
    if (c == EOF) return line;
    do {
        if (c != '\r' && c != '\n' && static_cast<int>(line.size()) < kTokenMax)
            line.push_back(static_cast<char>(c));
        c = std::fgetc(f);
    } while (c != EOF && c != '\r' && c != '\n');
    if (c == '\r') {
        const int next = std::fgetc(f);
        if (next != '\n' && next != EOF) std::ungetc(next, f);
    }
    // A text cut at the limit must not end inside a character.
    line.resize(MAP_Text::nFitUtf8(line.c_str(), line.size()));
    return line;
}

int nNumber(const std::string& token) {
    return std::atoi(token.c_str());
}

int nToken(FILE* f) {
    return nNumber(sReadToken(f));
}

double dToken(FILE* f) {
    return std::atof(sReadToken(f).c_str());
}

bool bIsCommon(const std::string& token) {
    return token.find("COMMON") != std::string::npos || token.find("common") != std::string::npos;
}

bool bReadCommonHead(FILE* f) {
    if (bIsCommon(sReadToken(f))) return true;
    std::rewind(f);
    return false;
}

int nScale(int size) {
    return st().nLayout != 0 ? static_cast<int>(size * 1.25 + 0.5) : size;
}

} // namespace OD

using namespace OD;

extern "C" {

void OD_vSetMessageHook(OD_TMessageHook hook) {
    g_fnMessageHook = hook;
}

void OD_vSetRootDirectory(const char* path) {
    if (path == nullptr) return;
    std::string root(path, strnlen(path, L::kSysRootCap - 1));
    if (!root.empty() && root.back() != '/') root += '/';
    st().sRoot = root;
    st().bRootSet = true;
}

void OD_vSetCh(int channel) {
    // Channels index per-channel map areas: one outside 0-2 would reach a neighbouring area.
    if (channel >= 0 && channel < L::kPaths) st().nCh = channel;
}

void OD_vSetSysPrio(int level) {
    st().nSysPrio = level;
}

int OD_nGetSysPrio() {
    return st().nSysPrio;
}

int OD_nScale(int size) {
    return nScale(size);
}

void OD_vScaleRect(QRect* rect, double factor) {
    if (rect == nullptr) return;
    const int l = static_cast<int>(rect->left() * factor), t = static_cast<int>(rect->top() * factor);
    // A QRect's right edge is the last pixel inside; the Windows rectangle's right lies one past it.
    const int r = static_cast<int>((rect->right() + 1) * factor),
              b = static_cast<int>((rect->bottom() + 1) * factor);
    rect->setCoords(l, t, r - 1, b - 1);
}

void OD_vSetInputError(int code) {
    TState& s = st();
    if (s.tpMap == nullptr || (code != 0 && code != 1)) return;
    MAP_Atomic::ulOrBits(L::rulSysWord(*s.tpMap, kwInputError + 1000 * s.nCh), MAP_Atomic::ulBit(code));
}

void OD_vCreateOperData(QWidget* mainWnd, MAP_TData* map, MAP_TBData* bmap, int sysPrio, int /*reserved*/,
                        MAP_CMapMnger* mapManager, OD_CDC* bootDc, int firstLine) {
    TState& s = st();
    if (map == nullptr || bmap == nullptr || mapManager == nullptr) return;
    if (s.bCreated) OD_vReleaseOperData();
    L::rdSys(*map, kdStartMark1) = 0.16;
    L::rdSys(*map, kdStartMark2) = 0.0;
    s.opMainWnd = mainWnd;
    s.opMap = mapManager;
    s.tpMap = map;
    s.tpBMap = bmap;
    s.nCh = 0;
    vComputeAxisStates();
    s.nSysPrio = sysPrio;
    if (!s.bRootSet) s.sRoot = FL_sInstallRoot();
    char data[L::kDataPathCap] = {};
    mapManager->MAP_vGetDataPath(data, sizeof data);
    s.sDataPath = data;
    if (!s.sDataPath.empty() && s.sDataPath.back() != '/') s.sDataPath += '/';
    s.nLayout = L::nTrunc(L::rdSys(*map, L::kdScreenLayout)) != 0 ? 1 : 0;
    s.bCreated = true;
    OD_vCreateFont();

    vProgress(bootDc, firstLine, 0);
    OD_vLoadBmp();
    OD_vLoadBox();
    OD_vLoadInit();
    vProgress(bootDc, firstLine, 1);
    OD_vLoadAlmLog();
    OD_vLoadAlmBox();
    OD_vLoadAlmData();
    vProgress(bootDc, firstLine, 2);
    OD_vLoadOpBox();
    OD_vLoadOpData();
    vProgress(bootDc, firstLine, 3);
    OD_vLoadStext();
    vProgress(bootDc, firstLine, 4);
    OD_vLoadFtext();
    OD_vLoadKbox();
    vProgress(bootDc, firstLine, 5);
    OD_vLoadAsf();
    OD_vLoadWtrans();
    vProgress(bootDc, firstLine, 6);
    OD_vLoadVdata();
    OD_vLoadAxis();
    OD_vInitMDIKey();
    nLoadParamModules(tpModuleTable(), s.sDataPath, mainWnd, mapManager, s.nLayout);
    vCreateHelp();
}

void OD_vReleaseOperData() {
    TState& s = st();
    if (!s.bCreated) return;
    vReleaseParamModules();
    vDestroyHelp();
    OD_vDeleteFonts();
    vReleaseItems();
    OD_vReleaseAlmOpData();
    vReleaseAlmLog();
    OD_vFreeStext();
    vReleaseFtext();
    vReleaseKbox();
    OD_vReleaseAsf();
    OD_vFreeWtrans();
    OD_vReleaseVData();
    OD_vEndMDIKey();
    s.bRootSet = false;
    s.bCreated = false;
    s.opMainWnd = nullptr;
    s.tpMap = nullptr;
    s.tpBMap = nullptr;
    s.opMap = nullptr;
}

} // extern "C"
