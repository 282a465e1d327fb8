// The machine-data screens of the second soft-key page in the shell: the main frame in this process over a
// copy of the installation root (no real-time processes), reached from the AUTO screen by F12 and the page
// keys, keys as key events to its window, and pictures of the window looked at as PNGs under the build tree.
#include "ShellRoot.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <thread>

#include "MAP_CMapMnger.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MF_CMainFrame.h"
#include "MF_MessageBox.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "ScreenPlugin.h"
#include "bh_CGridBase.h"
#include "qv/rt/semaphore.h"

using namespace shelltest;
namespace L = MAP_Layout;

namespace {

constexpr int kScreenPage = 9, kScreenVars = 40, kScreenAlarms = 42, kScreenAccess = 43;
constexpr int kwF840 = 4512 + 840; // the not-ready alarm word of path 0 (bit 0: the e-stop alarm)

struct TLanguage {
    int nId;
    const char* szFolder;
    const char* szTag;
};

class MachineScreens : public ShellRoot, public ::testing::WithParamInterface<TLanguage> {
protected:
    void SetUp() override {
        ShellRoot::SetUp();
        if (std::string(GetParam().szFolder) == "KOR")
            fs::copy(install + "Data/KOR", root + "Data/KOR", fs::copy_options::recursive);
        // The installation's access codes (the default codes of the build).
        fs::copy_file(install + "System/AccessCodes.txt", root + "System/AccessCodes.txt");
        // The installation's ladder definitions beside its program, which the ladder monitor reads.
        for (const auto& e : fs::directory_iterator(install + "PLC"))
            if (!fs::exists(root + "PLC/" + e.path().filename().string()))
                fs::copy_file(e.path(), root + "PLC/" + e.path().filename().string());
        for (const char* lang : {"ENG", "KOR"})
            fs::remove(root + "Data/" + lang + "/HMIData_S/rtss.txt"); // no process is named
        MAP_CMapMnger::MAP_vSetLanguage(GetParam().nId);
        MF_vSetUnattended(true);
        MF_CMainFrame::Hooks hooks;
        hooks.sleep = [](int ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 50)));
        };
        frame_ = std::make_unique<MF_CMainFrame>(root, hooks);
        ASSERT_EQ(frame_->nPreCreate(), kMF_StrNone);
        ASSERT_EQ(frame_->nOnCreate(), kMF_StrNone);
        frame_->show();
        shots_ = fs::path(env("QV_SHOTS"));
        fs::create_directories(shots_);
    }
    void TearDown() override {
        frame_.reset();
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        ShellRoot::TearDown();
    }
    MAP_TData& map() { return *frame_->systemMap(); }
    void key(Qt::Key k) {
        QTest::keyClick(frame_.get(), k);
        QApplication::processEvents();
    }
    void type(const char* text) {
        QTest::keyClicks(frame_.get(), QString::fromUtf8(text));
        QApplication::processEvents();
    }
    void tick() {
        frame_->vOnTimer(kMF_TimerRequests);
        frame_->vOnTimer(kMF_TimerRefresh);
        QApplication::processEvents();
    }
    // The page's key from the AUTO screen.
    void reach(Qt::Key pageKey, int screen) {
        tick(); // the first screen is drawn by the timers
        ASSERT_EQ(frame_->currentScreen(), 0);
        key(Qt::Key_F12);
        ASSERT_EQ(frame_->currentScreen(), kScreenPage);
        key(pageKey);
        ASSERT_EQ(frame_->currentScreen(), screen);
        tick();
    }
    template <typename T> T* byId(int id) {
        for (T* w : frame_->findChildren<T*>())
            if (OD_nGetResourceId(w) == id) return w;
        return nullptr;
    }
    QImage shot(const std::string& name) {
        QApplication::processEvents();
        const QImage picture = frame_->grab().toImage();
        const fs::path file = shots_ / (std::string(GetParam().szTag) + "-" + name + ".png");
        EXPECT_TRUE(picture.save(QString::fromStdString(file.string())));
        return picture;
    }
    QColor at(const QImage& picture, QWidget* w, QPoint p) {
        return picture.pixelColor(w->mapTo(frame_.get(), p));
    }
    bool korean() const { return GetParam().nId == 1042; }

    std::unique_ptr<MF_CMainFrame> frame_;
    fs::path shots_;
};

