// The editor frame: the text view above a two-part status bar (caret line, the file's folder). It opens a
// file (asking head or tail for one above the size limit), saves and empties the text, and passes the
// screen's keys to its parent, the screen's host window.
#pragma once

#include "pe_Defs.h"

#include <QWidget>

class pe_CEditView;
class pe_CStatusBarCtrl;

class pe_CEditFrame : public QWidget {
public:
    static constexpr int kStatusHeight = 23; // the status bar takes the bottom 23 pixels

    pe_CEditFrame(QWidget* parent, bool large, int langIndex);
    ~pe_CEditFrame() override;

    // Creates view and status bar (OnCreate); 0 on failure.
    int OnCreate();
    int pe_bFileNew();
    int pe_bFileOpen(const char* path);
    int pe_bFileSave(const char* path, const char* oldPath);
    pe_CEditView* pe_opGetEditView() const { return m_opView; }
    pe_CStatusBarCtrl* pe_opGetStatusBar() const { return m_opStatusBar; }
    void pe_vSetLangID(int langIndex);
    int pe_nGetLoadMode() const { return m_nLoadMode; }
    int pe_nGetSizeLimit() const { return m_nSizeLimit; }
    // A key the view passes on: to the screen's window.
    LPARAM pe_lWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    void vLayout();
    void vShowFolder(const char* path);

    int m_nSizeLimitMB = 5;
    int m_nSizeLimit = 0x500000; // 5,242,880 bytes: a larger file is edited by parts
    pe_CEditView* m_opView = nullptr;
    pe_CStatusBarCtrl* m_opStatusBar = nullptr;
    int m_nLoadMode = pe::kLoadWhole;
    int m_nLangIndex;
    bool m_bLarge;
};
