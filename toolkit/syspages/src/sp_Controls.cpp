// The pages' shared controls: the integer edit and its validation, the up-down buttons, combo filling.
#include "sp_Controls.h"

#include "CPanelForgeDoc.h"
#include "MapLayout.h"
#include "ScreenPlugin.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

// The framework's refusal: its message, then the focus back in the edit with its text selected.
void vRefuse(sp_CIntEdit* edit, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    se_nMessageBox(utf8.constData(), sp_kAppTitle, SE_MB_OK | SE_MB_ICONWARNING);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

// Where a tab dialog's tab bar and frame sit (the pages go to (20, 40), inside the frame).
constexpr int kTabMargin = 10, kTabBarHeight = 26;

// An integer edit needs room for ten digits, no more.
constexpr int kIntEditWidth = 90;

// Size of one arrow button of the up-down control.
constexpr int kArrowWidth = 16, kArrowHeight = 11;

} // namespace

std::optional<int> sp_onParseInteger(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) ++i;
    if (i == t.size()) return std::nullopt;
    for (int k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    if (!ok || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

void sp_vMarkModified(pf_CProject& project) {
    se_CScreenManager* screens = project.opScreens();
    if (screens != nullptr && screens->m_pDocument != nullptr) screens->m_pDocument->SetModifiedFlag(true);
}

void sp_vSetIndex(QComboBox* combo, int index) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void sp_vSelectIndex(QComboBox* combo, double value) {
    sp_vSetIndex(combo, MAP_Layout::nTrunc(value, -1));
}

void sp_vSetCheck(QCheckBox* check, double value, bool inverted) {
    const int stored = MAP_Layout::nTrunc(value, -1);
    const QSignalBlocker quiet(check);
    check->setChecked(stored == (inverted ? 0 : 1));
}

double sp_dCheckValue(bool checked, bool inverted) {
    const double check = checked ? 1.0 : 0.0;
    return inverted ? 1.0 - check : check;
}

// ---- sp_CIntEdit ----

sp_CIntEdit::sp_CIntEdit(int id, QWidget* parent) : QLineEdit(parent) {
    OD_vSetResourceId(this, id);
    setMaximumWidth(kIntEditWidth);
}

void sp_CIntEdit::vSetRange(int low, int high) {
    m_bRange = true;
    m_nLow = low;
    m_nHigh = high;
}

void sp_CIntEdit::vShow(int value) {
    const QSignalBlocker quiet(this);
    setText(QString::number(value));
}

std::optional<int> sp_CIntEdit::onCheck() {
    if (m_bChecking) return std::nullopt;
    m_bChecking = true;
    std::optional<int> v = sp_onParseInteger(text());
    if (!v) {
        vRefuse(this, QString::fromUtf8(sp_kNotInteger));
    } else if (m_bRange && (*v < m_nLow || *v > m_nHigh)) {
        vRefuse(this, QString::fromUtf8(sp_kIntegerRange).arg(m_nLow).arg(m_nHigh));
        v.reset();
    } else {
        vShow(*v);
    }
    m_bChecking = false;
    return v;
}

void sp_CIntEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Another window or a popup taking the focus is no leaving of the edit.
    const Qt::FocusReason r = e->reason();
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason) return;
    if (m_bChecking) return;
    // Every leaving checks the text; only a text the user changed is handed on, so an edit the focus
    // merely passed through (the one a refusal took the focus back from) writes nothing.
    const bool edited = isModified();
    if (const std::optional<int> v = onCheck(); v && edited && m_fnAccepted) m_fnAccepted(*v);
}

// ---- sp_CUpDown ----

sp_CUpDown::sp_CUpDown(int id, sp_CIntEdit* buddy, QWidget* parent) : QWidget(parent), m_pBuddy(buddy) {
    OD_vSetResourceId(this, id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const auto& [arrow, delta, name] :
         {std::tuple{Qt::UpArrow, 1, "up"}, std::tuple{Qt::DownArrow, -1, "down"}}) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(kArrowWidth, kArrowHeight);
        const int step = delta;
        QObject::connect(b, &QToolButton::clicked, this, [this, step] { vStep(step); });
        column->addWidget(b);
    }
    setFixedSize(kArrowWidth, 2 * kArrowHeight);
}

void sp_CUpDown::vStep(int delta) {
    const std::optional<int> shown = sp_onParseInteger(m_pBuddy->text());
    long long v = shown ? *shown : m_pBuddy->nLow();
    // Stepping from a value outside the range starts at the range's nearer end, as the control keeps its
    // position inside it.
    if (m_pBuddy->bHasRange()) {
        const bool inside = shown && *shown >= m_pBuddy->nLow() && *shown <= m_pBuddy->nHigh();
        v = std::clamp<long long>(v + (inside ? delta : 0), m_pBuddy->nLow(), m_pBuddy->nHigh());
    } else {
        v = std::clamp<long long>(v + delta, INT_MIN, INT_MAX);
    }
    m_pBuddy->vShow(static_cast<int>(v));
    if (const std::optional<int> ok = m_pBuddy->onCheck(); ok && m_pBuddy->m_fnAccepted)
        m_pBuddy->m_fnAccepted(*ok);
}

// ---- sp_CPage ----

sp_CPage::sp_CPage(int id, pf_CProject& project, QWidget* parent) : QWidget(parent), m_project(project) {
    OD_vSetResourceId(this, id);
}

double& sp_CPage::d(int index) const {
    return MAP_Layout::rdSys(map(), index);
}

QComboBox* sp_CPage::opCombo(int id, const std::vector<const char*>& items) {
    auto* c = new QComboBox(this);
    OD_vSetResourceId(c, id);
    for (const char* item : items)
        c->addItem(QString::fromUtf8(item));
    sp_vSetIndex(c, -1);
    return c;
}

QCheckBox* sp_CPage::opCheck(int id, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    OD_vSetResourceId(c, id);
    return c;
}

sp_CIntEdit* sp_CPage::opIntEdit(int id) {
    return new sp_CIntEdit(id, this);
}

QLabel* sp_CPage::opLabel(const char* text) {
    return new QLabel(QString::fromUtf8(text), this);
}

QTabBar* sp_opTabControl(QWidget* dialog, int id, std::initializer_list<const char*> items) {
    auto* frame = new QFrame(dialog);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(kTabMargin, kTabMargin + kTabBarHeight - 2, dialog->width() - 2 * kTabMargin,
                       dialog->height() - 2 * kTabMargin - kTabBarHeight + 2);
    auto* bar = new QTabBar(dialog);
    OD_vSetResourceId(bar, id);
    for (const char* item : items)
        bar->addTab(QString::fromUtf8(item));
    bar->setGeometry(kTabMargin, kTabMargin, dialog->width() - 2 * kTabMargin, kTabBarHeight);
    bar->setDrawBase(false);
    bar->setExpanding(false);
    return bar;
}
