/*
 * Asks for a line number in a small dialog with one digit field. The constructor builds the whole
 * dialog, and OK accepts it without looking at the text. After acceptance the caller has to use
 * pe_bGetLine, which does the range check and can fail. Key presses in the controls go through
 * eventFilter, where the optional key mapping is applied before the test for a cancelling key.
 */
#include "pe_CLineDlg.h"

#include "pe_Fonts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {
constexpr double kLargeFactor = 1.25;
constexpr int kFontPoints = 10;
constexpr int kDlgWidth = 102, kDlgHeight = 43;
// Ten digits hold 4294967295 but also 9999999999, so the length limit alone does not keep the
// number in range; pe_bGetLine checks that.
constexpr int kMaxDigits = 10; // an unsigned 32-bit line number

QRect oPlace(int x, int y, int cx, int cy, bool large) {
    QRect r;
    OD_vDialogUnitsToPixels(x, y, cx, cy, &r);
    if (!large) return r;
    auto s = [](int v) { return static_cast<int>(v * kLargeFactor); };
    // Scales the outer edges, not the width: left 55 and width 40 in pixels end at 95, which gives
    // edges 68 and 118 and so a width of 50.
    return QRect(QPoint(s(r.left()), s(r.top())), QPoint(s(r.right() + 1) - 1, s(r.bottom() + 1) - 1));
}
} // namespace

pe_CLineDlg::pe_CLineDlg(QWidget* parent, unsigned line, bool large, PE_TKeyMapping keyMapping)
    : QDialog(parent), m_fnKeyMapping(keyMapping) {
    OD_vSetResourceId(this, pe::kDlgLineSearch);
    setWindowTitle(QStringLiteral("Line Search"));
    setFont(large && pe::bFontsMade() ? pe::oNormalFont() : QFont(QStringLiteral("System"), kFontPoints));
    resize(oPlace(0, 0, kDlgWidth, kDlgHeight, large).size());
    auto* label = new QLabel(QStringLiteral("Line Number :"), this);
    OD_vSetResourceId(label, kIdLabel);
    label->setGeometry(oPlace(7, 9, 46, 8, large));
    m_opNumber = new QLineEdit(QString::number(line), this);
    // The pattern also accepts an empty field, so the user can clear it before typing.
    m_opNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_opNumber));
    m_opNumber->setMaxLength(kMaxDigits);
    OD_vSetResourceId(m_opNumber, kIdNumber);
    m_opNumber->setGeometry(oPlace(55, 7, 40, 12, large));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    OD_vSetResourceId(ok, pe::kIdOk);
    ok->setDefault(true);
    ok->setGeometry(oPlace(7, 25, 40, 11, large));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    OD_vSetResourceId(cancel, pe::kIdCancel);
    cancel->setGeometry(oPlace(55, 25, 40, 11, large));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(m_opNumber),
                       static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)}) {
        if (large && pe::bFontsMade()) w->setFont(pe::oNormalFont());
        w->installEventFilter(this);
    }
    // With the whole number selected, the first digit typed replaces it.
    m_opNumber->selectAll();
}

// Returns false and leaves *line untouched when the text is empty, is not a number or exceeds 32
// bits. Parsing in 64 bits lets 4294967296 be seen as too large instead of wrapping to 0.
bool pe_CLineDlg::pe_bGetLine(unsigned* line) const {
    bool ok = false;
    const qulonglong v = m_opNumber->text().toULongLong(&ok);
    if (!ok || v > 0xFFFFFFFFull) return false;
    *line = static_cast<unsigned>(v);
    return true;
}

// QLineEdit does not apply its validator to text set by code, so non-digits can get in here;
// pe_bGetLine then refuses them.
void pe_CLineDlg::pe_vSetLineText(const QString& text) {
    m_opNumber->setText(text);
}

// Keys pass through the key mapping; Alt cancels the dialog.
bool pe_CLineDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    ASF_TMsg msgs[2];
    if (OD_nTranslateEvent(e, msgs) == 0) return false;
    UINT message = msgs[0].message, key = static_cast<UINT>(msgs[0].wParam);
    if (m_fnKeyMapping != nullptr) key = m_fnKeyMapping(&message, key);
    if (message == WM_SYSKEYDOWN && key == VK_MENU) {
        reject();
        return true;
    }
    // Tested after the mapping, so a key mapped to Escape cancels as well.
    if (message == WM_KEYDOWN && key == VK_ESCAPE) {
        reject();
        return true;
    }
    return false;
}
