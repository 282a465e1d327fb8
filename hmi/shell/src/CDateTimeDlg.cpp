/*
 * Lets the operator type a date and time into six fields and hands the result to a callback that
 * sets the clock. The constructor fills the fields once from m_now, while a timer keeps the label
 * above them running, so typed values are not overwritten. vApply checks the fields through bTake,
 * then the calendar, then calls m_setClock, and stores m_taken just before accept(). A bad entry
 * keeps the dialog open with the faulty field selected; a refusal by the callback closes it as
 * rejected. The event filter on fields and buttons gives Enter and Alt their own meaning.
 */
#include "CDateTimeDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "MF_MessageBox.h"

namespace {

// labels follow the order of the fields, year to second, because the constructor indexes both with
// the same number. The strings are UTF-8 and are converted when used.
struct Texts {
    const char *title, *font, *date, *time, *labels[6], *apply, *cancel, *clockStart;
};
constexpr Texts kEnglish = {
    "Set Data/Time", "QVFontChe", "Date",          "Time", {"Y", "M", "D", "H", "M", "S"},
    "Apply",         "Cancel",    "24 H 58 M 58 S"};
constexpr Texts kKorean = {"현재 날짜/시간 설정",
                           "굴림체",
                           "Date",
                           "Time",
                           {"년", "월", "일", "시", "분", "초"},
                           "설   정",
                           "취   소",
                           "24 시 58 분 58 초"};
constexpr int kFontSize = 10;
constexpr int kClockMs = 1000;

} // namespace

// An empty now falls back to the system's current time. An empty setClock is allowed too: vApply
// then accepts the entry without setting any clock.
CDateTimeDlg::CDateTimeDlg(QWidget* parent, bool korean, Clock now, SetClock setClock)
    : QDialog(parent), m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })),
      m_setClock(std::move(setClock)) {
    const Texts& t = korean ? kKorean : kEnglish;
    setWindowTitle(QString::fromUtf8(t.title));
    setFont(QFont(QString::fromUtf8(t.font), kFontSize));
    auto* top = new QVBoxLayout(this);
    m_clock = new QLabel(QString::fromUtf8(t.clockStart), this);
    top->addWidget(m_clock);
    for (int group = 0; group < 2; ++group) {
        auto* box = new QGroupBox(QString::fromUtf8(group == 0 ? t.date : t.time), this);
        auto* grid = new QGridLayout(box);
        for (int i = 0; i < 3; ++i) {
            // Group 0 holds fields 0 to 2 and group 1 fields 3 to 5; the last box of the time
            // group is 1 * 3 + 2 = 5, the second. In the grid each field takes an even column and
            // its label the odd one after it.
            const int f = group * 3 + i;
            m_fields[f] = new QLineEdit(box);
            m_fields[f]->installEventFilter(this);
            grid->addWidget(m_fields[f], 0, 2 * i);
            grid->addWidget(new QLabel(QString::fromUtf8(t.labels[f]), box), 0, 2 * i + 1);
        }
        top->addWidget(box);
    }
    m_apply = new QPushButton(QString::fromUtf8(t.apply), this);
    auto* cancel = new QPushButton(QString::fromUtf8(t.cancel), this);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them while a field
    // has the focus. That would get in the way of Enter moving between the fields.
    m_apply->setAutoDefault(false);
    cancel->setAutoDefault(false);
    top->addWidget(m_apply);
    top->addWidget(cancel);
    m_apply->installEventFilter(this);
    cancel->installEventFilter(this);
    QObject::connect(m_apply, &QPushButton::clicked, this, [this] { vApply(); });
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const QDateTime n = m_now();
    // Same order as the labels and the field numbers; the loop below relies on it.
    const int values[kFields] = {n.date().year(), n.date().month(),  n.date().day(),
                                 n.time().hour(), n.time().minute(), n.time().second()};
    for (int f = 0; f < kFields; ++f)
        m_fields[f]->setText(QString::number(values[f]));
    m_fields[kHour]->setFocus();
    m_fields[kHour]->selectAll();
    // Replaces the fixed start text at once; otherwise it would stay until the first timeout, one
    // second later.
    vClockTick();
    m_timer.setInterval(kClockMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { vClockTick(); });
    m_timer.start();
}

QString CDateTimeDlg::clockText() const {
    return m_clock->text();
}

void CDateTimeDlg::vClockTick() {
    const QTime t = m_now().time();
    m_clock->setText(QString::asprintf("%02d h %02d m %02d s", t.hour(), t.minute(), t.second()));
}

// Reads one field as a whole number from low to high, both included, ignoring blanks around it.
// Empty or non-numeric text fails as a value out of range does: a message, then the field focused
// and selected for retyping. out is written even on failure, so it counts only when the result is
// true.
bool CDateTimeDlg::bTake(Field f, int low, int high, int& out) {
    bool ok = false;
    out = m_fields[f]->text().trimmed().toInt(&ok);
    if (ok && out >= low && out <= high) return true;
    const QByteArray text = QString("Please enter an integer between %1 and %2.").arg(low).arg(high).toUtf8();
    MF_nMessageBox(this, text.constData(), windowTitle().toUtf8().constData(), kMB_Ok | kMB_IconWarning);
    m_fields[f]->setFocus();
    m_fields[f]->selectAll();
    return false;
}

void CDateTimeDlg::vApply() {
    int v[kFields] = {};
    // The || chain stops at the first bad field, so one press of the button brings up one message
    // and the focus stays on that field.
    if (!bTake(kYear, kMinYear, kMaxYear, v[kYear]) || !bTake(kMonth, 1, 12, v[kMonth]) ||
        !bTake(kDay, 1, 31, v[kDay]) || !bTake(kHour, 0, 23, v[kHour]) ||
        !bTake(kMinute, 0, 59, v[kMinute]) || !bTake(kSecond, 0, 59, v[kSecond]))
        return;
    // Each number can be in range and the date still not exist: 30 February passes the 1 to 31
    // check. For 2023 and month 2 the message then names 28 as the last day.
    const QDate date(v[kYear], v[kMonth], v[kDay]);
    if (!date.isValid()) {
        const QByteArray text = QString("Please enter a day between 1 and %1.")
                                    .arg(QDate(v[kYear], v[kMonth], 1).daysInMonth())
                                    .toUtf8();
        MF_nMessageBox(this, text.constData(), windowTitle().toUtf8().constData(), kMB_Ok | kMB_IconWarning);
        m_fields[kDay]->setFocus();
        m_fields[kDay]->selectAll();
        return;
    }
    const QDateTime wanted(date, QTime(v[kHour], v[kMinute], v[kSecond]));
    if (m_setClock && !m_setClock(wanted)) {
        // The system refused (no privilege to set the clock): said so, and the dialog closes with the
        // clock as it was.
        MF_nMessageBox(this, "The system refused the date and time; the clock is unchanged.",
                       windowTitle().toUtf8().constData(), kMB_Ok | kMB_IconWarning);
        reject();
        return;
    }
    m_taken = wanted;
    accept();
}

// Handles Alt when the key reaches the dialog itself; the event filter catches it earlier on the
// fields and buttons.
void CDateTimeDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Alt) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returning true swallows the key, so neither the watched widget nor the dialog handles it a
// second time. Enter on the cancel button also just moves the focus on; it does not press it.
bool CDateTimeDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves on to the next field, as Tab does; only on "Apply" does it apply.
            if (watched == m_apply)
                vApply();
            else
                focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Alt) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
