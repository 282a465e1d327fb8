/*
 * Builds three set-up dialogs from controls placed in dialog units and moves values between those
 * controls and plain members. The caller fills the members of the configuration or trigger dialog,
 * calls vInit, runs it and reads the members back once it was accepted. The circular panel is a
 * child of the configuration dialog and hands its OK and Cancel on to it, so CScopeConfigDlg::OnOK
 * makes the final test of radius, grids and rows. Event filters see key presses before the
 * controls do, which gives Enter, Alt, the arrows and the function keys a meaning of the dialogs'
 * own.
 */
#include "scp_Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace scp {

QString sRowMessage(int row) {
    return QString::asprintf("Line %d", row) + QString::fromUtf8("의 Map 설정을 확인해 주십시요");
}

namespace {

// A control at a place given in dialog units, with its resource id; enlarged in the large layout.
template <typename W>
W* place(QWidget* parent, const TDialogLook& look, int id, int x, int y, int cx, int cy, W* w) {
    QRect r;
    OD_vDialogUnitsToPixels(x, y, cx, cy, &r);
    // Position and size are enlarged separately and cut to whole pixels, so 75 becomes 93 and not
    // 93.75. The font goes with the large layout; otherwise the control keeps the one it inherits.
    if (look.nLarge) {
        r = QRect(static_cast<int>(r.x() * kLargeFactor), static_cast<int>(r.y() * kLargeFactor),
                  static_cast<int>(r.width() * kLargeFactor), static_cast<int>(r.height() * kLargeFactor));
        w->setFont(look.oFont);
    }
    // The parent must come before the geometry, because setParent moves a widget to (0, 0) of its
    // new parent and would undo a position set earlier.
    w->setParent(parent);
    w->setGeometry(r);
    OD_vSetResourceId(w, id);
    return w;
}

QLabel* label(QWidget* parent, const TDialogLook& look, int id, int x, int y, int cx, const char* text) {
    return place(parent, look, id, x, y, cx, 9, new QLabel(QString::fromUtf8(text)));
}

QLineEdit* edit(QWidget* parent, const TDialogLook& look, int id, int x, int y, int cx) {
    return place(parent, look, id, x, y, cx, 12, new QLineEdit);
}

// Gives the dialog the same enlargement as place() gives its controls, so the two must use the
// same factor. Only the size of the converted rectangle counts; the dialog's position is left to
// Qt.
void dialogSize(QDialog* d, const TDialogLook& look, int cx, int cy) {
    QRect r;
    OD_vDialogUnitsToPixels(0, 0, cx, cy, &r);
    if (look.nLarge)
        r.setSize(
            QSize(static_cast<int>(r.width() * kLargeFactor), static_cast<int>(r.height() * kLargeFactor)));
    d->resize(r.size());
    d->setFont(look.nLarge ? look.oFont : d->font());
}

void vBox(QWidget* owner, const char* text, const char* caption, UINT type) {
    OD_nMessageBox(owner, text, caption, type);
}

// Shows up to six significant digits without trailing zeros: 2.50 gives "2.5" and 1234567 gives
// "1.23457e+06".
QString sDouble(double v) {
    return QString::asprintf("%g", v);
}

} // namespace
} // namespace scp

using namespace scp;

// ---- circular-graph panel -------------------------------------------------------------------------------

