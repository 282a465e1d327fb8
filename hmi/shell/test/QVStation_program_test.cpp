// The shell as a program, over the real kernel manager and stand-ins of the real-time processes: its boot
// lines, its first screen, the close that the machine asks for, the order of the stops and exit code 2;
// parameters out of range; a process that dies before it is ready.
#include "QvTestPrograms.h"
#include "ShellRoot.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <sqlite3.h>

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/shared_block.h"

extern char** environ;

using namespace shelltest;

namespace {

constexpr auto kLook = std::chrono::milliseconds(100);
constexpr int kBootLooks = 1200; // the boot holds 1.5 s pauses and the kernel manager's start
constexpr int kEndLooks = 300;
constexpr int kRunLooks = 1800;                 // the boot, the machine's way to ready and a short program
constexpr std::size_t kbShutdownRequest = 2080; // the PLC's shut-down request, bit 8
constexpr std::size_t kbScreenRequest = 636808, kbCurrentScreen = 30064, kbStartGate = 660552;
constexpr std::size_t kbServoAlive = 6064; // IP_BUF: the position loop's alive counter
constexpr std::size_t kbHeartbeat = 40;    // KERMGRCTRL: the shell's 16-bit heartbeat

class ShellProgram : public ShellRoot {
protected:
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        map_.reset();
        ShellRoot::TearDown();
    }
    void start(const std::vector<std::string>& options = {"--unattended"}) {
        setenv("LANG", "C.UTF-8", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<std::string> argv{root + "QVStation"};
        argv.insert(argv.end(), options.begin(), options.end());
        pid_ = qvtest::nSpawnWith(argv, {"", root + "out.txt", root + "err.txt", false});
        ASSERT_GT(pid_, 0);
    }
    // Waits for the boot's end (the start gate opens last); false when the shell ended or the bound passed.
    bool booted() {
        for (int i = 0; i < kBootLooks; ++i) {
            if (read("out.txt").find("Finish!") != std::string::npos) {
                if (!map_) map_ = qv::rt::SharedBlock::open("SMAP");
                if (map_ && map_->as<std::uint8_t>()[kbStartGate] == 1) return true;
            }
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            std::this_thread::sleep_for(kLook);
        }
        return false;
    }
    // The exit code, -1 when it did not end within the bound.
    int ended(int looks = kEndLooks) {
        for (int i = 0; i < looks && pid_ > 0; ++i) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_)
                pid_ = 0;
            else
                std::this_thread::sleep_for(kLook);
        }
        if (pid_ > 0) return -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    bool hasLine(int x, int y, const std::string& text) {
        return read("out.txt").find("boot (" + std::to_string(x) + ", " + std::to_string(y) + "): " + text +
                                    "\n") != std::string::npos;
    }

    pid_t pid_ = 0;
    int status_ = 0;
    std::optional<qv::rt::SharedBlock> map_;
};

TEST_F(ShellProgram, BootsClosesInOrderAndExitsWith2) {
    rtss(standIns());
    start();
    ASSERT_TRUE(booted()) << read("out.txt") << read("err.txt");
    const char* tags[] = {"IPR", "IPO", "PLC", "POS"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(hasLine(370, 35 + 25 * i, std::string("Success ") + tags[i])) << read("out.txt");
    EXPECT_TRUE(hasLine(370, 10, "NC Card is detected!")) << "the simulated board is on the bus";
    EXPECT_TRUE(hasLine(50, 70, "Success PLC Data"));

    auto* b = map_->as<std::uint8_t>();
    EXPECT_EQ(*reinterpret_cast<double*>(b + kbScreenRequest), 0.0) << "the first screen of the screen table";
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(b + kbCurrentScreen), 0);
    // The machine asks for the shut-down: no question, the stops in order, the kernel manager last.
    MAP_Atomic::vSetBit(*reinterpret_cast<std::uint32_t*>(b + kbShutdownRequest), 8, true);
    map_.reset();
    EXPECT_EQ(ended(), 2) << read("err.txt");
    EXPECT_EQ(read("stops"), "IPR\nPOS\nIPO\nPLC\n");
    EXPECT_EQ(namedObjects(), "") << "the kernel manager, its blocks and every semaphore are gone";
}

