// The date and time dialog: its fields, its checks with their visible refusals, and its keys.
#include "CDateTimeDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <string>

#include "MF_MessageBox.h"
#include "MF_SystemClock.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>

namespace {

// An afternoon hour shows the 24-hour form, and the single-digit minute and second show that the
// fields take no leading zero while the clock text does.
const QDateTime kNow(QDate(2026, 12, 31), QTime(13, 5, 9));

// Texts instead of numbers, so that a case can also type something that is no number, such as "x".
struct Values {
    const char* v[6]; // year, month, day, hour, minute, second
};

// The loop index serves both as Field and as position in v, so the order of the values must follow
// the enumeration.
void fill(CDateTimeDlg& d, const Values& v) {
    for (int f = 0; f < CDateTimeDlg::kFields; ++f)
        d.field(static_cast<CDateTimeDlg::Field>(f))->setText(v.v[f]);
}

TEST(ShellDateDialog, StartsAtTheLocalTimeWithAClockAndTheHourSelected) {
    // The dialog's time source captures this variable by reference; changing it below moves the
    // dialog's clock without waiting.
    QDateTime now = kNow;
    CDateTimeDlg d(nullptr, false, [&] { return now; });
    EXPECT_EQ(d.windowTitle(), "Set Data/Time");
    const char* want[] = {"2026", "12", "31", "13", "5", "9"};
    for (int f = 0; f < CDateTimeDlg::kFields; ++f)
        EXPECT_EQ(d.field(static_cast<CDateTimeDlg::Field>(f))->text(), want[f]) << f;
    EXPECT_EQ(d.field(CDateTimeDlg::kHour)->selectedText(), "13");
    EXPECT_EQ(d.clockText(), "13 h 05 m 09 s");
    // 61 seconds change minute and second together: 13:05:09 becomes 13:06:10. The tick is called
    // directly, so no timer has to run.
    now = now.addSecs(61);
    d.vClockTick();
    EXPECT_EQ(d.clockText(), "13 h 06 m 10 s");
    CDateTimeDlg k(nullptr, true, [&] { return now; });
    EXPECT_EQ(k.windowTitle(), "현재 날짜/시간 설정");
    EXPECT_EQ(k.applyButton()->text(), "설   정");
}

TEST(ShellDateDialog, ValuesOutOfRangeAreRefusedVisiblyAndTheDialogStaysOpen) {
    MF_vSetUnattended(true); // the refusal's box is written and answered
    struct Case {
        Values values;
        const char* refusal; // null: accepted
    };
    // Each refused case has one field out of range, so the message found must be that field's. The
    // upper limit of the day follows month and year: 28 for February 2026, 29 for the leap year
    // 2024.
    const Case cases[] = {
        {{{"2020", "12", "31", "23", "59", "59"}}, nullptr},
        {{{"2021", "1", "1", "0", "0", "0"}}, nullptr}, // a year after 2020 is a year like any other
        {{{"2099", "2", "28", "12", "0", "0"}}, nullptr},
        {{{"2100", "1", "1", "0", "0", "0"}}, "between 1988 and 2099"},
        {{{"1987", "1", "1", "0", "0", "0"}}, "between 1988 and 2099"},
        {{{"2026", "13", "1", "0", "0", "0"}}, "between 1 and 12"},
        {{{"2026", "1", "32", "0", "0", "0"}}, "between 1 and 31"},
        {{{"2026", "2", "29", "0", "0", "0"}}, "a day between 1 and 28"},
        {{{"2024", "2", "30", "0", "0", "0"}}, "a day between 1 and 29"},
        {{{"2026", "1", "1", "24", "0", "0"}}, "between 0 and 23"},
        {{{"2026", "1", "1", "0", "60", "0"}}, "between 0 and 59"},
        {{{"2026", "1", "1", "0", "0", "60"}}, "between 0 and 59"},
        {{{"2026", "1", "1", "x", "0", "0"}}, "between 0 and 23"},
    };
    // Every case gets its own dialog, so no result or taken time is left over from the case
    // before.
    for (const auto& c : cases) {
        CDateTimeDlg d(nullptr, false, [] { return kNow; });
        d.show();
        fill(d, c.values);
        testing::internal::CaptureStderr();
        d.applyButton()->click();
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.refusal == nullptr) {
            EXPECT_EQ(said, "") << c.values.v[0];
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.taken().date().year(), std::atoi(c.values.v[0]));
        } else {
            EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
            EXPECT_TRUE(d.isVisible()) << c.refusal;
            // An invalid QDateTime stands for no time taken.
            EXPECT_FALSE(d.taken().isValid());
        }
    }
    MF_vSetUnattended(false);
}

