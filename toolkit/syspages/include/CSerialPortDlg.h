// The serial port page (dialog 143) of the settings tab dialog: the settings of COM1 or COM2, the port the
// page shows being a parameter of its own.
#pragma once

#include "sp_Controls.h"

#include <array>

class QComboBox;

class CSerialPortDlg : public sp_CPage {
public:
    enum : int {
        kDialogId = 143,
        kPortId = 1022,
        kBaudId = 1031,
        kParityId = 1033,
        kDataBitsId = 1037,
        kStopBitsId = 1038,
        kEotId = 1039,
    };
    CSerialPortDlg(pf_CProject& project, QWidget* parent);
    // 0 fills the combos for the port the map names; every selection is written at once, so 1 writes nothing.
    void vExchange(int direction) override;

private:
    enum ESetting : int { kBaud = 0, kParity, kDataBits, kStopBits, kEot, kSettings };
    int nPort() const;
    void vFillPort();
    QComboBox* m_pPort;
    std::array<QComboBox*, kSettings> m_apSetting{};
};
