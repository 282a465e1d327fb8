// The table-driven axis page: controls built from their rows, the fill, the write and the change handlers.
#include "ax_CParamPage.h"

#include "CAxisDlgSet.h"
#include "CAxisTabDlg.h"
#include "ax_Validate.h"
#include "pf_AxisMapFields.h"
#include "se_Message.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <climits>

using namespace MAP_Layout;

namespace {

// The template's grid: two columns of a label and its control.
constexpr int kMarginTop = 12;
// The second column starts 12 beyond the first one's end: 12 + 178 + 106 + 12 = 308.
constexpr int kColumnX[2] = {12, 308};
constexpr int kLabelWidth = 178, kControlWidth = 106, kControlHeight = 22;
constexpr int kRowHeight = 28;     // one line of label
constexpr int kTallRowHeight = 38; // a label of two lines

bool bIsEdit(ax_EKind kind) {
    return kind == AX_INT || kind == AX_REAL || kind == AX_NAME || kind == AX_AXIS_NUMBER;
}

} // namespace

// The table arrives as a span and the handlers made by vBuild capture references to its rows, so
// it must live as long as the page.
ax_CParamPage::ax_CParamPage(CAxisTabDlg* tab, QWidget* parent, std::span<const ax_TControl> controls,
                             int width, int height)
    : QWidget(parent), m_pTab(tab), m_controls(controls) {
    resize(width, height);
    vBuild();
}

ax_CParamPage::~ax_CParamPage() {
    // The controls outlive this part of the page while the widget goes: no handler of ours may run then.
    for (const auto& [id, w] : m_widgets) {
        w->removeEventFilter(this);
        disconnect(w, nullptr, this, nullptr);
    }
}

// Stacks the rows with a separate running height per column and connects each control by its kind.
// Combos use activated and check boxes clicked, which Qt emits for the user's actions but not for
// setCurrentIndex or setChecked. Line edits use textChanged, which setText does emit, hence the
// m_bFilling test in that handler.
void ax_CParamPage::vBuild() {
    int y[2] = {kMarginTop, kMarginTop};
    for (const ax_TControl& c : m_controls) {
        const int col = c.column == 1 ? 1 : 0;
        const bool tall = QString(c.label).contains('\n');
        const int rowHeight = tall ? kTallRowHeight : kRowHeight;
        auto* label = new QLabel(QString::fromUtf8(c.label), this);
        label->setGeometry(kColumnX[col], y[col], kLabelWidth, rowHeight - 4);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Centres the control beside its label: a tall row has a label 34 high, so the control
        // starts (34 - 22) / 2 = 6 lower; a normal row gives 1.
        const QRect place(kColumnX[col] + kLabelWidth, y[col] + (rowHeight - 4 - kControlHeight) / 2,
                          kControlWidth, kControlHeight);
        y[col] += rowHeight;

        QWidget* w = nullptr;
        if (c.kind == AX_COMBO || c.kind == AX_COMBO_FROM1) {
            auto* combo = new QComboBox(this);
            for (const char* item : c.items)
                combo->addItem(QString::fromUtf8(item));
            // Qt selects the first item added to an empty combo; clearing that keeps an unfilled
            // control from looking like a stored choice.
            combo->setCurrentIndex(-1);
            connect(combo, &QComboBox::activated, this, [this, &c](int) { vHandle(c); });
            w = combo;
        } else if (c.kind == AX_CHECK || c.kind == AX_CHECK_INV) {
            auto* check = new QCheckBox(c.items.empty() ? QString() : QString::fromUtf8(c.items[0]), this);
            connect(check, &QCheckBox::clicked, this, [this, &c](bool) { vHandle(c); });
            w = check;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setReadOnly(c.kind == AX_AXIS_NUMBER);
            edit->installEventFilter(this);
            connect(edit, &QLineEdit::textChanged, this, [this, &c](const QString&) {
                // Read silently, since a number half typed is often unreadable: "-" on the way to
                // "-5" stores nothing. A store only marks the edit as typed and keeps the settled
                // text and value, so that vUndoTyping can still go back to them.
                if (!m_bFilling && (c.write & AX_ON_CHANGE) != 0 && bStore(c, kSilent)) {
                    m_settled[c.id].typed = true;
                    vStored(c.id);
                }
                vTextChanged(c.id);
            });
            w = edit;
        }
        // eventFilter and vSetFilledText find the row again from this name.
        w->setObjectName(QString::number(c.id));
        w->setGeometry(place);
        label->setBuddy(w);
        m_widgets[c.id] = w;
    }
}