// The real processes of the default rtss.txt on the simulated analog board: all four become ready, the
// position loop ticks once the gate is open, and the close leaves no process and no named object.
TEST_F(ShellProgram, TheRealTimeSideStartsOnTheSimulatedBoardAndEndsWithTheShell) {
    for (const char* p : {"ProgInterpRt", "MotionIpo", "LadderRunner", "ServoLoop"})
        fs::create_symlink(install + p, root + p);
    rtss("ProgInterpRt;\nMotionIpo;\nLadderRunner;\nServoLoop;\n");
    start();
    ASSERT_TRUE(booted()) << read("out.txt") << read("err.txt");
    const char* tags[] = {"IPR", "IPO", "PLC", "POS"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(hasLine(370, 35 + 25 * i, std::string("Success ") + tags[i])) << read("out.txt");
    auto ipBuf = qv::rt::SharedBlock::open("IP_BUF");
    ASSERT_TRUE(ipBuf);
    auto alive = [&] {
        return std::atomic_ref<std::int32_t>(
                   *reinterpret_cast<std::int32_t*>(ipBuf->as<std::uint8_t>() + kbServoAlive))
            .load();
    };
    const int first = alive();
    bool moved = false;
    for (int i = 0; i < kEndLooks && !moved; ++i) {
        std::this_thread::sleep_for(kLook);
        moved = alive() != first;
    }
    EXPECT_TRUE(moved) << "the position loop's tick runs on the board";
    ipBuf.reset();
    MAP_Atomic::vSetBit(*reinterpret_cast<std::uint32_t*>(map_->as<std::uint8_t>() + kbShutdownRequest), 8,
                        true);
    map_.reset();
    EXPECT_EQ(ended(), 2) << read("err.txt");
    EXPECT_EQ(namedObjects(), "");
}

// The whole control through the shell, unattended: the kernel manager, the four real-time processes and
// the PLC program; the shell turns its mode selector to AUTO, presses reset and then cycle start at its
// panel, the program runs to its end point, and the shell closes everything in order.
class ShellRun : public ShellProgram {
protected:
    // machineLines: lines added to the default machine's parameter list; none: its parameter file as built.
    void runToEndPoint(const std::string& machineLines, const std::string& program = "SHORT") {
        for (const char* p : {"ProgInterpRt", "MotionIpo", "LadderRunner", "ServoLoop"})
            fs::create_symlink(install + p, root + p);
        rtss("ProgInterpRt;\nMotionIpo;\nLadderRunner;\nServoLoop;\n");
        if (!machineLines.empty()) {
            std::ifstream in(env("QV_MACHINE_LIST"));
            std::stringstream list;
            list << in.rdbuf() << machineLines;
            std::ofstream(root + "mill.txt") << list.str();
            const std::string cmd = env("Q2P_GEN") + " " + root + "mill.txt " + root + "System/QVMill.q2p";
            ASSERT_EQ(std::system(cmd.c_str()), 0);
        }
        fs::create_directories(root + "NC");
        // A rapid move at the panel's rapid override switch, a feed move at its feed override switch (Z
        // stands at its top at machine zero).
        std::ofstream(root + "NC/" + program + ".nc") << "G90 G00 X2. Y1. Z-1.\nG01 X5. Y2. F600.\nM30\n";
        start({"--run-program", program});
        EXPECT_EQ(ended(kRunLooks), 2) << read("out.txt") << read("err.txt");
        const std::string out = read("out.txt");
        for (const char* tag : {"IPR", "IPO", "PLC", "POS"})
            EXPECT_NE(out.find(std::string("Success ") + tag), std::string::npos) << out;
        const std::size_t final = out.find("final position (counts): ");
        ASSERT_NE(final, std::string::npos) << out << read("err.txt");
        int x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + final, "final position (counts): X %d Y %d Z %d", &x, &y, &z), 3);
        // 1000 counts a millimetre, within the in-position band.
        EXPECT_NEAR(x, 5000, 20);
        EXPECT_NEAR(y, 2000, 20);
        EXPECT_NEAR(z, -1000, 20);
        EXPECT_LT(out.find("position (counts): X"), final) << "the positions as they move come first";
        EXPECT_NE(out.find("program " + program + " ended"), std::string::npos);
        EXPECT_EQ(namedObjects(), "");
        EXPECT_EQ(processesOf(root), "");
    }
};

