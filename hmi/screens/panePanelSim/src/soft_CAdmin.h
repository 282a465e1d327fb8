// The soft operator panel: the layout file SoftOP.txt, the items it describes and the map words they
// use.
//
// Push buttons write bits of the NC-PLC signal words and light from the PLC's answer, lamps follow bits,
// value texts show map values, frames and fixed texts are drawn, rotary switches and emergency-stop
// buttons hand the state of an operator-panel control to the map, a keyboard button shows and hides the
// on-screen keyboard and program buttons start outside programs. Every item is checked against the map
// areas when it is read: an item whose word, index, channel or bits lie outside its area is refused with
// its line, and reading goes on.
#pragma once

#include "ScreenPlugin.h"

#include "MAP_CMapMnger.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class soft_CPanelButton;
class soft_CLamp;
class soft_CRotaryItem;
class soft_CEStopItem;

// ---- map areas
// --------------------------------------------------------------------------------------------- Area codes of
// the names an item gives (X, Y, T, C, R, D, G, F, PA, PI, PM, PP, PS, SV, SN, MV, MN, B, PU).
enum ESoftArea : int {
    kAreaNone = -1,
    kAreaX = 0,
    kAreaY = 1,
    kAreaT = 2,
    kAreaC = 3,
    kAreaR = 4,
    kAreaD = 5,
    kAreaG = 6,
    kAreaF = 7,
    kAreaPA = 8,
    kAreaPI = 9,
    kAreaPM = 10,
    kAreaPP = 11,
    kAreaPS = 12,
    kAreaSV = 13,
    kAreaSN = 14,
    kAreaMV = 16, // 15 is no area
    kAreaMN = 17,
    kAreaB = 18,
    kAreaPU = 19,
};

// Where an area lies: in which map, its first byte, the bytes from one channel to the next (0: the area has
// no channels), how many channels and how many words or doubles a channel has, and the size of one.
struct TSoftAreaShape {
    bool bBackup;
    std::size_t uBase;
    std::size_t uChannelStride;
    int nChannels;
    int nCount;
    int nItemBytes; // 4: a 32-bit word, 8: a double
};
// The shape of an area code; false for codes that are no area.
bool soft_bAreaShape(int code, TSoftAreaShape& shape);
// Whether word or index n of the channel lies inside the area (a channel-less area takes any channel >= 0).
bool soft_bInArea(int code, int channel, int n);

int soft_nGetAreaCode(const char* name);
// The value an area holds at (channel, index): words of the system map unsigned, of the backup map signed,
// doubles as they are; 0 for codes that are no area and for places outside the area.
double soft_dGetAreaValue(const MAP_TData& map, const MAP_TBData& bmap, int code, int channel, int index);
// The signal word of the system map an item of kind X, Y, G or F addresses (word numbers: X n, Y 256 + n,
// G 512 + 1000 ch + n, F 4512 + 1000 ch + n); -1 for other codes.
int soft_nSignalWord(int code, int channel, int n);

// Bits: bit 0 is the least significant. The changes are atomic (the PLC and the real-time side change other
// bits of the same words).
void soft_vSetBit(std::uint32_t* word, int bit);
void soft_vClearBit(std::uint32_t* word, int bit);
int soft_nGetBit(std::uint32_t word, int bit);
// "r,g,b" to r + 256 g + 65536 b (each number cut to its byte).
unsigned long soft_lParseRGB(const char* text);

// ---- drawn items
// -------------------------------------------------------------------------------------------
struct BOX_DATA {
    int nX, nY, nWidth, nHeight, nStyle;
};
struct V_TEXT {
    int nArea, nChannel, nIndex, nX, nY, nFg, nBg, nMode;
    char szFormat[52];
    double dLast;
    bool bDrawn; // dLast holds the value drawn last
};
struct S_TEXT {
    int nX, nY, nFg, nBg, nMode;
    char szText[100];
};

// ---- the administrator
// -------------------------------------------------------------------------------------
class soft_CAdmin {
public:
    static constexpr int kButtons = 100, kLamps = 100, kBoxes = 200, kVTexts = 200, kSTexts = 200,
                         kRotaries = 50, kEStops = 10;
    // Token lengths: a token, an area name, a value-text format (bytes, without the terminator).
    static constexpr int kTokenBytes = 99, kAreaBytes = 11, kFormatBytes = 51;

    soft_CAdmin(QWidget* parent, MAP_CMapMnger* map, int language);
    virtual ~soft_CAdmin();
    soft_CAdmin(const soft_CAdmin&) = delete;
    soft_CAdmin& operator=(const soft_CAdmin&) = delete;

    int ad_nInitialize();
    // Reads SoftOP.txt of the layout and creates its items: 1 when the file cannot be opened, else 0.
    int ad_nLoadFile();
    // Reads an open layout file (the path is only named in reports).
    int ad_nLoadFrom(std::FILE* f, const std::string& name);
    // The two token readers; the line counter follows the line ends they pass.
    void ad_vFScanItemStr(std::FILE* f, std::string& out);
    void ad_vFScanFormatStr(std::FILE* f, std::string& out);

