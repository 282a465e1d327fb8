// The receive-name dialog of the DNC window.
#include "du_CFileNameDlg.h"

#include "ScreenPlugin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Index 0 of each pair is the English text and index 1 the Korean one. The literals are read as
// UTF-8, so each goes through QString::fromUtf8.
constexpr const char* kszCaption[2] = {"Input name of receiving file", "수신 파일 입력"};
constexpr const char* kszLabel[2] = {"Receiving File Name ", "수신 파일 이름 입력"};
constexpr const char* kszOk[2] = {"Input", "입력"};
constexpr const char* kszCancel[2] = {"Cancel", "취소"};
constexpr int kFontPoints = 11;
constexpr const char* kFaceEnglish = "QVFontChe";
constexpr const char* kFaceKorean = "굴림체";
// The template (dialog units).
constexpr int kDlgW = 200, kDlgH = 62, kMargin = 7, kLabelW = 80, kRowH = 12, kButtonW = 50, kButtonH = 14;

QRect place(int x, int y, int cx, int cy) {
    QRect r;
    OD_vDialogUnitsToPixels(x, y, cx, cy, &r);
    return r;
}

} // namespace

du_CFileNameDlg::du_CFileNameDlg(QWidget* parent, bool korean) : QDialog(parent) {
    const int l = korean ? 1 : 0;
    OD_vSetResourceId(this, du_kIdFileNameDlg);
    setModal(true);
    setWindowTitle(QString::fromUtf8(kszCaption[l]));
    QFont font(QString::fromUtf8(korean ? kFaceKorean : kFaceEnglish));
    font.setPointSize(kFontPoints);
    setFont(font);
    auto* label = new QLabel(QString::fromUtf8(kszLabel[l]), this);
    label->setGeometry(place(kMargin, kMargin + 2, kLabelW, kRowH));
    m_opEdit = new QLineEdit(this);
    OD_vSetResourceId(m_opEdit, du_kIdNameEdit);
    // The edit takes what the label leaves between the margins: 200 - 14 - 80 = 106 units from x
    // 87, ending at 193.
    m_opEdit->setGeometry(place(kMargin + kLabelW, kMargin, kDlgW - 2 * kMargin - kLabelW, kRowH));
    auto* ok = new QPushButton(QString::fromUtf8(kszOk[l]), this);
    OD_vSetResourceId(ok, du_kIdNameOk);
    ok->setDefault(true);
    ok->setGeometry(place(kDlgW / 2 - kButtonW - kMargin, kDlgH - kMargin - kButtonH, kButtonW, kButtonH));
    auto* cancel = new QPushButton(QString::fromUtf8(kszCancel[l]), this);
    OD_vSetResourceId(cancel, du_kIdNameCancel);
    cancel->setGeometry(place(kDlgW / 2 + kMargin, kDlgH - kMargin - kButtonH, kButtonW, kButtonH));
    setFixedSize(place(0, 0, kDlgW, kDlgH).size());
    // The button runs the name check instead of accept(), so a refused name cannot close the
    // dialog as accepted.
    connect(ok, &QPushButton::clicked, this, [this] { vOnOk(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Refuses the two directory names and any name holding a slash or backslash, so "../PART" fails
// while "PART..NC" passes. An empty name would pass, which is why vOnOk tests for it first.
bool du_CFileNameDlg::bPlainName(const std::string& name) {
    if (name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

void du_CFileNameDlg::vOnOk() {
    const std::string typed = m_opEdit->text().toStdString();
    if (typed.empty()) {
        reject();
        return;
    }
    if (!bPlainName(typed)) {
        // Not a name in the NC folder: the operator types another.
        m_opEdit->clear();
        m_opEdit->setFocus();
        return;
    }
    // Stored before accept(), which ends the exec() in nDoModal, so the name is in place when the
    // caller gets IDOK.
    m_sName = typed;
    accept();
}

// Both the stored name and the edit are emptied first, so a cancelled run leaves no name from an
// earlier one.
int du_CFileNameDlg::nDoModal() {
    m_sName.clear();
    m_opEdit->clear();
    m_opEdit->setFocus();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Enter goes straight to vOnOk and returns. Passing it on as well would let QDialog click the
// default button and run vOnOk a second time.
void du_CFileNameDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        vOnOk();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e); // Esc cancels
}

bool du_CFileNameDlg::event(QEvent* e) {
    // Alt alone (the system key-down of the menu key) closes the dialog as cancelled.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Alt) {
        reject();
        // Returning true keeps the key from reaching keyPressEvent through QDialog::event.
        return true;
    }
    return QDialog::event(e);
}
