// The macro page (dialog 226) of the settings tab dialog: macro programs (editable, single-block stop,
// blocks shown), the macro program a T code calls, and the global macro variables at reset.
#pragma once

#include "sp_Controls.h"

#include <array>

class QCheckBox;

class CMacroSettingDlg : public sp_CPage {
public:
    enum : int {
        kDialogId = 226,
        kEditableId = 1084,
        kSingleBlockId = 1080,
        kShowBlocksId = 1081,
        kTMacroNumberId = 1085,
        kTMacroSpinId = 1086,
        kTCallsMacroId = 1082,
        kResetClearsId = 1083,
    };
    CMacroSettingDlg(pf_CProject& project, QWidget* parent);
    // 0 fills the controls from the map; 1 writes the macro number edit (checked as leaving it checks), so
    // a number typed but not yet left is not lost; the check boxes are written at their clicks.
    void vExchange(int direction) override;

private:
    enum : int { kChecks = 5 };
    void vStoreNumber(int number);
    std::array<QCheckBox*, kChecks> m_apCheck{};
    sp_CIntEdit* m_pNumber;
};
