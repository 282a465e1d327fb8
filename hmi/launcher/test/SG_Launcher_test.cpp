// The launcher's steps with counted hooks, its probe under a small locked-memory limit, and the program
// itself started from a folder of its own.
#include "SG_Launcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one SG_nRun call did through its hooks; a fresh one is used per case, so the counts start
// at zero.
struct Recorded {
    std::string console;
    std::string explained;
    int keyWaits = 0;
    int starts = 0;
};

// Builds hooks that return the chosen outcomes and touch no system resource. The lambdas hold r by
// reference, so it must outlive the returned hooks.
SG_THooks counted(Recorded& r, SG_EProbe probe, int startResult) {
    SG_THooks h;
    h.probe = [probe](std::size_t bytes) {
        EXPECT_EQ(bytes, 32000000u);
        return SG_TProbe{probe, probe == SG_EProbe::AllocFailed ? "limit too small" : ""};
    };
    h.startShell = [&r, startResult] {
        ++r.starts;
        return startResult;
    };
    h.print = [&r](const char* t) { r.console += t; };
    h.explain = [&r](const char* t) { r.explained += t; };
    h.waitKey = [&r] {
        ++r.keyWaits;
        // The mark goes into the console text so that one string comparison also checks the order:
        // "Allocation Error!<key>File Not Found!\n<key>" means that the first wait came before the
        // second message.
        r.console += "<key>";
    };
    return h;
}

TEST(StartGateSteps, EveryOutcomeGivesItsLineAndKeyWaitAndTheShellIsStartedAllTheSame) {
    struct Case {
        SG_EProbe probe;
        int start;
        const char* console;
        int keyWaits;
    };
    // 31 and 32 sit on either side of the started threshold, and 33 shows that larger values count
    // as started too. With a failed probe and a missing shell both reports appear, hence two key
    // waits.
    const Case cases[] = {
        {SG_EProbe::Ok, 33, "", 0},
        {SG_EProbe::Ok, kSG_Started, "", 0},
        {SG_EProbe::Ok, kSG_NoResource, "None Resource!\n<key>", 1},
        {SG_EProbe::Ok, kSG_FileNotFound, "File Not Found!\n<key>", 1},
        {SG_EProbe::Ok, kSG_PathNotFound, "Path Not Found!\n<key>", 1},
        {SG_EProbe::Ok, kSG_BadFormat, "Bad File Format!\n<key>", 1},
        {SG_EProbe::Ok, kSG_AccessDenied, "", 0},
        {SG_EProbe::Ok, 31, "", 0},
        {SG_EProbe::AllocFailed, 33, "Allocation Error!<key>", 1},
        {SG_EProbe::AllocFailed, kSG_FileNotFound, "Allocation Error!<key>File Not Found!\n<key>", 2},
        {SG_EProbe::FreeFailed, 33, "Free Error!\n<key>", 1},
    };
    for (const auto& c : cases) {
        Recorded r;
        EXPECT_EQ(SG_nRun(counted(r, c.probe, c.start)), 0);
        EXPECT_EQ(r.console, c.console) << static_cast<int>(c.probe) << " " << c.start;
        EXPECT_EQ(r.keyWaits, c.keyWaits) << c.start;
        EXPECT_EQ(r.starts, 1) << c.start;
        EXPECT_EQ(r.explained.empty(), c.probe != SG_EProbe::AllocFailed);
    }
}

TEST(StartGateProbe, AnOrdinaryUsersLimitFailsTheProbeAndSaysWhy) {
    EXPECT_EQ(SG_tProbeLockedMemory(4096).result, SG_EProbe::Ok);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The lowered limit and the changed user cannot be taken back by an ordinary process, so they
    // are confined to a child, which sends its result through the pipe.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A small limit, and no privilege that lifts it: as an ordinary user logs in.
        rlimit lim{65536, 65536};
        if (setrlimit(RLIMIT_MEMLOCK, &lim) != 0) _exit(10);
        // The group changes first: after setuid the process no longer has the right to change it.
        // Root must be left because its privilege would bypass the limit.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(11);
        const SG_TProbe p = SG_tProbeLockedMemory(kSG_ProbeBytes);
        const std::string line = std::to_string(static_cast<int>(p.result)) + " " + p.reason;
        if (write(fds[1], line.data(), line.size()) < 0) _exit(12);
        // _exit skips the exit handlers and stdio buffers copied from the test process. The codes
        // 10, 11 and 12 tell which preparation or write failed.
        _exit(0);
    }
    // The parent's copy of the write end must go, or the read loop would never see end of input.
    close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // AllocFailed is the second enumerator, so its number is 1; the text after the space is the
    // probe's reason.
    EXPECT_EQ(got.substr(0, 2), "1 ") << got;
    EXPECT_NE(got.find("65536 bytes"), std::string::npos) << got;
    EXPECT_NE(got.find("32000000"), std::string::npos) << got;
}

