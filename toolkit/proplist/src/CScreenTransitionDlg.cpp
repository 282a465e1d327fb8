// The screen transition dialog.
#include "CScreenTransitionDlg.h"

#include "CPropertyListBox.h"
#include "se_CScreenManager.h"

#include <QFontMetrics>
#include <QPushButton>

#include <cstdlib>
#include <string>

namespace {

// The dialog's template: its size and buttons in dialog units of its font, Arial 9.
constexpr int kDlgWidth = 215, kDlgHeight = 183;
// OK spans 148 to 177, where Cancel begins, and Cancel ends at 206 of the 215 units, so moving one
// button means moving the other.
constexpr int kOkX = 148, kCancelX = 177, kButtonY = 163, kButtonW = 29, kButtonH = 14;
constexpr int kTemplatePointSize = 9;
// The list fills the client area but for these margins, pixels.
constexpr int kListLeft = 5, kListTop = 5, kListRight = 15, kListBottom = 40;
constexpr int kListFontHeight = 14;
constexpr int kLastOffered = SE_SCREEN_COMMON - 1; // the common screen is never a target

// A COLORREF holds red in its lowest byte and blue in its third, so 0xDCF7F6 reads backwards as
// red 0xF6, green 0xF7, blue 0xDC.
constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr COLORREF kSelectedLabel = 0xDCF7F6; // (246, 247, 220)
constexpr COLORREF kEditText = 0xC00000;      // (0, 0, 192)
constexpr COLORREF kGrid = 0x846E4A;          // (74, 110, 132)
constexpr COLORREF kHeaderBack = 0xE9EFD5;    // (213, 239, 233)

const char* const kNone = "None";
// The run time's two targets that name no screen (the installation's F10 goes back).
const char* const kBack = "Back (previous screen)";
const char* const kClear = "No screen (clear only)";
// Must differ from every SE_TARGET value, or vRowChanged would throw away a real choice.
constexpr int kNoEntry = -2; // an entry that names no target
// The index here is the index into m_anTransition; with the header in row 0, " F 3 " is index 2
// and row 3.
const char* const kKeyLabels[SE_TRANSITIONS] = {
    " F 1 ", " F 2 ", " F 3 ",   " F 4 ", " F 5 ", " F 6 ", " F 7 ", " F 8 ", " F 9 ", " F10 ",
    " F11 ", " F12 ", " Shift ", " Ctrl", " Alt",  " PgUp", " PgDn", " END",  " HOME"};

// An entry names its screen by the number before "[": " 7  [ Main ]".
std::string sEntry(int screen, const char* name) {
    return " " + std::to_string(screen) + "  [ " + name + " ]";
}

// The target an entry names: a screen, SE_TARGET_NONE for "None", the back and clear targets, or kNoEntry.
int nEntryScreen(const std::string& entry) {
    // The three fixed texts hold no "[", so they have to be recognised before the bracket is
    // looked for.
    if (entry == kNone) return SE_TARGET_NONE;
    if (entry == kBack) return SE_TARGET_BACK;
    if (entry == kClear) return SE_TARGET_CLEAR;
    // The first bracket ends the number, so a name with brackets of its own does no harm: " 7  [
    // A[1] ]" still leaves " 7  ".
    const std::size_t bracket = entry.find('[');
    if (bracket == std::string::npos) return kNoEntry;
    const std::string number = entry.substr(0, bracket);
    char* end = nullptr;
    const long n = std::strtol(number.c_str(), &end, 10);
    // strtol skips the leading blank and returns 0 when it finds no digits; the test of end keeps
    // that 0 from passing for screen 0.
    if (end == number.c_str() || !se_bValidScreen(static_cast<int>(n))) return kNoEntry;
    return static_cast<int>(n);
}

} // namespace

