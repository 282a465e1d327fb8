/*
 * Provides the shared question boxes and modal runner, the keypad, the parameter search dialog and
 * the credits window. Questions and modal dialogs go through replaceable hooks, so a caller can
 * answer them without a window on screen. The keypad brings mouse clicks and keys together in
 * vType, with bKey deciding which keys belong to the dialog. The credits run on a timer: vStep
 * advances the scroll counters and asks for a repaint, and paintEvent derives the picture from
 * them.
 */
#include "bh_Dialogs.h"

#include "OD_Help.h"
#include "OD_Internal.h"
#include "bh_CGridBase.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cctype>

namespace {
// Null means the real thing: exec() for dialogs and a QMessageBox for questions.
bh_TModalHook g_fnModal = nullptr;
bh_TQuestionHook g_fnQuestion = nullptr;

constexpr int kFlashMs = 100;         // a typed key shows its button pressed this long
constexpr int kPromptMax = 255;       // characters of the keypad prompt
constexpr int kEntryMax = 32;         // characters of the keypad entry
constexpr double kLargeFactor = 1.25; // dialogs of the large layout

// Returns 1 for the yes button and 0 for everything else, closing the box included. A hook's
// answer is returned unchanged.
int nAsk(const char* text, const char* caption, QWidget* owner, QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton yes) {
    if (g_fnQuestion != nullptr) return g_fnQuestion(text, caption);
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(caption), QString::fromUtf8(text), buttons,
                    owner);
    return box.exec() == yes ? 1 : 0;
}

// The large layout enlarges a dialog and its controls by a quarter and gives them the HMI font.
void vApplyLayout(QDialog* d) {
    // Call this at the end of a constructor: the size hint and the font loop take in only controls
    // that already exist. In the large layout a hint of 300 x 200 becomes 375 x 250.
    if (OD::st().nLayout == 0) return;
    d->resize(static_cast<int>(d->sizeHint().width() * kLargeFactor),
              static_cast<int>(d->sizeHint().height() * kLargeFactor));
    if (const QFont* f = OD_vGetQVFont())
        for (QWidget* w : d->findChildren<QWidget*>())
            w->setFont(*f);
}

// A key of a dialog as the operator keyboard delivers it: through the key mapping, as a character.
UINT uMapped(UINT key) {
    UINT msg = WM_CHAR;
    // Letters are looked up in lower case and a lower case answer is raised again, so both cases
    // map alike. The limit of 128 comes first because std::isalpha is defined only for unsigned
    // char values and EOF.
    if (key < 128 && std::isalpha(static_cast<int>(key))) {
        const UINT m = OD_wKeyMapping(&msg, static_cast<UINT>(std::tolower(static_cast<int>(key))));
        return m < 128 && std::islower(static_cast<int>(m))
                   ? static_cast<UINT>(std::toupper(static_cast<int>(m)))
                   : m;
    }
    return OD_wKeyMapping(&msg, key);
}
} // namespace

