// The boring and grooving set-up screen in the main frame, over a copy of the installation root, offscreen
// and unattended: reached in EDIT mode by F12 and F8, a set made by F7 and a name typed into the open
// dialog, rows by F2 and typed cells, the picture of the screen, the program of F8, the rows in the map
// after leaving, and the soft keys in English and Korean.
#include "ShellRoot.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

#include "MAP_CMapMnger.h"
#include "MAP_TData.h"
#include "MF_CMainFrame.h"
#include "MF_MessageBox.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "ScreenBase.h"

using namespace shelltest;
namespace L = MAP_Layout;

namespace {

constexpr int kBoringScreen = 46;
constexpr int kPageScreen = 9;
constexpr int kEditScreen = 4;

std::vector<std::string>& boxTexts() {
    static std::vector<std::string> b;
    return b;
}
int nBox(const char* text, const char*, UINT) {
    boxTexts().push_back(text);
    return IDYES;
}

struct Recorder : OD_IDrawRecorder {
    std::vector<std::string> texts;
    void vRecord(const OD_TDrawCall& c) override {
        if (c.nKind == OD_TDrawCall::kText) texts.push_back(c.sText.toStdString());
    }
    bool has(const std::string& part) const {
        for (const auto& t : texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
};

int iCount(const QImage& image, const QRect& area, const QColor& colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

class BoringScreen : public ShellRoot {
protected:
    void SetUp() override {
        ShellRoot::SetUp();
        MF_vSetUnattended(true);
        fs::remove(root + "Data/ENG/HMIData_S/rtss.txt"); // no process is named
        boxTexts().clear();
    }
    void start(bool korean = false) {
        if (korean) {
            fs::copy(install + "Data/KOR", root + "Data/KOR", fs::copy_options::recursive);
            fs::remove(root + "Data/KOR/HMIData_S/rtss.txt");
        }
        MAP_CMapMnger::MAP_vSetLanguage(korean ? 1042 : 1033);
        MF_CMainFrame::Hooks hooks;
        hooks.sleep = [](int ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 50)));
        };
        frame_ = std::make_unique<MF_CMainFrame>(root, hooks);
        ASSERT_EQ(frame_->nPreCreate(), kMF_StrNone);
        ASSERT_EQ(frame_->nOnCreate(), kMF_StrNone);
        frame_->show();
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
        // The screen's boxes are answered Yes and kept.
        OD_vSetMessageBoxHook(&nBox);
        MAP_Atomic::vStore(L::rulSysWord(*frame_->systemMap(), L::nModeStatusWord(0)),
                           MAP_Atomic::ulBit(L::kModeStatusBit0 + L::kEdit));
        frame_->vOnTimer(kMF_TimerRequests);
        ASSERT_EQ(frame_->currentScreen(), kEditScreen);
    }
    void TearDown() override {
        OD_vSetMessageBoxHook(nullptr);
        frame_.reset();
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        ShellRoot::TearDown();
    }
    // A key as the keyboard gives it: to the widget with the focus, else to the window.
    void key(Qt::Key k) {
        QWidget* to = QApplication::focusWidget();
        QTest::keyClick(to != nullptr ? to : frame_.get(), k);
    }
    QTableWidget* grid(const char* name) { return frame_->findChild<QTableWidget*>(name); }
    // Types a cell of a grid and commits it with Enter.
    void type(QTableWidget* g, int row, int col, const char* text) {
        g->setFocus();
        g->setCurrentCell(row, col);
        // The first key opens the cell's editor, which takes the rest.
        const QString t = QString::fromUtf8(text);
        QTest::keyClicks(g, t.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor != nullptr && editor != g) << "typing opened the cell's editor";
        QTest::keyClicks(editor, t.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    double sys(int index) { return MAP_Atomic::dLoad(L::rdSys(*frame_->systemMap(), index)); }
    Recorder paint(int screen) {
        QImage image(800, 600, QImage::Format_RGB32);
        QPainter p(&image);
        Recorder r;
        OD_CDC dc(&p, &r);
        OD_vDrawAtPaint(&dc, screen);
        return r;
    }
    void reachScreen() {
        key(Qt::Key_F12);
        ASSERT_EQ(frame_->currentScreen(), kPageScreen);
        key(Qt::Key_F8);
        ASSERT_EQ(frame_->currentScreen(), kBoringScreen);
    }
    std::unique_ptr<MF_CMainFrame> frame_;
};

TEST_F(BoringScreen, ASetMadeInTheShellGivesItsProgramAndItsRowsInTheMap) {
    start();
    reachScreen();
    // F7 opens the dialog over the set folder; the operator types a new name.
    bool typed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), fs::path(root + "UserData"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Borint Parameter File (*.bpd)"});
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name == nullptr) return;
        name->setText("1234");
        typed = true;
        QTest::keyClick(name, Qt::Key_Return);
    });
    key(Qt::Key_F7);
    ASSERT_TRUE(typed) << "the open dialog was shown";
    ASSERT_TRUE(fs::exists(root + "UserData/1234.bpd"));
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    // Two bore rows by F2, their cells typed.
    QTableWidget* bore = grid("sb_boreGrid");
    ASSERT_NE(bore, nullptr);
    bore->setFocus();
    key(Qt::Key_F2);
    key(Qt::Key_F2);
    ASSERT_EQ(bore->rowCount(), 2);
    const char* cells[2][5] = {{"13", "20", "30", "0", "10"}, {"21", "40", "50", "0", "5"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            type(bore, r, 1 + c, cells[r][c]);
    EXPECT_EQ(bore->item(0, 1)->text().toStdString(), "13");
    EXPECT_EQ(bore->item(1, 2)->text().trimmed().toStdString(), "40.000");
    // Space on spindle 12 of the first row selects it.
    bore->setFocus();
    bore->setCurrentCell(0, 7);
    key(Qt::Key_Space);
    EXPECT_EQ(bore->item(0, 7)->text().toStdString(), "O");
    bore->setCurrentCell(0, 2);
    // What the operator sees.
    frame_->vOnTimer(kMF_TimerRefresh);
    const QImage shot = frame_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const char* build = std::getenv("QV_INSTALL"))
        shot.save(QString::fromStdString(std::string(build) + "../tests/boring_setup.png"));
    EXPECT_GT(iCount(shot, QRect(20, 70, 160, 24), QColor(0, 0, 0)), 20) << "Boring Setting";
    EXPECT_GT(iCount(shot, QRect(20, 250, 180, 24), QColor(0, 0, 0)), 20) << "Grooving Setting";
    EXPECT_GT(iCount(shot, QRect(350, 250, 120, 24), QColor(0, 0, 0)), 20) << "가공 조건";
    EXPECT_GT(iCount(shot, QRect(305, 77, 60, 18), QColor(113, 113, 255)), 5) << "X Tool";
    EXPECT_GT(iCount(shot, QRect(503, 77, 60, 18), QColor(113, 113, 255)), 5) << "Y Tool";
    EXPECT_GT(iCount(shot, QRect(10, 96, 600, 25), QColor(0, 0, 255)), 5) << "the active title grid's text";
    EXPECT_GT(iCount(shot, QRect(10, 120, 600, 40), QColor(255, 255, 192)), 200) << "spindles 11-19";
    EXPECT_GT(iCount(shot, QRect(10, 120, 600, 40), QColor(192, 220, 220)), 200) << "spindles 21-25";
    EXPECT_GT(iCount(shot, QRect(450, 220, 180, 30), QColor(192, 0, 0)), 10) << "the set's name";
    // F8 saves the set and writes its program.
    boxTexts().clear();
    key(Qt::Key_F8);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"1234.nc 파일로 저장되었습니다."});
    ASSERT_TRUE(fs::exists(root + "NC/1234.nc"));
    EXPECT_NE(read("NC/1234.nc").find("G90 G00 X20.000 Y30.000 Z0.000 T13 \r\nM12 \r\nM13 \r\n"),
              std::string::npos)
        << read("NC/1234.nc");
    // Leaving the screen puts the rows into the map.
    key(Qt::Key_F10);
    EXPECT_NE(frame_->currentScreen(), kBoringScreen);
    EXPECT_EQ(sys(48268), 13.0);
    EXPECT_EQ(sys(48268 + 1), 21.0);
    EXPECT_EQ(sys(48368 + 1), 40.0);
}

TEST_F(BoringScreen, TheSoftKeysSpeakTheInstallationsLanguage) {
    for (bool korean : {false, true}) {
        SCOPED_TRACE(korean ? "Korean" : "English");
        start(korean);
        reachScreen();
        const Recorder r = paint(kBoringScreen);
        for (const char* word : korean ? std::vector<const char*>{"삽입", "삭제", "다음", "열기", "저장"}
                                       : std::vector<const char*>{"INSERT", "DELETE", "NEXT", "OPEN", "SAVE"})
            EXPECT_TRUE(r.has(word)) << word;
        OD_vSetMessageBoxHook(nullptr);
        frame_.reset();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
