// The four real-time process files.
#include "CRtssTabDlg.h"

#include "ScreenPlugin.h"
#include "se_Message.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace {

// Lets the user pick the file of each real-time process and keeps the bare file name in the
// project's m_astrProcess. The inner page owns the rows and the file dialog; the outer tab page
// places it, registers with the project and passes vExchange on to it. A click runs vBrowse, which
// asks again until a name passes its checks or the user cancels. The name then goes to the project
// and the read-only box together.
constexpr int kDialogWidth = 630, kDialogHeight = 300;
constexpr int kPageX = 20, kPageY = 40, kPageWidth = 380, kPageHeight = 230;

struct TRow {
    const char* label;
    int edit, button;
};
// The row number is used as the index into m_astrProcess and is compared with PF_PROC_IPO, so the
// rows must stay in the order of the process numbers.
constexpr TRow kRows[PF_PROCESSES] = {
    {"Interpreter (IPR)", CRtssFileDlg::kIprEditId, CRtssFileDlg::kIprButtonId},
    {"Interpolation (IPO)", CRtssFileDlg::kIpoEditId, CRtssFileDlg::kIpoButtonId},
    {"PLC Executor", CRtssFileDlg::kPlcEditId, CRtssFileDlg::kPlcButtonId},
    {"Position Loop (POS)", CRtssFileDlg::kPosEditId, CRtssFileDlg::kPosButtonId},
};

// The interpolator's file is checked for being a process file at all; the shell starts it with the others.
constexpr const char* kProcessMark = ".rtss";
constexpr const char* kNotProcess = "rtss파일이 아닙니다. 다시 선택하십시오.";
constexpr const char* kWarning = "Warning";

} // namespace

CRtssFileDlg::CRtssFileDlg(pf_CProject& project, QWidget* parent) : sp_CPage(kDialogId, project, parent) {
    auto* grid = new QGridLayout(this);
    for (int row = 0; row < PF_PROCESSES; ++row) {
        grid->addWidget(opLabel(kRows[row].label), row, 0);
        m_apEdit[row] = new QLineEdit(this);
        OD_vSetResourceId(m_apEdit[row], kRows[row].edit);
        m_apEdit[row]->setReadOnly(true);
        grid->addWidget(m_apEdit[row], row, 1);
        m_apButton[row] = new QPushButton(QStringLiteral("..."), this);
        OD_vSetResourceId(m_apButton[row], kRows[row].button);
        m_apButton[row]->setFixedWidth(28);
        grid->addWidget(m_apButton[row], row, 2);
        // row is captured by value, so each button keeps its own process.
        connect(m_apButton[row], &QPushButton::clicked, this, [this, row] { vBrowse(row); });
    }
    m_pFileDialog = new QFileDialog(this, QString::fromUtf8("Rtss 파일 찾기"));
    m_pFileDialog->setDefaultSuffix(QStringLiteral("rtss"));
    m_pFileDialog->setNameFilter(QStringLiteral("ParameterFile(*.rtss)"));
    m_pFileDialog->setFileMode(QFileDialog::ExistingFile); // path and file must exist
    m_pFileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    // vBrowse asks for a path through this function, not through the dialog itself, so another
    // chooser can be put in its place. It must be set before the first click.
    m_fnChooseFile = [this] { return onRunFileDialog(); };
    vExchange(0);
}

// A cancelled dialog and an empty selection give the same result, which ends the loop in vBrowse.
std::optional<std::string> CRtssFileDlg::onRunFileDialog() {
    if (m_pFileDialog->exec() != QDialog::Accepted || m_pFileDialog->selectedFiles().isEmpty())
        return std::nullopt;
    return m_pFileDialog->selectedFiles().front().toStdString();
}

// Only loading is needed: vBrowse writes a chosen name straight to the project.
void CRtssFileDlg::vExchange(int direction) {
    if (direction != 0) return;
    for (int row = 0; row < PF_PROCESSES; ++row)
        m_apEdit[row]->setText(QString::fromStdString(project().m_astrProcess[row]));
}

// Nothing is written before both checks have passed, so cancelling at any round keeps the earlier
// name.
void CRtssFileDlg::vBrowse(int row) {
    if (row < 0 || row >= PF_PROCESSES) return;
    for (;;) {
        const std::optional<std::string> path = m_fnChooseFile();
        if (!path) return;
        // Qt gives paths with forward slashes on Windows too. From "C:/rt/ipo.rtss" the name kept
        // is "ipo.rtss"; a path without a slash is taken whole.
        const std::size_t slash = path->rfind('/');
        const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
        // The mark is looked for in the name after the directory is cut off, so a folder named
        // "x.rtss" does not count. The other rows skip this test.
        if (row == PF_PROC_IPO && name.find(kProcessMark) == std::string::npos) {
            se_nMessageBox(kNotProcess, kWarning, SE_MB_OK | SE_MB_ICONWARNING);
            continue;
        }
        // The shell starts root + name from rtss.txt and Config.si: a name that would leave the root or
        // break the file's line is asked for again.
        if (const std::string problem = pf_CProject::sProcessNameProblem(name); !problem.empty()) {
            const std::string text = "The process file name \"" + name + "\" " + problem +
                                     "; the shell could not start it. Choose another file.";
            se_nMessageBox(text.c_str(), kWarning, SE_MB_OK | SE_MB_ICONWARNING);
            continue;
        }
        project().m_astrProcess[row] = name;
        m_apEdit[row]->setText(QString::fromStdString(name));
        return;
    }
}

// Only this outer page is added to the project's list; the inner page is reached through vExchange
// below.
CRtssTabDlg::CRtssTabDlg(pf_CProject& project, QWidget* parent) : sp_CPage(kDialogId, project, parent) {
    setGeometry(0, 0, kDialogWidth, kDialogHeight);
    m_pTab = sp_opTabControl(this, kTabId, {"RTSS"});
    m_pFiles = new CRtssFileDlg(project, this);
    m_pFiles->setGeometry(kPageX, kPageY, kPageWidth, kPageHeight);
    m_pFiles->show();
    connect(m_pTab, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab == 0) m_pFiles->show();
    });
    project.vAddParamPage(this);
}

// The project holds a pointer to this page, so it must be taken off the list before the object is
// gone.
CRtssTabDlg::~CRtssTabDlg() {
    project().vRemoveParamPage(this);
}

void CRtssTabDlg::vExchange(int direction) {
    m_pFiles->vExchange(direction);
}
