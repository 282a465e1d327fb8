// The add screen, change screen properties and grid settings dialogs.
#include "sd_ScreenDialogs.h"

#include "sd_Common.h"

#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

using namespace sd;

namespace {

// sd_bCreateScreen stores this name when it gets an empty one, so a blank name field is no reason
// to refuse a new screen.
constexpr const char* kUnnamed = "이름없음";
constexpr const char* kMsgExists = "이미 존재하는 화면입니다.";
constexpr const char* kMsgHundredRule =
    "더미화면이 아닌경우, 100이상의 화면번호는 지정하실수 없습니다.\n(Dummy화면 제외)";
constexpr const char* kMsgNoParent = "부모화면이 존재하지 않습니다.\n다시 선택하십시오.";
constexpr const char* kMsgNoScreen = "해당 화면이 존재하지 않습니다. 다시 지정하십시오.";

// Screens numbered from here on are never written to the run time's files: only a dummy may have one.
constexpr int kFirstDummyOnly = 100;
// Typed in the parent field, -1 asks for a root screen; it is also the lowest value that field's
// range check lets through.
constexpr int kNoParent = -1;
constexpr int kLinkedKeyNew = 10; // the linked key a dialog's new screen asks for
// Goes with every screen that is not a dummy. The master field itself is checked from 0 up, so a
// dummy cannot be confirmed with -1.
constexpr int kNoMaster = -1;
constexpr int kSpaceMin = 1; // grid drawing and snapping divide by the spacing

QLineEdit* opEdit(QWidget* owner, const char* id) {
    auto* e = new QLineEdit(owner);
    e->setObjectName(id);
    return e;
}

QCheckBox* opCheck(QWidget* owner, const char* id, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), owner);
    c->setObjectName(id);
    return c;
}

// Both signals reach virtual slots, so OK and Cancel run the dialog's own accept() and reject()
// where it overrides them. The dialog closes only when such an override calls on to QDialog, which
// is how a refused OK keeps it open.
QDialogButtonBox* opButtons(QDialog* dlg) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return box;
}

// A focus that leaves a field for another field or button of the dialog (not for another window, and not
// for Cancel, which abandons what was typed).
bool bLeftWithinDialog(QDialog* dlg, QEvent* event) {
    if (event->type() != QEvent::FocusOut) return false;
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Only Tab, Shift+Tab and the mouse count. vRefocus sets the focus with OtherFocusReason, and
    // a window switch has its own reason, so neither triggers a field check.
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason)
        return false;
    // Qt records the new focus widget before it delivers FocusOut to the old one, so this is
    // already the widget the user went to.
    QWidget* to = QApplication::focusWidget();
    if (to == nullptr || to->window() != dlg) return false;
    auto* box = dlg->findChild<QDialogButtonBox*>();
    return box == nullptr || to != box->button(QDialogButtonBox::Cancel);
}

// A cut screen keeps its object but has m_bInUse at 0, so here it counts as absent, just like an
// empty slot.
se_CScreenList* opInUse(se_CScreenManager& screens, int num) {
    se_CScreenList* s = screens.se_opGetScreenObject(num);
    return s != nullptr && s->m_bInUse != 0 ? s : nullptr;
}

// Screen 12 named "Pump" gives "Pump [12]". vShowItem uses this for live renames, so the format
// has to match what the tree draws itself.
std::string sItemText(int num, const std::string& name) {
    // As the tree shows every screen: the common screen by its name alone.
    return num == SE_SCREEN_COMMON ? name : name + " [" + std::to_string(num) + "]";
}

} // namespace

// ---- creation ----------------------------------------------------------------------------------------