TEST_F(ShellRun, TheDefaultMachineRunsAProgramAtThePanelOnTheSimulatedBoard) {
    runToEndPoint("");
    EXPECT_TRUE(hasLine(370, 10, "NC Card is detected!"));
    EXPECT_FALSE(fs::exists(root + "AEData")) << "without a history database none is made";
}

// The rows of a query on a history database, each column as text.
std::vector<std::vector<std::string>> historyRows(const std::string& path, const char* sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                out.push_back(row);
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The installation's empty history, 30 days kept and a save a second: the run and the closing save leave
// today's machine row with the parts the run produced and one row of its model.
TEST_F(ShellRun, TheRunIsRecordedInTheInstallationsHistory) {
    fs::create_directories(root + "AEData");
    const std::string db = root + "AEData/Prohistory.mdb";
    fs::copy_file(env("QV_DEFAULT_HISTORY"), db);
    runToEndPoint("3  0  23    30      history: 30 days kept\n3  0  24    1       history: a save a second\n",
                  "DEMO");
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &tm);
    // A fresh root starts the part counter at 0; the program's M30 counts one part.
    EXPECT_EQ(historyRows(db, "SELECT production_date, production_num FROM manage_history"),
              (std::vector<std::vector<std::string>>{{today, "1"}}));
    EXPECT_EQ(historyRows(db, "SELECT production_date, model_name, production_num FROM product_history"),
              (std::vector<std::vector<std::string>>{{today, "DEMO", "1"}}));
    EXPECT_FALSE(fs::exists(db + "-journal"));
}

// Without a board the position loop drives its own drive simulation, which gives the machine's contacts.
TEST_F(ShellRun, AMachineWithoutABoardRunsAProgramAtThePanel) {
    runToEndPoint("3  0  1410  2       no board is found\n");
    EXPECT_TRUE(hasLine(370, 10, "NC Card isn't detected!"));
}

