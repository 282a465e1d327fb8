// The axis tab dialog: the tab control, the three pages and the type tab.
#include "CAxisTabDlg.h"

#include "CAxisCommonDlg.h"
#include "CAxisDlgSet.h"
#include "CServoAxisDlg.h"
#include "CSpindleAxisDlg.h"
#include "ax_ControlIds.h"
#include "pf_AxisMapFields.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// Builds one axis's dialog: a tab bar, three pages lying at the same origin and a hidden axis
// number edit. vStart sets the axis, and vExchange then passes the fill or write to the three
// pages and rebuilds the second tab from the type held in the map. Tab changes end in vSelectTab,
// which decides which page shows. The dialog registers with the project while it lives, so the
// project's own exchanges reach it.
constexpr int kServoType = 1, kSpindleType = 2; // the axis type's values (block value 0)
constexpr QPoint kPageOrigin(20, 40);           // where the pages lie in the dialog
constexpr QRect kTabPlace(10, 8, 610, 26);
constexpr QRect kPanelPlace(10, 33, 610, 442); // the frame round the pages
constexpr QRect kNumberPlace(10, 600, 200, 22);

} // namespace

CAxisTabDlg::CAxisTabDlg(CAxisDlgSet* set, int slot, QWidget* view)
    : QWidget(view), m_pSet(set), m_nSlot(slot) {
    setGeometry(0, 0, kWidth, kHeight);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(kPanelPlace);

    m_opTab = new QTabBar(this);
    m_opTab->setObjectName(QString::number(IDC_AXIS_TAB));
    m_opTab->setGeometry(kTabPlace);
    m_opTab->setExpanding(false);
    m_opTab->addTab(QString::fromUtf8(kGeneralTab));

    auto* numberLabel = new QLabel(QStringLiteral("Axis Number:"), this);
    m_opNumber = new QLineEdit(this);
    m_opNumber->setObjectName(QString::number(IDC_AXIS_TAB_NUMBER));
    m_opNumber->setGeometry(kNumberPlace);
    numberLabel->setBuddy(m_opNumber);
    numberLabel->hide();
    m_opNumber->hide();

    m_opCommon = new CAxisCommonDlg(this, this);
    m_opServo = new CServoAxisDlg(this, this);
    m_opSpindle = new CSpindleAxisDlg(this, this);
    for (QWidget* page : {static_cast<QWidget*>(m_opCommon), static_cast<QWidget*>(m_opServo),
                          static_cast<QWidget*>(m_opSpindle)})
        page->move(kPageOrigin);
    m_opServo->hide();
    m_opSpindle->hide();

    // Connected after the General tab is added, because Qt selects the first tab of an empty bar
    // and would already call the handler.
    QObject::connect(m_opTab, &QTabBar::currentChanged, this, [this](int index) { vSelectTab(index); });
    m_pSet->project().vAddParamPage(this);
    hide();
}

CAxisTabDlg::~CAxisTabDlg() {
    m_pSet->project().vRemoveParamPage(this);
}

MAP_TData* CAxisTabDlg::tpMap() const {
    return m_pSet->project().tpMap();
}

MAP_TBData* CAxisTabDlg::tpBMap() const {
    return m_pSet->project().tpBMap();
}

// Gives 0, which matches neither type, when there is no map or the axis number is out of range.
int CAxisTabDlg::nMapType() const {
    const MAP_TData* map = tpMap();
    if (map == nullptr || m_nAxis < pf_AxisMap::kFirstAxis || m_nAxis > pf_AxisMap::kLastAxis) return 0;
    return MAP_Layout::nTrunc(MAP_Layout::rdSys(*map, pf_AxisMap::nBlock(m_nAxis, pf_AxisMap::kBlkAxisType)));
}

void CAxisTabDlg::vStart(int axisNumber) {
    m_nAxis = axisNumber;
    m_opNumber->setText(QString::number(axisNumber));
    vExchange(0);
}

void CAxisTabDlg::vExchange(int mode) {
    if (mode == 0 || mode == 1) {
        m_opCommon->vExchange(mode);
        m_opServo->vExchange(mode);
        m_opSpindle->vExchange(mode);
    }
    vRebuildTypeTab(nMapType(), true);
}

// With emptyOtherwise an unknown type still gets a second, blank tab; without it General stands
// alone.
void CAxisTabDlg::vRebuildTypeTab(int type, bool emptyOtherwise) {
    const int current = m_opTab->currentIndex();
    {
        // Removing and adding tabs would emit currentChanged for half-built states, so the signals
        // wait and one vSelectTab call afterwards brings the pages in line. The old index is kept
        // if it still exists: 1 stays 1 when a spindle tab replaces a servo tab, and falls back to
        // 0 when only General is left.
        const QSignalBlocker quiet(m_opTab);
        while (m_opTab->count() > 1)
            m_opTab->removeTab(1);
        if (type == kServoType)
            m_opTab->addTab(QString::fromUtf8(kServoTab));
        else if (type == kSpindleType)
            m_opTab->addTab(QString::fromUtf8(kSpindleTab));
        else if (emptyOtherwise)
            m_opTab->addTab(QString());
        m_opTab->setCurrentIndex(current >= 0 && current < m_opTab->count() ? current : 0);
    }
    vSelectTab(m_opTab->currentIndex());
}

void CAxisTabDlg::vSelectTab(int index) {
    if (index == 0) {
        m_opCommon->show();
        m_opServo->hide();
        m_opSpindle->hide();
    } else if (index == 1) {
        // The type comes from the common page and not from the map; a value that is neither servo
        // nor spindle leaves both pages hidden.
        const int shown = m_opCommon->nShownType();
        m_opCommon->hide();
        m_opServo->setVisible(shown == kServoType);
        m_opSpindle->setVisible(shown == kSpindleType);
    }
}