CCircleSetDlg::CCircleSetDlg(CScopeConfigDlg* parent, const TDialogLook& look)
    : QDialog(parent, Qt::Widget), m_opParent(parent) {
    // A panel inside the configuration dialog, not a window of its own.
    setWindowFlags(Qt::Widget);
    OD_vSetResourceId(this, kDlgCircle);
    const bool ko = look.nKorean != 0;
    dialogSize(this, look, 223, 155);
    // The group box is a sibling of the controls it frames, not their parent. It is made first
    // because later siblings are stacked above earlier ones; made last, it would lie over them and
    // take their mouse clicks.
    place(this, look, kIdCondGroup, 4, 2, 215, 96,
          new QGroupBox(
              QString::fromUtf8(ko ? "데이터 출력 조건 설정" : "Setting the condition of a data output")));
    label(this, look, kIdPlaneLabel, 12, 16, 60, ko ? "평면선택 " : "Select Plane");
    m_opPlane = place(this, look, kIdPlane, 80, 14, 70, 12, new QComboBox);
    m_opPlane->addItems({QStringLiteral("XY Plane"), QStringLiteral("ZX Plane"), QStringLiteral("YZ Plane")});
    label(this, look, kIdVectorLabel, 12, 32, 60, ko ? "중심점 벡터" : "Center Point Vector");
    m_opLabel1 = label(this, look, kIdLabel1, 80, 32, 16, "IX:");
    m_opEdit[0] = edit(this, look, kIdVector1, 96, 30, 40);
    label(this, look, 12088, 138, 32, 24, "(mm)");
    m_opLabel2 = label(this, look, kIdLabel2, 80, 46, 16, "IY:");
    m_opEdit[1] = edit(this, look, kIdVector2, 96, 44, 40);
    label(this, look, 12089, 138, 46, 24, "(mm)");
    label(this, look, kIdRadiusLabel, 12, 62, 60, ko ? "반지름 " : "Radius");
    m_opEdit[2] = edit(this, look, kIdRadius, 96, 60, 40);
    label(this, look, 12084, 138, 62, 24, "(mm)");
    label(this, look, kIdExtLabel, 12, 78, 80, ko ? "확대 영역 설정 " : "Extension Area");
    m_opEdit[3] = edit(this, look, kIdExtension, 96, 76, 40);
    label(this, look, 12086, 138, 78, 24, "(mm)");
    place(this, look, kIdDataGroup, 4, 102, 215, 48,
          new QGroupBox(QString::fromUtf8(ko ? "데이터 선택" : "Select Data")));
    m_opCircle = place(this, look, kIdCircleBox, 12, 116, 60, 10,
                       new QCheckBox(QString::fromUtf8(ko ? "실제 원" : "Circle")));
    m_opCommand = place(this, look, kIdCommandBox, 12, 130, 80, 10,
                        new QCheckBox(QString::fromUtf8(ko ? "지령값" : "Command Value")));
    m_opMachine = place(this, look, kIdMachineBox, 100, 130, 80, 10,
                        new QCheckBox(QString::fromUtf8(ko ? "기계위치" : "Machine Pos.")));
    // Connected after the items were added, since filling an empty combo already changes its
    // index. The flag stops the change that vExchange(false) itself makes: without it
    // vOnPlaneChange would read the controls back in mid-exchange, and members not yet written out
    // would be replaced by old control contents.
    QObject::connect(m_opPlane, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_bExchanging) vOnPlaneChange();
    });
    // The radius field is in the loop below too. Installing the same filter twice does not make it
    // run twice, so leaving the field calls vOnRadiusLeft once.
    m_opEdit[2]->installEventFilter(this);
    m_opMachine->installEventFilter(this);
    for (QLineEdit* e : m_opEdit)
        e->installEventFilter(this);
}

// Copies text as it stands and does no number conversion: m_daValue changes only through
// vReadNumbers, vOnRadiusLeft or a direct assignment. A plane outside 0 to 2 is clamped on the way
// to the combo.
void CCircleSetDlg::vExchange(bool take) {
    m_bExchanging = true;
    if (take) {
        m_nPlane = m_opPlane->currentIndex();
        m_nCircle = m_opCircle->isChecked();
        m_nCommand = m_opCommand->isChecked();
        m_nMachine = m_opMachine->isChecked();
        m_sLabel1 = m_opLabel1->text();
        m_sLabel2 = m_opLabel2->text();
        for (int i = 0; i < 4; ++i)
            m_saText[i] = m_opEdit[i]->text();
    } else {
        m_opPlane->setCurrentIndex(qBound(0, m_nPlane, 2));
        m_opCircle->setChecked(m_nCircle != 0);
        m_opCommand->setChecked(m_nCommand != 0);
        m_opMachine->setChecked(m_nMachine != 0);
        m_opLabel1->setText(m_sLabel1);
        m_opLabel2->setText(m_sLabel2);
        for (int i = 0; i < 4; ++i)
            m_opEdit[i]->setText(m_saText[i]);
    }
    m_bExchanging = false;
}