void ax_CParamPage::vExchange(int mode) {
    if (mode == 0)
        vFill();
    else if (mode == 1)
        vWrite();
}

QWidget* ax_CParamPage::opControl(int id) const {
    const auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second;
}
QLineEdit* ax_CParamPage::opEdit(int id) const {
    return qobject_cast<QLineEdit*>(opControl(id));
}
QComboBox* ax_CParamPage::opCombo(int id) const {
    return qobject_cast<QComboBox*>(opControl(id));
}
QCheckBox* ax_CParamPage::opCheck(int id) const {
    return qobject_cast<QCheckBox*>(opControl(id));
}

const ax_TControl* ax_CParamPage::opRow(int id) const {
    for (const ax_TControl& c : m_controls)
        if (c.id == id) return &c;
    return nullptr;
}

int ax_CParamPage::nAxis() const {
    return m_pTab->nAxisNumber();
}

// Finds the number a row stands for: in the axis's own block, in an array indexed by axis number,
// or in one slot shared by the axes. For axis 3 an AX_PER_AXIS row uses slot c.n + 3. Null means
// no map, an axis out of range or a row without a field, and callers then neither fill nor store.
// It is worked out on each use because vStart can change the axis.
double* ax_CParamPage::pdField(const ax_TControl& c) const {
    const int a = nAxis();
    MAP_TData* map = m_pTab->tpMap();
    if (map == nullptr || a < pf_AxisMap::kFirstAxis || a > pf_AxisMap::kLastAxis) return nullptr;
    switch (c.field) {
    case AX_BLOCK:
        return &rdSys(*map, pf_AxisMap::nBlock(a, c.n));
    case AX_PER_AXIS:
        return &rdSys(*map, c.n + a);
    case AX_SHARED:
        return &rdSys(*map, c.n);
    case AX_NO_FIELD:
        break;
    }
    return nullptr;
}

void ax_CParamPage::vModified() const {
    m_pTab->opSet()->vModified();
}

void ax_CParamPage::vSetFilledText(QLineEdit* edit, const QString& text) {
    // Known before the edit changes, so that a handler the change runs sees the text as filled.
    const int id = edit->objectName().toInt();
    TSettled& settled = m_settled[id];
    settled = TSettled{text};
    if (const ax_TControl* c = opRow(id); c != nullptr)
        if (const double* p = pdField(*c); p != nullptr) {
            settled.value = *p;
            settled.hasValue = true;
        }
    edit->setText(text);
}

void ax_CParamPage::vFill() {
    // The earlier state is put back instead of false, so a nested fill does not switch the
    // handlers on too early.
    const bool was = m_bFilling;
    m_bFilling = true;
    for (const ax_TControl& c : m_controls)
        vFillControl(c);
    m_bFilling = was;
}

