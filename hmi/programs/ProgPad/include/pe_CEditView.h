// The text pane of the program editor: a plain-text editor with partial loads of large programs, saving
// through a swap file, the caret line and a progress bar in the frame's status bar, bookmarks in a strip at
// its left edge, the modeless find/replace dialog with Replace All on the file, and the operator's function
// keys passed on to the screen.
//
// Nothing here throws: load, save and Replace All report a failure by the result 0 and leave the text and
// the program file as they were. While a save or Replace All runs (it lets waiting events run between its
// blocks) the text is read-only and every other file operation is refused.
#pragma once

#include "pe_Defs.h"
#include "pe_FileOps.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <string>

class QProgressBar;
class QTimer;
class pe_CEditDoc;
class pe_CFindDlg;
class pe_CMarkList;
class pe_CStatusBarCtrl;

// What a load or store works on: the file and the direction.
struct pe_CArchive {
    std::string sPath;
    bool bStoring = false;
};

class pe_CEditView : public QPlainTextEdit {
public:
    static int g_nTotalCount; // the next view's number

    explicit pe_CEditView(QWidget* parent = nullptr, int langIndex = pe::kLangEnglishIndex);
    ~pe_CEditView() override;

    // Loads (whole, head or tail part) or stores the text; 1 done, 0 failed (nothing changed).
    int pe_bSerialize(pe_CArchive& ar, int loadMode, const char* oldPath);
    int pe_nUpdateLineNumber(); // the 1-based caret line
    void pe_vUpdateScroll();
    void pe_vFindReplace(int find); // 1 find, 0 replace
    LPARAM OnFindReplace(WPARAM wParam, LPARAM lParam);
    // Replaces every occurrence of find in the program file and loads the same part again; in the editor
    // only when the text has no file. 1 done, 0 refused or failed (the file unchanged).
    int pe_bReplaceInFile(const QString& find, const QString& replace, const char* path);
    void OnTextNotFound(const char* text);
    // Searches from the selection and selects the next occurrence; OnTextNotFound when there is none.
    void OnFindNext(const QString& find, bool next, bool matchCase);
    // Replaces the selection when it is the find text, then finds the next one.
    void OnReplaceSel(const QString& find, bool next, bool matchCase, const QString& replace);

    void pe_vAddMark();
    void pe_vGoNextMark();
    void pe_vGoPrevMark();
    int pe_bDeleteAllMark();
    void pe_vDrawMark();
    void pe_vInvalidateMark();
    pe_CMarkList* pe_opGetMarkList() const { return m_opMarks; }

    void pe_vSetStatusBarCtrl(pe_CStatusBarCtrl* bar);
    void pe_vStartProgress(int low, int high, int* counter);
    void pe_vEndProgress();
    void pe_vDrawProgress();
    void pe_vHideWindow();

    void pe_vSetKeyMappingFunc(PE_TKeyMapping fn) { m_fnKeyMapping = fn; }
    void pe_vSetLangID(int langIndex) { m_nLangIndex = langIndex; }
    void pe_vSetCurrentFile(char* path) { m_caCurrentFile = path; }
    void pe_vSetSerializeType(int* loadMode) { m_npLoadMode = loadMode; }
    void pe_vSetLargeLayout(bool large) { m_bLarge = large; }
    void OnInitialUpdate();

    int pe_nGetViewNumber() const { return m_nViewNumber; }
    UINT pe_uTimerId() const { return pe::kTimerBase + static_cast<UINT>(m_nViewNumber); }
    // A save or Replace All runs, in this view or in another editor of the process (the editors share the
    // folder's swap file, so one file operation runs at a time).
    bool pe_bBusy() const { return m_bBusy || s_nFileWork > 0; }
    pe_CFindDlg* pe_opGetFindDlg() const;
    QProgressBar* pe_opGetProgress() const { return m_opProgress; }
    int pe_nGetLangID() const { return m_nLangIndex; }
    bool pe_bIsLarge() const { return m_bLarge; }
    PE_TKeyMapping pe_fnGetKeyMapping() const { return m_fnKeyMapping; }
    // The text as program bytes, as a save writes them.
    std::string pe_sGetBytes() const;
    // Sets the text from program bytes (as a load does); the modified flag is cleared.
    void pe_vSetBytes(const std::string& bytes);
    // The edit control's text limit, in characters.
    void pe_vSetLimitText(long long limit) { m_llLimit = limit; }
    long long pe_llGetLimitText() const { return m_llLimit; }

    // A window message as the frame's and the dialog's callers send it (key-down, character, system
    // key-down, WM_USER + 500); the result of its handling.
    LPARAM pe_lWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    void OnTimer(UINT id);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    friend class pe_CMarkStrip;
    int nStore(const std::string& target, int loadMode, const char* oldPath);
    int nLoad(const std::string& path, int loadMode);
    bool bSplitFileSave(pe::CSwapFile& swap, const std::string& source, int loadMode);
    bool bReplaceBytes(const std::string& path, const std::string& find, const std::string& replace);
    void vBeginBusy();
    void vEndBusy();
    void vPumpBlock(int* counter);
    void vHandleKey(UINT message, UINT key, QKeyEvent* original, bool mapped);
    void vAfterKey(int caretBefore, int linesBefore);
    void vPaintStrip(QPainter& p);
    void vGoToLine(int line);
    int nCaretLine() const;
    void vPassToParent(UINT message, WPARAM key, LPARAM lParam);
    bool bRoomFor(qsizetype characters) const;

    pe_CStatusBarCtrl* m_opStatusBar = nullptr;
    QProgressBar* m_opProgress = nullptr;
    int* m_npProgressCounter = nullptr;
    int m_nCaretLine = -1;
    QPointer<pe_CFindDlg> m_opFindDlg;
    pe_CMarkList* m_opMarks;
    int m_nLineHeight = 16;
    int m_nVisibleLines = 0;
    int m_nLineCount = 1;
    char* m_caCurrentFile = nullptr;
    int* m_npLoadMode = nullptr;
    int m_nViewNumber;
    int m_nFindDlgOpen = 0;
    PE_TKeyMapping m_fnKeyMapping = nullptr;
    int m_nLangIndex;

    QWidget* m_opStrip = nullptr;
    pe_CEditDoc* m_opDoc = nullptr;
    QTimer* m_opSweep = nullptr;
    int m_nSweep = 0;
    bool m_bBusy = false;
    static int s_nFileWork; // saves and Replace Alls running in the process
    bool m_bWasReadOnly = false;
    bool m_bCrLf = false;
    bool m_bUpperCase = false;
    bool m_bLarge = false;
    bool m_bTimerSet = false;
    long long m_llLimit = 0; // 0: no limit
};