// Changes the two label members only; vExchange(false) has to follow before the operator sees
// them. For plane 1 (ZX) they become "IZ:" and "IX:", so the first centre value then belongs to Z
// and the second to X. vSetCircularChannels and vSetCircleCentre use the same axis order, and all
// three tables must stay in step.
void CCircleSetDlg::vSetLabelsByPlane() {
    static const char* const kLabels[3][2] = {{"IX:", "IY:"}, {"IZ:", "IX:"}, {"IY:", "IZ:"}};
    const int p = qBound(0, m_nPlane, 2);
    m_sLabel1 = QString::fromLatin1(kLabels[p][0]);
    m_sLabel2 = QString::fromLatin1(kLabels[p][1]);
}

// The controls are taken in first so that numbers already typed survive the write-back, which puts
// out all members and not just the labels.
void CCircleSetDlg::vOnPlaneChange() {
    vExchange(true);
    vSetLabelsByPlane();
    vExchange(false);
}

void CCircleSetDlg::vOnShow() {
    vExchange(true);
    vSetLabelsByPlane();
    for (int i = 0; i < 4; ++i)
        m_saText[i] = QString::asprintf("%.3f", m_daValue[i]);
    vExchange(false);
}

void CCircleSetDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    vOnShow();
}

// Converts the member texts, not the fields, so vExchange(true) has to run first, as it does in
// both OnOK methods.
void CCircleSetDlg::vReadNumbers() {
    for (int i = 0; i < 4; ++i)
        m_daValue[i] = dLeadingNumber(m_saText[i]);
}

// Reads the radius straight from its field, without an exchange, so the other members stay
// untouched. A negative value is reported but kept; the configuration dialog's OnOK is what
// refuses it in circular mode.
void CCircleSetDlg::vOnRadiusLeft() {
    m_daValue[2] = dLeadingNumber(m_opEdit[2]->text());
    if (m_daValue[2] < 0.0) vBox(this, kNegativeValue, "", MB_OK);
}

void CCircleSetDlg::OnOK() {
    vExchange(true);
    vReadNumbers();
    // Only a radius of exactly 0, the usual result of an unfilled field, stops here. A negative
    // one goes on to the parent's OnOK, which exchanges and reads the panel again and refuses
    // anything not above 0.
    if (m_daValue[2] == 0.0) {
        vBox(m_opParent, kRadiusNotPositive, "Error", MB_OK | MB_ICONERROR);
        return;
    }
    if (m_opParent != nullptr) m_opParent->OnOK();
}

void CCircleSetDlg::OnCancel() {
    if (m_opParent != nullptr) m_opParent->OnCancel();
}

