// Serial port settings, per port.
#include "CSerialPortDlg.h"

#include "MapLayout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include <iterator>
#include <vector>

namespace {

using namespace MAP_Layout;

constexpr int kdShownPort = nKind3(0, 2); // 42270: 0 COM1, 1 COM2
constexpr int kPorts = 2;

// A setting's combo stores its index, or the number its item shows (baud rate, data bits).
struct TSetting {
    int id;
    const char* label;
    int field; // of COM1; COM2's follows it
    bool byValue;
    std::vector<const char*> items;
};
const TSetting kSettingRows[] = {
    {CSerialPortDlg::kBaudId, "Baudrate", nKind1(0, 1), true, {"0", "1200", "2400", "4800", "9600", "19200"}},
    {CSerialPortDlg::kParityId, "Parity Bit", nKind1(0, 3), false, {"None", "Odd", "Even"}},
    {CSerialPortDlg::kDataBitsId, "Data Bit ", nKind1(0, 5), true, {"0", "7", "8"}},
    {CSerialPortDlg::kStopBitsId, "Stop Bit ", nKind1(0, 7), false, {"0", "1", "2"}},
    {CSerialPortDlg::kEotId, "EOT Code ", nKind1(0, 9), false, {"None", "0x03", "0x04", "0x14"}},
};
static_assert(std::size(kSettingRows) == 5);

} // namespace

CSerialPortDlg::CSerialPortDlg(pf_CProject& project, QWidget* parent) : sp_CPage(kDialogId, project, parent) {
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_pPort = opCombo(kPortId, {"COM1", "COM2"});
    form->addRow(opLabel("통신 포트"), m_pPort);
    for (int s = 0; s < kSettings; ++s) {
        const TSetting& row = kSettingRows[s];
        m_apSetting[s] = opCombo(row.id, row.items);
        form->addRow(opLabel(row.label), m_apSetting[s]);
        connect(m_apSetting[s], &QComboBox::currentIndexChanged, this, [this, s](int i) {
            if (i < 0) return;
            const TSetting& r = kSettingRows[s];
            d(r.field + nPort()) = r.byValue ? m_apSetting[s]->itemText(i).toInt() : i;
            vModified();
        });
    }
    connect(m_pPort, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0) return;
        d(kdShownPort) = i;
        vModified();
        vFillPort();
    });
    vExchange(0);
}

int CSerialPortDlg::nPort() const {
    // The settings go to the port the combo shows; without a selection (the map named no port) to COM1.
    const int i = m_pPort->currentIndex();
    return i >= 0 && i < kPorts ? i : 0;
}

void CSerialPortDlg::vFillPort() {
    const int p = nPort();
    for (int s = 0; s < kSettings; ++s) {
        const TSetting& row = kSettingRows[s];
        const double value = d(row.field + p);
        if (!row.byValue) {
            sp_vSelectIndex(m_apSetting[s], value);
            continue;
        }
        // A value no item shows leaves the selection as it was.
        for (int i = 0; i < m_apSetting[s]->count(); ++i)
            if (m_apSetting[s]->itemText(i).toDouble() == value) sp_vSetIndex(m_apSetting[s], i);
    }
}

void CSerialPortDlg::vExchange(int direction) {
    if (direction != 0) return;
    sp_vSelectIndex(m_pPort, d(kdShownPort));
    vFillPort();
}
