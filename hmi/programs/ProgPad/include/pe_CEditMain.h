// The program editor a screen works with: a caption strip with the file's name above the editor frame, the
// file operations with their questions to the operator, read-only mode, find and replace, line search,
// bookmarks, teach-in of axis positions and the G or M code at the caret.
//
// Results: 1 done, 0 refused or failed; nothing throws out of the editor.
#pragma once

#include "pe_Defs.h"

#include <QBrush>
#include <QLabel>
#include <QPointer>

#include "pe_CEditFrame.h"

class QWidget;
class pe_CEditView;

class pe_CEditMain {
public:
    static constexpr int kPathSize = 260;              // the current-file buffer
    static constexpr COLORREF kCaptionText = 0xFFFFFF; // white
    static constexpr COLORREF kCaptionBack = 0xDC0000; // RGB(0, 0, 220)
    static constexpr int kCaptionHeight = 20;          // the caption strip above the frame

    pe_CEditMain();
    virtual ~pe_CEditMain();
    pe_CEditMain(const pe_CEditMain&) = delete;
    pe_CEditMain& operator=(const pe_CEditMain&) = delete;

    int pe_bInitialize(int x, int y, int width, int height, QWidget* parent, int largeLayout);
    void pe_vSetKeyMappingFunc(PE_TKeyMapping fn);
    void pe_vShowWindow();
    void pe_vHideWindow();
    int pe_bFileNew();
    int pe_bFileOpen(const char* path);
    int pe_bForcedFileOpen(const char* path);
    int pe_bFileSave(const char* path);
    int pe_bIsFileChanged();
    void pe_vSetReadOnly(int readOnly);
    int pe_bGetReadOnly() const { return m_nReadOnly; }
    char* pe_caGetCurrentFile() { return m_caCurrentFile; }
    pe_CEditView* pe_opGetEditView() const;
    QLabel* pe_opGetFileWnd() const { return m_opCaption; }
    pe_CEditFrame* pe_opGetFrame() const { return m_opFrame; }
    void pe_vFind();
    void pe_vReplace();
    void pe_vLineSearch();
    void pe_vAddMark();
    void pe_vGoNextMark();
    void pe_vGoPrevMark();
    void pe_vDeleteAllMark();
    void pe_vPlayBack(double x, double y, double z, double a, double b, double c, double u, double v,
                      double w);
    // The G or M code at the caret into buffer (at least 5 bytes); null when there is none.
    char* PE_caGetCode(char* buffer);
    void pe_vSetFocusView();
    // WM_CTLCOLORSTATIC for the caption (wParam: the OD_CDC it is drawn with): white on RGB(0, 0, 220) and
    // the caption brush's handle; -1 for every other message.
    LPARAM pe_nMessageFromParent(UINT message, WPARAM wParam, LPARAM lParam);
    // The brush a handle stands for; null for any other value. A handle is a small number, as a window's
    // procedure returns it to the host.
    static const QBrush* pe_opBrushFromHandle(LPARAM handle);
    LPARAM pe_lGetCaptionBrush() const { return m_lCaptionBrush; }
    int pe_nGetLangID() const { return m_nLangIndex; }

private:
    int nAskSave(); // the "file is changed" question: IDYES, IDNO or IDCANCEL
    void vShowName(const char* path);
    void vRememberTime();

    QPointer<pe_CEditFrame> m_opFrame; // children of the screen's window: gone when it goes first
    QPointer<QLabel> m_opCaption;
    QWidget* m_opParent = nullptr;
    int m_nReadOnly = 0;
    LPARAM m_lCaptionBrush; // solid RGB(0, 0, 220)
    char m_caCurrentFile[kPathSize] = {};
    long long m_llFileTime = 0; // modification time (ns) of the current file when last opened or saved
    PE_TKeyMapping m_fnKeyMapping = nullptr;
    int m_nLangIndex = pe::kLangEnglishIndex;
    bool m_bLarge = false;
};