TEST(ShellDateDialog, TheClockHookSetsTheTimeOrItsRefusalIsShownAndClosesTheDialog) {
    MF_vSetUnattended(true);
    QDateTime got;
    bool allow = false;
    // The second function stands in for setting the clock: it records the time it is handed and
    // answers with allow, so the system's clock is not touched.
    CDateTimeDlg d(
        nullptr, false, [] { return kNow; },
        [&](const QDateTime& t) {
            got = t;
            return allow;
        });
    d.show();
    fill(d, {{"2027", "3", "4", "5", "6", "7"}});
    testing::internal::CaptureStderr();
    d.applyButton()->click();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("clock is unchanged"), std::string::npos);
    EXPECT_FALSE(d.isVisible()) << "a refusal closes the dialog";
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.taken().isValid());
    allow = true;
    // The fields are not filled again: the second click relies on the dialog keeping what was
    // typed before it closed.
    d.show();
    d.applyButton()->click();
    EXPECT_EQ(got, QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    MF_vSetUnattended(false);
}

TEST(ShellDateDialog, EnterMovesToTheNextFieldAndAltCancels) {
    CDateTimeDlg d(nullptr, false, [] { return kNow; });
    d.show();
    // Keyboard focus belongs to the active window, so the dialog is activated before the focus is
    // set and checked.
    QApplication::setActiveWindow(&d);
    d.field(CDateTimeDlg::kHour)->setFocus();
    QTest::keyClick(d.field(CDateTimeDlg::kHour), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.field(CDateTimeDlg::kMinute));
    QTest::keyClick(d.field(CDateTimeDlg::kMinute), Qt::Key_Alt);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

// Whether this process may set the clock (CAP_SYS_TIME in its effective set).
bool bMaySetClock() {
    constexpr int kCapSysTime = 25; // linux/capability.h
    std::ifstream in("/proc/self/status");
    std::string line;
    // The line holds a hexadecimal mask after the seven characters of "CapEff:". Shifting it right
    // by 25 brings the wanted bit to the lowest place: 2000000 gives 1, 0 gives 0.
    while (std::getline(in, line))
        if (line.rfind("CapEff:", 0) == 0)
            return ((std::stoull(line.substr(7), nullptr, 16) >> kCapSysTime) & 1) != 0;
    return true; // unknown: assume it may, and do not try
}

// mktime would carry each of these over instead of failing: 24:00 on 1 January becomes 0:00 on the
// 2nd, 31 February 2027 becomes 3 March, and month 13 becomes January 2028. The refusal comes from
// comparing the fields afterwards.
TEST(ShellSystemClock, ATimeTheCalendarLacksIsRefusedBeforeTheClockIsTouched) {
    // None of these reaches the clock: the check refuses them first (as root too).
    const int cases[][6] = {{2027, 1, 1, 24, 0, 0},
                            {2027, 1, 1, 12, 60, 0},
                            {2027, 1, 1, 12, 0, 60},
                            {2027, 2, 31, 12, 0, 0},
                            {2027, 13, 1, 0, 0, 0}};
    for (const auto& c : cases) {
        // Cleared in each round, so that an EINVAL left by the previous case cannot satisfy the
        // check.
        errno = 0;
        EXPECT_FALSE(MF_bSetLocalClock(c[0], c[1], c[2], c[3], c[4], c[5]))
            << c[1] << "/" << c[2] << " " << c[3];
        EXPECT_EQ(errno, EINVAL);
    }
}

TEST(ShellSystemClock, WithoutThePrivilegeTheSystemRefusesAndTheClockStaysAsItWas) {
    // In a child that gave up its privileges (nobody, when the test runs as root), the time it asks for
    // is the present one, so that even a clock that let it through would not move.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Giving up privileges cannot be undone, so it happens in the child only. A failed expectation
    // there would not reach the parent's results; the exit code carries the verdict: 0 as
    // expected, 1 not, 3 could not be tried.
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The order matters: groups and group id go first, because after setuid the process no
        // longer has the right to change them.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(3);
        // The capability is checked as well as the user id, since a process that is not root can
        // hold it too.
        if (bMaySetClock()) _exit(3);
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        errno = 0;
        // std::tm counts years from 1900 and months from 0, while the function takes calendar
        // values: 126 and 0 are passed as 2026 and 1.
        const bool set =
            MF_bSetLocalClock(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        // _exit leaves at once, without running the exit handlers and buffer flushes the child
        // inherited from the test process.
        _exit(!set && errno == EPERM ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "could not give up the privilege to set the clock";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "refused with EPERM";
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
