// The DNC block display's own block display: a list only, no captions and no progress bar, that follows
// either a program file (as the block display library does) or the DNC text ring the AUTO block feeder
// fills during DNC operation. Built into the DNC block display screen, which does not link the library; it
// reads and cuts file rows with the library's own rules (bd_LineReader).
#pragma once

#include "bd_CListBox.h"

#include <QBrush>
#include <QFont>

#include <cstdint>
#include <string>

class MAP_CMapMnger;
struct MAP_TData;
struct MAP_TBData;
struct PA_TPDNCBuff;

class bd_CMain {
public:
    // The program name the AUTO block data carries during DNC operation.
    static constexpr const char* kDncName = "DNC";

    bd_CMain() = default;
    ~bd_CMain();
    bd_CMain(const bd_CMain&) = delete;
    bd_CMain& operator=(const bd_CMain&) = delete;

    // The arguments of the library's display without the with-progress flag; the caption arguments and the
    // with-captions flag are ignored.
    void bd_vInit(QWidget* parent, int rows, int left, int top, int width, int captionLeft, int captionLift,
                  int lineCaptionWidth, int blockCaptionRight, unsigned long textColour,
                  unsigned long bkColour, int rowHeight, int withCaptions, int largeLayout);
    void bd_vSetFont(int height, int weight, int charSet, const char* face);
    void bd_vSetPointer(MAP_CMapMnger* map, PA_TPDNCBuff* ring);
    void bd_vRefresh(const char* name, unsigned long line, long offset);
    void bd_vSelect(const char* name, unsigned long line, long offset);
    void bd_vDncBlokRefresh();
    void bd_vDncBlockSelect(unsigned long line, int force);
    void bd_vSetFullPath(const char* programFolder, const char* systemFolder, int noMacroFolder);
    void bd_vSetLineDisplay(int on) { m_bLineDisplay = on != 0; }
    void bd_vShowDisplay(const char* name, unsigned long line, long offset);
    void bd_vHideDisplay();
    // A new start of automatic operation: the list empties and the next DNC refresh selects from line 1.
    void bd_vStartAgain();
    void bd_vEmpty();

    unsigned long bd_tGetTextColor() const { return m_tTextColour; }
    unsigned long bd_tGetBkColor() const { return m_tBkColour; }
    QFont* bd_tGetFont() const { return m_opFont; }
    QBrush* bd_tGetBrush() const { return m_opBrush; }
    bd_CListBox* bd_opGetListBox() const { return m_opList; }
    int bd_nGetRowCount() const { return m_nRows; }
    unsigned long bd_nGetTopLine() const { return m_nTopLine; }
    bool bd_bFirstTime() const { return m_bFirstTime; }

private:
    bool bFill(long offset, unsigned long top);
    void vBuildPath(const char* name);
    void vSelectRow(unsigned long line);

    bd_CListBox* m_opList = nullptr;
    QBrush* m_opBrush = nullptr;
    QFont* m_opFont = nullptr;
    unsigned long m_tTextColour = 0;
    unsigned long m_tBkColour = 0;
    unsigned long m_nTopLine = 0;
    unsigned long m_nCurLine = 0;
    std::string m_sProgName; // kept whole
    std::string m_sProgFolder;
    std::string m_sFileName;
    std::string m_sFullPath;
    int m_nRows = 0;
    int m_nItemHeight = 0;
    std::int64_t m_nFileTime = 0;
    bool m_bLineDisplay = false;
    std::string m_sSysFolder;
    bool m_bNoMacroFolder = false;
    MAP_CMapMnger* m_opMap = nullptr;
    MAP_TData* m_tpMap = nullptr;
    MAP_TBData* m_tpBMap = nullptr;
    PA_TPDNCBuff* m_tpRing = nullptr;
    bool m_bFirstTime = true;
};