int sd_bCreateScreen(se_CScreenManager& screens, CPanelForgeDoc& doc, const std::string& name, int number,
                     int parent, int dummy, int dummyMaster, int userNumbered) {
    const std::string shown = name.empty() ? std::string(kUnnamed) : name;
    // A missing parent wins over userNumbered: with parent -1 the screen becomes a root and takes
    // the given number even when userNumbered is 0. Only a screen with a parent and no number of
    // its own gets mode 0 and a slot chosen for it.
    const int mode = parent == kNoParent ? SE_ADD_ROOT : userNumbered != 0 ? SE_ADD_NUMBERED : 0;
    // Without a number of its own the screen goes to the first free slot: that slot is the one to look at
    // afterwards, whatever the number field said.
    const int slot = mode == 0 ? screens.se_nFindEmptyScreen() : number;
    // An invalid slot in mode 0 means no free one was found, and the call below is made for its
    // message. A given number out of range just returns 0, without a message from here.
    if (!se_bValidScreen(slot)) {
        if (mode == 0)
            return screens.se_bAddScreen(shown.c_str(), kLinkedKeyNew, mode, number, parent, dummy,
                                         dummyMaster, 0); // says that every slot is used
        return 0;
    }
    // Has to be read before se_bAddScreen fills the slot. sd_bPasteScreen comes here with the
    // number of a screen that still has its object; that one is taken back with its contents and
    // must not go through sdk_bNewScreenSet as a new screen would.
    const bool wasEmpty = screens.se_opGetScreenObject(slot) == nullptr;
    if (screens.se_bAddScreen(shown.c_str(), kLinkedKeyNew, mode, slot, parent, dummy, dummyMaster, 0) == 0)
        return 0;
    // se_bAddScreen reports only success or failure, so the screen is looked up again by its slot.
    se_CScreenList* made = screens.se_opGetScreenObject(slot);
    if (made == nullptr) return 0;
    screens.se_vSetCurrentScreen(made);
    if (wasEmpty) made->sdk_bNewScreenSet(doc);
    return 1;
}

// ---- add screen (131) --------------------------------------------------------------------------------

CAddScreenDlg::CAddScreenDlg(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner)
    : QDialog(owner), m_screens(screens), m_doc(doc) {
    setObjectName("131");
    setWindowTitle(QString::fromUtf8("Screen 추가"));
    m_pNumber = opEdit(this, "1003");
    m_pName = opEdit(this, "1004");
    m_pParent = opEdit(this, "1007");
    m_pMaster = opEdit(this, "1008");
    m_pDummy = opCheck(this, "1015", "Dummy or Not");
    m_pUserNumbered = opCheck(this, "1023", "User Defined Screen Number");
    // The edit counts characters while the screen's limit is in bytes: 99 Korean characters fit
    // here but take 297 bytes. bCheckScreenName therefore still measures the UTF-8 text on OK.
    m_pName->setMaxLength(SE_SCREEN_NAME_SIZE - 1);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("전환할 화면번호"), m_pNumber);
    form->addRow(QString::fromUtf8("전환할 화면 이름"), m_pName);
    form->addRow(QString::fromUtf8("전환할 화면의 부모 화면"), m_pParent);
    form->addRow(m_pUserNumbered);
    auto* dummyBox = new QGroupBox(this);
    auto* dummyForm = new QFormLayout(dummyBox);
    dummyForm->addRow(m_pDummy);
    dummyForm->addRow("Dummy Master Screen", m_pMaster);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(dummyBox);
    all->addWidget(opButtons(this));
    // Only the number and the parent are checked as the focus leaves them; the name and the master
    // wait for accept().
    m_pNumber->installEventFilter(this);
    m_pParent->installEventFilter(this);
    // textEdited comes from typing only, not from setText, so vPreset can fill in a number without
    // changing the dummy box.
    connect(m_pNumber, &QLineEdit::textEdited, this, [this] { vNumberTyped(); });
    connect(m_pUserNumbered, &QCheckBox::clicked, this,
            [this](bool checked) { m_pNumber->setReadOnly(!checked); });
    vPreset(0, 0, false);
    m_pMaster->setText(QString::number(kNoMaster));
}

// setChecked does not emit clicked, so the read-only state has to be set here as well as in the
// click handler.
void CAddScreenDlg::vPreset(int number, int parent, bool userNumbered) {
    m_pNumber->setText(QString::number(number));
    m_pParent->setText(QString::number(parent));
    m_pUserNumbered->setChecked(userNumbered);
    m_pNumber->setReadOnly(!userNumbered);
}

// Follows every keystroke: typing 150 passes through 1 and 15, which clear the dummy box, and ends
// at 150, which ticks it. A box ticked by hand is overruled by the next digit, while text that is
// no number leaves it alone.
void CAddScreenDlg::vNumberTyped() {
    int n = 0;
    if (bReadInt(m_pNumber, n)) m_pDummy->setChecked(n >= kFirstDummyOnly);
}

bool CAddScreenDlg::bCheckNumberLeft() {
    int n = 0;
    if (!bReadInt(m_pNumber, n)) return true; // the range check on OK reports it
    // A dummy may have any number that is not in use, other screens only one below 100. So 120
    // without the dummy tick gets the hundred rule message, and 120 with it is tested for being
    // taken.
    if (m_pDummy->isChecked() || n < kFirstDummyOnly) {
        if (opInUse(m_screens, n) == nullptr) return true;
        nBox(kMsgExists, kCaptionInfo, SE_MB_OK);
    } else {
        nBox(kMsgHundredRule, kCaptionInfo, SE_MB_OK);
    }
    vRefocus(m_pNumber);
    return false;
}

