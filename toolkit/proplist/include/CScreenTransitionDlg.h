// The screen transition dialog: for the current screen, which screen each of the 19 transition keys (F1 to
// F12, Shift, Ctrl, Alt, Page Up, Page Down, End, Home) switches to at run time. One property-grid row per
// key, a choice among the screens in use that are not dummy screens (never the common screen), written into
// the screen the moment it is made. OK keeps the changes; Cancel, Esc and the close box put the 19 targets
// back as they were when the dialog opened.
#pragma once

#include "se_CScreenList.h" // SE_TRANSITIONS

#include <QDialog>

#include <cstdint>
#include <vector>

class CPropertyListBox;
class QPushButton;
class se_CScreenManager;

class CScreenTransitionDlg : public QDialog {
public:
    static constexpr int IDD = 192;
    static constexpr int kListId = 32786;

    CScreenTransitionDlg(QWidget* parent, se_CScreenManager& screens);
    ~CScreenTransitionDlg() override;

    // Fills the list from the current screen; done once, when the dialog is first shown.
    void vOpen();
    CPropertyListBox* pList() const {
        return m_pList;
    } // null before opening, without a screen, after closing
    QPushButton* pOkButton() const { return m_pOk; }
    QPushButton* pCancelButton() const { return m_pCancel; }

    void accept() override;
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void vRowChanged(int row);
    void vFreeList();

    se_CScreenManager& m_screens;
    se_CScreenList* m_pScreen = nullptr;
    std::int32_t m_anSaved[SE_TRANSITIONS] = {};
    CPropertyListBox* m_pList = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    bool m_bOpened = false;
    bool m_bClosed = false;
};
