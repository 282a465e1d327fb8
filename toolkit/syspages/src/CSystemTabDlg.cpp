// The HMI options and the layout change.
#include "CSystemTabDlg.h"

#include "MapLayout.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabBar>

namespace {

using namespace MAP_Layout;

// Edits four HMI options: three combos that write their index straight into a double of the map,
// and the screen layout, which needs a confirmation. Changing the layout stores the new index,
// resets the canvas, clears the loaded screens and makes the project forget its screen tree, in
// that order. The outer tab page registers with the project and passes vExchange to the option
// page.
constexpr int kdMachineType = nKind3(0, 20); // 42288: the tool-path screens' machine type
constexpr int kdSoftPanel = nKind3(0, 1);    // 42269
constexpr int kdAltX = nKind0(0, 328);       // 5096: 0 Alt-X ends the operator program, 1 it does not
// kdScreenLayout (44168): 0 640 x 480, 1 800 x 600

constexpr int kDialogWidth = 630, kDialogHeight = 300;
constexpr int kPageX = 20, kPageY = 40, kPageWidth = 370, kPageHeight = 230;

constexpr const char* kLayoutQuestion =
    "HMI Data 경로를 변경합니다.\n현재 존재하는 데이타는 모두 삭제하고\n새로운경로의 데이터를 다시 "
    "로딩합니다.\n계속하시겠습니까?";
constexpr const char* kLayoutCaption = "Warning!!";

} // namespace

CHmiOptionDlg::CHmiOptionDlg(pf_CProject& project, QWidget* parent) : sp_CPage(kDialogId, project, parent) {
    m_pMachineType = opCombo(kMachineTypeId, {"밀링", "선반", "NCT", "Point"});
    m_pSoftPanel = opCombo(kSoftPanelId, {"사용안함", "사용"});
    // The item index is the stored value. "Used" comes first here, unlike in the soft panel combo,
    // because 0 is the value that lets Alt-X end the program.
    m_pAltX = opCombo(kAltXId, {"사용", "사용안함"});
    m_pLayout = opCombo(kLayoutId, {"640x480", "800x600"});
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(opLabel("TPG 적용 기종 타입"), m_pMachineType);
    form->addRow(opLabel("Soft OP 사용 유무"), m_pSoftPanel);
    form->addRow(opLabel("Alt-X 종료 사용 유무"), m_pAltX);
    form->addRow(opLabel("메인 화면 크기"), m_pLayout);
    for (const auto& [combo, field] : {std::pair{m_pMachineType, kdMachineType},
                                       std::pair{m_pSoftPanel, kdSoftPanel}, std::pair{m_pAltX, kdAltX}}) {
        // A plain copy is captured because C++17 does not let a lambda capture a structured
        // binding.
        const int index = field;
        connect(combo, &QComboBox::currentIndexChanged, this, [this, index](int i) {
            // Qt reports -1 when a combo has no selection; that must not reach the map.
            if (i < 0) return;
            d(index) = i;
            vModified();
        });
    }
    // Kept out of the loop above, whose handler would store the new index without asking.
    connect(m_pLayout, &QComboBox::currentIndexChanged, this, &CHmiOptionDlg::vOnLayout);
    vExchange(0);
}

// While a screen manager exists its resolution counts; the map's double is read only without one.
int CHmiOptionDlg::nLayout() const {
    const se_CScreenManager* screens = project().opScreens();
    return screens != nullptr ? screens->m_nResolution : nTrunc(d(kdScreenLayout));
}

void CHmiOptionDlg::vExchange(int direction) {
    if (direction != 0) return;
    sp_vSelectIndex(m_pMachineType, d(kdMachineType));
    sp_vSelectIndex(m_pSoftPanel, d(kdSoftPanel));
    sp_vSelectIndex(m_pAltX, d(kdAltX));
    sp_vSetIndex(m_pLayout, nLayout());
}

void CHmiOptionDlg::vOnLayout(int index) {
    const int current = nLayout();
    // Choosing the current layout asks nothing. This also ends the call that may follow when the
    // refused choice is set back below.
    if (index < 0 || index == current) return;
    if (se_nMessageBox(kLayoutQuestion, kLayoutCaption, SE_MB_OKCANCEL | SE_MB_ICONERROR) != SE_ID_OK) {
        sp_vSetIndex(m_pLayout, current);
        return;
    }
    d(kdScreenLayout) = index;
    // Runs while the screens of the old layout still exist.
    if (m_fnCanvasReset) m_fnCanvasReset();
    // The screens of the old layout go; the next load reads the tree and the files of the new one.
    if (se_CScreenManager* screens = project().opScreens(); screens != nullptr) {
        // From here on nLayout gives the new index. Without a document there is nothing to clear,
        // but the resolution still changes.
        screens->m_nResolution = index;
        if (screens->m_pDocument != nullptr) screens->sdk_vClearScreen(*screens->m_pDocument, m_pView);
    }
    // Done even without a screen manager, so the old layout's tree is not used again.
    project().vForgetScreenTree();
    vModified();
}

CSystemTabDlg::CSystemTabDlg(pf_CProject& project, QWidget* parent) : sp_CPage(kDialogId, project, parent) {
    setGeometry(0, 0, kDialogWidth, kDialogHeight);
    m_pTab = sp_opTabControl(this, kTabId, {"HMI"});
    m_pHmi = new CHmiOptionDlg(project, this);
    m_pHmi->setGeometry(kPageX, kPageY, kPageWidth, kPageHeight);
    m_pHmi->show();
    project.vAddParamPage(this);
}

CSystemTabDlg::~CSystemTabDlg() {
    project().vRemoveParamPage(this);
}

void CSystemTabDlg::vExchange(int direction) {
    m_pHmi->vExchange(direction);
}
