// The program explorer: the file browser of the program screens.
//
// A list in report view (control 101) placed in a host window it does not own, with a status line, a message
// line that is also the comment editor, a preview list and a preview picture. It shows the programs of the
// current folder, the sub-folders, the drives (mounted file systems), a row for the program folder and the
// mounted network, walks through them, and copies, moves, pastes, renames and deletes programs with their
// comment files (pm_Folder.h).
//
// Everything the operator does in the list reaches the host window first (WM_NOTIFY from 101, pm_Notify.h);
// the host hands the notification back to pm_nOnMessage, which acts on it. The explorer reports a chosen
// file through the caller's three buffers and pm_bIsFile; the caller names the programs that may be
// neither deleted nor renamed. Paths and names are kept whole, whatever their length.
#pragma once

#include "pm_CControl.h"
#include "pm_CNetControl.h"
#include "pm_Companions.h"
#include "pm_Row.h"
#include "pm_Texts.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

// The log-on of a network server that refuses the connection without one (or with the one given): the
// server's address in, the user and password out; false when the operator gives none. The default asks
// with a small dialog; the tests put their own.
using pm_TLogonPrompt =
    std::function<bool(const std::string& server, std::string& user, std::string& password)>;
void pm_vSetLogonPrompt(pm_TLogonPrompt prompt);

class pm_CListView : public QTreeWidget {
public:
    // The kind of the last opened row.
    enum EChosen : int { kChosenFolder = 0, kChosenFile = 1 };
    // Paste modes.
    enum EPaste : int { kPasteAsk = 0, kPasteOneOfMany = 1, kPasteOverwrite = 2 };
    // Results of pm_nDeleteFile.
    enum EDelete : int { kDeleteAsked = 0, kDeleteRefused = 1, kDeleteNothing = 2 };

    pm_CListView();
    ~pm_CListView() override;

    void pm_vSetFileData();
    void pm_vSetFileData(const char* const* captions, const char* const* exts, const char* const* types,
                         const int* values, const char* const* texts);
    // The explorer's own texts in Korean (1) or English (0); English unless set.
    void pm_vSetLanguage(int korean);
    int pm_vInitialize(QWidget* parent, int x, int y, const int* widths, int height, int previewWidth,
                       std::string* baseBuffer, std::string* folderBuffer, std::string* extBuffer,
                       const char* const* messages, const std::string& programFolder, int large);
    void pm_vSetKeyMappingFunc(pm_TKeyMapping mapping);
    void pm_vSetFont(int height, int width, int weight);
    // WM_NOTIFY from the host: 2 while not initialised, 0 for another control or a refused event, 1 handled.
    int pm_nOnMessage(UINT id, LPARAM header);
    // WM_COMMAND from the host: 0 when handled (id 102 gaining the focus gives it back to the list), else 1.
    int pm_nOnClientFocus(WPARAM wParam, LPARAM lParam);
    void pm_vShowWindow();
    void pm_vHideWindow();
    int pm_bIsFile() const { return m_eChosen == kChosenFile ? 1 : 0; }
    int pm_bIsUnicodeFile() const;
    int pm_bSelectFileItem(int row);
    void pm_vSetCurrentItem(int row);
    void pm_vSetCurrentFile(const std::string& path);
    void pm_vDisplayFile();

    // File operations.
    void pm_vCopyFile();
    void pm_vMoveFile();
    void pm_vPasteFile(int mode);
    void pm_vCancel();
    QLineEdit* pm_opRenameFile(int& refused, const std::string& mainProg, const std::string& subProg,
                               int autoRun);
    int pm_nDeleteFile(const std::string& mainProg, const std::string& subProg, int unused);
    void pm_vCommentReturn();
    const std::string& pm_caGetCaBuffer() const { return m_sCaBuffer; }
    void pm_vSetCaBuffer(const std::string& path) { m_sCaBuffer = path; }
    const std::string& pm_caGetCaFileName() const { return m_sCaFileName; }
    void pm_vSetCaFileName(const std::string& name) { m_sCaFileName = name; }
    void pm_vSplitFile(const std::string& path);

    void pm_vSendMessage(const std::string& text);
    void pm_vRedrawScreen();
    void pm_vOnDestroy();
    const std::string& pm_caGetCurrentDir() const { return m_sCurrentDir; }
    pm_CCommentWnd* pm_opGetCommentWnd() { return m_opComment; }
    void pm_vPreviewWndOnOff(int on) { m_bPreviewOn = on != 0; }
    void pm_vCommentWndOnOff(int on) { m_bCommentOn = on != 0; }
    void pm_vShowBmpWnd(int on);
    void pm_vSetCount(int count) { m_nNetCount = count; }
    int nModify(int measure) const;