void bh_vSetModalHook(bh_TModalHook hook) {
    g_fnModal = hook;
}
void bh_vSetQuestionHook(bh_TQuestionHook hook) {
    g_fnQuestion = hook;
}
// A null dialog counts as rejected, even with a hook set.
int bh_nRunModal(QDialog* dialog) {
    if (dialog == nullptr) return QDialog::Rejected;
    if (g_fnModal != nullptr) return g_fnModal(dialog);
    return dialog->exec();
}
int bh_nAskYesNo(const char* text, const char* caption, QWidget* owner) {
    return nAsk(text, caption, owner, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
}
int bh_nAskOkCancel(const char* text, const char* caption, QWidget* owner) {
    return nAsk(text, caption, owner, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
}

// ---- keypad ----------------------------------------------------------------------------------------------

bh_CInputDlg::bh_CInputDlg(QWidget* owner) : QDialog(owner) {
    setWindowFlag(Qt::FramelessWindowHint);
    auto* lay = new QVBoxLayout(this);
    m_opPrompt = new QPlainTextEdit(this);
    m_opPrompt->setReadOnly(true);
    // The control ids serve as object names, so a control can be found by its number.
    m_opPrompt->setObjectName(QString::number(bh_kIdcPrompt));
    m_opPrompt->setFont(QApplication::font());
    m_opEntry = new QLineEdit(this);
    m_opEntry->setMaxLength(kEntryMax);
    m_opEntry->setObjectName(QString::number(bh_kIdcEntry));
    lay->addWidget(m_opPrompt);
    lay->addWidget(m_opEntry);
    auto* grid = new QGridLayout();
    lay->addLayout(grid);
    struct TDef {
        int nId;
        const char* pszText;
        char cKey;
    };
    // Buttons are laid out in this order, four to a row: entry 12, the minus, lands in row 3,
    // column 0. cKey is the character that a button types; 0 marks a button that no typed
    // character can reach.
    static constexpr TDef kDefs[] = {
        {6001, "1", '1'},    {6002, "2", '2'},     {6003, "3", '3'},   {6004, "A", 'A'},
        {6005, "4", '4'},    {6006, "5", '5'},     {6007, "6", '6'},   {6008, "B", 'B'},
        {6009, "7", '7'},    {6010, "8", '8'},     {6011, "9", '9'},   {6012, "C", 'C'},
        {6026, "-", '-'},    {6014, "0", '0'},     {6015, ".", '.'},   {6016, "D", 'D'},
        {6021, "E", 'E'},    {6022, "F", 'F'},     {6023, "S", 'S'},   {6024, "R", 'R'},
        {6025, "H", 'H'},    {6013, "Back", '\b'}, {6020, "CLEAR", 0}, {6017, "ENTER", '\r'},
        {6019, "CANCEL", 0},
    };
    int i = 0;
    for (const TDef& d : kDefs) {
        auto* b = new QPushButton(QString::fromUtf8(d.pszText), this);
        b->setObjectName(QString::number(d.nId));
        // A QPushButton in a QDialog is auto-default otherwise and could take the Enter key for
        // itself.
        b->setAutoDefault(false);
        grid->addWidget(b, i / 4, i % 4);
        ++i;
        m_vButtons.push_back({d.nId, QChar(d.cKey), b});
        if (d.nId == bh_kIdcEnter)
            connect(b, &QPushButton::clicked, this, &QDialog::accept);
        else if (d.nId == bh_kIdcCancel)
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
        else if (d.nId == bh_kIdcClear)
            connect(b, &QPushButton::clicked, this, [this] { m_opEntry->clear(); });
        else {
            const QChar c(d.cKey);
            connect(b, &QPushButton::clicked, this, [this, c] { vType(c); });
        }
        // The focused button receives keys before the dialog does; the filter gives bKey the first
        // look at them.
        b->installEventFilter(this);
    }
    vApplyLayout(this);
}

void bh_CInputDlg::vSetPrompt(const QString& text) {
    m_sPrompt = text.left(kPromptMax);
    m_opPrompt->setPlainText(m_sPrompt);
}

// Reads the edit rather than m_sEntry, so text typed straight into the field and the effect of
// CLEAR are included.
QString bh_CInputDlg::sEntry() const {
    return m_opEntry->text();
}

QPushButton* bh_CInputDlg::opButton(int id) const {
    for (const TButton& b : m_vButtons)
        if (b.nId == id) return b.opButton;
    return nullptr;
}

void bh_CInputDlg::vType(QChar c) {
    // Typed as a character at the caret, as the edit's own key handling would.
    if (c == QChar('\b')) {
        m_opEntry->backspace();
    } else if (m_opEntry->text().size() < kEntryMax) {
        // Inserts at the caret and replaces a selection. With kEntryMax characters already present
        // the key is dropped, while backspace still works.
        m_opEntry->insert(QString(c));
    }
    m_sEntry = m_opEntry->text();
}

void bh_CInputDlg::vFlash(QPushButton* b) {
    b->setDown(true);
    // The button is the context of the timer, so the callback is dropped if the button is
    // destroyed within the 100 ms.
    QTimer::singleShot(kFlashMs, b, [b] { b->setDown(false); });
}

// Returns true when the key has been dealt with; on false the callers hand it to the normal Qt
// handling. Alt and Enter are tested before the focus, so they close the dialog wherever the focus
// is.
bool bh_CInputDlg::bKey(QKeyEvent* e) {
    const UINT vk = bh_uQtKeyToVk(e);
    if (vk == VK_MENU) {
        reject();
        return true;
    }
    if (vk == VK_RETURN) {
        accept();
        return true;
    }
    // With the focus in the entry field the edit does its own typing; handling the key here as
    // well could enter it twice.
    if (focusWidget() == m_opEntry) return false;
    // A key with a character (digits, letters, minus and point of either keypad) goes by its character.
    UINT key = vk;
    const QString typed = e->text();
    // Only printable ASCII replaces the key code; control characters such as that of backspace
    // keep it.
    if (!typed.isEmpty() && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() < 0x7F)
        key = typed.at(0).unicode();
    // Backspace skips the mapping, since it is recognised by its key code just below.
    if (key != VK_BACK) key = uMapped(key);
    QChar c;
    // A typed 'a' that the mapping leaves alone becomes 'A' and finds the button 6004. A code of
    // 128 or more leaves c null.
    if (key == VK_BACK)
        c = QChar('\b');
    else if (key < 128)
        c = QChar(static_cast<char>(std::toupper(static_cast<int>(key))));
    for (const TButton& b : m_vButtons)
        if (!c.isNull() && b.cKey == c && b.nId != bh_kIdcEnter) {
            vType(c);
            vFlash(b.opButton);
            return true;
        }
    return false;
}

bool bh_CInputDlg::eventFilter(QObject* o, QEvent* e) {
    // Returning true stops the event here, so a focused button doesn't react to a key the keypad
    // has used.
    if (e->type() == QEvent::KeyPress && bKey(static_cast<QKeyEvent*>(e))) return true;
    return QDialog::eventFilter(o, e);
}

void bh_CInputDlg::keyPressEvent(QKeyEvent* e) {
    if (!bKey(e)) QDialog::keyPressEvent(e);
}

// ---- find ------------------------------------------------------------------------------------------------

bh_CFindParamDlg::bh_CFindParamDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Find Parameter");
    auto* grid = new QGridLayout(this);
    m_opMap = new QComboBox(this);
    m_opMap->addItems({"PA", "PI", "PM", "PP", "PS", "PU"});
    m_opIndex = new QLineEdit("0", this);
    m_opAxis = new QComboBox(this);
    for (int i = 1; i <= 32; ++i)
        m_opAxis->addItem(QString::number(i));
    // Disabled at the start because the first map in the list is PA; the axis applies to PS alone.
    m_opAxis->setEnabled(false);
    grid->addWidget(new QLabel("Map Name", this), 0, 0);
    grid->addWidget(m_opMap, 0, 1);
    grid->addWidget(new QLabel("Index", this), 1, 0);
    grid->addWidget(m_opIndex, 1, 1);
    grid->addWidget(new QLabel("Axis", this), 2, 0);
    grid->addWidget(m_opAxis, 2, 1);
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    grid->addWidget(ok, 3, 0);
    grid->addWidget(cancel, 3, 1);
    // The fields are filled before accept(), so they hold the final input when the dialog returns.
    connect(ok, &QPushButton::clicked, this, [this] {
        vUpdateData();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_opMap, &QComboBox::currentIndexChanged, this, [this](int) {
        // Must run before the comparison, which reads m_sMapName. It also means the fields can
        // change before Cancel, so the caller has to go by the dialog result.
        vUpdateData();
        m_opAxis->setEnabled(m_sMapName == "PS");
    });
    vApplyLayout(this);
    OD_vInstallKeyMapping(this);
}

// An index that isn't a whole number is stored as 0.
void bh_CFindParamDlg::vUpdateData() {
    m_sMapName = m_opMap->currentText();
    m_sAxis = m_opAxis->currentText();
    m_nIndex = m_opIndex->text().toInt();
}

void bh_CFindParamDlg::keyPressEvent(QKeyEvent* e) {
    if (bh_uQtKeyToVk(e) == VK_MENU) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- development group -----------------------------------------------------------------------------------

namespace {
// The credits, lines separated by "|"; the last character of a line marks a heading.
const char kCredits[] = "Development Group\t|QV System\n||Real-time Control\r|Motion Team||HMI\r|Screen Team|"
                        "|PLC\r|Ladder Team||Thank you||";
} // namespace

bh_CCreditScroll::bh_CCreditScroll(QWidget* parent) : QWidget(parent), m_opTimer(new QTimer(this)) {
    connect(m_opTimer, &QTimer::timeout, this, [this] { vStep(); });
}

void bh_CCreditScroll::vSetCredits(const QString& text, QChar separator) {
    // split keeps empty pieces, so a doubled separator makes a blank line in normal style.
    m_vLines = text.split(separator);
}

// Picks one of three periods and, if period is above 0, replaces its value. A running timer keeps
// its interval until the next bStart.
void bh_CCreditScroll::vSetSpeed(int index, int period) {
    if (index < 0 || index > 2) return;
    m_nSpeed = index;
    if (period > 0) m_anPeriod[index] = period;
}

void bh_CCreditScroll::vSetColor(int index, COLORREF colour) {
    if (index >= 0 && index < kColours) m_atColour[index] = colour;
}

// Returns false and leaves the timer alone when there are no lines.
bool bh_CCreditScroll::bStart() {
    if (m_vLines.isEmpty()) return false;
    m_opTimer->start(m_anPeriod[m_nSpeed]);
    return true;
}

// The last character selects the style: tab, line feed and carriage return mark the three
// headings, anything else is normal text. The height returned is used both for drawing and for the
// timing in vStep.
bh_CCreditScroll::TStyle bh_CCreditScroll::tStyleOf(const QString& line) const {
    if (line.endsWith('\t')) return {m_atColour[kHeading1], m_anHeight[0]};
    if (line.endsWith('\n')) return {m_atColour[kHeading2], m_anHeight[1]};
    if (line.endsWith('\r')) return {m_atColour[kHeading3], m_anHeight[2]};
    return {m_atColour[kNormal], m_anHeight[3]};
}

// One tick is one pixel of scrolling. A line therefore stays current for as many ticks as it is
// high, and its width is measured meanwhile.
void bh_CCreditScroll::vStep() {
    if (m_vLines.isEmpty()) return;
    ++m_nScroll;
    ++m_nTicks;
    const QString& line = m_vLines[m_nLine];
    const int w = fontMetrics().horizontalAdvance(line);
    // The widest line is collected during the first pass through the list only, and never exceeds
    // the width of the widget.
    if (m_bFirstPass) m_nWidest = std::min(std::max(m_nWidest, w), width());
    if (m_nTicks >= tStyleOf(line).nHeight) {
        m_nTicks = 0;
        if (++m_nLine >= m_vLines.size()) {
            m_nLine = 0;
            m_bFirstPass = false;
        }
    }
    update();
}

// Colour of vertical band i, from 0 at the left to 255 at the right. Mode 1 fades the background
// to black, 2 to white, 3 comes from black and 4 from white; other modes are plain. With a
// component of 192 in mode 1, band 0 gives 192, band 128 gives 95 and band 255 gives 0.
QColor bh_CCreditScroll::oBandColour(int i) const {
    const COLORREF c = m_atColour[kBackground];
    // A COLORREF holds red in its lowest byte, then green, then blue.
    const int k[3] = {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                      static_cast<int>((c >> 16) & 0xFF)};
    int out[3];
    for (int j = 0; j < 3; ++j) {
        switch (m_nBkMode) {
        case 1:
            out[j] = k[j] * (255 - i) / 255;
            break;
        case 2:
            out[j] = k[j] + i * (255 - k[j]) / 255;
            break;
        case 3:
            out[j] = k[j] * i / 255;
            break;
        case 4:
            out[j] = 255 - i * (255 - k[j]) / 255;
            break;
        default:
            out[j] = k[j];
            break;
        }
    }
    return QColor(out[0], out[1], out[2]);
}

void bh_CCreditScroll::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int i = 0; i < 256; ++i) {
        // Each band ends where the next begins, so rounding leaves no gaps; below 256 pixels some
        // bands are empty.
        const int x0 = width() * i / 256, x1 = width() * (i + 1) / 256;
        p.fillRect(QRect(x0, 0, x1 - x0, height()), oBandColour(i));
    }
    if (const QFont* f = OD_vGetQVFont()) p.setFont(*f);
    // The lines from the top of the list, moved up by the scrolled pixels, wrapping round.
    int total = 0;
    for (const QString& l : m_vLines)
        total += tStyleOf(l).nHeight;
    if (total <= 0) return;
    // The text enters at the lower edge and starts over once it has left at the top. With 400
    // pixels of lines in a height of 200, scroll 0 gives y = 200, scroll 599 gives -399 and scroll
    // 600 gives 200 again.
    int y = height() - (m_nScroll % (total + height()));
    const int strip = m_nWidest > 0 ? m_nWidest : width();
    const QRect band((width() - strip) / 2, 0, strip, height());
    for (const QString& l : m_vLines) {
        const TStyle s = tStyleOf(l);
        QString text = l;
        // The style marker is cut off only after tStyleOf has read it from the full line.
        if (text.endsWith('\t') || text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
        // Lines wholly outside the widget are skipped, but y still advances by their height.
        if (y + s.nHeight > 0 && y < height()) {
            p.setPen(bh_oColour(s.tColour));
            p.drawText(QRect(band.left(), y, band.width(), s.nHeight), Qt::AlignCenter | Qt::TextSingleLine,
                       text);
        }
        y += s.nHeight;
    }
}

bh_CDevGroupDlg::bh_CDevGroupDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Development Group of QV System");
    auto* lay = new QVBoxLayout(this);
    m_opScroll = new bh_CCreditScroll(this);
    m_opScroll->setObjectName(QString::number(2023));
    m_opScroll->setMinimumSize(300, 200);
    lay->addWidget(m_opScroll);
    auto* ok = new QPushButton("OK", this);
    lay->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    m_opScroll->vSetCredits(QString::fromUtf8(kCredits), QChar('|'));
    m_opScroll->vSetSpeed(1);
    m_opScroll->vSetColor(bh_CCreditScroll::kBackground, 0xC0C0C0);
    m_opScroll->vSetTransparent(true);
    m_opScroll->vSetBkMode(1);
    // Started last, because bStart needs the credits and takes its period from the chosen speed.
    m_opScroll->bStart();
}