void ax_CParamPage::vFillControl(const ax_TControl& c) {
    QWidget* w = opControl(c.id);
    if (c.kind == AX_AXIS_NUMBER) {
        vSetFilledText(static_cast<QLineEdit*>(w), QString::number(nAxis()));
        return;
    }
    const double* p = pdField(c);
    if (p == nullptr || w == nullptr) return;
    const double v = *p;
    switch (c.kind) {
    case AX_COMBO: {
        auto* combo = static_cast<QComboBox*>(w);
        const int index = nTrunc(v, -1);
        // An index the combo does not list selects nothing.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        break;
    }
    case AX_COMBO_FROM1: {
        auto* combo = static_cast<QComboBox*>(w);
        const int stored = nTrunc(v, INT_MIN);
        if (stored == 0) break; // not set: the selection stays
        // INT_MIN is caught first because subtracting one from it would overflow. A stored 3
        // selects index 2, and a negative number selects nothing.
        const int index = stored == INT_MIN ? -1 : stored - 1;
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        break;
    }
    case AX_CHECK:
        static_cast<QCheckBox*>(w)->setChecked(nTrunc(v) != 0);
        break;
    case AX_CHECK_INV:
        // Inverted before truncating: a stored 1 gives 0 and no check mark, a stored 0 gives 1 and
        // a check mark.
        static_cast<QCheckBox*>(w)->setChecked(nTrunc(1.0 - v) != 0);
        break;
    case AX_INT:
        vSetFilledText(static_cast<QLineEdit*>(w), QString::number(nTrunc(v)));
        break;
    case AX_REAL:
        vSetFilledText(static_cast<QLineEdit*>(w), ax_sFormat(c.format != nullptr ? c.format : "%.15g", v));
        break;
    case AX_NAME:
    case AX_AXIS_NUMBER:
        break;
    }
}

// Stores the edits flagged AX_IN_WRITE whose text differs from the settled one. After the first
// refusal the remaining rows are tried silently, so one write shows at most one message box. A
// refused text stays in its edit, and any value that typing had stored is undone.
void ax_CParamPage::vWrite() {
    bool reported = false;
    for (const ax_TControl& c : m_controls) {
        if ((c.write & AX_IN_WRITE) == 0) continue;
        QLineEdit* edit = opEdit(c.id);
        if (edit == nullptr) continue;
        const QString text = edit->text();
        // The map already holds the value the fill showed (unrounded).
        const auto it = m_settled.find(c.id);
        if (it != m_settled.end() && it->second.text == text) {
            vUndoTyping(c);
            continue;
        }
        if (bStore(c, reported ? kSilent : kMessage)) {
            const double* p = pdField(c);
            m_settled[c.id] = TSettled{text, p != nullptr ? *p : 0.0, p != nullptr, false};
        } else if (bIsEdit(c.kind) && c.kind != AX_NAME) {
            // Names are left out because bStore refuses them without a message; counting one as
            // reported would silence a later bad number.
            vUndoTyping(c);
            reported = true;
        }
    }
}

// Parses the edit's text and leaves value untouched on failure. The caller chooses the report:
// none, a message box, or a box after which the focus returns to the edit.
bool ax_CParamPage::bRead(const ax_TControl& c, double& value, EReport report) {
    QLineEdit* edit = opEdit(c.id);
    if (edit == nullptr) return false;
    std::string message;
    if (c.kind == AX_INT) {
        const long low = static_cast<long>(c.low), high = static_cast<long>(c.high);
        long n = 0;
        const ax_ERead why = ax_eReadInt(edit->text(), c.ranged, low, high, n);
        if (why == AX_READ_OK) {
            value = static_cast<double>(n);
            return true;
        }
        message = ax_sIntMessage(why, low, high);
    } else {
        const ax_ERead why = ax_eReadReal(edit->text(), c.ranged, c.low, c.high, value);
        if (why == AX_READ_OK) return true;
        message = ax_sRealMessage(why, c.low, c.high);
    }
    if (report == kSilent) return false;
    // While the box is open a FocusOut can reach vLeave again; the flag keeps it from reporting
    // the same text twice.
    m_bRefusing = true;
    se_nMessageBox(message.c_str(), AX_FRAMEWORK_CAPTION, SE_MB_OK);
    m_bRefusing = false;
    if (report == kMessageAndFocus) {
        // Back to the edit once the focus change that brought us here is over.
        QMetaObject::invokeMethod(
            edit,
            [edit] {
                // The edit is also the receiver of the queued call, so Qt drops the call if the
                // edit is destroyed first.
                edit->setFocus(Qt::OtherFocusReason);
                edit->selectAll();
            },
            Qt::QueuedConnection);
    }
    return false;
}