bool CCircleSetDlg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && o == m_opEdit[2]) vOnRadiusLeft();
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tab on the panel's last check box would follow Qt's own focus order. It is sent to the
        // OK button of the surrounding dialog instead, and returning true keeps Qt from moving the
        // focus once more.
        if (k->key() == Qt::Key_Tab && o == m_opMachine && m_opParent != nullptr) {
            if (QWidget* ok = OD_opGetDlgItem(m_opParent, kIdOk)) ok->setFocus();
            return true;
        }
        // These keys are handled here and swallowed. Passed on, they would travel from the field
        // up through the panel to the configuration dialog and could be acted on a second time.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape ||
            k->key() == Qt::Key_Alt || k->key() == Qt::Key_F10) {
            keyPressEvent(k);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void CCircleSetDlg::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    // Escape has to reach the configuration dialog. QDialog's own handling would reject just the
    // panel, which hides it and leaves the outer dialog open with an empty middle.
    case Qt::Key_Escape:
    case Qt::Key_Alt:
        OnCancel();
        return;
    case Qt::Key_F10:
        if (m_opParent != nullptr)
            if (QWidget* ok = OD_opGetDlgItem(m_opParent, kIdOk)) ok->setFocus();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// ---- configuration dialog -------------------------------------------------------------------------------

CScopeConfigDlg::CScopeConfigDlg(const TDialogLook& look) : m_tLook(look) {
    OD_vSetResourceId(this, kDlgConfig);
    setWindowTitle(QStringLiteral("Config Dialog"));
    const bool ko = look.nKorean != 0;
    dialogSize(this, look, 234, 230);
    label(this, look, -1, 7, 7, 50, "Mode Select");
    m_opMode = place(this, look, kIdMode, 60, 5, 90, 12, new QComboBox);
    m_opMode->addItems({QStringLiteral("Servo Graph"), QStringLiteral("PLC Timing Chart"),
                        QStringLiteral("Circular Graph")});
    label(this, look, -1, 7, 26, 24, "X Grid");
    m_opXGrid = edit(this, look, kIdXGrid, 32, 24, 36);
    label(this, look, -1, 74, 26, 24, "Y Grid");
    m_opYGrid = edit(this, look, kIdYGrid, 99, 24, 36);
    label(this, look, -1, 140, 26, 54, "Y Zoom Step");
    m_opZoom = edit(this, look, kIdZoomStep, 196, 24, 32);
    place(this, look, kIdMapGroup, 4, 42, 226, 160, new QGroupBox(QStringLiteral("Map data")));
    static const char* const kCols[7] = {"ch", "Map Name", "Number", "Start Bit", "End Bit", "Scale", "Use"};
    static const int kColX[7] = {8, 22, 66, 110, 142, 174, 208};
    // Column heads take ids 12085 to 12091 and row captions 12092 to 12099. Both lie between
    // kIdMapGroup and kIdShiftHint, the range scp_vShowModeRows hides for the circular graph, so a
    // new control of the table needs an id in that range as well.
    for (int c = 0; c < 7; ++c) {
        if (ko && c == 0) continue; // the Korean rows are named by their function keys
        label(this, look, kIdMapGroup + 1 + c, kColX[c], 52, c == 0 ? 12 : c == 1 ? 42 : 32, kCols[c]);
    }
    for (int r = 0; r < kChannels; ++r) {
        const int y = 64 + 17 * r;
        // The six controls of a row have consecutive ids, and bKey moves the focus by arithmetic
        // on them. Row 2 starts at 12211 + 12 = 12223, so its number field is 12224 and its use
        // box 12228; row 7 ends at 12258, which is kIdRowLast.
        const int id = kIdRowFirst + kIdRowStride * r;
        const QByteArray cap = ko ? QByteArray("F") + QByteArray::number(r + 1) : QByteArray::number(r + 1);
        label(this, look, kIdMapGroup + 8 + r, 8, y + 2, 12, cap.constData());
        // Items are added in the order of kaAreaName, so the combo index is the area code itself.
        // vTakeRows and scp_vShowModeRows store and set it without any translation.
        m_opArea[r] = place(this, look, id, 22, y, 40, 12, new QComboBox);
        for (const char* a : kaAreaName)
            m_opArea[r]->addItem(QString::fromLatin1(a));
        m_opNumber[r] = edit(this, look, id + 1, 66, y, 40);
        m_opStart[r] = edit(this, look, id + 2, 110, y, 28);
        m_opEnd[r] = edit(this, look, id + 3, 142, y, 28);
        m_opScale[r] = edit(this, look, id + 4, 174, y, 30);
        m_opUse[r] = place(this, look, id + 5, 210, y + 1, 12, 10, new QCheckBox);
    }
    if (ko) label(this, look, kIdShiftHint, 8, 208, 100, "Shift + Func. Key");
    m_opOk = place(this, look, kIdOk, 122, 208, 50, 14, new QPushButton(QStringLiteral("OK")));
    m_opCancel = place(this, look, kIdCancel, 177, 208, 50, 14, new QPushButton(QStringLiteral("Cancel")));
    m_opOk->setDefault(true);
    QObject::connect(m_opOk, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(m_opCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Connected after the items were added: the index change of the first insertion would
    // otherwise call scp_vShowModeRows while m_opPanel is still unset.
    QObject::connect(m_opMode, &QComboBox::currentIndexChanged, this, [this](int) { scp_vShowModeRows(); });
    // The panel is made before the filter loop below so that its controls are covered too. It is
    // hidden explicitly, because a child not hidden by then would appear together with the dialog.
    m_opPanel = new CCircleSetDlg(this, look);
    m_opPanel->setAutoFillBackground(true);
    m_opPanel->hide();
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Looks at direct children only, because ids repeat inside the panel: 12085, for instance, is the
// first column head here and the extension label there. Gives null when no control has the id.
QWidget* CScopeConfigDlg::opItem(int id) const {
    for (QWidget* w : findChildren<QWidget*>())
        if (OD_nGetResourceId(w) == id && w->parentWidget() == this) return w;
    return nullptr;
}

void CScopeConfigDlg::vInit() {
    TConfig& c = m_tConfig;
    // Whole-value rows show their full width, whatever the file said.
    for (auto& mode : c.aRow)
        for (TRow& r : mode)
            if (r.nArea == kT || r.nArea == kC || r.nArea == kD || r.nArea == kSN) {
                r.nFirst = 0;
                r.nLast = 31;
            }
    m_opXGrid->setText(QString::number(c.nXGrid));
    m_opYGrid->setText(sDouble(c.dYGrid));
    m_opZoom->setText(sDouble(c.dZoomStep));
    m_opPanel->m_nPlane = c.nPlane;
    m_opPanel->m_daValue[0] = c.daCentre[0];
    m_opPanel->m_daValue[1] = c.daCentre[1];
    m_opPanel->m_daValue[2] = c.dRadius;
    m_opPanel->m_daValue[3] = c.dExtension;
    m_opPanel->m_nCircle = c.nCircle;
    m_opPanel->m_nCommand = c.nCommand;
    m_opPanel->m_nMachine = c.nMachine;
    m_nShownMode = -1;
    // With its signals blocked the combo cannot start scp_vShowModeRows by itself, and the call
    // below runs it exactly once. Relying on the signal would fail for mode 0, where the index
    // does not change and nothing is sent.
    m_opMode->blockSignals(true);
    m_opMode->setCurrentIndex(qBound(0, c.nMode, 2));
    m_opMode->blockSignals(false);
    scp_vShowModeRows();
}

void CScopeConfigDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_opMode->currentIndex() == kCircular) scp_vPlaceCirclePanel();
}

void CScopeConfigDlg::vTakeRows(int mode) {
    if (mode < 0 || mode >= kModes) return;
    for (int r = 0; r < kChannels; ++r) {
        TRow& row = m_tConfig.aRow[mode][r];
        row.nArea = m_opArea[r]->currentIndex();
        row.nUse = m_opUse[r]->isChecked() ? 1 : 0;
        // In the timing chart the scale field is blank and disabled. Reading it there would
        // overwrite the stored scale with the value of an empty text.
        if (mode == kTimeGraph) row.dScale = dLeadingNumber(m_opScale[r]->text());
        vTakeNumber(row, m_opNumber[r]->text(), m_opStart[r]->text(), m_opEnd[r]->text());
    }
}

void CScopeConfigDlg::scp_vShowModeRows() {
    const int mode = m_opMode->currentIndex();
    if (mode == kCircular) {
        // The panel takes the place of the channel rows and their group.
        for (QWidget* w : findChildren<QWidget*>()) {
            // The panel's own labels and fields carry ids that fall in the hidden range, such as
            // 12100 for the plane combo, so anything that is not a direct child must be passed
            // over.
            if (w->parentWidget() != this || w == m_opPanel) continue;
            const int id = OD_nGetResourceId(w);
            w->setVisible(
                !((id >= kIdMapGroup && id <= kIdShiftHint) || (id >= kIdRowFirst && id <= kIdRowLast)));
        }
        scp_vPlaceCirclePanel();
        m_opMode->setFocus();
        m_nShownMode = mode;
        return;
    }
    m_opPanel->hide();
    for (QWidget* w : findChildren<QWidget*>())
        if (w->parentWidget() == this && w != m_opPanel) w->setVisible(true);
    m_nShownMode = mode;
    for (int r = 0; r < kChannels; ++r) {
        const TRow& row = m_tConfig.aRow[mode][r];
        m_opArea[r]->setCurrentIndex(qBound(0, row.nArea, kAreas - 1));
        m_opUse[r]->setChecked(row.nUse != 0);
        m_opScale[r]->setText(mode == kTimeGraph ? sDouble(row.dScale) : QString());
        m_opScale[r]->setEnabled(mode == kTimeGraph);
        m_opNumber[r]->setText(sNumberText(row));
        // Bit numbers are shown in hexadecimal: bit 10 appears as "a" and bit 31 as "1f".
        m_opStart[r]->setText(QString::asprintf("%x", static_cast<unsigned>(row.nFirst)));
        m_opEnd[r]->setText(QString::asprintf("%x", static_cast<unsigned>(row.nLast)));
    }
}

void CScopeConfigDlg::scp_vPlaceCirclePanel() {
    QRect r;
    OD_vDialogUnitsToPixels(8, 60, 0, 0, &r);
    const double f = m_tLook.nLarge ? kLargeFactor : 1.0;
    const int x = static_cast<int>(r.x() * f), y = static_cast<int>(r.y() * f);
    const int extraW = static_cast<int>(15 * f), extraH = static_cast<int>(100 * f);
    // The panel's size follows the dialog's current size, less 15 by 100 pixels in the normal
    // layout and 18 by 125 in the large one (18.75 cut to 18). This is why showEvent places it
    // again.
    m_opPanel->setGeometry(x, y, width() - extraW, height() - extraH);
    m_opPanel->show();
    // Called directly, since show() sends no show event while the dialog itself is still hidden or
    // when the panel is already visible.
    m_opPanel->vOnShow();
}

// Expects OnOK to have brought the panel's members up to date. They are copied before the rows are
// tested, so a false return leaves m_tConfig partly changed; the dialog then stays open, and the
// caller uses the values only after it was accepted.
bool CScopeConfigDlg::scp_bCheckConfig() {
    CCircleSetDlg& p = *m_opPanel;
    TConfig& c = m_tConfig;
    c.nPlane = p.m_nPlane;
    c.daCentre[0] = p.m_daValue[0];
    c.daCentre[1] = p.m_daValue[1];
    c.dRadius = p.m_daValue[2];
    c.dExtension = p.m_daValue[3];
    c.nCircle = p.m_nCircle;
    c.nCommand = p.m_nCommand;
    c.nMachine = p.m_nMachine;
    const int mode = m_opMode->currentIndex();
    if (mode == kTimeGraph)
        for (int r = 0; r < kChannels; ++r)
            if (bNoBitAllowed(m_opArea[r]->currentIndex()) &&
                m_opNumber[r]->text().contains(QLatin1Char('.'))) {
                vBox(this, sRowMessage(r + 1).toUtf8().constData(), "", MB_OK);
                return false;
            }
    if (mode != kCircular) vTakeRows(mode);
    return true;
}

void CScopeConfigDlg::OnOK() {
    TConfig& c = m_tConfig;
    c.nMode = m_opMode->currentIndex();
    // A grid or step of 0 or less (or no number) keeps the value the dialog opened with.
    const int xg = nLeadingInt(m_opXGrid->text());
    if (xg > 0) c.nXGrid = xg;
    const double yg = dLeadingNumber(m_opYGrid->text()), zs = dLeadingNumber(m_opZoom->text());
    if (yg > 0.0) c.dYGrid = yg;
    if (zs > 0.0) c.dZoomStep = zs;
    m_opPanel->vExchange(true);
    m_opPanel->vReadNumbers();
    // Written as "not above 0" so that a value that is not a number is refused too. In the other
    // two modes the radius is stored without this test.
    if (c.nMode == kCircular && !(m_opPanel->m_daValue[2] > 0.0)) {
        vBox(this, kRadiusNotPositive, "Error", MB_OK | MB_ICONERROR);
        return;
    }
    if (!scp_bCheckConfig()) return;
    accept();
}

// Returns true when the key is used up. A false return means nothing was changed, so it does no
// harm that a key refused in the filter can come up to keyPressEvent and be asked about again.
bool CScopeConfigDlg::bKey(QKeyEvent* e) {
    QWidget* f = focusWidget();
    const int id = f != nullptr ? OD_nGetResourceId(f) : -1;
    const bool inRows = id >= kIdRowFirst && id <= kIdRowLast;
    // The remainder by 6 tells the column: id 12224 is 13 past the first row id, 13 % 6 = 1, so it
    // is a number field, here that of row 2. Area combos are exempt from the arrow handling below
    // because they use the arrows to change their item.
    const bool isArea = inRows && (id - kIdRowFirst) % kIdRowStride == 0;
    const bool isScale = inRows && (id - kIdRowFirst) % kIdRowStride == 4;
    const auto focus = [this](int target) {
        if (QWidget* w = opItem(target)) w->setFocus();
    };
    const int key = e->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F8) {
        const int r = key - Qt::Key_F1;
        if (e->modifiers() & Qt::ShiftModifier)
            m_opUse[r]->setChecked(!m_opUse[r]->isChecked());
        else
            m_opArea[r]->setFocus();
        return true;
    }
    switch (key) {
    case Qt::Key_Left:
        if (!isArea && id >= kIdRowFirst + 1 && id <= kIdRowLast) focus(id - 1);
        return inRows && !isArea;
    case Qt::Key_Right:
        // From a use box the next id is the area combo of the following row, 12216 to 12217, so
        // Right wraps to the next line. On a scale field the key is used up without moving.
        if (!isArea && !isScale && id >= kIdRowFirst && id <= kIdRowLast - 1) focus(id + 1);
        return inRows && !isArea;
    case Qt::Key_Up:
        // One row up is six ids less in the same column. Row 0, ids up to 12216, has nowhere to go
        // and keeps the focus.
        if (!isArea && id > kIdRowFirst + kIdRowStride - 1) focus(id - kIdRowStride);
        return inRows && !isArea;
    case Qt::Key_Down:
        if (!isArea && id >= kIdRowFirst && id <= kIdRowLast - kIdRowStride) focus(id + kIdRowStride);
        return inRows && !isArea;
    case Qt::Key_Tab:
        // Closes the focus ring of the circular graph: mode combo, panel, OK, Cancel and back to
        // the mode combo. The step from the panel to OK is in CCircleSetDlg::eventFilter.
        if (m_opMode->currentIndex() == kCircular) {
            if (f == m_opMode) {
                if (QWidget* w = OD_opGetDlgItem(m_opPanel, kIdPlane)) w->setFocus();
                return true;
            }
            if (f == m_opCancel) {
                m_opMode->setFocus();
                return true;
            }
        }
        if (inRows && (id - kIdRowFirst) % kIdRowStride == 1) return true; // a number edit keeps the focus
        return false;
    case Qt::Key_Alt:
        OnCancel();
        return true;
    case Qt::Key_F10:
        m_opOk->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return true;
    case Qt::Key_Escape:
        OnCancel();
        return true;
    default:
        return false;
    }
}

// This filter was installed after the panel's and therefore runs first; it lets keys of the
// panel's controls through to that one. The window() test leaves out widgets in a window of their
// own, such as the open list of a combo.
bool CScopeConfigDlg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && static_cast<QWidget*>(o)->window() == this &&
        !m_opPanel->isAncestorOf(static_cast<QWidget*>(o)))
        if (bKey(static_cast<QKeyEvent*>(e))) return true;
    return QDialog::eventFilter(o, e);
}

