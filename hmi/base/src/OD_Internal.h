// The HMI base's process-wide state and the helpers its parts share (not exported).
#pragma once

#include "ScreenBase.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct MAP_TData;
struct MAP_TBData;

namespace OD {

inline constexpr int kScreens = 200; // screen numbers 0-199 in every per-screen table
inline constexpr int kAxes = 32;
inline constexpr int kTokenMax = 99; // characters of a token or a line-reader text
inline constexpr int kFontCount = 8;
inline constexpr int kLangKorean = 1042;
inline constexpr int kLangKoreanJohab = 2066;

inline bool bScreenOk(int screen) {
    return screen >= 0 && screen < kScreens;
}

struct TState {
    bool bCreated = false;
    QWidget* opMainWnd = nullptr;
    MAP_TData* tpMap = nullptr;
    MAP_TBData* tpBMap = nullptr;
    MAP_CMapMnger* opMap = nullptr;
    int nCh = 0;
    int nSysPrio = 0;
    std::string sRoot; // ends with '/'
    bool bRootSet = false;
    std::string sDataPath; // ends with '/'
    int nLayout = 0;       // 1 large (HMIData_L, 800x600), 0 small (HMIData_S, 640x480)
    int anAxisState[kAxes] = {};
    int anAxisName[kAxes] = {};
};
TState& st();

// The folder of the description files of the current layout, ending with '/'.
std::string sLayoutDir();
// A description file of the layout folder (found case-insensitively), opened "rb"; null when missing.
FILE* fpOpenLayoutFile(const char* name);
// A file under a folder, found case-insensitively; "" when missing.
std::string sFindFile(const std::string& folder, const std::string& relative);

bool bKorean();
// The modal message box of the library: routed to the test hook when one is set.
void vMessage(const char* text, const char* caption);
// "The setting of the font size is not correct" for font numbers 8 and 9; true when the font is usable.
bool bFontOk(int font);

// ---- description-file readers ----------------------------------------------------------------------------
// Token: the longest run of characters other than blank, tab, CR, LF; "#" comments to the line end; EOF or
// 0xFF ends it. At most kTokenMax characters are kept (the rest of a longer token is read and dropped).
std::string sReadToken(FILE* f);
// Line reader: blanks and tabs skipped, then everything to CR/LF or EOF.
std::string sReadLine(FILE* f);
// Decimal integer of a token: optional sign, leading digits, 0 when none (as the toolkit's files need).
int nToken(FILE* f);
double dToken(FILE* f);
int nNumber(const std::string& token);
bool bIsCommon(const std::string& token);
// Reads the first token: true when it announces a COMMON block; otherwise the file is rewound.
bool bReadCommonHead(FILE* f);
inline constexpr int kScreenListEnd = -1; // the screen number that ends a per-screen item file
// The shared layout of the per-screen item files (Bmp.txt, Box.txt, Stext.txt): an optional COMMON block,
// then screen records (screen number, COMMON flag, count, items) up to the end mark; each item is read by
// read(f). False when the file cannot be opened.
template <typename T, typename R> bool bLoadScreenLists(const char* file, std::vector<T>* lists, R read) {
    FILE* f = fpOpenLayoutFile(file);
    if (f == nullptr) return false;
    std::vector<T> common;
    bool hasCommon = bReadCommonHead(f);
    if (hasCommon) {
        const int n = nToken(f);
        for (int i = 0; i < n && !std::feof(f); ++i)
            common.push_back(read(f));
    }
    for (;;) {
        const std::string number = sReadToken(f);
        if (number.empty() || nNumber(number) == kScreenListEnd) break;
        const int screen = nNumber(number);
        const int commonFlag = nToken(f);
        const int count = nToken(f);
        std::vector<T> list;
        if (commonFlag != 0 && hasCommon) list = common;
        for (int i = 0; i < count && !std::feof(f); ++i)
            list.push_back(read(f));
        if (bScreenOk(screen)) lists[screen] = std::move(list);
    }
    std::fclose(f);
    return true;
}

// ---- scaling ---------------------------------------------------------------------------------------------
int nScale(int size);

// ---- fonts and colours (OD_Font.cpp)
// -----------------------------------------------------------------------
extern const int kFontAdvance[kFontCount];
extern const int kFontHeight[kFontCount];
void OD_vCreateFont();
void OD_vDeleteFonts();
const QFont& oBoldFont(int font);
// Colours by attribute; returns the fill colour index.
int OD_nSetTextColors(OD_CDC* dc, int fg, int bg, int attribute);
void vEraseText(OD_CDC* dc, int x, int y, int attr, int width, int colour);
// The area vEraseText fills: the text line of the attribute's font with its margin.
QRect oTextArea(int x, int y, int attr, int width);
// Draws a finished text as OD_vDrawText does after formatting.
void vDrawPlain(OD_CDC* dc, int x, int y, int width, int attr, UINT format, const std::string& text);
// The display columns of a text: an East-Asian wide character counts two.
int nColumns(const std::string& text);
// The bars rule of the text drawing.
std::string sStripBars(const std::string& text);
void vDrawEdge(OD_CDC* dc, const QRect& r, int border); // border 10..60 as in the mode

// ---- formats read from files (OD_Format.cpp)
// --------------------------------------------------------------- The conversions a format may hold, in
// order: 'c' a char, 'd' an int, 'f' a double, 's' a string. A format read from a file is used only when its
// conversions match the arguments of its item exactly.
bool bFormatMatches(const char* fmt, const char* argKinds);

// ---- loaders and their releases --------------------------------------------------------------------------
void OD_vLoadBmp();
void OD_vLoadBox();
void OD_vLoadAxis();
void vReleaseItems();
void OD_vLoadInit();
void OD_vLoadAlmLog();
void vReleaseAlmLog();
void OD_vAddAlmLog(int source, int group, int number, int logFlag, const char* text);
void OD_vClearAlmLogEntry(int group, int number, int logFlag);
void vSetAlmChanged();
void OD_vLoadAlmBox();
void OD_vLoadAlmData(); // Almdata.txt and the PLC alarm texts
void OD_vLoadOpBox();
void OD_vLoadOpData();                          // Opdata.txt and the PLC operator-message texts
void vDrawAlmOpCurrent(OD_CDC* dc, int screen); // the entries shown now, without stepping on
void OD_vReleaseAlmOpData();
void OD_vLoadStext();
void OD_vFreeStext();
void OD_vDrawStext(OD_CDC* dc, int screen);
void OD_vLoadFtext();
void vReleaseFtext();
void vDrawFtextScreen(OD_CDC* dc, int screen);
void OD_vLoadKbox();
void vReleaseKbox();
void vDrawKbox(OD_CDC* dc, int screen);
void OD_vLoadAsf();
void OD_vReleaseAsf();
void OD_vKBoxToAsf(int screen, const char* text);
void OD_vKBoxToCommAsf(const char* text);
void OD_vLoadWtrans();
void OD_vFreeWtrans();
int OD_nIsScrAllowed(int screen); // 1 when the access level reaches the screen's priority
void OD_vLoadVdata();
void OD_vReleaseVData();
void OD_vEnterVData(OD_CDC* dc, int screen, const char* text);
void vCreateHelp();
void vDestroyHelp();

} // namespace OD