// The launcher copied into a folder of its own, with or without a shell beside it.
class StartGateProgram : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time apart, and remove_all clears
    // what an earlier run with the same id left behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("startgate_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "decoy");
        const char* built = std::getenv("QV_STARTGATE");
        ASSERT_NE(built, nullptr);
        // A copy rather than a symbolic link: /proc/self/exe resolves links, so the launcher would
        // look for the shell in the build folder.
        fs::copy_file(built, dir_ / "StartGate");
        // A QVStation earlier in the search path: the launcher must never reach it.
        script(dir_ / "decoy" / "QVStation", "#!/bin/sh\necho decoy >&3\n");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void script(const fs::path& p, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, so the text is written
        // and the file closed before anything tries to execute it.
        std::ofstream(p) << text;
        fs::permissions(p, fs::perms::owner_all);
    }

    // status is the raw value from waitpid, to be read through WIFEXITED and WEXITSTATUS.
    struct Run {
        std::string console; // standard output
        std::string started; // what a started shell reported on descriptor 3
        int status = -1;
    };

    // Runs the launcher with standard input from /dev/null and the decoy folder first in the search path.
    Run run() {
        int out[2], marks[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(marks), 0);
        const std::string exe = (dir_ / "StartGate").string();
        const std::string path = "PATH=" + (dir_ / "decoy").string() + ":/usr/bin:/bin";
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            // Descriptor 3 passes through the launcher into the shell it starts, which keeps the
            // shell's report apart from the launcher's console text.
            dup2(marks[1], 3);
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
            char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
            char* envp[] = {const_cast<char*>(path.c_str()), nullptr};
            // Run from elsewhere, so that only the launcher's own folder can explain a found shell.
            if (chdir("/") != 0) _exit(120);
            execve(exe.c_str(), argv, envp);
            _exit(127);
        }
        // Both write ends are closed here so that drain can reach end of input once the child
        // processes have closed theirs.
        close(out[1]);
        close(marks[1]);
        Run r;
        // Drained before waitpid, so the launcher cannot block on a full pipe while the test waits
        // for it to end.
        r.console = drain(out[0]);
        waitpid(pid, &r.status, 0);
        r.started = drain(marks[0]); // ends when the started shell has closed it too
        return r;
    }
    // Reads until end of input or an error and closes the descriptor, so it can be called once per
    // pipe.
    static std::string drain(int fd) {
        std::string s;
        char buf[256];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            s.append(buf, static_cast<std::size_t>(n));
        close(fd);
        return s;
    }

    fs::path dir_;
};

TEST_F(StartGateProgram, StartsTheShellBesideItselfAndEnds) {
    // $0 is the path the script was started by, so the comparison proves the full path beside the
    // launcher was used.
    script(dir_ / "QVStation", "#!/bin/sh\necho \"$0\" >&3\n");
    const Run r = run();
    EXPECT_EQ(r.started, (dir_ / "QVStation").string() + "\n");
    EXPECT_EQ(r.console, "");
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
}

TEST_F(StartGateProgram, AMissingOrBrokenShellIsOneLineAndExitZeroWithoutAKeyWhenNoTerminal) {
    struct Case {
        const char* shell; // the file's text, or null for no file
        const char* console;
    };
    // The second text begins with the ELF magic but has no valid header, so the kernel refuses it
    // with ENOEXEC. The literal is split because E is a hex digit and would otherwise be read as
    // part of the \x7f escape.
    const Case cases[] = {
        {nullptr, "File Not Found!\n"},
        {"\x7f"
         "ELF this is not a program\n",
         "Bad File Format!\n"},
    };
    for (const auto& c : cases) {
        fs::remove(dir_ / "QVStation");
        if (c.shell != nullptr) script(dir_ / "QVStation", c.shell);
        const Run r = run();
        EXPECT_EQ(r.console, c.console);
        EXPECT_EQ(r.started, ""); // the decoy in the search path never ran
        ASSERT_TRUE(WIFEXITED(r.status));
        EXPECT_EQ(WEXITSTATUS(r.status), 0);
    }
}

TEST_F(StartGateProgram, OnATerminalTheLauncherWaitsForAKey) {
    int master = -1;
    const std::string exe = (dir_ / "StartGate").string();
    // forkpty makes the new terminal the child's standard input, output and error, so isatty
    // succeeds and the key wait is real. No QVStation was put in the folder, which brings the
    // launcher to that wait.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
        char path[] = "PATH=/usr/bin:/bin";
        char* envp[] = {path, nullptr};
        execve(exe.c_str(), argv, envp);
        _exit(127);
    }
    std::string seen;
    char buf[256];
    // The text may arrive in pieces, so it is collected until the message is complete. A search is
    // used because the terminal may turn the newline into a carriage return and newline.
    while (seen.find("File Not Found!") == std::string::npos) {
        const ssize_t n = read(master, buf, sizeof buf);
        ASSERT_GT(n, 0) << seen;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    // With WNOHANG, 0 means that the child exists and has not ended.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended without a key";
    // One byte without a newline is enough, since the launcher turns off line input for the wait.
    ASSERT_EQ(write(master, "x", 1), 1);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(master);
}

} // namespace