// DNC operation through the shell: the mode selector at DNC, cycle start, and the program comes over the
// serial line, whose far end is the test on a pseudo-terminal that the root's port setting names COM1.
class ShellDnc : public ShellRun {
protected:
    void TearDown() override {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
        ShellRun::TearDown();
    }
    // The shell's unattended DNC run with the far end of COM1 on a pseudo-terminal; true once the DC1 of
    // the DNC start came (the machine is up and cycle start was pressed).
    bool startDncRun() {
        for (const char* p : {"ProgInterpRt", "MotionIpo", "LadderRunner", "ServoLoop"})
            fs::create_symlink(install + p, root + p);
        rtss("ProgInterpRt;\nMotionIpo;\nLadderRunner;\nServoLoop;\n");
        char name[256] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return false;
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        std::ofstream(root + "SerialPorts.txt") << "COM1  " << name << "\n";
        start({"--run-program", "DNC"});
        for (int i = 0; i < kRunLooks; ++i) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(kLook.count())) > 0) {
                char c = 0;
                while (::read(master_, &c, 1) == 1)
                    if (c == 0x11) return true;
                if (p.revents & POLLHUP) return false;
            }
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
        }
        return false;
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string demo() const {
        std::ifstream in(install + "NC/DEMO.nc", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int master_ = -1, slave_ = -1;
};

TEST_F(ShellDnc, TheDefaultMachineRunsAProgramFromTheSerialLineInDncOperation) {
    ASSERT_TRUE(startDncRun()) << read("out.txt") << read("err.txt");
    send(demo() + '\x14'); // the end code DC4
    EXPECT_EQ(ended(kRunLooks), 2) << read("out.txt") << read("err.txt");
    const std::string out = read("out.txt");
    const std::size_t final = out.find("final position (counts): ");
    ASSERT_NE(final, std::string::npos) << out << read("err.txt");
    int x = 1, y = 1, z = 1;
    ASSERT_EQ(std::sscanf(out.c_str() + final, "final position (counts): X %d Y %d Z %d", &x, &y, &z), 3);
    EXPECT_NEAR(x, 0, 20);
    EXPECT_NEAR(y, 0, 20);
    EXPECT_NEAR(z, 0, 20);
    // On its way the rectangle reached X 50 and Y 30 (1000 counts a millimetre).
    int xMax = 0, yMax = 0;
    bool yRunsAtX50 = false; // the second side: X holds 50 while Y runs to 30
    for (std::size_t at = out.find("position (counts): "); at != std::string::npos;
         at = out.find("position (counts): ", at + 1)) {
        int px = 0, py = 0, pz = 0;
        if (std::sscanf(out.c_str() + at, "position (counts): X %d Y %d Z %d", &px, &py, &pz) == 3) {
            xMax = std::max(xMax, px);
            yMax = std::max(yMax, py);
            yRunsAtX50 = yRunsAtX50 || (std::abs(px - 50000) <= 100 && py > 5000 && py < 25000);
        }
    }
    EXPECT_TRUE(yRunsAtX50) << out;
    EXPECT_NEAR(xMax, 50000, 100) << out; // a corner overshoots a little
    EXPECT_NEAR(yMax, 30000, 100) << out;
    EXPECT_NE(out.find("program DNC ended"), std::string::npos);
    EXPECT_EQ(namedObjects(), "");
    EXPECT_EQ(processesOf(root), "");
}

// Half the program, then the far end stops sending: the run ends with the serial receive alarm once the
// line has been silent for the serial engine's bound, and the run says so.
TEST_F(ShellDnc, ATransferThatStopsEndsTheRunWithTheReceiveAlarm) {
    ASSERT_TRUE(startDncRun()) << read("out.txt") << read("err.txt");
    const std::string text = demo();
    send(text.substr(0, text.size() / 2));
    EXPECT_EQ(ended(kRunLooks), 1) << read("out.txt") << read("err.txt");
    const std::string out = read("out.txt");
    EXPECT_NE(out.find("QVStation: alarm 82203 \"Serial receive error\""), std::string::npos) << out;
    EXPECT_EQ(out.find("program DNC ended"), std::string::npos) << out;
    EXPECT_EQ(namedObjects(), "");
    EXPECT_EQ(processesOf(root), "");
}

// The unattended run says what happened, as qv-headless does: an alarm of any group ends it at once with
// its number, text and the line of the block that raised it, a reset at the panel before the end is a
// failure with that reason, and only a program that reached its end succeeds; a failed run ends the shell
// with exit code 1. Each case on a root of its own (a run's end writes the machine's positions into it).
class ShellVerdict : public ShellRun {
protected:
    static constexpr int kExitFailed = 1;
    // The shell's output of a run of the program; reset: reset pressed at the panel a second into the
    // program's cycle. The exit code in code.
    std::string verdict(const char* program, int* code, bool reset = false) {
        for (const char* p : {"ProgInterpRt", "MotionIpo", "LadderRunner", "ServoLoop"})
            fs::create_symlink(install + p, root + p);
        rtss("ProgInterpRt;\nMotionIpo;\nLadderRunner;\nServoLoop;\n");
        fs::create_directories(root + "NC");
        fs::copy_file(install + "PLC/PLCAlmdt.txt", root + "PLC/PLCAlmdt.txt");
        std::ofstream(root + "NC/VERDICT.nc") << program;
        constexpr int kPanelX = 4,
                      kResetBit = 2; // X4.2: the panel's reset, as the default PLC program reads it
        constexpr int kResetAfterLooks = 10, kResetHeldLooks = 3;
        start({"--run-program", "VERDICT"});
        *code = -1;
        bool pressed = false;
        for (int look = 0, running = 0; look < kRunLooks; ++look) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = 0;
                *code = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
                break;
            }
            std::this_thread::sleep_for(kLook);
            if (!reset || pressed) continue;
            if (!map_) map_ = qv::rt::SharedBlock::open("SMAP");
            if (!map_) continue;
            MAP_TData& m = *map_->as<MAP_TData>();
            if (MAP_Atomic::dLoad(MAP_Layout::rdSys(m, MAP_Layout::nCycleStart(0))) != 0.0 || running > 0)
                ++running;
            // An operator's press: held over several PLC scans. Then the map is let go: a block the test
            // still maps is one the shell leaves behind at its end.
            pressed = running > kResetAfterLooks + kResetHeldLooks;
            MAP_Atomic::vSetBit(MAP_Layout::rulSysWord(m, MAP_Layout::nXWord(kPanelX)), kResetBit,
                                running > kResetAfterLooks && !pressed);
            if (pressed) map_.reset();
        }
        map_.reset();
        const std::string out = read("out.txt");
        EXPECT_EQ(namedObjects(), "");
        EXPECT_EQ(processesOf(root), "");
        return out;
    }
    void expectFailure(const char* program, const std::string& line, bool reset = false) {
        int code = 0;
        const std::string out = verdict(program, &code, reset);
        EXPECT_EQ(code, kExitFailed) << out << read("err.txt");
        const std::size_t at = out.find("QVStation: " + line);
        EXPECT_NE(at, std::string::npos) << out;
        EXPECT_NE(out.find("; the control is shut down", at), std::string::npos) << out;
        EXPECT_EQ(out.find("final position"), std::string::npos) << out;
    }
};

