// The hardware and software page (dialog 140) of the settings tab dialog: key panel, NC card, SRAM and the
// save interval, the two sampling times and the reverse-run buffer.
#pragma once

#include "sp_Controls.h"

#include <array>

class QComboBox;

class CHwSwSettingDlg : public sp_CPage {
public:
    enum : int {
        kDialogId = 140,
        kKeyPanelId = 1020,
        kCardTypeId = 1022,
        kSramId = 1023,
        kSaveIntervalId = 1015,
        kSystemSamplingId = 1029,
        kPositionSamplingId = 1030,
        kReverseBufferId = 1032,
    };
    CHwSwSettingDlg(pf_CProject& project, QWidget* parent);
    // 0 fills the controls from the map; 1 writes the four edits (each checked as leaving it checks).
    void vExchange(int direction) override;

private:
    enum : int { kEdits = 4 };
    void vSetSramState();
    QComboBox *m_pKeyPanel, *m_pCardType, *m_pSram;
    std::array<sp_CIntEdit*, kEdits> m_apEdit{};
};