TEST_P(MachineScreens, MacroVariablesShowTheMapAndSaveTheirEdits) {
    reach(Qt::Key_F2, kScreenVars);
    auto* grid = byId<bh_CGridBase>(3000);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(byId<QWidget>(2999)->findChild<QTabBar*>()->tabText(0).toStdString(),
              korean() ? " 매크로(비저장형 변수) " : " Macro Variable(Non-Save) ");
    L::rdSys(map(), 79268) = 3.14159; // #100
    tick();
    EXPECT_EQ(grid->GetItemText(0, 1).toStdString(), "     3.142");
    const QImage picture = shot("screen40-macro-variables");
    const QRect label = grid->visualItemRect(grid->item(1, 0)),
                focus = grid->visualItemRect(grid->item(0, 1));
    EXPECT_EQ(at(picture, grid->viewport(), QPoint(label.right() - 2, label.center().y())),
              QColor(192, 220, 220));
    EXPECT_EQ(at(picture, grid->viewport(), QPoint(focus.left() + 2, focus.center().y())), QColor(0, 0, 255));
    EXPECT_EQ(at(picture, grid->viewport(), QPoint(focus.right() - 4, focus.top() + 3)), QColor(0, 0, 255));
    // "12.5" into #250: the save page (F8), row 50 of the first pair, typed into the cell and Enter.
    key(Qt::Key_F8);
    auto* save = byId<bh_CGridBase>(3001);
    ASSERT_TRUE(save->isVisible());
    save->SetFocusCell(50, 1);
    save->setFocus();
    // The first key opens the cell's editor, which takes the rest.
    for (QChar c : QStringLiteral("12.5")) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QApplication::processEvents();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(L::rdBak(*frame_->backupMap(), 6122), 12.5);
    EXPECT_EQ(L::rdBak(*frame_->backupMap(), 7122), 12.5);
    EXPECT_EQ(save->GetItemText(50, 1).toStdString(), "    12.500");
    shot("screen40-macro-variables-save");
    // The backup map's file holds it.
    auto fromFile = std::make_unique<MAP_TBData>();
    {
        auto sys = std::make_unique<MAP_TData>();
        std::memcpy(sys.get(), frame_->systemMap(), sizeof(MAP_TData));
        MAP_CMapMnger files(sys.get(), fromFile.get());
        ASSERT_TRUE(files.MAP_bReadBMapFile());
    }
    EXPECT_EQ(L::rdBak(*fromFile, 6122), 12.5);
    EXPECT_EQ(L::rdBak(*fromFile, 7122), 12.5);
}

TEST_P(MachineScreens, TheAlarmListShowsTheEmergencyStopAlarmRedUntilItClears) {
    MAP_Atomic::vSetBit(L::rulSysWord(map(), kwF840), 0, true);
    tick();
    reach(Qt::Key_F4, kScreenAlarms);
    auto* grid = byId<bh_CGridBase>(11001);
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->rowCount(), 2);
    const int row = grid->rowCount() - 1;
    EXPECT_EQ(grid->GetItemText(0, 0).toStdString(), korean() ? "번호" : "NO.");
    EXPECT_EQ(grid->GetItemText(0, 2).toStdString(), korean() ? "메시지" : "MESSAGE");
    EXPECT_EQ(grid->GetItemText(row, 1).toStdString(), "F_84000");
    QImage picture = shot("screen42-alarm-list");
    const QRect message = grid->visualItemRect(grid->item(row, 2));
    const QPoint inCell(message.right() - 4, message.center().y());
    EXPECT_EQ(at(picture, grid->viewport(), inCell), QColor(255, 0, 0));
    // The reset clears the alarm: white at the next refresh.
    MAP_Atomic::vSetBit(L::rulSysWord(map(), kwF840), 0, false);
    tick();
    picture = shot("screen42-alarm-list-reset");
    EXPECT_EQ(at(picture, grid->viewport(), inCell), QColor(255, 255, 255));
}

