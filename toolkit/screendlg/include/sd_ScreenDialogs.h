// The dialogs that change the screen set itself (add screen 131, change screen properties 228), the grid
// settings dialog 156 and cut / paste of a whole screen with its sub-screens. The view and the workspace
// call the entry points below; the dialog classes are open for the tests.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class CPanelForgeDoc;
class QCheckBox;
class QLineEdit;
class se_CScreenManager;
class se_CScreenList;

// What the view keeps of its grid.
struct sd_TGridSettings {
    int nSpaceX = 10, nSpaceY = 10; // pixels between grid columns and rows
    int bShown = 0;                 // grid dots drawn
    int bSnap = 0;                  // creation tools get snapped points
};

// The view's cut screen: one screen (with its subtree) waits to be pasted.
struct sd_TScreenCut {
    int bPending = 0;
    int nNumber = -1;
    std::string strName;
};

// ---- entry points ----

// The add screen dialog, modal: parent screen, proposed number and "User Defined Screen Number" preset.
// QDialog::Accepted when a screen was created.
int sd_nAddScreenDialog(se_CScreenManager& screens, CPanelForgeDoc& doc, int parent, int proposedNumber,
                        bool userNumbered, QWidget* owner);
// The change screen properties dialog on the current screen, modal; nothing without a current screen.
int sd_nChangeScreenDialog(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner);
// The grid settings dialog, modal. "Grid ON" goes into grid at once and repaint runs (Cancel keeps it);
// OK writes all four values.
int sd_nGridSettingsDialog(sd_TGridSettings& grid, const std::function<void()>& repaint, QWidget* owner);
// Cut screen on the current screen: 1 when it was cut (and waits in cut), 0 refused or cancelled.
int sd_bCutScreen(se_CScreenManager& screens, CPanelForgeDoc& doc, sd_TScreenCut& cut);
// Paste screen relative to the current screen, as its child or as its sibling: 1 when pasted.
int sd_bPasteScreen(se_CScreenManager& screens, CPanelForgeDoc& doc, sd_TScreenCut& cut, bool asChild);

// The creation step of the add screen dialog (also the paste's): an empty name becomes "이름없음"; the
// screen goes to slot number when user-numbered (or a root), else to the first free slot. When the slot
// then holds the screen it becomes the current screen, and a screen new to its slot gets the defaults
// of a new screen. 1 created, 0 refused (the screen set has said why).
int sd_bCreateScreen(se_CScreenManager& screens, CPanelForgeDoc& doc, const std::string& name, int number,
                     int parent, int dummy, int dummyMaster, int userNumbered);

// ---- the dialogs ----

class CAddScreenDlg : public QDialog {
public:
    CAddScreenDlg(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner = nullptr);
    void vPreset(int number, int parent, bool userNumbered);
    void accept() override;

    QLineEdit *m_pNumber, *m_pName, *m_pParent, *m_pMaster; // 1003, 1004, 1007, 1008
    QCheckBox *m_pDummy, *m_pUserNumbered;                  // 1015, 1023

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void vNumberTyped();
    bool bCheckNumberLeft();
    bool bCheckParentLeft();
    se_CScreenManager& m_screens;
    CPanelForgeDoc& m_doc;
    bool m_bInCheck = false; // a message shown from a focus change takes the focus itself
};

class CChangeScreenDlg : public QDialog {
public:
    CChangeScreenDlg(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner = nullptr);
    // The workspace presets the current screen's number, name, dummy flag and master.
    void vPreset(const se_CScreenList& screen);
    void accept() override;
    void reject() override;

    QLineEdit *m_pNumber, *m_pName, *m_pMaster; // 1003, 1004, 1008
    QCheckBox* m_pDummy;                        // 1015
    int m_nPendingRename = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void vShowScreen(const se_CScreenList& screen);
    void vNumberLeft();
    void vRestoreItem(int number);
    void vShowItem(int number, const std::string& name);
    se_CScreenManager& m_screens;
    CPanelForgeDoc& m_doc;
    int m_nShown = -1; // the screen whose fields the dialog shows
    bool m_bInCheck = false;
};

class CGridSettingsDlg : public QDialog {
public:
    CGridSettingsDlg(sd_TGridSettings& grid, std::function<void()> repaint, QWidget* owner = nullptr);
    void accept() override;

    QLineEdit *m_pSpaceX, *m_pSpaceY; // 1010, 1011
    QCheckBox *m_pGridOn, *m_pSnap;   // 1009, 1018

private:
    sd_TGridSettings& m_grid;
    std::function<void()> m_fnRepaint;
};
