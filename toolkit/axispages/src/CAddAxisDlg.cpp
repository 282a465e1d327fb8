// The Add Axis dialog.
#include "CAddAxisDlg.h"

#include "ax_ControlIds.h"
#include "ax_Validate.h"
#include "se_Message.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Builds a fixed-size modal form of three rows and hands the result back through public members.
// The type member follows the combo box at once, while number and name are taken from their edits
// only when OK passes the number check. After Cancel those two still hold what they held before,
// so the caller has to look at the dialog's result first.
constexpr int kWidth = 280, kHeight = 150;
constexpr int kLabelX = 14, kFieldX = 110, kFieldWidth = 156, kRowY[3] = {14, 44, 74}, kRowHeight = 22;
constexpr int kIdOk = 1, kIdCancel = 2; // the buttons' numbers
} // namespace

CAddAxisDlg::CAddAxisDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add Axis"));
    setModal(true);
    setFixedSize(kWidth, kHeight);
    const char* labels[3] = {"Axis Number :", "Axis Name :", "Axis Type :"};
    m_opNumber = new QLineEdit(QString::number(m_nAxisNum), this);
    m_opNumber->setObjectName(QString::number(IDC_ADD_NUMBER));
    m_opName = new QLineEdit(this);
    m_opName->setObjectName(QString::number(IDC_ADD_NAME));
    m_opType = new QComboBox(this);
    m_opType->setObjectName(QString::number(IDC_ADD_TYPE));
    // Item order must match EType, because the selected index is stored as the type: 0 is kServo,
    // 1 is kSpindle.
    m_opType->addItem(QStringLiteral("Servo"));
    m_opType->addItem(QStringLiteral("Spindle"));
    m_opType->setCurrentIndex(kServo);
    QWidget* fields[3] = {m_opNumber, m_opName, m_opType};
    for (int row = 0; row < 3; ++row) {
        auto* label = new QLabel(QString::fromUtf8(labels[row]), this);
        label->setGeometry(kLabelX, kRowY[row], kFieldX - kLabelX, kRowHeight);
        label->setBuddy(fields[row]);
        fields[row]->setGeometry(kFieldX, kRowY[row], kFieldWidth, kRowHeight);
    }
    // The member follows every selection (0 servo, 1 spindle).
    connect(m_opType, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means no selection; the last valid type is then kept.
        if (index >= 0) m_nAxisType = index;
    });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(kIdOk));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QString::number(kIdCancel));
    ok->setGeometry(kWidth - 2 * 86, kHeight - 36, 78, 26);
    cancel->setGeometry(kWidth - 86, kHeight - 36, 78, 26);
    connect(ok, &QPushButton::clicked, this, &CAddAxisDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAddAxisDlg::reject);
}

// Member and edit are set together, but accept reads the edit, so what the user typed replaces the
// proposal.
void CAddAxisDlg::vSetName(const std::string& name) {
    m_strAxisName = name;
    m_opName->setText(QString::fromStdString(name));
}

void CAddAxisDlg::accept() {
    long number = 0;
    const ax_ERead why = ax_eReadInt(m_opNumber->text(), true, kFirstAxis, kLastAxis, number);
    // Checked before any member is written: 33 or "abc" brings the message and returns without
    // QDialog::accept, which would close the dialog. The name is not checked and may be empty.
    if (why != AX_READ_OK) {
        se_nMessageBox(ax_sIntMessage(why, kFirstAxis, kLastAxis).c_str(), AX_FRAMEWORK_CAPTION, SE_MB_OK);
        m_opNumber->setFocus(Qt::OtherFocusReason);
        m_opNumber->selectAll();
        return;
    }
    m_nAxisNum = static_cast<int>(number);
    m_strAxisName = m_opName->text().toStdString();
    QDialog::accept();
}
