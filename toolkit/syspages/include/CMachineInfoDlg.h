// The machine information dialog (dialog 153): the machine model name (30 bytes in the map), the version
// text that Version.txt and Config.si carry, and the project's language.
#pragma once

#include "sp_Controls.h"

class QLineEdit;
class QTabBar;

class CMachineInfoDlg : public sp_CPage {
public:
    enum : int { kDialogId = 153, kTabId = 1053, kModelId = 1054, kVersionId = 1055, kLanguageId = 1057 };
    // Takes the project's model name into the map (vTakeModelName) and shows the project's version text:
    // made after the project has read its map file (nInitProject), the map's model name becomes the
    // package's.
    CMachineInfoDlg(pf_CProject& project, QWidget* parent);
    ~CMachineInfoDlg() override;
    // 0 the edit takes the map's model name; 1 the map takes the edit's (at most 29 bytes, cut at a
    // character boundary).
    void vExchange(int direction) override;
    // The project's model name into the map's model name, shown in the edit.
    void vTakeModelName();
    // The edits again from the project's texts (after the parameter module went).
    void vRefresh();
    QTabBar* opTab() const { return m_pTab; }

private:
    void vStoreModel(const QString& text);
    QTabBar* m_pTab;
    QLineEdit *m_pModel, *m_pVersion, *m_pLanguage;
};
