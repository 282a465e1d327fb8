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

namespace {

const QDateTime kNow(QDate(2026, 12, 31), QTime(13, 5, 9));

struct Values {
    const char* v[6]; // year, month, day, hour, minute, second
};

void fill(CDateTimeDlg& d, const Values& v) {
    for (int f = 0; f < CDateTimeDlg::kFields; ++f)
        d.field(static_cast<CDateTimeDlg::Field>(f))->setText(v.v[f]);
}

TEST(ShellDateDialog, StartsAtTheLocalTimeWithAClockAndTheHourSelected) {
    QDateTime now = kNow;
    CDateTimeDlg d(nullptr, false, [&] { return now; });
    EXPECT_EQ(d.windowTitle(), "Set Data/Time");
    const char* want[] = {"2026", "12", "31", "13", "5", "9"};
    for (int f = 0; f < CDateTimeDlg::kFields; ++f)
        EXPECT_EQ(d.field(static_cast<CDateTimeDlg::Field>(f))->text(), want[f]) << f;
    EXPECT_EQ(d.field(CDateTimeDlg::kHour)->selectedText(), "13");
    EXPECT_EQ(d.clockText(), "13 h 05 m 09 s");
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
            EXPECT_FALSE(d.taken().isValid());
        }
    }
    MF_vSetUnattended(false);
}

TEST(ShellDateDialog, TheClockHookSetsTheTimeOrItsRefusalIsShown) {
    MF_vSetUnattended(true);
    QDateTime got;
    bool allow = false;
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
    EXPECT_TRUE(d.isVisible());
    allow = true;
    d.applyButton()->click();
    EXPECT_EQ(got, QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    MF_vSetUnattended(false);
}

TEST(ShellDateDialog, EnterMovesToTheNextFieldAndAltCancels) {
    CDateTimeDlg d(nullptr, false, [] { return kNow; });
    d.show();
    QApplication::setActiveWindow(&d);
    d.field(CDateTimeDlg::kHour)->setFocus();
    QTest::keyClick(d.field(CDateTimeDlg::kHour), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.field(CDateTimeDlg::kMinute));
    QTest::keyClick(d.field(CDateTimeDlg::kMinute), Qt::Key_Alt);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