// Unreferenced, the stored stroke limits are off: X runs to its over-travel switch, whose PLC alarm ends the
// run.
TEST_F(ShellVerdict, AMoveBeyondTheTravelEndsWithTheSwitchsAlarm) {
    expectFailure("G90 G00 X400.\nM30\n", "alarm 90001 \"Over-travel + X: JOG X off the limit switch");
}

TEST_F(ShellVerdict, AnArcWhoseCentreCannotBeEndsWithTheInterpretersAlarmAndLine) {
    expectFailure("G90 G01 X1. F600\nG02 X21. R5.\nM30\n",
                  "alarm 82100 \"Arc centre cannot be computed\" at line 2");
}

TEST_F(ShellVerdict, AHeldBlockKindEndsWithItsAlarmAndItsOwnLine) {
    expectFailure("G90 G01 X1. F600\nG33 Z-2. F1.\nG04 X1.\nM30\n",
                  "alarm 90404 \"Thread cutting needs a spindle axis (block held)\" at line 2");
}

TEST_F(ShellVerdict, AResetInTheMiddleOfADwellIsAFailure) {
    expectFailure("G04 X100.\nM30\n", "reset (G8.0) before the program's end", true);
}

TEST_F(ShellVerdict, ADwellToTheProgramsEndSucceeds) {
    int code = -1;
    const std::string out = verdict("G91 G01 X1. F600\nG04 X1.\nM30\n", &code);
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("program VERDICT ended"), std::string::npos) << out;
    EXPECT_EQ(out.find("QVStation:"), std::string::npos) << out;
}

// A PLC whose level 1 never ends stops on its scan watchdog: the unattended run does not wait for a
// readiness that cannot come, it ends at once with the PLC's alarm, its text and the step, and exit code 1.
TEST_F(ShellRun, APlcThatStopsEndsTheUnattendedRunWithItsAlarm) {
    for (const char* p : {"ProgInterpRt", "MotionIpo", "LadderRunner", "ServoLoop"})
        fs::create_symlink(install + p, root + p);
    rtss("ProgInterpRt;\nMotionIpo;\nLadderRunner;\nServoLoop;\n");
    fs::create_directories(root + "NC");
    std::ofstream(root + "NC/LOOP.nc") << "M30\n";
    std::ofstream(root + "loop.txt")
        << "ReadNot R0.7\nOr R0.7\nWrite R0.7\nLBL 90\nRead R0.7\nJMP 90\nEND1\nEND2\n";
    const std::string assemble = install + "tools/plc-asm " + root + "loop.txt " + root + "PLC/QVMill.#LA";
    ASSERT_EQ(std::system(assemble.c_str()), 0);
    start({"--run-program", "LOOP"});
    EXPECT_EQ(ended(kRunLooks), 1) << read("out.txt") << read("err.txt");
    const std::string out = read("out.txt");
    EXPECT_NE(out.find("QVStation: the machine cannot become ready: alarm "), std::string::npos) << out;
    EXPECT_NE(out.find("80010 \"PLC level 1 did not end within its time: the PLC has stopped\" at step "),
              std::string::npos)
        << out;
    EXPECT_EQ(namedObjects(), "");
    EXPECT_EQ(processesOf(root), "");
}

