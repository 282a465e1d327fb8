/*
 * Builds the modeless find and replace dialog from a table of controls and reports each command to
 * the edit view. The constructor only sets window attributes; pe_vCreate makes the controls and
 * has to run before a command is issued, because vTakeValues looks them up by id without a null
 * check. Button clicks, Esc and Alt end up in pe_vCommand, which copies the fields into m_tValues
 * and then sends the view kWmFindReplace. The message carries no data, so m_tValues is where the
 * result lies.
 */
#include "pe_CFindDlg.h"

#include "pe_CEditView.h"
#include "pe_Fonts.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kMovePixels = 5; // Ctrl with an arrow key moves the dialog this far
constexpr double kLargeFactor = 1.25;
constexpr int kFontPoints = 10;

// The template: control, kind, position and size in dialog units, English and Korean texts.
enum EKind { kLabel, kEdit, kCheck, kGroup, kRadio, kButton };
struct TControl {
    int nId;
    EKind eKind;
    int x, y, cx, cy;
    const char* pszEnglish;
    const char* pszKorean;
};
constexpr int kDlgWidth = 87, kDlgHeight = 175;
constexpr int kFullWidth = 81; // the controls across the dialog
// pe_vCreate makes the widgets in this order, which also gives Qt's default tab order. Rows whose
// cx equals kFullWidth are the ones vWidenToTexts stretches, so a new full-width control needs
// exactly that width.
constexpr TControl kControls[] = {
    {pe_CFindDlg::kIdFindLabel, kLabel, 3, 7, 81, 8, "String to Fi&nd", "찾을 문자열 (&N)"},
    {pe_CFindDlg::kIdFindText, kEdit, 3, 17, 81, 12, "", ""},
    {pe_CFindDlg::kIdReplaceLabel, kLabel, 3, 35, 81, 8, "String to Re&place", "바꿀 문자열 (&P)"},
    {pe_CFindDlg::kIdReplaceText, kEdit, 3, 46, 81, 12, "", ""},
    {pe_CFindDlg::kIdMatchCase, kCheck, 3, 68, 81, 10, "Upper/Lower Case", "대/소문자 구분 (&C)"},
    {pe_CFindDlg::kIdDirection, kGroup, 3, 84, 81, 25, "Direction", "찾는 방향"},
    {pe_CFindDlg::kIdDown, kRadio, 8, 95, 36, 10, "Down", "아래로"},
    {pe_CFindDlg::kIdUp, kRadio, 48, 95, 34, 10, "Up", "위로"},
    {pe_CFindDlg::kIdFindNext, kButton, 3, 115, 81, 14, "&Find Next", "다음 찾기 (&F)"},
    {pe_CFindDlg::kIdReplace, kButton, 3, 130, 81, 14, "&Replace", "바꾸기 (&R)"},
    {pe_CFindDlg::kIdReplaceAll, kButton, 3, 144, 81, 14, "Replace &All", "모두 바꾸기 (&A)"},
    {pe::kIdCancel, kButton, 3, 158, 81, 14, "&Cancel", "취소"},
};
constexpr int kKoreanUpX = 47; // the Korean template's "Up" stands one unit further left

// Scales the edges rather than the size, so controls that touch before scaling still touch after
// it. QRect::right() is the last pixel inside, hence the + 1 and - 1: left 3 and width 10 end at
// edge 13, which becomes 16, and left becomes 3, giving width 13.
QRect oScaled(const QRect& r, bool large) {
    if (!large) return r;
    auto s = [](int v) { return static_cast<int>(v * kLargeFactor); };
    return QRect(QPoint(s(r.left()), s(r.top())), QPoint(s(r.right() + 1) - 1, s(r.bottom() + 1) - 1));
}

} // namespace

// WA_DeleteOnClose means the dialog must be created with new, and a pointer to it is dead after
// closing. Without a view it has no parent window.
pe_CFindDlg::pe_CFindDlg(pe_CEditView* view, int langIndex, bool large)
    : QDialog(view != nullptr ? view->window() : nullptr, Qt::Tool | Qt::WindowStaysOnTopHint),
      m_opView(view), m_nLangIndex(langIndex), m_bLarge(large) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    OD_vSetResourceId(this, langIndex == pe::kLangEnglishIndex ? pe::kDlgFindEnglish : pe::kDlgFindKorean);
}