    // The flags the program manager sets and clears while it copies or moves several files.
    bool m_bCopyPending = false;
    bool m_bMovePending = false;
    bool m_bPasteConflictOccurred = false;

    // For the lister and the network browser: a row inserted at a position (clamped to the end), with the
    // texts of its four columns; the row index.
    int nInsertRow(int at, const pm_TRow& row, const std::vector<std::string>& texts);
    void vClearRows();
    int nRows() const { return static_cast<int>(m_aRows.size()); }
    const pm_TRow* tpRow(int row) const;
    int nCurrentRow() const { return m_nCurrent; }
    bool bConflictPending() const { return m_bConflictPending; }
    bool bDeletePending() const { return m_bDeletePending; }
    bool bNetwork() const { return m_bNetwork; }
    bool bFilesOnly() const { return m_bFilesOnly; }
    QString sStatus(int part) const;
    pm_CListBox* opPreview() { return m_opPreview; }
    pm_CBmpWnd* opPicture() { return m_opPicture; }
    QLineEdit* opLabelEditor() { return m_opLabelEdit; }
    // The key of a Qt key event as the screens know it (the numeric pad's "+" is pm_VK_ADD); 0 for none.
    static UINT uKeyOf(const QKeyEvent* e);
    // The keys the list sends on to the host window.
    static bool bForwarded(UINT key);
    static bool bForwardedSys(UINT key);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Copy (move false) or move: the current file marked for the next paste.
    void vMarkFile(bool move);
    void vNotify(int code, int row);
    void vSendToHost(UINT message, WPARAM wParam);
    bool bListHasFocus() const;
    bool bCommentHasFocus() const;
    void vOnItemChanged(int row);
    void vOpenRow(int row);
    void vFill(const std::string& folder, bool withDrives);
    void vFillNetwork(const pm_TNetResource* parent);
    void vShowCount();
    void vEndLabelEdit(bool accepted);
    void vOnEndLabelEdit(int row, const char* text);
    bool bConflictKey(UINT key);
    bool bDeleteKey(UINT key);
    // The connected network share (the temporary drive) is given up.
    void vEndTemporaryConnection() { m_oControl.pm_vSetTempDrive({}); }
    // Connects a network share: it stands among the drives under its address, and its programs and
    // folders are listed.
    void vOpenNetworkShare(const std::string& share);
    // After a network listing that failed with error: the log-on is asked for when the server wants one;
    // true when one was given (the listing is then made again).
    bool bLogonAfter(int error, const std::string& server);
    const char* szMsg(int index) const;
    const char* szOwn(int index) const;
    std::string sSourceTargetFolder() const;
    void vRebuildAndSelectFirst(const std::string& message);
    std::string sFailure(int result) const;

    QWidget* m_opHost = nullptr;
    int m_nLarge = 0;
    std::string* m_opBase = nullptr;
    std::string* m_opFolder = nullptr;
    std::string* m_opExt = nullptr;
    const char* const* m_aMessages = nullptr;
    int m_nKorean = 0;
    std::string m_sProgramFolder;
    std::string m_sCurrentDir;
    int m_nCurrent = -1;
    EChosen m_eChosen = kChosenFolder;
    bool m_bNotInit = true;
    bool m_bFilesOnly = false;
    bool m_bNetwork = false;
    bool m_bConflictPending = false;
    bool m_bDeletePending = false;
    bool m_bPreviewOn = true;
    bool m_bCommentOn = true;
    bool m_bBmpShown = false;
    bool m_bFilling = false;
    std::string m_sCaBuffer, m_sCaFileName, m_sDelete, m_sLastTarget;
    int m_nNetCount = 0;
    int m_nHeight = 0, m_nPreview = 0, m_nX = 0, m_nY = 0;

    pm_TFileData m_tData{};
    pm_CControl m_oControl;
    pm_CNetControl m_oNet;
    std::vector<pm_TRow> m_aRows;
    QFont m_oFont1, m_oFont2, m_oFont3;
    QLineEdit* m_opDummy = nullptr;
    QLabel* m_opStatus[2] = {nullptr, nullptr};
    QLabel* m_opMessageLabel = nullptr;
    pm_CCommentWnd* m_opComment = nullptr;
    pm_CListBox* m_opPreview = nullptr;
    pm_CBmpWnd* m_opPicture = nullptr;
    QPointer<QLineEdit> m_opLabelEdit;
    int m_nLabelRow = -1;
    pm_TKeyMapping m_fnMapping = nullptr;
};
