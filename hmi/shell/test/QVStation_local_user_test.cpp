// The installed programs against what a local user can plant where the control (here root) will look: the
// simulated boards' run-time folder or a window file replaced by a link, that folder someone else's or
// writable by everybody, the shell's lock file a link or held by another process. Each is refused with its
// message and a failing exit code, and the files behind it stay byte for byte. Then a termination signal
// to a running unattended program stops the whole control in order, with nothing left in /dev/shm.
#include "QvTestPrograms.h"
#include "ShellRoot.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace shelltest;

namespace {

constexpr auto kLook = std::chrono::milliseconds(100);
constexpr int kRefusedLooks = 600;  // a refused start ends long before this
constexpr int kRunLooks = 1800;     // the boot, the machine's way to ready and the start of the program
constexpr int kEndLooks = 600;      // the shut-down in order
constexpr uid_t kOtherUser = 65534; // an ordinary user's number that no file of the test has
constexpr const char* kVictimText = "somebody else's file, 34 bytes.\n";

std::string content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LocalUser : public ShellRoot {
protected:
    void SetUp() override {
        ShellRoot::SetUp();
        // The test's own runtime folder: the control's run-time folder is qv/<instance>/ in it.
        runtime = root + "runtime";
        fs::create_directory(runtime);
        chmod(runtime.c_str(), 0700);
        fs::create_directory(root + "victims");
        std::ofstream(root + "victims/notes.txt") << kVictimText;
        std::ofstream(root + "victims/data.bin") << std::string("\x01\x02\x03 binary", 10);
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove(fs::path(lockPath()), ec);
        ShellRoot::TearDown();
    }
    static std::string lockPath() { return "/dev/shm/" + env("QV_INSTANCE") + ".QVStation.lock"; }
    std::string folder() const { return runtime + "/qv/" + env("QV_INSTANCE") + "/"; }
    std::string victims() const {
        std::string all;
        for (const auto& e : fs::directory_iterator(root + "victims"))
            all += e.path().filename().string() + "=" + content(e.path().string()) + ";";
        return all;
    }
    // Starts a program of the installation as a user would: its root found from where it is installed (no
    // QV_ROOT; with testRoot the test's own root instead), the test's runtime folder, its output in out.txt.
    void start(const std::string& program, const std::vector<std::string>& args, bool testRoot = false) {
        std::vector<std::string> env =
            qvtest::aEnvironment({"XDG_RUNTIME_DIR=" + runtime},
                                 testRoot ? std::vector<std::string>{} : std::vector<std::string>{"QV_ROOT"});
        env.push_back("LANG=C.UTF-8"); // behind a LANG of the test's own, which the program takes first
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        pid = qvtest::nSpawnWith(argv, {"/dev/null", root + "out.txt", "", false}, &env);
        ASSERT_GT(pid, 0);
    }
    // The exit code, -1 when it did not end within the bound (or ended by a signal).
    int ended(int looks) {
        int status = 0;
        for (int i = 0; i < looks && pid > 0; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                pid = 0;
            else
                std::this_thread::sleep_for(kLook);
        }
        if (pid > 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The named objects of the instance in /dev/shm other than the lock file.
    static std::string namesBesidesLock() {
        std::string left;
        for (const std::string& n : split(namedObjects()))
            if (n != env("QV_INSTANCE") + ".QVStation.lock") left += n + " ";
        return left;
    }
    static std::vector<std::string> split(const std::string& s) {
        std::vector<std::string> out;
        std::istringstream words(s);
        for (std::string w; words >> w;)
            out.push_back(w);
        return out;
    }

    std::string runtime;
    pid_t pid = 0;
};

TEST_F(LocalUser, WhatIsPlantedIsRefusedWithItsMessageAndTheVictimsStayAsTheyWere) {
    ASSERT_EQ(geteuid(), 0u) << "the control runs as root here; so does this test";
    const std::string inst = env("QV_INSTANCE");
    const std::string headless = install + "tools/qv-headless", shell = install + "QVStation";
    int heldLock = -1;
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string program;
        std::string expected; // in the program's output
    };
    const auto privateFolders = [&](const std::string& below) {
        fs::create_directories(folder() + below);
        for (const std::string& f : {runtime + "/qv/", folder(), folder() + below})
            chmod(f.c_str(), 0700);
    };
    const Case cases[] = {
        {"run-time folder a link to someone's folder",
         [&] {
             privateFolders("");
             fs::remove(folder().substr(0, folder().size() - 1));
             fs::create_directory_symlink(root + "victims", folder().substr(0, folder().size() - 1));
         },
         headless, "the run-time folder " + folder() + " is a symbolic link: refused"},
        {"run-time folder another user's",
         [&] {
             privateFolders("sim");
             fs::copy_file(root + "victims/notes.txt", folder() + "sim/notes.txt");
             ASSERT_EQ(chown(folder().c_str(), kOtherUser, kOtherUser), 0);
         },
         headless, "the run-time folder " + folder() + " belongs to user 65534"},
        {"run-time folder writable by everybody",
         [&] {
             privateFolders("sim");
             fs::copy_file(root + "victims/notes.txt", folder() + "sim/notes.txt");
             chmod(folder().c_str(), 0777);
         },
         headless, "the run-time folder " + folder() + " can be written by others (mode 0777)"},
        {"window file a link to someone's file",
         [&] {
             privateFolders("sim");
             fs::create_symlink(root + "victims/notes.txt", folder() + "sim/analog." + inst + ".io");
         },
         headless, folder() + "sim/analog." + inst + ".io: is a symbolic link: refused"},
        {"lock file a link to someone's file",
         [&] { fs::create_symlink(root + "victims/data.bin", lockPath()); }, shell,
         "the lock file " + lockPath() + " is a symbolic link: refused"},
        {"lock held by another process",
         [&] {
             heldLock = open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
             ASSERT_GE(heldLock, 0);
             ASSERT_EQ(flock(heldLock, LOCK_EX | LOCK_NB), 0);
         },
         shell, "another control of this instance is running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(runtime + "/qv", ec);
        fs::remove(fs::path(lockPath()), ec);
        c.plant();
        const std::string before = victims();
        const std::string inFolder = content(folder() + "sim/notes.txt");
        if (c.program == headless)
            start(headless, {"--time-limit", "60", "DEMO"});
        else
            start(shell, {"--run-program", "DEMO"});
        EXPECT_GT(ended(kRefusedLooks), 0) << "a failing exit code of its own";
        EXPECT_NE(content(root + "out.txt").find(c.expected), std::string::npos) << content(root + "out.txt");
        EXPECT_EQ(victims(), before);
        EXPECT_EQ(content(folder() + "sim/notes.txt"), inFolder);
        EXPECT_EQ(namesBesidesLock(), "") << "no block or semaphore of the machine is left";
        if (heldLock >= 0) {
            EXPECT_TRUE(fs::exists(lockPath())) << "the holder's lock file is not removed";
            close(heldLock);
            heldLock = -1;
        }
        fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

TEST_F(LocalUser, ATerminationSignalStopsTheControlInOrderDuringTheStartUpAndWhileAProgramRuns) {
    for (const char* p : {"ProgInterpRt", "MotionIpo", "LadderRunner", "ServoLoop"})
        fs::create_symlink(install + p, root + p);
    rtss("ProgInterpRt;\nMotionIpo;\nLadderRunner;\nServoLoop;\n");
    fs::create_directories(root + "NC");
    // Long enough to be cut short: a slow feed to and fro.
    std::ofstream(root + "NC/LONG.nc") << "G90 G01 X20. F100.\nX0.\nX20.\nX0.\nM30\n";
    // The moments of the signal: a line of the boot window (the start-up is still going), the axes moving.
    for (const char* moment : {"boot (", "position (counts): X"}) {
        SCOPED_TRACE(moment);
        // The shell of the test's root (not the installation's: its run rewrites the machine data).
        start(root + "QVStation", {"--run-program", "LONG"}, true);
        bool seen = false;
        for (int i = 0; i < kRunLooks && !seen && pid > 0; ++i) {
            seen = content(root + "out.txt").find(moment) != std::string::npos;
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(pid, nullptr, WNOHANG) == pid) pid = 0;
        }
        ASSERT_TRUE(seen) << content(root + "out.txt");
        kill(pid, SIGTERM);
        EXPECT_GT(ended(kEndLooks), 0) << "it ends by itself, in order" << content(root + "out.txt");
        const std::string out = content(root + "out.txt");
        EXPECT_EQ(out.find("final position"), std::string::npos) << "the run was cut short\n" << out;
        EXPECT_EQ(namedObjects(), "") << "nothing of the machine left in /dev/shm";
        EXPECT_FALSE(fs::exists(folder())) << "nor of its boards' windows";
        EXPECT_EQ(processesOf(root), "");
    }
}

} // namespace
