// The tool life screen: use time and load count of tools 1-16, the targets the operator sets, the
// warning bit per tool when a target is reached, the grid that shows them and the file that keeps them.
//
// The counting runs on host timer 30030 from create to destroy, whether the screen is shown or not; all of
// it on the shell's user-interface thread. Warning bits of the shared F words change by atomic OR/AND.
#pragma once

#include "scf_CGridCtrl.h"
#include "scf_Frame.h"
#include "tl_ToolFile.h"

#include <memory>

inline constexpr UINT kTlTimer = 30030;
inline constexpr UINT kTlTimerMs = 100;
inline constexpr int kTlGridId = 3004;
inline constexpr int kTlTitleId = 3005;
inline constexpr int kTlRows = kTlTools + 1; // one header row
inline constexpr int kTlCols = 5;
enum tl_EColumn : int {
    kTlColTool = 0,
    kTlColUse = 1,
    kTlColTargetTime = 2,
    kTlColCount = 3,
    kTlColTargetCount = 4
};

// Map places (channel 0).
inline constexpr std::size_t kbTlTool = 2048; // backup map int32: the tool in the spindle
inline constexpr int kbTlRun = 18080;         // F word 8: bit 0 and bit 2 cycle, bit 1 feed hold
inline constexpr int kbTlEnable = 18444;      // F word 99: bit 1
inline constexpr int kbTlWarnings = 21732;    // F word 921: bit k - 1 for tool k
inline constexpr int kTlBitCount = 0, kTlBitHold = 1, kTlBitCycle = 2, kTlBitEnable = 1;

// Counting steps and limits.
inline constexpr double kTlTick = 0.1;            // seconds per counted tick
inline constexpr double kTlTotalWrap = 5999940.0; // 99999 minutes
inline constexpr std::int32_t kTlCountWrap = 9999;
inline constexpr int kTlSaveTicks = 3600000; // a save every 100 hours of ticks
inline constexpr long kTlMaxTargetMinutes = 99999;
inline constexpr long kTlMaxTargetCount = 9999;

// Colours of the grid.
inline constexpr COLORREF kTlUseBk = 0xC0FFFF;    // RGB(255, 255, 192)
inline constexpr COLORREF kTlCountBk = 0xDCDCC0;  // RGB(192, 220, 220)
inline constexpr COLORREF kTlLockedBk = 0xEBEBEB; // RGB(235, 235, 235): targets below access level 1

class tl_CToolMngrAdmin;

class tl_CToolMngrGridCtrl : public scf::CGridCtrl {
public:
    tl_CToolMngrGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* host,
                         tl_CToolMngrAdmin* admin);
    void OnEndEditCell(int row, int col, const QString& text) override;

private:
    tl_CToolMngrAdmin* m_opAdmin;
};

class tl_CToolMngrAdmin {
public:
    tl_CToolMngrAdmin(const scf::TModule& module);
    virtual ~tl_CToolMngrAdmin();

    void vShow();
    void vHide();
    void vPaint(OD_CDC* dc);
    int nWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    void vTick();
    void vEndEdit(int row, int col, const QString& text);
    // Writes the file; a failure shows the error box and keeps the old file.
    void vSave();

    tl_CToolMngrGridCtrl* tpGrid() const { return m_opGrid.get(); }
    scf::CGridCtrl* tpTitle() const { return m_opTitle.get(); }
    const tl_TTools& aTools() const { return m_aTools; }
    int nTickCount() const { return m_nTicks; }

private:
    void vFillRow(int tool);
    void vFillUse(int tool);
    void vResetOne();
    void vResetAll();
    std::int32_t nSpindleTool() const;
    std::string sRoot() const;
    void vWarn(int tool, bool on);
    int nScale(int v) const { return scf::nScale(m_tModule.nLarge, v); }

    scf::TModule m_tModule;
    tl_TTools m_aTools{};
    std::int32_t m_nCurrent = 0, m_nLast = 0;
    int m_nTicks = 0;
    std::unique_ptr<tl_CToolMngrGridCtrl> m_opGrid;
    std::unique_ptr<scf::CGridCtrl> m_opTitle;
};
