// ScreenBaseRTX (and its plain build ScreenBase): the library every operator screen runs on, as its host,
// the operator shell, calls it.
//
// The host calls OD_vCreateOperData once with its main window and maps: the library then reads the
// screen-description files of the current layout, loads the screen plug-ins named in Asf.txt and keeps one
// process-wide state until OD_vReleaseOperData. Every exported function checks that its table exists and
// does nothing without it. All calls come from the host's user-interface thread; only the key mapping is
// locked (plug-ins may call it from elsewhere).
#pragma once

#include "ScreenPlugin.h"

#include <cstdint>

struct MAP_TData;
struct MAP_TBData;

// A variable display (Vdata.txt item).
struct OD_TVarData {
    int nX, nY, nPrio, nAttr, nKind, nMask, nShift, nUnit, nListCnt;
    int anListValue[50];
    char aszListText[50][50];
    int nArea, nIndex;
    char szFormat[52];
    int nRW, nAxis;
    int nUpChk;
    double dUpVal;
    int nLowChk;
    double dLowVal;
    int nMulArea, nMulIndex, nAddArea, nAddIndex;
    double dReplaced;
    int nLastInt;
    double dLastDouble;
    char szLastText[60];
    int nChanged;
    int nLastTime[3]; // clock kind: the date or time drawn last
    int nFmtOk;       // the format takes this kind's arguments (else the item draws nothing)
};

typedef COLORREF OD_TColorTable[50];

