// The G-code help window: creation of the panes, the list from the index, look-ups, pages and keys.
#include "HLP_CFrameWnd.h"

#include "HLP_Index.h"

#include "bh_WndMsg.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QUrl>

namespace {

// The layout in client pixels (left, top, right, bottom), not scaled.
struct TBox {
    int l, t, r, b;
    // The QRect constructor from two points includes both corners, so r and b count as the first
    // pixel outside the box: kInput (5, 5, 70, 25) becomes 65 wide and 20 high.
    QRect rect() const { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }
};
constexpr TBox kHtmFrame{80, 5, 570, 350};
constexpr TBox kInput{5, 5, 70, 25};
constexpr TBox kList{5, 30, 70, 370};
constexpr TBox kGroup1{5, 355, 95, 390};
constexpr TBox kGroup2{105, 355, 195, 390};
constexpr TBox kLabelInput{10, 370, 90, 385};
constexpr TBox kLabelList{110, 370, 190, 385};
// The help window's light grey background.
constexpr QRgb kBackground = qRgb(0xC0, 0xC0, 0xC0);

} // namespace

// The window has no Qt parent, so its owner must delete it. The widget given to HLP_vSetParent is
// only the receiver of the messages sent back.
HLP_CFrameWnd::HLP_CFrameWnd() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(kBackground));
    setPalette(pal);
}

// The panes are child widgets, which Qt deletes together with the window.
HLP_CFrameWnd::~HLP_CFrameWnd() = default;

void HLP_CFrameWnd::HLP_vSetHelpPath(const char* folder) {
    m_sHelpPath = folder != nullptr ? folder : "";
    // Look-ups append file names directly to the folder, hence the separator. An empty folder
    // stays empty, so names are then relative to the working directory instead of the root.
    if (!m_sHelpPath.empty() && m_sHelpPath.back() != '/') m_sHelpPath += '/';
    // Before creation there is no HTML pane yet, and HLP_vCreate passes the folder on. The list is
    // not refilled here; a new folder needs HLP_bResetList as well.
    if (m_opHtm != nullptr) m_opHtm->vSetHelpPath(m_sHelpPath);
}

void HLP_CFrameWnd::HLP_vCreate(const char* title, const QRect& rect) {
    setWindowTitle(QString::fromUtf8(title != nullptr ? title : ""));
    setGeometry(rect);
    m_opHtm = new HLP_CHtmFrame(this, this);
    m_opHtm->setGeometry(kHtmFrame.rect());
    m_opHtm->vSetHelpPath(m_sHelpPath);
    const QFont gui = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_opInput = new HLP_CCodeEdit(this, this);
    m_opInput->setGeometry(kInput.rect());
    m_opInput->setFont(gui);
    m_opList = new HLP_CCodeList(this, this);
    m_opList->setGeometry(kList.rect());
    m_opList->setFont(gui);
    m_opGroup1 = new QGroupBox(QStringLiteral("F1"), this);
    m_opGroup1->setGeometry(kGroup1.rect());
    m_opGroup2 = new QGroupBox(QStringLiteral("F2"), this);
    m_opGroup2->setGeometry(kGroup2.rect());
    m_opLabelInput = new QLabel(QStringLiteral("Input"), this);
    m_opLabelInput->setAlignment(Qt::AlignCenter);
    m_opLabelInput->setGeometry(kLabelInput.rect());
    m_opLabelList = new QLabel(QStringLiteral("List"), this);
    m_opLabelList->setAlignment(Qt::AlignCenter);
    m_opLabelList->setGeometry(kLabelList.rect());
    // The list reaches down to 370 while the F1 box begins at 355. Widgets created later lie on
    // top, so without raising, the box would cover the last 15 pixels of the list.
    m_opInput->raise();
    m_opList->raise();

    // A chosen entry is copied to the input. The flag stops the resulting textChanged from
    // searching again, which would jump back to the first of two entries with the same code. The
    // item is null when no entry is current any more; the input then keeps its text.
    connect(m_opList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item, QListWidgetItem*) {
                if (item == nullptr || m_bSyncing) return;
                m_bSyncing = true;
                m_opInput->setText(item->text());
                m_bSyncing = false;
            });
    // The opposite direction: typing moves the selection. Without the flag, typing "G0" would
    // select "G00" and at once overwrite the typed text with it.
    connect(m_opInput, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_bSyncing) return;
        m_bSyncing = true;
        vSelectPrefix(text);
        m_bSyncing = false;
    });
    HLP_bResetList();
}

// The list is emptied before the index is opened, so a failed open leaves it empty rather than
// stale. The sorting is done by the list itself as items are added.
int HLP_CFrameWnd::HLP_bResetList() {
    if (m_opList == nullptr) return 0;
    m_opList->clear();
    HLP_CIndexReader reader(m_sHelpPath + HLP_kszIndexFile);
    if (!reader.bOpen()) return 0;
    HLP_TRecord r;
    while (reader.bNext(r)) {
        if (r.nPage >= HLP_kFirstUnlistedPage) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(r.sCode));
        // The entry keeps its own page number, so showing it needs no second pass over the index,
        // and entries with equal codes can lead to different pages.
        item->setData(HLP_CCodeList::kPageRole, r.nPage);
        m_opList->addItem(item);
    }
    return 1;
}

