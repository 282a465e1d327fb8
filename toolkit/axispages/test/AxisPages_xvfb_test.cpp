// Axis 1's tabs over the default mill's parameter file as an X server (Xvfb of the test's own) shows them:
// the server's own picture of the screen (ImageMagick's import) is the page the widgets draw, and is kept
// under the build tree. Skipped without Xvfb or import.
#include "CAxisCommonDlg.h"
#include "CAxisDlgSet.h"
#include "CAxisTabDlg.h"
#include "QvTestPrograms.h"
#include "ax_ControlIds.h"
#include "pf_CProject.h"
#include "se_Message.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string g_display;

// The share of pixels of two pictures of one size that are equal.
double dSameShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 0.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    long same = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            same += x.pixel(col, row) == y.pixel(col, row) ? 1 : 0;
    return static_cast<double>(same) / (static_cast<double>(x.width()) * x.height());
}

// The X server's picture of the screen's top-left corner of the size, through import.
QImage oScreen(const std::string& import, const QSize& size, const std::string& file,
               const std::string& log) {
    const std::string crop = std::to_string(size.width()) + "x" + std::to_string(size.height()) + "+0+0";
    const pid_t pid =
        qvtest::nSpawn({import, "-display", g_display, "-window", "root", "-crop", crop, file}, log);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return QImage(QString::fromStdString(file));
}

} // namespace

TEST(AxisPagesXvfb, AxisOnesTabsAsTheXServerShowsThem) {
    const std::string import = qvtest::sOnPath("import");
    if (g_display.empty() || import.empty()) GTEST_SKIP() << "no Xvfb or import";
    const char* source = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(source, nullptr);
    char tmpl[] = "/tmp/axxvfb.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = std::string(tmpl) + "/";
    fs::create_directories(root + "System");
    fs::copy_file(source, root + "System/QVMill.q2p");

    pf_CProject project;
    ASSERT_TRUE(project.vSetProjectPaths(root, root + "System/QVMill.q2p", "QVMill"));
    ASSERT_EQ(project.vReadMapFile(), 1);
    QWidget view;
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.setGeometry(0, 0, CAxisTabDlg::kWidth, CAxisTabDlg::kHeight);
    {
        CAxisDlgSet set(project, &view);
        CAxisTabDlg* dlg = set.opCreateAxisDlg(0);
        dlg->vStart(1);
        dlg->show();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(dlg->opCommon()->opEdit(IDC_AXIS_NAME)->text(), "X");

        QDir().mkpath(AX_SHOTS);
        const char* names[] = {"xvfb-axis1-general.png", "xvfb-axis1-servo.png"};
        for (int tab = 0; tab < 2; ++tab) {
            SCOPED_TRACE(names[tab]);
            dlg->opTabBar()->setCurrentIndex(tab);
            const QImage drawn = view.grab().toImage();
            const std::string file = std::string(AX_SHOTS) + "/" + names[tab];
            // The server shows the page once it has taken in the window's drawing.
            double share = 0.0;
            for (int look = 0; look < 100 && share < 0.99; ++look) {
                QTest::qWait(50);
                share = dSameShare(oScreen(import, drawn.size(), file, root + "import.log"), drawn);
            }
            EXPECT_GE(share, 0.99);
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    se_vSetMessageHook([](const char*, const char*, int) { return static_cast<int>(SE_ID_OK); });
    const std::string xvfb = qvtest::sOnPath("Xvfb");
    pid_t server = -1;
    if (!xvfb.empty()) server = qvtest::nStartXvfb(xvfb, "1024x768x24", "/dev/null", g_display);
    if (server > 0) {
        setenv("DISPLAY", g_display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // No session bus: the X platform would look for one the test machine lacks.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    } else {
        g_display.clear();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    return rc;
}
