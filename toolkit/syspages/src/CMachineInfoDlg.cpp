// The machine information.
#include "CMachineInfoDlg.h"

#include "MapLayout.h"
#include "MapText.h"
#include "ScreenPlugin.h"
#include "se_CScreenManager.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>

#include <cstring>

namespace {

using namespace MAP_Layout;

// Edits the machine's model name and version and shows its language. The model name is held twice,
// in the map's szMachName and in the project's m_strModelName; a change goes into the map first
// and the project then takes what the map holds. Typing stores at once, vExchange(0) reloads the
// name from the map and vExchange(1) stores the box once more. The page is on the project's list
// of parameter pages from the end of its constructor until its destructor.
constexpr int kDialogWidth = 630, kDialogHeight = 300;
constexpr int kPageX = 20, kPageY = 40, kPageWidth = 380, kPageHeight = 230;

// The length is bounded by kMachNameCap because a name that fills the field leaves no room for a
// closing zero.
std::string sMapModel(const MAP_TData& map) {
    return std::string(map.szMachName, ::strnlen(map.szMachName, kMachNameCap));
}

} // namespace

CMachineInfoDlg::CMachineInfoDlg(pf_CProject& project, QWidget* parent)
    : sp_CPage(kDialogId, project, parent) {
    setGeometry(0, 0, kDialogWidth, kDialogHeight);
    m_pTab = sp_opTabControl(this, kTabId, {"Machine Information"});
    auto* body = new QWidget(this);
    body->setGeometry(kPageX, kPageY, kPageWidth, kPageHeight);
    auto* grid = new QGridLayout(body);
    m_pModel = new QLineEdit(body);
    OD_vSetResourceId(m_pModel, kModelId);
    m_pVersion = new QLineEdit(body);
    OD_vSetResourceId(m_pVersion, kVersionId);
    m_pLanguage = new QLineEdit(body);
    OD_vSetResourceId(m_pLanguage, kLanguageId);
    m_pLanguage->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Machine Model:"), body), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("QV -"), body), 0, 1);
    grid->addWidget(m_pModel, 0, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("QV 버젼:"), body), 1, 0, 1, 2);
    grid->addWidget(m_pVersion, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Language :"), body), 2, 0, 1, 2);
    grid->addWidget(m_pLanguage, 2, 2);
    grid->setRowStretch(3, 1);

    // textEdited fires for the user's typing but not for setText, so the setText calls in vRefresh
    // and vExchange store nothing back.
    connect(m_pModel, &QLineEdit::textEdited, this, [this](const QString& text) { vStoreModel(text); });
    // The version goes into Config.si from the project and into the shell's Version.txt from the screen set:
    // both take the text typed here.
    connect(m_pVersion, &QLineEdit::textEdited, this, [this](const QString& text) {
        this->project().m_strVersion = text.toStdString();
        if (se_CScreenManager* screens = this->project().opScreens())
            screens->m_strVersion = text.toStdString();
    });
    // Opening the page writes the project's name into the map; vRefresh then reads the map, so the
    // box shows the name as stored there.
    vTakeModelName();
    vRefresh();
    project.vAddParamPage(this);
}

CMachineInfoDlg::~CMachineInfoDlg() {
    project().vRemoveParamPage(this);
}

// The limit counts UTF-8 bytes, not characters: a Hangul syllable takes three. The box is not
// rewritten here, so it can show more than was stored until the next reload.
void CMachineInfoDlg::vStoreModel(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    MAP_Text::vStore(map().szMachName, kMachNameCap, utf8.constData());
    // The project writes its copy into the map after the pages: both hold what the map can.
    project().m_strModelName = sMapModel(map());
}

void CMachineInfoDlg::vTakeModelName() {
    vStoreModel(QString::fromStdString(project().sModel()));
    m_pModel->setText(QString::fromStdString(project().m_strModelName));
}

void CMachineInfoDlg::vRefresh() {
    m_pModel->setText(QString::fromStdString(sMapModel(map())));
    m_pVersion->setText(QString::fromStdString(project().m_strVersion));
    const int language = project().nLanguage();
    // A language that is neither of the two leaves the box empty.
    m_pLanguage->setText(language == pf_CProject::kKorean    ? QStringLiteral("Korean")
                         : language == pf_CProject::kEnglish ? QStringLiteral("English")
                                                             : QString());
}

// The version has no part here, since its box stores on each edit. Other directions than 0 and 1
// do nothing.
void CMachineInfoDlg::vExchange(int direction) {
    if (direction == 0) {
        m_pModel->setText(QString::fromStdString(sMapModel(map())));
        project().m_strModelName = sMapModel(map());
    } else if (direction == 1) {
        vStoreModel(m_pModel->text());
    }
}
