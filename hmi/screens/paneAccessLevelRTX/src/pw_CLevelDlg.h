// The access-level dialog (resource 17000, a child of the host window): for the levels 1-4 a frame with
// its label, lamp, permission label and the list of what the level may do (Password.txt); it takes the
// access code the operator types into the screen's key-in box.
#pragma once

#include "pw_AccessCodes.h"
#include "pw_PasswordFile.h"

#include "scf_Frame.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QListWidget;
class QGroupBox;

enum pw_EId : int {
    kPwDialogId = 17000,
    kPwBmpOff = 17001,
    kPwBmpOn = 17002,
    kPwBmpOnLarge = 17003,
    kPwBmpOffLarge = 17004,
    kPwLabelFirst = 17021, // + level - 1: "Permission" / "Prohibition"
    kPwLevelFirst = 17045, // + level - 1: "LEVEL n"
    kPwFrameFirst = 17049, // + level - 1
    kPwLampFirst = 17053,  // + level - 1
    kPwListFirst = 17132,  // + level - 1
    kPwStrProhibition = 3120,
    kPwStrPermission = 3121,
};
// The level marks: system doubles 79568-79572, levels 1-5.
inline constexpr int kPwdMarkFirst = 79568;
// The operator message of a wrong code: bit 1 of the operator-message word at system byte 21728.
inline constexpr int kPwbMessageWord = 21728;
inline constexpr int kPwBitWrongCode = 1;
inline constexpr int kPwRestoreLevel = 3; // F3 restores the backup map from this level

class PW_CLevelDlg : public QWidget {
public:
    PW_CLevelDlg(const scf::TModule& module);

    // The display for access level n: labels, lamps and list colours.
    void vUpdate(int level);
    void vSetLamps(int level);
    // The access-code check of a typed text.
    void vKeyData(const char* text);
    bool bLampOn(int level) const { return m_bLampOn[level - 1]; }
    QLabel* opLabel(int level) const { return m_apLabel[level - 1]; }
    QListWidget* opList(int level) const { return m_apList[level - 1]; }
    QLabel* opLamp(int level) const { return m_apLamp[level - 1]; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void vLoadCodes();
    void vLayout();
    void vPassKey(QKeyEvent* e);

    scf::TModule m_tModule;
    QImage m_oOn, m_oOff;
    QGroupBox* m_apFrame[kPwTextLevels] = {};
    QLabel* m_apLevel[kPwTextLevels] = {};
    QLabel* m_apLamp[kPwTextLevels] = {};
    QLabel* m_apLabel[kPwTextLevels] = {};
    QListWidget* m_apList[kPwTextLevels] = {};
    bool m_bHighlight[kPwTextLevels] = {};
    bool m_bLampOn[kPwTextLevels] = {};
    pw::TCodes m_tCodes;
};

// The wrong-code operator message (exported beside the entry points).
extern "C" void PW_vSetError(int flag);

// Where the settings file of the codes lies for an installation root (ends with "/").
std::string pw_sCodesPath(const std::string& root);
