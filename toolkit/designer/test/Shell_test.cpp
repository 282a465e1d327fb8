// Through the real shell: a screen 0 built from the designer's model (a static text "T2" at (100, 200), a
// box, a variable display of the feed) and written by its writers into a copy of the installation's
// description files boots QVStation onto screen 0 without a message about its files, offscreen and
// unattended; under Xvfb the picture of the screen shows "T2" at (100, 200) in its colours.
#include "CPanelForgeDoc.h"
#include "ShellRoot.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"
#include "QvTestPrograms.h"

#include <QImage>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "qv/rt/shared_block.h"

extern char** environ;

using namespace shelltest;

namespace {

constexpr auto kLook = std::chrono::milliseconds(100);
constexpr int kBootLooks = 1200;                 // the boot with its pauses, under the sanitizers
constexpr std::size_t kbCurrentScreen = 30064;   // the shell's current screen in the system map
constexpr std::size_t kbStartGate = 660552;      // opened last in the boot
constexpr int kTextX = 100, kTextY = 200;        // where the test puts its text
constexpr int kFore = 1, kBack = 8;              // white on red
constexpr int kFeedVariable = 7, kFeedIndex = 0; // the F data area, its first entry: the feed

class ShellScreen : public ShellRoot {
protected:
    void TearDown() override {
        vStop(shell_);
        vStop(xvfb_);
        ShellRoot::TearDown();
    }
    static void vStop(pid_t& pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(kLook);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
    pid_t spawn(const std::vector<std::string>& args, const std::string& out,
                const std::vector<std::string>& extraEnv) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, (root + out).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, (root + out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> envs;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string s = *e;
            bool overridden = false;
            for (const std::string& x : extraEnv)
                overridden = overridden || s.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
            if (!overridden) envs.push_back(s);
        }
        envs.insert(envs.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> argv, envp;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (std::string& e : envs)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    }

    // Screen 0 made anew with the designer over the root's own description files, which are read first so
    // that every other screen stays as it was, and written back.
    void vWriteScreen0() {
        const std::string folder = root + "Data/ENG/HMIData_S/";
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        FakeTree tree;
        se_CScreenManager sm;
        CPanelForgeDoc doc{&sm};
        sm.se_vSetTreeCtrl(&tree);
        sm.se_vSetDocument(&doc);
        sm.se_vSetRootFolder(root, false);
        sm.m_nShownAxisCount = 3;
        for (int a = 0; a < 3; ++a)
            sm.m_anAxisNum[a] = a + 1;
        sm.se_bFtextLoad(folder);
        sm.se_bBoxLoad(folder);
        sm.se_bStextLoad(folder);
        sm.se_bVDataLoad(folder);
        sm.se_bAxisLoad(folder);
        sm.se_bAlmOpBoxLoad(folder);
        se_CScreenList* s0 = sm.se_opGetScreenObject(0);
        ASSERT_NE(s0, nullptr);
        sm.se_vSetCurrentScreen(s0);
        // Screen 0 keeps its soft keys and its OP and alarm boxes; the rest is the test's.
        for (se_CDrawObj* o : std::vector<se_CDrawObj*>(s0->m_objList))
            if (o->m_nKind != SE_KIND_FTEXT && o->m_nKind != SE_KIND_OP && o->m_nKind != SE_KIND_ALARM) {
                doc.vRemoveObject(o);
                o->se_vRemove();
            }
        auto* box = new se_CDrawBox({4, 40, 404, 340}); // a box's position is its frame's corner
        box->m_nWidth = 400;
        box->m_nHeight = 300;
        box->m_nMode = 4;
        box->m_nBackColor = 6;
        box->m_nAttribute = 1;
        auto* text = new se_CDrawStext({kTextX - 5, kTextY - 5, kTextX + 17, kTextY + 17});
        text->m_strText = "T2";
        text->m_nX = kTextX;
        text->m_nY = kTextY;
        text->m_nForeColor = kFore;
        text->m_nBackColor = kBack;
        auto* feed = new se_CDrawVdata({420, 75, 480, 95});
        feed->m_nVarType = SE_VT_DOUBLE3;
        feed->m_nVarName = kFeedVariable;
        feed->m_nVarIndex = kFeedIndex;
        feed->m_strFormat = "%10.1f";
        feed->m_nX = 420;
        feed->m_nY = 75;
        feed->m_nForeColor = 9;
        feed->m_nBackColor = 0;
        feed->m_nMode = 1;
        for (se_CDrawObj* o : {static_cast<se_CDrawObj*>(box), static_cast<se_CDrawObj*>(text),
                               static_cast<se_CDrawObj*>(feed)}) {
            o->se_vInitFontColor();
            doc.vAddObject(o, -1);
        }
        EXPECT_EQ(sm.se_bStextSave(folder + "Stext.txt"), 1);
        EXPECT_EQ(sm.se_bFtextSave(folder + "Ftext.txt"), 1);
        EXPECT_EQ(sm.se_bBoxSave(folder + "Box.txt"), 1);
        EXPECT_EQ(sm.se_bVDataSave(folder + "Vdata.txt"), 1);
        EXPECT_EQ(sm.se_bAxisSave(folder), 1);
        EXPECT_EQ(sm.se_bAlmOpBoxSave(folder), 1);
        for (const RecordedBox& b : g_boxes) // the families the installation does not have
            EXPECT_NE(b.text.find("존재하지 않습니다"), std::string::npos) << b.text;
        se_vSetMessageHook(nullptr);
        ASSERT_NE(read("Data/ENG/HMIData_S/Stext.txt").find("  100\t200\t0\t1\t8\t0\t0\t|T2|\n"),
                  std::string::npos);
    }

    // The shell, until its boot has ended (the start gate open) and its first screen shown.
    void vBoot(const std::vector<std::string>& env) {
        rtss(standIns());
        shell_ = spawn({root + "QVStation", "--unattended"}, "shell.txt", env);
        std::optional<qv::rt::SharedBlock> map;
        bool booted = false;
        for (int i = 0; i < kBootLooks && !booted; ++i) {
            std::this_thread::sleep_for(kLook);
            if (read("shell.txt").find("Finish!") == std::string::npos) continue;
            if (!map) map = qv::rt::SharedBlock::open("SMAP");
            booted = map && map->as<std::uint8_t>()[kbStartGate] == 1;
            ASSERT_EQ(waitpid(shell_, nullptr, WNOHANG), 0) << read("shell.txt") << read("shell.txt.err");
        }
        ASSERT_TRUE(booted) << read("shell.txt") << read("shell.txt.err");
        EXPECT_EQ(*reinterpret_cast<const std::int32_t*>(map->as<std::uint8_t>() + kbCurrentScreen), 0);
        // No message about the description files (unattended, every box is printed).
        const std::string err = read("shell.txt.err");
        for (const char* file :
             {"Stext", "Ftext", "Box", "Vdata", "Axis", "OPBox", "AlmBox", "format", "font"})
            EXPECT_EQ(err.find(file), std::string::npos) << file << ": " << err;
    }

    pid_t shell_ = 0, xvfb_ = 0;
};

TEST_F(ShellScreen, BootsOntoTheDesignersScreenOffscreen) {
    vWriteScreen0();
    vBoot({"QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8"});
}

TEST_F(ShellScreen, ThePictureShowsTheTextInItsColours) {
    const std::string xvfb = qvtest::sOnPath("Xvfb"), import = qvtest::sOnPath("import");
    if (xvfb.empty() || import.empty()) GTEST_SKIP() << "no Xvfb or import";
    vWriteScreen0();
    const std::string display = ":" + std::to_string(200 + getpid() % 700);
    xvfb_ = spawn({xvfb, display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "xvfb.txt", {});
    const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
    for (int i = 0; i < 100 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(kLook);
    ASSERT_TRUE(fs::exists(socket)) << read("xvfb.txt.err");
    vBoot({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display, "LANG=C.UTF-8"});
    // The picture, once the text is on it (the first paint follows the boot).
    const QColor back = OD_CDC::oColor(se_crGetColor(kBack)), fore = OD_CDC::oColor(se_crGetColor(kFore));
    const QRect frame(kTextX, kTextY, 12, 12); // two 6 x 12 cells
    QImage shot;
    int backPixels = 0, forePixels = 0;
    const fs::path png = fs::path(QV_SHELL_SHOTS) / "designer_screen0.png";
    fs::create_directories(png.parent_path());
    for (int look = 0; look < 100 && (backPixels == 0 || forePixels == 0); ++look) {
        pid_t p = spawn({import, "-display", display, "-window", "root", png.string()}, "import.txt", {});
        waitpid(p, nullptr, 0);
        shot = QImage(QString::fromStdString(png.string()));
        backPixels = forePixels = 0;
        for (int y = frame.top(); !shot.isNull() && y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                backPixels += c == back ? 1 : 0;
                forePixels += c == fore ? 1 : 0;
            }
        if (backPixels == 0 || forePixels == 0) std::this_thread::sleep_for(kLook);
    }
    ASSERT_FALSE(shot.isNull()) << read("import.txt.err");
    // The text's cells in the palette's colours: glyphs in white, the rest of the cells in red.
    EXPECT_GT(backPixels, frame.width() * frame.height() / 2) << png;
    EXPECT_GT(forePixels, 6) << png;
    // Beside it, the box the designer made (its fill, palette 6); outside the text's frame no red.
    EXPECT_EQ(shot.pixelColor(50, 100), OD_CDC::oColor(0xE0E0E0)) << png;
    EXPECT_NE(shot.pixelColor(kTextX - 8, kTextY + 6), back) << png;
    // The feed's display, in its black field.
    EXPECT_EQ(shot.pixelColor(425, 85), OD_CDC::oColor(se_crGetColor(0))) << png;
}

} // namespace
