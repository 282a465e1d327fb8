// Through the real shell: a copy of the installation (ShellRoot) whose screen 0 a test makes with the
// designer, the shell booted on it unattended (offscreen or on an X server of the test's own) and the
// screen photographed.
#pragma once

#include "CPanelForgeDoc.h"
#include "ShellRoot.h"
#include "se_CDrawObj.h"
#include "se_CScreenManager.h"

#include "QvTestPrograms.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "qv/rt/shared_block.h"

extern char** environ;

namespace shelltest {

inline constexpr auto kShellLook = std::chrono::milliseconds(100);
inline constexpr int kShellBootLooks = 1200;               // the boot with its pauses, under the sanitizers
inline constexpr std::size_t kbShellCurrentScreen = 30064; // the shell's current screen in the system map
inline constexpr std::size_t kbShellStartGate = 660552;    // opened last in the boot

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
            std::this_thread::sleep_for(kShellLook);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
    pid_t spawn(const std::vector<std::string>& args, const std::string& out,
                const std::vector<std::string>& extraEnv) {
        const std::vector<std::string> env = qvtest::aEnvironment(extraEnv);
        const pid_t pid =
            qvtest::nSpawnWith(args, {"/dev/null", root + out, root + out + ".err", false}, &env);
        EXPECT_GT(pid, 0);
        return pid > 0 ? pid : 0;
    }

    // The shell, until its boot has ended (the start gate open) and its first screen shown.
    void vBoot(const std::vector<std::string>& env) {
        rtss(standIns());
        shell_ = spawn({root + "QVStation", "--unattended"}, "shell.txt", env);
        std::optional<qv::rt::SharedBlock> map;
        bool booted = false;
        for (int i = 0; i < kShellBootLooks && !booted; ++i) {
            std::this_thread::sleep_for(kShellLook);
            if (read("shell.txt").find("Finish!") == std::string::npos) continue;
            if (!map) map = qv::rt::SharedBlock::open("SMAP");
            booted = map && map->as<std::uint8_t>()[kbShellStartGate] == 1;
            ASSERT_EQ(waitpid(shell_, nullptr, WNOHANG), 0) << read("shell.txt") << read("shell.txt.err");
        }
        ASSERT_TRUE(booted) << read("shell.txt") << read("shell.txt.err");
        EXPECT_EQ(*reinterpret_cast<const std::int32_t*>(map->as<std::uint8_t>() + kbShellCurrentScreen), 0);
        // No message about the description files (unattended, every box is printed).
        const std::string err = read("shell.txt.err");
        for (const char* file :
             {"Stext", "Ftext", "Box", "Vdata", "Axis", "OPBox", "AlmBox", "format", "font"})
            EXPECT_EQ(err.find(file), std::string::npos) << file << ": " << err;
    }

    // Screen 0 of the root's description files (read first, so that every other screen stays as it was)
    // made current with its objects but the soft keys and the OP and alarm boxes taken away.
    static se_CScreenList* opClearScreen0(se_CScreenManager& sm, CPanelForgeDoc& doc, se_ITreeCtrl& tree,
                                          const std::string& root) {
        const std::string folder = root + "Data/ENG/HMIData_S/";
        sm.se_vSetTreeCtrl(&tree);
        sm.se_vSetDocument(&doc);
        sm.se_vSetRootFolder(root, false);
        sm.m_nShownAxisCount = 3;
        for (int a = 0; a < 3; ++a)
            sm.m_anAxisNum[a] = a + 1;
        for (auto load : {&se_CScreenManager::se_bFtextLoad, &se_CScreenManager::se_bBoxLoad,
                          &se_CScreenManager::se_bStextLoad, &se_CScreenManager::se_bVDataLoad,
                          &se_CScreenManager::se_bAxisLoad, &se_CScreenManager::se_bAlmOpBoxLoad})
            (sm.*load)(folder);
        se_CScreenList* s0 = sm.se_opGetScreenObject(0);
        if (s0 == nullptr) return nullptr;
        sm.se_vSetCurrentScreen(s0);
        for (se_CDrawObj* o : std::vector<se_CDrawObj*>(s0->m_objList))
            if (o->m_nKind != SE_KIND_FTEXT && o->m_nKind != SE_KIND_OP && o->m_nKind != SE_KIND_ALARM) {
                doc.vRemoveObject(o);
                o->se_vRemove();
            }
        return s0;
    }
    // The families a screen 0 of texts, boxes, soft keys and variable displays is written into.
    static void vSaveScreenFamilies(se_CScreenManager& sm, const std::string& root) {
        const std::string folder = root + "Data/ENG/HMIData_S/";
        EXPECT_EQ(sm.se_bStextSave(folder + "Stext.txt"), 1);
        EXPECT_EQ(sm.se_bFtextSave(folder + "Ftext.txt"), 1);
        EXPECT_EQ(sm.se_bBoxSave(folder + "Box.txt"), 1);
        EXPECT_EQ(sm.se_bVDataSave(folder + "Vdata.txt"), 1);
        EXPECT_EQ(sm.se_bAxisSave(folder), 1);
        EXPECT_EQ(sm.se_bAlmOpBoxSave(folder), 1);
    }

    // An X server of the test's own (the first free display) and the shell booted on it.
    bool bBootOnXvfb() {
        const std::string xvfb = qvtest::sOnPath("Xvfb");
        if (xvfb.empty() || qvtest::sOnPath("import").empty()) return false;
        xvfb_ = qvtest::nStartXvfb(xvfb, "1024x768x24", root + "xvfb.txt", display_);
        EXPECT_GT(xvfb_, 0) << read("xvfb.txt");
        if (xvfb_ <= 0) return false;
        vBoot({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display_, "LANG=C.UTF-8"});
        return !::testing::Test::HasFatalFailure();
    }
    // Photographs the X server's screen into png until the picture satisfies done (or a bound of looks);
    // the last picture.
    QImage oPhotograph(const std::string& png, const std::function<bool(const QImage&)>& done) {
        const std::string import = qvtest::sOnPath("import");
        std::filesystem::create_directories(std::filesystem::path(png).parent_path());
        QImage shot;
        for (int look = 0; look < 100; ++look) {
            pid_t p = spawn({import, "-display", display_, "-window", "root", png}, "import.txt", {});
            waitpid(p, nullptr, 0);
            shot = QImage(QString::fromStdString(png));
            if (!shot.isNull() && done(shot)) break;
            std::this_thread::sleep_for(kShellLook);
        }
        return shot;
    }
    // How many pixels of a region have the colour.
    static int nPixels(const QImage& shot, const QRect& r, const QColor& c) {
        int n = 0;
        for (int y = r.top(); !shot.isNull() && y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += shot.pixelColor(x, y) == c ? 1 : 0;
        return n;
    }

    pid_t shell_ = 0, xvfb_ = 0;
    std::string display_;
};

} // namespace shelltest