// Bytes that are no program text (0x80-0xFF, NUL dropped by the line) end the run with the interpreter's
// alarm, never with a wait until the outer bound.
TEST_F(ShellDnc, AProgramWithBytesThatAreNoTextEndsTheRunWithAnAlarm) {
    ASSERT_TRUE(startDncRun()) << read("out.txt") << read("err.txt");
    send(std::string("G90 G01 X1. F600.\nG01 X2. \x81\xFE\0Y1.\nM30\n") + '\x14');
    EXPECT_EQ(ended(kRunLooks), 1) << read("out.txt") << read("err.txt");
    const std::string out = read("out.txt");
    EXPECT_NE(out.find("QVStation: alarm 820"), std::string::npos) << out;
    EXPECT_EQ(out.find("program DNC ended"), std::string::npos) << out;
    EXPECT_EQ(namedObjects(), "");
}

TEST_F(ShellProgram, ParametersOutOfRangeStartNoProcess) {
    // The interpolation period above its upper limit of 16 ms.
    std::ifstream in(env("QV_MACHINE_LIST"));
    std::stringstream list;
    list << in.rdbuf() << "3  0  50    40      interpolation period out of range\n";
    std::ofstream(root + "mill.txt") << list.str();
    const std::string cmd = env("Q2P_GEN") + " " + root + "mill.txt " + root + "System/QVMill.q2p";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    rtss(standIns());
    start();
    ASSERT_TRUE(booted()) << read("out.txt") << read("err.txt");
    const char* tags[] = {"IPR", "IPO", "PLC", "POS"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(hasLine(370, 35 + 25 * i, std::string("None ") + tags[i])) << read("out.txt");
    EXPECT_NE(read("err.txt").find("Several Parameter Values are Out of Range."), std::string::npos)
        << "dialog 134, answered unattended";
    EXPECT_NE(read("ParameterLog.txt").find("50"), std::string::npos) << read("ParameterLog.txt");
    map_.reset();
    kill(pid_, SIGTERM);
    EXPECT_EQ(ended(), 2);
    EXPECT_EQ(read("stops"), "") << "no process was started";
    EXPECT_EQ(namedObjects(), "");
}

TEST_F(ShellProgram, AProcessDyingBeforeItIsReadyFailsItsLineOnly) {
    rtss("StandinIprDie;\nStandinIpo;\n#\nStandinPos;\n");
    start();
    ASSERT_TRUE(booted()) << read("out.txt") << read("err.txt");
    EXPECT_TRUE(hasLine(370, 35, "Fail IPR")) << read("out.txt");
    EXPECT_TRUE(hasLine(370, 60, "Success IPO"));
    EXPECT_TRUE(hasLine(370, 85, "None PLC"));
    EXPECT_TRUE(hasLine(370, 110, "Success POS"));
    map_.reset();
    kill(pid_, SIGTERM);
    EXPECT_EQ(ended(), 2);
    EXPECT_EQ(read("stops"), "POS\nIPO\n");
    EXPECT_EQ(namedObjects(), "");
}

// The process whose program is this file (its first argument), 0 when none runs.
pid_t pidOf(const std::string& program) {
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::ifstream f(e.path() / "cmdline");
        std::string cmd;
        std::getline(f, cmd, '\0');
        if (cmd == program) return static_cast<pid_t>(std::atoi(e.path().filename().c_str()));
    }
    return 0;
}

