// The G-code help window: a topmost pop-up with a code input, a sorted list of the codes of the help index
// (helpIx.idx) and an HTML pane showing the page of the chosen code. Pages are HTML files named by their
// number in the help folder.
//
// The owner constructs it, gives it the help folder and the parent window (which receives the keys given
// back: Esc and Alt hide the window and give the parent an Alt system key-down, Esc also a deactivation),
// creates it hidden and shows it after a look-up.
#pragma once

#include "HLP_CCodeControls.h"
#include "HLP_CHtmFrame.h"
#include "HLP_Keys.h"

#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <string>

class HLP_CFrameWnd : public QWidget {
public:
    HLP_CFrameWnd();
    ~HLP_CFrameWnd() override;

    void HLP_vSetParent(QWidget* parent) { m_opParent = parent; }
    // The help folder (ending with "/"); before creation.
    void HLP_vSetHelpPath(const char* folder);
    // Builds the panes and fills the list; the window stays hidden.
    void HLP_vCreate(const char* title, const QRect& rect);
    // Fills the list from the index: 0 when the index cannot be opened, else 1.
    int HLP_bResetList();
    // Shows the page of a code: 1 found, 0 not found or no index.
    int HLP_bCallHelpByName(const char* code);
    // Shows a page by file name: the help folder + name (absolute 0) or the name unchanged (1); 1.
    int HLP_bCallHelpByFile(const char* name, int absolute);
    // HLP_WM_HELPCALL: the page of the selected list entry; 1.
    LPARAM HLP_lOnHelpCall(WPARAM wParam, LPARAM lParam);

    // For the owner and the tests.
    HLP_CCodeEdit* opInput() const { return m_opInput; }
    HLP_CCodeList* opList() const { return m_opList; }
    HLP_CHtmView* opView() const { return m_opHtm != nullptr ? m_opHtm->opView() : nullptr; }
    const std::string& sPage() const { return m_sPage; }
    const std::string& sHelpPath() const { return m_sHelpPath; }

    // The keys the panes hand on.
    void vOnKeyDown(UINT key);
    void vOnSysKeyDown(UINT key);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void vShowPage(const std::string& path);
    void vSelectPrefix(const QString& text);

    QWidget* m_opParent = nullptr;
    HLP_CCodeList* m_opList = nullptr;
    HLP_CCodeEdit* m_opInput = nullptr;
    QGroupBox* m_opGroup1 = nullptr;
    QGroupBox* m_opGroup2 = nullptr;
    QLabel* m_opLabelInput = nullptr;
    QLabel* m_opLabelList = nullptr;
    HLP_CHtmFrame* m_opHtm = nullptr;
    std::string m_sHelpPath;
    std::string m_sPage;
    bool m_bSyncing = false;
};
