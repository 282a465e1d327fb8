// The settings tab dialog.
#include "CSettingTabDlg.h"

#include "CHwSwSettingDlg.h"
#include "CMacroSettingDlg.h"
#include "CSerialPortDlg.h"
#include "CTpgSettingDlg.h"

#include <QTabBar>

namespace {

// Holds four settings pages in one place and shows the one whose tab is selected. All four are
// created at the start and live as children of this dialog; changing the tab only changes which is
// visible. Only this dialog registers with the project, and its vExchange hands the direction to
// each page, hidden ones included.
constexpr int kDialogWidth = 630, kDialogHeight = 650;
constexpr int kPageX = 20, kPageY = 40, kPageWidth = 600;
constexpr int kPageHeight = 370, kTpgPageHeight = 375;

} // namespace

CSettingTabDlg::CSettingTabDlg(pf_CProject& project, QWidget* parent) : sp_CPage(kDialogId, project, parent) {
    setGeometry(0, 0, kDialogWidth, kDialogHeight);
    // The fourth item reaches the tool-path graphics page.
    m_pTab = sp_opTabControl(this, kTabId, {"시스템 설정", "사용자 설정", "매크로 설정", "TPG 설정"});
    m_pHwSw = new CHwSwSettingDlg(project, this);
    m_pSerial = new CSerialPortDlg(project, this);
    m_pMacro = new CMacroSettingDlg(project, this);
    m_pTpg = new CTpgSettingDlg(project, this);
    // The order must follow the tab items, because vShowPage compares the tab number with the
    // index here.
    m_apPage = {m_pHwSw, m_pSerial, m_pMacro, m_pTpg};
    for (QWidget* page : m_apPage)
        page->setGeometry(kPageX, kPageY, kPageWidth, page == m_pTpg ? kTpgPageHeight : kPageHeight);
    // The first page is shown by a direct call, since currentChanged is connected afterwards and
    // reports only later changes.
    vShowPage(kHwSw);
    connect(m_pTab, &QTabBar::currentChanged, this, &CSettingTabDlg::vShowPage);
    project.vAddParamPage(this);
}

CSettingTabDlg::~CSettingTabDlg() {
    project().vRemoveParamPage(this);
}

void CSettingTabDlg::vShowPage(int tab) {
    for (int i = 0; i < kPages; ++i)
        m_apPage[i]->setVisible(i == tab);
}

void CSettingTabDlg::vExchange(int direction) {
    m_pHwSw->vExchange(direction);
    m_pSerial->vExchange(direction);
    m_pTpg->vExchange(direction);
    m_pMacro->vExchange(direction);
}
