/*
 * Lets the user pick a model folder and a language, and turns the pick into the paths of a
 * project. OnInitDialog reads the folders into m_models and gives each list item a number that
 * encodes its model and language; vOnOK decodes that number, fills m_choice and checks the
 * language's data folder. Both outcomes of OK close the dialog as accepted, with m_bTaken telling
 * them apart. The free function at the end loops on that flag until a model is taken or the user
 * cancels.
 */
#include "CSelectModelDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>

#include "CColorListBox.h"
#include "FL_File.h"
#include "FL_FindNoCase.h"
#include "se_Message.h"

namespace {

constexpr CColorListBox::COLORREF kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int kLanguageKorean = 0, kLanguageEnglish = 1, kLanguageNone = 2;

// The list and the buttons in the client area.
constexpr int kMargin = 10, kButtonWidth = 75, kButtonHeight = 23;

// An item's number, kept in its record: the model's place among the folders and the language.
int itemNumber(int model, int language) {
    // Model 2 gives 4 for English and 5 for Korean. vOnOK undoes this with number / 2 and number %
    // 2, so the two places must change together.
    return 2 * model + (language == kLanguageKorean ? 1 : 0);
}

bool folderExists(const std::string& root, const std::string& relative) {
    // The search ignores letter case, so Data/ENG also finds data/eng; isDir then turns away a
    // plain file of that name.
    const auto found = FL_bFindFileNoCase(root, relative);
    return found && QFileInfo(QString::fromStdString(*found)).isDir();
}

} // namespace

std::string pf_sPackagesFolder() {
    char folder[FL_MODULE_PATH_SIZE];
    FL_vGetModulePath(folder);
    // Joined without a separator, so the module path has to end with its own '/'.
    return std::string(folder) + "Packages";
}

CSelectModelDlg::CSelectModelDlg(QWidget* parent, const std::string& packagesFolder)
    : CCaptionDlg(kTemplateId, parent),
      m_strPackages(packagesFolder.empty() ? pf_sPackagesFolder() : packagesFolder) {
    setWindowTitle(QStringLiteral("Select Machine Model!!"));
    setWindowIcon(QApplication::windowIcon());
    setModal(true);
    vSetClientSize(kClientWidth, kClientHeight);
    const QPoint o = ptClientOrigin();

    m_pList = new CColorListBox(this);
    m_pList->setObjectName(QString::number(kListId));
    // A font whose letters fit the 11-pixel text height.
    QFont f = m_pList->font();
    f.setPixelSize(kListTextHeight);
    m_pList->setFont(f);
    m_pList->vSetTextHeight(kListTextHeight);
    m_pList->setGeometry(o.x() + kMargin, o.y() + kMargin, kClientWidth - 2 * kMargin,
                         kClientHeight - 3 * kMargin - kButtonHeight);

    // In the 260 by 200 client area the buttons start at 200 - 10 - 23 = 167 down. OK starts at
    // 260 - 2 * 85 = 90 across and ends at 165, Cancel starts at 175, and the list ends at 157, 10
    // pixels above them.
    const int buttonTop = o.y() + kClientHeight - kMargin - kButtonHeight;
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setGeometry(o.x() + kClientWidth - 2 * (kButtonWidth + kMargin), buttonTop, kButtonWidth,
                       kButtonHeight);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pCancel->setGeometry(o.x() + kClientWidth - kButtonWidth - kMargin, buttonTop, kButtonWidth,
                           kButtonHeight);

    connect(m_pOk, &QPushButton::clicked, this, [this] { vOnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { vOnOK(); });
}

CSelectModelDlg::~CSelectModelDlg() = default;

bool CSelectModelDlg::OnInitDialog() {
    CCaptionDlg::OnInitDialog();
    vShowMinimiseButton(true);

    // The model folders by name, in byte order (the same on every machine).
    const QDir packages(QString::fromStdString(m_strPackages));
    // The item numbers index into m_models, so it is rebuilt together with the list and must keep
    // its order while the list is shown.
    m_models.clear();
    for (const QString& name : packages.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort))
        m_models.push_back(name.toStdString());
    std::sort(m_models.begin(), m_models.end());

    m_pList->clear();
    for (int i = 0; i < static_cast<int>(m_models.size()); ++i) {
        const QString name = QString::fromStdString(m_models[i]);
        m_pList->nAddItem(name + "(English)", kWhite, kBlack, kDT_Left, kDT_VCenter, true,
                          itemNumber(i, kLanguageEnglish));
        m_pList->nAddItem(name + "(Korean)", kWhite, kBlack, kDT_Left, kDT_VCenter, true,
                          itemNumber(i, kLanguageKorean));
    }
    // Each model adds its English row, then its Korean one, so row 1 is the first model's Korean
    // item. With no models nothing is selected.
    if (m_pList->count() > 1) m_pList->setCurrentRow(1);
    return true;
}

void CSelectModelDlg::vOnOK() {
    int index = m_pList->nGetCurSel();
    // Falls back to the row that is preselected at the start. An empty list has no such row, so
    // language stays kLanguageNone and the message below follows.
    if (index < 0) index = 1;
    // The model and the language come from the item itself, not from its text: a folder named "Mill(2)"
    // or "English" would otherwise be cut at its own "(" or read as the other language.
    std::string model;
    int language = kLanguageNone;
    if (const CL_TItemRecord* r = m_pList->pGetItemRecord(index)) {
        const int number = r->nExtra;
        if (number >= 0 && number / 2 < static_cast<int>(m_models.size())) {
            model = m_models[number / 2];
            language = number % 2 == 1 ? kLanguageKorean : kLanguageEnglish;
        }
    }
    // Filled before the folder check because the message quotes the root; the values count only
    // once m_bTaken is true.
    m_choice.sModel = model;
    m_choice.sRoot = m_strPackages + "/" + model + "/";
    m_choice.sMapFile = m_strPackages + "/" + model + "/System/" + model + ".q2p";
    m_choice.nLanguage = language;

    const std::string data = language == kLanguageKorean    ? "Data/KOR"
                             : language == kLanguageEnglish ? "Data/ENG"
                                                            : "";
    if (!data.empty() && folderExists(m_choice.sRoot, data)) {
        m_bTaken = true;
        accept();
        return;
    }
    const std::string text =
        "[" + m_choice.sRoot + data + "] 디렉토리가 존재하지 않습니다.\n다시 선택하십시오.";
    se_nMessageBox(text.c_str(), "STOP", SE_MB_OK);
    m_bTaken = false;
    accept(); // ended as OK: the selection begins again
}

bool pf_bSelectMachineModel(QWidget* parent, pf_TModelChoice* out, const std::string& packagesFolder) {
    for (;;) {
        // A new dialog each round reads the folders again and returns to the preselected row. *out
        // is written only when a model was taken.
        CSelectModelDlg dlg(parent, packagesFolder);
        if (dlg.exec() != QDialog::Accepted) return false;
        if (dlg.bTaken()) {
            if (out != nullptr) *out = dlg.choice();
            return true;
        }
    }
}