// Takes the first match in row order and leaves the selection alone when nothing matches. Empty
// text is excluded because it is a prefix of every entry and would select row 0. Callers set
// m_bSyncing around the call.
void HLP_CFrameWnd::vSelectPrefix(const QString& text) {
    if (m_opList == nullptr || text.isEmpty()) return;
    for (int i = 0; i < m_opList->count(); ++i)
        if (m_opList->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_opList->setCurrentRow(i);
            return;
        }
}

// Searches the index rather than the list, so unlisted pages are found too. The whole code must
// match, apart from case: "g01" finds "G01", "G0" does not. Of duplicate codes the first in the
// file wins. An index that cannot be opened yields no records and so 0, with page, input and
// selection unchanged.
int HLP_CFrameWnd::HLP_bCallHelpByName(const char* code) {
    if (code == nullptr) return 0;
    const QString wanted = QString::fromUtf8(code);
    HLP_CIndexReader reader(m_sHelpPath + HLP_kszIndexFile);
    HLP_TRecord r;
    while (reader.bNext(r)) {
        if (QString::fromStdString(r.sCode).compare(wanted, Qt::CaseInsensitive) != 0) continue;
        if (m_opInput != nullptr) {
            // Both calls below emit signals; the flag keeps the caller's spelling, such as "g01",
            // in the input. The page comes from the record, since an unlisted code may leave the
            // selection on another entry.
            m_bSyncing = true;
            m_opInput->setText(wanted);
            vSelectPrefix(wanted);
            m_bSyncing = false;
        }
        // The file name uses the decimal form: a page written as 0x1F5 in the index opens 501.htm.
        vShowPage(m_sHelpPath + std::to_string(r.nPage) + ".htm");
        return 1;
    }
    return 0;
}

// A null name counts as empty. The result does not tell whether the file exists, and the input and
// the list are not touched.
int HLP_CFrameWnd::HLP_bCallHelpByFile(const char* name, int absolute) {
    const std::string n = name != nullptr ? name : "";
    vShowPage(absolute != 0 ? n : m_sHelpPath + n);
    return 1;
}

// The current entry decides, not the text of the input. Without a current entry the page stays,
// and the result is still 1.
LPARAM HLP_CFrameWnd::HLP_lOnHelpCall(WPARAM, LPARAM) {
    if (m_opList != nullptr)
        if (const QListWidgetItem* item = m_opList->currentItem())
            vShowPage(m_sHelpPath + std::to_string(item->data(HLP_CCodeList::kPageRole).toInt()) + ".htm");
    return 1;
}

void HLP_CFrameWnd::vShowPage(const std::string& path) {
    // Stored even when there is no view yet. It holds the page last requested here; links followed
    // inside the view do not change it.
    m_sPage = path;
    if (HLP_CHtmView* v = opView()) {
        v->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        v->setFocus(Qt::OtherFocusReason);
    }
}

// ---- keys -------------------------------------------------------------------------------------------------

void HLP_CFrameWnd::vOnKeyDown(UINT key) {
    switch (key) {
    case VK_ESCAPE:
        // The window hides before the parent is told. The input and the list compare their
        // visibility around the send and swallow the key once they are hidden.
        hide();
        OD_lSendHostMessage(m_opParent, WM_SYSKEYDOWN, VK_MENU, HLP_kAltKey);
        OD_lSendHostMessage(m_opParent, WM_ACTIVATE, 0, 0);
        break;
    case VK_F1:
        if (m_opInput != nullptr) m_opInput->setFocus(Qt::OtherFocusReason);
        break;
    case VK_F2:
        if (m_opList != nullptr) m_opList->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

// F10 is handed on as a system key too, but has no effect here.
void HLP_CFrameWnd::vOnSysKeyDown(UINT key) {
    if (key != VK_MENU) return;
    hide();
    OD_lSendHostMessage(m_opParent, WM_SYSKEYDOWN, VK_MENU, HLP_kAltKey);
}

// Messages arrive as Qt events of one registered type, and the sender's result goes back through
// m_lResult. Messages not listed in the switch are consumed without effect.
bool HLP_CFrameWnd::event(QEvent* e) {
    if (e->type() != bh_CWndMsgEvent::eType()) return QWidget::event(e);
    auto* m = static_cast<bh_CWndMsgEvent*>(e);
    switch (m->m_uMsg) {
    case HLP_WM_HELPCALL:
        m->m_lResult = HLP_lOnHelpCall(m->m_wParam, m->m_lParam);
        break;
    case WM_KEYDOWN:
        vOnKeyDown(static_cast<UINT>(m->m_wParam));
        break;
    case WM_SYSKEYDOWN:
        vOnSysKeyDown(static_cast<UINT>(m->m_wParam));
        break;
    default:
        break;
    }
    return true;
}

// Handles presses that reach the window itself, including those a pane has ignored. F1 or F2 may
// therefore act twice, which is harmless since it only sets the same focus again.
void HLP_CFrameWnd::keyPressEvent(QKeyEvent* e) {
    UINT message = 0, key = 0;
    if (HLP_bMappedKey(e, message, key)) {
        if (message == WM_KEYDOWN) vOnKeyDown(key);
        if (message == WM_SYSKEYDOWN) vOnSysKeyDown(key);
    }
    QWidget::keyPressEvent(e);
}
