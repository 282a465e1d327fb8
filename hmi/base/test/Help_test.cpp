// The help window and the key mapping in front of grids.
#include "OD_Help.h"
#include "ScreenHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace sbtest;

namespace {

// A main window that records the keys the help window sends it.
class MainWnd : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

class Help : public ScreenHost {};

TEST_F(Help, PagesOfTheScreensAndEscape) {
    writeData("help/screen/SN12.htm", "<html><body>Screen twelve</body></html>");
    writeData("help/screen/_NONE.htm", "<html><body>No help</body></html>");
    MainWnd main;
    QLineEdit before;
    before.show();
    before.activateWindow();
    before.setFocus();
    OD_vSetRootDirectory((root.string() + "/").c_str());
    OD_vCreateOperData(&main, map.get(), bak.get(), 0, 0, mm.get(), nullptr, 0);
    started = true;
    auto* help = static_cast<bh_CFrameWnd*>(OD_opGetHelpWnd());
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(help->windowTitle().toStdString(), "Screen Help");
    help->bh_vHelpCall(12, &before);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->bh_sPage().toStdString(), (data / "help/screen/SN12.htm").string());
    EXPECT_TRUE(help->bh_opView()->toPlainText().contains("Screen twelve"));
    help->bh_vHelpCall(13, &before);
    EXPECT_EQ(help->bh_sPage().toStdString(), (data / "help/screen/_NONE.htm").string());
    // Escape in the view goes to the main window as Escape and Alt; the shell then hides the help.
    QTest::keyClick(help->bh_opView(), Qt::Key_Escape);
    EXPECT_EQ(main.keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_Alt}));
    OD_vHideHelp();
    EXPECT_FALSE(help->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &before); // the focus is back where it was
    // Closing with the close box only hides it.
    help->bh_vHelpCall(12, &before);
    help->close();
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(OD_opGetHelpWnd(), help);
}

TEST_F(Help, KeyMappingInFrontOfGrids) {
    sys(5090) = 0; // the panel keyboard: "s" is "1" unless shifted
    start();
    QTableWidget grid(2, 2);
    auto* editor = new QLineEdit(&grid);
    OD_vInstallKeyMapping(&grid);
    editor->setFocus();
    QTest::keyClicks(editor, "s");
    EXPECT_EQ(editor->text().toStdString(), "1");
    QTest::keyClicks(editor, "0s");
    EXPECT_EQ(editor->text().toStdString(), "1S");
    // a system character (Alt and a letter) is consumed
    QTest::keyClick(editor, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(editor->text().toStdString(), "1S");
}

} // namespace