// -1 passes as the request for a root, and text without a number passes until OK reports it. A cut
// screen is refused as a parent because opInUse does not find it.
bool CAddScreenDlg::bCheckParentLeft() {
    int n = 0;
    if (!bReadInt(m_pParent, n) || n == kNoParent || opInUse(m_screens, n) != nullptr) return true;
    nBox(kMsgNoParent, kCaptionInfo, SE_MB_OK);
    vRefocus(m_pParent);
    return false;
}

bool CAddScreenDlg::eventFilter(QObject* watched, QEvent* event) {
    // The message boxes and vRefocus move the focus themselves. Without the flag the resulting
    // FocusOut events could start a second check inside the first.
    if (!m_bInCheck && bLeftWithinDialog(this, event)) {
        m_bInCheck = true;
        if (watched == m_pNumber) bCheckNumberLeft();
        if (watched == m_pParent) bCheckParentLeft();
        m_bInCheck = false;
    }
    // The event is passed on whatever the check found, so the edit still handles its own loss of
    // focus.
    return QDialog::eventFilter(watched, event);
}

void CAddScreenDlg::accept() {
    m_bInCheck = true; // the checks below move the focus themselves
    int number = 0, parent = 0, master = kNoMaster;
    const bool dummy = m_pDummy->isChecked();
    // The chain stops at the first refusal, so the user gets one message and the focus stays on
    // the field it is about. The master is read only for a dummy; otherwise it keeps kNoMaster.
    const bool ok = bCheckInt(m_pNumber, 0, SE_SCREEN_SLOTS - 1, number) &&
                    bCheckInt(m_pParent, kNoParent, SE_SCREEN_SLOTS - 1, parent) &&
                    (!dummy || bCheckInt(m_pMaster, 0, SE_SCREEN_SLOTS - 1, master)) &&
                    bCheckScreenName(m_pName);
    // Tested again here because Enter can trigger OK while the focus is still in the number field,
    // in which case bCheckNumberLeft has not run.
    if (ok && !dummy && number >= kFirstDummyOnly) {
        nBox(kMsgHundredRule, kCaptionInfo, SE_MB_OK);
        vRefocus(m_pNumber);
    } else if (ok && sd_bCreateScreen(m_screens, m_doc, m_pName->text().toStdString(), number, parent,
                                      dummy ? 1 : 0, dummy ? master : kNoMaster,
                                      m_pUserNumbered->isChecked() ? 1 : 0) != 0) {
        m_bInCheck = false;
        QDialog::accept();
        return;
    }
    m_bInCheck = false; // refused: the dialog stays open
}

// Modal: returns QDialog::Accepted once a screen was created, otherwise QDialog::Rejected. The
// preset replaces the constructor's zeros before the dialog is shown.
int sd_nAddScreenDialog(se_CScreenManager& screens, CPanelForgeDoc& doc, int parent, int proposedNumber,
                        bool userNumbered, QWidget* owner) {
    CAddScreenDlg dlg(screens, doc, owner);
    dlg.vPreset(proposedNumber, parent, userNumbered);
    return dlg.exec();
}

// ---- change screen properties (228) ------------------------------------------------------------------

CChangeScreenDlg::CChangeScreenDlg(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner)
    : QDialog(owner), m_screens(screens), m_doc(doc) {
    setObjectName("228");
    setWindowTitle(QString::fromUtf8("화면 속성 바꾸기"));
    m_pNumber = opEdit(this, "1003");
    m_pName = opEdit(this, "1004");
    m_pMaster = opEdit(this, "1008");
    m_pDummy = opCheck(this, "1015", "Dummy or Not");
    m_pName->setMaxLength(SE_SCREEN_NAME_SIZE - 1);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("화면번호"), m_pNumber);
    form->addRow(QString::fromUtf8("화면 이름"), m_pName);
    form->addRow(m_pDummy);
    form->addRow("Dummy Master Screen", m_pMaster);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(opButtons(this));
    m_pNumber->installEventFilter(this);
    m_pName->installEventFilter(this);
    // The tree item follows the typing while the screen keeps its stored name. Whoever drops the
    // typed name must therefore restore the item, as vNumberLeft and reject() do.
    connect(m_pName, &QLineEdit::textEdited, this,
            [this](const QString& text) { vShowItem(m_nShown, text.toStdString()); });
    // Ticking the box brings back the master stored with the shown screen; clearing it empties and
    // locks the field. Only a click does this, so vShowScreen sets the master field itself.
    connect(m_pDummy, &QCheckBox::clicked, this, [this](bool checked) {
        const se_CScreenList* s = m_screens.se_opGetScreenObject(m_nShown);
        m_pMaster->setText(checked && s != nullptr ? QString::number(s->m_nDummyMaster) : QString());
        m_pMaster->setReadOnly(!checked);
    });
}

