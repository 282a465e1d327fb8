// The settings tab dialog (dialog 139): the hardware and software, serial port, macro and tool-path
// graphics pages, one shown at a time by the tab control.
#pragma once

#include "sp_Controls.h"

#include <array>

class CHwSwSettingDlg;
class CMacroSettingDlg;
class CSerialPortDlg;
class CTpgSettingDlg;
class QTabBar;

class CSettingTabDlg : public sp_CPage {
public:
    enum : int { kDialogId = 139, kTabId = 1002 };
    // Tab items: 0 hardware and software, 1 serial port, 2 macro, 3 tool-path graphics.
    enum EPage : int { kHwSw = 0, kSerial, kMacro, kTpg, kPages };
    CSettingTabDlg(pf_CProject& project, QWidget* parent);
    ~CSettingTabDlg() override;
    // Forwards to the pages in the order hardware and software, serial port, tool-path graphics, macro.
    void vExchange(int direction) override;
    void vShowPage(int tab);
    QTabBar* opTab() const { return m_pTab; }
    CHwSwSettingDlg* opHwSw() const { return m_pHwSw; }
    CSerialPortDlg* opSerial() const { return m_pSerial; }
    CMacroSettingDlg* opMacro() const { return m_pMacro; }
    CTpgSettingDlg* opTpg() const { return m_pTpg; }

private:
    QTabBar* m_pTab;
    CHwSwSettingDlg* m_pHwSw;
    CSerialPortDlg* m_pSerial;
    CMacroSettingDlg* m_pMacro;
    CTpgSettingDlg* m_pTpg;
    std::array<QWidget*, kPages> m_apPage{};
};
