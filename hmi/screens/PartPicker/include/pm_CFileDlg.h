// The program file dialog: the modal open and save-as dialog of the program screens.
//
// A dialog (resource 47000) with the program explorer inside, so that the operator chooses a file exactly
// as in the program manager; in save type a name field (46000) below the list takes a typed name. The
// chosen file is reported as a full path and as its folder, base name and extension. Every key-down that
// reaches the dialog goes to the owner window first as pm_WM_FILEDLG_KEY, so that the owning screen keeps
// seeing the operator's keys while the dialog is open; a file chosen from the list is told to the owner as
// the same message with wParam 13.
//
// A name or path longer than the chosen-file fields (259 characters) is refused: the dialog stays open and
// the explorer's message line says why; nothing is cut into another file's name.
#pragma once

#include "pm_CListView.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <string>

// The message the owner receives (WM_USER + 300) for every key-down and for a chosen file (wParam 13).
inline constexpr UINT pm_WM_FILEDLG_KEY = WM_USER + 300;
inline constexpr WPARAM pm_kFileChosen = VK_RETURN;

// Resource ids of the dialog and its controls.
enum pm_EFileDlgId : int {
    pm_kIdFileDlg = 47000,
    pm_kIdNameEdit = 46000,  // the name field
    pm_kIdNameLabel = 46001, // "File Name"
    pm_kIdHintLabel = 46002, // the F1 hint
};

// The dialog types.
enum pm_EDialogType : int { pm_kDlgSave = 0, pm_kDlgOpen = 1 };

// The capacity of the chosen-file fields: a name or path of more characters is refused.
inline constexpr std::size_t pm_kMaxPath = 259;
// Capacity of a display extension or type text.
inline constexpr std::size_t pm_kMaxDispText = 99;

class pm_CFileDlg : public QDialog {
public:
    explicit pm_CFileDlg(QWidget* parent = nullptr);
    ~pm_CFileDlg() override;

    void pm_vSetDialogType(int type) { m_nType = type == pm_kDlgSave ? pm_kDlgSave : pm_kDlgOpen; }
    int pm_bGetDialogType() const { return m_nType; }
    void pm_vSetInitDirectory(const char* folder);
    // Module-wide: the owner window that receives the keys, and the large-layout flag.
    static void pm_vSetOwnerWnd(QWidget* owner, int large);
    void pm_vSetKeyMappingFunc(pm_TKeyMapping mapping) { m_fnMapping = mapping; }
    void pm_vPreviewWndOnOff(int on) { m_bPreview = on != 0; }
    void pm_vCommentWndOnOff(int on) { m_bComment = on != 0; }
    // Replaces the five display extensions and their type texts (each cut to 99 characters).
    void pm_vSetDispExt(const char* const* exts, const char* const* types);
    void pm_vSetExt(const char* ext);

    // The modal run: IDOK when a file was chosen, IDCANCEL otherwise.
    int pm_nDoModal();

    const std::string& pm_caGetFullPath() const { return m_sFullPath; }
    const std::string& pm_caGetPathOnly() const { return m_sPathOnly; }
    const std::string& pm_caGetFileName() const { return m_sFileName; }
    const std::string& pm_caGetFileExt() const { return m_sFileExt; }
    // Size in bytes of the chosen file; -1 when it cannot be opened.
    long long pm_nGetFileSize() const;
    // Closes an open dialog as cancelled.
    void pm_vCloseWindow();

    // The large-layout enlargement.
    int nModify(int measure) const;
    void pm_vExpandScreen();
    void pm_vExpandItem(QWidget* item);
    static void pm_vExpandRect(QRect* rect, double factor);

    // For the owner and the tests: the explorer of the current run (null outside one), the name field.
    pm_CListView* opExplorer() const { return m_opExplorer.get(); }
    QLineEdit* opNameEdit() const { return m_opName; }
    int nLanguageKorean() const { return m_nKorean; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void vInitDialog();
    void vDestroyRun();
    // A key-down that reached the dialog: to the owner, then the dialog's own keys. True when consumed.
    bool bKeyDown(UINT key, LPARAM lParam);
    bool bSysKeyDown(UINT key);
    void vOnListReturn(int code, LPARAM header);
    void vOnNameReturn();
    // The chosen file into the fields; false (and a message) when it does not fit them.
    bool bTakeChosen(const std::string& folder, const std::string& base, const std::string& ext);
    void vSaveCheck();
    void vRefuseLong();
    void vTellOwner(WPARAM wParam, LPARAM lParam);

    int m_nType = pm_kDlgOpen;
    std::string m_sFullPath, m_sPathOnly, m_sFileName, m_sFileExt;
    std::string m_sInitDir;
    bool m_bPreview = true;
    bool m_bComment = true;
    std::string m_aDispExt[pm_kExtensions];
    std::string m_aDispType[pm_kExtensions];
    std::string m_sDefaultExt = ".nc";
    pm_TKeyMapping m_fnMapping = nullptr;
    int m_nKorean = 0;
    bool m_bRunning = false;

    // The explorer of the current run and its caller buffers.
    std::unique_ptr<pm_CListView> m_opExplorer;
    std::string m_sBase, m_sFolder, m_sExt;
    QLineEdit* m_opName = nullptr;
    QLabel* m_opNameLabel = nullptr;
    QLabel* m_opHint = nullptr;
};
