/*
 * Runs a modal prompt for one name that outlives each run of the dialog. exec fills the edit from
 * the stored name, and OK or Enter leads to accept, which checks the text with bNameAllowed before
 * storing it and closing. A refused text gives a message and leaves the dialog running for another
 * try.
 */
#include "CMachineNameDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "se_Message.h"

namespace {

const char* const kRefused =
    "Machine 이름은 29바이트 이하로, \"/\", \"\\\", \"..\" 와 제어 문자 없이 입력하십시오.";

} // namespace

CMachineNameDlg::CMachineNameDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Machine 이름을 입력하세요..."));
    setModal(true);
    auto* label = new QLabel(QStringLiteral("Machine Name"), this);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QString::number(kEditId));
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // accept is virtual, so this connection reaches the checking override below.
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_pEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pOk);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addLayout(buttons);
    resize(300, sizeHint().height());
}

CMachineNameDlg::~CMachineNameDlg() = default;

bool CMachineNameDlg::bNameAllowed(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String(".."))) return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    // A Hangul syllable takes 3 bytes: nine of them and two ASCII letters make 29 and pass, ten
    // make 30 and fail.
    return name.toUtf8().size() <= kNameBytes;
}

int CMachineNameDlg::exec() {
    // Refilled on every run, so text left in the edit by a Cancel is dropped.
    m_pEdit->setText(QString::fromStdString(m_strName));
    m_pEdit->selectAll();
    m_pEdit->setFocus();
    return QDialog::exec();
}

void CMachineNameDlg::accept() {
    const QString name = m_pEdit->text();
    if (!bNameAllowed(name)) {
        se_nMessageBox(kRefused, "STOP", SE_MB_OK);
        m_pEdit->setFocus();
        m_pEdit->selectAll();
        // Leaving without QDialog::accept keeps the modal loop running and m_strName unchanged.
        return;
    }
    m_strName = name.toStdString();
    QDialog::accept();
}
