// The shell's message boxes with and without a person to answer them.
#include "MF_MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each row sets the environment, passes its arguments through the argc/argv overload and reads the
// outcome back from MF_bUnattended.
TEST(ShellUnattended, TheOptionOrTheEnvironmentTurnsItOn) {
    struct Case {
        std::vector<const char*> args;
        const char* env; // null: unset
        bool on;
    };
    // The option has to match whole, so "--unattendedX" leaves the mode off. In the environment
    // "1" and "yes" turn it on, "0" and an empty value do not, and the option wins over a "0".
    const Case cases[] = {
        {{"QVStation"}, nullptr, false},
        {{"QVStation", "--unattended"}, nullptr, true},
        {{"QVStation", "--unattendedX"}, nullptr, false},
        {{"QVStation"}, "1", true},
        {{"QVStation"}, "yes", true},
        {{"QVStation"}, "0", false},
        {{"QVStation"}, "", false},
        {{"QVStation", "--unattended"}, "0", true},
    };
    for (const auto& c : cases) {
        // The variable outlives a row, so a row with a null env must remove what the row before it
        // set.
        if (c.env != nullptr)
            setenv("QV_UNATTENDED", c.env, 1);
        else
            unsetenv("QV_UNATTENDED");
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        MF_vSetUnattended(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(MF_bUnattended(), c.on) << c.args.size() << " " << (c.env ? c.env : "unset");
    }
    unsetenv("QV_UNATTENDED");
}

TEST(ShellUnattended, EveryBoxIsWrittenAndAnsweredOkOrYesAtOnce) {
    MF_vSetUnattended(true);
    struct Case {
        unsigned kind;
        int answer;
        const char* word;
    };
    const Case cases[] = {
        {kMB_Ok, kID_Ok, "OK"},
        {kMB_OkCancel | kMB_IconWarning, kID_Ok, "OK"},
        {kMB_YesNo | kMB_IconError, kID_Yes, "Yes"},
    };
    for (const auto& c : cases) {
        // Capturing has to begin before the call, because the box's line goes to stderr while the
        // call runs.
        testing::internal::CaptureStderr();
        EXPECT_EQ(MF_nMessageBox(nullptr, "Parameter is out of range", "ERROR", c.kind), c.answer);
        const std::string line = testing::internal::GetCapturedStderr();
        // The whole output is compared, so a second line or a missing newline fails too. The first
        // row ends in "-> OK".
        EXPECT_EQ(line, std::string("[QVStation] message box \"ERROR\": Parameter is out of range -> ") +
                            c.word + "\n");
    }
    // Boot lines go to stdout, not stderr, and only while the mode is on: the same call after
    // switching it off prints nothing there.
    testing::internal::CaptureStdout();
    MF_vBootLine(370, 35, "Success IPR");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[QVStation] boot (370, 35): Success IPR\n");
    MF_vSetUnattended(false);
    testing::internal::CaptureStdout();
    MF_vBootLine(370, 35, "Success IPR");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ShellUnattended, WithAPersonTheBoxWaitsForTheirAnswer) {
    MF_vSetUnattended(false);
    struct Case {
        unsigned kind;
        QMessageBox::StandardButton press;
        int answer;
    };
    const Case cases[] = {
        {kMB_YesNo, QMessageBox::No, kID_No},
        {kMB_YesNo, QMessageBox::Yes, kID_Yes},
        {kMB_OkCancel, QMessageBox::Cancel, kID_Cancel},
        {kMB_Ok, QMessageBox::Ok, kID_Ok},
    };
    for (const auto& c : cases) {
        bool seen = false;
        // MF_nMessageBox does not return until the box is answered, so the click is queued first
        // and runs inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Save?");
            seen = true;
            box->button(c.press)->click();
        });
        EXPECT_EQ(MF_nMessageBox(nullptr, "Save?", "Warnning", c.kind), c.answer);
        // Shows that the answer came through a real box and not from the unattended path.
        EXPECT_TRUE(seen);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the QApplication is constructed, so the default must be set
    // before that; a value already given is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
