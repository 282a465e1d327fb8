// The boring and grooving set-up screen: the bore grid and the groove grid with their title grids, the
// machining conditions dialog, the two button bars and the file-name bar, over one open boring set.
//
// The rows live in the admin's lists while the shell runs; on every hide they are copied into the system
// and backup maps, where NC macro programs read them, and on every show read back. A set is opened or
// created by F7 (sb_SetFile.h), saved by F8, which also generates its NC program (sb_Program.h).
#pragma once

#include "sb_Program.h"
#include "sb_Rows.h"
#include "sb_SetFile.h"

#include "scf_CGridCtrl.h"
#include "scf_Frame.h"

#include <QFont>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class sb_CAdmin;

// Active parts of the screen (F5 steps through them).
enum sb_EPart : int { sb_kPartBore = 0, sb_kPartGroove = 1, sb_kPartDialog = 2, sb_kParts = 3 };

// Control ids of the screen's windows.
enum sb_EId : int {
    sb_kIdGrid = 13001,
    sb_kIdTitleGrid = 13002,
    sb_kIdCondDlg = 2002,
    sb_kIdBoreBar = 2003,
    sb_kIdGrooveBar = 2004,
    sb_kIdFileBar = 2005,
    sb_kIdSafety = 2009,
    sb_kIdApproach = 2003,
    sb_kIdApproachSpeed = 2002,
    sb_kIdCutSpeed = 2001,
    sb_kIdGrooveSpeed = 2011,
    sb_kIdMirrorX = 2015,
    sb_kIdMirrorY = 2016,
    sb_kIdFileLabel = 2026,
    sb_kIdFileText = 2027,
};

// Map cells of the rows (row i) and conditions.
enum sb_ECell : int {
    sb_kdBoreBase = 48268,
    sb_kdBoreX = 48368,
    sb_kdBoreY = 48468,
    sb_kdBoreZ = 48568,
    sb_kdBoreDepth = 48668,
    sb_kdBoreFlag = 48768, // + 100 k + i: the k-th spindle's flag
    sb_kdGrooveBase = 50168,
    sb_kbGrooveX = 6172,
    sb_kbGrooveY = 6272,
    sb_kbGrooveLength = 6372,
    sb_kbGrooveDepth = 6472,
    sb_kbSafety = 6162,
    sb_kbApproach = 6163,
    sb_kbApproachSpeed = 6073,
    sb_kbCutSpeed = 6072,
    sb_kbGrooveSpeed = 6164,
    sb_kbMirrorX = 6082,
    sb_kbMirrorY = 6083,
    sb_kdInchDisplay = 4768, // 1.0: inch display
};
inline constexpr int sb_kMapRowStride = 100; // each field of the map copy has room for 100 rows

// Columns of the grids.
enum sb_ECol : int {
    sb_kColNo = 0,
    sb_kColBase = 1,
    sb_kColX = 2,
    sb_kColY = 3,
    sb_kColZ = 4,
    sb_kColDepth = 5,
    sb_kColSpindle = 6
};
inline constexpr int sb_kBoreCols = sb_kColSpindle + sb_kSpindles;
inline constexpr int sb_kGrooveCols = sb_kColSpindle;

// Colours (0x00BBGGRR).
inline constexpr COLORREF sb_kActiveTitle = 0xFF0000;   // RGB(0, 0, 255)
inline constexpr COLORREF sb_kInactiveTitle = 0x303030; // RGB(48, 48, 48)
inline constexpr COLORREF sb_kFirstBankBk = 0xC0FFFF;   // RGB(255, 255, 192)
inline constexpr COLORREF sb_kSecondBankBk = 0xDCDCC0;  // RGB(192, 220, 220)
inline constexpr COLORREF sb_kRowNumberBk = 0xC0FFFF;   // RGB(255, 255, 192)
inline constexpr COLORREF sb_kDefaultCellBk = 0xE0FFFF; // RGB(255, 255, 224)
inline constexpr COLORREF sb_kDialogBk = 0xC0C0C0;      // RGB(192, 192, 192)
inline constexpr COLORREF sb_kFileNameText = 0x0000C0;  // RGB(192, 0, 0)
inline constexpr COLORREF sb_kCaptionText = 0x000000;
inline constexpr COLORREF sb_kToolLabelText = 0xFF7171; // RGB(113, 113, 255)