// Turns the control's state into the field's number and tells the owner of the change. False means
// nothing was written: no field, no selection, an unreadable number, a name or the axis number.
bool ax_CParamPage::bStore(const ax_TControl& c, EReport report) {
    double* p = pdField(c);
    QWidget* w = opControl(c.id);
    if (p == nullptr || w == nullptr) return false;
    double value = 0.0;
    switch (c.kind) {
    case AX_COMBO:
    case AX_COMBO_FROM1: {
        const int index = static_cast<QComboBox*>(w)->currentIndex();
        if (index < 0) return false;
        value = c.kind == AX_COMBO_FROM1 ? index + 1 : index;
        break;
    }
    case AX_CHECK:
        value = static_cast<QCheckBox*>(w)->isChecked() ? 1.0 : 0.0;
        break;
    case AX_CHECK_INV:
        value = static_cast<QCheckBox*>(w)->isChecked() ? 0.0 : 1.0;
        break;
    case AX_INT:
    case AX_REAL:
        if (!bRead(c, value, report)) return false;
        break;
    case AX_NAME:
    case AX_AXIS_NUMBER:
        return false;
    }
    *p = value;
    vModified();
    return true;
}

void ax_CParamPage::vHandle(const ax_TControl& c) {
    if (m_bFilling || (c.write & AX_ON_CHANGE) == 0) return;
    if (bStore(c, kSilent)) vStored(c.id);
}

// Goes back to the settled value only if typing has stored something since; otherwise it could
// overwrite a value that reached the map another way.
void ax_CParamPage::vUndoTyping(const ax_TControl& c) {
    TSettled& settled = m_settled[c.id];
    double* p = pdField(c);
    if (settled.typed && settled.hasValue && p != nullptr) *p = settled.value;
    settled.typed = false;
}

// Settles an edit that loses the focus. An unchanged text gets its finer value back, a readable
// new text is stored and becomes the settled one, and a refused text undoes what typing stored.
void ax_CParamPage::vLeave(const ax_TControl& c) {
    if (m_bFilling || m_bRefusing || (c.write & AX_ON_LEAVE) == 0) return;
    QLineEdit* edit = opEdit(c.id);
    if (edit == nullptr) return;
    const QString text = edit->text();
    const auto it = m_settled.find(c.id);
    if (it != m_settled.end() && it->second.text == text) {
        vUndoTyping(c); // typed away and back: the unrounded value again
        return;
    }
    if (bStore(c, kMessageAndFocus)) {
        const double* p = pdField(c);
        m_settled[c.id] = TSettled{text, p != nullptr ? *p : 0.0, p != nullptr, false};
        vStored(c.id);
    } else {
        vUndoTyping(c);
    }
}

// Watches the line edits for leaving and, on rows with an enterFormat, for Tab, Backtab, Return
// and Enter. The text is reformatted before the key is passed on, so a vLeave caused by that key
// already sees the new text: under "%9.4lf", 5.08 becomes 5.0800 with leading blanks.
bool ax_CParamPage::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const ax_TControl* c = edit != nullptr ? opRow(edit->objectName().toInt()) : nullptr;
    if (c == nullptr) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // A popup (the edit's own menu) or another window taking the focus is no leaving of the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) vLeave(*c);
    } else if (event->type() == QEvent::KeyPress && c->enterFormat != nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
            double v = 0.0;
            // The row's range is not checked yet; that is left to the store that follows.
            if (ax_eReadReal(edit->text(), false, 0.0, 0.0, v) == AX_READ_OK)
                edit->setText(ax_sFormat(c->enterFormat, v));
        }
    }
    return QWidget::eventFilter(watched, event);
}