void CChangeScreenDlg::vPreset(const se_CScreenList& screen) {
    vShowScreen(screen);
}

void CChangeScreenDlg::vShowScreen(const se_CScreenList& s) {
    // m_nShown names the screen the other fields belong to. The number field may already hold
    // something else, and accept() compares the two before it stores anything.
    m_nShown = s.se_nGetScreenNum();
    m_pNumber->setText(QString::number(m_nShown));
    m_pName->setText(QString::fromUtf8(s.se_caGetScreenName()));
    m_pDummy->setChecked(s.m_bDummy != 0);
    m_pMaster->setText(s.m_bDummy != 0 ? QString::number(s.m_nDummyMaster) : QString());
    m_pMaster->setReadOnly(s.m_bDummy == 0);
}

// Changes the label only, never the screen. Without a tree, or for a screen with no tree item,
// there is nothing to update.
void CChangeScreenDlg::vShowItem(int number, const std::string& name) {
    const se_CScreenList* s = m_screens.se_opGetScreenObject(number);
    if (s == nullptr || m_screens.m_pTreeCtrl == nullptr || s->se_hGetTreeItemHandle() == 0) return;
    m_screens.m_pTreeCtrl->vSetItemText(s->se_hGetTreeItemHandle(), sItemText(number, name));
}

void CChangeScreenDlg::vRestoreItem(int number) {
    if (const se_CScreenList* s = m_screens.se_opGetScreenObject(number); s != nullptr)
        vShowItem(number, s->se_caGetScreenName());
}

// Loads the screen whose number was typed. With 3 shown and 7 typed, the item of 3 gets its stored
// name back and the fields are filled from 7; if 7 is not in use, a message appears and 3 stays
// shown.
void CChangeScreenDlg::vNumberLeft() {
    int n = 0;
    if (!bReadInt(m_pNumber, n) || n == m_nShown) return;
    const se_CScreenList* s = opInUse(m_screens, n);
    if (s == nullptr) {
        nBox(kMsgNoScreen, kCaptionInfo, SE_MB_OK);
        vRefocus(m_pNumber);
        return;
    }
    // The name typed for the screen shown so far is dropped: its item shows the stored name again.
    if (m_nPendingRename >= 0)
        vRestoreItem(m_nPendingRename);
    else if (m_nShown >= 0)
        vRestoreItem(m_nShown);
    // Cleared before the next screen is shown, or a later reject() would still treat the dropped
    // name as pending.
    m_nPendingRename = -1;
    vShowScreen(*s);
}

bool CChangeScreenDlg::eventFilter(QObject* watched, QEvent* event) {
    // Tested for any FocusOut, unlike in the add dialog: the name branch also notes a pending
    // rename when the focus goes to Cancel or to another window. Only the number branch needs the
    // focus to stay within the dialog.
    if (!m_bInCheck && event->type() == QEvent::FocusOut) {
        m_bInCheck = true;
        if (watched == m_pNumber && bLeftWithinDialog(this, event)) vNumberLeft();
        if (watched == m_pName) {
            const se_CScreenList* s = m_screens.se_opGetScreenObject(m_nShown);
            // Compared with the stored name, since the tree item already shows the typed one.
            if (s != nullptr && m_pName->text().toStdString() != s->se_caGetScreenName())
                m_nPendingRename = m_nShown;
        }
        m_bInCheck = false;
    }
    return QDialog::eventFilter(watched, event);
}