// Builds the frame and the two buttons; the list waits for the first show, when vOpen reads the
// screens as they are then.
CScreenTransitionDlg::CScreenTransitionDlg(QWidget* parent, se_CScreenManager& screens)
    : QDialog(parent), m_screens(screens) {
    OD_vSetResourceId(this, IDD);
    setWindowTitle(QString::fromUtf8("화면전환을 지정합니다."));
    QFont font("Arial");
    font.setPointSize(kTemplatePointSize);
    setFont(font);
    const QFontMetrics m(font);
    // Four horizontal units make one average character width and eight vertical units one font
    // height. With a base of 6 by 16 the dialog is 215 * 6 / 4 = 322 by 183 * 16 / 8 = 366 pixels.
    // The lower bound of 1 keeps the size from collapsing to zero.
    const int baseX = std::max(1, m.averageCharWidth()), baseY = std::max(1, m.height());
    auto hx = [&](int v) { return v * baseX / 4; };
    auto vy = [&](int v) { return v * baseY / 8; };
    setFixedSize(hx(kDlgWidth), vy(kDlgHeight));
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    OD_vSetResourceId(m_pOk, 1);
    m_pOk->setGeometry(hx(kOkX), vy(kButtonY), hx(kButtonW), vy(kButtonH));
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    OD_vSetResourceId(m_pCancel, 2);
    m_pCancel->setGeometry(hx(kCancelX), vy(kButtonY), hx(kButtonW), vy(kButtonH));
    // The lambdas reach the overrides below, which settle the transitions before QDialog closes.
    connect(m_pOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

CScreenTransitionDlg::~CScreenTransitionDlg() {
    vFreeList();
}

void CScreenTransitionDlg::showEvent(QShowEvent* event) {
    vOpen();
    QDialog::showEvent(event);
}

void CScreenTransitionDlg::vOpen() {
    // A later show event must not come through here again: it would build a second list and
    // overwrite m_anSaved with targets already edited, and Cancel could no longer restore the
    // first ones.
    if (m_bOpened) return;
    m_bOpened = true;
    m_pList = new CPropertyListBox(this);
    OD_vSetResourceId(m_pList, kListId);
    // In a client area of 322 by 366 pixels the list becomes 302 by 321, which leaves the strip at
    // the bottom to the buttons.
    m_pList->setGeometry(kListLeft, kListTop, width() - kListLeft - kListRight,
                         height() - kListTop - kListBottom);
    m_pList->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont listFont("Arial");
    listFont.setPixelSize(kListFontHeight);
    listFont.setStyleHint(QFont::SansSerif);
    m_pList->SetListFont(listFont);
    m_pList->SetValueBackColor(kWhite);
    m_pList->m_crValueText = kBlack;
    m_pList->SetSelectedBackColor(kSelectedLabel);
    m_pList->SetEditBackColor(kWhite);
    m_pList->m_crEditText = kEditText;
    m_pList->m_bBoldSelected = 1;
    m_pList->SetGridPen(kGrid, Qt::SolidLine);

    // "None", the back and clear targets, then every screen in use that is no dummy, in slot order.
    std::vector<std::string> entries{kNone, kBack, kClear};
    // Unused slots are skipped, so an entry's position is not its slot: with slots 0 and 2 in use
    // they become entries 3 and 4. That is why targets are read back from the entry's text.
    for (int i = 0; i <= kLastOffered; ++i) {
        const se_CScreenList* s = m_screens.se_opGetScreenObject(i);
        if (s != nullptr && s->m_bInUse == 1 && s->m_bDummy == 0)
            entries.push_back(sEntry(i, s->se_caGetScreenName()));
    }

    m_pScreen = m_screens.se_opGetCurrentScreen();
    // Without a current screen there is nothing to edit; the null m_pScreen also makes vRowChanged
    // and reject leave everything alone.
    if (m_pScreen == nullptr) {
        vFreeList();
        return;
    }
    // Copied before the loop below drops any target, so that Cancel brings back the dropped ones
    // too.
    std::copy(std::begin(m_pScreen->m_anTransition), std::end(m_pScreen->m_anTransition),
              std::begin(m_anSaved));

    // Each key's entry; a target no entry names (deleted, dummy, common) is dropped at once.
    int shown[SE_TRANSITIONS] = {};
    for (int k = 0; k < SE_TRANSITIONS; ++k) {
        const int target = m_pScreen->m_anTransition[k];
        // shown[k] stays 0, the position of "None". The search below starts at 1, so a 0 left
        // after it means that no entry matched.
        if (target == SE_TARGET_NONE) continue;
        for (std::size_t e = 1; e < entries.size(); ++e)
            if (nEntryScreen(entries[e]) == target) {
                shown[k] = static_cast<int>(e);
                break;
            }
        if (shown[k] == 0) m_pScreen->m_anTransition[k] = SE_TARGET_NONE;
    }

    // The header takes row 0 and so shifts the keys by one; vRowChanged counts on it.
    m_pList->AddHeaderItem("Input Key Name", "Transition Screen Number", kHeaderBack, kBlack,
                           PF_ALIGN_CENTER);
    for (int k = 0; k < SE_TRANSITIONS; ++k)
        m_pList->AddChoiceItem(kKeyLabels[k], entries, shown[k], PF_ALIGN_CENTER, 0, 0);
    m_pList->show();
}

// Messages of the grid's event type end here whatever they carry; a change message has the row in
// its wParam.
bool CScreenTransitionDlg::event(QEvent* event) {
    if (event->type() == pf_CPropertyMessage::eventType()) {
        const auto* msg = static_cast<pf_CPropertyMessage*>(event);
        if (msg->message() == WM_PROPERTY_CHANGED) vRowChanged(static_cast<int>(msg->wParam()));
        return true;
    }
    return QDialog::event(event);
}

// Writes the choice into the screen at once, not at OK; m_anSaved is what makes Cancel possible.
void CScreenTransitionDlg::vRowChanged(int row) {
    // Row 0 is the header; row r is the target of key r - 1.
    if (m_pList == nullptr || m_pScreen == nullptr || row < 1 || row > SE_TRANSITIONS) return;
    int index = 0;
    std::string text;
    if (!m_pList->GetItemChoice(row, index, &text)) return;
    const int screen = nEntryScreen(text);
    // An entry that cannot be read leaves the key's former target in place.
    if (screen != kNoEntry) m_pScreen->m_anTransition[row - 1] = screen;
}

// May be called repeatedly, since deleting null does nothing. The null pointer also makes
// vRowChanged ignore a change message that arrives after the list is gone.
void CScreenTransitionDlg::vFreeList() {
    delete m_pList;
    m_pList = nullptr;
}

// Nothing is copied here, because the screen already holds the edited targets.
void CScreenTransitionDlg::accept() {
    if (!m_bClosed) {
        m_bClosed = true;
        vFreeList();
    }
    QDialog::accept();
}

// Also the way out for Esc and the window's close button, which QDialog turns into reject().
void CScreenTransitionDlg::reject() {
    if (!m_bClosed) {
        // The flag keeps a reject that follows an accept from undoing the accepted targets.
        m_bClosed = true;
        if (m_pScreen != nullptr)
            std::copy(std::begin(m_anSaved), std::end(m_anSaved), std::begin(m_pScreen->m_anTransition));
        vFreeList();
    }
    QDialog::reject();
}