extern "C" {
// ---- start-up and state ----------------------------------------------------------------------------------
void OD_vCreateOperData(QWidget* mainWnd, MAP_TData* map, MAP_TBData* bmap, int sysPrio, int reserved,
                        MAP_CMapMnger* mapManager, OD_CDC* bootDc, int firstLine);
void OD_vReleaseOperData();
void OD_vSetRootDirectory(const char* path);
void OD_vSetCh(int channel);
int OD_nScale(int size);
void OD_vScaleRect(QRect* rect, double factor);
void OD_vSetInputError(int code);
// The library's modal message boxes go to this hook when one is set (the test host's seam); null restores
// the message box over the main window.
typedef void (*OD_TMessageHook)(const char* text, const char* caption);
void OD_vSetMessageHook(OD_TMessageHook hook);

// ---- plug-ins ------------------------------------------------------------------------------------------
void OD_vAsfCreate(int screen, QWidget* wnd, int a, MAP_CMapMnger* map, int b);
void OD_vAsfDestroy(int screen);
void OD_vAsfShow(int screen);
void OD_vAsfHide(int screen);
void OD_vAsfRefresh(int screen);
void OD_vAsfPaint(int screen, OD_CDC* dc);
void OD_vAsfSize(int screen, UINT type, int cx, int cy);
int OD_nAsfWndProc(int screen, UINT msg, WPARAM wParam, LPARAM lParam, int* result);
void OD_vCommAsfCreate(QWidget* wnd, int a, MAP_CMapMnger* map, int b);
void OD_vCommAsfDestroy();
void OD_vCommAsfShow();
void OD_vCommAsfHide();
void OD_vCommAsfRefresh();
void OD_vCommAsfPaint(OD_CDC* dc);
void OD_vCommAsfSize(UINT type, int cx, int cy);
int OD_nCommAsfWndProc(UINT msg, WPARAM wParam, LPARAM lParam, int* result);

// ---- built-in modules (parameter, diagnosis and status screens placed by Param.txt) ---------------------
void OD_vShowWindow(int screen);
void OD_vHideWindow(int screen);
void OD_vRefresh(int screen);
int OD_nWndProc(int screen, UINT msg, WPARAM wParam, LPARAM lParam);
// The parameter log (ParameterLog.txt in the installation root): the shell closes it once the HMI base is
// created and then asks whether a parameter lay outside its limits.
void OD_vWriteParamOutOfRange(const char* name, int group, int number, double value, double min, double max);
int OD_bIsParamOutOfRange();
void OD_vCloseParamOutOfRangeFile();

// ---- fonts and colours -----------------------------------------------------------------------------------
void OD_vSetColor(const COLORREF* table); // 50 entries
void OD_vEraseText(OD_CDC* dc, int x, int y, int attr, int width, int colour);

// ---- painting ------------------------------------------------------------------------------------------
void OD_vDrawAtPaint(OD_CDC* dc, int screen);
void OD_vDrawAxisData(OD_CDC* dc, int screen, int redrawAll);
int OD_nGetMouseFText(int screen, int x, int y);

// ---- key-in box ------------------------------------------------------------------------------------------
void OD_vDrawCursor(OD_CDC* dc, int screen, int on);
void OD_vInputKBoxData(OD_CDC* dc, int screen, int character);
void OD_vBackKBoxData(OD_CDC* dc, int screen);
void OD_vCancelKBoxData(OD_CDC* dc, int screen);
void OD_vEnterKBoxData(OD_CDC* dc, int screen);
void OD_vInitMDIKey(); // the mapping lock and a cleared shift state (called by OD_vCreateOperData)
void OD_vEndMDIKey();
// The typed text and the shown text of a screen's box ("" without one), for the host and the tests.
const char* OD_pszGetKBoxText(int screen);
const char* OD_pszGetKBoxDisplay(int screen);

// ---- variable displays -----------------------------------------------------------------------------------
void OD_vDrawVData(OD_CDC* dc, int screen, int redraw);
void OD_vMoveVData(OD_CDC* dc, int screen, UINT direction);
void OD_vMoveUpDnVData(OD_CDC* dc, int screen, int direction);
int OD_nGetMouseVData(OD_CDC* dc, int screen, int x, int y);
void OD_vMoveSelVData(OD_CDC* dc, int screen, int item);
void OD_vSetStartPosition(int screen);
void OD_vSetAllStartPosition();
OD_TVarData* OD_tpGetSelVarData(int screen);
OD_TVarData* OD_tpGetVarData(int screen, int n);
int OD_nGetSelPosition(int screen);
int OD_nGetCommCnt();
int OD_nSchPara(int area, int index, int axis, int* screen, int* item, int* writable);
int OD_nWriteCNCVData(OD_TVarData* item, const char* text);
int OD_nCalcHexToDec(const char* text);

// ---- screens and transitions -----------------------------------------------------------------------------
int OD_nGetFirstScreen();
int OD_vSetCurScreen(int screen);
int OD_nGetScrRRate(int screen);
COLORREF OD_tGetScrColor(int screen);
int OD_nGetTransScreen(int screen, int key, int* clearFlag);

// ---- alarms and operator messages ------------------------------------------------------------------------
void OD_vCheckAlmOpData(OD_CDC* dc, int screen);
void OD_vDrawAlmOpData(OD_CDC* dc, int screen, int show);
void OD_vResetAlmData();
void OD_vResetOpData();

// ---- help ----------------------------------------------------------------------------------------------
void OD_vShowHelp(int screen);
void OD_vHideHelp();
// The help window (null before OD_vCreateOperData), for the host's and the tests' use.
QWidget* OD_opGetHelpWnd();
}

// ---- fixed-pitch screen fonts (C++; shared with the configuration toolkit)
// ---------------------------------
#include <QFont>
// A fixed-pitch font of the given cell: the face asked for when it is installed, else a fixed-pitch face of
// the system stretched to the cell's width. weight 700 makes it bold.
QFont OD_oMakeFixedFont(const char* face, int width, int height, int weight);
// Whether a scalable face of that name (case-insensitive) is installed.
bool OD_bHasScalableFace(const char* face);
// The first installed fixed-pitch face with Korean glyphs (the setup installs NanumGothicCoding), or "".
QString OD_sKoreanFixedFace();