pe_CFindDlg::~pe_CFindDlg() {
    // Tells the owner that the dialog is gone; the flag must therefore outlive the dialog.
    if (m_npOpenFlag != nullptr) *m_npOpenFlag = 0;
}

// Call once per dialog: a second call would add a second set of controls with the same ids. The
// order inside matters too, since buddies, widening and disabling all look up controls that the
// loop has made.
void pe_CFindDlg::pe_vCreate(const QString& findText, bool findOnly) {
    m_bFindOnly = findOnly;
    const bool english = m_nLangIndex == pe::kLangEnglishIndex;
    QFont font(english ? QStringLiteral("QVFontChe") : QStringLiteral("굴림체"), kFontPoints);
    setFont(m_bLarge && pe::bFontsMade() ? pe::oNormalFont() : font);
    QRect r;
    OD_vDialogUnitsToPixels(0, 0, kDlgWidth, kDlgHeight, &r);
    resize(oScaled(r, m_bLarge).size());
    QGroupBox* group = nullptr;
    for (const TControl& c : kControls) {
        const QString text = QString::fromUtf8(english ? c.pszEnglish : c.pszKorean);
        QWidget* w = nullptr;
        switch (c.eKind) {
        case kLabel:
            w = new QLabel(text, this);
            break;
        case kEdit: {
            auto* e = new QLineEdit(this);
            if (c.nId == kIdFindText) e->setText(findText);
            w = e;
            break;
        }
        case kCheck:
            w = new QCheckBox(text, this);
            break;
        case kGroup:
            w = group = new QGroupBox(text, this);
            break;
        case kRadio: {
            // Both radio buttons are children of the dialog, so Qt makes them exclude each other
            // and vTakeValues needs to ask only "Up".
            auto* b = new QRadioButton(text, this);
            b->setChecked(c.nId == kIdDown);
            w = b;
            break;
        }
        case kButton: {
            auto* b = new QPushButton(text, this);
            const int id = c.nId;
            // An id not named here falls through to kCmdClose, as Cancel does, so a further button
            // needs its own case.
            const int command = id == kIdFindNext     ? kCmdFindNext
                                : id == kIdReplace    ? kCmdReplace
                                : id == kIdReplaceAll ? kCmdReplaceAll
                                                      : kCmdClose;
            if (id == kIdFindNext) b->setDefault(true);
            connect(b, &QPushButton::clicked, this, [this, command] { pe_vCommand(command); });
            w = b;
            break;
        }
        }
        // OD_opGetDlgItem finds the control by this id later on.
        OD_vSetResourceId(w, c.nId);
        const int x = c.nId == kIdUp && !english ? kKoreanUpX : c.x;
        OD_vDialogUnitsToPixels(x, c.y, c.cx, c.cy, &r);
        w->setGeometry(oScaled(r, m_bLarge));
        if (m_bLarge && pe::bFontsMade()) w->setFont(pe::oNormalFont());
        w->installEventFilter(this);
    }
    if (group != nullptr) group->lower(); // the radio buttons stand on the group, not under it
    // A label's mnemonic leads to its field (and is drawn as the underlined letter, not as "&").
    static_cast<QLabel*>(OD_opGetDlgItem(this, kIdFindLabel))->setBuddy(OD_opGetDlgItem(this, kIdFindText));
    static_cast<QLabel*>(OD_opGetDlgItem(this, kIdReplaceLabel))
        ->setBuddy(OD_opGetDlgItem(this, kIdReplaceText));
    vWidenToTexts();
    // The replace controls are disabled but still exist, so vTakeValues can read them in both
    // modes.
    if (findOnly)
        for (int id : {int(kIdReplaceText), int(kIdReplace), int(kIdReplaceAll)})
            OD_opGetDlgItem(this, id)->setEnabled(false);
    setWindowTitle(
        QString::fromUtf8(findOnly ? (english ? "Find" : "찾기") : (english ? "Replace" : "바꾸기")));
    installEventFilter(this);
}

