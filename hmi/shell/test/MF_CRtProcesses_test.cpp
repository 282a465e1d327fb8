// The real-time processes started through a loader and stopped again, with stand-in processes that share
// the system map with the shell through a mapped file.
#include "MF_CRtProcesses.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "MAP_TData.h"
#include "MapLayout.h"

namespace fs = std::filesystem;

namespace {

// What a stand-in does: becomes ready and stops when asked; dies before it is ready; becomes ready but
// never becomes ready; or never becomes ready and ignores both its stop byte and the terminate signal.
enum class Mode { Ready, Die, Deaf, Hang };

class RtProcessesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rt_processes_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        mapFile_ = (root_ / "map").string();
        const int fd = open(mapFile_.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, sizeof(MAP_TData)), 0);
        void* p = mmap(nullptr, sizeof(MAP_TData), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        ASSERT_NE(p, MAP_FAILED);
        map_ = static_cast<MAP_TData*>(p);
        script("RTSSrun", "#!/bin/sh\nexec \"$1\"\n");
    }
    void TearDown() override {
        munmap(map_, sizeof(MAP_TData));
        fs::remove_all(root_);
    }
    void script(const std::string& name, const std::string& text) {
        std::ofstream(root_ / name) << text;
        fs::permissions(root_ / name, fs::perms::owner_all);
    }
    // A stand-in for one process, its bytes given by their index among the stop and ready bytes.
    void standIn(const std::string& name, const std::string& tag, int byteIndex, Mode mode) {
        const std::string stop = std::to_string(MAP_Layout::kbStop + byteIndex);
        const std::string ready = std::to_string(MAP_Layout::kbReady + byteIndex);
        std::ostringstream s;
        s << "#!/bin/sh\nM='" << mapFile_ << "'\nL='" << (root_ / "stops").string() << "'\n";
        if (mode == Mode::Die) s << "exit 3\n";
        if (mode == Mode::Deaf) s << "trap '' TERM\n";
        if (mode == Mode::Ready)
            s << "printf '\\001' | dd of=\"$M\" bs=1 seek=" << ready << " conv=notrunc 2>/dev/null\n";
        s << "while :; do\n"
             "  v=$(dd if=\"$M\" bs=1 skip="
          << stop
          << " count=1 2>/dev/null | od -An -tu1 | tr -d ' ')\n"
             "  if [ \"$v\" = 1 ]; then echo "
          << tag << " >> \"$L\"\n";
        if (mode != Mode::Deaf && mode != Mode::Hang)
            s << "    printf '\\000' | dd of=\"$M\" bs=1 seek=" << stop
              << " conv=notrunc 2>/dev/null; exit 0\n";
        s << "  fi\n  sleep 0.01\ndone\n";
        script(name, s.str());
    }
    void rtss(const std::string& text) { std::ofstream(root_ / "rtss.txt") << text; }
    std::string stops() {
        std::ifstream f(root_ / "stops");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Sleeps for real, since the stand-ins need time, and counts the looks; realMs of each look (the
    // process's own look is kMF_LookMs).
    MF_CRtProcesses::Sleep counting(int realMs = 10) {
        return [this, realMs](int ms) {
            EXPECT_EQ(ms, kMF_LookMs);
            ++looks_;
            usleep(static_cast<useconds_t>(realMs) * 1000);
        };
    }

    fs::path root_;
    std::string mapFile_;
    MAP_TData* map_ = nullptr;
    int looks_ = 0;
};

TEST_F(RtProcessesTest, TheRtssListNamesTheFourProcesses) {
    const std::string longName(250, 'x');
    rtss("ProgInterpRt;\nMotion;Ipo;\r\n#LadderRunner;\n" + longName + ";\nServoLoop;\n");
    MF_CRtProcesses rt(map_, root_.string());
    rt.vReadRtssList((root_ / "rtss.txt").string());
    EXPECT_EQ(rt.name(kMF_Ipr), "ProgInterpRt");
    EXPECT_EQ(rt.name(kMF_Ipo), "Motion;Ipo"); // up to the last ';'
    EXPECT_EQ(rt.name(kMF_Plc), "");           // '#' names none
    EXPECT_EQ(rt.name(kMF_Pos), "");           // cut at 200 characters: no ';' left
    rtss("NoSemicolon\n");
    rt.vReadRtssList((root_ / "rtss.txt").string());
    EXPECT_EQ(rt.name(kMF_Ipr), "");
    rt.vReadRtssList((root_ / "missing.txt").string());
    for (int p = 0; p < kMF_RtProcs; ++p)
        EXPECT_EQ(rt.name(static_cast<MF_ERtProc>(p)), "");

    for (const char* bad : {"../qvWarden", "sub/ProgInterpRt", "a\\b", "..", "x\ny", ""})
        EXPECT_FALSE(MF_CRtProcesses::bNameAllowed(bad)) << bad;
    EXPECT_TRUE(MF_CRtProcesses::bNameAllowed("ProgInterpRt"));
}

// What the start-up says about a list it cannot use: each refusal with its own reason, an overlong line
// by its number.
TEST_F(RtProcessesTest, RefusedNamesAndOverlongLinesAreReportedWithTheirReason) {
    struct Case {
        std::string list;
        const char* said; // a part of the line on standard error
    };
    const Case cases[] = {
        {"Prog\x01Interp;\n", "\"Prog\\x01Interp\" is refused: it holds a control character"},
        {"Prog\tInterp;\n", "is refused: it holds a control character"},
        {"../qvWarden;\n", "is refused: it names a folder"},
        {"x..y;\n", "is refused: it holds \"..\""},
        {std::string(5000, 'p') + ";\n", "line 1 of "},
    };
    for (const Case& c : cases) {
        rtss(c.list);
        MF_CRtProcesses rt(map_, root_.string(), counting());
        ::testing::internal::CaptureStderr();
        rt.vReadRtssList((root_ / "rtss.txt").string());
        rt.aStartAll();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
    // The long line is skipped whole: the next line is the second process, in step.
    rtss(std::string(5000, 'p') + ";\nMotionIpo;\n");
    MF_CRtProcesses rt(map_, root_.string());
    ::testing::internal::CaptureStderr();
    rt.vReadRtssList((root_ / "rtss.txt").string());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("longer than 200 characters"), std::string::npos);
    EXPECT_EQ(rt.name(kMF_Ipr), "");
    EXPECT_EQ(rt.name(kMF_Ipo), "MotionIpo");
}

TEST_F(RtProcessesTest, ReadyStandInsBootWithSuccessAndStopInOrder) {
    standIn("ipr", "IPR", MAP_Layout::kProcInterp, Mode::Ready);
    standIn("ipo", "IPO", MAP_Layout::kProcIpo, Mode::Ready);
    standIn("plc", "PLC", MAP_Layout::kProcPlc, Mode::Ready);
    standIn("pos", "POS", MAP_Layout::kProcServo, Mode::Ready);
    rtss("ipr;\nipo;\nplc;\npos;\n");
    // Looks of their real length: a stand-in (a shell script that starts a few programs every look) has
    // the shell's whole second to see its stop byte, also on a loaded machine.
    MF_CRtProcesses rt(map_, root_.string(), counting(kMF_LookMs));
    rt.vReadRtssList((root_ / "rtss.txt").string());
    const auto ready = rt.aStartAll();
    for (int p = 0; p < kMF_RtProcs; ++p)
        EXPECT_EQ(ready[p], MF_EReady::Success) << p;
    EXPECT_EQ(MF_CRtProcesses::sBootText(kMF_Plc, ready[kMF_Plc]), "Success PLC");
    const pid_t pids[] = {rt.pid(kMF_Ipr), rt.pid(kMF_Ipo), rt.pid(kMF_Plc), rt.pid(kMF_Pos)};
    rt.vStopAll();
    EXPECT_EQ(stops(), "IPR\nPOS\nIPO\nPLC\n");
    for (pid_t pid : pids)
        EXPECT_NE(kill(pid, 0), 0) << pid; // ended and reaped
    EXPECT_FALSE(rt.startFailed());
}

TEST_F(RtProcessesTest, ADeadOrSilentProcessFailsItsBootLineWithoutHangingTheBoot) {
    standIn("ipr", "IPR", MAP_Layout::kProcInterp, Mode::Die);
    standIn("ipo", "IPO", MAP_Layout::kProcIpo, Mode::Hang);
    standIn("pos", "POS", MAP_Layout::kProcServo, Mode::Deaf);
    MF_CRtProcesses rt(map_, root_.string(), counting());
    rt.vSetName(kMF_Ipr, "ipr");
    rt.vSetName(kMF_Ipo, "ipo");
    rt.vSetName(kMF_Plc, "../plc"); // refused: never started
    rt.vSetName(kMF_Pos, "pos");
    const auto ready = rt.aStartAll();
    EXPECT_EQ(ready[kMF_Ipr], MF_EReady::Fail);
    EXPECT_LT(looks_, kMF_IprReadyLooks + kMF_OtherReadyLooks);
    EXPECT_EQ(ready[kMF_Ipo], MF_EReady::Fail); // the shared budget ran out
    EXPECT_EQ(ready[kMF_Plc], MF_EReady::None);
    EXPECT_EQ(ready[kMF_Pos], MF_EReady::Fail); // started after the budget was spent
    EXPECT_TRUE(rt.startFailed());
    EXPECT_EQ(MF_CRtProcesses::sBootText(kMF_Ipr, ready[kMF_Ipr]), "Fail IPR");
    EXPECT_EQ(MF_CRtProcesses::ulBootColour(MF_EReady::None), 0x00FF00u);
    const pid_t hung = rt.pid(kMF_Ipo), deaf = rt.pid(kMF_Pos);
    ASSERT_GT(hung, 0);
    ASSERT_GT(deaf, 0);
    looks_ = 0;
    rt.vStopAll();
    // Both were asked, neither answered: terminated, and the deaf one killed after the bound.
    EXPECT_LE(looks_, 2 * (kMF_StopLooks + kMF_TermLooks));
    EXPECT_NE(kill(hung, 0), 0);
    EXPECT_NE(kill(deaf, 0), 0);
}

} // namespace
