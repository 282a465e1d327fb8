// The edit screen: one editor on the host window, worked with eight soft keys on two pages, tied to channel
// 0's program in EDIT mode, locked while the program is protected or running, saving when EDIT mode ends
// or switches programs, and publishing the edited file as channel 2's program when it is hidden.
#pragma once

#include "ScreenPlugin.h"
#include "scf_Frame.h"

#include <memory>
#include <string>

#include <QGuiApplication>

class pe_CEditMain;
class pm_CFileDlg;
class HLP_CFrameWnd;

namespace pt {

// Cells of the maps the screen reads and writes.
inline constexpr int kbAutoWord = 18080; // NC-to-PLC word 8: bit 2 automatic operation running
inline constexpr int kBitAutoRunning = 2;
inline constexpr int kbProtect = 2068; // PLC-to-NC word 5: bit 0 program protection
inline constexpr int kBitProtect = 0;
inline constexpr int kdMacroEdit = 4770;    // 0: the macro programs 9000-9999 are read-only
inline constexpr int kbOperatorMsg = 21728; // NC-to-PLC word 920: the operator-message word
inline constexpr double kNoTeachIn = 1.0;   // the machine type without teach-in (S[42288])
inline constexpr int kMacroFirst = 9000, kMacroLast = 9999;

// ASF_vError's codes and the operator-message bits they set.
struct TErrorBit {
    unsigned uCode;
    int nBit;
};
inline constexpr TErrorBit kErrorBits[] = {{100, 2}, {101, 11}};

// The soft-key pages.
enum EPage : int { kMainPage = 0, kUtilPage = 1 };
// The warnings (message box over the host, caption "Warnning").
enum EWarning : int { kWarnEditMode = 0, kWarnRunning = 1 };

// The editor's place (small layout; the editor scales it itself).
inline constexpr int kEditX = 10, kEditY = 80, kEditW = 340, kEditH = 325;
// The help window: place and size (unscaled) in the large and small layouts.
inline constexpr int kHelpLargeX = 100, kHelpLargeY = 100, kHelpLargeW = 600, kHelpLargeH = 400;
inline constexpr int kHelpSmallX = 30, kHelpSmallY = 40, kHelpSmallW = 580, kHelpSmallH = 400;

// A base name that is a macro program number (9000-9999).
bool bIsMacroName(const std::string& base);
// The byte offset of the start of line (1-based) in program bytes; 0 for line 1 and lines beyond the end
// give the offset after the last line start.
std::int32_t lLineStart(const std::string& bytes, int line);

// Which of Ctrl and Shift are held (the tests' seam; null restores the keyboard's own state).
typedef Qt::KeyboardModifiers (*TModifierQuery)();
void vSetModifierQuery(TModifierQuery query);

class CScreen {
public:
    CScreen(const scf::TModule& module);
    ~CScreen();
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    void vShow();
    void vHide();
    void vRefresh();
    void vPaint(OD_CDC* dc);
    LPARAM lWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    void vError(unsigned code);

    pe_CEditMain* opEditor() const { return m_opEditor.get(); }
    pm_CFileDlg* opDialog() const { return m_opDialog.get(); }
    HLP_CFrameWnd* opHelp() const { return m_opHelp.get(); }
    int nPage() const { return m_nPage; }
    const std::string& sNcFolder() const { return m_sNcFolder; }

private:
    // Saves the text to a path between the save-in-progress marks; false when the editor failed.
    bool bSave(const std::string& path);
    // A save of the screen's own whose failure the operator is told of.
    bool bSaveOrTell(const std::string& path);
    void vWarn(int warning);
    void vDrawPage(OD_CDC* dc);
    void vRedraw();
    void vCaretToAutoPos();
    void vCaretToStart();
    void vRunningLock(bool& stopped, std::string& folder);
    bool bIsCurrent(const std::string& path) const;
    std::string sCurrent() const;
    std::string sBaseOfCurrent() const;
    bool bMacroLocked(const std::string& base) const;
    std::string sMacroFolder(const std::string& ncPath) const;
    std::string sProgPath(const std::string& ncPath, const std::string& name) const;
    void vKeyMain(UINT key);
    void vKeyUtil(UINT key);
    // The save dialog; true and the path on OK.
    bool bAskSavePath(std::string& path);
    void vReportCaretLine(const std::string& sub);
    std::string sNcPath() const;
    std::string sSubProg() const;
    std::string sMainProg() const;
    int nMode() const;
    bool bRunning() const;

    scf::TModule m_tModule;
    std::unique_ptr<pe_CEditMain> m_opEditor;
    std::unique_ptr<pm_CFileDlg> m_opDialog;
    std::unique_ptr<HLP_CFrameWnd> m_opHelp;
    std::string m_sNcFolder;
    int m_nPage = kMainPage;
    int m_nBusy = 0;
    int m_nSaving = 0;
    int m_nFirstShow = 1;
    int m_nLastMode = 0;
    int m_nLastRunning = 0;
    // The byte offsets of the caret line, cached by document revision and line.
    int m_nCacheRevision = -1, m_nCacheLine = -1;
    std::int32_t m_lCachePos = 0;
};

} // namespace pt
