// The program manager screen: the program explorer in the host window, the operator's keys turned into
// explorer operations, and the choice of the program the AUTO channel runs.
#pragma once

#include "scf_Frame.h"

#include "pm_CListView.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

// Cells of the system map the screen reads and writes.
enum pmgr_ECell : int {
    kbAutoRunning = 18080, // NC-to-PLC word 8: bit 2 automatic operation running
    kBitAutoRunning = 2,
    kbProtection = 2068, // PLC-to-NC word 5: bit 0 program protection
    kBitProtection = 0,
    kbOperatorMsg = 21728, // NC-to-PLC word 920: the operator-message word
};
// ASF_vError's codes and the operator-message bits they set.
enum pmgr_EError : unsigned {
    kErrAutoRunning = 0, // program selection refused during automatic operation: bit 0
    kErrCurrentProg = 1, // the current main or sub program cannot be deleted or renamed: bit 13
    kErrProtected = 2,   // program protection on: bit 14
};
struct pmgr_TErrorBit {
    unsigned uCode;
    int nBit;
};
inline constexpr pmgr_TErrorBit kPmgrErrorBits[] = {
    {kErrAutoRunning, 0}, {kErrCurrentProg, 13}, {kErrProtected, 14}};
// The machine type whose program selection needs the EDIT mode.
inline constexpr double kPmgrEditOnlyMachine = 2.0;
// Capacities of the channel's program texts in the system map: a longer folder or name is not selected.
inline constexpr std::size_t kPmgrPathCapacity = 400;
inline constexpr std::size_t kPmgrNameCapacity = 200;
// The explorer's colours (COLORREF).
inline constexpr COLORREF kPmgrCommentText = 0x00000080; // RGB(128, 0, 0)
inline constexpr COLORREF kPmgrPreviewText = 0x00800000; // RGB(0, 0, 128)
inline constexpr COLORREF kPmgrWhite = 0x00FFFFFF;

// The layout of the explorer in the small and large layouts.
struct pmgr_TLayout {
    int nX, nY;
    int aWidths[4];
    int nHeight, nPreview;
    int nFontHeight, nFontWidth;
};
inline constexpr pmgr_TLayout kPmgrLayout[2] = {
    {10, 76, {115, 55, 85, 115}, 315, 230, 12, 6},
    {13, 95, {144, 69, 106, 150}, 394, 288, 16, 8},
};
inline constexpr int kPmgrFontWeight = 400;

class pmgr_CAdmin : public QObject {
public:
    pmgr_CAdmin(const scf::TModule& module);
    ~pmgr_CAdmin() override;
    void vShow();
    void vHide();
    int nWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    void vError(unsigned code);
    pm_CListView* opExplorer() { return m_opExplorer.get(); }
    const std::string& sFolder() const { return m_sFolder; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void vKeyDown(UINT key);
    void vSelectProgram();
    bool bProtected();
    bool bCommentFocused() const;
    bool bAutoRunning() const;
    void vMark(bool copy);
    void vPaste();
    std::string sProg(bool main) const;

    scf::TModule m_tModule;
    std::unique_ptr<pm_CListView> m_opExplorer;
    std::string m_sBase, m_sFolder, m_sExt;
    QLineEdit* m_opRenameEdit = nullptr;
    std::vector<std::string> m_aSources, m_aNames;
};
