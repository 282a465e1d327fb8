// The plug-in registry's dialogs: ASF INFORMATION (145) puts a registered plug-in's area on the current
// screen, Register ASF (155) and Edit ASF (227) maintain the registry and its index file; ASF cut takes
// areas off the current screen again. The view and the frame call the entry points below.
#pragma once

#include <QDialog>
#include <QImage>

#include <string>

class CPanelForgeDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class se_CScreenManager;
class se_CScreenList;
struct sdk_CAsf;

// ---- entry points ----

// The ASF INFORMATION dialog, modal: QDialog::Accepted when it closed with OK.
int sd_nAsfInfoDialog(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner);
// ASF cut on the current screen: each area asked for from the last slot to the first; 1 when the screen
// held areas.
int sd_bAsfCut(se_CScreenManager& screens, CPanelForgeDoc& doc);
// Moves the named area slots to the front in their order (name, kind, priority, key usage) and resets the
// rest; a screen left without areas loses its flag.
void sd_vCompactAsf(se_CScreenList& screen);

// ---- the dialogs ----

// The fields Register ASF and Edit ASF share.
class CAsfFieldsDlg : public QDialog {
public:
    // Takes a picture as the one to use: its path into 1013 and its size into 1016 and 1017; a file that
    // cannot be opened or read as a bitmap is reported and not used. true when it is used.
    bool bUsePicture(const std::string& path);
    void vSetParamRelated(bool on); // 1088, and 1089 shown while it is checked

    QLineEdit *m_pName, *m_pImage, *m_pX, *m_pY, *m_pWidth, *m_pHeight; // 1012, 1013, 1014..1017
    QPushButton* m_pBrowse;                                             // 1011
    QCheckBox* m_pParamRelated;                                         // 1088
    QComboBox* m_pParamType;                                            // 1089

protected:
    CAsfFieldsDlg(se_CScreenManager& screens, const char* id, const char* caption, QWidget* owner);
    // The position and size fields checked: a position on the canvas of the screen set's layout, an area
    // that stays inside it. false after a message.
    bool bReadArea(int& x, int& y, int& w, int& h);
    int nParamType() const; // -1 unless 1088 is checked
    se_CScreenManager& m_screens;
};

class CAsfRegisterDlg : public CAsfFieldsDlg {
public:
    CAsfRegisterDlg(se_CScreenManager& screens, QWidget* owner = nullptr);
    void accept() override;
    std::string m_strRegistered; // the name registered (after OK)
};

class CAsfEditDlg : public CAsfFieldsDlg {
public:
    CAsfEditDlg(se_CScreenManager& screens, CPanelForgeDoc& doc, const sdk_CAsf& entry,
                QWidget* owner = nullptr);
    void accept() override;
    // "Delete": the plug-in and its companion leave the registry and every screen that shows them.
    void vDelete();
    bool m_bDeleted = false;

private:
    CPanelForgeDoc& m_doc;
    QString m_strPresetImage;
};

class CAsfInfoDlg : public QDialog {
public:
    CAsfInfoDlg(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner = nullptr);
    void accept() override;
    // The buttons' actions (the tests run the sub-dialogs themselves through these hooks' defaults).
    void vRegister();
    void vEdit();
    void vToggleEdit(); // Ctrl+Shift+E, Ctrl+Shift+keypad 5

    QListWidget* m_pList;                  // 1015
    QPushButton *m_pRegister, *m_pEdit;    // 1060, 1061
    const sdk_CAsf* m_pSelected = nullptr; // the registry entry chosen in the list
    QImage m_oPreview;                     // its picture, as the checking loader read it

    // The panel the selected entry's picture is shown in, in client pixels.
    static constexpr int kPanelLeft = 215, kPanelTop = 15, kPanelRight = 807, kPanelBottom = 485;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void vSelect(const QString& name);
    se_CScreenManager& m_screens;
    CPanelForgeDoc& m_doc;
};
