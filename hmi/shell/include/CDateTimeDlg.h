// The date and time dialog (Ctrl+T): six number fields and a running clock. The values are checked when
// "Apply" is pressed: year within kMinYear..kMaxYear, month 1-12, a day that exists in that month, hour
// 0-23, minute and second 0-59; a value out of range keeps the dialog open with a message saying so.
//
// Setting the system clock is a hook of the caller (the shell's sets the system clock, MF_SystemClock.h);
// without one the dialog only checks and gives the values. A time the hook refuses is said so and closes
// the dialog, the clock unchanged.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class CDateTimeDlg : public QDialog {
public:
    static constexpr int kMinYear = 1988;
    static constexpr int kMaxYear = 2099;
    using Clock = std::function<QDateTime()>;
    using SetClock = std::function<bool(const QDateTime&)>;

    CDateTimeDlg(QWidget* parent, bool korean, Clock now = {}, SetClock setClock = {});

    // The fields in their order on the dialog.
    enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond, kFields };
    QLineEdit* field(Field f) const { return m_fields[f]; }
    QPushButton* applyButton() const { return m_apply; }
    QString clockText() const;
    // The values taken by the last successful "Apply".
    QDateTime taken() const { return m_taken; }
    // One tick of the clock's 1 s timer.
    void vClockTick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void vApply();
    bool bTake(Field f, int low, int high, int& out);

    Clock m_now;
    SetClock m_setClock;
    QLineEdit* m_fields[kFields] = {};
    QLabel* m_clock = nullptr;
    QPushButton* m_apply = nullptr;
    QTimer m_timer;
    QDateTime m_taken;
};
