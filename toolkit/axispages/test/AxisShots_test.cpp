// Pictures of the pages as a builder sees them, over the default mill's parameter file: axis 1's tabs (the
// common and servo pages), the spindle page, and the Add Axis dialog. Written under the build tree.
#include "AxisFixture.h"

#include "CAddAxisDlg.h"

#include <QDir>
#include <QImage>

#include <cstdlib>
#include <filesystem>

namespace {

void vShoot(QWidget* w, const char* name) {
    QDir().mkpath(AX_SHOTS);
    QApplication::processEvents();
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(QString(AX_SHOTS) + "/" + name));
}

} // namespace

TEST_F(AxisPagesTest, PicturesOfTheDefaultMillsAxisOne) {
    const char* source = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(source, nullptr);
    char tmpl[] = "/tmp/axshots.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = std::string(tmpl) + "/";
    std::filesystem::create_directories(root + "System");
    std::filesystem::copy_file(source, root + "System/QVMill.q2p");
    ASSERT_TRUE(project.vSetProjectPaths(root, root + "System/QVMill.q2p", "QVMill"));
    ASSERT_EQ(project.vReadMapFile(), 1);

    // The mill's three axes open without a question (each port is its axis number).
    const char* names[] = {"X", "Y", "Z"};
    for (int slot = 0; slot < 3; ++slot) {
        set->opCreateAxisDlg(slot)->vStart(slot + 1);
        EXPECT_EQ(set->opAxisDlg(slot)->opCommon()->opEdit(IDC_AXIS_NAME)->text(), names[slot]);
    }
    EXPECT_TRUE(g_axBoxes.empty());
    CAxisTabDlg* dlg = set->opAxisDlg(0);
    dlg->show();
    ASSERT_EQ(vTabs(dlg), (std::vector<std::string>{"General", "Servo 축 설정"}));
    EXPECT_EQ(dlg->opCommon()->opEdit(IDC_AXIS_NAME)->text(), "X");
    EXPECT_EQ(dlg->opCommon()->opCombo(IDC_AXIS_TYPE)->currentText(), "Servo");
    vShoot(view.get(), "axis1-general.png");
    dlg->opTabBar()->setCurrentIndex(1);
    EXPECT_TRUE(dlg->opServo()->isVisible());
    vShoot(view.get(), "axis1-servo.png");

    // The spindle page: axis 1 made a spindle on its page.
    dlg->opTabBar()->setCurrentIndex(0);
    vPick(dlg->opCommon()->opCombo(IDC_AXIS_TYPE), 2);
    dlg->opTabBar()->setCurrentIndex(1);
    EXPECT_TRUE(dlg->opSpindle()->isVisible());
    vShoot(view.get(), "axis1-spindle.png");

    CAddAxisDlg add(view.get());
    add.vSetName("Axis 1");
    add.show();
    vShoot(&add, "add-axis.png");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