void CScopeConfigDlg::keyPressEvent(QKeyEvent* e) {
    if (!bKey(e)) QDialog::keyPressEvent(e);
}

// ---- trigger dialog -------------------------------------------------------------------------------------

CTriggerDlg::CTriggerDlg(const TDialogLook& look) {
    OD_vSetResourceId(this, kDlgTrigger);
    setWindowTitle(QStringLiteral("Dialog"));
    dialogSize(this, look, 180, 150);
    place(this, look, kIdTrigGroup, 4, 2, 172, 74, new QGroupBox(QStringLiteral("Trigger")));
    m_opOn = place(this, look, kIdTrigOn, 10, 14, 60, 10, new QCheckBox(QStringLiteral("Trigger On")));
    // The three buttons share the dialog as parent, which makes them one exclusive group in Qt.
    // Their index is the value of m_nEdge: 0 rising, 1 falling, 2 level.
    m_opEdge[0] =
        place(this, look, kIdRising, 10, 28, 52, 10, new QRadioButton(QStringLiteral("Rising Edge")));
    m_opEdge[1] =
        place(this, look, kIdFalling, 64, 28, 54, 10, new QRadioButton(QStringLiteral("Falling Edge")));
    m_opEdge[2] = place(this, look, kIdLevel, 122, 28, 40, 10, new QRadioButton(QStringLiteral("Level")));
    label(this, look, -1, 10, 46, 24, "Value :");
    m_opLevel = edit(this, look, kIdTrigValue, 36, 44, 40);
    label(this, look, -1, 86, 46, 16, "Ch :");
    m_opChannel = place(this, look, kIdTrigChannel, 104, 44, 50, 12, new QComboBox);
    for (int i = 1; i <= kChannels; ++i)
        m_opChannel->addItem(QString::asprintf("ch %d", i));
    place(this, look, kIdRiseGroup, 4, 80, 172, 46, new QGroupBox(QStringLiteral("Rising Time")));
    m_opRiseUse = place(this, look, kIdRiseUse, 10, 92, 30, 10, new QCheckBox(QStringLiteral("Use")));
    label(this, look, -1, 10, 108, 40, "First Val :");
    m_opFirst = edit(this, look, kIdRiseFirst, 50, 106, 30);
    label(this, look, -1, 88, 108, 40, "Second Val");
    m_opSecond = edit(this, look, kIdRiseSecond, 130, 106, 30);
    m_opOk = place(this, look, kIdOk, 70, 132, 50, 14, new QPushButton(QStringLiteral("OK")));
    m_opCancel = place(this, look, kIdCancel, 126, 132, 50, 14, new QPushButton(QStringLiteral("Cancel")));
    QObject::connect(m_opOk, &QPushButton::clicked, this, [this] {
        // OnOK does nothing unless the OK button has the focus, and a click need not have given it
        // on every platform.
        m_opOk->setFocus();
        OnOK();
    });
    QObject::connect(m_opCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Out-of-range edges and channels are clamped, so an edge of 5 selects Level and a channel of -1
// selects "ch 1".
void CTriggerDlg::vInit() {
    m_opOn->setChecked(m_nTrigOn != 0);
    m_opEdge[qBound(0, m_nEdge, 2)]->setChecked(true);
    m_opLevel->setText(scp::sDouble(m_dLevel));
    m_opChannel->setCurrentIndex(qBound(0, m_nChannel, kChannels - 1));
    m_opRiseUse->setChecked(m_nRiseUse != 0);
    m_opFirst->setText(QString::number(m_nRiseFirst));
    m_opSecond->setText(QString::number(m_nRiseSecond));
}

void CTriggerDlg::OnOK() {
    // Leaving here keeps all members as they were and the dialog open.
    if (focusWidget() != m_opOk) return;
    m_nTrigOn = m_opOn->isChecked();
    m_nEdge = m_opEdge[1]->isChecked() ? 1 : m_opEdge[2]->isChecked() ? 2 : 0;
    m_dLevel = dLeadingNumber(m_opLevel->text());
    m_nChannel = m_opChannel->currentIndex();
    m_nRiseUse = m_opRiseUse->isChecked();
    m_nRiseFirst = nLeadingInt(m_opFirst->text());
    m_nRiseSecond = nLeadingInt(m_opSecond->text());
    accept();
}

bool CTriggerDlg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Alt) {
            reject();
            return true;
        }
        // Enter is swallowed even when OnOK refuses it. QDialog would otherwise press its default
        // button, and that could close the dialog from within a field.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            OnOK();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void CTriggerDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Alt) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        OnOK();
        return;
    }
    QDialog::keyPressEvent(e);
}