void CChangeScreenDlg::accept() {
    m_bInCheck = true;
    int number = 0;
    if (!bCheckInt(m_pNumber, 0, SE_SCREEN_SLOTS - 1, number)) {
        m_bInCheck = false;
        return;
    }
    // With 3 shown and 7 typed, the first OK only loads screen 7 and a second one stores.
    // Otherwise the name and dummy settings of screen 3 would be written to screen 7.
    if (number != m_nShown || opInUse(m_screens, number) == nullptr) {
        // A number typed and not yet left: the dialog first shows that screen (or says there is none).
        vNumberLeft();
        m_bInCheck = false;
        return;
    }
    // Not null here: opInUse has just found this number.
    se_CScreenList* s = m_screens.se_opGetScreenObject(number);
    const bool dummy = m_pDummy->isChecked();
    int master = kNoMaster;
    // Both checks come before the first setter, so a refusal leaves the screen as it was.
    if ((dummy && !bCheckInt(m_pMaster, 0, SE_SCREEN_SLOTS - 1, master)) || !bCheckScreenName(m_pName)) {
        m_bInCheck = false;
        return;
    }
    const std::string name = m_pName->text().toStdString();
    // The comparison has to precede the setters below, which would wipe out the difference. The
    // master counts only for a dummy, and an OK without changes leaves the document unmodified.
    if (name != s->se_caGetScreenName() || (s->m_bDummy != 0) != dummy ||
        (dummy && master != s->m_nDummyMaster))
        m_doc.SetModifiedFlag(true);
    s->se_vSetBasicProperty(number, name.c_str(), -1);
    // The label is built from the name read back from the screen, so the tree shows what was
    // really kept.
    vShowItem(number, s->se_caGetScreenName());
    s->se_vSetDummyObject(dummy ? 1 : 0, dummy ? master : kNoMaster);
    m_bInCheck = false;
    QDialog::accept();
}

// Typing has touched only the tree labels, so putting back the stored names undoes it. Escape and
// closing the window come through here too, as QDialog routes both to reject().
void CChangeScreenDlg::reject() {
    vRestoreItem(m_nShown);
    if (m_nPendingRename >= 0 && m_nPendingRename != m_nShown) vRestoreItem(m_nPendingRename);
    QDialog::reject();
}

int sd_nChangeScreenDialog(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner) {
    const se_CScreenList* current = screens.se_opGetCurrentScreen();
    // With no current screen the dialog is not shown at all, and the caller sees the same result
    // as after Cancel.
    if (current == nullptr) return QDialog::Rejected;
    CChangeScreenDlg dlg(screens, doc, owner);
    dlg.vPreset(*current);
    return dlg.exec();
}

// ---- grid settings (156) -----------------------------------------------------------------------------

CGridSettingsDlg::CGridSettingsDlg(sd_TGridSettings& grid, std::function<void()> repaint, QWidget* owner)
    : QDialog(owner), m_grid(grid), m_fnRepaint(std::move(repaint)) {
    setObjectName("156");
    setWindowTitle("Grid Settings");
    m_pSpaceX = opEdit(this, "1010");
    m_pSpaceY = opEdit(this, "1011");
    m_pGridOn = opCheck(this, "1009", "Grid ON");
    m_pSnap = opCheck(this, "1018", "Snap to Grid");
    auto* spacing = new QHBoxLayout;
    spacing->addWidget(new QLabel(QString::fromUtf8("가로"), this));
    spacing->addWidget(m_pSpaceX);
    spacing->addWidget(new QLabel(QString::fromUtf8("세로"), this));
    spacing->addWidget(m_pSpaceY);
    auto* all = new QVBoxLayout(this);
    all->addLayout(spacing);
    all->addWidget(m_pGridOn);
    all->addWidget(m_pSnap);
    all->addWidget(opButtons(this));
    m_pSpaceX->setText(QString::number(grid.nSpaceX));
    m_pSpaceY->setText(QString::number(grid.nSpaceY));
    m_pGridOn->setChecked(grid.bShown != 0);
    m_pSnap->setChecked(grid.bSnap != 0);
    // The grid switch is written and repainted at once, without waiting for OK; the spacing and
    // the snap setting are stored only in accept().
    connect(m_pGridOn, &QCheckBox::clicked, this, [this](bool checked) {
        m_grid.bShown = checked ? 1 : 0;
        // An empty std::function throws when called, so a caller without a repaint has to be
        // allowed for.
        if (m_fnRepaint) m_fnRepaint();
    });
}

void CGridSettingsDlg::accept() {
    int x = 0, y = 0;
    // Both values are read into locals first, so a bad second field does not leave the first one
    // stored. 0 is refused, and a number too large for an int already fails in bReadInt.
    if (!bCheckInt(m_pSpaceX, kSpaceMin, INT_MAX, x) || !bCheckInt(m_pSpaceY, kSpaceMin, INT_MAX, y)) return;
    m_grid.nSpaceX = x;
    m_grid.nSpaceY = y;
    m_grid.bShown = m_pGridOn->isChecked() ? 1 : 0;
    m_grid.bSnap = m_pSnap->isChecked() ? 1 : 0;
    // Comes after all four values are stored, so the repaint can use the new spacing.
    if (m_fnRepaint) m_fnRepaint();
    QDialog::accept();
}

int sd_nGridSettingsDialog(sd_TGridSettings& grid, const std::function<void()>& repaint, QWidget* owner) {
    CGridSettingsDlg dlg(grid, repaint, owner);
    return dlg.exec();
}
