// The launcher on the plug-in test host: program.txt files of fixture programs that leave a marker file,
// F7 as a key event, the message boxes, the order of the starts and the reaping of the children.
#include "PluginHost.h"

#include "al_Launcher.h"

#include <QTest>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
ASF_EXPORT void ASF_vDestroy();

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoFile = "[program.txt] 파일이 존재하지 않습니다.\n확인후 다시 실행하십시오.";
constexpr const char* kCannotStart = "지정된 프로그램을 실행할 수 없습니다.\n확인하십시오.";

// Waits for a condition, generously (a busy machine starts processes slowly).
template <typename F> bool bWaitFor(F f) {
    for (int i = 0; i < 3000; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return f();
}

// The state letter of a process in /proc ('Z' a zombie), or 0 when it is gone.
char cState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    if (!std::getline(in, all)) return 0;
    const std::size_t close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() ? all[close + 2] : 0;
}

class Launch : public sbtest::PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        bin = dir / "bin";
        markers = dir / "markers";
        fs::create_directories(bin);
        fs::create_directories(markers);
        al_vSetFolder(bin.string() + "/");
        ::setenv("AL_MARKER_DIR", markers.c_str(), 1);
        ::unsetenv("AL_HOLD_FILE");
        for (const char* p : {"progA", "progB", "progC"})
            fs::create_symlink(AL_MARKER_EXE, bin / p);
        host->fnWndProc = &ASF_nWndProc;
        host->show();
    }
    void TearDown() override {
        std::ofstream(dir / "release") << "";
        for (pid_t p : al_aChildren())
            ::waitpid(p, nullptr, 0);
        ASF_vDestroy();
        al_vSetFolder("");
        ::unsetenv("AL_MARKER_DIR");
        ::unsetenv("AL_HOLD_FILE");
        PluginHost::TearDown();
    }
    void list(const std::string& text) { std::ofstream(bin / "program.txt", std::ios::binary) << text; }
    void f7() { QTest::keyClick(host, Qt::Key_F7); }
    std::string prog(const char* name) const { return (bin / name).string(); }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (const auto& b : boxes()) {
            EXPECT_EQ(b.sCaption, "Info");
            t.push_back(b.sText);
        }
        return t;
    }
    bool marked(const char* name) const { return fs::exists(markers / name); }
    fs::path bin, markers;
};

TEST_F(Launch, ThreeProgramsInFileOrderReapedAtTheNextF7) {
    list(prog("progA") + "\n" + prog("progB") + "\r\n\t" + prog("progC") + "\n");
    f7();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    ASSERT_EQ(al_aChildren().size(), 3u);
    const std::vector<pid_t> first = al_aChildren();
    for (const char* p : {"progA", "progB", "progC"})
        EXPECT_TRUE(bWaitFor([&] { return marked(p); })) << p;
    // Each child ends and waits as a zombie until the launcher reaps it.
    for (pid_t p : first)
        EXPECT_TRUE(bWaitFor([&] { return cState(p) == 'Z'; })) << p;
    list("");
    f7();
    for (pid_t p : first)
        EXPECT_EQ(cState(p), 0) << p;
    EXPECT_EQ(al_aChildren().size(), 0u);
}

TEST_F(Launch, TheStartsInOrderAndTheMessages) {
    struct TCase {
        const char* szName;
        bool bFile;
        std::string sText;
        std::vector<std::string> aStarted;
        std::vector<std::string> aBoxes;
    };
    std::string longName;
    const std::string longPath = [&] {
        // A real path to the fixture, 300 characters long.
        fs::path d = bin;
        while (d.string().size() < 280)
            d /= std::string(20, 'd');
        fs::create_directories(d);
        longName = std::string(300 - d.string().size() - 1, 'p');
        fs::path p = d / longName;
        fs::create_symlink(AL_MARKER_EXE, p);
        return p.string();
    }();
    ASSERT_EQ(longPath.size(), 300u);
    const TCase cases[] = {
        {"a program and an argument", true, prog("progA") + " arg\n", {prog("progA")}, {kCannotStart}},
        {"empty", true, "", {}, {}},
        {"white space only", true, " \r\n\t \n", {}, {}},
        {"missing", false, "", {}, {kNoFile}},
        {"a token of 300 characters", true, longPath + "\n" + prog("progB"), {prog("progB")}, {kCannotStart}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        fs::remove(bin / "program.txt");
        if (c.bFile) list(c.sText);
        for (int press = 0; press < 2; ++press) {
            boxes().clear();
            EXPECT_EQ(al_aLaunch(), c.aStarted);
            EXPECT_EQ(boxTexts(), c.aBoxes);
        }
    }
    EXPECT_TRUE(bWaitFor([&] { return marked("progB"); }));
    EXPECT_FALSE(marked(longName.c_str()));
}

TEST_F(Launch, TheShellStillReapsItsOwnChildren) {
    // A launched program that runs on while a child of the shell's own (a real-time process's stand-in)
    // ends: the shell's wait for that child still sees it end.
    ::setenv("AL_HOLD_FILE", (dir / "release").c_str(), 1);
    list(prog("progA"));
    f7();
    ASSERT_TRUE(bWaitFor([&] { return marked("progA"); }));
    ::unsetenv("AL_HOLD_FILE");
    std::string standIn = prog("progB");
    char* argv[] = {standIn.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, standIn.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = -1;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Still there and not ended (sleeping on its hold file, or running for a moment on a busy machine).
    const char state = cState(al_aChildren().at(0));
    EXPECT_TRUE(state != 0 && state != 'Z') << "the launched program ended: " << state;
}

} // namespace
