// A test that shows a window of the toolkit on an X server of its own: the test starts Xvfb (the first free
// display), starts itself again as a child process on it (the child's folder of step files in an
// environment variable), waits for the child's step files and photographs the server's root window with
// ImageMagick's import. The child ends once the test has made "end".
#pragma once

#include "QvTestPrograms.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace xvfbchild {

namespace fs = std::filesystem;

inline constexpr auto kLook = std::chrono::milliseconds(100);
inline constexpr int kLooks = 1200; // two minutes for a step, under the sanitizers on a busy machine

inline void vTouch(const fs::path& file) {
    std::ofstream(file) << "1\n";
}

inline bool bWaitFor(const fs::path& file) {
    for (int i = 0; i < kLooks && !fs::exists(file); ++i)
        std::this_thread::sleep_for(kLook);
    return fs::exists(file);
}

// How many pixels of a region have the colour.
inline int nPixels(const QImage& shot, const QRect& r, const QColor& c) {
    int n = 0;
    for (int y = r.top(); !shot.isNull() && y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += shot.pixelColor(x, y) == c ? 1 : 0;
    return n;
}

class XvfbChildTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("pf_xvfb_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        vTouch(dir / "end"); // the child ends by itself
        vStop(child, false);
        vStop(xvfb, true);
        if (!::testing::Test::HasFailure()) fs::remove_all(dir);
    }
    // Waits for the process to end (asked to with SIGTERM first when `terminate`), killing it at last.
    static void vStop(pid_t& pid, bool terminate) {
        if (pid <= 0) return;
        if (terminate) kill(pid, SIGTERM);
        for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(kLook);
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = 0;
    }
    std::string log(const char* name) const {
        std::ifstream in(dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Xvfb and the child on it; false (the test skips) without Xvfb or import.
    bool bStartChild(const char* childEnv) {
        const std::string server = qvtest::sOnPath("Xvfb");
        import = qvtest::sOnPath("import");
        if (server.empty() || import.empty()) return false;
        xvfb = qvtest::nStartXvfb(server, "1024x768x24", (dir / "xvfb.txt").string(), display);
        EXPECT_GT(xvfb, 0) << log("xvfb.txt");
        if (xvfb <= 0) return false;
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        setenv(childEnv, dir.c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        child = qvtest::nSpawn({self}, (dir / "child.txt").string());
        unsetenv(childEnv);
        EXPECT_GT(child, 0);
        return child > 0;
    }
    // The root window's picture, taken again until `ready` holds for it (the server shows a paint a little
    // after the program made it).
    template <typename F> QImage photograph(const fs::path& png, F ready) {
        fs::create_directories(png.parent_path());
        QImage shot;
        for (int look = 0; look < 100; ++look) {
            const pid_t p = qvtest::nSpawn({import, "-display", display, "-window", "root", png.string()},
                                           (dir / "import.txt").string());
            if (p > 0) waitpid(p, nullptr, 0);
            shot = QImage(QString::fromStdString(png.string()));
            if (!shot.isNull() && ready(shot)) break;
            std::this_thread::sleep_for(kLook);
        }
        return shot;
    }

    fs::path dir;
    std::string display, import;
    pid_t xvfb = 0, child = 0;
};

} // namespace xvfbchild