void pe_CFindDlg::vWidenToTexts() {
    // The template's sizes are dialog units of the original font; where a text needs more room here, the
    // dialog and its full-width controls grow by what the widest text lacks, so no text is cut.
    const auto lackOf = [this](int id) {
        QWidget* w = OD_opGetDlgItem(this, id);
        return w != nullptr ? std::max(0, w->sizeHint().width() - w->width()) : 0;
    };
    // The two direction buttons share a row: "Up" moves right by what "Down" lacks.
    const int downLack = lackOf(kIdDown);
    // The row needs the sum of both lacks, the other controls only the largest one. If "Down"
    // lacks 4 pixels, "Up" 6 and a button 15, the row needs 10 and everything grows by 15.
    int lack = downLack + lackOf(kIdUp);
    for (const TControl& c : kControls)
        if (c.eKind != kEdit && c.eKind != kGroup && c.eKind != kRadio) lack = std::max(lack, lackOf(c.nId));
    if (lack <= 0) return;
    for (const TControl& c : kControls)
        if (c.cx == kFullWidth)
            if (QWidget* w = OD_opGetDlgItem(this, c.nId)) w->resize(w->width() + lack, w->height());
    // Each lack is measured again just before its resize. The shift of "Up" uses downLack, taken
    // earlier, because by then "Down" lacks nothing.
    for (int id : {int(kIdDown), int(kIdUp)})
        if (QWidget* w = OD_opGetDlgItem(this, id)) w->resize(w->width() + lackOf(id), w->height());
    if (QWidget* up = OD_opGetDlgItem(this, kIdUp)) up->move(up->x() + downLack, up->y());
    resize(width() + lack, height());
}

void pe_CFindDlg::vTakeValues() {
    m_tValues.sFind = static_cast<QLineEdit*>(OD_opGetDlgItem(this, kIdFindText))->text();
    m_tValues.sReplace = static_cast<QLineEdit*>(OD_opGetDlgItem(this, kIdReplaceText))->text();
    m_tValues.bMatchCase = static_cast<QCheckBox*>(OD_opGetDlgItem(this, kIdMatchCase))->isChecked();
    m_tValues.nDirection =
        static_cast<QRadioButton*>(OD_opGetDlgItem(this, kIdUp))->isChecked() ? kDirUp : kDirDown;
}

// The values are stored before the view is called, so that it finds the current command and texts.
// Closing is reported even with an empty search text; the other commands are dropped then.
void pe_CFindDlg::pe_vCommand(int command) {
    m_tValues.nCommand = command;
    vTakeValues();
    if (command == kCmdClose) {
        if (m_opView != nullptr) m_opView->pe_lWindowProc(pe::kWmFindReplace, 0, 0);
        // Calls the base class directly, as this class's own reject() would come back here without
        // end.
        QDialog::reject(); // closes; the dialog deletes itself
        return;
    }
    if (!m_tValues.sFind.isEmpty() && m_opView != nullptr) m_opView->pe_lWindowProc(pe::kWmFindReplace, 0, 0);
}

// Routes Qt's own ways of rejecting the dialog through pe_vCommand, so the view hears of the
// close.
void pe_CFindDlg::reject() {
    pe_vCommand(kCmdClose);
}

// Keys pass through the key mapping; Ctrl with an arrow moves the dialog; Alt cancels it as Esc does.
bool pe_CFindDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    ASF_TMsg msgs[2];
    const int n = OD_nTranslateEvent(k, msgs);
    if (n == 0) return false;
    // Only the first translated message is looked at. The mapping may change both the key and the
    // message, but the result serves just the tests below.
    UINT message = msgs[0].message, key = static_cast<UINT>(msgs[0].wParam);
    if (m_fnKeyMapping != nullptr) key = m_fnKeyMapping(&message, key);
    if ((k->modifiers() & Qt::ControlModifier) != 0 && message == WM_KEYDOWN &&
        (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
        const int dx = key == VK_LEFT ? -kMovePixels : key == VK_RIGHT ? kMovePixels : 0;
        const int dy = key == VK_UP ? -kMovePixels : key == VK_DOWN ? kMovePixels : 0;
        move(pos() + QPoint(dx, dy));
        // Consumes the key, otherwise Ctrl with Left or Right would also move the cursor in a text
        // field.
        return true;
    }
    if ((message == WM_SYSKEYDOWN && key == VK_MENU) || (message == WM_KEYDOWN && key == VK_ESCAPE)) {
        reject();
        return true;
    }
    // The focused control gets the original, unmapped key event.
    return false;
}