    int ad_nCreateButton(int kind, const char* area, int channel, int word, int bit, int pulseOffset, int x,
                         int y, int width, int height, int fontHeight, const char* caption,
                         unsigned long textColour, unsigned long backColour, unsigned long activeTextColour,
                         unsigned long activeBackColour, const char* picture1, unsigned long transparent1,
                         const char* picture2, unsigned long transparent2, int alignment, const char* text);
    int ad_nCreateLamp(int kind, const char* area, int channel, int word, int bit, int x, int y,
                       const char* offPicture, const char* onPicture);
    void ad_vAddBox(int x, int y, int width, int height, int style);
    void ad_vAddVText(const char* area, int channel, int index, int x, int y, int fg, int bg, int mode,
                      const char* format);
    void ad_vAdd_SText(int x, int y, int fg, int bg, int mode, const char* text);
    int ad_nCreateRotary(int kind, const char* area, int channel, int word, int bit, int x, int y, int size,
                         int count, int position, double firstAngle, double angleStep, const char* picture,
                         int windowX, int windowY);
    int ad_nCreateEStop(int kind, const char* area, int channel, int word, int bit, int x, int y,
                        int initialState, const char* picture, int windowX, int windowY);

    void ad_vShowButton();
    void ad_vHideButton();
    void ad_vRefreshButton();
    void ad_vShowLamp();
    void ad_vHideLamp();
    void ad_vRefreshLamp();
    void ad_vShowRotary();
    void ad_vHideRotary();
    void ad_vRefreshRotary();
    void ad_vShowEStop();
    void ad_vHideEStop();
    void ad_vRefreshEStop() {}
    void ad_vDrawAllBox(OD_CDC* dc);
    void ad_vDrawOneBox(OD_CDC* dc, const BOX_DATA* box);
    void ad_vDrawAllVText(OD_CDC* dc);
    void ad_vDrawOneVText(OD_CDC* dc, V_TEXT* text);
    // Value texts whose value moved by 1e-5 or more: the host repaints the screen (once a refresh).
    void ad_vRefreshAllVText();
    bool ad_bRefreshOneVText(V_TEXT* text);
    void ad_vDrawAll_SText(OD_CDC* dc);
    void ad_vDrawOne_SText(OD_CDC* dc, const S_TEXT* text);
    void ad_vShowKeyWnd();
    void ad_vHideKeyWnd();
    // Hides the keyboard only when this panel showed it (the shell's keyboard key shows it elsewhere).
    void ad_vHideOwnKeyWnd();
    int ad_vGetShowed();

    // What the tables hold, for the entry points and tests.
    int nButtons() const { return m_nButtons; }
    soft_CPanelButton* button(int i) const { return m_apButton[i].get(); }
    int nLamps() const { return m_nLamps; }
    soft_CLamp* lamp(int i) const { return m_apLamp[i].get(); }
    int nBoxes() const { return m_nBoxes; }
    int nVTexts() const { return m_nVTexts; }
    V_TEXT* vtext(int i) const { return m_apVText[i].get(); }
    int nSTexts() const { return m_nSTexts; }
    const S_TEXT* stext(int i) const { return m_apSText[i].get(); }
    int nRotaries() const { return m_nRotaries; }
    soft_CRotaryItem* rotary(int i) const { return m_apRotary[i].get(); }
    int nEStops() const { return m_nEStops; }
    soft_CEStopItem* estop(int i) const { return m_apEStop[i].get(); }
    const int* keyboardRect() const { return m_naKeyRect; }
    // The lines of the layout file that were refused, as reported.
    const std::vector<std::string>& reports() const { return m_aReports; }
    // The picture file of a name ("<data path>Bmp/<name>.bmp"); empty for "" and "!".
    std::string sPicturePath(const char* name) const;

private:
    void vReport(const char* why);
    bool bCheck(int code, int channel, int word, int bit, int firstBit, int lastBit, const char* what);
    template <typename T, std::size_t N>
    bool bRoom(const std::array<std::unique_ptr<T>, N>& table, int count, const char* what);

    MAP_CMapMnger* m_opMap;
    MAP_TData* m_tpMap;
    MAP_TBData* m_tpBMap;
    QWidget* m_opParent;
    int m_nLanguage;

    std::array<std::unique_ptr<soft_CPanelButton>, kButtons> m_apButton;
    int m_nButtons = 0;
    std::array<std::unique_ptr<soft_CLamp>, kLamps> m_apLamp;
    int m_nLamps = 0;
    std::array<std::unique_ptr<BOX_DATA>, kBoxes> m_apBox;
    int m_nBoxes = 0;
    std::array<std::unique_ptr<V_TEXT>, kVTexts> m_apVText;
    int m_nVTexts = 0;
    std::array<std::unique_ptr<S_TEXT>, kSTexts> m_apSText;
    int m_nSTexts = 0;
    std::array<std::unique_ptr<soft_CRotaryItem>, kRotaries> m_apRotary;
    int m_nRotaries = 0;
    std::array<std::unique_ptr<soft_CEStopItem>, kEStops> m_apEStop;
    int m_nEStops = 0;
    int m_naKeyRect[4] = {0, 0, 0, 0};
    bool m_bKeyboardShown = false; // shown by this panel's keyboard button

    std::string m_sDataPath; // ends with '/'
    std::string m_sFile;     // the layout file being read, for reports
    int m_nLine = 1;         // the line the reader stands in
    int m_nItemLine = 1;     // the line the current item's kind was read in
    std::vector<std::string> m_aReports;
};
