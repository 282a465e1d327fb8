// The boot window and the parameter warning, as an operator sees them and as an unattended run writes them.
#include "CBootWnd.h"
#include "CParamRangeDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "MF_MessageBox.h"

namespace {

TEST(ShellBootWindow, StandsByLayoutAndPanelAndDrawsItsLinesOverTheLogo) {
    struct Case {
        bool large, panel;
        QPoint at;
    };
    // Each flag moves the window by 80 across and 60 down from (50, 50), so one flag, whichever it
    // is, gives (130, 110) and both give (210, 170).
    for (const Case c : {Case{false, false, {50, 50}}, Case{false, true, {130, 110}},
                         Case{true, false, {130, 110}}, Case{true, true, {210, 170}}})
        EXPECT_EQ(CBootWnd::position(c.large, c.panel), c.at) << c.large << c.panel;

    // The process id in the name keeps test processes running side by side from overwriting or
    // removing each other's picture.
    const std::string logo =
        (std::filesystem::temp_directory_path() / ("boot_logo_" + std::to_string(getpid()) + ".bmp"))
            .string();
    // A tenth of the 540 by 380 window in both directions, so the stretching keeps its
    // proportions.
    QImage blue(54, 38, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 200));
    ASSERT_TRUE(blue.save(QString::fromStdString(logo), "BMP"));
    CBootWnd boot(logo, true, true);
    EXPECT_TRUE(boot.hasLogo());
    EXPECT_EQ(boot.geometry(), QRect(210, 170, 540, 380));
    boot.vText(370, 35, "Fail IPR", CBootWnd::kRed);
    const QImage shot = boot.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0, 0, 200)); // the logo, stretched over the window
    bool red = false;
    // A block of 70 by 20 pixels from the text's position is searched, since the font decides
    // which pixels a letter covers. The plain logo has red 0 and blue 200 and cannot pass either
    // threshold; the first hit ends both loops.
    for (int y = 35; y < 55 && !red; ++y)
        for (int x = 370; x < 440 && !red; ++x)
            red = shot.pixelColor(x, y).red() > 150 && shot.pixelColor(x, y).blue() < 100;
    EXPECT_TRUE(red) << "the red line is drawn over the logo";
    // What others draw on the overlay shows over the logo; where they drew nothing the logo stays.
    boot.overlay().fill(Qt::transparent);
    // The painter is a temporary: it ends with this statement, so the overlay is no longer being
    // painted when the window is grabbed.
    QPainter(&boot.overlay()).fillRect(QRect(100, 200, 20, 10), Qt::yellow);
    const QImage drawn = boot.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(105, 205), QColor(Qt::yellow));
    EXPECT_EQ(drawn.pixelColor(5, 5), QColor(0, 0, 200));
    std::filesystem::remove(logo);

    CBootWnd blank("/nonexistent/Syslogo.bmp", false, false);
    EXPECT_FALSE(blank.hasLogo());
    // The switch holds for the whole process, so it is turned off again below, before later tests
    // run.
    MF_vSetUnattended(true);
    testing::internal::CaptureStdout();
    blank.vText(370, 110, "None POS", CBootWnd::kGreen);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[QVStation] boot (370, 110): None POS\n");
    MF_vSetUnattended(false);
    // An assertion, not an expectation: with no line kept, the index below would read past the
    // end.
    ASSERT_EQ(blank.lines().size(), 1u);
    EXPECT_EQ(blank.lines()[0].colour, 0x00FF00u);
}

TEST(ShellParamWarning, UnattendedItIsWrittenAndAnsweredWithAPersonItWaitsForOk) {
    MF_vSetUnattended(true);
    CParamRangeDlg d(nullptr, false);
    // The dialog's text is expected on the error stream, while the boot lines go to standard
    // output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.nShow(), QDialog::Accepted);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("dialog \"Warnning\""), std::string::npos);
    EXPECT_NE(said.find("Impormation of Worng Paramers are Recorded at \"PrarmeterLog.txt\" File."),
              std::string::npos);
    EXPECT_NE(said.find("-> OK"), std::string::npos);
    MF_vSetUnattended(false);

    CParamRangeDlg k(nullptr, true);
    EXPECT_EQ(k.findChildren<QLabel*>().size(), 1 + CParamRangeDlg::kLines); // the picture and nine lines
    bool pressed = false;
    // Queued before nShow, which blocks: the timer fires inside the dialog's own event loop and
    // clicks there. If no button bears this text, nothing in the test closes the dialog and nShow
    // keeps waiting.
    QTimer::singleShot(0, [&] {
        for (QAbstractButton* b : k.findChildren<QAbstractButton*>())
            if (b->text() == QString::fromUtf8("확인")) {
                pressed = true;
                b->click();
            }
    });
    EXPECT_EQ(k.nShow(), QDialog::Accepted);
    EXPECT_TRUE(pressed);
}

} // namespace

int main(int argc, char** argv) {
    // This must come before the QApplication, which picks its platform when constructed. A
    // platform already set in the environment is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