// The open dialog of a set (the tests' seam): the chosen path, empty when cancelled.
typedef std::string (*sb_TChooser)(QWidget* owner, const std::string& folder);
void sb_vSetChooser(sb_TChooser chooser); // null: the file dialog

class sb_CGridCtrl : public scf::CGridCtrl {
public:
    // part: sb_kPartBore or sb_kPartGroove; title: the title grid over the data grid.
    sb_CGridCtrl(sb_CAdmin* admin, int part, bool title, int rows, int cols, QWidget* host);
    int nPart() const { return m_nPart; }
    bool bTitle() const { return m_bTitle; }
    void OnEndEditCell(int row, int col, const QString& text) override;

protected:
    void OnKeyDown(UINT key, QKeyEvent* e) override;
    void OnKeyUp(UINT key, QKeyEvent* e) override;
    void OnLButtonDblClk(QMouseEvent*) override {} // a double click does nothing
    void mousePressEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    sb_CAdmin* m_opAdmin;
    int m_nPart;
    bool m_bTitle;
};

// The machining conditions dialog (2002): members and their controls.
class sb_CCondDlg : public QWidget {
public:
    sb_CCondDlg(sb_CAdmin* admin, QWidget* host, int large);
    sb_TConditions m_tCond;
    // Takes every value from the controls (false, with the prompt, when a field is no number), or shows
    // the members in them.
    bool bUpdateData(bool fromControls, bool prompt = true);
    QLineEdit* opEdit(int field) const { return m_aEdit[static_cast<std::size_t>(field)]; }
    QCheckBox* opMirror(int axis) const { return axis == 0 ? m_opMirrorX : m_opMirrorY; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    sb_CAdmin* m_opAdmin;
    std::array<QLineEdit*, sb_kCondFields> m_aEdit{};
    QCheckBox* m_opMirrorX = nullptr;
    QCheckBox* m_opMirrorY = nullptr;
};

// The button bars (2003 for the bore grid, 2004 for the groove grid): insert, delete, delete all.
class sb_CButtonBarDlg : public QWidget {
public:
    sb_CButtonBarDlg(sb_CAdmin* admin, QWidget* host, int part, int firstId, int large);
    QPushButton* opButton(int i) const { return m_aButton[static_cast<std::size_t>(i)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    sb_CAdmin* m_opAdmin;
    std::array<QPushButton*, 3> m_aButton{};
};
class sb_CButtonBar2Dlg : public sb_CButtonBarDlg {
public:
    sb_CButtonBar2Dlg(sb_CAdmin* admin, QWidget* host, int large);
};

// The file-name bar (2005): the open set's name.
class sb_CFileNameDlg : public QWidget {
public:
    sb_CFileNameDlg(sb_CAdmin* admin, QWidget* host, int large);
    void vSetName(const QString& name);
    QLabel* opText() const { return m_opText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    sb_CAdmin* m_opAdmin;
    QLabel* m_opText = nullptr;
};

class sb_CAdmin {
public:
    sb_CAdmin(QWidget* host, MAP_CMapMnger* map, int language);
    ~sb_CAdmin();

    void sb_vInit();
    void sb_vInitBore();
    void sb_vInitGroove();
    void sb_vGenBoreRow();
    void sb_vGenGrooveRow();
    void sb_vSetItemTextBore();
    void sb_vSetItemTextGroove();
    void sb_vInsertBoreData();
    void sb_vDeleteBoreData();
    void sb_vDeleteAllBoreData();
    void sb_vInsertGrooveData();
    void sb_vDeleteGrooveData();
    void sb_vDeleteAllGrooveData();
    void sb_vChangeGridFocus();
    void sb_vSetToPUMap();
    void sb_vGetFromPUMap();
    void sb_vSaveData();
    void sb_vLoadData();
    void sb_vGenerateGCode();

    // The entry points' work.
    void vShow();
    void vHide();
    void vPaint(OD_CDC* dc);
    int nWndProc(UINT message, WPARAM wParam, LPARAM lParam);

    // What the windows report.
    void vEndEdit(sb_CGridCtrl* grid, int row, int col, const QString& text);
    void vToggleSpindle(int row, int col);
    void vClicked(sb_CGridCtrl* grid);
    void vDialogFocused();
    void vForwardKey(UINT key);              // a window's F1-F10: focus and key to the host window
    void vBarCommand(int part, int command); // 0 insert, 1 delete, 2 delete all
    void vMessage(const char* text, const char* caption = "Warning", UINT type = MB_OK | MB_ICONWARNING);
    bool bAsk(const char* text);

    // State, for the tests.
    int nActivePart() const { return m_nActivePart; }
    bool bSetOpen() const { return m_nSetOpen != 0; }
    const std::string& sCurrentName() const { return m_sCurrentName; }
    const std::vector<CBoreStruct>& aBore() const { return m_aBore; }
    const std::vector<CGrooveStruct>& aGroove() const { return m_aGroove; }
    sb_CGridCtrl* tpGrid(int part) const {
        return part == sb_kPartGroove ? m_opGrooveGrid.get() : m_opBoreGrid.get();
    }
    sb_CGridCtrl* tpTitle(int part) const {
        return part == sb_kPartGroove ? m_opGrooveTitle.get() : m_opBoreTitle.get();
    }
    sb_CCondDlg* tpCond() const { return m_opCond.get(); }
    sb_CFileNameDlg* tpFileBar() const { return m_opFileBar.get(); }
    sb_CButtonBarDlg* tpBar(int part) const {
        return part == sb_kPartGroove ? m_opGrooveBar.get() : m_opBoreBar.get();
    }
    QWidget* opHost() const { return m_opHost; }
    int nScale(int v) const { return scf::nScale(m_nLarge, v); }
    std::string sRoot() const;
    static sb_TProgramMemory& rtMemory();

private:
    void vRecolourTitles();
    void vGenRows(int part);
    void vSetItemText(int part);
    void vFillRow(int part, int row);
    QString sCoord(double v) const;
    bool bNeedsSet();
    void vApplySet(sb_TSet&& set, const std::string& name);
    // Reads a set file into the lists; false (with its message) when the file is refused.
    bool bReadSet(const std::string& path, const std::string& name);
    void vStoreConditions(const sb_TConditions& c);

    QWidget* m_opHost;
    MAP_CMapMnger* m_opMap;
    MAP_TData* m_tpMap;
    MAP_TBData* m_tpBMap;
    int m_nLang;
    int m_nLarge;
    std::unique_ptr<sb_CGridCtrl> m_opBoreGrid, m_opBoreTitle, m_opGrooveGrid, m_opGrooveTitle;
    std::unique_ptr<sb_CCondDlg> m_opCond;
    std::unique_ptr<sb_CButtonBarDlg> m_opBoreBar, m_opGrooveBar;
    std::unique_ptr<sb_CFileNameDlg> m_opFileBar;
    std::vector<CBoreStruct> m_aBore;
    std::vector<CGrooveStruct> m_aGroove;
    int m_nActivePart = sb_kPartBore;
    std::string m_sCurrentName;
    std::string m_sWorkingName;
    int m_nSetOpen = 0;
    int m_nSuppressGeneration = 0;
    QFont m_oCaptionFont, m_oLabelFont;
};