template <class F> bool within(int looks, F done) {
    for (int i = 0; i < looks; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(kLook);
    }
    return done();
}

// A killed shell stops beating: the kernel manager's watchdog stops the processes, the position loop first,
// and removes what the shell left (its semaphores and its lock file) with its own blocks.
TEST_F(ShellProgram, AKilledShellLeavesNothingOnceTheWatchdogStoppedTheMachine) {
    rtss(standIns());
    start();
    ASSERT_TRUE(booted()) << read("out.txt") << read("err.txt");
    EXPECT_NE(namedObjects().find("QVStation.lock"), std::string::npos) << namedObjects();
    EXPECT_NE(namedObjects().find("Cons_Sem00"), std::string::npos) << namedObjects();
    // The watchdog arms at the first positive beat, which comes at the very end of the start-up.
    {
        auto ctrl = qv::rt::SharedBlock::open("KERMGRCTRL");
        ASSERT_TRUE(ctrl);
        auto* beat = reinterpret_cast<std::int16_t*>(ctrl->as<std::uint8_t>() + kbHeartbeat);
        ASSERT_TRUE(within(kEndLooks, [&] { return std::atomic_ref<std::int16_t>(*beat).load() > 1; }));
    }
    map_.reset();
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    // 5 s without a beat, then the stops and their two pauses of 2 s.
    EXPECT_TRUE(within(kEndLooks, [] { return namedObjects().empty(); })) << namedObjects();
    const std::string stops = read("stops");
    EXPECT_EQ(stops.rfind("POS\n", 0), 0u) << stops;
    for (const char* tag : {"IPR", "IPO", "PLC"})
        EXPECT_NE(stops.find(tag), std::string::npos) << stops;
    EXPECT_TRUE(within(kEndLooks, [&] { return processesOf(root).empty(); })) << processesOf(root);
}

// A killed kernel manager is seen by the shell: its alarm, the outputs off with the machine in emergency
// stop, the real-time processes stopped with the position loop first; the shell still closes in order and
// removes the blocks the kernel manager could not.
TEST_F(ShellProgram, AKilledKernelManagerStopsTheMachineAndTheShellSaysSo) {
    rtss(standIns());
    start();
    ASSERT_TRUE(booted()) << read("out.txt") << read("err.txt");
    auto* b = map_->as<std::uint8_t>();
    auto& f800 = *reinterpret_cast<std::uint32_t*>(b + 4 * MAP_Layout::nFPathWord(0, 800));
    auto& y0 = *reinterpret_cast<std::uint32_t*>(b + 4 * MAP_Layout::nYWord(0));
    auto& g8 = *reinterpret_cast<std::uint32_t*>(b + 4 * MAP_Layout::nGPathWord(0, 8));
    MAP_Atomic::vStore(y0, 0x5u); // spindle and coolant on, as a running program has them
    const pid_t warden = pidOf(root + "qvWarden");
    ASSERT_GT(warden, 0);
    kill(warden, SIGKILL);
    EXPECT_TRUE(within(kEndLooks, [&] { return MAP_Atomic::bTestBit(f800, 3); })) << read("out.txt");
    EXPECT_NE(read("out.txt").find("qvWarden ended without a stop request"), std::string::npos);
    EXPECT_TRUE(
        within(kEndLooks, [&] { return MAP_Atomic::ulLoad(y0) == 0 && MAP_Atomic::bTestBit(g8, 0); }));
    EXPECT_TRUE(within(kEndLooks, [&] { return read("stops").size() == 16; })) << read("stops");
    EXPECT_EQ(read("stops").rfind("POS\n", 0), 0u) << read("stops");
    EXPECT_EQ(MAP_Atomic::ulLoad(f800) & 0xF0u, 0u) << "the stopped processes are not reported as dead";
    MAP_Atomic::vSetBit(*reinterpret_cast<std::uint32_t*>(b + kbShutdownRequest), 8, true);
    map_.reset();
    EXPECT_EQ(ended(), 2) << read("err.txt");
    EXPECT_EQ(namedObjects(), "");
}

} // namespace
