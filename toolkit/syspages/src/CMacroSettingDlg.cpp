// Macro settings.
#include "CMacroSettingDlg.h"

#include "MapLayout.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace MAP_Layout;

// Edits the macro options that are kept as doubles in the map: five check boxes described by a
// table, and the number of the macro program a T code calls. A click on a box writes its double at
// once and marks the project modified. The number is written when its edit accepts it, and again
// by vExchange(1) if the text passes the check. vExchange(0) fills the widgets from the map, with
// the same inversion and default rules the other way round.
constexpr int kdEditable = nKind0(0, 2);       // 4770
constexpr int kdNoSingleBlock = nKind1(0, 83); // 10851: 1 the single-block stop is off inside macros
constexpr int kdShowBlocks = nKind1(0, 84);    // 10852
constexpr int kdTMacroNumber = nKind1(0, 105); // 10873: 0 stands for 9000
constexpr int kdTCallsMacro = nKind1(0, 106);  // 10874
constexpr int kdKeepGlobals = nKind1(0, 74);   // 10842: 1 the global variables are kept at reset

// The macro programs a T code may call, the first being stored as 0.
constexpr int kFirstTMacro = 9000, kLastTMacro = 9009;

struct TCheck {
    int id;
    const char* label;
    const char* text;
    int field;
    bool inverted; // the double holds 1 - check
    bool program;  // in the group of the macro programs (else of the macro variables)
};
// The index of a row is also the index in m_apCheck, and the loops run to kChecks, so table and
// constant must change together. The kShowBlocksId row must stay, because the constructor creates
// m_pNumber while handling it.
constexpr TCheck kCheckRows[] = {
    {CMacroSettingDlg::kEditableId, "매크로 프로그램 편집 가능", "편집 가능", kdEditable, false, true},
    {CMacroSettingDlg::kSingleBlockId, "매크로 프로그램 싱글블록 정지", "사용함", kdNoSingleBlock, true,
     true},
    {CMacroSettingDlg::kShowBlocksId, "매크로 프로그램 블록 표시", "표시함", kdShowBlocks, false, true},
    {CMacroSettingDlg::kTCallsMacroId, "T 코드 지령시 매크로 호출", "호출함", kdTCallsMacro, false, true},
    {CMacroSettingDlg::kResetClearsId, "리셋시 전역 매크로변수 초기화", "초기화 함", kdKeepGlobals, true,
     false},
};

} // namespace

CMacroSettingDlg::CMacroSettingDlg(pf_CProject& project, QWidget* parent)
    : sp_CPage(kDialogId, project, parent) {
    auto* programs = new QGroupBox(QString::fromUtf8("매크로 프로그램"), this);
    auto* pf = new QFormLayout(programs);
    pf->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto* variables = new QGroupBox(QString::fromUtf8("매크로 변수"), this);
    auto* vf = new QFormLayout(variables);
    vf->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (int i = 0; i < kChecks; ++i) {
        const TCheck& row = kCheckRows[i];
        m_apCheck[i] = opCheck(row.id, row.text);
        (row.program ? pf : vf)->addRow(opLabel(row.label), m_apCheck[i]);
        // clicked comes from the user's action and not from setting the state in code. The lambda
        // takes i by value because the loop variable is gone when it runs.
        connect(m_apCheck[i], &QCheckBox::clicked, this, [this, i](bool checked) {
            // For an inverted row a checked box stores 0: with the reset box checked,
            // kdKeepGlobals becomes 0 and the globals are not kept.
            d(kCheckRows[i].field) = sp_dCheckValue(checked, kCheckRows[i].inverted);
            vModified();
        });
        if (row.id == kShowBlocksId) {
            // The T code's macro number sits between the blocks shown and the T code's call.
            m_pNumber = opIntEdit(kTMacroNumberId);
            m_pNumber->vSetRange(kFirstTMacro, kLastTMacro);
            auto* field = new QWidget(this);
            auto* line = new QHBoxLayout(field);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(0);
            line->addWidget(m_pNumber);
            line->addWidget(new sp_CUpDown(kTMacroSpinId, m_pNumber, field));
            line->addStretch();
            pf->addRow(opLabel("T 코드 지령시 호출되는 \n매크로프로그램 번호"), field);
        }
    }
    // Set after the loop, as m_pNumber exists only once its row has been built.
    m_pNumber->m_fnAccepted = [this](int number) {
        vStoreNumber(number);
        vModified();
    };
    auto* column = new QVBoxLayout(this);
    column->addWidget(programs);
    column->addWidget(variables);
    column->addStretch();
    vExchange(0);
}

// 9000 is stored as 0.0 and 9003 as 9003; vExchange(0) turns a stored 0 back into 9000.
void CMacroSettingDlg::vStoreNumber(int number) {
    d(kdTMacroNumber) = number == kFirstTMacro ? 0.0 : number;
}

void CMacroSettingDlg::vExchange(int direction) {
    if (direction == 0) {
        const int number = nTrunc(d(kdTMacroNumber));
        m_pNumber->vShow(number == 0 ? kFirstTMacro : number);
        for (int i = 0; i < kChecks; ++i)
            sp_vSetCheck(m_apCheck[i], d(kCheckRows[i].field), kCheckRows[i].inverted);
    } else if (direction == 1) {
        // A number that fails the check leaves the stored one as it was. The boxes need no storing
        // here because each click has already done it.
        if (const std::optional<int> v = m_pNumber->onCheck(); v) vStoreNumber(*v);
    }
}
