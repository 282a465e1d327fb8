// Hardware and software settings.
#include "CHwSwSettingDlg.h"

#include "MapLayout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace MAP_Layout;

// These constants index the map's float64s. The control handlers and vExchange both go through
// them, so a page control and its stored value stay paired.
constexpr int kdKeyPanel = nKeyboardType(0);    // 5090
constexpr int kdCardType = nKind3(0, 1410);     // 43678: 0 SERCOS, 1 analog, 2 Modex
constexpr int kdSram = kdCardBackupRam;         // 43683: the card's battery-backed RAM holds the backup map
constexpr int kdSaveInterval = nKind3(0, 1416); // 43684: ms between saves to the file system without SRAM
constexpr int kdReverseBuffer = nKind3(0, 55);  // 42323
constexpr int kSramUsed = 1;                    // item "사용함"

struct TEdit {
    int id, field;
    const char* label;
    const char* unit;
};
// Row order matters: the constructor puts row 0 in the hardware group and vSetSramState locks edit
// 0, so the save interval must stay first. The loops run to kEdits, so the table needs that many
// rows.
constexpr TEdit kEditRows[] = {
    {CHwSwSettingDlg::kSaveIntervalId, kdSaveInterval,
     "SRAM 을 사용하지 않을 경우 \nFile System에 저장 간격:", "msec"},
    {CHwSwSettingDlg::kSystemSamplingId, kdIpoPeriod, "시스템 Sampling Time", "msec"},
    {CHwSwSettingDlg::kPositionSamplingId, kdPosPeriod, "위치제어 Sampling Time", "msec"},
    {CHwSwSettingDlg::kReverseBufferId, kdReverseBuffer, "역운전 버퍼 크기", ""},
};

} // namespace

CHwSwSettingDlg::CHwSwSettingDlg(pf_CProject& project, QWidget* parent)
    : sp_CPage(kDialogId, project, parent) {
    // The item's position is the value stored in the map, so reordering or inserting items changes
    // the meaning of saved parameters: "Full" is stored as 2.
    m_pKeyPanel = opCombo(kKeyPanelId, {"System", "IBM", "Full"});
    m_pCardType = opCombo(kCardTypeId, {"SERCOS", "Analog", "Modex"});
    m_pSram = opCombo(kSramId, {"사용안함", "사용함"});

    auto* hardware = new QGroupBox(QString::fromUtf8("하드웨어 설정"), this);
    auto* hw = new QFormLayout(hardware);
    hw->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    hw->addRow(opLabel("Key Pannel 선택"), m_pKeyPanel);
    hw->addRow(opLabel("NC CARD TYPE"), m_pCardType);
    hw->addRow(opLabel("SRAM 사용 여부"), m_pSram);
    auto* software = new QGroupBox(QString::fromUtf8("소프트웨어 설정"), this);
    auto* sw = new QFormLayout(software);
    sw->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (int i = 0; i < kEdits; ++i) {
        const TEdit& row = kEditRows[i];
        m_apEdit[i] = opIntEdit(row.id);
        auto* field = new QWidget(this);
        auto* line = new QHBoxLayout(field);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(m_apEdit[i]);
        line->addWidget(opLabel(row.unit));
        line->addStretch();
        // The save interval belongs to the hardware group's SRAM choice.
        (i == 0 ? hw : sw)->addRow(opLabel(row.label), field);
        const int index = row.field;
        m_apEdit[i]->m_fnAccepted = [this, index](int v) {
            d(index) = v;
            vModified();
        };
    }
    auto* column = new QVBoxLayout(this);
    column->addWidget(hardware);
    column->addWidget(software);
    column->addStretch();

    for (const auto& [combo, field] :
         {std::pair{m_pKeyPanel, kdKeyPanel}, std::pair{m_pCardType, kdCardType}}) {
        const int index = field;
        connect(combo, &QComboBox::currentIndexChanged, this, [this, index](int i) {
            // A combo without a selection reports -1, which must not reach the map.
            if (i < 0) return;
            d(index) = i;
            vModified();
        });
    }
    // Kept apart from the loop above because this choice also locks or frees the save interval
    // edit.
    connect(m_pSram, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0) return;
        d(kdSram) = i;
        vModified();
        vSetSramState();
    });
    // Comes last because filling touches every combo and edit made above.
    vExchange(0);
}

// Read-only still shows the interval, and vExchange(1) still checks and writes it. Index 1 locks
// the edit; 0 or no selection (-1) leaves it editable.
void CHwSwSettingDlg::vSetSramState() {
    // With the SRAM in use nothing is saved to the file system at intervals.
    m_apEdit[0]->setReadOnly(m_pSram->currentIndex() == kSramUsed);
}

void CHwSwSettingDlg::vExchange(int direction) {
    if (direction == 0) {
        // A stored 2.9 selects item 2; a stored 3 has no item here, so the combo goes blank while
        // the map keeps its 3.
        sp_vSelectIndex(m_pKeyPanel, d(kdKeyPanel));
        sp_vSelectIndex(m_pCardType, d(kdCardType));
        sp_vSelectIndex(m_pSram, d(kdSram));
        for (int i = 0; i < kEdits; ++i)
            m_apEdit[i]->vShow(nTrunc(d(kEditRows[i].field)));
        // Selections made by the program send no change signal, so the SRAM handler has not run
        // and the lock must be set here.
        vSetSramState();
    } else if (direction == 1) {
        // One refusal at a time, as leaving the edits gives them.
        for (int i = 0; i < kEdits; ++i) {
            const std::optional<int> v = m_apEdit[i]->onCheck();
            // Edits before the refused one are already written. If row 2 is refused, rows 0 and 1
            // are stored, while 2 and 3 keep their map values.
            if (!v) break;
            d(kEditRows[i].field) = *v;
        }
    }
}