TEST_P(MachineScreens, TheLevelTwoCodeTypedIntoTheKeyInBox) {
    reach(Qt::Key_F5, kScreenAccess);
    type("2222");
    tick();
    shot("screen43-access-level-typed"); // the key-in box shows "****"
    key(Qt::Key_Return);
    tick();
    EXPECT_EQ(OD_nGetSysPrio(), 2);
    const QImage picture = shot("screen43-access-level");
    for (int level = 1; level <= 4; ++level) {
        auto* label = byId<QLabel>(17020 + level);
        ASSERT_NE(label, nullptr);
        const bool allowed = level <= 2;
        EXPECT_EQ(label->text().toStdString(), allowed ? (korean() ? "사용 가능" : "Permission")
                                                       : (korean() ? "사용 불가능" : "Prohibition"));
        auto* lamp = byId<QLabel>(17052 + level);
        EXPECT_EQ(at(picture, lamp, lamp->rect().center()), allowed ? QColor(0, 255, 0) : QColor(64, 64, 64));
        auto* list = byId<QListWidget>(17131 + level);
        EXPECT_EQ(at(picture, list, QPoint(list->width() / 2, list->height() - 40)),
                  allowed ? QColor(192, 192, 255) : QColor(220, 220, 220));
    }
    EXPECT_EQ(L::rdSys(map(), 79568), 1.0);
    EXPECT_EQ(L::rdSys(map(), 79569), 1.0);
    EXPECT_EQ(L::rdSys(map(), 79570), 0.0);
}

TEST_P(MachineScreens, TheUserMacroPanelShowsTheDemoPage) {
    L::rdSys(map(), 79268) = 50.0; // #100, the demo's length
    reach(Qt::Key_F3, 41);
    auto* grid = byId<bh_CGridBase>(21235);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->GetItemText(2, 1).toStdString(), "    50.000");
    EXPECT_EQ(grid->GetItemText(2, 3).toStdString(), "# 100");
    frame_->update();
    const QImage picture = shot("screen41-user-macro");
    // The demo part's picture with its black frame, 2 pixels outside it, left of the grid.
    EXPECT_EQ(picture.pixelColor(18, 160), QColor(0, 0, 0));
    EXPECT_EQ(picture.pixelColor(20 + 120, 140 + 80), QColor(210, 225, 240)); // inside the sketch's part
    key(Qt::Key_F2);
    EXPECT_TRUE(byId<bh_CGridBase>(21236)->isVisible());
}

// The ladder monitor from the AUTO screen by F12, F12, F3: the view shows the program whose path the shell
// wrote into the map, with the rails in their colour; the contact X4.3 conducts (magenta) at the refresh
// after its input is set, and not after it is cleared.
TEST_P(MachineScreens, TheLadderMonitorShowsTheLoadedProgramLive) {
    EXPECT_EQ(fs::path(map().szLadderPath).filename().string(), "QVMill.#LA");
    reach(Qt::Key_F12, 19);
    key(Qt::Key_F3);
    ASSERT_EQ(frame_->currentScreen(), 70);
    tick();
    QWidget* view = frame_->findChild<QWidget*>("PLC");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), QRect(10, 76, 620, 337));
    const QColor rail(122, 10, 255), live(255, 0, 255);
    const QRect contact(84, 246, 20, 20); // X4.3, the second row of the second rung
    const auto count = [](const QImage& p, const QRect& r, const QColor& c) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += p.pixelColor(x, y) == c ? 1 : 0;
        return n;
    };
    const QImage before = shot("screen70-ladder-monitor");
    EXPECT_GT(count(before, view->geometry(), rail), 300) << "the rails";
    EXPECT_EQ(count(before, contact, live), 0);
    auto& x4 = reinterpret_cast<std::uint32_t*>(&map())[4];
    MAP_Atomic::vStore(x4, MAP_Atomic::ulLoad(x4) | (1u << 3));
    tick();
    EXPECT_GT(count(shot("screen70-ladder-monitor-x4.3"), contact, live), 10) << "X4.3 set";
    MAP_Atomic::vStore(x4, MAP_Atomic::ulLoad(x4) & ~(1u << 3));
    tick();
    EXPECT_EQ(count(shot("screen70-ladder-monitor-x4.3-off"), contact, live), 0) << "X4.3 cleared";
}

INSTANTIATE_TEST_SUITE_P(Languages, MachineScreens,
                         ::testing::Values(TLanguage{1033, "ENG", "eng"}, TLanguage{1042, "KOR", "kor"}),
                         [](const auto& info) { return std::string(info.param.szTag); });

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
